// Scene and prefab files from the read-only data or an archive: any bytes
// through the JSON parser and the scene loader with every platform component
// registered. A bad document is refused with a typed error and adds nothing.
#include "platform/core/Error.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/UIComponents.h"

#include <cstdint>
#include <cstdlib>

using namespace quarnel::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (RegisterUIComponents(), true);
    (void)registered;
    nlohmann::json document = nlohmann::json::parse(data, data + size, nullptr, false);
    if (document.is_discarded()) return 0;
    Engine engine;
    try {
        SceneFile::Load(engine.scene(), document);
    } catch (const Error&) {
        if (!engine.scene().roots().empty()) std::abort();
    }
    engine.Step(0.02f);
    return 0;
}
