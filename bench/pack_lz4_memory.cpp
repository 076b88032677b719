// Decodes an LZ4 chunk stream file in memory with CompressManager::Decompress
// (the whole stream is read first, as the client does) and prints the best
// throughput of several runs in decoded MB/s. Used by bench/lz4.sh.
#include "pack/CompressManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s STREAM [RUNS]\n", argv[0]);
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const quarnel::pack::Bytes stream(std::istreambuf_iterator<char>(in), {});
    const int runs = argc > 2 ? std::stoi(argv[2]) : 5;
    double best = 1e30;
    std::size_t decoded = 0;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const quarnel::pack::Bytes output = quarnel::pack::CompressManager::Decompress(stream);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        decoded = output.size();
        best = std::min(best, elapsed.count());
    }
    std::printf("%.1f\n", static_cast<double>(decoded) / 1e6 / best);
    return 0;
}
