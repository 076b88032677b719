/*
 * Runs the subcommands of quarnel-tool as child processes on files in temporary folders, and
 * checks the exit status, the printed text and what is left on disk. Results are mostly compared
 * with a second route to the same answer, such as the LZ4 classes, OpensslDecipher or
 * TreePublisher called from the test itself. Many tests also list the folder afterwards, to show
 * that a command which fails, or meets a link, changes nothing beyond its own output. Each test
 * builds its own TempFolder, so none depends on another.
 */
#include "integration/ToolProcess.h"
#include "pack/LZ4ChunkStreamWriter.h"
#include "pack/LZ4Compress.h"
#include "publish/PublishFixture.h"
#include "sprite/JmxaWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

namespace quarnel::integration {
namespace {

using namespace publish::testing;

// The names in `folder`, links included.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Decodes in the test process, so the tool's compress command is not judged by its own decompress
// command.
std::string Lz4Decoded(const fs::path& stream) { return AsText(pack::LZ4Compress().Decompress(ReadBytes(stream))); }

std::string Lz4Encoded(const std::string& plain) {
    return AsText(pack::LZ4ChunkStreamWriter::Encode(pack::Bytes(plain.begin(), plain.end())));
}

// The round trip uses two sources for the key: encipher gets it on the command line, decipher
// reads it from a configuration file. The script holds bytes above 0x7F, so the text has to
// survive byte for byte and not only as ASCII.
TEST(ToolCommandsTest, EncipherMatchesOpensslAndDecipherReversesIt) {
    TempFolder temp;
    const std::string script = "print('\xE8\xBC\x89\xE5\x85\xA5')\n";
    WriteFile(temp.path / "a.lua", script);
    ASSERT_EQ(Tool({"encipher", (temp.path / "a.lua").string(), (temp.path / "a.enc").string(), "--key", kCipher.key,
                    "--iv", kCipher.iv}),
              0);
    EXPECT_EQ(OpensslDecipher(temp.path / "a.enc", temp.path), script);

    WriteFile(temp.path / "app.json",
              "{\"script_key\": \"" + kCipher.key + "\", \"script_iv\": \"" + kCipher.iv + "\"}");
    ASSERT_EQ(Tool({"decipher", (temp.path / "a.enc").string(), (temp.path / "a.txt").string(), "--config",
                    (temp.path / "app.json").string()}),
              0);
    EXPECT_EQ(ReadFile(temp.path / "a.txt"), script);

    // This key is as well formed as a 16-character key can be but didn't encipher the file, so the
    // command has to notice that while deciphering. The five-character key below must already be
    // refused when enciphering.
    EXPECT_EQ(Tool({"decipher", (temp.path / "a.enc").string(), (temp.path / "b.txt").string(), "--key",
                    "Another-Key-0001", "--iv", kCipher.iv}),
              1)
        << "a wrong key fails";
    EXPECT_EQ(Tool({"encipher", (temp.path / "a.lua").string(), (temp.path / "b.enc").string(), "--key", "short",
                    "--iv", kCipher.iv}),
              1);
}

// An operator's files survive a failing command: outputs are replaced only
// once complete, and an output that is also an input is refused.
TEST(ToolCommandsTest, AFailingCommandLeavesEveryFileAsItWas) {
    TempFolder temp;
    const std::string kept = "an operator's file\n", plain = SemiRandomBytes(70000, 5);
    WriteFile(temp.path / "kept.bin", kept);
    WriteFile(temp.path / "plain.bin", plain);
    WriteFile(temp.path / "junk.lz4", "not a stream");
    const std::string keptPath = (temp.path / "kept.bin").string(), plainPath = (temp.path / "plain.bin").string();
    // One command line that must fail, with a label for the failure messages.
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    // The first two cases name kept.bin as their output, so opening it for writing too early would
    // empty it. The next three give plain.bin as both input and output. With no command, Tool
    // passes nothing but the program's own name.
    const std::vector<Case> cases = {
        {"missing input", {"lz4", "decompress", (temp.path / "missing.lz4").string(), keptPath}},
        {"broken stream", {"lz4", "decompress", (temp.path / "junk.lz4").string(), keptPath}},
        {"compress in place", {"lz4", "compress", plainPath, plainPath}},
        {"encipher in place", {"encipher", plainPath, plainPath, "--key", kCipher.key, "--iv", kCipher.iv}},
        {"pack over a member", {"pack", "create", plainPath, plainPath}},
        {"missing argument", {"lz4", "compress", plainPath}},
        {"no command", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Tool(c.args), 1) << c.what;
        EXPECT_EQ(ReadFile(temp.path / "kept.bin"), kept) << c.what;
        EXPECT_EQ(ReadFile(temp.path / "plain.bin"), plain) << c.what;
    }
    // The three files are those written above: kept.bin, plain.bin and junk.lz4. Counting once
    // after the loop catches a leftover from any case, though not which case made it.
    EXPECT_EQ(ReadTree(temp.path).size(), 3u) << "no temporary file is left behind";
}

// A command's temporary output is a new file: never an input that happens
// to be named OUT.part, never a link planted there.
TEST(ToolCommandsTest, TheTemporaryOutputIsNeverAnInputOrALink) {
    TempFolder temp;
    const std::string plain = SemiRandomBytes(70000, 9);
    // OpensslDecipher is given the scratch folder to work in, so whatever it writes there stays
    // out of the folders whose names are compared below.
    const fs::path scratch = temp.path / "scratch", victim = temp.path / "elsewhere" / "victim";
    fs::create_directories(scratch);
    // One command to try: the input it reads, how to build its arguments from two paths, and how
    // to turn its output back into the plain bytes. An empty optional from decode equals no
    // string, so a failed decoding fails the comparison.
    struct Command {
        std::string what;
        std::string input;
        std::function<std::vector<std::string>(const fs::path& in, const fs::path& out)> args;
        std::function<std::optional<std::string>(const fs::path& out)> decode;
    };
    // Each input is chosen so that decoding the output gives the same plain bytes, which lets one
    // loop check all three commands. Decompress therefore starts from an encoded stream, and its
    // output is simply read.
    const std::vector<Command> commands = {
        {"lz4 compress", plain,
         [](const fs::path& in, const fs::path& out) {
             return std::vector<std::string>{"lz4", "compress", in.string(), out.string()};
         },
         [](const fs::path& out) { return Lz4Decoded(out); }},
        {"lz4 decompress", Lz4Encoded(plain),
         [](const fs::path& in, const fs::path& out) {
             return std::vector<std::string>{"lz4", "decompress", in.string(), out.string()};
         },
         [](const fs::path& out) { return ReadFile(out); }},
        {"encipher", plain,
         [](const fs::path& in, const fs::path& out) {
             return std::vector<std::string>{"encipher", in.string(), out.string(), "--key", kCipher.key, "--iv",
                                             kCipher.iv};
         },
         [&](const fs::path& out) { return OpensslDecipher(out, scratch); }},
    };
    for (const Command& command : commands) {
        const fs::path folder = temp.path / command.what;
        // Each command gets a folder of its own, named after it. WriteFile has to create that
        // folder, since nothing else here does.
        WriteFile(folder / "in.part", command.input);
        // Writing to "in" makes "in.part" the obvious temporary name, and that is the input
        // itself. A tool that opened it for writing would destroy its source before reading it.
        EXPECT_EQ(Tool(command.args(folder / "in.part", folder / "in")), 0) << command.what << " IN.part IN";
        EXPECT_EQ(ReadFile(folder / "in.part"), command.input) << command.what << ": the input is kept";
        EXPECT_EQ(command.decode(folder / "in"), plain) << command.what;

        // Writes the victim anew for each command, so damage done by one doesn't carry over to the
        // next.
        WriteFile(victim, "not an output");
        fs::create_symlink(victim, folder / "out.part");
        EXPECT_EQ(Tool(command.args(folder / "in.part", folder / "out")), 0) << command.what << " with a link at OUT.part";
        EXPECT_EQ(ReadFile(victim), "not an output") << command.what;
        // Renaming the planted link to OUT would leave a link here, and reading through it could
        // still give the right bytes. That is why the type of the file is checked apart from its
        // contents.
        EXPECT_FALSE(fs::is_symlink(folder / "out")) << command.what;
        EXPECT_EQ(command.decode(folder / "out"), plain) << command.what;
        EXPECT_TRUE(fs::is_symlink(folder / "out.part")) << command.what << ": the link is left alone";
        EXPECT_EQ(Names(folder), (std::set<std::string>{"in", "in.part", "out", "out.part"}))
            << command.what << ": no temporary file is left behind";
    }
}

// Extracting into a folder that already holds files: a failed entry keeps
// the file of its name, and a link there is replaced, not written through.
TEST(ToolCommandsTest, PackExtractKeepsExistingFilesAndNeverFollowsALink) {
    TempFolder temp;
    const std::string bad = SemiRandomBytes(3000, 4);
    WriteFile(temp.path / "source/linked.txt", "unpacked");
    WriteFile(temp.path / "source/bad.bin", bad);
    const fs::path packFile = temp.path / "p.zfp";
    ASSERT_EQ(Tool({"pack", "create", packFile.string(), (temp.path / "source/linked.txt").string(),
                    (temp.path / "source/bad.bin").string()}),
              0);
    std::string pack = ReadFile(packFile);
    // Members are stored in the order given, so the stream of bad.bin ends the pack. With a stream
    // of N bytes in a pack of P, its first byte is at P - N. This needs the tool to store exactly
    // the bytes that Lz4Encoded produces.
    pack[pack.size() - Lz4Encoded(bad).size()] = 5;  // the last entry's first chunk: flags no reader knows
    WriteFile(packFile, pack);

    const fs::path folder = temp.path / "store";
    // Extraction names its files after the entry with the extension .bndl, so bad.txt-style source
    // names don't appear here: these two existing names are the ones that the entries bad and
    // linked will want.
    WriteFile(folder / "bad.bndl", "the old archive");
    WriteFile(temp.path / "elsewhere" / "victim", "not in the pack");
    fs::create_symlink(temp.path / "elsewhere" / "victim", folder / "linked.bndl");

    // One broken entry makes the whole command report failure, yet the intact entry is still
    // extracted, as the last checks show.
    EXPECT_EQ(Tool({"pack", "extract", packFile.string(), folder.string()}), 1);
    EXPECT_EQ(ReadFile(folder / "bad.bndl"), "the old archive");
    EXPECT_EQ(ReadFile(temp.path / "elsewhere" / "victim"), "not in the pack");
    EXPECT_FALSE(fs::is_symlink(folder / "linked.bndl"));
    EXPECT_EQ(ReadFile(folder / "linked.bndl"), "unpacked");
    EXPECT_EQ(Names(folder), (std::set<std::string>{"bad.bndl", "linked.bndl"})) << "no temporary file is left behind";
}

TEST(ToolCommandsTest, PublishRefusesNamesThatAreNotUtf8WithOneLineNamingTheFile) {
    // Plants the same bad name in a different kind of source folder each time, so that no branch
    // of the source tree escapes the check. The byte 0xFF occurs in no valid UTF-8 text.
    for (const std::string folder : {"lua", "data/Data", "images/ETCJmg", "archives/ui_main", "packages/Base/role_1"}) {
        TempFolder temp;
        WriteSource(temp.path / "source", SampleSource());
        WriteFile(temp.path / "source" / folder / "bad\xFFname.txt", "x");
        std::string output;
        EXPECT_EQ(ToolWithErrors({"publish", "--source", (temp.path / "source").string(), "--out",
                                  (temp.path / "tree").string(), "--app-version", "2.4", "--resource-version", "rv1",
                                  "--key", kCipher.key, "--iv", kCipher.iv},
                                 &output),
                  1)
            << folder;
        // Comparing the whole output proves that there is just this one line. The bad byte appears
        // as the four characters \xFF, so the message itself stays plain ASCII.
        EXPECT_EQ(output, "quarnel-tool: publish: refused " + folder + "/bad\\xFFname.txt: the name is not UTF-8, "
                          "which the lists and archives carry\n");
        // The refusal must come before any output: not even the root folder of the tree may exist.
        EXPECT_FALSE(fs::exists(temp.path / "tree")) << folder;
    }
}

// Entry names are whatever bytes the pack's author chose: the listing shows
// them escaped, one entry per line, three columns each.
TEST(ToolCommandsTest, PackListShowsEntryNamesEscaped) {
    TempFolder temp;
    const std::string pack = (temp.path / "names.zfp").string();
    std::vector<std::string> create = {"pack", "create", pack};
    // These names would upset a plain listing: a terminal escape and a tab, a byte that isn't
    // valid UTF-8 on its own, and a newline. Each file holds its own name as its content.
    for (const char* file : {"plain.txt", "red\x1b[31m\tx.txt", "caf\xE9.txt", "two\nlines.txt"}) {
        WriteFile(temp.path / file, file);
        create.push_back((temp.path / file).string());
    }
    ASSERT_EQ(Tool(create), 0);
    std::string output;
    ASSERT_EQ(Tool({"pack", "list", pack}, &output), 0) << output;

    std::vector<std::string> names;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // Two tabs separate three columns. A raw tab in a name would make three, and a raw newline
        // would split an entry into lines with too few.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 2) << line;
        names.push_back(line.substr(0, line.find('\t')));
    }
    // Sorting frees the comparison from the order in which the tool lists the entries. The
    // expected names have lost their .txt extension.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"caf\\xE9", "plain", "red\\x1B[31m\\tx", "two\\nlines"}));
    EXPECT_EQ(output.find('\x1b'), std::string::npos);
}

TEST(ToolCommandsTest, PublishGivesTheTreeOfThePublishingLibrary) {
    TempFolder temp;
    WriteSource(temp.path / "source", SampleSource());
    // The platform name comes from this file and the address from the command line; together they
    // must equal the DownloadLocation passed to the library below.
    WriteFile(temp.path / "app.json", "{\"script_key\": \"" + kCipher.key + "\", \"script_iv\": \"" + kCipher.iv +
                                          "\", \"download_platform\": \"demo\"}");
    std::string output;
    ASSERT_EQ(Tool({"publish", "--source", (temp.path / "source").string(), "--out", (temp.path / "tool").string(),
                    "--app-version", "2.4", "--resource-version", "rv1", "--config", (temp.path / "app.json").string(),
                    "--download-url", "https://example.invalid/app"},
                   &output),
              0)
        << output;
    EXPECT_NE(output.find("4 scripts, 4 data files, 2 image files, 5 archives, 2 packages"), std::string::npos) << output;

    publish::PublishOptions options = Options(temp.path / "source", temp.path / "library", "rv1");
    options.downloadLocation = publish::DownloadLocation{"demo", "https://example.invalid/app"};
    publish::TreePublisher::Publish(options);
    // Compares the two trees as a whole, so a file missing from either side fails as much as one
    // with different content.
    EXPECT_EQ(ReadTree(temp.path / "tool"), ReadTree(temp.path / "library"));

    // The bad name joins a source that has just been published successfully, and the new version
    // goes to the same output. A folder rv2 would mean that the tool began writing before it
    // refused the name.
    WriteFile(temp.path / "source/lua/bad|name.lua", "x");
    EXPECT_EQ(Tool({"publish", "--source", (temp.path / "source").string(), "--out", (temp.path / "tool").string(),
                    "--app-version", "2.4", "--resource-version", "rv2", "--key", kCipher.key, "--iv", kCipher.iv}),
              1);
    EXPECT_FALSE(fs::exists(temp.path / "tool/rv2"));
}

// Empty blocks are placed by the packer's rules, at coordinates inside the atlas.
TEST(ToolCommandsTest, AtlasPackPlacesEmptySizes) {
    struct Case {
        std::vector<std::string> args;
        std::string json;
    };
    // A side of 10 comes out as 16, while 4 stays 4 and 0 stays 0. In the fourth case the block of
    // width 0 sits at x = 4, the right edge of a 4-wide atlas, and so still ends within it.
    const std::vector<Case> cases = {
        {{"--sizes", "0x0"}, R"({"result":"Success","width":0,"height":0,"placements":[[0,0]]})"},
        {{"--sizes", "0x10"}, R"({"result":"Success","width":0,"height":16,"placements":[[0,0]]})"},
        {{"--sizes", "10x0,0x0"}, R"({"result":"Success","width":16,"height":0,"placements":[[0,0],[0,0]]})"},
        {{"--sizes", "4x4,0x3"}, R"({"result":"Success","width":4,"height":4,"placements":[[0,0],[4,0]]})"},
        {{"--sizes", "1x1", "--max", "0x0"}, R"({"result":"FailedToPackImage"})"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"atlas", "pack"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string output;
        // A failure to pack is a result and not an error of the command: the last case also exits
        // with 0 and reports it in the JSON.
        EXPECT_EQ(Tool(args, &output), 0) << c.args[1];
        EXPECT_EQ(output, c.json + "\n") << c.args[1];
    }
}

// Builds a sprite with a single frame in its first animation slot. The declared size and the size
// of the stored pixels are separate, so a frame can claim to be huge while holding one byte.
sprite::Jmp OneFrameSprite(std::int32_t width, std::int32_t height, std::int32_t dataWidth, std::int32_t dataHeight) {
    auto frame = std::make_shared<sprite::Bmp>();
    frame->width = width;
    frame->height = height;
    frame->dataWidth = dataWidth;
    frame->dataHeight = dataHeight;
    // The casts come before the multiplication, so the product is computed in size_t and not in
    // 32-bit int.
    frame->data.emplace(static_cast<std::size_t>(dataWidth) * static_cast<std::size_t>(dataHeight), 20);
    sprite::Jmp jmp;
    jmp.colorTable.resize(sprite::VasheColor::COLOR_TABLE_SIZE);
    jmp.bmps.emplace(sprite::JmpInfo::JXT_SIZE);
    (*jmp.bmps)[0] = sprite::AnimationFrames{frame};
    return jmp;
}

// An archive of one Body picture, number 7; its path.
std::string WriteArchive(const fs::path& path, const sprite::Jmp& picture) {
    sprite::JmxaWriter writer(1);
    writer.Add(sprite::ERolePart::Body, 7, picture);
    const std::vector<std::uint8_t> archive = writer.Build();
    WriteFile(path, std::string(archive.begin(), archive.end()));
    return path.string();
}

// Reads four bytes, most significant first: 00 00 01 02 gives 1 * 256 + 2 = 258. The cast to an
// unsigned byte stops values from 0x80 up from being sign-extended over the higher bits, and at()
// throws if the text is too short.
std::uint32_t BigEndianAt(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes.at(at + i));
    return value;
}

// A small archive may declare a frame of 37838 x 37838 pixels: 4 GiB of RGB,
// whose size wraps in 32 bits. It is refused in one line before anything is made.
TEST(ToolCommandsTest, JmpRenderRefusesAFrameLargerThanAPngHolds) {
    TempFolder temp;
    // 37838 * 37838 * 3 is 4295142732 bytes, which is 175436 more than 2^32. A 32-bit size would
    // thus come out as 175436 and look harmless.
    const std::string huge = WriteArchive(temp.path / "huge.jmxa", OneFrameSprite(37838, 37838, 1, 1));
    ASSERT_LT(fs::file_size(huge), 2048u);

    std::string output;
    EXPECT_EQ(ToolWithErrors({"jmp", "render", huge, "Body", "7", "0", "0", (temp.path / "huge.png").string()},
                             &output),
              1);
    EXPECT_EQ(output.find("quarnel-tool: the frame is 37838 x 37838 pixels"), 0u) << output;
    // The first newline must be the last character. The check before this one is needed too,
    // because for empty output both sides here would be the same largest value.
    EXPECT_EQ(output.find('\n'), output.size() - 1) << "one line: " << output;
    EXPECT_FALSE(fs::exists(temp.path / "huge.png"));

    // The counterpart that must succeed: 5 x 3 pixels declared with only 2 x 2 stored, so the
    // picture's size shows which of the two was used.
    const std::string small = WriteArchive(temp.path / "small.jmxa", OneFrameSprite(5, 3, 2, 2));
    ASSERT_EQ(Tool({"jmp", "render", small, "Body", "7", "0", "0", (temp.path / "small.png").string()}), 0);
    const std::string png = ReadFile(temp.path / "small.png");
    // A PNG starts with an 8-byte signature and a 4-byte chunk length, which puts the type of the
    // first chunk at 12, the width at 16 and the height at 20.
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(BigEndianAt(png, 16), 5u);
    EXPECT_EQ(BigEndianAt(png, 20), 3u);
}

}  // namespace
}  // namespace quarnel::integration
