/*
 * Builds a tinted character atlas from picture ids and plays its animations on a raw-image widget.
 * Generate composes and tints the layers, then queues the result with JmpAtlasMaker; a receiver
 * later uploads the pixels, stores the rectangles and starts drawing. Update advances the frame
 * through Draw, which looks rectangles up by animation id * 100 + frame index. Rectangles given to
 * DrawSpecial take precedence over the generated ones until DrawDefault or Disable drops them.
 */
#include "sprite/JmpDrawer.h"

#include "platform/core/Log.h"
#include "platform/engine/Time.h"
#include "platform/render/Material.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/JsonFields.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RefRemap.h"
#include "sprite/JmpAtlasMaker.h"
#include "sprite/RolePicManager.h"
#include "sprite/TexturePool.h"

#include <algorithm>
#include <cmath>

namespace quarnel::sprite {
namespace {

// The layer each picture id is loaded as, in the order they are composed.
constexpr std::array<ERolePart, JmpDrawer::PICTURE_COUNT> LAYERS = {
    ERolePart::Body,    ERolePart::Hair,    ERolePart::Helm,   ERolePart::Wrist, ERolePart::Boots,
    ERolePart::Clothes, ERolePart::Clothes, ERolePart::Weapon, ERolePart::Cape,
};

// The palette regions tinted by the five codes, in order.
constexpr EColorPart TINTED_PARTS[] = {
    EColorPart::Helm,   EColorPart::Hair,       EColorPart::Skin,  EColorPart::Clothes, EColorPart::Orna1,
    EColorPart::Orna2,  EColorPart::Orna3,      EColorPart::Orna4, EColorPart::Boots,   EColorPart::Weapon,
    EColorPart::WeaponOrna, EColorPart::Wrist,  EColorPart::Cape,
};

// The rectangle's height at key animationId * 100, else the first one's; null when the map is empty.
std::optional<int> HeightIn(const AtlasRectTable& rects, int animationId) {
    if (auto found = rects.find(animationId * 100); found != rects.end()) return found->second.height;
    if (!rects.empty()) return rects.begin()->second.height;
    return std::nullopt;
}

}  // namespace

// The atlas, its key and its rectangles are not copied, so a copy has to generate its own before
// it can draw.
JmpDrawer::JmpDrawer(const JmpDrawer& other)
    : ComponentOf(other),
      rawImage(other.rawImage),
      rectTransform(other.rectTransform),
      luaListener(other.luaListener),
      offsetX(other.offsetX),
      offsetY(other.offsetY) {}

// Joins picture ids, tints and action ids with underscores. The first two groups have fixed
// lengths, so the actions always start at the same position in the key.
std::string JmpDrawer::AtlasKey(const PictureIds& pictures, const TintCodes& tints, const ActionFilter& actions) {
    std::string key;
    auto append = [&key](long long value) {
        if (!key.empty()) key += '_';
        key += std::to_string(value);
    };
    for (std::uint16_t id : pictures) append(id);
    for (std::int32_t tint : tints) append(tint);
    if (actions) {
        for (int action : *actions) append(action);
    }
    return key;
}

void JmpDrawer::GenerateAndDraw(const PictureIds& pictures, const TintCodes& tints, const ActionFilter& actions) {
    Generate(pictures, tints, actions, &JmpDrawer::AtlasCallback);
}

void JmpDrawer::GenerateAndDraw2(const PictureIds& pictures, const TintCodes& tints, const ActionFilter& actions) {
    Generate(pictures, tints, actions, &JmpDrawer::AtlasCallback2);
}

void JmpDrawer::Generate(const PictureIds& pictures, const TintCodes& tints, const ActionFilter& actions,
                         Receiver receiver) {
    std::string key = AtlasKey(pictures, tints, actions);
    // The same request again only notifies the listener; nothing is composed or queued.
    if (key == atlasKey) {
        CallListener();
        return;
    }
    // Stored before the build, so repeating a request while its atlas is still queued does not
    // queue it twice.
    atlasKey = std::move(key);
    try {
        BuildAndQueue(pictures, tints, actions, receiver);
    } catch (const std::exception& error) {
        platform::Log::Error(std::string("Generate Atlas Error !! ") + error.what());
    }
}

void JmpDrawer::BuildAndQueue(const PictureIds& pictures, const TintCodes& tints, const ActionFilter& actions,
                              Receiver receiver) {
    std::vector<JmpPtr> layers;
    for (std::size_t i = 0; i < PICTURE_COUNT; ++i) layers.push_back(RolePicManager::Get(LAYERS[i], pictures[i], actions));
    JmpPtr composed = Jmp::Combine(layers);
    if (!composed) {
        // Disable also clears the key stored by Generate, so the same pictures are tried afresh
        // next time.
        Disable();
        CallListener();
        return;
    }
    // The composed sprite has its own palette, so tinting it leaves the palettes of the source
    // layers alone.
    for (EColorPart part : TINTED_PARTS) {
        VasheColor::Tint(composed->colorTable, part, tints[0], tints[1], tints[2], tints[3], tints[4]);
    }
    // The old rectangles do not fit the atlas being built. Until it arrives, Draw finds nothing
    // and hides the widget, unless special rectangles are set.
    atlasRects.reset();
    animationId = actions && !actions->empty() ? actions->front() : 0;
    // Copied before composed is moved into the call below.
    std::vector<VasheColor> palette = composed->colorTable;
    // The atlas arrives in a later frame, when the drawer may be gone; the reference then yields
    // null and the result is dropped.
    platform::Ref<JmpDrawer> self(this);
    JmpAtlasMaker::GenerateAtlas(
        std::move(composed), std::move(palette),
        [self, receiver](int width, int height, int format, const std::vector<std::uint8_t>& rawData,
                         AtlasRectTable rects) {
            if (JmpDrawer* drawer = self.get()) (drawer->*receiver)(width, height, format, rawData, std::move(rects));
        },
        actions);
}

void JmpDrawer::AtlasCallback(int width, int height, int format, const std::vector<std::uint8_t>& rawData,
                              AtlasRectTable rects) {
    ShowAtlas(TexturePool::Get(atlas, width, height, format), rawData, std::move(rects));
}

// With the budget spent the drawer holds no texture; its previous one is not
// recycled and stays counted. The widget keeps its last picture (a frozen
// frame reads better than a blank), nothing is uploaded, and the listener
// still hears that the build ended.
void JmpDrawer::AtlasCallback2(int width, int height, int format, const std::vector<std::uint8_t>& rawData,
                               AtlasRectTable rects) {
    // The check runs when the atlas arrives, not when it is requested, so it sees the budget as it
    // stands then.
    if (TexturePool::limit() >= TexturePool::max()) {
        platform::Log::Warning("Texture budget spent (" + std::to_string(TexturePool::limit()) + " of " +
                               std::to_string(TexturePool::max()) + " mb): " + atlasKey.value_or("") +
                               " keeps its last picture");
        atlas = nullptr;
        CallListener();
        return;
    }
    ShowAtlas(TexturePool::Get(atlas, width, height, format), rawData, std::move(rects));
}

void JmpDrawer::ShowAtlas(platform::Texture2DPtr texture, const std::vector<std::uint8_t>& rawData,
                          AtlasRectTable rects) {
    atlas = std::move(texture);
    atlas->LoadRawTextureData(rawData);
    atlas->Apply();
    atlasRects = std::move(rects);
    ShowTexture(atlas);
    // The listener runs after the rectangles are in place and before the first draw, so an
    // animationId it sets is used at once.
    CallListener();
    if (enabled()) {
        // Clearing the time makes the Update call draw now instead of waiting out the current
        // interval.
        animationTime = 0;
        Update();
    }
}

void JmpDrawer::Update() {
    if (!active()) return;
    const double now = platform::Time::time();
    if (now < animationTime) return;
    // Counted from now rather than from the missed deadline, so a long pause is not followed by a
    // burst of frames.
    animationTime = now + frameInterval;
    // Draw returns the frame it really showed, which makes the loop. With frames 0 to 3, asking
    // for 4 shows 0, and the next frame is 1.
    animationFrame = Draw(animationId, animationFrame, false) + 1;
}

const AtlasRectTable* JmpDrawer::ShownRects() const {
    if (specialRects) return &*specialRects;
    if (atlasRects) return &*atlasRects;
    return nullptr;
}

int JmpDrawer::Draw(int animationId, int animationFrame, bool mirror) {
    if (const AtlasRectTable* rects = ShownRects()) {
        // A missing frame falls back to frame 0 of the same animation. Animation 12 frame 3 has
        // key 1203, and its fallback is 1200.
        const int frame = rects->contains(animationId * 100 + animationFrame) ? animationFrame : 0;
        if (auto found = rects->find(animationId * 100 + frame); found != rects->end()) {
            const AtlasRect& rect = found->second;
            platform::RectTransform* placement = rectTransform.get();
            if (placement) {
                platform::Vector3& scale = placement->localScale;
                // The sign is set from the absolute value, so repeated mirrored draws do not flip
                // the widget back and forth.
                scale.x = mirror ? -std::abs(scale.x) : std::abs(scale.x);
                // The signed scale mirrors the frame's own offset but not the drawer's: offset 10
                // at scale -1 with offsetX 5 gives -5. The vertical offset is subtracted.
                placement->anchoredPosition = {rect.offset.x * scale.x + static_cast<float>(offsetX),
                                               static_cast<float>(offsetY) - rect.offset.y * scale.y};
            }
            if (platform::RawImage* widget = rawImage.get()) {
                widget->setUvRect(rect.uvRect);
                widget->SetNativeSize();
            }
            SetWidgetEnabled(true);
            return frame;
        }
    }
    // Without rectangles for a mirrored id, its right-facing partner is drawn unflipped, such as 5
    // for 3. Passing false for mirror limits this to one retry.
    if (mirror) return Draw(Jmp::GetAnimationMirrorId(animationId, true), animationFrame, false);
    SetWidgetEnabled(false);
    return 0;
}

void JmpDrawer::DrawSpecial(platform::Texture2DPtr texture, int, int, AtlasRectTable rects) {
    ShowTexture(std::move(texture));
    // The generated atlas and its rectangles stay stored, so DrawDefault can return to them
    // without a rebuild.
    specialRects = std::move(rects);
}

void JmpDrawer::DrawDefault() {
    ShowTexture(atlas);
    specialRects.reset();
}

int JmpDrawer::GetFrameCount(int animationId) const {
    const AtlasRectTable* rects = ShownRects();
    if (!rects) return 0;
    int count = 0;
    for (const auto& [key, rect] : *rects) {
        // The count is the highest frame index plus one, so gaps are included: keys 1200, 1201 and
        // 1204 give 5 for animation 12.
        if (key / 100 == animationId) count = std::max(count, key % 100 + 1);
    }
    return count;
}

int JmpDrawer::GetHeight(int animationId) const {
    // Special rectangles are asked first; an absent or empty table passes the question on to the
    // atlas.
    for (const auto* rects : {&specialRects, &atlasRects}) {
        if (!*rects) continue;
        if (auto height = HeightIn(**rects, animationId)) return *height;
    }
    return 0;
}

bool JmpDrawer::Disable() {
    const bool hadAtlas = atlas != nullptr;
    // Recycling needs the texture, so it comes before the member is cleared. Clearing the key as
    // well makes the next Generate build again even for the same request.
    if (hadAtlas) TexturePool::Recycle(atlas);
    SetWidgetEnabled(false);
    ShowTexture(nullptr);
    atlasKey.reset();
    atlas = nullptr;
    atlasRects.reset();
    specialRects.reset();
    return hadAtlas;
}

platform::Color JmpDrawer::color() const {
    const platform::RawImage* widget = rawImage.get();
    // White stands in when there is no widget.
    return widget ? widget->color() : platform::Color{1, 1, 1, 1};
}

void JmpDrawer::setColor(platform::Color color) {
    if (platform::RawImage* widget = rawImage.get()) widget->setColor(color);
}

void JmpDrawer::Awake() {
    rawImage = gameObject()->GetComponent<platform::RawImage>();
    // The atlas has no alpha; its black is the space around the frames.
    if (platform::RawImage* widget = rawImage.get(); widget && !widget->material()) {
        widget->setMaterial(std::make_shared<platform::Material>(platform::Material::kBlackIsClearShader));
    }
    // Null for an object with a plain transform; Draw then skips the placement and still updates
    // the widget.
    rectTransform = dynamic_cast<platform::RectTransform*>(&transform());
    SetWidgetEnabled(false);
}

// A copied drawer still refers to the original's widget and transform until the map replaces them.
void JmpDrawer::RemapReferences(const platform::ReferenceMap& map) {
    platform::RemapRef(map, rawImage);
    platform::RemapRef(map, rectTransform);
}

// Only the two offsets are saved; the atlas state has to be generated again after loading.
void JmpDrawer::ReadFields(const nlohmann::json& fields) {
    platform::ReadField(fields, "offsetX", offsetX);
    platform::ReadField(fields, "offsetY", offsetY);
}

void JmpDrawer::WriteFields(nlohmann::json& fields) const {
    fields["offsetX"] = offsetX;
    fields["offsetY"] = offsetY;
}

void JmpDrawer::CallListener() const {
    if (luaListener) luaListener();
}

void JmpDrawer::ShowTexture(platform::Texture2DPtr texture) {
    if (platform::RawImage* widget = rawImage.get()) widget->setTexture(std::move(texture));
}

void JmpDrawer::SetWidgetEnabled(bool enabled) {
    if (platform::RawImage* widget = rawImage.get()) widget->setEnabled(enabled);
}

}  // namespace quarnel::sprite
