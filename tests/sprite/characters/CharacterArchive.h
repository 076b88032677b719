#pragma once

#include "sprite/LayerBuilder.h"
#include "sprite/TempFolder.h"
#include "sprite/JmxaWriter.h"
#include "sprite/RolePicManager.h"

#include <filesystem>

namespace quarnel::sprite::test {

// A folder of role pictures indexed by RolePicManager for the life of the
// object; the index is cleared afterwards.
class CharacterArchive {
public:
    CharacterArchive() : writer_(1) {}
    ~CharacterArchive() { RolePicManager::Clear(); }

    void Add(ERolePart part, std::uint16_t picId, const Jmp& jmp) { writer_.Add(part, picId, jmp); }
    // Writes the archive and indexes it.
    void Publish() {
        TempFolder::Write(folder_.path() / "JMA_00001.jmxa", writer_.Build());
        RolePicManager::SetJmaFolder(folder_.path());
        RolePicManager::Init();
    }
    const std::filesystem::path& folder() const { return folder_.path(); }

private:
    TempFolder folder_;
    JmxaWriter writer_;
};

}  // namespace quarnel::sprite::test
