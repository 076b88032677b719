/*
 * Checks RolePicManager, which indexes the archives in a folder and reads single pictures from
 * them on demand. A test writes archives with JmxaWriter, calls Init to build the index of layer
 * and picture id, then calls Get or GetJMP, which opens the archive that the index entry names.
 * The index, the open archive and its package id are static and shared by the tests, so the
 * fixture points the manager at a fresh folder before each one and clears it afterwards. Much of
 * the behaviour is visible in the log alone, so LogCapture is created just before the calls whose
 * messages matter.
 */
#include "LayerBuilder.h"
#include "TempFolder.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/engine/Application.h"
#include "sprite/JmxaWriter.h"
#include "sprite/RolePicManager.h"

#include <gtest/gtest.h>

namespace quarnel::sprite {
namespace {

using platform::LogCapture;
using platform::LogLevel;
using test::Filled;
using test::Layer;
using test::Put;
using test::TempFolder;

// A one-frame picture whose frame is w pixels wide, so tests can tell pictures apart.
std::shared_ptr<Jmp> Picture(ERolePart part, int w, int animationId = 4) {
    auto jmp = Layer(part);
    Put(*jmp, animationId, {Filled(w, 2, 20)});
    return jmp;
}

class RolePicManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Application::Configure(root.path() / "readonly", root.path() / "data");
        RolePicManager::SetJmaFolder(jma());
        std::filesystem::create_directories(jma());
    }
    // The manager outlives the fixture object. Clear runs before root is destroyed, so the open
    // archive is let go while its folder still exists.
    void TearDown() override { RolePicManager::Clear(); }

    std::filesystem::path jma() const { return root.path() / "data" / "Jma"; }
    void WriteArchive(const std::string& name, const JmxaWriter& writer) { TempFolder::Write(jma() / name, writer.Build()); }

    TempFolder root;
};

TEST_F(RolePicManagerTest, AnArchiveLinkLeadingOutOfTheFolderIsNotRead) {
    JmxaWriter inside(1);
    inside.Add(ERolePart::Body, 10, *Picture(ERolePart::Body, 4));
    WriteArchive("JMA_00001.jmxa", inside);
    JmxaWriter outside(2);
    outside.Add(ERolePart::Body, 11, *Picture(ERolePart::Body, 5));
    TempFolder::Write(root.path() / "elsewhere.jmxa", outside.Build());
    // The link has a valid archive name and sits in the right folder, but its target lies one
    // level outside. Init must skip it with a warning and still index the ordinary archive beside
    // it.
    std::filesystem::create_symlink(root.path() / "elsewhere.jmxa", jma() / "JMA_00002.jmxa");
    LogCapture log;
    RolePicManager::Init();
    EXPECT_TRUE(RolePicManager::jmpInfos().at(ERolePart::Body).contains(10));
    EXPECT_FALSE(RolePicManager::jmpInfos().at(ERolePart::Body).contains(11));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "JMA_00002.jmxa: it leads out of"));
}

TEST_F(RolePicManagerTest, DefaultPathsFollowTheStoreLayout) {
    // An empty path takes back the folder set by the fixture, so the paths come from
    // Application::Configure.
    RolePicManager::SetJmaFolder({});
    EXPECT_EQ(RolePicManager::firstPackFile(),
              root.path() / "readonly" / "Resources" / "FirstPack" / "JMA_FIRSTPACK.bytes");
    JmpInfo info;
    // The package id is padded with zeros to five digits, and 65535 fills the five exactly.
    info.packageId = 7;
    EXPECT_EQ(info.fileName(), "JMA_00007.jmxa");
    info.packageId = 65535;
    EXPECT_EQ(info.fileName(), "JMA_65535.jmxa");
}

