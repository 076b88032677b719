# UI: offscreen frames of a 200-widget panel next to SDL drawing the same
# geometry alone, and text layout per 1,000 glyphs next to FreeType's own
# advance lookup for the same characters.
add_executable(bench_ui ${CMAKE_CURRENT_LIST_DIR}/ui_present.cpp ${CMAKE_CURRENT_LIST_DIR}/ui_text.cpp)
target_link_libraries(bench_ui PRIVATE quarnel_platform benchmark::benchmark benchmark::benchmark_main)
