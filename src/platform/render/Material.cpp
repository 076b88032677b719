/*
 * Looks up shader parameters with find rather than operator[], so reading an unset name adds no
 * entry and HasProperty stays false.
 */
#include "platform/render/Material.h"

namespace quarnel::platform {

float Material::GetFloat(const std::string& name) const {
    auto found = floats_.find(name);
    return found == floats_.end() ? 0.0f : found->second;
}

Vector4 Material::GetVector(const std::string& name) const {
    auto found = vectors_.find(name);
    return found == vectors_.end() ? Vector4{} : found->second;
}

}  // namespace quarnel::platform
