// Text layout cost per 1,000 glyphs (mixed Chinese, ASCII, spaces and colour
// tags, wrapped at 400 units), against FreeType looking up the advance of
// the same characters (the least a layout must do per glyph).
#include "platform/ui/Font.h"
#include "platform/ui/TextGenerator.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <string>
#include <vector>

namespace {

using namespace quarnel::platform;

// 56 x 18 = 1,008 visible glyphs.
std::string SampleText() {
    // Spaces and colour tags add no visible glyphs: 4 + 5 + 1 + 6 + 2 = 18 per repeat. The i % 10
    // keeps the number to one digit, so each repeat has the same count.
    std::string text;
    for (int i = 0; i < 56; ++i) text += "遊戲版本 <color=#FF8000>Level " + std::to_string(i % 10) + "</color> 載入資料錯誤ok ";
    return text;
}

// The same characters as SampleText without its spaces and tags, already decoded, so the FreeType
// loop spends no time on UTF-8 or markup.
std::vector<char32_t> CodePoints() {
    std::vector<char32_t> points;
    for (int i = 0; i < 56; ++i) {
        for (char32_t c : std::u32string(U"遊戲版本Level") + static_cast<char32_t>(U'0' + i % 10) + U"載入資料錯誤ok") points.push_back(c);
    }
    return points;
}

void BM_TextLayout1000Glyphs(benchmark::State& state) {
    auto font = Font::Load(Font::kDefaultFontFile);
    TextGenerationSettings settings;
    settings.font = font.get();
    settings.fontSize = 20;
    settings.rect = {0, 0, 400, 10000};
    std::string text = SampleText();
    TextGenerator generator;
    // One untimed run supplies the glyph count, at four vertices per glyph, and keeps first-call
    // work out of the loop.
    generator.Populate(text, settings);
    std::size_t glyphs = generator.vertices().size() / 4;
    for (auto _ : state) {
        generator.Populate(text, settings);
        benchmark::DoNotOptimize(generator.vertices().data());
    }
    state.counters["glyphs"] = static_cast<double>(glyphs);
    // Both benchmarks count glyphs as items, so their items-per-second figures compare directly.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * glyphs));
}
BENCHMARK(BM_TextLayout1000Glyphs)->Unit(benchmark::kMicrosecond);

void BM_FreeTypeAdvances1000Glyphs(benchmark::State& state) {
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Face face;
    FT_New_Face(library, Font::kDefaultFontFile, 0, &face);
    // Width 0 means the same as the height; 20 matches the layout benchmark's font size.
    FT_Set_Pixel_Sizes(face, 0, 20);
    std::vector<char32_t> points = CodePoints();
    for (auto _ : state) {
        FT_Fixed total = 0;
        for (char32_t c : points) {
            // Reset for each character, so a failed lookup adds nothing to the total.
            FT_Fixed advance = 0;
            FT_Get_Advance(face, FT_Get_Char_Index(face, c), FT_LOAD_DEFAULT, &advance);
            total += advance;
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["glyphs"] = static_cast<double>(points.size());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * points.size()));
    // The face belongs to the library, so it is released first.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeAdvances1000Glyphs)->Unit(benchmark::kMicrosecond);

}  // namespace
