// atlas pack: shows how a set of frame sizes packs into one atlas, with the
// same packer the client runs on its atlas workers.
#include "ToolCommands.h"

#include "sprite/ImagePacker.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::tool {
namespace {

// Holds the command line as typed. Both sizes and max stay text until RunPack parses them, so a
// malformed value is reported as a ToolError that quotes it. The initialisers are the defaults for
// options left out.
struct AtlasPackArgs {
    std::string sizes;
    int padding = 0;
    bool noPot = false;
    bool square = false;
    std::string max = "4096x4096";
};

struct Size {
    int width = 0;
    int height = 0;
};

// Reads one side of a size; whole is the full WxH text and serves only the error message. An empty
// side, a side too large for int, a negative one or one above MAX_EXTENT is refused.
int ParseDimension(std::string_view text, std::string_view whole) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // pointer is compared too: "12a" yields 12 but stops one character early and is refused.
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > sprite::ImagePacker::MAX_EXTENT) {
        throw ToolError("bad size \"" + std::string(whole) + "\": expected WxH with whole numbers in 0.." +
                        std::to_string(sprite::ImagePacker::MAX_EXTENT));
    }
    return value;
}

// Splits at the first x. In "10x20x30" the second side is therefore "20x30", which ParseDimension
// refuses because of its trailing text.
Size ParseSize(std::string_view text) {
    const std::size_t cross = text.find('x');
    if (cross == std::string_view::npos) throw ToolError("bad size \"" + std::string(text) + "\": expected WxH");
    return {ParseDimension(text.substr(0, cross), text), ParseDimension(text.substr(cross + 1), text)};
}

std::vector<Size> ParseSizes(std::string_view list) {
    std::vector<Size> sizes;
    // Each round takes the text before the next comma. "8x8,16x4" gives two sizes and one trailing
    // comma is tolerated, but in "8x8,,16x4" the empty middle item fails in ParseSize.
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        sizes.push_back(ParseSize(list.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return sizes;
}

// A block of one opaque palette value, so the frame is also rasterised.
sprite::BmpPtr Frame(Size size) {
    auto frame = std::make_shared<sprite::Bmp>();
    frame->width = frame->dataWidth = size.width;
    frame->height = frame->dataHeight = size.height;
    frame->data.emplace(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height), 1);
    return frame;
}

// The top-left pixel of a frame, back from its texture rectangle (exact: the
// rectangle is a pixel position divided by the atlas size).
nlohmann::ordered_json Placement(const sprite::AtlasInfo& atlas, const platform::Rect& rect, int frameHeight) {
    // Rounding removes the float error of the division. The rectangle counts y from the bottom,
    // the output from the top: with an atlas 64 high, rect.y 0.25 and a frame 16 high, bottom is
    // 16 and the printed y is 64 - 16 - 16 = 32.
    const long x = std::lround(rect.x * static_cast<float>(atlas.width));
    const long bottom = std::lround(rect.y * static_cast<float>(atlas.height));
    return nlohmann::ordered_json::array({x, atlas.height - bottom - frameHeight});
}

void RunPack(const AtlasPackArgs& args) {
    const std::vector<Size> sizes = ParseSizes(args.sizes);
    if (args.padding < 0 || args.padding > sprite::ImagePacker::MAX_EXTENT) {
        throw ToolError("padding must lie in 0.." + std::to_string(sprite::ImagePacker::MAX_EXTENT));
    }
    const Size maximum = ParseSize(args.max);

    std::vector<sprite::BmpPtr> frames;
    for (Size size : sizes) frames.push_back(Frame(size));
    const std::vector<sprite::VasheColor> palette(sprite::VasheColor::COLOR_TABLE_SIZE);

    sprite::ImagePacker packer;
    std::optional<sprite::AtlasInfo> atlas;
    // The option is phrased as a refusal and PackImage takes the positive sense, so noPot is
    // inverted here.
    const sprite::FailCode result = packer.PackImage(frames, palette, !args.noPot, args.square, maximum.width,
                                                     maximum.height, args.padding, 7, atlas);
    nlohmann::ordered_json out;
    out["result"] = sprite::FailCodeName(result);
    // The atlas is read only on Success. Another result is still printed as JSON, with its name
    // alone, and does not count as a failed command.
    if (result == sprite::FailCode::Success) {
        out["width"] = atlas->width;
        out["height"] = atlas->height;
        out["placements"] = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < frames.size(); ++i) {
            // Rectangle i belongs to frame i, so the placements come out in the order of --sizes.
            out["placements"].push_back(Placement(*atlas, atlas->rects[i], frames[i]->dataHeight));
        }
    }
    std::cout << out.dump() << "\n";
}

ToolCommands atlasCommands([](CLI::App& app) {
    CLI::App* atlas = app.add_subcommand("atlas", "Runtime atlas packing");
    atlas->require_subcommand(1);
    auto args = std::make_shared<AtlasPackArgs>();
    CLI::App* pack = atlas->add_subcommand("pack", "Pack blocks of the given sizes and print the placements as JSON");
    pack->add_option("--sizes", args->sizes, "Frame block sizes: W1xH1,W2xH2,...")->required();
    pack->add_option("--padding", args->padding, "Pixels between frames (default 0)");
    pack->add_flag("--no-pot", args->noPot, "Do not round the atlas size up to powers of two");
    pack->add_flag("--square", args->square, "Make the atlas square");
    pack->add_option("--max", args->max, "Largest atlas size WxH (default 4096x4096)");
    pack->callback([args] { RunPack(*args); });
});

}  // namespace
}  // namespace quarnel::tool
