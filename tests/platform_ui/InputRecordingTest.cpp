/*
 * Checks the text format of recorded input in both directions, then its replay. Parse and ToText
 * are tested on strings, Save and Load on a temporary folder, and InputReplay on a recording built
 * with Add. Frames run through all of it as the ordering key: entries may share a frame but may
 * not go back to an earlier one, and the replay hands them out in that order.
 */
#include "platform/ui/InputRecording.h"

#include "platform/core/Error.h"
#include "platform/core/WholeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace quarnel::platform {
namespace {

using Kind = InputEvent::Kind;
using Entry = InputRecording::Entry;

// Lines for moves and releases name no button, so expected events of those kinds rely on the
// default.
InputEvent Pointer(Kind kind, int id, float x, float y, InputButton button = InputButton::Left) {
    return {.kind = kind, .pointerId = id, .position = {x, y}, .button = button};
}
InputEvent Scroll(float x, float y, float dx, float dy) {
    return {.kind = Kind::Scroll, .position = {x, y}, .delta = {dx, dy}};
}
InputEvent Typed(std::string text) { return {.kind = Kind::Text, .text = std::move(text)}; }
InputEvent Key(InputKey key) { return {.kind = Kind::Key, .key = key}; }

// Covers what a hand-edited file may contain: comments before the header and between events, CRLF
// endings, empty and blank lines, runs of spaces, and an exponent (1e3 is 1000). Text may mix raw
// UTF-8 with escapes; the file holds the four characters \x01, which become one byte.
TEST(InputRecordingTest, ReadsAHandWrittenFile) {
    const InputRecording recording = InputRecording::Parse(
        "# a walk to the shop\r\n"
        "quarnel-input 1\r\n"
        "\n"
        "0 down -1 320 240.5 left\n"
        "0 move -1 330 240.5\n"
        "  \n"
        "2 up 3 -4.25 1e3\n"
        "2 down 7 1 2 middle\n"
        "5 scroll 10 20 0 -1\n"
        "# typed\n"
        "9 text \"ni \\\"hao\\\" \\\\ 你好\\n\\x01\"\n"
        "9 key Return\n"
        "12   key    Down\n"
        "13 keyup Down\n");
    const std::vector<Entry> expected = {
        {0, Pointer(Kind::PointerDown, -1, 320, 240.5f)},
        {0, Pointer(Kind::PointerMove, -1, 330, 240.5f)},
        {2, Pointer(Kind::PointerUp, 3, -4.25f, 1000)},
        {2, Pointer(Kind::PointerDown, 7, 1, 2, InputButton::Middle)},
        {5, Scroll(10, 20, 0, -1)},
        {9, Typed("ni \"hao\" \\ 你好\n\x01")},
        {9, Key(InputKey::Return)},
        {12, Key(InputKey::Down)},
        {13, {.kind = Kind::KeyUp, .key = InputKey::Down}},
    };
    EXPECT_EQ(recording.entries(), expected);
}

// The floats are picked to need care: 1.0f / 3 has no short decimal form, so enough digits must be
// written to get the same float back, while 0.1f must still come out as plain 0.1.
TEST(InputRecordingTest, WritesWhatItReadsBackExactly) {
    InputRecording recording;
    recording.Add(0, Pointer(Kind::PointerDown, -1, 0.1f, 719.9f, InputButton::Right));
    recording.Add(0, Pointer(Kind::PointerMove, 2, 1.0f / 3, -0.0f));
    recording.Add(3, Scroll(640, 360, -2.5f, 1e-7f));
    recording.Add(3, Typed("\"quoted\" back\\slash\ttab\r\x7F 中文"));
    // Empty text is still an event and must not vanish on the way through the file.
    recording.Add(4, Typed(""));
    // Sends each listed key through both key and keyup, so a name missing in either the writer or
    // the reader shows up here.
    for (InputKey key : {InputKey::Backspace, InputKey::Delete, InputKey::Left, InputKey::Right, InputKey::Up,
                         InputKey::Down, InputKey::Home, InputKey::End, InputKey::Return, InputKey::Escape}) {
        recording.Add(7, Key(key));
        recording.Add(7, {.kind = Kind::KeyUp, .key = key});
    }
    // This frame number does not fit in 32 bits, whose largest value is 4294967295.
    recording.Add(100000000000, Pointer(Kind::PointerUp, 2, 5, 6));
    const std::string text = recording.ToText();
    EXPECT_TRUE(text.starts_with("quarnel-input 1\n0 down -1 0.1 719.9 right\n")) << text;
    EXPECT_EQ(InputRecording::Parse(text).entries(), recording.entries()) << text;
    EXPECT_EQ(text.find('\t'), std::string::npos) << "control characters are written escaped";
}

TEST(InputRecordingTest, ABadLineIsRefusedWithItsNumber) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "line 1: expected the header \"quarnel-input 1\""},
        {"# only a comment\n", "line 1: expected the header"},
        {"quarnel-input 2\n", "line 1: expected the header \"quarnel-input 1\""},
        {"quarnel-input 1\n1 hop -1 2 3\n", "line 2: unknown event \"hop\""},
        {"quarnel-input 1\n\n# x\nx down -1 2 3 left\n", "line 4: the frame \"x\" is not a number"},
        {"quarnel-input 1\n-1 key Return\n", "line 2: the frame \"-1\" is not a number"},
        {"quarnel-input 1\n1 down -1 2 3\n", "line 2: missing button"},
        {"quarnel-input 1\n1 down -1 2 3 thumb\n", "line 2: unknown button \"thumb\""},
        {"quarnel-input 1\n1 move -1 2\n", "line 2: missing position"},
        {"quarnel-input 1\n1 move -1 2 3y\n", "line 2: the position \"3y\" is not a number"},
        {"quarnel-input 1\n1 move -1 2 3 4\n", "line 2: unexpected \"4\" at the end"},
        {"quarnel-input 1\n1 scroll 1 2 3\n", "line 2: missing scroll delta"},
        {"quarnel-input 1\n1 key Enter\n", "line 2: unknown key \"Enter\""},
        {"quarnel-input 1\n1 text hello\n", "line 2: the text must be in quotes"},
        {"quarnel-input 1\n1 text \"a\"b\"\n", "line 2: a quote inside the text must be written \\\""},
        {"quarnel-input 1\n1 text \"a\\q\"\n", "line 2: unknown escape \\q"},
        {"quarnel-input 1\n1 text \"a\\x4\"\n", "line 2: \\x needs two hexadecimal digits"},
        {"quarnel-input 1\n1 text \"a\\\"\n", "line 2: the text ends in a lone backslash"},
        {"quarnel-input 1\n5 key Up\n3 key Up\n", "line 3: frame 3 comes after frame 5"},
    };
    for (const auto& [text, expected] : cases) {
        try {
            InputRecording::Parse(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const FormatError& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with(expected)) << text << "\n -> " << error.what();
        }
    }
}

class InputRecordingFileTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder, which TearDown deletes with its contents.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quarnel-input-" + std::to_string(::getpid()));
};

TEST_F(InputRecordingFileTest, SavesAndLoadsAndNamesTheFileOfABadLine) {
    InputRecording recording;
    recording.Add(4, Key(InputKey::Escape));
    recording.Save(folder / "walk.input");
    EXPECT_EQ(ReadFileText(folder / "walk.input"), "quarnel-input 1\n4 key Escape\n");
    EXPECT_EQ(InputRecording::Load(folder / "walk.input").entries(), recording.entries());

    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // the file closed before Load opens it.
    std::ofstream(folder / "bad.input") << "quarnel-input 1\n4 key Escape\n5 key Esc\n";
    try {
        InputRecording::Load(folder / "bad.input");
        ADD_FAILURE() << "a bad file loaded";
    } catch (const FormatError& error) {
        // Load puts the file's path in front of the line number and reason that Parse gives.
        EXPECT_EQ(std::string(error.what()),
                  "input recording " + (folder / "bad.input").string() + ", line 3: unknown key \"Esc\"");
    }
    // A file that cannot be opened is reported apart from one with bad content. Add keeps the
    // order rule as well: frame 3 is refused after frame 4.
    EXPECT_THROW(InputRecording::Load(folder / "missing.input"), IoError);
    EXPECT_THROW(recording.Add(3, Key(InputKey::Up)), ArgumentError);
}

// Frames 3 and 4 are never fed, so the event recorded for frame 3 arrives with frame 5. It is late
// but not lost, and still ahead of the event of frame 6.
TEST(InputReplayTest, FeedsEachFrameItsEventsAndCatchesUpSkippedFrames) {
    InputRecording recording;
    recording.Add(1, Key(InputKey::Up));
    recording.Add(1, Key(InputKey::Down));
    recording.Add(3, Key(InputKey::Left));
    recording.Add(6, Key(InputKey::Right));
    InputReplay replay(recording);
    std::vector<std::pair<std::uint64_t, InputKey>> fed;
    for (std::uint64_t frame : {0, 1, 2, 5, 6, 7}) {
        replay.Feed(frame, [&](const InputEvent& event) { fed.emplace_back(frame, event.key); });
        // The replay is finished as soon as the call that hands out the last event returns, at
        // frame 6, and stays so at frame 7.
        EXPECT_EQ(replay.finished(), frame >= 6);
    }
    const std::vector<std::pair<std::uint64_t, InputKey>> expected = {
        {1, InputKey::Up}, {1, InputKey::Down}, {5, InputKey::Left}, {6, InputKey::Right}};
    EXPECT_EQ(fed, expected);
}

}  // namespace
}  // namespace quarnel::platform
