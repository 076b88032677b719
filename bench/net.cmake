# Network transport: frame cutting against a plain copy, and loopback echo round trips.
add_executable(bench_net ${CMAKE_CURRENT_LIST_DIR}/net_receive.cpp ${CMAKE_CURRENT_LIST_DIR}/net_echo.cpp)
target_link_libraries(bench_net PRIVATE quarnel_net benchmark::benchmark)
