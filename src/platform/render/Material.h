#pragma once

#include "platform/core/Math.h"

#include <map>
#include <memory>
#include <string>

namespace quarnel::platform {

// A shader by name and the values of its named parameters. The presenter
// knows the shaders it can draw; a parameter never set reads as zero.
class Material {
public:
    // Dims everything outside the circle of radius "_Radius" (float) around
    // "_Center" (vector x, y), both in canvas pixels, with the graphic's
    // colour; the circle stays clear.
    static constexpr const char* kFocusDimShader = "UI/FocusDim";
    // Draws the texture with its pure black texels left clear: character
    // atlases are RGB 5-6-5, without alpha, and black is their empty space.
    static constexpr const char* kBlackIsClearShader = "UI/BlackIsClear";

    explicit Material(std::string shaderName) : shaderName_(std::move(shaderName)) {}

    const std::string& shaderName() const { return shaderName_; }
    bool HasProperty(const std::string& name) const { return floats_.contains(name) || vectors_.contains(name); }
    float GetFloat(const std::string& name) const;
    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    Vector4 GetVector(const std::string& name) const;
    void SetVector(const std::string& name, Vector4 value) { vectors_[name] = value; }

private:
    std::string shaderName_;
    std::map<std::string, float> floats_;
    std::map<std::string, Vector4> vectors_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace quarnel::platform