TEST_F(RolePicManagerTest, InitIndexesEveryArchiveAndLogsCounts) {
    JmxaWriter first(1);
    first.Add(ERolePart::Hair, 1502, *Picture(ERolePart::Hair, 3));
    first.Add(ERolePart::Body, 10, *Picture(ERolePart::Body, 4));
    WriteArchive("JMA_00001.jmxa", first);
    JmxaWriter second(2);
    // The same layer and id as in the first archive, but with width 5 instead of 3, so the width
    // tells which one was kept. The two share one index entry, hence the count of 1 for Hair.
    second.Add(ERolePart::Hair, 1502, *Picture(ERolePart::Hair, 5));
    WriteArchive("JMA_00002.jmxa", second);
    // A file without the archive extension, to show that the scan passes over it.
    TempFolder::Write(jma() / "notes.txt", {1, 2, 3});

    LogCapture log;
    RolePicManager::Init();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Import All JMA Finished !!"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Hair Count = 1"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Body Count = 1"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "SmallHead Count = 0"));
    // Layers without pictures have an entry too, so looking up a layer with at() works after Init.
    EXPECT_EQ(RolePicManager::jmpInfos().size(), 17u);

    std::string later;
    // The order of a directory listing is not specified, so the test walks the same unchanged
    // folder to learn which archive comes last, and does not assume that it is number 2.
    for (const auto& item : std::filesystem::directory_iterator(jma())) {
        if (item.path().extension() == ".jmxa") later = item.path().filename().string();
    }
    const int expectedWidth = later == "JMA_00002.jmxa" ? 5 : 3;
    JmpPtr hair = RolePicManager::Get(ERolePart::Hair, 1502);
    ASSERT_TRUE(hair);
    EXPECT_EQ(hair->width, expectedWidth) << "the file listed later wins";
    EXPECT_EQ(hair->picId, 1502);
    EXPECT_EQ(hair->rolePart, ERolePart::Hair);
}

// Clothes pictures 2324 and 3332 move to the Cape layer during indexing, while their neighbour
// 2325 stays. Asking for 2324 under its old layer then gives null and an error in the log, not an
// exception.
TEST_F(RolePicManagerTest, TwoClothesPicturesAreFiledAsCapes) {
    JmxaWriter writer(1);
    writer.Add(ERolePart::Clothes, 2324, *Picture(ERolePart::Clothes, 3));
    writer.Add(ERolePart::Clothes, 3332, *Picture(ERolePart::Clothes, 3));
    writer.Add(ERolePart::Clothes, 2325, *Picture(ERolePart::Clothes, 3));
    WriteArchive("JMA_00001.jmxa", writer);
    RolePicManager::Init();
    EXPECT_TRUE(RolePicManager::Get(ERolePart::Cape, 2324));
    EXPECT_TRUE(RolePicManager::Get(ERolePart::Cape, 3332));
    EXPECT_TRUE(RolePicManager::Get(ERolePart::Clothes, 2325));
    LogCapture log;
    EXPECT_FALSE(RolePicManager::Get(ERolePart::Clothes, 2324));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "JMP [Clothes][2324] Not Found !!"));
}

