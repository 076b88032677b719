# A character from GenerateAndDraw to its first shown frame, against composing its layers alone.
add_executable(bench_characters ${CMAKE_CURRENT_LIST_DIR}/characters_draw.cpp)
target_link_libraries(bench_characters PRIVATE quarnel_sprite benchmark::benchmark benchmark::benchmark_main)
