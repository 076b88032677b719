/*
 * Checks the chunked LZ4 stream from both ends: the writer's bytes are taken apart by a small
 * parser here, and the reader is fed both writer output and streams built by hand. A chunk is a
 * flags varint, the decoded length, the compressed length if flag bit 0 is set, and then the
 * payload. The stream has no end mark; it ends where the next flags varint would start. Damaged
 * streams must fail with a definite error type, from decoding and from DecodedSize alike.
 */
#include "pack/EndOfStreamError.h"
#include "pack/LZ4ChunkStreamReader.h"
#include "pack/LZ4ChunkStreamWriter.h"
#include "pack/Varint.h"
#include "PackTestSupport.h"
#include "platform/core/Error.h"

#include <gtest/gtest.h>
#include <lz4.h>

namespace quarnel::pack {
namespace {

using testing::BytesOf;
using testing::MixedData;

// Reads until the reader returns 0, which means the end of the stream. A read may fill only part
// of `piece`, so just the first `read` bytes are appended.
Bytes DecodeAll(const Bytes& stream, std::size_t readSize) {
    MemoryByteSource source(stream);
    LZ4ChunkStreamReader reader(source);
    Bytes output;
    Bytes piece(readSize);
    while (const std::size_t read = reader.Read(piece)) output.insert(output.end(), piece.begin(), piece.begin() + read);
    return output;
}

struct Chunk {
    std::uint64_t flags, decoded, coded;
};

// Lists the chunk headers without decoding any payload. It expects a well-formed stream: only the
// flags varint may be missing, and that is the normal end.
std::vector<Chunk> Chunks(const Bytes& stream) {
    MemoryByteSource source(stream);
    std::vector<Chunk> chunks;
    while (auto flags = Varint::Read(source)) {
        Chunk chunk{*flags, *Varint::Read(source), 0};
        // A stored chunk carries no third varint; its payload is as long as its decoded length.
        chunk.coded = (chunk.flags & 1) ? *Varint::Read(source) : chunk.decoded;
        source.Take(chunk.coded);
        chunks.push_back(chunk);
    }
    return chunks;
}

Bytes Header(std::initializer_list<std::uint64_t> varints) {
    Bytes bytes;
    VectorByteSink sink(bytes);
    for (auto value : varints) Varint::Write(sink, value);
    return bytes;
}

TEST(LZ4ChunkStream, StoredChunkIsFlagsLengthAndBytes) {
    const Bytes data = BytesOf("hello");
    const Bytes stream = LZ4ChunkStreamWriter::Encode(data);
    // Flags 2 mark a stored chunk, 5 is its length, and the text follows unchanged.
    EXPECT_EQ(stream, (Bytes{0x02, 0x05, 'h', 'e', 'l', 'l', 'o'}));
    EXPECT_EQ(DecodeAll(stream, 100), data);
}

// 1048576 bytes fill exactly one chunk with no empty one after it, and one byte more opens a
// second chunk of length 1. Reading back in pieces of 1000000 does not line up with the chunk
// border.
TEST(LZ4ChunkStream, ChunksAreOneMebibyteOfInput) {
    const auto exact = Chunks(LZ4ChunkStreamWriter::Encode(Bytes(1048576, 0)));
    ASSERT_EQ(exact.size(), 1u);
    EXPECT_EQ(exact[0].flags, 3u);
    EXPECT_EQ(exact[0].decoded, 1048576u);

    const Bytes zeros(1048577, 0);
    const Bytes stream = LZ4ChunkStreamWriter::Encode(zeros);
    const auto chunks = Chunks(stream);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].decoded, 1048576u);
    EXPECT_EQ(chunks[1].decoded, 1u);
    EXPECT_EQ(DecodeAll(stream, 1000000), zeros);
}

TEST(LZ4ChunkStream, EmptyInputIsAStreamWithoutChunks) {
    EXPECT_TRUE(LZ4ChunkStreamWriter::Encode({}).empty());
    EXPECT_TRUE(DecodeAll({}, 10).empty());
}

TEST(LZ4ChunkStream, ReadsBackWhateverTheReadSize) {
    const Bytes data = MixedData(3 * 1048576 + 12345);
    const Bytes stream = LZ4ChunkStreamWriter::Encode(data);
    const auto chunks = Chunks(stream);
    ASSERT_EQ(chunks.size(), 4u);
    // Makes sure the mixed data yields at least one compressed chunk; otherwise the loop below
    // would test stored chunks only.
    EXPECT_TRUE(std::any_of(chunks.begin(), chunks.end(), [](const Chunk& c) { return c.flags == 3; }));
    // The sizes are a small one, one that does not line up with chunks, exactly one chunk, and
    // more than the whole data.
    for (std::size_t readSize : {std::size_t{1} << 10, std::size_t{999999}, std::size_t{1048576}, data.size() * 2}) {
        EXPECT_EQ(DecodeAll(stream, readSize), data) << "read size " << readSize;
    }
}

TEST(LZ4ChunkStream, IncompressibleChunkIsStored) {
    const Bytes noise = testing::Noise(5000);
    const auto chunks = Chunks(LZ4ChunkStreamWriter::Encode(noise));
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].flags, 2u);
}

