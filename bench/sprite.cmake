# Reading and composing characters against a plain copy of the same pixel bytes.
add_executable(bench_sprite ${CMAKE_CURRENT_LIST_DIR}/sprite_compose.cpp)
target_link_libraries(bench_sprite PRIVATE quarnel_sprite benchmark::benchmark benchmark::benchmark_main)