TEST_F(RolePicManagerTest, PictureZeroIsQuietlyNothing) {
    RolePicManager::Init();
    // Created after Init, whose own messages would otherwise make the check for an empty log fail.
    LogCapture log;
    EXPECT_FALSE(RolePicManager::Get(ERolePart::Body, 0));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(RolePicManagerTest, SwitchesArchivesOnlyWhenThePackageChanges) {
    JmxaWriter three(3);
    three.Add(ERolePart::Body, 1, *Picture(ERolePart::Body, 3));
    three.Add(ERolePart::Body, 2, *Picture(ERolePart::Body, 4));
    WriteArchive("JMA_00003.jmxa", three);
    JmxaWriter five(5);
    five.Add(ERolePart::Hair, 9, *Picture(ERolePart::Hair, 6));
    WriteArchive("JMA_00005.jmxa", five);
    RolePicManager::Init();

    LogCapture log;
    EXPECT_EQ(RolePicManager::Get(ERolePart::Body, 1)->width, 3);
    EXPECT_EQ(RolePicManager::Get(ERolePart::Body, 2)->width, 4);
    EXPECT_EQ(RolePicManager::Get(ERolePart::Hair, 9)->width, 6);
    // Three reads but two switches: pictures 1 and 2 share package 3, so the second read uses the
    // archive already open. The number at the end of the message is the picture that caused the
    // switch.
    EXPECT_EQ(log.Count("Switch FileStream To "), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Switch FileStream To JMA_00003.jmxa For 1"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Switch FileStream To JMA_00005.jmxa For 9"));
    EXPECT_EQ(RolePicManager::jmaPackageId(), 5);

    RolePicManager::Clear();
    EXPECT_EQ(RolePicManager::jmaPackageId(), 0);
    EXPECT_FALSE(RolePicManager::archiveOpen());
    EXPECT_TRUE(RolePicManager::jmpInfos().empty());
    // After Clear a lookup is an error of call order and throws, whereas an unknown picture after
    // Init gives null.
    EXPECT_THROW(RolePicManager::Get(ERolePart::Body, 1), platform::StateError);
}

TEST_F(RolePicManagerTest, PackageZeroIsReadFromTheBuiltInResource) {
    JmxaWriter builtIn(0);
    builtIn.Add(ERolePart::Weapon, 77, *Picture(ERolePart::Weapon, 7));
    TempFolder::Write(RolePicManager::firstPackFile(), builtIn.Build());
    // The folder's index points into package 0; its own bytes there are junk.
    JmxaWriter index(0);
    // The reference copies address and size from the built-in archive, so the index in the folder
    // describes bytes that lie in the other file.
    for (const auto& entry : builtIn.Entries()) index.AddReference(entry);
    std::vector<std::uint8_t> junk = index.Build();
    // The file is filled up to the same length, so the address is valid in both files. A read from
    // the wrong one would not fail for lack of bytes but would meet 0xEE filler, which the check
    // for pixel value 20 below would reveal.
    junk.resize(builtIn.Build().size(), 0xEE);
    TempFolder::Write(jma() / "JMA_00000.jmxa", junk);
    RolePicManager::Init();

    LogCapture log;
    JmpPtr weapon = RolePicManager::Get(ERolePart::Weapon, 77, std::vector<int>{4});
    ASSERT_TRUE(weapon);
    EXPECT_EQ(weapon->width, 7);
    EXPECT_EQ(weapon->GetBmp(4, 0)->data->front(), 20);
    // The log still shows the ordinary archive name, although the bytes come from the resource
    // file.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Switch FileStream To JMA_00000.jmxa For 77"));
    EXPECT_TRUE(RolePicManager::archiveOpen());
}

TEST_F(RolePicManagerTest, ActionsReachTheReader) {
    JmxaWriter writer(1);
    writer.Add(ERolePart::Body, 1, *Picture(ERolePart::Body, 3, 8));
    WriteArchive("JMA_00001.jmxa", writer);
    RolePicManager::Init();
    // An empty action list still gives a sprite with its slots and frame counts, just without
    // frames. The list {8} then reads the same picture with its frame.
    JmpPtr none = RolePicManager::GetJMP(ERolePart::Body, 1, std::vector<int>{});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetAnimationFrameCount(8), 1);
    EXPECT_FALSE(none->GetBmp(8, 0));
    EXPECT_TRUE(RolePicManager::GetJMP(ERolePart::Body, 1, std::vector<int>{8})->GetBmp(8, 0));
}

