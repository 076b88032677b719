#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Component.h"
#include "sprite/AtlasRect.h"
#include "sprite/Jmp.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::platform {
class RawImage;
class RectTransform;
}  // namespace quarnel::platform

namespace quarnel::sprite {

// Shows one character on the raw-image widget of its object: the layers are
// loaded, composed and tinted, packed into an atlas in the background, put
// into a pooled texture, and from then on frames are shown by moving the
// widget's texture rectangle. Main thread only.
class JmpDrawer final : public platform::ComponentOf<JmpDrawer> {
public:
    static constexpr std::string_view kTypeName = "JmpDrawer";
    static constexpr double frameInterval = 0.2;
    static constexpr std::size_t PICTURE_COUNT = 9;
    static constexpr std::size_t TINT_COUNT = 5;

    // Body, hair, helm, wrist, boots, clothes, equipment, weapon, cape; 0 = absent.
    using PictureIds = std::array<std::uint16_t, PICTURE_COUNT>;
    using TintCodes = std::array<std::int32_t, TINT_COUNT>;

    JmpDrawer() = default;
    // A copy (an instantiated object) starts idle: the atlas texture is the
    // original's, handed out once by the pool, so only the original gives it back.
    JmpDrawer(const JmpDrawer& other);
    JmpDrawer& operator=(const JmpDrawer&) = delete;

    // The text that names one build: ids, tints and actions joined by "_".
    static std::string AtlasKey(const PictureIds& pictures, const TintCodes& tints, const ActionFilter& actions);

    // Builds the character unless it is the one already built or being built.
    void GenerateAndDraw(const PictureIds& pictures, const TintCodes& tints, const ActionFilter& actions);
    // The same, but the finished atlas takes no texture once the pool's budget is spent.
    void GenerateAndDraw2(const PictureIds& pictures, const TintCodes& tints, const ActionFilter& actions);

    // Receivers of the finished atlas (main thread).
    void AtlasCallback(int width, int height, int format, const std::vector<std::uint8_t>& rawData,
                       AtlasRectTable rects);
    void AtlasCallback2(int width, int height, int format, const std::vector<std::uint8_t>& rawData,
                        AtlasRectTable rects);

    // Shows a frame (frame 0 when that one is missing); mirrored shows it
    // flipped, falling back to the right-facing animation's own frames.
    // Returns the frame index shown, 0 when nothing was shown.
    int Draw(int animationId, int animationFrame, bool mirror = false);
    void DrawSpecial(platform::Texture2DPtr texture, int width, int height, AtlasRectTable rects);
    void DrawDefault();
    int GetFrameCount(int animationId) const;
    int GetHeight(int animationId) const;
    // Gives the atlas back to the pool (true when there was one) and hides the widget.
    bool Disable();

    bool active() const { return atlasRects.has_value() || specialRects.has_value(); }
    platform::Color color() const;
    void setColor(platform::Color color);

    void Awake() override;
    void Update() override;
    void RemapReferences(const platform::ReferenceMap& map) override;
    // Scene files: offsetX and offsetY.
    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

    platform::Ref<platform::RawImage> rawImage;
    platform::Ref<platform::RectTransform> rectTransform;
    std::optional<std::string> atlasKey;
    platform::Texture2DPtr atlas;
    std::optional<AtlasRectTable> atlasRects;
    std::optional<AtlasRectTable> specialRects;
    std::function<void()> luaListener;
    std::int32_t animationId = 0;
    std::int32_t animationFrame = 0;
    double animationTime = 0;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;

private:
    using Receiver = void (JmpDrawer::*)(int, int, int, const std::vector<std::uint8_t>&, AtlasRectTable);

    void Generate(const PictureIds& pictures, const TintCodes& tints, const ActionFilter& actions, Receiver receiver);
    void BuildAndQueue(const PictureIds& pictures, const TintCodes& tints, const ActionFilter& actions,
                       Receiver receiver);
    void ShowAtlas(platform::Texture2DPtr texture, const std::vector<std::uint8_t>& rawData, AtlasRectTable rects);
    void CallListener() const;
    const AtlasRectTable* ShownRects() const;
    void ShowTexture(platform::Texture2DPtr texture);
    void SetWidgetEnabled(bool enabled);
};

}  // namespace quarnel::sprite
