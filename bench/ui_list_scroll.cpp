// A recycling list scrolled by one item per frame: the frame cost and the
// item callbacks per frame with 10,000 and with 100,000 entries. The list
// touches only the items that crossed a cell boundary, so both stay the
// same whatever the length; the ratio of the frame costs is printed.
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Screen.h"
#include "ui/UIScrollContent.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace quarnel;
using namespace quarnel::platform;

constexpr float kCell = 100;

// A window 300 x 400 over a one-column list of 100-high cells.
UIScrollContent& BuildList(Scene& scene, int entries, long* callbacks) {
    Screen::SetSize(800, 600);
    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& view = scene.CreateObject("Scroll", &canvas);
    view.UseRectTransform().sizeDelta = {300, 400};
    auto* scroll = view.AddComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->inertia = false;
    GameObject& content = scene.CreateObject("Content", &view);
    RectTransform& rect = content.UseRectTransform();
    // Anchored and pivoted at the view's top left corner, the content moves up as
    // anchoredPosition.y grows, which brings later entries into the window.
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 1};
    GameObject& item = scene.CreateObject(std::string(UIScrollContent::kTemplateName), &content);
    item.UseRectTransform().sizeDelta = {300, kCell};
    item.AddComponent<Image>();
    auto* list = content.AddComponent<UIScrollContent>();
    list->spacing = {300, kCell};
    // Set before Initialize and Refresh, so calls made during setup reach it too. The pointer is
    // captured, so the count lands in the caller's variable, which the benchmark can reset.
    list->onItemChange = [callbacks](int, int) {
        ++*callbacks;
        return true;
    };
    list->Initialize(entries);
    list->Refresh();
    return *list;
}

// The entry count comes from Arg. Each iteration moves the content by one cell height and steps
// the engine once.
void BM_ScrollOneItemPerFrame(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    Engine engine;
    long callbacks = 0;
    UIScrollContent& list = BuildList(engine.scene(), entries, &callbacks);
    RectTransform& content = list.rectTransform();
    // For 10,000 entries this is 999,000, ten cells short of the full length, so the 400-high
    // window never runs past the last entry. With 100,000 entries the positions stay below 2^24,
    // where a float still holds every multiple of 100 exactly.
    const float end = kCell * static_cast<float>(entries - 10);
    // The first frame after the build runs untimed, and the counter is cleared after it, so
    // callbacks_per_frame covers the timed frames alone.
    engine.Step(1.0f / 60);
    callbacks = 0;
    for (auto _ : state) {
        float y = content.anchoredPosition.y + kCell;
        // With 10,000 entries y goes from 998,900 back to 0, so one frame in 9,990 is a jump to
        // the top instead of a one-cell step.
        content.anchoredPosition.y = y < end ? y : 0;
        engine.Step(1.0f / 60);
    }
    state.counters["callbacks_per_frame"] =
        static_cast<double>(callbacks) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ScrollOneItemPerFrame)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Reporter : benchmark::ConsoleReporter {
        // Kept between calls, since the two lengths can be reported in separate ReportRuns calls
        // and the ratio needs both.
        std::map<std::string, double> frameNs;
        void ReportRuns(const std::vector<Run>& runs) override {
            ConsoleReporter::ReportRuns(runs);
            // The value is in the run's own unit, microseconds as registered above. Both lengths
            // share it, so it cancels out in the ratio.
            for (const Run& run : runs) frameNs[run.benchmark_name()] = run.GetAdjustedRealTime();
            auto small = frameNs.find("BM_ScrollOneItemPerFrame/10000");
            auto large = frameNs.find("BM_ScrollOneItemPerFrame/100000");
            if (small != frameNs.end() && large != frameNs.end() && small->second > 0) {
                std::printf("frame cost with 100,000 entries / with 10,000: %.2f\n", large->second / small->second);
                // Emptied after printing, so the line appears once per pair of results.
                frameNs.clear();
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
