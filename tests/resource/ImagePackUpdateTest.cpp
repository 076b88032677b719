// The image-pack update and its download pump against a real HTTPS server on
// loopback.
#include "pack/LZ4ChunkStreamWriter.h"
#include "resource/ExtensionUtil.h"
#include "resource/FullDisk.h"
#include "resource/NeritResourceManager.h"
#include "resource/RMSPackedLoad.h"
#include "resource/ResourceTestSupport.h"
#include "resource/SilentServer.h"
#include "resource/UpdateServerFixture.h"

#include <algorithm>

namespace quarnel::testing {
namespace {

namespace fs = std::filesystem;
using R = NeritResourceManager;

// The checksum is taken over the unpacked bytes, and each line ends in a line feed. Tests compare
// whole record files with sums of these lines, so both the order and the last line feed matter.
std::string RecordLine(const std::string& path, const pack::Bytes& bytes) {
    return path + "|" + ExtensionUtil::MD5(bytes) + "\n";
}

// Runs updates against the fixture's server and samples the pump's counters at each poll, because
// some of them are back at zero once the pump has finished.
class ImagePackUpdateTest : public UpdateServerFixture {
protected:
    // These three samples gather over all Update calls of one test and are not reset between them.
    int mostQueued = 0;
    // Latches to true at the first poll that sees the full size.
    bool sizeReachedTotal = false;
    // Latches to false at the first poll that shows more than the total.
    bool sizeWithinTotal = true;

