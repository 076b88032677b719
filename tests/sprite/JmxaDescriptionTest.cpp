/*
 * Checks the way from sprites and JSON descriptions to archive bytes and back. JmpBlobWriter turns
 * one sprite into a blob plus its frame count table, which the Jmp constructor must read back with
 * the same content. JmxaDescription builds a whole archive from a JSON file and the pictures it
 * names, and JmxaIndex lists what is inside. The remaining tests fix which exception stands for
 * which kind of bad input: ArgumentError for a sprite, FormatError for a description, IoError for
 * an absent picture file.
 */
#include "LayerBuilder.h"
#include "TempFolder.h"
#include "platform/core/Error.h"
#include "sprite/JmpBlobWriter.h"
#include "sprite/JmxaIndex.h"
#include "sprite/JmxaDescription.h"
#include "sprite/JmxaWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace quarnel::sprite {
namespace {

// Built from the source directory set at compile time, so the tests do not depend on the working
// directory.
const std::filesystem::path DATA = std::filesystem::path(QUARNEL_SOURCE_DIR) / "tests" / "sprite" / "data";

std::vector<JmxaIndex::Entry> ReadIndex(const std::vector<std::uint8_t>& archive) {
    std::istringstream in(std::string(archive.begin(), archive.end()));
    std::vector<JmxaIndex::Entry> entries;
    // Read reports entries through a callback, so they are gathered here in the order in which it
    // reports them.
    JmxaIndex::Read(in, [&](const JmxaIndex::Entry& e) { entries.push_back(e); });
    return entries;
}

TEST(JmxaDescriptionTest, WrittenBlobsReadBackUnchanged) {
    auto jmp = test::Layer(ERolePart::Hair, 5);
    // The canvas differs between frames on purpose: the sprite's size, 6 x 5, is the largest width
    // and height among them.
    test::Put(*jmp, 2, {test::Frame(6, 5, 1, 2, 3, 2, {33, 34, 35, 36, 37, 38}), test::Filled(4, 4, 40)});
    test::Put(*jmp, 9, {test::Frame(3, 3, 0, 0, 0, 0, {})});
    JmpBlobWriter::Blob blob = JmpBlobWriter::Write(*jmp);
    EXPECT_EQ(blob.jxtData[2], 2);
    EXPECT_EQ(blob.jxtData[9], 1);

    // The table has to travel with the blob, since it tells the reader how many headers belong to
    // which animation.
    Jmp read(5, ERolePart::Hair, blob.bytes, blob.jxtData, std::nullopt);
    EXPECT_EQ(read.width, 6);
    EXPECT_EQ(read.height, 5);
    const Bmp& f = *read.GetBmp(2, 0);
    EXPECT_EQ(std::tie(f.width, f.height, f.dataOffsetX, f.dataOffsetY, f.dataWidth, f.dataHeight),
              std::make_tuple(6, 5, 1, 2, 3, 2));
    EXPECT_EQ(*f.data, (std::vector<std::uint8_t>{33, 34, 35, 36, 37, 38}));
    EXPECT_FALSE(read.GetBmp(9, 0)->data) << "an empty block is stored without pixels";
    for (std::size_t i = 0; i < 256; ++i) EXPECT_EQ(read.colorTable[i], jmp->colorTable[i]) << i;
}

// Three limits: slot 79 cannot be used, because the reader leaves it empty; a null frame has no
// header to write; and a width of 70000 is more than 16 bits can hold, 65535.
TEST(JmxaDescriptionTest, WriterRefusesWhatTheFormatCannotHold) {
    auto late = test::Layer(ERolePart::Body);
    test::Put(*late, 79, {test::Filled(1, 1, 20)});
    EXPECT_THROW(JmpBlobWriter::Write(*late), platform::ArgumentError);
    auto gap = test::Layer(ERolePart::Body);
    test::Put(*gap, 0, {nullptr});
    EXPECT_THROW(JmpBlobWriter::Write(*gap), platform::ArgumentError);
    auto huge = test::Layer(ERolePart::Body);
    test::Put(*huge, 0, {test::Frame(70000, 1, 0, 0, 0, 0, {})});
    EXPECT_THROW(JmpBlobWriter::Write(*huge), platform::ArgumentError);
}

TEST(JmxaDescriptionTest, ArchiveIndexListsEveryPicture) {
    std::vector<std::uint8_t> archive = JmxaDescription::Build(DATA / "character.json");
    std::vector<JmxaIndex::Entry> entries = ReadIndex(archive);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].rolePart, ERolePart::Body);
    EXPECT_EQ(entries[0].picId, 101);
    EXPECT_EQ(entries[1].rolePart, ERolePart::Hair);
    EXPECT_EQ(entries[2].rolePart, ERolePart::Cape);
    EXPECT_EQ(entries[0].info.packageId, 1);
    // The index takes 2 bytes plus 93 for each of the three entries, so the first blob starts at
    // 281. The blobs follow one another without gaps, and the last ends exactly at the end of the
    // archive.
    EXPECT_EQ(entries[0].info.address, 2 + 3 * 93);
    EXPECT_EQ(entries[1].info.address, entries[0].info.address + entries[0].info.size);
    EXPECT_EQ(static_cast<std::size_t>(entries[2].info.address + entries[2].info.size), archive.size());
    EXPECT_EQ(entries[0].info.jxtData[0], 1);
    EXPECT_EQ(entries[0].info.jxtData[4], 1);
    EXPECT_EQ(entries[0].info.jxtData[70], 1);
    EXPECT_EQ(entries[1].info.jxtData[70], 0);
}

