#include "binder/ClassBuilder.h"
#include "binding/Subsystems.h"
#include "binding/Surface.h"
#include "binding/WidgetEvent.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace quarnel::binding {

using platform::Color;
using platform::Graphic;
using platform::Image;
using platform::RawImage;
using platform::Slider;
using platform::Text;

// The engine's drawn widgets and the slider, with what scripts need to
// restyle a screen: the colour, the text, the picture's size, the value. Showing and hiding go through
// `enabled` and `gameObject` of Component.
void RegisterWidgetSurface(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kEngineAndLibrary);
    Define<Graphic>(binder, ClassKind::ComponentClass, "", "Graphic")
        .BaseName("Component")
        .Property("color", [](Graphic& g) { return g.color(); }, [](Graphic& g, Color c) { g.setColor(c); })
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Method("SetVerticesDirty", &Graphic::SetVerticesDirty)
        .Method("SetAllDirty", &Graphic::SetAllDirty);

    Define<Text>(binder, ClassKind::ComponentClass, "", "Text")
        .BaseName("Graphic")
        .Property("text", [](Text& t) { return t.text(); }, [](Text& t, std::string text) { t.setText(std::move(text)); })
        .Property("fontSize", [](Text& t) { return t.fontSize(); }, [](Text& t, int size) { t.setFontSize(size); })
        .Property("font", [](Text& t) { return t.font(); }, [](Text& t, platform::FontPtr font) { t.setFont(std::move(font)); });

    Define<Image>(binder, ClassKind::ComponentClass, "", "Image")
        .BaseName("Graphic")
        // A copy of the script's sprite: the one given may belong to an atlas
        // or archive that goes away while the image still shows it.
        .Property("sprite", [](Image& i) { return i.sprite().get(); },
                  [](Image& i, platform::Sprite* s) { i.setSprite(s ? std::make_shared<platform::Sprite>(*s) : nullptr); })
        .Method("SetNativeSize", &Image::SetNativeSize);

    Define<RawImage>(binder, ClassKind::ComponentClass, "", "RawImage")
        .BaseName("Graphic")
        // Scripts hold textures without owning them, so the widget keeps its
        // own copy of the one given.
        .Property("texture", [](RawImage& r) { return r.texture().get(); },
                  [](RawImage& r, platform::Texture2D* texture) {
                      r.setTexture(texture ? std::make_shared<platform::Texture2D>(*texture) : nullptr);
                  })
        .Property("uvRect", [](RawImage& r) { return r.uvRect(); }, [](RawImage& r, platform::Rect uv) { r.setUvRect(uv); })
        .Method("SetNativeSize", &RawImage::SetNativeSize);

    auto slider = Define<Slider>(binder, ClassKind::ComponentClass, "", "Slider");
    slider.BaseName("Selectable")
        .Property("value", [](Slider& s) { return s.value(); }, [](Slider& s, float v) { s.setValue(v); })
        .ReadOnly("minValue", [](Slider& s) { return s.minValue(); })
        .ReadOnly("maxValue", [](Slider& s) { return s.maxValue(); })
        .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
    AddWidgetEvent<&Slider::onValueChanged>(binder, slider, "onValueChanged", "SliderEvent");
}

}  // namespace quarnel::binding
