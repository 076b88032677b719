// Characters per second from JmpDrawer::GenerateAndDraw to the first frame on
// the widget (nine layers of 60 animations x 8 frames read, combined,
// tinted, packed on the atlas workers and uploaded), against composing the
// same nine layers alone. The ratio (drawn time / composed time) is the last
// counter printed.
#include "BenchCharacter.h"

#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RawImage.h"
#include "sprite/JmpDrawer.h"
#include "sprite/TexturePool.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

using namespace quarnel;
using namespace quarnel::bench;

const JmpDrawer::PictureIds PICTURES = {1, 2, 3, 4, 5, 6, 7, 8, 9};

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Composing the nine layers the way the drawer does, timed over `count` characters.
double ComposeSeconds(const Character& character, int count) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) benchmark::DoNotOptimize(character.Compose());
    return Seconds(start);
}

void BM_GenerateAndDrawToFirstFrame(benchmark::State& state) {
    const Character& character = TheCharacter();
    platform::Engine engine;
    platform::GameObject& object = engine.scene().CreateObject("Character");
    object.UseRectTransform();
    auto* widget = object.AddComponent<platform::RawImage>();
    auto* drawer = object.AddComponent<JmpDrawer>();
    bool arrived = false;
    drawer->luaListener = [&arrived] { arrived = true; };
    std::int32_t tint = 0;
    int characters = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // A new tint each time: a changed key, so nothing is skipped.
        arrived = false;
        drawer->GenerateAndDraw(PICTURES, {++tint, 0, 0, 0, 0}, std::nullopt);
        while (!arrived) {
            engine.Step(0);
            if (!arrived) std::this_thread::yield();
        }
        if (!widget->enabled()) state.SkipWithError("the first frame was not shown");
        ++characters;
    }
    const double drawSeconds = Seconds(start);
    drawer->Disable();
    TexturePool::Clear();
    state.counters["characters_per_s"] = benchmark::Counter(characters, benchmark::Counter::kIsRate);
    const double composeSeconds = ComposeSeconds(character, characters);
    state.counters["composed_alone_per_s"] = composeSeconds > 0 ? characters / composeSeconds : 0;
    state.counters["ratio_draw_vs_compose"] = composeSeconds > 0 ? drawSeconds / composeSeconds : 0;
}
BENCHMARK(BM_GenerateAndDrawToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