    // Runs the update to its end: every list examined and the pump finished,
    // or stopped with a dialog.
    void Update(bool checkSize, std::vector<std::string> lists) {
        // This only starts the update; the rest happens while RunUntil polls below. A failed
        // ASSERT there leaves this helper but not the calling test, which goes on to its own
        // checks.
        R::UpdateImagePack(checkSize, std::move(lists));
        ASSERT_TRUE(RunUntil([this] {
            mostQueued = std::max(mostQueued, RMSPackedLoad::totalDecompressCount());
            const auto shown = RMSPackedLoad::downloadedSize(), total = RMSPackedLoad::totalDownloadSize();
            sizeWithinTotal = sizeWithinTotal && shown <= total;
            // After the pump's reset the total is 0, so without the total > 0 test an idle pump
            // with 0 of 0 would count as having reached its total.
            sizeReachedTotal = sizeReachedTotal || (total > 0 && shown == total);
            // Both flags are needed, since examining the lists and finishing the downloads are
            // separate steps. A failed list leaves checkImageDone false, so the dialog has to end
            // the wait as well.
            return (R::checkImageDone && RMSPackedLoad::downloadDone()) || DialogShown();
        }));
        // The pump's last poll runs in the frame after it reports done.
        RunUntil([] { return false; }, 0.05);
    }
    // Counts exact matches, so a picture has to be named with its .lz4 ending, as in "p.jmg.lz4".
    // Zero means the server was never asked for it.
    std::size_t Requests(const std::string& path) const {
        auto files = RequestedFiles();
        return static_cast<std::size_t>(std::count(files.begin(), files.end(), path));
    }
    // The local record bears the same name as the server's list and lies directly in the data
    // folder.
    std::string Record(const std::string& list) const { return ReadText(data / list); }
};

TEST_F(ImagePackUpdateTest, DownloadsUnpacksAndRecordsEachFileAndASecondRunFetchesOnlyTheList) {
    // The contents differ in how they pack: 5000 equal bytes shrink well, three bytes are tiny,
    // and noise hardly shrinks. One path is nested two folders deep, so the update has to create
    // folders.
    const pack::Bytes a(5000, 'a'), b = BytesOf("bee"), c = NoiseBytes(3000, 3);
    PublishImages("ETCJmg.dat", {{"img/a.jmg", a}, {"img/deep/b.jmg", b}, {"c.pmg", c}});

    Update(false, {"ETCJmg.dat"});
    ASSERT_FALSE(DialogShown()) << DialogText();
    EXPECT_EQ(ReadBytes(data / "img/a.jmg"), a);
    EXPECT_EQ(ReadBytes(data / "img/deep/b.jmg"), b);
    EXPECT_EQ(ReadBytes(data / "c.pmg"), c);
    EXPECT_FALSE(fs::exists(data / "img/a.jmg.lz4")) << "the download goes once unpacked";
    // The expected lines stand in path order, not in the order the files are given above.
    EXPECT_EQ(Record("ETCJmg.dat"), RecordLine("c.pmg", c) + RecordLine("img/a.jmg", a) + RecordLine("img/deep/b.jmg", b));
    // All three files were seen in the queue at the same poll, so they are queued together and not
    // one after the other.
    EXPECT_EQ(mostQueued, 3);
    EXPECT_TRUE(sizeWithinTotal);
    EXPECT_TRUE(sizeReachedTotal) << "the shown size reaches the packed total before the pump resets";
    EXPECT_EQ(RMSPackedLoad::totalDownloadSize(), 0) << "the finished pump resets itself";
    // The address goes on after the question mark, so only the part up to it is matched.
    EXPECT_TRUE(log.Contains("Download Start : " + ServerPath() + "rv1/ResourcesPacked/c.pmg.lz4?"));
    EXPECT_TRUE(log.Contains("Decompress Done : " + (data / "img/a.jmg").string()));

    const std::string record = Record("ETCJmg.dat");
    // Forgets the first run's requests, so that the list below holds those of the second run
    // alone.
    server->ClearRequests();
    Update(false, {"ETCJmg.dat"});
    EXPECT_EQ(RequestedFiles(), (std::vector<std::string>{"ETCJmg.dat"}));
    EXPECT_EQ(Record("ETCJmg.dat"), record) << "nothing appended";
}

TEST_F(ImagePackUpdateTest, RecordedChecksumWithTheWrongLengthIsFetchedAgainAndTheLaterLineWins) {
    const pack::Bytes fresh = BytesOf("fresh picture");
    PublishImages("ETCJmg.dat", {{"p.jmg", fresh}});
    WriteText(data / "ETCJmg.dat", RecordLine("p.jmg", fresh));
    // The record already carries the right checksum, but the file holds 9 of its 13 bytes.
    // Comparing checksums from the two lists alone would call it current; the length on disk gives
    // it away.
    WriteBytes(data / "p.jmg", BytesOf("fresh pic"));  // cut short

    Update(false, {"ETCJmg.dat"});
    EXPECT_EQ(Requests("p.jmg.lz4"), 1u);
    EXPECT_EQ(ReadBytes(data / "p.jmg"), fresh);
    // The new line is appended without removing the old one, so the same line stands twice until
    // the next update reads the record.
    EXPECT_EQ(Record("ETCJmg.dat"), RecordLine("p.jmg", fresh) + RecordLine("p.jmg", fresh));

    server->ClearRequests();
    Update(false, {"ETCJmg.dat"});
    EXPECT_EQ(Record("ETCJmg.dat"), RecordLine("p.jmg", fresh)) << "the repeated path is folded";
    EXPECT_EQ(Requests("p.jmg.lz4"), 0u);
}

TEST_F(ImagePackUpdateTest, DuplicateRecordLinesAreFoldedBeforeTheComparison) {
    const pack::Bytes one = BytesOf("one"), two = BytesOf("two");
    PublishImages("ETCPmg.dat", {{"one.pmg", one}, {"two.pmg", two}});
    WriteBytes(data / "one.pmg", one);
    WriteBytes(data / "two.pmg", two);
    // A replaced file keeps its old line until the new one is appended.
    WriteText(data / "ETCPmg.dat", "two.pmg|0123\none.pmg|" + ExtensionUtil::MD5(one) + "\n" + RecordLine("two.pmg", two) +
                                       "|no checksum field\n");

    // Of the four record lines two survive: two.pmg|0123 gives way to the later line for that
    // path, and the line with an empty path is dropped. What remains matches both the server and
    // the disk, so only the list is fetched.
    Update(false, {"ETCPmg.dat"});
    EXPECT_EQ(Record("ETCPmg.dat"), RecordLine("one.pmg", one) + RecordLine("two.pmg", two));
    EXPECT_EQ(RequestedFiles(), (std::vector<std::string>{"ETCPmg.dat"}));
}

TEST_F(ImagePackUpdateTest, AServerListCopiedAsTheRecordGetsItsNextLineOnALineOfItsOwn) {
    // The first-run copy places the server list itself, without a final line feed.
    const pack::Bytes kept = BytesOf("kept"), added = BytesOf("added");
    WriteBytes(data / "kept.jmg", kept);
    // ImageLine adds no line feed of its own, so this record ends in the middle of a line.
    WriteText(data / "CompreseData.dat", ImageLine("kept.jmg", kept));
    PublishImages("CompreseData.dat", {{"added.jmg", added}, {"kept.jmg", kept}});

    Update(false, {"CompreseData.dat"});
    EXPECT_EQ(Requests("kept.jmg.lz4"), 0u);
    // The line feed is supplied before the new line is appended. Without it, added.jmg would run
    // into the last field of the kept line, and both entries would be unreadable.
    EXPECT_EQ(Record("CompreseData.dat"), ImageLine("kept.jmg", kept) + "\n" + RecordLine("added.jmg", added));

    server->ClearRequests();
    Update(false, {"CompreseData.dat"});
    // The record now mixes a server-style line with a plain record line; fetching nothing but the
    // list shows that both forms are understood.
    EXPECT_EQ(RequestedFiles(), (std::vector<std::string>{"CompreseData.dat"}));
}

TEST_F(ImagePackUpdateTest, ACompleteDownloadLeftBehindIsUnpackedWithoutFetchingIt) {
    // Both modes unpack a complete leftover and delete a partial one. They differ in what follows:
    // an update fetches the partial file again, a size check only counts it.
    for (bool checkSize : {false, true}) {
        SCOPED_TRACE(checkSize ? "size check" : "update");
        const pack::Bytes resumed(4000, 'r'), partial = BytesOf("partial file");
        PublishImages("Jmg.dat", {{"resumed.jmg", resumed}, {"partial.jmg", partial}});
        WriteBytes(data / "resumed.jmg.lz4", pack::LZ4ChunkStreamWriter::Encode(resumed));
        const pack::Bytes packedPartial = pack::LZ4ChunkStreamWriter::Encode(partial);
        // Three bytes short of the packed size, which is enough to make the leftover incomplete.
        WriteBytes(data / "partial.jmg.lz4", pack::Bytes(packedPartial.begin(), packedPartial.end() - 3));
        server->ClearRequests();
        // The sums are static and a size check adds to them, so each round starts them from zero.
        R::currentDownloadSize = 0;
        R::currentDepressSize = 0;

        Update(checkSize, {"Jmg.dat"});
        EXPECT_EQ(ReadBytes(data / "resumed.jmg"), resumed);
        EXPECT_FALSE(fs::exists(data / "resumed.jmg.lz4"));
        EXPECT_EQ(Requests("resumed.jmg.lz4"), 0u);
        EXPECT_EQ(Requests("partial.jmg.lz4"), checkSize ? 0u : 1u) << "a cut-short download is fetched again";
        EXPECT_EQ(fs::exists(data / "partial.jmg"), !checkSize);
        EXPECT_FALSE(fs::exists(data / "partial.jmg.lz4")) << "the incomplete download is deleted";
        // Only the partial file counts, with its full packed size, as nothing of it can be reused.
        // The resumed file needs no download and adds nothing.
        EXPECT_DOUBLE_EQ(R::currentDownloadSize, checkSize ? static_cast<double>(packedPartial.size()) : 0);
        // The second sum takes the unpacked length, here the 12 bytes of "partial file".
        EXPECT_DOUBLE_EQ(R::currentDepressSize, checkSize ? static_cast<double>(partial.size()) : 0);
        // Files and record of the first round would make the second find everything current.
        fs::remove_all(data);
        fs::create_directories(data);
    }
}

TEST_F(ImagePackUpdateTest, SizeCheckOverCurrentFilesAddsNothingAndEndsDone) {
    const pack::Bytes one = BytesOf("one");
    PublishImages("Jmg.dat", {{"one.jmg", one}});
    WriteBytes(data / "one.jmg", one);
    WriteText(data / "Jmg.dat", RecordLine("one.jmg", one));

    // Record, checksum and length all agree, so nothing is added. Both done flags still have to
    // come up, or Update would wait in vain.
    Update(true, {"Jmg.dat"});
    EXPECT_TRUE(R::checkImageDone);
    EXPECT_TRUE(RMSPackedLoad::downloadDone());
    EXPECT_DOUBLE_EQ(R::currentDownloadSize, 0);
    EXPECT_DOUBLE_EQ(R::currentDepressSize, 0);
    EXPECT_EQ(RequestedFiles(), (std::vector<std::string>{"Jmg.dat"}));
}

TEST_F(ImagePackUpdateTest, UpdatingJmaDeletesTheArchivesNumberedOneToAHundred) {
    // The part after the first underscore must be a whole number from 1 to 100, with leading zeros
    // allowed: 00100 goes, 00101 and 00000 stay. In head_12_x the 12 ends at the next underscore,
    // so it goes. A part such as 1x, an empty part, no underscore or another extension keeps the
    // file.
    struct Archive {
        const char* name;
        bool deleted;
    } archives[] = {{"body_7.jmxa", true},      {"JMA_00001.jmxa", true},  {"JMA_00100.jmxa", true},
                    {"JMA_00101.jmxa", false},  {"JMA_00000.jmxa", false}, {"plain.jmxa", false},
                    {"head_12_x.jmxa", true},   {"a_1x.jmxa", false},      {"a_.jmxa", false},
                    {"body_7.txt", false}};
    for (const Archive& archive : archives) WriteBytes(data / "Jma" / archive.name, BytesOf("x"));
    // The list names no picture at all, so the deletion does not depend on anything being
    // downloaded.
    PublishImages("Jma.dat", {});

    Update(false, {"Jma.dat"});
    for (const Archive& archive : archives) EXPECT_EQ(!fs::exists(data / "Jma" / archive.name), archive.deleted) << archive.name;
}

TEST_F(ImagePackUpdateTest, UnsafeListLinesAreSkippedAndAnUnsafeListNameFetchesNothing) {
    // The extra lines hold a path that climbs out of the folder, an absolute path and blank lines.
    PublishImages("Jmg.dat", {{"ok.jmg", BytesOf("ok")}},
                  ImageLine("../escape.jmg", BytesOf("x")) + "\n" + ImageLine((dir / "abs.jmg").string(), BytesOf("x")) +
                      "\n\n");
    // The file is really on offer, so if its line were followed the download could succeed and the
    // checks below would notice.
    Serve("../escape.jmg.lz4", pack::LZ4ChunkStreamWriter::Encode(BytesOf("x")));

    Update(false, {"Jmg.dat"});
    EXPECT_EQ(ReadBytes(data / "ok.jmg"), BytesOf("ok"));
    EXPECT_FALSE(fs::exists(dir / "escape.jmg"));
    EXPECT_FALSE(fs::exists(dir / "abs.jmg"));
    EXPECT_EQ(RequestedFiles(), (std::vector<std::string>{"Jmg.dat", "ok.jmg.lz4"}));

    server->ClearRequests();
    // Here the list's own name climbs out of the folder. It is refused before a request is made,
    // with the same dialog as a list that cannot be fetched.
    Update(false, {"../Jmg.dat"});
    EXPECT_EQ(DialogText(), R::ERRORTEXT_CONTENT_PACK);
    EXPECT_TRUE(server->requests().empty());
    EXPECT_FALSE(R::checkImageDone);
}

TEST_F(ImagePackUpdateTest, AnUnreachableListShowsTheListDialog) {
    Update(false, {"Missing.dat"});
    EXPECT_EQ(DialogText(), R::ERRORTEXT_CONTENT_PACK);
    EXPECT_FALSE(R::checkImageDone);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "rv1/ResourcesPacked/Missing.dat?"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, " : HTTP 404"));
}

