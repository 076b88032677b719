// The legacy image store for scripts: TextureManager, its use kinds and the
// BMP page images it draws.
#include "binder/ClassBuilder.h"
#include "binding/Subsystems.h"
#include "binding/Surface.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/core/Error.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/RawImage.h"
#include "resource/TextureManager.h"

namespace quarnel::binding {
namespace {

using platform::RawImage;
using platform::Texture2D;
using T = TextureManager;

// Shared by the two drawing functions, which need a texture reference; a nil argument becomes a
// script error before any drawing starts.
Texture2D& RequiredTexture(Texture2D* texture) {
    if (!texture) throw platform::ArgumentError("tex is nil");
    return *texture;
}

// Reads a BMP file's bytes as the page data of a picture name.
struct BmpLoader {
    static std::shared_ptr<SimpleBmpData> Load(const std::string& name, const Bytes& bytes) {
        return T::LoadSimpleBmp(name, bytes);
    }
};

// No constructor is registered for the page data, so scripts get it from the loader's Load or from
// GetSimpleBmpData. The sizes they read are absWidth and absHeight under shorter names.
void RegisterPageImages(Binder& binder) {
    Define<SimpleBmpData>(binder, ClassKind::Class, "", "SimpleBmpData")
        .ReadOnly("name", &SimpleBmpData::name)
        .ReadOnly("width", &SimpleBmpData::absWidth)
        .ReadOnly("height", &SimpleBmpData::absHeight)
        .ReadOnly("bitsPerPixel", [](SimpleBmpData& d) { return static_cast<int>(d.bitsPerPixel); });
    // Registered as a method although the work is static: scripts call it on the loader object,
    // which the lambda ignores.
    Define<BmpLoader>(binder, ClassKind::Class, "", "BmpLoader").Method("Load", [](BmpLoader&, std::string name, Bytes bytes) {
        return BmpLoader::Load(name, bytes);
    });
}

void RegisterTextureManager(Binder& binder) {
    // Scripts hand these numbers back as the use type of the image calls below, so they must agree
    // with the C++ ETextureUseType.
    DefineEnum(binder, "", "ETextureUseType",
               {{"None", 0}, {"UI", 1}, {"Scene", 2}, {"EffectLight", 3}, {"Fight", 4}, {"Event", 5}, {"Role", 6}});
    // Made once, on the first registration, and shared from then on. Being static, it can be used
    // in the BmpLoader lambda without a capture, and each read gives the same object.
    static const auto loader = std::make_shared<BmpLoader>();
    Define<T>(binder, ClassKind::Class, "", "TextureManager")
        .New<>()
        .Function("Init", &T::Init)
        .Function("Clear", &T::Clear)
        .Function("CheckTextureCost", &T::CheckTextureCost)
        .Function("GetJpg", [](ETextureUseType useType, std::string name) { return T::GetJpg(useType, name); })
        .Function("GetBmp", [](ETextureUseType useType, std::string name) { return T::GetBmp(useType, name); })
        .Function("GetBmpByCallBack",
                  [](ETextureUseType useType, std::string name, LuaFunctionRef callback) {
                      // The callback is captured by copy, so the function reference stays valid
                      // even if the texture arrives after this call has returned.
                      T::GetBmpByCallBack(useType, name, [callback](Texture2D* texture) { callback.Call(texture); });
                  })
        .Function("SetPng", [](ETextureUseType useType, std::string name, RawImage* rawImage) {
            T::SetPng(useType, name, rawImage);
        })
        .Function("SetPngByCallBack",
                  [](ETextureUseType useType, std::string name, RawImage* rawImage, LuaFunctionRef callback) {
                      // Passes the outcome on as a boolean, so the script's function can tell
                      // success from failure.
                      T::SetPngByCallBack(useType, name, rawImage, [callback](bool done) { callback.Call(done); });
                  })
        .Function("GetPngSingleTexture",
                  [](std::string name, LuaFunctionRef callback) {
                      T::GetPngSingleTexture(name, [callback](platform::Texture2DPtr texture) {
                          // Engine objects reach scripts as handles: the engine holds
                          // the uncached texture, as it holds every asset it hands out.
                          if (texture) platform::LoadedAssets::Current().Keep(texture);
                          callback.Call(texture.get());
                      });
                  })
        .Function("UnUesTestureAsset", &T::UnUesTestureAsset)
        .Function("ClearUseType", &T::ClearUseType)
        .Function("GetAssetSize", &T::GetAssetSize)
        .Function("GetSimpleBmpData", &T::GetSimpleBmpData)
        .Function("DrawSimpleBmp",
                  [](Texture2D* tex, std::shared_ptr<SimpleBmpData> bmpData, int start, int page) {
                      T::DrawSimpleBmp(RequiredTexture(tex), bmpData.get(), start, page);
                  })
        .Function("DrawTexture", [](Texture2D* tex, Bytes rawData) { T::DrawTexture(RequiredTexture(tex), rawData); })
        .StaticReadOnly("BmpLoader", [] { return loader; })
        .StaticReadOnly("PMG_PACKEDNAME", [] { return std::string(T::PMG_PACKEDNAME); })
        .StaticReadOnly("JMG_PACKEDNAME", [] { return std::string(T::JMG_PACKEDNAME); });
}

}  // namespace

void RegisterTextureSurface(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kSpritesAndCharacters);
    RegisterPageImages(binder);
    RegisterTextureManager(binder);
}

}  // namespace quarnel::binding