TEST_F(RolePicManagerTest, BrokenArchivesStopTheScanButKeepWhatWasRead) {
    JmxaWriter writer(1);
    writer.Add(ERolePart::Body, 1, *Picture(ERolePart::Body, 3));
    writer.Add(ERolePart::Body, 2, *Picture(ERolePart::Body, 3));
    std::vector<std::uint8_t> bytes = writer.Build();
    // Entries are 93 bytes long and begin at byte 2 with the layer number, so byte 95 is the layer
    // of the second one. The first has been indexed by then and stays, which is why Body counts 1.
    bytes[2 + 93] = 17;  // second entry: no such layer
    TempFolder::Write(jma() / "JMA_00001.jmxa", bytes);
    LogCapture log;
    RolePicManager::Init();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "which is no layer"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Import All JMA Finished !!"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Body Count = 1"));

    bytes.resize(2 + 93 + 40);  // truncated inside the second entry
    // The layer byte goes back from 17 to 1, so that the cut is what Init stumbles over: 40 of the
    // entry's 93 bytes are left.
    bytes[2 + 93] = 1;
    TempFolder::Write(jma() / "JMA_00001.jmxa", bytes);
    // The messages of the first Init would also satisfy the check for Body Count = 1.
    log.Clear();
    RolePicManager::Init();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "archive index ends inside its entries"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Body Count = 1"));
}

TEST_F(RolePicManagerTest, MissingFolderIsLogged) {
    RolePicManager::SetJmaFolder(root.path() / "nowhere");
    LogCapture log;
    RolePicManager::Init();
    // Init does not throw for an absent folder: it logs an error and still reports a zero count
    // for each of the 17 layers.
    EXPECT_EQ(log.Count("Count = 0"), 17u);
    bool error = false;
    for (const auto& line : log.Lines()) error = error || line.level == LogLevel::Error;
    EXPECT_TRUE(error);
}

TEST_F(RolePicManagerTest, UnreadablePicturesRaiseErrors) {
    // The archive consists of index entries without blobs, each wrong in its own way. AddReference
    // takes address, size and package id as given, which lets the test state values that Add would
    // not produce.
    JmxaWriter index(4);
    JmxaIndex::Entry outside{ERolePart::Body, 1, {}};
    outside.info.packageId = 4;
    outside.info.address = 100;
    outside.info.size = 1'000'000;
    index.AddReference(outside);
    JmxaIndex::Entry negative{ERolePart::Body, 2, {}};
    negative.info.packageId = 4;
    negative.info.address = -5;
    negative.info.size = 10;
    index.AddReference(negative);
    JmxaIndex::Entry elsewhere{ERolePart::Body, 3, {}};
    // No archive for package 9 exists, so this fails on opening the file and raises IoError, where
    // the others raise FormatError.
    elsewhere.info.packageId = 9;
    index.AddReference(elsewhere);
    JmxaIndex::Entry tooShort{ERolePart::Body, 4, {}};
    tooShort.info.packageId = 4;
    tooShort.info.address = 0;
    // The 20 bytes at address 0 do exist in the file, so the read itself succeeds. The failure
    // comes from the Jmp constructor, which needs a full header for the frame promised in
    // jxtData[0].
    tooShort.info.size = 20;
    tooShort.info.jxtData[0] = 1;
    index.AddReference(tooShort);
    WriteArchive("JMA_00004.jmxa", index);
    RolePicManager::Init();

    EXPECT_THROW(RolePicManager::Get(ERolePart::Body, 1), platform::FormatError);
    EXPECT_THROW(RolePicManager::Get(ERolePart::Body, 2), platform::FormatError);
    EXPECT_THROW(RolePicManager::Get(ERolePart::Body, 3), platform::IoError);
    // The order of the calls matters: package 4 was open after the first two, and the failed
    // switch to package 9 must leave no archive open. The next call opens package 4 again, and it
    // stays open although the picture cannot be parsed.
    EXPECT_FALSE(RolePicManager::archiveOpen());
    EXPECT_THROW(RolePicManager::Get(ERolePart::Body, 4), platform::FormatError) << "blob shorter than its header";
    EXPECT_TRUE(RolePicManager::archiveOpen());
}

}  // namespace
}  // namespace quarnel::sprite
