/*
 * Keeps the books for one cached texture: which uses hold it, which widgets it was put on and when
 * it was last asked for. Its cost in pixels enters the caller's UI total when the UI use is first
 * added and leaves it when that use ends or the asset is disposed of.
 */
#include "resource/TextureAsset.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/RawImage.h"

#include <algorithm>

namespace quarnel {

// Members are initialised in declaration order, so assetCost reads the parameter `texture` before
// the move empties it; keep assetCost declared ahead of the texture.
TextureAsset::TextureAsset(std::string name, platform::Texture2DPtr texture)
    : assetCost(std::int64_t{texture->width()} * texture->height()), texture(std::move(texture)), name(std::move(name)) {}

bool TextureAsset::IsShown() const {
    return std::any_of(refs.begin(), refs.end(), [this](const platform::Ref<platform::RawImage>& ref) {
        const platform::RawImage* widget = ref.get();
        return widget && widget->texture() == texture && widget->gameObject() &&
               widget->gameObject()->activeInHierarchy();
    });
}

void TextureAsset::AddUse(ETextureUseType useType, std::int64_t& totalUICost) {
    // insert reports success just for a use not yet held, so two UI requests for a 256 x 256
    // texture add 65536 once.
    if (users.insert(useType).second && useType == ETextureUseType::UI) totalUICost += assetCost;
}

platform::Texture2D* TextureAsset::GetTexture(ETextureUseType useType, double now, std::int64_t& totalUICost) {
    AddUse(useType, totalUICost);
    verTime = now;
    return texture.get();
}

void TextureAsset::ShowOn(platform::RawImage& widget, ETextureUseType useType, double now, std::int64_t& totalUICost) {
    GetTexture(useType, now, totalUICost);
    if (std::find(refs.begin(), refs.end(), &widget) == refs.end()) refs.emplace_back(&widget);
    widget.setTexture(texture);
}

void TextureAsset::Forget(const platform::RawImage& widget) {
    std::erase_if(refs, [&](const platform::Ref<platform::RawImage>& ref) { return ref.get() == &widget; });
}

void TextureAsset::UnUse(ETextureUseType useType, std::int64_t& totalUICost) {
    // erase returns 0 for a use not held, so a repeated call does not subtract the cost twice.
    if (users.erase(useType) && useType == ETextureUseType::UI) totalUICost -= assetCost;
}

void TextureAsset::Dispose(std::int64_t& totalUICost) {
    if (users.contains(ETextureUseType::UI)) totalUICost -= assetCost;
    users.clear();
    for (const platform::Ref<platform::RawImage>& ref : refs) {
        platform::RawImage* widget = ref.get();
        if (widget && widget->texture() == texture) widget->setTexture(nullptr);
    }
    refs.clear();
    texture.reset();
}

}  // namespace quarnel
