// quarnel-tool jmg build / list: legacy image archives made from PNG
// pictures, checked byte by byte against the archive layout.
#include "integration/ChildProcess.h"
#include "platform/PngBytes.h"
#include "publish/PublishFixture.h"

#include <gtest/gtest.h>

namespace quarnel::integration {
namespace {

using namespace publish::testing;

// The shell takes the tool's path as $0 and the arguments as $@, so they reach the tool without
// being split or expanded again. The redirection puts error text into the same captured output,
// and exec replaces the shell, so the exit code returned is the tool's own.
int ToolWithErrors(const std::vector<std::string>& args, std::string* output) {
    std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", QUARNEL_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, output);
}

// Starts at the highest byte and shifts down to the lowest: the two bytes 42 00 in hex give
// 0x0042, which is 66. The count may be at most 4 to fit the result. Reading past the end throws
// from at(), so a short archive fails the test instead of yielding garbage.
std::uint32_t LittleEndianAt(const std::string& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes.at(at + i));
    return value;
}

// A 2 x 2 picture, top row red and green, bottom row blue and white half
// transparent: channels only 0 or 255, so every format's bits are exact.
const std::uint8_t kPicture[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0};

std::string WritePng(const fs::path& path) {
    const std::vector<std::uint8_t> png = platform::testing::PngBytes(2, 2, 4, kPicture);
    WriteFile(path, std::string(png.begin(), png.end()));
    return path.string();
}

// The record bytes of kPicture, bottom row first as textures store them.
std::string Expected(const std::string& format) {
    // Pixels 2 and 3 are the bottom row of kPicture, so the record starts with blue and white and
    // ends with red and green.
    const int order[] = {2, 3, 0, 1};
    std::string out;
    for (int pixel : order) {
        const std::uint8_t* p = kPicture + pixel * 4;
        // Division turns each channel into 0 or 1, which the lines below scale to the largest
        // value of its bit field.
        const unsigned r = p[0] / 255, g = p[1] / 255, b = p[2] / 255, a = p[3] / 255;
        unsigned v = 0;
        if (format == "RGB24") {
            out += {static_cast<char>(p[0]), static_cast<char>(p[1]), static_cast<char>(p[2])};
            continue;
        }
        // Red in RGB565 is 31 << 11 = 0xF800; the transparent white pixel in RGBA4444 is 0xFFF0,
        // its alpha bits being zero. Every format name other than RGB24 and RGB565 is packed as
        // RGBA4444 here.
        v = format == "RGB565" ? (r * 31) << 11 | (g * 63) << 5 | b * 31 : (r * 15) << 12 | (g * 15) << 8 | (b * 15) << 4 | a * 15;
        // Low byte first, so 0xF800 is stored as 00 F8.
        out += {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    }
    return out;
}

TEST(JmgToolTest, BuildWritesTheIndexAndOneRecordPerPictureInTheChosenFormat) {
    // The number beside each format is the code expected in the first two bytes of its records.
    const std::pair<const char*, int> formats[] = {{"RGB565", 7}, {"RGBA4444", 13}, {"RGB24", 3}};
    for (const auto& [format, code] : formats) {
        SCOPED_TRACE(format);
        TempFolder temp;
        const std::string lobby = WritePng(temp.path / "lobby.png");
        const std::string icon = WritePng(temp.path / "icon.big.png");
        const std::string out = (temp.path / "ui.jmg").string();
        std::string output;
        ASSERT_EQ(ToolWithErrors({"jmg", "build", out, lobby, icon, "--format", format}, &output), 0) << output;
        const std::string archive = ReadFile(out);
        const std::string data = Expected(format);
        // A record is a 10-byte header (a 2-byte code and two 4-byte dimensions) followed by the
        // pixels: 18 bytes for the 16-bit formats with 4 pixels of 2 bytes, 22 for RGB24.
        const std::size_t recordSize = 10 + data.size();
        ASSERT_EQ(archive.size(), 2 + 2 * 32 + 2 * recordSize);
        EXPECT_EQ(LittleEndianAt(archive, 0, 2), 2u);
        const char* names[] = {"lobby.png", "icon.big.png"};
        for (std::size_t k = 0; k < 2; ++k) {
            // Index entries are 32 bytes each and follow the 2-byte count. The name starts one
            // byte into the entry, the record's position is at offset 24 and its size at 28.
            const std::size_t entry = 2 + 32 * k;
            EXPECT_EQ(archive.substr(entry + 1, std::string(names[k]).size()), names[k]);
            const std::size_t position = LittleEndianAt(archive, entry + 24, 4);
            // Records follow the index without gaps, in command-line order: at 66 and 84 for a
            // 16-bit format, at 66 and 88 for RGB24.
            EXPECT_EQ(position, 2 + 2 * 32 + k * recordSize);
            EXPECT_EQ(LittleEndianAt(archive, entry + 28, 4), recordSize);
            EXPECT_EQ(LittleEndianAt(archive, position, 2), static_cast<std::uint32_t>(code));
            EXPECT_EQ(LittleEndianAt(archive, position + 2, 4), 2u);
            EXPECT_EQ(LittleEndianAt(archive, position + 6, 4), 2u);
            EXPECT_EQ(archive.substr(position + 10, data.size()), data);
        }

        ASSERT_EQ(ToolWithErrors({"jmg", "list", out}, &output), 0) << output;
        // The listing cuts a name at its first dot, so "icon.big.png" is shown as "icon", while
        // the index keeps the full name.
        const std::string first = "lobby\t66\t" + std::to_string(recordSize) + "\t" + format + "\t2x2\n";
        const std::string second = "icon\t" + std::to_string(66 + recordSize) + "\t" + std::to_string(recordSize) + "\t" +
                                   format + "\t2x2\n";
        EXPECT_EQ(output, first + second);
    }
}

TEST(JmgToolTest, BadInputsFailInOneLineAndWriteNothing) {
    TempFolder temp;
    const std::string png = WritePng(temp.path / "lobby.png");
    // This file name has 32 characters, more than the 23 an index entry can hold.
    const std::string longName = WritePng(temp.path / "a-name-longer-than-the-index.png");
    const std::string noDot = WritePng(temp.path / "nodot");
    WriteFile(temp.path / "text.png", "not a picture");
    const std::string out = (temp.path / "out.jmg").string();
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"jmg", "build", out, png, "--format", "DXT1"}, "unknown record format \"DXT1\""},
        {{"jmg", "build", out, (temp.path / "text.png").string()}, "is not a PNG or JPEG picture"},
        {{"jmg", "build", out, longName}, "does not fit the index's 23 bytes"},
        {{"jmg", "build", out, noDot}, "has no \".\""},
        {{"jmg", "build", png, png}, ""},
        {{"jmg", "list", png}, "entry 0 of "},
    };
    for (const Case& c : cases) {
        std::string output;
        EXPECT_EQ(ToolWithErrors(c.args, &output), 1) << c.message;
        EXPECT_EQ(output.find("quarnel-tool: "), 0u) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        // The first newline must also be the last character. Empty output would make both sides
        // npos, so it is the prefix check above that rejects a silent failure.
        EXPECT_EQ(output.find('\n'), output.size() - 1) << "one line: " << output;
        EXPECT_FALSE(fs::exists(out));
    }
    // Bytes 1 to 3 of a PNG file spell "PNG", so this shows that the build whose output was its
    // own input left the picture's signature in place.
    EXPECT_EQ(ReadFile(png).substr(1, 3), "PNG") << "an output naming its input is refused";

    std::string help;
    EXPECT_EQ(ToolWithErrors({"jmg", "build", "--help"}, &help), 0);
    EXPECT_NE(help.find("--format"), std::string::npos);
}

}  // namespace
}  // namespace quarnel::integration
