// jmg build / jmg list: the legacy image archives (.jmg, .pmg) of raw
// texture records, made from PNG pictures.
#include "ToolCommands.h"
#include "ToolOutput.h"

#include "platform/core/Error.h"
#include "platform/core/PrintableText.h"
#include "platform/core/WholeFile.h"
#include "platform/render/Texture2D.h"
#include "resource/ImageArchive.h"
#include "resource/ImageArchiveWriter.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace quarnel::tool {
namespace {

namespace fs = std::filesystem;
using platform::TextureFormat;

// The formats a record may be built in. TextureFormat names outside this list are refused even if
// TextureFormatNamed knows them; an addition here also belongs in the error text below and in the
// help of --format.
constexpr TextureFormat kRecordFormats[] = {TextureFormat::RGB565, TextureFormat::RGBA4444, TextureFormat::RGB24};

TextureFormat RecordFormat(const std::string& name) {
    for (TextureFormat format : kRecordFormats) {
        if (platform::TextureFormatNamed(name) == format) return format;
    }
    throw ToolError("unknown record format \"" + name + "\" (RGB565, RGBA4444 or RGB24)");
}

// The picture in the record format's GPU layout, bottom row first.
ImageArchiveWriter::Record RecordOf(const fs::path& png, TextureFormat format) {
    platform::Texture2D picture(1, 1);
    // The 1x1 size above is only a starting value; after loading, width and height are those of
    // the picture and size the record.
    if (!picture.LoadImage(platform::ReadFileBytes(png))) throw ToolError(png.string() + " is not a PNG or JPEG picture");
    platform::Texture2D record(picture.width(), picture.height(), static_cast<int>(format));
    // The pixels pass as colours from one texture to the other, so the record holds them in its
    // own format and rawData gives the bytes to store.
    record.SetPixels(picture.GetPixels());
    // The record name keeps the extension but drops the folder: art/icon.png is stored as
    // icon.png.
    return {png.filename().string(), static_cast<int>(format), record.width(), record.height(), record.rawData()};
}

// Converts all pictures before the output is touched, so one unreadable picture fails the command
// with no archive written. The paths are collected as inputs too, which makes WriteToolOutput
// refuse an OUT that is one of the pictures.
void Build(const std::string& out, const std::vector<std::string>& pngs, const std::string& formatName) {
    const TextureFormat format = RecordFormat(formatName);
    std::vector<ImageArchiveWriter::Record> records;
    std::vector<fs::path> inputs;
    for (const std::string& png : pngs) {
        records.push_back(RecordOf(png, format));
        inputs.emplace_back(png);
    }
    WriteToolOutput(out, inputs, ImageArchiveWriter::Write(records));
}

// One line per entry: picture name, position, size, format, width x height.
void List(const std::string& archive) {
    // A second stream on the archive: ReadIndex is given the path, and the callback reads each
    // record through this stream while the index is being walked.
    std::ifstream records(archive, std::ios::binary);
    ImageArchive::ReadIndex(archive, [&](const ImageArchive::ImageInfo& info) {
        // The record itself is read because the printed format and dimensions come from the
        // texture; name, position and size come from the index entry. The filter mode has no
        // effect on what is printed.
        const platform::Texture2DPtr texture = ImageArchive::ReadRecord(records, info, platform::FilterMode::Point);
        std::cout << platform::EscapeUnprintable(info.name) << "\t" << info.position << "\t" << info.size << "\t"
                  << *platform::TextureFormatName(texture->formatCode()) << "\t" << texture->width() << "x"
                  << texture->height() << "\n";
    });
}

ToolCommands jmg([](CLI::App& app) {
    CLI::App* command = app.add_subcommand("jmg", "legacy image archives (.jmg, .pmg) of raw texture records");
    command->require_subcommand(1);

    auto out = std::make_shared<std::string>();
    auto pngs = std::make_shared<std::vector<std::string>>();
    // The default sits in the string itself, so Build sees RGB565 when --format is left out.
    auto format = std::make_shared<std::string>("RGB565");
    CLI::App* build = command->add_subcommand("build", "write an archive of one record per picture, named by its file");
    build->add_option("OUT", *out, "archive to write")->required();
    build->add_option("PNG", *pngs, "pictures (file names of at most 23 bytes, with a \".\")")->required();
    build->add_option("--format", *format, "record format: RGB565 (default), RGBA4444 or RGB24");
    // Copies the shared pointers, not the values: the strings are still unfilled here and are read
    // when the callback runs after parsing.
    build->callback([=] {
        try {
            Build(*out, *pngs, *format);
        } catch (const platform::Error& e) {
            // Turned into a ToolError so that the message counts as a failure the user caused and
            // is printed as is. A ToolError from Build is not a platform::Error and passes through
            // unchanged.
            throw ToolError(e.what());
        }
    });

    auto archive = std::make_shared<std::string>();
    CLI::App* list = command->add_subcommand("list", "each record: name, position, size, format, width x height");
    list->add_option("ARCHIVE", *archive, "archive to read")->required();
    list->callback([=] {
        try {
            List(*archive);
        } catch (const platform::Error& e) {
            throw ToolError(e.what());
        }
    });
});

}  // namespace
}  // namespace quarnel::tool
