#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/ui/Image.h"

#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

// Drives the image on its own object (adding one if absent): a still sprite,
// or frames shown in turn, with an optional pause after the last one.
class UIGifImage final : public platform::ComponentOf<UIGifImage> {
public:
    static constexpr std::string_view kTypeName = "UIGifImage";

    // Seconds (game time) between frames, and of the pause after the last.
    float updateInterval = 0.3f;
    float roundInterval = 0;

    // Frames looked up at most: a count can come from a text's markup, and a
    // huge one would stall the frame that shows it.
    static constexpr int MAX_FRAMES = 256;

    // spriteCount > 1: the frames spriteName, spriteName1, spriteName2, ...
    // (those the atlas has, up to MAX_FRAMES); else the one sprite spriteName, still.
    void SetSprite(const std::string& atlasName, const std::string& spriteName, int spriteCount);

    platform::Image* image() const { return image_.get(); }
    const std::vector<platform::SpritePtr>& frames() const { return frames_; }

    void Awake() override;
    void Update() override;
    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;
    void RemapReferences(const platform::ReferenceMap& map) override;

private:
    void Show(const platform::SpritePtr& sprite);

    platform::Ref<platform::Image> image_;
    std::vector<platform::SpritePtr> frames_;
    std::size_t current_ = 0;
    double nextChange_ = 0;
};

}  // namespace quarnel
