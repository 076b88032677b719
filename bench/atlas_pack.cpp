// Atlases of a composed nine-layer character (13 animations x 8 frames of
// mixed block sizes): our packer plus rasteriser (frames per second), and the
// same rectangles packed by stb_rect_pack into the smallest power-of-two
// area it accepts and rasterised by the same kind of loop. The side-by-side
// benchmark reports time_ratio = ours / stb and area_ratio = our atlas area /
// stb's, measured in the same run on the same frames.
#include "sprite/ImagePacker.h"
#include "sprite/Jmp.h"

#include <benchmark/benchmark.h>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>

#include <algorithm>
#include <chrono>
#include <random>

namespace {

using namespace quarnel::sprite;

constexpr int ANIMATIONS = 13;
constexpr int FRAMES = 8;
constexpr int CANVAS_W = 96, CANVAS_H = 112;

struct LayerSpec {
    ERolePart part;
    int blockW, blockH;
    // Lowest of the sixteen colour indices a layer uses. The highest value generated is 224 + 15 =
    // 239, below the 254 from which PackStb skips pixels.
    std::uint8_t firstValue;
};

const LayerSpec LAYERS[] = {
    {ERolePart::Body, 40, 80, 48},    {ERolePart::Hair, 30, 24, 32},    {ERolePart::Helm, 32, 20, 16},
    {ERolePart::Wrist, 36, 10, 192},  {ERolePart::Boots, 30, 14, 144},  {ERolePart::Clothes, 40, 50, 64},
    {ERolePart::Clothes, 44, 40, 80}, {ERolePart::Weapon, 56, 60, 160}, {ERolePart::Cape, 48, 64, 224},
};

JmpPtr MakeLayer(const LayerSpec& spec, std::mt19937& random) {
    auto jmp = std::make_shared<Jmp>();
    jmp->rolePart = spec.part;
    // One entry for each possible 8-bit pixel value, so a lookup by pixel cannot run past the end.
    jmp->colorTable.resize(256);
    jmp->bmps.emplace(80);
    for (int a = 0; a < ANIMATIONS; ++a) {
        AnimationFrames& frames = (*jmp->bmps)[static_cast<std::size_t>(a)].emplace();
        for (int f = 0; f < FRAMES; ++f) {
            // Poses differ in reach: blocks shrink or grow by up to a third.
            const int w = std::max(4, spec.blockW * (2 + static_cast<int>(random() % 3)) / 3);
            // The factor is 2/3, 1 or 4/3, multiplied before the integer division: a body height
            // of 80 becomes 53, 80 or 106.
            const int h = std::max(4, spec.blockH * (2 + static_cast<int>(random() % 3)) / 3);
            auto bmp = std::make_shared<Bmp>();
            bmp->width = CANVAS_W;
            bmp->height = CANVAS_H;
            // Keeps the block within the canvas, which the offset calculation below relies on: a
            // wider block would make its divisor zero or wrap it round to a huge unsigned number.
            bmp->dataWidth = std::min(w, CANVAS_W);
            bmp->dataHeight = std::min(h, CANVAS_H);
            bmp->dataOffsetX = static_cast<std::int32_t>(random() % static_cast<unsigned>(CANVAS_W - bmp->dataWidth + 1));
            bmp->dataOffsetY = static_cast<std::int32_t>(random() % static_cast<unsigned>(CANVAS_H - bmp->dataHeight + 1));
            bmp->data.emplace(static_cast<std::size_t>(bmp->dataWidth * bmp->dataHeight));
            // About one pixel in four is 0, which the rasteriser leaves blank.
            for (auto& v : *bmp->data) v = random() % 4 == 0 ? 0 : static_cast<std::uint8_t>(spec.firstValue + random() % 16);
            frames.push_back(std::move(bmp));
        }
    }
    return jmp;
}

// The combined sprite supplies the palette, and frames is a flat list of its non-null pictures in
// animation order. Both packers read this same list, so they get identical rectangles.
struct Character {
    JmpPtr sprite;
    std::vector<BmpPtr> frames;
};

// Built once from a fixed seed on the first call. The benchmarks call it ahead of their timing
// loops, so generating and combining the layers is not measured.
const Character& TheCharacter() {
    static const Character character = [] {
        std::mt19937 random(11);
        std::vector<JmpPtr> layers;
        for (const LayerSpec& spec : LAYERS) layers.push_back(MakeLayer(spec, random));
        Character c;
        c.sprite = Jmp::Combine(layers);
        for (const AnimationSlot& slot : *c.sprite->bmps) {
            if (!slot) continue;
            for (const BmpPtr& frame : *slot) {
                if (frame) c.frames.push_back(frame);
            }
        }
        return c;
    }();
    return character;
}

// An atlas and its pixels at two bytes each; the default of 0 x 0 stands for a failed pack.
struct Result {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Uses a new packer on each call, so every iteration pays for the whole job. On any code but
// Success it returns an empty Result, which would show up as an atlas size and area ratio of 0.
Result PackOurs(const Character& character) {
    ImagePacker packer;
    std::optional<AtlasInfo> atlas;
    if (packer.PackImage(character.frames, character.sprite->colorTable, true, false, 4096, 4096, 0, 7, atlas) !=
        FailCode::Success) {
        return {};
    }
    return {atlas->width, atlas->height, std::move(atlas->rawData)};
}

// The smallest power-of-two atlas stb packs every frame into, growing the
// smaller side first, then the same RGB 5-6-5 rasterising as ours.
Result PackStb(const Character& character) {
    std::vector<stbrp_rect> rects(character.frames.size());
    long long area = 0;
    int widest = 1, tallest = 1;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        // The id ties a placed rectangle back to its frame when the pixels are copied.
        rects[i].id = static_cast<int>(i);
        rects[i].w = character.frames[i]->dataWidth;
        rects[i].h = character.frames[i]->dataHeight;
        area += static_cast<long long>(rects[i].w) * rects[i].h;
        widest = std::max(widest, rects[i].w);
        tallest = std::max(tallest, rects[i].h);
    }
    // Starts with sides that fit the widest and the tallest frame, so no single frame can be too
    // big. The doubling that follows skips sizes with too little area: for 20,000 pixels of
    // frames, 128 x 128 holds only 16,384, so the width doubles to give 256 x 128.
    int width = ImagePacker::NextPowerOfTwo(widest);
    int height = ImagePacker::NextPowerOfTwo(tallest);
    while (static_cast<long long>(width) * height < area) (height < width ? height : width) *= 2;
    std::vector<stbrp_node> nodes;
    for (;;) {
        // With as many nodes as the atlas is wide, stb_rect_pack does not need to round widths up
        // to a coarser grid. The width may have doubled since the last attempt, so this is set on
        // each pass.
        nodes.resize(static_cast<std::size_t>(width));
        stbrp_context context;
        stbrp_init_target(&context, width, height, nodes.data(), static_cast<int>(nodes.size()));
        for (stbrp_rect& r : rects) r.was_packed = 0;
        // The result is 1 only when every rectangle was placed. Otherwise the smaller side doubles
        // and all of them are packed again from an empty target.
        if (stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())) == 1) break;
        (height < width ? height : width) *= 2;
    }

    // Zero-filled, so padding and skipped pixels stay 0 without being written.
    Result result{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 2, 0)};
    const std::vector<VasheColor>& palette = character.sprite->colorTable;
    for (const stbrp_rect& r : rects) {
        const Bmp& frame = *character.frames[static_cast<std::size_t>(r.id)];
        for (int i = 0; i < frame.dataHeight; ++i) {
            // Flips the atlas vertically: in an atlas 256 high, the top line of a frame placed at
            // y 0 lands in row 255 and its next line in row 254.
            const std::size_t row = static_cast<std::size_t>(width) * static_cast<std::size_t>(height - 1 - r.y - i) +
                                    static_cast<std::size_t>(r.x);
            for (int j = 0; j < frame.dataWidth; ++j) {
                const std::uint8_t v = frame.Pixel(j, i);
                if (v == 0 || v >= 254) continue;
                const VasheColor& c = palette[v];
                // Keeps the top 5, 6 and 5 bits of the channels: red 255, green 128, blue 0 gives
                // 0xFC00, stored low byte first as 00 FC.
                const auto packed = static_cast<std::uint16_t>((c.r() >> 3) << 11 | (c.g() >> 2) << 5 | (c.b() >> 3));
                result.pixels[2 * (row + static_cast<std::size_t>(j))] = static_cast<std::uint8_t>(packed & 0xFF);
                result.pixels[2 * (row + static_cast<std::size_t>(j)) + 1] = static_cast<std::uint8_t>(packed >> 8);
            }
        }
    }
    return result;
}

