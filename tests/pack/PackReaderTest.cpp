/*
 * Runs packs built by ZlibFilesPack through an LZ4Compress reader and checks the files, the
 * progress and the error text that come out. Pack turns sources into bytes and Unpack runs the
 * reader's routine on an engine until it ends, so a test can damage the bytes between the two
 * calls. Errors of the routine arrive through the log, while the one-call variant throws them to
 * the caller. The fixture keeps one reader for a whole test, so state left by one unpacking meets
 * the next. Output lands directly in the test's own folder unless a test names a subfolder.
 */
#include "pack/CompressManager.h"
#include "pack/LZ4ChunkStreamWriter.h"
#include "pack/ZlibFilesPack.h"
#include "PackTestSupport.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/engine/Application.h"

#include <gtest/gtest.h>

namespace quarnel::pack {
namespace {

using testing::BytesOf;
using testing::MixedData;
using testing::ReadBytes;

class PackReaderTest : public testing::TempDirTest {
protected:
    platform::Engine engine;
    LZ4Compress reader;

    void SetUp() override {
        // The base class sets dir, so it has to run before dir is used below.
        TempDirTest::SetUp();
        platform::Application::Configure(dir / "readonly", dir);
    }

    Bytes Pack(std::vector<ZSourceData> sources) {
        // The pack is written into the same folder that later receives the unpacked files. It is
        // deleted once read, or Files() would list it among the results.
        ZlibFilesPack::GeneratePack(dir / "pack.zfp", sources);
        Bytes pack = ReadBytes(dir / "pack.zfp");
        std::filesystem::remove(dir / "pack.zfp");
        return pack;
    }

    // Unpacks step-wise; the error the task ended with, or "" on success.
    std::string Unpack(Bytes pack) {
        // The capture starts before the routine does, so an error logged in the first frame is
        // seen too. The engine logs a routine's failure as "Routine failed: " plus the message.
        platform::LogCapture log;
        auto handle = engine.StartRoutine(reader.DataReadAndDeCompress(std::move(pack), dir));
        testing::RunToEnd(engine, handle);
        // RunToEnd gives up after its frame limit, so a routine that hangs is caught here and not
        // mistaken for a success.
        EXPECT_TRUE(handle->isDone());
        for (const auto& line : log.Lines()) {
            if (line.level == platform::LogLevel::Error) return line.text;
        }
        return "";
    }

