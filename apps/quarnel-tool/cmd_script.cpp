/*
 * Adds the api subcommand, which registers the whole script surface in a temporary Lua state and
 * reports what the binder then holds. RunApi picks the form: JSON on standard output when no
 * destination is given, otherwise Markdown pages, a Lua annotation file, or both from one class
 * list. The rendering happens inside the function passed to WithSurface, while the state is still
 * open.
 */
#include "ToolCommands.h"
#include "ToolOutput.h"

#include "binder/Binder.h"
#include "binding/Surface.h"
#include "binding/SurfaceDescription.h"
#include "binding/SurfaceLuaAnnotations.h"
#include "binding/SurfaceMarkdown.h"
#include "binding/SurfaceModel.h"
#include "platform/core/FolderReplacement.h"

#include <fstream>
#include <iostream>
#include <memory>

namespace {

namespace fs = std::filesystem;
using quarnel::binding::Binder;

struct ApiOptions {
    std::string markdownFolder;
    std::string luaFile;
};

// The surface a script host registers, seen in a state of its own.
template <class F>
void WithSurface(F use) {
    // The deleter closes the state even when use throws. The binder is declared after it and so is
    // destroyed first, while the state still exists.
    std::unique_ptr<lua_State, decltype(&lua_close)> L(luaL_newstate(), lua_close);
    luaL_openlibs(L.get());
    Binder binder(L.get());
    quarnel::binding::RegisterWholeSurface(binder);
    use(binder);
}

void WriteMarkdown(const std::vector<quarnel::binding::SurfaceClass>& classes, const fs::path& folder) {
    const auto pages = quarnel::binding::MarkdownPages(classes);
    // A bare name such as "docs" has an empty parent path; made absolute, its parent is the
    // current directory.
    if (const fs::path parent = fs::absolute(folder).lexically_normal().parent_path(); !parent.empty()) {
        fs::create_directories(parent);
    }
    quarnel::platform::FolderReplacement::WriteThrough(folder, [&](const fs::path& partial) {
        for (const auto& [name, text] : pages) {
            std::ofstream out(partial / name, std::ios::binary);
            out << text;
            // Flushing before the check brings out a failed open or a write still held in the
            // buffer. The message names the final path, not the partial folder the page is written
            // to.
            if (!out.flush()) throw quarnel::tool::ToolError("cannot write " + (folder / name).string());
        }
    });
}

void WriteLuaAnnotations(const std::vector<quarnel::binding::SurfaceClass>& classes, const fs::path& file) {
    const std::string text = quarnel::binding::LuaAnnotations(classes);
    // The span only views the bytes of text, which therefore has to live until the call returns.
    quarnel::tool::WriteToolOutput(
        file, {}, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// `quarnel-tool api`: the registered script surface as JSON, or as the
// script reference (Markdown pages, language-server annotations).
void RunApi(const ApiOptions& options) {
    WithSurface([&](const Binder& binder) {
        if (options.markdownFolder.empty() && options.luaFile.empty()) {
            std::cout << quarnel::binding::DescribeSurface(binder).dump(2) << "\n";
            return;
        }
        const auto classes = quarnel::binding::DescribeClasses(binder);
        // Markdown goes first, so an exception there leaves the Lua file unwritten.
        if (!options.markdownFolder.empty()) WriteMarkdown(classes, options.markdownFolder);
        if (!options.luaFile.empty()) WriteLuaAnnotations(classes, options.luaFile);
    });
}

quarnel::tool::ToolCommands scriptCommands([](CLI::App& app) {
    auto options = std::make_shared<ApiOptions>();
    auto* api = app.add_subcommand(
        "api", "Print the script surface (classes, bases, functions with their forms, variables, constants) as JSON, "
               "or write it as the script reference");
    api->add_option("--markdown", options->markdownFolder,
                    "Write one Markdown page per class and index.md into this folder (replaced whole)");
    api->add_option("--lua-ls", options->luaFile, "Write Lua language-server annotations of the surface to this file");
    api->callback([options] { RunApi(*options); });
});

}  // namespace