TEST_F(ImagePackUpdateTest, AFailedDownloadEndsInTheDataDialogAndRecordsNothing) {
    PublishImages("Jmg.dat", {{"gone.jmg", BytesOf("gone")}});
    // The list still names the picture, but the server now has no file for it and answers 404.
    fs::remove(Packed("gone.jmg.lz4"));

    Update(false, {"Jmg.dat"});
    EXPECT_EQ(R::state(), R::EState::LoadDataError);
    EXPECT_EQ(DialogText(), R::ERRORTEXT_DATA);
    // Not even an empty record is created when no file was completed.
    EXPECT_FALSE(fs::exists(data / "Jmg.dat"));
    EXPECT_EQ(RMSPackedLoad::totalDownloadSize(), 0) << "the pump is reset";
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "HTTP 404"));
}

TEST_F(ImagePackUpdateTest, ACorruptStreamFailsTheUnpackingAndTheNextUpdateFetchesItAgain) {
    const pack::Bytes good = BytesOf("good"), bad(3000, 'b');
    PublishImages("Jmg.dat", {{"a_good.jmg", good}, {"b_bad.jmg", bad}});
    const pack::Bytes stream = ReadBytes(Packed("b_bad.jmg.lz4"));
    // Noise of the same length gets past any comparison of sizes, so the failure shows up only in
    // unpacking.
    Serve("b_bad.jmg.lz4", NoiseBytes(stream.size(), 7));  // the listed size, but no stream

    Update(false, {"Jmg.dat"});
    EXPECT_EQ(R::state(), R::EState::SaveDataError);
    EXPECT_EQ(DialogText(), R::ERRORTEXT_SAVE_DATA);
    EXPECT_FALSE(fs::exists(data / "b_bad.jmg.lz4")) << "a download that cannot be unpacked is not kept";
    EXPECT_FALSE(fs::exists(data / "b_bad.jmg")) << "no half-unpacked file";
    // The good file finished before the failure and keeps its line, so the next update need not
    // fetch it.
    EXPECT_EQ(Record("Jmg.dat"), RecordLine("a_good.jmg", good));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Disk full : cannot unpack " + (data / "b_bad.jmg.lz4").string()));

    // The server's copy is mended: the next update fetches the file again.
    Serve("b_bad.jmg.lz4", stream);
    // State and dialog outlast the failed run. If the dialog stayed up, the next Update would take
    // it for a new failure and stop at its first poll.
    R::setState(R::EState::Normal);
    R::instance().uiResource->SetActive(false);
    server->ClearRequests();
    Update(false, {"Jmg.dat"});
    ASSERT_FALSE(DialogShown()) << DialogText();
    EXPECT_EQ(RequestedFiles(), (std::vector<std::string>{"Jmg.dat", "b_bad.jmg.lz4"}));
    EXPECT_EQ(ReadBytes(data / "b_bad.jmg"), bad);
    EXPECT_EQ(Record("Jmg.dat"), RecordLine("a_good.jmg", good) + RecordLine("b_bad.jmg", bad));
}