    // Directory iteration has no defined order, hence the sort. Subfolders are listed by name as
    // well, but not what they hold.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(PackReaderTest, UnpacksEntriesWithTheirExtensionsByteForByte) {
    const Bytes list = BytesOf("{\"version\": \"1\"}");
    // Larger than two full steps of one million bytes, so the entry has to be put together over
    // several frames.
    const Bytes archive = MixedData(2500000);
    // The entry called ResourceList is expected as .dat and the others as .bndl. An entry without
    // data still has to produce a file, of length zero.
    EXPECT_EQ(Unpack(Pack({{"ResourceList", list, {}}, {"ui_main", archive, {}}, {"blank", {}, {}}})), "");
    EXPECT_EQ(Files(), (std::vector<std::string>{"ResourceList.dat", "blank.bndl", "ui_main.bndl"}));
    EXPECT_EQ(ReadBytes(dir / "ResourceList.dat"), list);
    EXPECT_EQ(ReadBytes(dir / "ui_main.bndl"), archive);
    EXPECT_EQ(std::filesystem::file_size(dir / "blank.bndl"), 0u);
    EXPECT_EQ(reader.GetDecompressProgress(), 0.0f);  // Clear() reset the count; the records stay
}

TEST_F(PackReaderTest, ProgressCountsUnpackedEntriesAcrossFrames) {
    auto handle = engine.StartRoutine(
        reader.DataReadAndDeCompress(Pack({{"a", MixedData(1500000), {}}, {"b", MixedData(10, 2), {}}}), dir));
    // The first sample is taken before any frame is stepped, which is why four samples belong to
    // three frames.
    std::vector<float> progress{reader.GetDecompressProgress()};
    while (!handle->isDone()) {
        engine.Step(0.016f);
        progress.push_back(reader.GetDecompressProgress());
    }
    // Frame one moves 1,000,000 of the 1,500,000 bytes of "a", so nothing is finished. Frame two
    // finishes "a", 1 of 2 entries, giving 0.5. Frame three finishes "b" and the count is reset to
    // 0.
    EXPECT_EQ(progress, (std::vector<float>{0.0f, 0.0f, 0.5f, 0.0f}));
}

TEST_F(PackReaderTest, StepsMoveAtMostOneMillionBytesPerFrame) {
    auto handle = engine.StartRoutine(reader.DataReadAndDeCompress(Pack({{"a", MixedData(3500000), {}}}), dir));
    // 3,500,000 bytes take three full steps of 1,000,000 and one of 500,000, hence four frames.
    EXPECT_EQ(testing::RunToEnd(engine, handle), 4);
}

TEST_F(PackReaderTest, ZeroEntryPackWritesNothingAndEnds) {
    EXPECT_EQ(Unpack(Pack({})), "");
    EXPECT_TRUE(Files().empty());
    // With no entries there is no share to compute, and the expected answer is "complete". A
    // finished pack with entries reports 0 instead, as its count is reset.
    EXPECT_EQ(reader.GetDecompressProgress(), 1.0f);
}

TEST_F(PackReaderTest, TwoPacksThroughOneReader) {
    const Bytes first = MixedData(1200000, 1);
    const Bytes second = MixedData(700000, 2);
    EXPECT_EQ(Unpack(Pack({{"first", first, {}}, {"shared", BytesOf("one"), {}}})), "");
    // Both packs carry an entry "shared". The later one must win, while first.bndl from the
    // earlier pack stays untouched.
    EXPECT_EQ(Unpack(Pack({{"second", second, {}}, {"shared", BytesOf("two"), {}}})), "");
    EXPECT_EQ(ReadBytes(dir / "first.bndl"), first);
    EXPECT_EQ(ReadBytes(dir / "second.bndl"), second);
    EXPECT_EQ(ReadBytes(dir / "shared.bndl"), BytesOf("two"));
}

TEST_F(PackReaderTest, APackAfterAFailedOneStillUnpacks) {
    Bytes broken = Pack({{"a", MixedData(5000), {}}, {"b", MixedData(5000, 3), {}}});
    // The last 100 bytes belong to "b", the last entry, so "a" is still whole and the error has to
    // name "b".
    broken.erase(broken.end() - 100, broken.end());
    EXPECT_EQ(Unpack(broken), "Routine failed: Decompress Error : b");
    // The same reader is used again, so nothing the failed run left behind may leak into this one.
    EXPECT_EQ(Unpack(Pack({{"c", BytesOf("fine"), {}}})), "");
    EXPECT_EQ(ReadBytes(dir / "c.bndl"), BytesOf("fine"));
}

TEST_F(PackReaderTest, CorruptEntryStopsWithItsNameAndKeepsEarlierEntries) {
    std::vector<ZSourceData> sources{{"good", BytesOf("kept"), {}}, {"bad", MixedData(3000), {}}, {"after", {1}, {}}};
    Bytes pack = Pack(sources);
    // Entry data lies in source order up to the end of the pack, so the start of "bad" is found by
    // subtracting encoded sizes from the end. With a pack of 1000 bytes and sizes of 3 and 900 it
    // would be 97. MixedData gives the same bytes for the same arguments, so encoding it again
    // gives the right size.
    const std::size_t badStart = pack.size() - LZ4ChunkStreamWriter::Encode(Bytes{1}).size() -
                                 LZ4ChunkStreamWriter::Encode(MixedData(3000)).size();
    pack[badStart] = 5;  // flags: multiple passes
    EXPECT_EQ(Unpack(pack), "Routine failed: Decompress Error : bad");
    EXPECT_EQ(ReadBytes(dir / "good.bndl"), BytesOf("kept"));
    // "after" is intact in the pack but is missing here as well, because reading stops at the
    // first bad entry.
    EXPECT_EQ(Files(), (std::vector<std::string>{"good.bndl"})) << "nothing of the failed entry is left";
}

// Unpacking into a folder that already holds files: step-wise (true) or in
// one call (false).
class PackReaderOverExistingFiles : public PackReaderTest, public ::testing::WithParamInterface<bool> {
protected:
    // The error the unpacking ended with, without the routine's prefix.
    std::string UnpackIntoDir(Bytes pack) {
        // The step-wise path reports through the log and the one-call path through an exception.
        // Both are reduced to the bare message so that one expected text serves both.
        if (GetParam()) {
            const std::string error = Unpack(std::move(pack));
            const std::string prefix = "Routine failed: ";
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. "Routine failed: Decompress Error : bad" becomes "Decompress Error : bad", and
            // an empty string stays empty.
            return error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
        }
        try {
            reader.DataReadAndDeCompressTest(pack, dir);
        } catch (const platform::IoError& error) {
            return error.what();
        }
        return "";
    }
};

TEST_P(PackReaderOverExistingFiles, AFailedEntryKeepsTheOldFileAndLinksAreReplacedNotFollowed) {
    testing::WriteBytes(dir / "bad.bndl", BytesOf("the old archive"));
    std::filesystem::create_directories(dir / "elsewhere");
    testing::WriteBytes(dir / "elsewhere" / "victim", BytesOf("not in the pack"));
    std::filesystem::create_symlink(dir / "elsewhere" / "victim", dir / "linked.bndl");

    const Bytes bad = MixedData(3000);
    // "linked" comes first so that it is fully unpacked before the pack fails at "bad".
    Bytes pack = Pack({{"linked", BytesOf("unpacked"), {}}, {"bad", bad, {}}});
    pack[pack.size() - LZ4ChunkStreamWriter::Encode(bad).size()] = 5;  // flags: multiple passes
    EXPECT_EQ(UnpackIntoDir(pack), "Decompress Error : bad");

    EXPECT_EQ(ReadBytes(dir / "bad.bndl"), BytesOf("the old archive"));
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "linked.bndl"));
    EXPECT_EQ(ReadBytes(dir / "linked.bndl"), BytesOf("unpacked"));
    EXPECT_EQ(ReadBytes(dir / "elsewhere" / "victim"), BytesOf("not in the pack"));
    // The exact list also shows that no temporary file of the failed entry remains.
    EXPECT_EQ(Files(), (std::vector<std::string>{"bad.bndl", "elsewhere", "linked.bndl"}));
}

