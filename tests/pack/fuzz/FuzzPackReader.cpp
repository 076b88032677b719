// Pack reader on arbitrary input, both the step-wise and the one-call path.
// Entries decode in memory; every output path must lie directly inside the
// output folder.
#include "pack/ByteSource.h"
#include "pack/CompressBase.h"
#include "pack/LZ4ChunkStreamReader.h"
#include "platform/core/Error.h"

#include <cstdlib>

using namespace quarnel;

namespace {

const std::filesystem::path kFolder = "/quarnel-fuzz-out";

void CheckInside(const std::filesystem::path& path) {
    // Aborting is what makes the fuzzer report the input. A path such as folder/../x has the
    // parent folder/.. and fails the first test. The folder with a trailing slash has the right
    // parent but an empty file name, so it needs the second.
    if (path.parent_path() != kFolder || path.filename().empty()) std::abort();
}

std::size_t DecodeAll(std::span<const std::uint8_t> data) {
    pack::MemoryByteSource source(data);
    pack::LZ4ChunkStreamReader reader(source);
    pack::Bytes piece(4096);
    std::size_t total = 0;
    while (const std::size_t read = reader.Read(piece)) total += read;
    return total;
}

// Replaces the methods that would write files, so the inherited pack parsing runs in full without
// touching the disk.
class MemoryCompress final : public pack::CompressBase {
public:
    bool Compress(const std::filesystem::path&, const std::filesystem::path&) override { return false; }
    bool Compress(std::span<const std::uint8_t>, const std::filesystem::path&) override { return false; }
    pack::Bytes Decompress(std::span<const std::uint8_t>) override { return {}; }
    bool DecompressCheck(std::span<const std::uint8_t> data, const std::filesystem::path& saveFilePath) override {
        // Checked outside the try block, and by aborting, so that a bad path cannot pass for an
        // ordinary decode failure.
        CheckInside(saveFilePath);
        try {
            DecodeAll(data);
            return true;
        } catch (const platform::Error&) {
            return false;
        }
    }
    platform::Routine Decompress(pack::Bytes data, std::filesystem::path saveFilePath) override {
        CheckInside(saveFilePath);
        DecodeAll(data);
        // Yields once after decoding, so the driver also has to resume a nested routine that is
        // not finished at its first step.
        co_yield nullptr;
    }
    platform::Routine Decompress(std::filesystem::path, std::filesystem::path) override { co_return; }
};

// Runs a routine and the routines it nests to the end, as the engine would.
void Drive(platform::Routine routine) {
    // Holds the outer routines that wait for a nested one. The innermost runs until it has no more
    // steps, then its parent is taken from the back and continues.
    std::vector<platform::Routine> stack;
    for (;;) {
        if (!routine.MoveNext()) {
            if (stack.empty()) return;
            routine = std::move(stack.back());
            stack.pop_back();
            continue;
        }
        platform::YieldValue value = routine.TakeCurrent();
        if (auto* nested = std::get_if<platform::Routine>(&value)) {
            stack.push_back(std::move(routine));
            routine = std::move(*nested);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Kept across inputs, so each pack meets whatever state the previous one left in the reader.
    static MemoryCompress reader;
    const pack::Bytes pack(data, data + size);
    try {
        reader.DataReadAndDeCompressTest(pack, kFolder);
    } catch (const platform::Error&) {
    }
    // A separate try block, so that a pack refused by the one-call path is still given to the
    // step-wise path.
    try {
        Drive(reader.DataReadAndDeCompress(pack, kFolder));
    } catch (const platform::Error&) {
    }
    return 0;
}