TEST_F(ImagePackUpdateTest, AFullDiskEndsInTheStorageDialogAndRecordsOnlyCompleteFiles) {
    // With 128 KiB of room, 512 KiB of one repeated byte packs small enough to download but not to
    // unpack, while 256 KiB of noise hardly shrinks and fails during the download.
    struct Case {
        const char* name;
        pack::Bytes bytes;
    } cases[] = {
        {"the unpacked file does not fit", pack::Bytes(512 * 1024, 'z')},
        {"the download does not fit", NoiseBytes(256 * 1024, 5)},
    };
    const pack::Bytes small = BytesOf("small");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This has to come before the disk is limited: without root the limit holds for the whole
        // process, which would also cut short the large files written for the server.
        PublishImages("Jmg.dat", {{"a_small.jmg", small}, {"b_big.jmg", c.bytes}});
        {
            // As root the mount hides the real folder, so everything written by the update must be
            // checked inside this block. The block must also end before the folder is removed
            // below, as its end lifts the mount or the limit.
            FullDisk disk(data, 128 * 1024);
            Update(false, {"Jmg.dat"});
            EXPECT_EQ(R::state(), R::EState::SaveDataError);
            EXPECT_EQ(DialogText(), "儲存資料錯誤，請檢查記憶體空間\n遊戲版本：2.4");
            EXPECT_EQ(Record("Jmg.dat"), RecordLine("a_small.jmg", small));
            EXPECT_FALSE(fs::exists(data / "b_big.jmg"));
            EXPECT_FALSE(fs::exists(data / "b_big.jmg.lz4")) << "neither a partial nor an unusable download stays";
        }
        R::setState(R::EState::Normal);
        R::instance().uiResource->SetActive(false);
        fs::remove_all(data);
        fs::create_directories(data);
    }
}

