// jmp info / jmp render: inspect a picture of a role picture archive;
// jmxa build: write an archive from PNG frame strips.
#include "ToolCommands.h"
#include "ToolOutput.h"

#include "platform/core/Error.h"
#include "platform/core/WholeFile.h"
#include "sprite/FramePng.h"
#include "sprite/JmxaIndex.h"
#include "sprite/JmxaDescription.h"
#include "sprite/RolePicManager.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <optional>
#include <string>

namespace quarnel::tool {
namespace {

using sprite::ERolePart;
using sprite::Jmp;

// What info and render both need to find a picture; picId stays an int so that LoadPicture can
// check its range before narrowing it.
struct PictureArgs {
    std::string archive;
    std::string part;
    int picId = 0;
    std::string firstPack;
};

// The picture's index entry in the archive, its blob read from the archive
// its package names (the same folder; package 0 from --first-pack).
Jmp LoadPicture(const PictureArgs& args) {
    std::optional<ERolePart> part = sprite::RolePartFromName(args.part);
    if (!part) throw ToolError("unknown part \"" + args.part + "\"");
    // Checked before the cast to 16 bits, where 65537 would silently turn into picture 1.
    if (args.picId <= 0 || args.picId > 65535) throw ToolError("picture id must lie in 1..65535");
    const auto picId = static_cast<std::uint16_t>(args.picId);

    const std::filesystem::path archive(args.archive);
    std::ifstream in(archive, std::ios::binary);
    if (!in) throw ToolError("cannot read " + archive.string());
    std::optional<sprite::JmpInfo> found;
    sprite::JmxaIndex::Read(in, [&](const sprite::JmxaIndex::Entry& entry) {
        // The part is compared with the layer FiledLayer gives for the entry, not with the entry's
        // own rolePart. When several entries match, the last one read wins.
        if (entry.picId == picId && sprite::RolePicManager::FiledLayer(entry.rolePart, picId) == *part) found = entry.info;
    });
    if (!found) throw ToolError("no picture " + args.part + " " + std::to_string(picId) + " in " + archive.string());

    std::filesystem::path source = archive.parent_path() / found->fileName();
    // Package 0 has no file to fall back on, so it needs the path from the command line. For other
    // packages the blob is looked for beside the given archive, under the name its entry carries;
    // if no such file exists, the given archive itself is read, as happens with a renamed copy.
    if (found->packageId == 0) {
        if (args.firstPack.empty()) throw ToolError("the picture lives in the built-in archive: pass --first-pack FILE");
        source = args.firstPack;
    } else if (archive.filename() == found->fileName() || !std::filesystem::exists(source)) {
        source = archive;
    }
    const std::vector<std::uint8_t> bytes = platform::ReadFileBytes(source);
    // Negative values are refused first, since the casts would make them huge. The size is then
    // compared with what remains after the address, which avoids a sum that could overflow: in a
    // file of 1000 bytes, address 900 allows size 100 but not 200.
    if (found->address < 0 || found->size < 0 || static_cast<std::size_t>(found->address) > bytes.size() ||
        static_cast<std::size_t>(found->size) > bytes.size() - static_cast<std::size_t>(found->address)) {
        throw ToolError("the picture's blob lies outside " + source.string());
    }
    std::span<const std::uint8_t> blob(bytes.data() + found->address, static_cast<std::size_t>(found->size));
    return Jmp(picId, *part, blob, found->jxtData, std::nullopt);
}

nlohmann::json Describe(const Jmp& jmp) {
    nlohmann::json animations = nlohmann::json::array();
    // A picture without bmps gives an empty animation list instead of an error.
    for (std::size_t a = 0; jmp.bmps && a < jmp.bmps->size(); ++a) {
        const sprite::AnimationSlot& slot = (*jmp.bmps)[a];
        // Empty slots are left out, so position in the output is not the animation id: with slots
        // 0 and 2 filled, the second element carries id 2.
        if (!slot) continue;
        nlohmann::json frames = nlohmann::json::array();
        for (const sprite::BmpPtr& bmp : *slot) {
            if (!bmp) {
                // A missing frame stays in the list as null, which keeps array positions equal to
                // the frame numbers that render takes and frameCount equal to the slot's size.
                frames.push_back(nullptr);
                continue;
            }
            frames.push_back({{"width", bmp->width},
                              {"height", bmp->height},
                              {"dataOffsetX", bmp->dataOffsetX},
                              {"dataOffsetY", bmp->dataOffsetY},
                              {"dataWidth", bmp->dataWidth},
                              {"dataHeight", bmp->dataHeight}});
        }
        animations.push_back({{"id", a}, {"frameCount", slot->size()}, {"frames", frames}});
    }
    return {{"part", sprite::RolePartName(jmp.rolePart)},
            {"picId", jmp.picId},
            {"width", jmp.width},
            {"height", jmp.height},
            {"animations", animations}};
}

// The animation and frame numbers are not range-checked here; an empty result from Encode is what
// reports a frame that does not exist. Nothing is written to the output until encoding has
// succeeded.
void Render(const PictureArgs& args, int animationId, int frameIndex, const std::string& out) {
    Jmp jmp = LoadPicture(args);
    std::optional<std::vector<std::uint8_t>> png;
    try {
        png = sprite::FramePng::Encode(jmp, animationId, frameIndex);
    } catch (const platform::Error& e) {
        // Rethrown with the same text as the error type the other failures of this command use.
        throw ToolError(e.what());
    }
    if (!png) throw ToolError("no frame " + std::to_string(frameIndex) + " of animation " + std::to_string(animationId));
    WriteToolOutput(out, {args.archive}, *png);
}

// Options are bound by reference, so args must outlive the parse. Positionals fill in the order
// they are added, which puts these three ahead of whatever the caller adds next: "jmp render
// roles.jmxa Hair 12 0 3 out.png" means picture 12, animation 0, frame 3.
void AddPictureArgs(CLI::App& command, PictureArgs& args) {
    command.add_option("FILE", args.archive, "role picture archive (.jmxa)")->required();
    command.add_option("PART", args.part, "layer name (Body, Hair, Cape, ...)")->required();
    command.add_option("ID", args.picId, "picture id")->required();
    command.add_option("--first-pack", args.firstPack, "the built-in archive, for pictures of package 0");
}

ToolCommands sprite([](CLI::App& app) {
    CLI::App* jmp = app.add_subcommand("jmp", "inspect JMP pictures of a role picture archive");
    // A bare "jmp" is a parse error; one nested command has to follow.
    jmp->require_subcommand(1);

    auto infoArgs = std::make_shared<PictureArgs>();
    CLI::App* info = jmp->add_subcommand("info", "frames per animation, sizes and offsets as JSON");
    AddPictureArgs(*info, *infoArgs);
    info->callback([infoArgs] { std::cout << Describe(LoadPicture(*infoArgs)).dump(2) << "\n"; });

    auto renderArgs = std::make_shared<PictureArgs>();
    auto animation = std::make_shared<int>(0);
    auto frame = std::make_shared<int>(0);
    auto out = std::make_shared<std::string>();
    CLI::App* render = jmp->add_subcommand("render", "one frame as PNG, green outside its block");
    AddPictureArgs(*render, *renderArgs);
    render->add_option("ANIM", *animation, "animation id")->required();
    render->add_option("FRAME", *frame, "frame index")->required();
    render->add_option("OUT", *out, "PNG file to write")->required();
    // Copies the shared pointers, not the values, so the callback sees what the parser stored
    // after this line ran.
    render->callback([=] { Render(*renderArgs, *animation, *frame, *out); });

    CLI::App* jmxa = app.add_subcommand("jmxa", "role picture archives");
    jmxa->require_subcommand(1);
    auto archiveOut = std::make_shared<std::string>();
    auto spec = std::make_shared<std::string>();
    CLI::App* build = jmxa->add_subcommand("build", "write an archive from PNG frame strips described in JSON");
    build->add_option("OUT", *archiveOut, "archive to write (.jmxa)")->required();
    build->add_option("SPEC", *spec, "JSON description")->required();
    build->callback([=] {
        try {
            // The archive is built completely in memory first, so a bad description fails before
            // the output is written.
            const std::vector<std::uint8_t> archive = sprite::JmxaDescription::Build(*spec);
            WriteToolOutput(*archiveOut, {*spec}, archive);
        } catch (const platform::Error& e) {
            throw ToolError(e.what());
        }
    });
});

}  // namespace
}  // namespace quarnel::tool
