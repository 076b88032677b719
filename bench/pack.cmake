# In-memory LZ4 chunk stream decoding against the bare block decoder, in one
# run; driven by bench/lz4.sh, which also times the file commands.
add_executable(bench_pack_lz4_memory ${CMAKE_CURRENT_LIST_DIR}/pack_lz4_memory.cpp)
target_link_libraries(bench_pack_lz4_memory PRIVATE quarnel_pack PkgConfig::LZ4)