TEST_F(ImagePackUpdateTest, PumpTurnsAnEmptyQueueEntryIntoTheUnpackError) {
    RMSPackedLoad::Drepress(PackedResourceInfo{});
    EXPECT_EQ(RMSPackedLoad::totalDecompressCount(), 1);
    // This call does the pump's work as well as reporting on it: one poll takes out the bad entry,
    // sets the error and then finds the queue empty.
    EXPECT_TRUE(RMSPackedLoad::packedDownloadDone());
    EXPECT_EQ(R::state(), R::EState::DepressError);
    EXPECT_EQ(DialogText(), R::ERRORTEXT_DEPRESS_DATA);
    EXPECT_EQ(RMSPackedLoad::totalDecompressCount(), 0);
}

TEST_F(ImagePackUpdateTest, PumpDownloadFromAServerThatNeverAnswersFailsAfterTheTimeLimit) {
    SilentServer silent;
    Configure(silent.baseAddress(), 1);
    PackedResourceInfo info{"Jmg.dat", "x.jmg", data / "x.jmg", data / "x.jmg.lz4", 10};
    RMSPackedLoad::Download(info, silent.baseAddress() + "x.jmg.lz4");
    // The total comes from the size given in the info, before a single byte has arrived.
    EXPECT_EQ(RMSPackedLoad::totalDownloadSize(), 10);
    ASSERT_TRUE(RunUntil([] { return RMSPackedLoad::packedDownloadDone(); }));
    EXPECT_EQ(R::state(), R::EState::LoadDataError);
    EXPECT_FALSE(fs::exists(data / "x.jmg.lz4"));
    EXPECT_FALSE(RMSPackedLoad::errorMsg().empty());
}

