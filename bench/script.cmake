add_executable(bench_script ${CMAKE_CURRENT_LIST_DIR}/script_call.cpp)
target_link_libraries(bench_script PRIVATE quarnel_script benchmark::benchmark)