void Report(benchmark::State& state, const Result& result) {
    const auto frames = static_cast<double>(TheCharacter().frames.size());
    state.counters["frames"] = frames;
    // A rate counter is divided by the elapsed time, so this total of frames over all iterations
    // becomes frames per second.
    state.counters["frames_per_s"] = benchmark::Counter(frames * static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate);
    state.counters["atlas_w"] = result.width;
    state.counters["atlas_h"] = result.height;
}

void BM_AtlasPackAndRasterise(benchmark::State& state) {
    const Character& character = TheCharacter();
    Result result;
    for (auto _ : state) {
        result = PackOurs(character);
        benchmark::DoNotOptimize(result.pixels.data());
    }
    Report(state, result);
}
BENCHMARK(BM_AtlasPackAndRasterise)->Unit(benchmark::kMillisecond);

void BM_StbRectPackAndRasterise(benchmark::State& state) {
    const Character& character = TheCharacter();
    Result result;
    for (auto _ : state) {
        result = PackStb(character);
        benchmark::DoNotOptimize(result.pixels.data());
    }
    Report(state, result);
}
BENCHMARK(BM_StbRectPackAndRasterise)->Unit(benchmark::kMillisecond);

// Both in every iteration, timed apart: the ratios of one run.
void BM_AtlasVersusStb(benchmark::State& state) {
    const Character& character = TheCharacter();
    double ours = 0, stb = 0;
    Result oursResult, stbResult;
    for (auto _ : state) {
        // The middle time stamp ends our span and starts stb's, so nothing falls between them.
        // From the second iteration on, each span also includes freeing that side's previous
        // pixels.
        auto start = std::chrono::steady_clock::now();
        oursResult = PackOurs(character);
        auto middle = std::chrono::steady_clock::now();
        stbResult = PackStb(character);
        auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(oursResult.pixels.data());
        benchmark::DoNotOptimize(stbResult.pixels.data());
        ours += std::chrono::duration<double>(middle - start).count();
        stb += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["time_ratio"] = stb > 0 ? ours / stb : 0;
    // The lower bound of 1 avoids a division by zero if stb's result is still empty. An atlas of
    // 512 x 256 against 512 x 512 gives 0.5.
    state.counters["area_ratio"] =
        static_cast<double>(oursResult.width) * oursResult.height /
        std::max(1.0, static_cast<double>(stbResult.width) * stbResult.height);
}
BENCHMARK(BM_AtlasVersusStb)->Unit(benchmark::kMillisecond);

}  // namespace
