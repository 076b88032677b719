add_executable(bench_scheduler ${CMAKE_CURRENT_LIST_DIR}/runtime_scheduler.cpp)
target_link_libraries(bench_scheduler PRIVATE quarnel_runtime benchmark::benchmark)
