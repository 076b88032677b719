#include "ToolCommands.h"
#include "ToolOutput.h"
#include "pack/LZ4Compress.h"
#include "platform/assets/AssetKind.h"
#include "platform/assets/ZipReader.h"
#include "platform/core/PrintableText.h"
#include "platform/core/RelativePath.h"
#include "platform/core/WholeFile.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

namespace quarnel::tool {
namespace {

namespace fs = std::filesystem;

// An asset archive as the store keeps it (a ZIP) or as the file server
// serves it (an LZ4 chunk stream of the ZIP).
std::shared_ptr<platform::ZipReader> OpenArchive(const fs::path& file) {
    std::vector<std::uint8_t> bytes = platform::ReadFileBytes(file);
    const bool zip = bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] == 'K';
    try {
        if (!zip) bytes = pack::LZ4Compress().Decompress(bytes);
        return platform::ZipReader::OpenBytes(std::move(bytes));
    } catch (const std::exception& error) {
        throw ToolError(file.string() + " is not an asset archive: " + error.what());
    }
}

void ArchiveList(const fs::path& file) {
    const auto archive = OpenArchive(file);
    const auto& entries = archive->entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Names come from the archive: escaped, they cannot break the columns or drive the terminal.
        std::cout << platform::EscapeUnprintable(entries[i]) << '\t'
                  << platform::AssetKindName(platform::AssetKindOf(entries[i])) << '\t' << archive->Read(i).size()
                  << '\n';
    }
}

// Makes the folders from `folder` down to `relative`'s parent, refusing any
// that is a link: an entry never lands outside `folder` through one.
void MakeParentFolders(const fs::path& folder, const fs::path& relative) {
    fs::path at = folder;
    for (const fs::path& part : relative.parent_path()) {
        at /= part;
        std::error_code error;
        const fs::file_status status = fs::symlink_status(at, error);
        if (fs::is_symlink(status)) throw ToolError(at.string() + " is a link; nothing is extracted through it");
        if (!fs::exists(status)) fs::create_directory(at);
    }
}

void ArchiveExtract(const fs::path& file, const fs::path& folder) {
    const auto archive = OpenArchive(file);
    const auto& entries = archive->entries();
    // Every name is checked before anything is written.
    for (const std::string& name : entries) {
        if (!platform::IsSafeRelativePath(name)) {
            throw ToolError("entry \"" + platform::EscapeUnprintable(name) + "\" would leave " + folder.string());
        }
    }
    fs::create_directories(folder);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const fs::path relative = fs::path(entries[i]).lexically_normal();
        MakeParentFolders(folder, relative);
        WriteToolOutput(folder / relative, {file}, archive->Read(i));
    }
    std::cout << folder.string() << ": " << entries.size() << " entries\n";
}

const ToolCommands commands([](CLI::App& app) {
    auto* archives = app.add_subcommand("archive", "asset archives (.bndl, as stored or as served)");
    archives->require_subcommand(1);

    auto listFile = std::make_shared<std::string>();
    auto* list = archives->add_subcommand("list", "one line per entry: path, kind, size in bytes");
    list->add_option("ARCHIVE", *listFile)->required();
    list->callback([listFile] { ArchiveList(*listFile); });

    auto extractArgs = std::make_shared<std::pair<std::string, std::string>>();
    auto* extract = archives->add_subcommand(
        "extract", "every entry of ARCHIVE under its path in DIR; names leaving DIR and links are refused");
    extract->add_option("ARCHIVE", extractArgs->first)->required();
    extract->add_option("DIR", extractArgs->second)->required();
    extract->callback([extractArgs] { ArchiveExtract(extractArgs->first, extractArgs->second); });
});

}  // namespace
}  // namespace quarnel::tool
