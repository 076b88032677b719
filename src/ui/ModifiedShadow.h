#pragma once

#include "platform/ui/MeshEffect.h"

namespace quarnel {

// The base of the authored outline effects: a shadow whose subclasses
// replace the copying of the vertices (ModifyVertices); the copies are drawn
// behind the original, in effectColor.
class ModifiedShadow : public platform::ComponentOf<ModifiedShadow, platform::Shadow> {
public:
    static constexpr std::string_view kTypeName = "ModifiedShadow";

    void ModifyMesh(std::vector<platform::UIVertex>& quads) final;

    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

protected:
    // Appends the copies of quads[0, count); the default is one shadow at effectDistance.
    virtual void ModifyVertices(std::vector<platform::UIVertex>& quads, std::size_t count);
};

}  // namespace quarnel
