# UI: offscreen frames of a 200-widget panel next to SDL drawing the same
# geometry alone, and text layout per 1,000 glyphs next to FreeType's own
# advance lookup for the same characters.
add_executable(bench_ui ${CMAKE_CURRENT_LIST_DIR}/ui_present.cpp ${CMAKE_CURRENT_LIST_DIR}/ui_text.cpp)
target_link_libraries(bench_ui PRIVATE quarnel_platform benchmark::benchmark benchmark::benchmark_main)

# UI: a 100,000-entry recycling list scrolled one item per frame, against
# the same list with 10,000 entries (the frame costs' ratio is printed).
add_executable(bench_list_scroll ${CMAKE_CURRENT_LIST_DIR}/ui_list_scroll.cpp)
target_link_libraries(bench_list_scroll PRIVATE quarnel_ui benchmark::benchmark)

# UI: a 2,000-character rich text with 50 links and 20 pictures laid out and
# drawn per frame, and laid out alone, against a plain text of the same
# characters (ratios printed).
add_executable(bench_rich_text ${CMAKE_CURRENT_LIST_DIR}/ui_rich_text.cpp)
target_link_libraries(bench_rich_text PRIVATE quarnel_ui benchmark::benchmark)