TEST(JmxaDescriptionTest, BadDescriptionsAreFormatErrors) {
    test::TempFolder folder;
    // The picture is really there, so cases that name it fail because of their description and not
    // because of an absent file.
    std::filesystem::copy_file(DATA / "hair.png", folder.path() / "hair.png");
    // A strip that 3 does not divide is an error here, although the Jmp strip constructor would
    // quietly treat it as one frame. Picture 0 is refused because RolePicManager takes that id to
    // mean no picture.
    const std::pair<const char*, const char*> cases[] = {
        {"not json", "{"},
        {"no package", R"({"pictures": []})"},
        {"unknown part", R"({"packageId": 1, "pictures": [{"part": "Tail", "picId": 1, "png": "hair.png", "animations": [{"id": 0, "frames": 2}]}]})"},
        {"frames do not divide", R"({"packageId": 1, "pictures": [{"part": "Hair", "picId": 1, "png": "hair.png", "animations": [{"id": 0, "frames": 3}]}]})"},
        {"animation 79", R"({"packageId": 1, "pictures": [{"part": "Hair", "picId": 1, "png": "hair.png", "animations": [{"id": 79, "frames": 2}]}]})"},
        {"listed twice", R"({"packageId": 1, "pictures": [{"part": "Hair", "picId": 1, "png": "hair.png", "animations": [{"id": 0, "frames": 1}, {"id": 0, "frames": 1}]}]})"},
        {"picture 0", R"({"packageId": 1, "pictures": [{"part": "Hair", "picId": 0, "png": "hair.png", "animations": [{"id": 0, "frames": 2}]}]})"},
        {"wrong type", R"({"packageId": "one", "pictures": []})"},
    };
    for (auto [name, text] : cases) {
        const auto spec = folder.path() / "spec.json";
        // strlen leaves out the closing zero byte, which is not part of the JSON text.
        test::TempFolder::Write(spec, std::vector<std::uint8_t>(text, text + std::strlen(text)));
        EXPECT_THROW(JmxaDescription::Build(spec), platform::FormatError) << name;
    }
    // This description is well formed; the file it names is what is absent, and that is reported
    // as IoError.
    const char* missing = R"({"packageId": 1, "pictures": [{"part": "Hair", "picId": 1, "png": "none.png", "animations": [{"id": 0, "frames": 1}]}]})";
    test::TempFolder::Write(folder.path() / "spec.json", std::vector<std::uint8_t>(missing, missing + std::strlen(missing)));
    EXPECT_THROW(JmxaDescription::Build(folder.path() / "spec.json"), platform::IoError);
}

}  // namespace
}  // namespace quarnel::sprite
