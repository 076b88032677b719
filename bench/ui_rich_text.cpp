// A 2,000-character rich text with 50 links and 20 inline pictures laid out
// and drawn every frame, against a plain Text holding the same characters
// (the links' shown text in their place, the picture tags as placeholder
// boxes). Each frame marks the text stale, steps the engine (the rich text
// moves its pictures) and draws offscreen; the layout alone (glyph quads,
// link boxes and underlines, collapsed placeholders) is timed apart. The
// ratios, rich over plain, are printed last.
#include "platform/engine/Engine.h"
#include "platform/present/Presenter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "ui/AtlasSprites.h"
#include "ui/UIText.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace quarnel;
using namespace quarnel::platform;

constexpr std::size_t kCharacters = 2000;
constexpr int kLinks = 50;

// Links (one in five coloured) and pictures spread evenly, then plain words
// up to the length.
std::string RichSample() {
    std::string text;
    for (int link = 0; link < kLinks; ++link) {
        const std::string shown = "w" + std::to_string(link);
        text += "<url=" + std::to_string(link) + ">" + (link % 5 == 0 ? "<color=#FD0>" + shown + "</color>" : shown) +
                "</url> ";
        if (link % 5 < 2) text += "<quad a=E s=s size=24 h=24 c=2 o=4 /> ";
    }
    while (text.size() < kCharacters) text += text.size() % 7 == 0 ? ' ' : 'a';
    return text;
}

struct Stage {
    Stage() : engine(), presenter(Presenter::CreateOffscreen(800, 600)) {
        Screen::SetSize(800, 600);
        GameObject& canvas = engine.scene().CreateObject("Canvas");
        canvas.AddComponent<Canvas>()->referenceResolution = {800, 600};
        holder = &engine.scene().CreateObject("Text", &canvas);
        holder->UseRectTransform().sizeDelta = {780, 580};
    }
    template <class T>
    T& Add() {
        T& text = *holder->AddComponent<T>();
        text.setFont(Font::Load(Font::kDefaultFontFile));
        text.setFontSize(16);
        text.setVerticalOverflow(VerticalWrapMode::Overflow);
        return text;
    }
    void Layout(Text& text) {
        text.SetVerticesDirty();
        benchmark::DoNotOptimize(text.vertices().data());
    }
    void Frame(Text& text) {
        text.SetVerticesDirty();
        engine.Step(1.0f / 60);
        presenter->Draw(engine.scene());
    }

    Engine engine;
    std::unique_ptr<Presenter> presenter;
    GameObject* holder = nullptr;
};

// `drawn`: a whole frame per iteration, else the layout alone.
void RichText(benchmark::State& state, bool drawn) {
    auto sprite = Sprite::Create("s", std::make_shared<Texture2D>(8, 8));
    AtlasSprites::Set([sprite](const std::string&, const std::string& name) { return name == "s" ? sprite : nullptr; });
    Stage stage;
    UIText& text = stage.Add<UIText>();
    text.setText(RichSample());
    stage.Frame(text);
    stage.Frame(text);
    for (auto _ : state) drawn ? stage.Frame(text) : stage.Layout(text);
    state.counters["links"] = static_cast<double>(text.links().size());
    state.counters["pictures"] = static_cast<double>(text.pictures().size());
    state.counters["layouts_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    AtlasSprites::Set(nullptr);
}

void PlainText(benchmark::State& state, bool drawn) {
    Stage processed;
    UIText& rich = processed.Add<UIText>();
    rich.setText(RichSample());
    const std::string sameCharacters = rich.text();
    Stage stage;
    Text& text = stage.Add<Text>();
    text.setText(sameCharacters);
    stage.Frame(text);
    for (auto _ : state) drawn ? stage.Frame(text) : stage.Layout(text);
    state.counters["layouts_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(RichText, Layout, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PlainText, Layout, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RichText, LayoutAndDraw, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PlainText, LayoutAndDraw, true)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (RichSample().size() != kCharacters) {
        std::fprintf(stderr, "the sample's links and pictures take %zu characters, more than %zu\n", RichSample().size(),
                     kCharacters);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    struct Reporter : benchmark::ConsoleReporter {
        std::map<std::string, double> frameNs;
        void ReportRuns(const std::vector<Run>& runs) override {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& run : runs) frameNs[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* kind : {"Layout", "LayoutAndDraw"}) {
        auto rich = reporter.frameNs.find(std::string("RichText/") + kind);
        auto plain = reporter.frameNs.find(std::string("PlainText/") + kind);
        if (rich == reporter.frameNs.end() || plain == reporter.frameNs.end() || plain->second <= 0) continue;
        std::printf("%s: rich text cost / plain text of the same characters: %.2f\n", kind, rich->second / plain->second);
    }
    benchmark::Shutdown();
    return 0;
}
