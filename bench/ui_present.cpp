// Frames per second of the offscreen presenter for a panel of 200 widgets
// (100 images, 100 texts), against SDL's software renderer drawing the same
// quads from prepared vertex lists (the floor any presenter pays).
#include "platform/engine/Engine.h"
#include "platform/present/Presenter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasUpdate.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIDrawList.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace quarnel::platform;

constexpr int kWidth = 1280, kHeight = 720;

// Builds a 10 x 10 grid of cells, each an image with a text child, which makes the 200 widgets.
// Both benchmarks call it, so they draw the same panel.
void BuildPanel(Scene& scene) {
    GameObject& root = scene.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    // Loaded once and shared by all 100 labels.
    auto font = Font::Load(Font::kDefaultFontFile);
    for (int i = 0; i < 100; ++i) {
        // Integer division gives the row and the remainder the column: i = 37 is column 7, row 3,
        // so x = 885 and y = 220. The last cell ends at 1255 x 704, inside the 1280 x 720 target.
        float x = static_cast<float>((i % 10) * 125 + 10), y = static_cast<float>((i / 10) * 70 + 10);
        GameObject& cell = scene.CreateObject("Cell", &root);
        RectTransform& rt = cell.UseRectTransform();
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = {x, y};
        rt.sizeDelta = {120, 64};
        cell.AddComponent<Image>()->setColor({0.2f, 0.3f, 0.5f, 1});
        GameObject& label = scene.CreateObject("Label", &cell);
        RectTransform& lr = label.UseRectTransform();
        // Anchors at opposite corners with a zero sizeDelta stretch the label over its whole 120 x
        // 64 cell.
        lr.anchorMin = {0, 0};
        lr.anchorMax = {1, 1};
        lr.sizeDelta = {};
        auto* text = label.AddComponent<Text>();
        text->setFont(font);
        text->setFontSize(16);
        // Two lines per label, with the colour tag around the second only. The level wraps at 60,
        // so i = 75 shows Lv 15.
        text->setText("道具 " + std::to_string(i) + "\n<color=#FFD040>Lv " + std::to_string(i % 60) + "</color>");
    }
}

void BM_PresenterPanel200(benchmark::State& state) {
    Engine engine;
    BuildPanel(engine.scene());
    auto presenter = Presenter::CreateOffscreen(kWidth, kHeight);
    // An untimed first frame, so work needed only once for the scene does not weigh on the rate.
    presenter->Draw(engine.scene());
    for (auto _ : state) presenter->Draw(engine.scene());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PresenterPanel200)->Unit(benchmark::kMillisecond);

// Everything but the drawing happens once, before the loop: the panel is laid out, its draw list
// collected and each item turned into SDL vertices and indices. The timed part only clears and
// submits them.
void BM_SdlGeometryBaseline(benchmark::State& state) {
    Engine engine;
    BuildPanel(engine.scene());
    Screen::SetSize(kWidth, kHeight);
    // No presenter runs here, so the screen size is set and the canvas update run by hand before
    // the draw list and its vertices are read.
    CanvasUpdate::Run(engine.scene());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    // Applies to batches without a texture; a textured batch takes the blend mode of its texture,
    // which is why that is set separately below.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    struct Batch {
        SDL_Texture* texture;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    std::vector<Batch> batches;
    SDL_Texture* glyphs = nullptr;
    for (const DrawItem& item : UIDrawList::Collect(engine.scene())) {
        Batch batch{nullptr, {}, {}};
        const auto& quads = item.graphic->vertices();
        // An item without a main texture keeps the null pointer, and SDL then fills its triangles
        // from the vertex colours alone.
        if (const Texture2D* t = item.graphic->mainTexture()) {
            if (!glyphs) {
                glyphs = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, t->width(), t->height());
                SDL_SetTextureBlendMode(glyphs, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(glyphs, SDL_ScaleModeLinear);
            }
            batch.texture = glyphs;
        }
        for (const UIVertex& v : quads) {
            Vector2 p = item.localToWorld.Apply({v.position.x, v.position.y});
            // UI heights count upwards and SDL's downwards, so y = 10 becomes 710. The texture's v
            // coordinate is flipped likewise, 0.25 to 0.75.
            batch.vertices.push_back({{p.x, kHeight - p.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.uv0.x, 1 - v.uv0.y}});
        }
        // Four vertices make a quad, drawn as two triangles that share corners 0 and 2. The second
        // quad, q = 4, gives 4, 5, 6, 6, 7, 4. The bound skips a trailing group of fewer than
        // four, and the cast keeps the comparison signed.
        for (int q = 0; q + 3 < static_cast<int>(quads.size()); q += 4) {
            for (int k : {0, 1, 2, 2, 3, 0}) batch.indices.push_back(q + k);
        }
        batches.push_back(std::move(batch));
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const Batch& b : batches) {
            SDL_RenderGeometry(renderer, b.texture, b.vertices.data(), static_cast<int>(b.vertices.size()), b.indices.data(),
                               static_cast<int>(b.indices.size()));
        }
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Still null if no item had a texture. The texture goes before its renderer, and the renderer
    // before the surface it draws into.
    if (glyphs) SDL_DestroyTexture(glyphs);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_SdlGeometryBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