// Bool() supplies false and true, so the test runs once for each path.
INSTANTIATE_TEST_SUITE_P(StepWiseAndInOneCall, PackReaderOverExistingFiles, ::testing::Bool());

TEST_F(PackReaderTest, TruncatedPackStopsAtTheLastCompleteEntry) {
    Bytes pack = Pack({{"whole", BytesOf("complete"), {}}, {"cut", MixedData(4000), {}}});
    // One missing byte is enough: an entry counts as complete only with its last byte, and no
    // shortened cut.bndl may remain.
    pack.erase(pack.end() - 1, pack.end());
    EXPECT_EQ(Unpack(pack), "Routine failed: Decompress Error : cut");
    EXPECT_EQ(Files(), (std::vector<std::string>{"whole.bndl"}));
}

class PackReaderRefusesName : public PackReaderTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(PackReaderRefusesName, AndWritesNothingForIt) {
    // For the name with a NUL inside, find returns 1 and the expected text ends in "a". For the
    // other names find returns npos and substr keeps the whole name.
    const std::string name = GetParam();
    // The folder has to exist. Otherwise "sub/x" could fail merely for want of a folder, and the
    // test would not show that the name itself is refused.
    std::filesystem::create_directories(dir / "sub");
    // A log line ends at a NUL.
    EXPECT_EQ(Unpack(Pack({{"first", BytesOf("ok"), {}}, {name, BytesOf("evil"), {}}})),
              "Routine failed: Decompress Error : " + name.substr(0, name.find('\0')));
    EXPECT_EQ(Files(), (std::vector<std::string>{"first.bndl", "sub"}));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "sub"));
    // This is where "../evil" would land if the name were joined to the folder unchecked.
    EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "evil.bndl"));
}

