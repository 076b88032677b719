// Decodes an LZ4 chunk stream in memory with CompressManager::Decompress (a
// fresh output each time, as the client gets it) and, interleaved in the same
// run, with the block decoder alone: LZ4_decompress_safe over the same blocks
// into an output allocated and touched beforehand, which is what `lz4 -b`
// measures. Also times getting a fresh output of the same size with the same
// huge-page advice (the kernel zeroes every new page): the part of
// Decompress's time no decoder can avoid. Prints the medians in decoded MB/s,
// their spreads, the peak resident memory, and the ratio last. Used by
// bench/lz4.sh.
#include "BenchReport.h"
#include "pack/ChunkFlags.h"
#include "pack/CompressManager.h"
#include "pack/HugePageAdvice.h"
#include "pack/Varint.h"
#include "platform/core/WholeFile.h"

#include <lz4.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using quarnel::pack::Bytes;

struct Block {
    std::span<const std::uint8_t> payload;
    std::size_t decodedLength = 0;
    bool compressed = false;
};

std::uint64_t Next(quarnel::pack::ByteSource& source) {
    const auto value = quarnel::pack::Varint::Read(source);
    if (!value) throw std::runtime_error("chunk header cut short");
    return *value;
}

std::vector<Block> Blocks(std::span<const std::uint8_t> stream) {
    quarnel::pack::MemoryByteSource source(stream);
    std::vector<Block> blocks;
    while (const auto flags = quarnel::pack::Varint::Read(source)) {
        Block block;
        block.compressed = quarnel::pack::HasFlag(*flags, quarnel::pack::ChunkFlags::Compressed);
        block.decodedLength = Next(source);
        const std::uint64_t length = block.compressed ? Next(source) : block.decodedLength;
        block.payload = source.Take(length);
        blocks.push_back(block);
    }
    return blocks;
}

void DecodeBlocks(const std::vector<Block>& blocks, Bytes& output) {
    std::uint8_t* at = output.data();
    for (const Block& block : blocks) {
        if (!block.compressed) {
            std::memcpy(at, block.payload.data(), block.decodedLength);
        } else if (LZ4_decompress_safe(reinterpret_cast<const char*>(block.payload.data()), reinterpret_cast<char*>(at),
                                       static_cast<int>(block.payload.size()),
                                       static_cast<int>(block.decodedLength)) != static_cast<int>(block.decodedLength)) {
            throw std::runtime_error("corrupt block");
        }
        at += block.decodedLength;
    }
}

template <class Work>
double Seconds(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s STREAM [RUNS]\n", argv[0]);
        return 1;
    }
    const Bytes stream = quarnel::platform::ReadFileBytes(argv[1]);
    const int runs = argc > 2 ? std::stoi(argv[2]) : 5;
    const std::vector<Block> blocks = Blocks(stream);
    std::size_t total = 0;
    for (const Block& block : blocks) total += block.decodedLength;
    Bytes reference(total, 0);
    std::vector<double> blockRates, oursRates, freshRates;
    for (int run = 0; run < runs; ++run) {
        Bytes ours;
        const auto timeBlocks = [&] { blockRates.push_back(total / 1e6 / Seconds([&] { DecodeBlocks(blocks, reference); })); };
        const auto timeOurs = [&] {
            ours.clear();
            ours.shrink_to_fit();
            oursRates.push_back(total / 1e6 / Seconds([&] { ours = quarnel::pack::CompressManager::Decompress(stream); }));
        };
        const auto timeFresh = [&] {
            freshRates.push_back(total / 1e6 / Seconds([&] {
                Bytes fresh;
                fresh.reserve(total);
                quarnel::pack::AdviseHugePages(fresh.data(), fresh.capacity());
                fresh.resize(total);
            }));
        };
        timeFresh();
        // Alternate the order so drift in the machine's load hits both alike.
        if (run % 2 == 0) {
            timeBlocks();
            timeOurs();
        } else {
            timeOurs();
            timeBlocks();
        }
        if (ours != reference) {
            std::fprintf(stderr, "Decompress and the block decoder disagree\n");
            return 1;
        }
    }
    const bench::Summary block = bench::Summarise(blockRates);
    const bench::Summary mine = bench::Summarise(oursRates);
    const bench::Summary fresh = bench::Summarise(freshRates);
    bench::PrintSummary("block decoder, touched output (as lz4 -b)", block, "MB/s");
    bench::PrintSummary("CompressManager::Decompress, fresh output", mine, "MB/s");
    bench::PrintSummary("a fresh zeroed output alone", fresh, "MB/s");
    std::printf("a fresh output, then the block decoder: ratio %.2f\n",
                (1 / block.median) / (1 / block.median + 1 / fresh.median));
    bench::PrintPeakMemory();
    std::printf("Decompress / block decoder: ratio %.2f (target >= 0.95)\n", mine.median / block.median);
    return 0;
}
