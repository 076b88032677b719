/*
 * Covers compressing and decompressing whole buffers and files, both through LZ4Compress and
 * through the static CompressManager. The direct calls finish at once and report failure by false
 * or by an exception, depending on the method. The Decompress forms that take an output path
 * return a routine, which the engine advances piece by piece, one per frame. The two differ on
 * failure: DecompressCheck leaves an existing file alone, while the routine keeps what it has
 * written so far.
 */
#include "pack/CompressManager.h"
#include "pack/LZ4ChunkStreamWriter.h"
#include "PackTestSupport.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace quarnel::pack {
namespace {

using testing::MixedData;
using testing::ReadBytes;
using testing::WriteBytes;

class LZ4CompressTest : public testing::TempDirTest {
protected:
    LZ4Compress compress;
    platform::Engine engine;
};

// Input from memory and from a file must give the same bytes as the stream writer, so either
// output can be read by the same decoder.
TEST_F(LZ4CompressTest, CompressedBytesAndFilesReadBack) {
    const Bytes data = MixedData(2 * 1048576 + 99);
    ASSERT_TRUE(compress.Compress(data, dir / "from-memory.lz4"));
    WriteBytes(dir / "raw", data);
    ASSERT_TRUE(compress.Compress(dir / "raw", dir / "from-file.lz4"));

    const Bytes stream = ReadBytes(dir / "from-memory.lz4");
    EXPECT_EQ(ReadBytes(dir / "from-file.lz4"), stream);
    EXPECT_EQ(stream, LZ4ChunkStreamWriter::Encode(data));
    EXPECT_EQ(compress.Decompress(stream), data);
}

TEST_F(LZ4CompressTest, CompressFailuresReturnFalse) {
    EXPECT_FALSE(compress.Compress(dir / "missing", dir / "out.lz4"));
    EXPECT_FALSE(compress.Compress(Bytes{1, 2, 3}, dir / "no-such-folder" / "out.lz4"));
}

// An empty stream is valid and decodes to nothing; only damaged data raises.
TEST_F(LZ4CompressTest, InMemoryDecompressRaisesOnABadStream) {
    EXPECT_TRUE(compress.Decompress(Bytes{}).empty());
    EXPECT_THROW(compress.Decompress(testing::Noise(4096)), platform::Error);
}

TEST_F(LZ4CompressTest, DecompressCheckWritesTheFileOrReturnsFalse) {
    const Bytes data = MixedData(1500000);
    EXPECT_TRUE(compress.DecompressCheck(LZ4ChunkStreamWriter::Encode(data), dir / "out"));
    EXPECT_EQ(ReadBytes(dir / "out"), data);

    // Success on an empty stream still has to create the file, with length 0.
    EXPECT_TRUE(compress.DecompressCheck(Bytes{}, dir / "empty"));
    EXPECT_TRUE(std::filesystem::exists(dir / "empty"));
    EXPECT_EQ(std::filesystem::file_size(dir / "empty"), 0u);

    EXPECT_FALSE(compress.DecompressCheck(testing::Noise(4096), dir / "noise"));
    EXPECT_FALSE(compress.DecompressCheck(LZ4ChunkStreamWriter::Encode(data), dir / "no-such-folder" / "out"));
}

TEST_F(LZ4CompressTest, AFailedDecompressCheckLeavesTheStoredFileAsItWas) {
    const Bytes data = MixedData(300000);
    ASSERT_TRUE(compress.DecompressCheck(LZ4ChunkStreamWriter::Encode(data), dir / "out"));
    // 900000 bytes fit in one chunk, so dropping half of the stream leaves a header that promises
    // more payload than there is.
    Bytes truncated = LZ4ChunkStreamWriter::Encode(MixedData(900000));
    truncated.resize(truncated.size() / 2);

    EXPECT_FALSE(compress.DecompressCheck(truncated, dir / "out"));
    EXPECT_EQ(ReadBytes(dir / "out"), data);
    // Only `out` may be in the folder, so a failed call must not leave a temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

TEST_F(LZ4CompressTest, StepWiseDecompressMovesAtMostOneMillionBytesPerFrame) {
    const Bytes data = MixedData(3500000);
    const auto out = dir / "out";
    auto handle = engine.StartRoutine(compress.Decompress(LZ4ChunkStreamWriter::Encode(data), out));
    // The first piece moves inside StartRoutine; 3.5 MB take three more
    // frames with data and one that finds the end.
    EXPECT_EQ(testing::RunToEnd(engine, handle), 4);
    EXPECT_EQ(ReadBytes(out), data);
}

TEST_F(LZ4CompressTest, StepWiseFileToFileDecompress) {
    const Bytes data = MixedData(1048576 + 5);
    WriteBytes(dir / "in.lz4", LZ4ChunkStreamWriter::Encode(data));
    auto handle = engine.StartRoutine(compress.Decompress(dir / "in.lz4", dir / "out"));
    // 1048581 bytes make two pieces: 1000000 inside StartRoutine and 48581 in the first frame. The
    // second frame finds the end.
    EXPECT_EQ(testing::RunToEnd(engine, handle), 2);
    EXPECT_EQ(ReadBytes(dir / "out"), data);
}

TEST_F(LZ4CompressTest, StepWiseFailureEndsTheTaskAndKeepsPartialOutput) {
    const Bytes data = MixedData(2500000);
    Bytes stream = LZ4ChunkStreamWriter::Encode(data);
    // The chunks decode to 1048576, 1048576 and 402848 bytes, and the cut damages only the third.
    // Pieces one and two end at 2000000, before the third chunk starts at 2097152. The third piece
    // needs that chunk and fails, so the file stays at 2000000 bytes.
    stream.erase(stream.end() - 10, stream.end());
    platform::LogCapture log;
    auto handle = engine.StartRoutine(compress.Decompress(stream, dir / "out"));
    testing::RunToEnd(engine, handle);
    EXPECT_TRUE(handle->isDone());
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Compressed chunk is longer than the rest of the stream"));
    const Bytes partial = ReadBytes(dir / "out");
    ASSERT_EQ(partial.size(), 2000000u);
    EXPECT_TRUE(std::equal(partial.begin(), partial.end(), data.begin()));
}

TEST_F(LZ4CompressTest, ManagerForwardsAndSurvivesDisposeDuringATask) {
    // The manager is static and shared by the tests of one process, so it is reset first; the
    // progress then reads 0.
    CompressManager::Dispose();
    EXPECT_EQ(CompressManager::decompressProgress(), 0.0f);
    const Bytes data = MixedData(2500000);
    const Bytes stream = LZ4ChunkStreamWriter::Encode(data);
    EXPECT_EQ(CompressManager::Decompress(stream), data);
    EXPECT_TRUE(CompressManager::DecompressCheck(stream, dir / "check"));

    auto handle = engine.StartRoutine(CompressManager::Decompress(stream, dir / "stepped"));
    // The first piece has already moved. The remaining frames must finish without the manager that
    // started the routine.
    CompressManager::Dispose();
    testing::RunToEnd(engine, handle);
    EXPECT_EQ(ReadBytes(dir / "stepped"), data);
    EXPECT_EQ(ReadBytes(dir / "check"), data);
    CompressManager::Dispose();
}

}  // namespace
}  // namespace quarnel::pack