// The last name is built with an explicit length, because a string made from the bare literal
// would end at the NUL and be just "a".
INSTANTIATE_TEST_SUITE_P(Names, PackReaderRefusesName,
                         ::testing::Values(std::string(""), std::string("sub/x"), std::string("../evil"),
                                           std::string("..\\evil"), std::string(".."), std::string("/tmp/evil"),
                                           std::string("a\0b", 3)));

TEST_F(PackReaderTest, HeaderThatDoesNotParseIsAnError) {
    // Complete pack whose header announces more than it holds.
    EXPECT_EQ(Unpack(Bytes{30, 0, 0, 0, 1, 0, 0, 0, 1, 0}), "Routine failed: ReadInfos Info Error");
    // No bytes at all is an error, unlike a well-formed pack that announces zero entries.
    EXPECT_EQ(Unpack(Bytes{}), "Routine failed: ReadInfos Info Error");
    // A full header buffer that does not parse.
    Bytes garbage(20000, 0xEE);
    EXPECT_EQ(Unpack(garbage), "Routine failed: ReadInfos Info Error");
    EXPECT_TRUE(Files().empty());
}

TEST_F(PackReaderTest, SynchronousVariantUnpacksTheSame) {
    const Bytes archive = MixedData(1100000);
    const Bytes pack = Pack({{"ResourceList", BytesOf("[]"), {}}, {"x", archive, {}}});
    std::filesystem::create_directories(dir / "out");
    reader.DataReadAndDeCompressTest(pack, dir / "out");
    EXPECT_EQ(ReadBytes(dir / "out" / "ResourceList.dat"), BytesOf("[]"));
    EXPECT_EQ(ReadBytes(dir / "out" / "x.bndl"), archive);

    Bytes cut = pack;
    cut.erase(cut.end() - 1, cut.end());
    std::filesystem::create_directories(dir / "again");
    try {
        reader.DataReadAndDeCompressTest(cut, dir / "again");
        FAIL() << "a truncated pack was accepted";
    } catch (const platform::IoError& error) {
        EXPECT_STREQ(error.what(), "Decompress Error : x");
    }
    // A header that cannot be read throws FormatError, while a broken entry above throws IoError,
    // so callers of the one-call variant can meet either type.
    EXPECT_THROW(reader.DataReadAndDeCompressTest(Bytes{1, 2, 3}, dir / "again"), platform::FormatError);
}

TEST_F(PackReaderTest, ManagerRunsThePackReaderIntoTheFolderItIsGiven) {
    // The manager is reached through static calls, so it is disposed before and after to keep this
    // test apart from others in the same process.
    CompressManager::Dispose();
    const Bytes archive = MixedData(300000);
    std::filesystem::create_directories(dir / "aside");
    auto handle = engine.StartRoutine(CompressManager::DataReadAndDecompress(Pack({{"m", archive, {}}}), dir / "aside"));
    testing::RunToEnd(engine, handle);
    EXPECT_EQ(ReadBytes(dir / "aside/m.bndl"), archive);
    // dir is the data folder configured in SetUp. The file must follow the folder argument and not
    // end up there.
    EXPECT_FALSE(std::filesystem::exists(dir / "m.bndl"));
    CompressManager::Dispose();
}

}  // namespace
}  // namespace quarnel::pack
