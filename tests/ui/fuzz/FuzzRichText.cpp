// Rich-text markup on arbitrary bytes: the first byte picks the layout
// (wrapping, a narrow or wide box, a best-fit width limit), the rest is the
// text. It goes through a link-and-picture text on a canvas, its layout and
// mesh, a frame that places its inline pictures, and the text generator's
// own measures. A picture tag whose numbers do not parse is the only error.
#include "fuzz/FuzzCheck.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasUpdate.h"
#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextGenerator.h"
#include "ui/UIText.h"
#include "ui/UITextBestFit.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

using namespace quarnel;
using namespace quarnel::platform;

namespace {

// One engine and canvas for the whole run: the text object is made anew for
// every input, so no state leaks from one input into the next.
struct Stage {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Engine engine{clock};
    GameObject* canvas = nullptr;
    std::shared_ptr<Font> font = Font::Load(Font::kDefaultFontFile);

    Stage() {
        Log::SetConsoleEnabled(false);
        Screen::SetSize(800, 600);
        canvas = &engine.scene().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
};

Stage& TheStage() {
    static Stage* stage = new Stage;
    return *stage;
}

void CheckText(Stage& stage, const std::string& text, std::uint8_t layout) {
    GameObject& object = stage.engine.scene().CreateObject("Rich", stage.canvas);
    RectTransform& rt = object.UseRectTransform();
    rt.sizeDelta = {layout & 1 ? 40.0f : 400.0f, 300};
    UIText& rich = *object.AddComponent<UIText>();
    rich.setFont(stage.font);
    rich.setFontSize(8 + layout % 24);
    if (layout & 2) object.AddComponent<UITextBestFit>()->charecterLimit = layout % 7;
    try {
        rich.setText(text);
    } catch (const FormatError&) {
    }
    CanvasUpdate::Run(stage.engine.scene());
    const std::vector<UIVertex>& quads = rich.vertices();
    fuzz::Check(quads.size() % 4 == 0);
    for (const ImageInfo& picture : rich.pictures()) fuzz::Check(picture.vertexIndex % 4 == 0);
    for (const UrlInfo& link : rich.links()) fuzz::Check(link.startIndex % 4 == 0 && link.endIndex >= link.startIndex - 1);
    stage.clock->Advance(0.1);
    stage.engine.Step(0.1f);
    stage.engine.scene().DestroyImmediate(object);
}

void CheckGenerator(Stage& stage, const std::string& text, std::uint8_t layout) {
    TextGenerationSettings settings;
    settings.font = stage.font.get();
    settings.fontSize = 8 + layout % 24;
    settings.horizontalOverflow = layout & 4 ? HorizontalWrapMode::Overflow : HorizontalWrapMode::Wrap;
    settings.verticalOverflow = layout & 8 ? VerticalWrapMode::Overflow : VerticalWrapMode::Truncate;
    settings.rect = {0, 0, layout & 1 ? 40.0f : 400.0f, 100};
    TextGenerator generator;
    generator.Populate(text, settings);
    fuzz::Check(generator.vertices().size() % 4 == 0);
    TextGenerator::PreferredWidth(text, settings);
    TextGenerator::PreferredHeight(text, settings);
    UIText::VisibleLength(Utf8ToUtf16(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    Stage& stage = TheStage();
    CheckText(stage, text, data[0]);
    CheckGenerator(stage, text, data[0]);
    return 0;
}