TEST_F(ImagePackUpdateTest, PumpResetEndsTheDownloadInFlight) {
    SilentServer silent;
    // The limit of 30 is far longer than this test runs, so only the reset can end the request.
    Configure(silent.baseAddress(), 30);
    PackedResourceInfo info{"Jmg.dat", "x.jmg", data / "x.jmg", data / "x.jmg.lz4", 10};
    RMSPackedLoad::Download(info, silent.baseAddress() + "x.jmg.lz4");
    // The first poll puts the request in flight, which the count below confirms.
    EXPECT_FALSE(RMSPackedLoad::packedDownloadDone());
    EXPECT_EQ(RMSPackedLoad::curWebRequestCount(), 1);
    RMSPackedLoad::PackedDataReset();
    // Gives the ended request some frames in which a late error could still be reported.
    RunUntil([] { return false; }, 0.1);
    EXPECT_EQ(RMSPackedLoad::curWebRequestCount(), 0);
    EXPECT_TRUE(RMSPackedLoad::errorMsg().empty()) << "an ended download reports nothing";
    EXPECT_TRUE(RMSPackedLoad::packedDownloadDone());
    // Unlike a timeout, a reset leaves the state alone and raises no dialog.
    EXPECT_EQ(R::state(), R::EState::Normal);
}

}  // namespace
}  // namespace quarnel::testing
