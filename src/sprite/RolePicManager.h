#pragma once

#include "sprite/ERolePart.h"
#include "sprite/Jmp.h"
#include "sprite/JmpInfo.h"

#include <cstdint>
#include <filesystem>
#include <map>

namespace quarnel::sprite {

// The index of every role picture archive in the store's "Jma" folder, and
// the one archive currently open. Main thread only; all state is
// process-wide.
class RolePicManager {
public:
    using PictureMap = std::map<std::uint16_t, JmpInfo>;
    using LayerMap = std::map<ERolePart, PictureMap>;

    // Name of the archive built into the application (package 0).
    static constexpr const char* FIRST_PACK_RESOURCE = "FirstPack/JMA_FIRSTPACK";
    // Built-in resources are files under <readonly>/Resources/ with this extension.
    static constexpr const char* RESOURCE_EXTENSION = ".bytes";

    // (Re)builds the index from every "*.jmxa" file of the folder. A failing
    // file is logged and ends the scan; the entries read so far stay.
    static void Init();
    // Reads the picture's blob and builds a sprite of the wanted actions;
    // null for picture 0 or an unknown picture. Throws IoError when the
    // archive cannot be read, FormatError for a blob outside its archive or
    // too short, StateError before Init.
    static JmpPtr Get(ERolePart rolePart, std::uint16_t picId, const ActionFilter& actions = std::nullopt);
    static JmpPtr GetJMP(ERolePart rolePart, std::uint16_t picId, const ActionFilter& actions = std::nullopt);
    // Forgets the index and closes the open archive.
    static void Clear();

    // The archive folder; by default <data>/Jma.
    static std::filesystem::path jmaFolder();
    static void SetJmaFolder(std::filesystem::path folder);
    // The built-in archive's file: <readonly>/Resources/FirstPack/JMA_FIRSTPACK.bytes.
    static std::filesystem::path firstPackFile();

    // The layer an index entry is filed under: two clothes pictures are capes.
    static ERolePart FiledLayer(ERolePart storedLayer, std::uint16_t picId);

    static const LayerMap& jmpInfos();
    static std::uint16_t jmaPackageId();
    static bool archiveOpen();

private:
    static void ReadArchiveIndex(const std::filesystem::path& file);
    static void OpenArchive(const JmpInfo& info);
};

}  // namespace quarnel::sprite
