/*
 * Finds role pictures by layer and id and reads them from archives. Init scans the folder and
 * fills the index; Get looks a picture up, switches the one open archive if the picture lives in
 * another package, reads the blob and builds a Jmp from it. Index, open stream and its package id
 * sit in one process-wide state without a lock, so calls must not overlap. Init has to come before
 * Get, and again after Clear.
 */
#include "sprite/RolePicManager.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/WholeFile.h"
#include "platform/engine/Application.h"
#include "sprite/JmxaIndex.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace quarnel::sprite {
namespace {

constexpr std::uint16_t RECLASSED_CAPES[] = {3332, 2324};

struct OpenArchiveState {
    // One archive at a time is kept open; size is measured once on opening, for the bounds check
    // in ReadBlob.
    std::unique_ptr<std::istream> stream;
    std::int64_t size = 0;
};

struct State {
    RolePicManager::LayerMap jmpInfos;
    OpenArchiveState jmaStream;
    std::uint16_t jmaPackageId = 0;
    // Empty until SetJmaFolder is called; the default folder is then worked out on each request.
    std::optional<std::filesystem::path> jmaFolder;
};

State& state() {
    // Created on first use, so it does not depend on the order in which other static objects are
    // built.
    static State s;
    return s;
}

// Drops the stream and its size but not jmaPackageId, so users must test the stream before they
// rely on the id.
void CloseArchive() { state().jmaStream = {}; }

std::int64_t StreamSize(std::istream& stream) {
    stream.seekg(0, std::ios::end);
    auto size = static_cast<std::int64_t>(stream.tellg());
    stream.seekg(0, std::ios::beg);
    return size;
}

std::vector<std::uint8_t> ReadBlob(OpenArchiveState& archive, const JmpInfo& info, std::uint16_t picId) {
    // Negative values go first, as they would turn into huge sizes in the cast below. Subtracting
    // the size avoids a sum that could overflow: in an archive of 1000 bytes, a blob of 200 may
    // start at 800 at the latest.
    if (info.address < 0 || info.size < 0 || info.address > archive.size - info.size) {
        throw platform::FormatError("JMP " + std::to_string(picId) + " at " + std::to_string(info.address) + " (" +
                                    std::to_string(info.size) + " bytes) lies outside " + info.fileName());
    }
    std::vector<std::uint8_t> blob(static_cast<std::size_t>(info.size));
    // An earlier read that failed or hit the end leaves error flags, and seeking would fail while
    // they are set.
    archive.stream->clear();
    archive.stream->seekg(info.address);
    archive.stream->read(reinterpret_cast<char*>(blob.data()), static_cast<std::streamsize>(blob.size()));
    if (archive.stream->gcount() != static_cast<std::streamsize>(blob.size())) {
        throw platform::IoError("failed to read JMP " + std::to_string(picId) + " from " + info.fileName());
    }
    return blob;
}

// A listed name becomes a path to read only when it resolves inside the
// folder: a link out of an artist's folder is not followed.
bool ResolvesInside(const std::filesystem::path& folder, const std::filesystem::path& entry) {
    std::error_code error;
    // Follows links to the real target. A target that can't be resolved sets error, so a dangling
    // link counts as outside.
    const std::filesystem::path resolved = std::filesystem::canonical(entry, error);
    if (error) return false;
    // Compares path parts only, so folder must be canonical already, as Init passes it. From
    // /a/jma, a target /a/other/x.jmxa becomes ../other/x.jmxa and is refused.
    const std::filesystem::path relative = resolved.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

std::filesystem::path RolePicManager::jmaFolder() {
    return state().jmaFolder.value_or(platform::Application::dataPath() / "Jma");
}

void RolePicManager::SetJmaFolder(std::filesystem::path folder) { state().jmaFolder = std::move(folder); }

std::filesystem::path RolePicManager::firstPackFile() {
    return platform::Application::readonlyPath() / "Resources" /
           (std::string(FIRST_PACK_RESOURCE) + RESOURCE_EXTENSION);
}

const RolePicManager::LayerMap& RolePicManager::jmpInfos() { return state().jmpInfos; }
std::uint16_t RolePicManager::jmaPackageId() { return state().jmaPackageId; }
bool RolePicManager::archiveOpen() { return state().jmaStream.stream != nullptr; }

// Both conditions are needed: id 3332 stored as Clothes is filed as Cape, but the same id stored
// as Body stays there. Lookups must use the filed layer.
ERolePart RolePicManager::FiledLayer(ERolePart storedLayer, std::uint16_t picId) {
    const bool cape = std::find(std::begin(RECLASSED_CAPES), std::end(RECLASSED_CAPES), picId) != std::end(RECLASSED_CAPES);
    return storedLayer == ERolePart::Clothes && cape ? ERolePart::Cape : storedLayer;
}

void RolePicManager::ReadArchiveIndex(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw platform::IoError("cannot open " + file.string());
    JmxaIndex::Read(in, [](const JmxaIndex::Entry& entry) {
        // A later entry with the same layer and id replaces the earlier one. Directory order is
        // unspecified, so duplicates across archives have no fixed winner.
        state().jmpInfos[FiledLayer(entry.rolePart, entry.picId)][entry.picId] = entry.info;
    });
}

void RolePicManager::Init() {
    State& s = state();
    // Gives each layer an empty map even if the scan fails. Get can then tell an unknown picture,
    // which it logs, from an index that was never loaded, which throws.
    for (ERolePart part : AllRoleParts()) s.jmpInfos[part] = {};
    // The try block spans the whole scan: the first error ends it and is logged, and entries read
    // up to then stay usable.
    try {
        const std::filesystem::path folder = std::filesystem::canonical(jmaFolder());
        for (const auto& item : std::filesystem::directory_iterator(folder)) {
            if (item.path().extension() != ".jmxa") continue;
            if (!ResolvesInside(folder, item.path())) {
                platform::Log::Warning("Skipped " + item.path().string() + ": it leads out of " + folder.string());
                continue;
            }
            ReadArchiveIndex(item.path());
        }
    } catch (const std::exception& e) {
        platform::Log::Error(e.what());
    }
    platform::Log::Warning("Import All JMA Finished !!");
    for (ERolePart part : AllRoleParts()) {
        platform::Log::Warning(std::string(RolePartName(part)) + " Count = " + std::to_string(s.jmpInfos[part].size()));
    }
}

void RolePicManager::OpenArchive(const JmpInfo& info) {
    State& s = state();
    CloseArchive();
    // Set before the archive is opened. If opening throws, the stream is still null, and that
    // makes the next Get try again.
    s.jmaPackageId = info.packageId;
    std::unique_ptr<std::istream> stream;
    // Package 0 is the pack among the application's resources and is read into memory whole; other
    // packages are read from their file piece by piece.
    if (info.packageId != 0) {
        auto path = jmaFolder() / info.fileName();
        auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
        if (!*file) throw platform::IoError("cannot open role picture archive " + path.string());
        stream = std::move(file);
    } else {
        stream = std::make_unique<std::istringstream>(platform::ReadFileText(firstPackFile()));
    }
    s.jmaStream.size = StreamSize(*stream);
    s.jmaStream.stream = std::move(stream);
}

JmpPtr RolePicManager::Get(ERolePart rolePart, std::uint16_t picId, const ActionFilter& actions) {
    // Id 0 means the layer is unused, so it is answered without a log entry and even before Init.
    if (picId == 0) return nullptr;
    State& s = state();
    auto layer = s.jmpInfos.find(rolePart);
    if (layer == s.jmpInfos.end()) throw platform::StateError("role picture index is not loaded");
    auto found = layer->second.find(picId);
    if (found == layer->second.end()) {
        platform::Log::Error("JMP [" + std::string(RolePartName(rolePart)) + "][" + std::to_string(picId) +
                             "] Not Found !!");
        return nullptr;
    }
    const JmpInfo& info = found->second;
    // The stream test is not redundant: the package id is also 0 when nothing is open, which would
    // pass for package 0.
    if (!s.jmaStream.stream || info.packageId != s.jmaPackageId) {
        platform::Log::Warning("Switch FileStream To " + info.fileName() + " For " + std::to_string(picId));
        OpenArchive(info);
    }
    std::vector<std::uint8_t> blob = ReadBlob(s.jmaStream, info, picId);
    // Built anew on each call, so two requests for one picture give two separate objects. The
    // frame counts come from the index, not from the blob.
    return std::make_shared<Jmp>(picId, rolePart, blob, info.jxtData, actions);
}

JmpPtr RolePicManager::GetJMP(ERolePart rolePart, std::uint16_t picId, const ActionFilter& actions) {
    return Get(rolePart, picId, actions);
}

// Removes the layers themselves, not just their pictures, so Get throws StateError for a nonzero
// id until Init runs again.
void RolePicManager::Clear() {
    State& s = state();
    s.jmpInfos.clear();
    CloseArchive();
    s.jmaPackageId = 0;
}

}  // namespace quarnel::sprite
