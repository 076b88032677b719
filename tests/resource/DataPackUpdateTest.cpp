// The data-pack update against a real HTTPS server on loopback.
#include "platform/core/PrintableText.h"
#include "resource/FullDisk.h"
#include "resource/MemoryRelease.h"
#include "resource/NeritResourceManager.h"
#include "resource/SilentServer.h"
#include "resource/UpdateServerFixture.h"

#include <algorithm>

namespace quarnel::testing {
namespace {

namespace fs = std::filesystem;
using R = NeritResourceManager;
using namespace std::string_literals;

// Adds two helpers to the server fixture: one runs an update until it settles, the other tells
// whether the server was asked for a path.
class DataPackUpdateTest : public UpdateServerFixture {
protected:
    // Runs the update to its end: done, or stopped with a dialog.
    void Update(bool checkSize, std::vector<std::string> lists) {
        R::UpdateDataPacked(checkSize, std::move(lists));
        // A failed update never sets the done flag, so the dialog has to end the wait too. Each
        // test then checks which of the two it got.
        ASSERT_TRUE(RunUntil([this] { return R::dataDownloadDone || DialogShown(); }));
    }
    bool Requested(const std::string& path) const {
        auto files = RequestedFiles();
        return std::find(files.begin(), files.end(), path) != files.end();
    }
};

TEST_F(DataPackUpdateTest, FetchesMissingAndOutdatedFilesAndKeepsCurrentOnes) {
    const pack::Bytes current = BytesOf("current"), outdated = BytesOf("new version"), missing = BytesOf("missing");
    PublishData("Data.dat", {{"a/current.txt", current}, {"a/outdated.txt", outdated}, {"b/c/missing.txt", missing}});
    WriteBytes(data / "a/current.txt", current);
    WriteBytes(data / "a/outdated.txt", BytesOf("old version"));

    Update(false, {"Data.dat"});
    EXPECT_TRUE(R::dataDownloadDone);
    EXPECT_FALSE(DialogShown());
    // Splitting the list at newlines gives one part more than there are records, because the last
    // record also ends in a newline: 3 + 1 = 4.
    EXPECT_FLOAT_EQ(R::dataPackedDownloadCount, 4) << "three records and the empty line after the last";
    // The count includes the file that was already current, so it is not the number of downloads.
    EXPECT_FLOAT_EQ(R::dataPackedCount, 3);
    EXPECT_EQ(ReadBytes(data / "a/outdated.txt"), outdated);
    EXPECT_EQ(ReadBytes(data / "b/c/missing.txt"), missing);
    EXPECT_FALSE(Requested("a/current.txt")) << "a file whose checksum matches is never requested";
    EXPECT_TRUE(log.Contains("Update All Data Done !! Time = "));
    EXPECT_TRUE(log.Contains("Update Data : " + ServerPath() + "rv1/ResourcesPacked/a/outdated.txt?"));
}

TEST_F(DataPackUpdateTest, AFinishedUpdateAsksForTheMemoryReleaseOnce) {
    PublishData("Data.dat", {{"a.txt", BytesOf("a")}, {"b.txt", BytesOf("b")}});
    // Counts the releases; cleared again however the test ends.
    struct CountedRelease {
        int count = 0;
        CountedRelease() { MemoryRelease::Set([this] { ++count; }); }
        // The callback holds a pointer to this local object, so it must be removed before the
        // object goes away, also when an assertion ends the test early.
        ~CountedRelease() { MemoryRelease::Set(nullptr); }
    } releases;
    Update(false, {"Data.dat"});
    EXPECT_TRUE(R::dataDownloadDone);
    // Two files are fetched but one release is counted, so it belongs to the whole update and not
    // to each file.
    EXPECT_EQ(releases.count, 1);
}

TEST_F(DataPackUpdateTest, AnUnreachableListStopsTheUpdateBeforeAnyFileChanges) {
    PublishData("Data.dat", {{"one.txt", BytesOf("1")}, {"two.txt", BytesOf("2")}});
    WriteBytes(data / "one.txt", BytesOf("stale"));

    // "Sty.dat" is named but was never published, so the second list request fails after the first
    // has succeeded.
    Update(false, {"Data.dat", "Sty.dat"});
    EXPECT_EQ(DialogText(), R::ERRORTEXT_CONTENT_PACK);
    EXPECT_FALSE(R::dataDownloadDone);
    EXPECT_FLOAT_EQ(R::dataPackedDownloadCount, 3) << "the lines of the first list";
    // Neither text file was asked for, so the lists are all fetched before the first record is
    // acted on. That is what keeps the stale file untouched when a later list fails.
    EXPECT_EQ(RequestedFiles(), (std::vector<std::string>{"Data.dat", "Sty.dat"}));
    EXPECT_EQ(ReadBytes(data / "one.txt"), BytesOf("stale"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "rv1/ResourcesPacked/Sty.dat?"));
}

TEST_F(DataPackUpdateTest, SizeCheckAddsTheSizesOfWhatWouldBeFetchedAndDownloadsNothing) {
    // The old and the new copy are both 1000 bytes long, so the size cannot tell them apart and
    // the checksum has to.
    const pack::Bytes outdated(1000, 'n');
    PublishData("Data.dat", {{"fine.txt", BytesOf("fine")}, {"outdated.bin", outdated}});
    WriteBytes(data / "fine.txt", BytesOf("fine"));
    WriteBytes(data / "outdated.bin", pack::Bytes(1000, 'o'));
    // Starting at 5 shows that the check adds to the download size and does not reset it: 5 + 1000
    // = 1005. The 4 bytes of the current file are left out.
    R::currentDownloadSize = 5;

    Update(true, {"Data.dat"});
    EXPECT_TRUE(R::dataDownloadDone);
    EXPECT_DOUBLE_EQ(R::currentDownloadSize, 1005);
    EXPECT_DOUBLE_EQ(R::currentDepressSize, 1000);
    EXPECT_FLOAT_EQ(R::dataPackedCount, 1);
    EXPECT_FALSE(fs::exists(data / "outdated.bin")) << "the outdated copy is deleted during the check";
    EXPECT_EQ(RequestedFiles(), (std::vector<std::string>{"Data.dat"}));
}

TEST_F(DataPackUpdateTest, UnsafeUnfetchableAndEmptyLinesAreSkippedUncounted) {
    // An absolute path would land outside the data folder without any "..", so it needs its own
    // case beside the relative ones. "sub/../../up.txt" starts inside the folder and climbs out
    // only at its second "..".
    const std::string absolute = (dir / "absolute.txt").string();
    PublishData("Data.dat", {{"ok.txt", BytesOf("ok")}},
                "\n../escape.txt|00|2\n" + absolute + "|00|2\nsub/../../up.txt|00|2\nmissing.txt|00|2\n");
    // The server really offers this file, so its absence afterwards comes from skipping the line
    // and not from a failed download.
    Serve("escape.txt", "xx");

    Update(false, {"Data.dat"});
    EXPECT_TRUE(R::dataDownloadDone);
    // The seven parts are ok.txt, the blank line, the four added records and the empty part after
    // the last newline.
    EXPECT_FLOAT_EQ(R::dataPackedDownloadCount, 7);
    EXPECT_FLOAT_EQ(R::dataPackedCount, 1) << "only ok.txt";
    EXPECT_FALSE(fs::exists(dir / "escape.txt"));
    EXPECT_FALSE(fs::exists(dir / "absolute.txt"));
    EXPECT_FALSE(fs::exists(dir / "up.txt"));
    EXPECT_FALSE(fs::exists(data / "missing.txt"));
    // This path is acceptable, so it is requested. The failed download is logged and the update
    // still finishes, unlike a list that cannot be fetched.
    EXPECT_TRUE(Requested("missing.txt"));
    EXPECT_FALSE(Requested("escape.txt"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "missing.txt?"));
}

TEST_F(DataPackUpdateTest, LinesThatAreNotTextAskForNothingAndTheLogStaysPrintable) {
    const pack::Bytes noise = NoiseBytes(4096, 7);
    // The four names hold an escape character, a lone byte that is not valid UTF-8, a zero byte
    // and a tab. The s suffix makes a std::string of the full literal; as a plain C string it
    // would end at the zero byte and lose the rest.
    PublishData("Data.dat", {{"ok.txt", BytesOf("ok")}},
                "a\x1b[2J.txt|00|2\ncaf\xE9.txt|00|2\nnul\0.txt|00|2\ntab\tbed.txt|00|2\n"s +
                    std::string(noise.begin(), noise.end()));

    Update(false, {"Data.dat"});
    EXPECT_TRUE(R::dataDownloadDone);
    EXPECT_FLOAT_EQ(R::dataPackedCount, 1) << "only ok.txt";
    EXPECT_EQ(RequestedFiles(), (std::vector<std::string>{"Data.dat", "ok.txt"}));
    // One such log entry, for ok.txt, means the rejected lines are dropped before a download is
    // announced.
    EXPECT_EQ(log.Count("Update Data : "), 1u);
    // The names come from the list, so each captured log line is checked, not just those about
    // downloads.
    for (const auto& line : log.Lines()) EXPECT_TRUE(platform::IsPrintableText(line.text)) << line.text;
}

TEST_F(DataPackUpdateTest, AFullDiskEndsInTheStorageDialogWithoutATruncatedFile) {
    const pack::Bytes small = BytesOf("small"), big = NoiseBytes(256 * 1024, 1);
    PublishData("Data.dat", {{"a_small.txt", small}, {"b_big.bin", big}, {"c_after.txt", BytesOf("after")}});
    // The limit of 128 KiB leaves room for the small file but not for the 256 KiB one, so the
    // failure comes at the second record, with one more still waiting behind it.
    FullDisk disk(data, 128 * 1024);

    Update(false, {"Data.dat"});
    // A file that cannot be stored stops the whole update with its own state and dialog, whereas a
    // file that cannot be downloaded is skipped.
    EXPECT_EQ(R::state(), R::EState::SaveDataError);
    EXPECT_EQ(DialogText(), "儲存資料錯誤，請檢查記憶體空間\n遊戲版本：2.4");
    EXPECT_FALSE(R::dataDownloadDone);
    EXPECT_EQ(ReadBytes(data / "a_small.txt"), small);
    EXPECT_FALSE(fs::exists(data / "b_big.bin")) << "no partial copy stays";
    EXPECT_FALSE(fs::exists(data / "c_after.txt")) << "the update stops at the failure";
}

TEST_F(DataPackUpdateTest, AServerThatNeverAnswersEndsInTheListDialogAfterTheTimeLimit) {
    SilentServer silent;
    Configure(silent.baseAddress() + "q/", 1);

    Update(false, {"Data.dat"});
    // Silence is treated like an unreachable list: the same dialog appears and the done flag stays
    // false, so the wait in Update ends through the dialog.
    EXPECT_EQ(DialogText(), R::ERRORTEXT_CONTENT_PACK);
    EXPECT_FALSE(R::dataDownloadDone);
}

}  // namespace
}  // namespace quarnel::testing
