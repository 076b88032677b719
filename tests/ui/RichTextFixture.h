#pragma once

#include "../platform_ui/UiFixture.h"

#include "platform/ui/Font.h"
#include "platform/ui/Sprite.h"
#include "ui/AtlasSprites.h"
#include "ui/UIText.h"

#include <map>
#include <string>

namespace quarnel {

// A rich text on the canvas, font size 20, and a fake atlas manager that
// knows the sprites put into `atlas` (atlas name, sprite name).
class RichTextFixture : public platform::testing::UiFixture {
protected:
    RichTextFixture() {
        AtlasSprites::Set([this](const std::string& atlasName, const std::string& spriteName) {
            auto it = atlas.find(atlasName + "/" + spriteName);
            return it == atlas.end() ? nullptr : it->second;
        });
    }
    ~RichTextFixture() override {
        AtlasSprites::Set(nullptr);
        UIText::SetLinkClickHandler(nullptr);
    }

    UIText& MakeText(platform::Rect r, const char* name = "Rich") {
        UIText& t = *Box(name, r).AddComponent<UIText>();
        t.setFont(platform::Font::Load(platform::Font::kDefaultFontFile));
        t.setFontSize(20);
        return t;
    }
    // A one-colour square sprite.
    void AddSprite(const std::string& atlasName, const std::string& spriteName, platform::Color colour = {1, 1, 1, 1}) {
        auto texture = std::make_shared<platform::Texture2D>(4, 4);
        texture->SetPixels(std::vector<platform::Color>(16, colour));
        texture->Apply();
        atlas[atlasName + "/" + spriteName] = platform::Sprite::Create(spriteName, texture);
    }

    std::map<std::string, platform::SpritePtr> atlas;
};

}  // namespace quarnel
