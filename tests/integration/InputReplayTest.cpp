// The built client replaying recorded input: the built-in scene booting
// against a closed port shows its fatal dialog, and a recorded tap on the
// dialog's confirm button ends the run at the frame after it. Replaying
// while recording writes the same input again, and replaying that copy
// draws the same last frame. Pictures asked for at frames on the way are
// the frames those shorter runs end on.
#include "integration/ChildProcess.h"
#include "integration/LocalServers.h"
#include "integration/ScreenProbe.h"
#include "platform_ui/GoldenImage.h"
#include "publish/PublishFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quarnel::integration {
namespace {

using namespace publish::testing;

// The confirm button's centre, in screen pixels from the bottom-left corner.
constexpr int kConfirmX = 640, kConfirmY = 240;
// Colours are given as fractions of 255: this one is 204, 153, 51, far from the dark loading
// screen, so one pixel tells whether the dialog is up.
constexpr Rgb kConfirm{0.8 * 255, 0.6 * 255, 0.2 * 255};
constexpr Rgb kLoadingScreen{0.05 * 255, 0.05 * 255, 0.08 * 255};
// Past the logo, with the dialog up for a while.
constexpr int kTapFrame = 240;

// Sets up a client whose downloads cannot succeed, which brings up the fatal dialog the tests tap.
// Every test has its own temporary folder, and Client keeps its runs apart by name within it.
class InputReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The port is a free one with no server behind it, while the client is told it is online,
        // so it tries to connect and fails.
        const nlohmann::json config = {
            {"http_path", "https://127.0.0.1:" + std::to_string(FreeLoopbackPort()) + "/"},
            {"download_platform", "demo"},
            {"script_key", kCipher.key},
            {"script_iv", kCipher.iv},
            {"socket_xor", 90},
            {"reachability", "online"},
            {"request_timeout_s", 5}};
        WriteFile(readonly / "app.json", config.dump(2));
    }

    // Runs the client headless and fast for up to `frames` frames, drawing
    // the last into <run>.png; its output.
    std::string Client(const std::string& run, int frames, std::vector<std::string> extra = {}) {
        // The data folder carries the run's name, so nothing one run stores can change what a
        // later one draws.
        std::vector<std::string> argv{QUARNEL_CLIENT, "--readonly", readonly.string(),
                                      "--data", (temp.path / run / "data").string(),
                                      "--frames", std::to_string(frames), "--fast",
                                      "--screenshot", (temp.path / (run + ".png")).string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        std::string output;
        // An EXPECT, because the ASSERT macros return without a value and do not compile in a
        // function that returns one. A failed run is reported and the test goes on.
        EXPECT_EQ(RunProgram(argv, &output), 0) << output;
        return output;
    }

    test::Picture Screenshot(const std::string& run) {
        const fs::path file = temp.path / (run + ".png");
        std::optional<test::Picture> shot = test::LoadPng(file);
        EXPECT_TRUE(shot) << "no screenshot " << file;
        // A missing picture is reported above, and the caller gets an empty one.
        return shot.value_or(test::Picture{});
    }

    TempFolder temp;
    const fs::path readonly = temp.path / "readonly";
};

TEST_F(InputReplayTest, ATapReplaysAtItsFrameAndARecordedReplayDrawsTheSameFrame) {
    const fs::path tap = temp.path / "tap.input", copy = temp.path / "copy.input";
    // The recording holds a header, a comment line and two events: the press at frame 240 and the
    // release at frame 241.
    WriteFile(tap, "quarnel-input 1\n# tap the dialog's confirm button\n" + std::to_string(kTapFrame) + " down -1 " +
                       std::to_string(kConfirmX) + " " + std::to_string(kConfirmY) + " left\n" +
                       std::to_string(kTapFrame + 1) + " up -1 640 240\n");

    const std::string first = Client("first", 400, {"--replay", tap.string(), "--record", copy.string()});
    // Frames count from 0, so the release at frame 241 falls in the 242nd frame. The run ends
    // there, well short of the 400 it was allowed.
    const std::string ran = "ran " + std::to_string(kTapFrame + 2) + " frames";
    EXPECT_NE(first.find(ran), std::string::npos) << first;
    EXPECT_NE(first.find("recorded 2 input events in " + copy.string()), std::string::npos) << first;
    // The copy holds the same events at the same frames, but not the comment line, as it is
    // written from the input and not copied from the file.
    EXPECT_EQ(ReadFile(copy), "quarnel-input 1\n240 down -1 640 240 left\n241 up -1 640 240\n");

    const std::string second = Client("second", 400, {"--replay", copy.string()});
    EXPECT_NE(second.find(ran), std::string::npos) << second;
    const test::Picture replayed = Screenshot("first");
    const test::Picture again = Screenshot("second");
    // Checked before the comparison, since two empty pictures would be equal as well. A full one
    // has 1280 x 720 pixels of 4 bytes, 3,686,400 in all.
    ASSERT_EQ(replayed.rgba.size(), 1280u * 720 * 4);
    EXPECT_TRUE(replayed.rgba == again.rgba) << "the two replays drew different frames";
    ExpectColour(PixelAt(replayed, kConfirmX, kConfirmY), kLoadingScreen, "where the dialog was, after the tap");

    // Without the tap the same frames end with the dialog still up.
    Client("untouched", kTapFrame + 2);
    // Shows that the tap made the dialog go, and not merely the passing of 242 frames.
    ExpectColour(PixelAt(Screenshot("untouched"), kConfirmX, kConfirmY), kConfirm, "confirm button, untapped");
}

