#pragma once

#include "ui/ModifiedShadow.h"

namespace quarnel {

// Eight copies: the four sides and the four corners of effectDistance.
class Outline8 final : public platform::ComponentOf<Outline8, ModifiedShadow> {
public:
    static constexpr std::string_view kTypeName = "Outline8";

protected:
    void ModifyVertices(std::vector<platform::UIVertex>& quads, std::size_t count) override;
};

// Copies on a grid over the box of effectDistance, halfSampleCountX and
// halfSampleCountY samples on each side of the centre (1 to 20).
class BoxOutline final : public platform::ComponentOf<BoxOutline, ModifiedShadow> {
public:
    static constexpr std::string_view kTypeName = "BoxOutline";
    static constexpr int kMaxHalfSampleCount = 20;

    int halfSampleCountX = 1;
    int halfSampleCountY = 1;

    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

protected:
    void ModifyVertices(std::vector<platform::UIVertex>& quads, std::size_t count) override;
};

// Copies on circleCount concentric circles out to effectDistance, the
// innermost with firstSample samples and each further one sampleIncrement more.
class CircleOutline final : public platform::ComponentOf<CircleOutline, ModifiedShadow> {
public:
    static constexpr std::string_view kTypeName = "CircleOutline";

    int circleCount = 2;
    int firstSample = 4;
    int sampleIncrement = 2;

    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

protected:
    void ModifyVertices(std::vector<platform::UIVertex>& quads, std::size_t count) override;
};

// A round outline effectSize wide in effectColor: copies in sixteen
// directions at that distance.
class CustomOutline final : public platform::ComponentOf<CustomOutline, ModifiedShadow> {
public:
    static constexpr std::string_view kTypeName = "CustomOutline";
    static constexpr int kDirections = 16;

    float effectSize = 1;

    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

protected:
    void ModifyVertices(std::vector<platform::UIVertex>& quads, std::size_t count) override;
};

}  // namespace quarnel
