# Asset requests: 1,000 requests over 20 stored archives in one frame burst,
# served by the resource manager's queue, next to loading the same assets
# straight from the archives.
add_executable(bench_asset_queue ${CMAKE_CURRENT_LIST_DIR}/assets_queue.cpp)
target_link_libraries(bench_asset_queue PRIVATE quarnel_resource quarnel_publish)