// One run takes two pictures on its way, and two shorter runs end at those same frames; each pair
// has to match in every byte.
TEST_F(InputReplayTest, PicturesAtFramesOnTheWayAreTheFramesShorterRunsEndOn) {
    const fs::path tap = temp.path / "tap.input";
    WriteFile(tap, "quarnel-input 1\n" + std::to_string(kTapFrame) + " down -1 640 240 left\n" +
                       std::to_string(kTapFrame + 1) + " up -1 640 240\n");
    const fs::path before = temp.path / "before.png", after = temp.path / "after.png";
    // Out of order on purpose: they are taken in frame order.
    const std::string output = Client("along", 300,
                                      {"--replay", tap.string(), "--screenshot-at",
                                       std::to_string(kTapFrame + 2) + ":" + after.string(), "--screenshot-at",
                                       std::to_string(kTapFrame) + ":" + before.string()});
    // The order of the two lines shows that the picture at frame 240 was written first, though it
    // was asked for second.
    EXPECT_LT(output.find("wrote " + before.string()), output.find("wrote " + after.string())) << output;
    // 240 frames are numbers 0 to 239, so this run ends just before the press and still shows the
    // dialog. The next one takes in both press and release.
    Client("to-tap", kTapFrame, {"--replay", tap.string()});
    Client("past-tap", kTapFrame + 2, {"--replay", tap.string()});

    const std::optional<test::Picture> atTap = test::LoadPng(before), pastTap = test::LoadPng(after);
    // Both are dereferenced below, so the test stops here if either is missing.
    ASSERT_TRUE(atTap && pastTap) << output;
    EXPECT_TRUE(atTap->rgba == Screenshot("to-tap").rgba) << "the picture after " << kTapFrame << " frames";
    EXPECT_TRUE(pastTap->rgba == Screenshot("past-tap").rgba) << "the picture after " << kTapFrame + 2 << " frames";
    ExpectColour(PixelAt(*atTap, kConfirmX, kConfirmY), kConfirm, "confirm button, before the tap");
    ExpectColour(PixelAt(*pastTap, kConfirmX, kConfirmY), kLoadingScreen, "where the dialog was, after the tap");
}

// The run has 20 frames, with pictures asked for at 10 and 30. The first is taken and stays on
// disk; the second is never due, which turns the exit code into 1.
TEST_F(InputReplayTest, APictureAtAFrameTheRunNeverReachesFailsTheRun) {
    const fs::path late = temp.path / "late.png";
    std::string output;
    // Started directly and not through Client, which expects an exit code of 0 and does not fold
    // standard error into the output.
    EXPECT_EQ(RunProgram({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", QUARNEL_CLIENT, "--readonly", readonly.string(),
                          "--data", (temp.path / "data").string(), "--fast", "--frames", "20", "--screenshot-at",
                          "10:" + (temp.path / "early.png").string(), "--screenshot-at", "30:" + late.string()},
                         &output),
              1);
    EXPECT_NE(output.find("the run ended after frame 20, before 1 of the --screenshot-at pictures"),
              std::string::npos)
        << output;
    EXPECT_TRUE(fs::exists(temp.path / "early.png"));
    EXPECT_FALSE(fs::exists(late));
}

// Input that cannot be used ends the client with code 2, apart from the 1 of a run that started
// but missed a picture.
TEST_F(InputReplayTest, ABadRecordingOrARecordWithoutInputStopsTheStart) {
    const fs::path bad = temp.path / "bad.input";
    WriteFile(bad, "quarnel-input 1\n10 down -1 640 240 left\n11 tap -1 640 240\n");
    std::string output;
    EXPECT_EQ(RunProgram({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", QUARNEL_CLIENT, "--readonly", readonly.string(),
                          "--data", (temp.path / "data").string(), "--replay", bad.string()},
                         &output),
              2);
    EXPECT_NE(output.find("input recording " + bad.string() + ", line 3: unknown event \"tap\""), std::string::npos)
        << output;

    EXPECT_EQ(RunProgram({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", QUARNEL_CLIENT, "--readonly", readonly.string(),
                          "--record", (temp.path / "nothing.input").string()},
                         &output),
              2);
    EXPECT_NE(output.find("--record needs input: --window or --replay"), std::string::npos) << output;
    // The refusal comes before the recording is created, so no empty file is left behind.
    EXPECT_FALSE(fs::exists(temp.path / "nothing.input"));

    // In turn: no frame, a frame below 1, no file name, a frame that is not a number, and a
    // negative frame.
    for (const std::string bad : {"shot.png", "0:shot.png", "12:", "x1:shot.png", "-3:shot.png"}) {
        EXPECT_EQ(RunProgram({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", QUARNEL_CLIENT, "--readonly",
                              readonly.string(), "--screenshot-at", bad},
                             &output),
                  2)
            << bad;
        // The message quotes the whole argument, so each case is checked against its own text.
        EXPECT_NE(output.find("--screenshot-at takes FRAME:FILE with FRAME 1 or more, not \"" + bad + "\""),
                  std::string::npos)
            << output;
    }
}

}  // namespace
}  // namespace quarnel::integration
