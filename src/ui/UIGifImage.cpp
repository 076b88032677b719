/*
 * Shows a still sprite or steps through a list of frames on one image. SetSprite fills the list
 * and shows the first picture at once; Update then advances by game time, and does nothing while
 * the list is empty, as it is for a still sprite.
 */
#include "ui/UIGifImage.h"

#include "platform/core/Log.h"
#include "platform/engine/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/JsonFields.h"
#include "platform/ui/RefRemap.h"
#include "ui/AtlasSprites.h"

#include <algorithm>
#include <string>

namespace quarnel {

using namespace platform;

void UIGifImage::Awake() {
    image_ = gameObject()->GetComponent<Image>();
    if (!image_) image_ = gameObject()->AddComponent<Image>();
}

void UIGifImage::Show(const SpritePtr& sprite) {
    if (image_) image_->setSprite(sprite);
}

void UIGifImage::SetSprite(const std::string& atlasName, const std::string& spriteName, int spriteCount) {
    frames_.clear();
    if (spriteCount > 1) {
        if (spriteCount > MAX_FRAMES) {
            Log::Warning("UIGifImage: " + std::to_string(spriteCount) + " frames of " + spriteName + " asked for, the first " +
                         std::to_string(MAX_FRAMES) + " looked up");
        }
        for (int n = 0; n < std::min(spriteCount, MAX_FRAMES); ++n) {
            // Missing frames are skipped and the list closes up: a count of 3 for "fire" looks up
            // fire, fire1 and fire2, and without fire1 the list holds two frames.
            auto frame = AtlasSprites::Find(atlasName, n == 0 ? spriteName : spriteName + std::to_string(n));
            if (frame) frames_.push_back(std::move(frame));
        }
        Show(frames_.empty() ? nullptr : frames_.front());
    } else {
        Show(AtlasSprites::Find(atlasName, spriteName));
    }
    // An index left from a longer list could lie past the end of the new one.
    current_ = 0;
}

void UIGifImage::Update() {
    if (frames_.empty() || Time::time() < nextChange_) return;
    const double now = Time::time();
    Show(frames_[current_]);
    nextChange_ = now + updateInterval;
    if (++current_ >= frames_.size()) {
        current_ = 0;
        // The pause replaces the last frame's interval and is never shorter than it: 0.3 and 1
        // give 1 second, 0.3 and 0 give 0.3.
        nextChange_ = now + std::max(updateInterval, roundInterval);
    }
}

void UIGifImage::ReadFields(const nlohmann::json& fields) {
    ReadField(fields, "updateInterval", updateInterval);
    ReadField(fields, "roundInterval", roundInterval);
}

void UIGifImage::WriteFields(nlohmann::json& fields) const {
    fields["updateInterval"] = updateInterval;
    fields["roundInterval"] = roundInterval;
}

void UIGifImage::RemapReferences(const ReferenceMap& map) { RemapRef(map, image_); }

}  // namespace quarnel
