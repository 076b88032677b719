# Packing and rasterising a composed character's frames, side by side with stb_rect_pack.
add_executable(bench_atlas ${CMAKE_CURRENT_LIST_DIR}/atlas_pack.cpp)
target_link_libraries(bench_atlas PRIVATE quarnel_sprite quarnel_stb benchmark::benchmark benchmark::benchmark_main)
