# In-memory LZ4 chunk stream decoding; driven by bench/lz4.sh against `lz4 -d`.
add_executable(bench_pack_lz4_memory ${CMAKE_CURRENT_LIST_DIR}/pack_lz4_memory.cpp)
target_link_libraries(bench_pack_lz4_memory PRIVATE quarnel_pack)