TEST(LZ4ChunkStream, ChunksOfLengthZeroAreSkipped) {
    // A stored chunk of length 0, then a compressed one with both lengths 0. If either made Read
    // return 0, DecodeAll would take it for the end and lose "abc".
    Bytes stream = Header({2, 0, 3, 0, 0});
    const Bytes tail = LZ4ChunkStreamWriter::Encode(BytesOf("abc"));
    stream.insert(stream.end(), tail.begin(), tail.end());
    EXPECT_EQ(DecodeAll(stream, 10), BytesOf("abc"));
    EXPECT_EQ(LZ4ChunkStreamReader::DecodedSize(stream), 3u);
}

Bytes CompressedChunk(std::uint64_t flags, const Bytes& data) {
    // LZ4_compressBound gives the worst-case size, so the block always has room; it is cut to the
    // real size before its length goes into the header.
    Bytes block(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(data.size()))));
    const int size = LZ4_compress_default(reinterpret_cast<const char*>(data.data()), reinterpret_cast<char*>(block.data()),
                                          static_cast<int>(data.size()), static_cast<int>(block.size()));
    block.resize(static_cast<std::size_t>(size));
    Bytes stream = Header({flags, data.size(), block.size()});
    stream.insert(stream.end(), block.begin(), block.end());
    return stream;
}

TEST(LZ4ChunkStream, ChunkFromAnotherCoderDecodes) {
    const Bytes data(5000, 'x');
    // The writer's compressed chunks have flags 3. Here only bit 0 is set, and the reader must
    // accept that as well.
    EXPECT_EQ(DecodeAll(CompressedChunk(1, data), 100), data);
}

TEST(LZ4ChunkStream, MultiplePassesAreRefused) {
    try {
        // 5 is bit 0 for compressed plus bit 2. The block itself is valid, so the flags alone
        // cause the refusal.
        DecodeAll(CompressedChunk(5, Bytes(100, 'x')), 1000);
        FAIL() << "flags 5 accepted";
    } catch (const platform::FormatError& error) {
        EXPECT_STREQ(error.what(), "Chunks with multiple passes are not supported.");
    }
}

// `what` becomes the test name after spaces turn into underscores, so keep it unique and to
// letters, digits and spaces.
struct BadStream {
    const char* what;
    Bytes stream;
};

class LZ4ChunkStreamRefuses : public ::testing::TestWithParam<BadStream> {};

TEST_P(LZ4ChunkStreamRefuses, WithEndOfStreamErrorBeforeAllocating) {
    const Bytes& stream = GetParam().stream;
    EXPECT_THROW(DecodeAll(stream, 4096), EndOfStreamError);
    EXPECT_THROW(LZ4ChunkStreamReader::DecodedSize(stream), EndOfStreamError);
}

// `drop` must not exceed the stream's length.
Bytes Cut(Bytes stream, std::size_t drop) {
    stream.erase(stream.end() - static_cast<std::ptrdiff_t>(drop), stream.end());
    return stream;
}

// Each stream breaks one length rule. In the one with lengths 4 and 5 all five payload bytes are
// present, so it must be refused for being longer compressed than decoded, not for missing data.
INSTANTIATE_TEST_SUITE_P(
    Chunks, LZ4ChunkStreamRefuses,
    ::testing::Values(
        BadStream{"payload cut short", Cut(LZ4ChunkStreamWriter::Encode(Bytes(5000, 'x')), 1)},
        BadStream{"stored payload cut short", Cut(LZ4ChunkStreamWriter::Encode(BytesOf("hello")), 2)},
        BadStream{"header cut inside a varint", Bytes{0x03, 0x80}},
        BadStream{"no compressed length", Bytes{0x03, 0x05}},
        BadStream{"stored chunk longer than the stream", Header({2, std::uint64_t{1} << 40})},
        BadStream{"decoded length beyond the LZ4 ratio", [] {
                      // Two payload bytes cannot decode to 1000000000, as LZ4 yields at most about
                      // 255 bytes for each input byte. The claim can be refused from the header
                      // alone.
                      Bytes stream = Header({3, 1000000000, 2});
                      stream.insert(stream.end(), {0x1F, 0x00});
                      return stream;
                  }()},
        BadStream{"compressed longer than decoded", Header({3, 4, 5, 1, 2, 3, 4, 5})},
        BadStream{"compressed longer than the stream", Header({3, 100, 50, 1, 2})}),
    [](const auto& info) {
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// The lengths agree with the three bytes that follow, so the header passes and the error has to
// come from decoding the block.
TEST(LZ4ChunkStream, CorruptBlockIsAFormatError) {
    // A match with offset 0 before any output.
    Bytes stream = Header({3, 19, 3});
    stream.insert(stream.end(), {0x0F, 0x00, 0x00});
    EXPECT_THROW(DecodeAll(stream, 10000), platform::FormatError);
}

TEST(LZ4ChunkStream, FileSourceReadsTheSameAsMemory) {
    const auto path = std::filesystem::temp_directory_path() / ("quarnel-pack-stream-" + std::to_string(::getpid()));
    const Bytes data = MixedData(2 * 1048576 + 17);
    testing::WriteBytes(path, LZ4ChunkStreamWriter::Encode(data));
    Bytes output;
    {
        // The inner scope closes the file before it is removed.
        FileByteSource source(path);
        LZ4ChunkStreamReader reader(source);
        Bytes piece(1000000);
        while (const std::size_t read = reader.Read(piece)) output.insert(output.end(), piece.begin(), piece.begin() + read);
    }
    std::filesystem::remove(path);
    EXPECT_EQ(output, data);
}

}  // namespace
}  // namespace quarnel::pack
