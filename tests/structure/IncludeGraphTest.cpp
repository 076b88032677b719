// The layering of src/ and apps/, checked from the sources: every
// #include "folder/..." must follow an edge of the table below. The table is
// the architecture, top to bottom; a folder may include only what its row
// names (and itself).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The table is built on the first call and then shared by reference. Keys are spelled as NodeOf
// returns them, so an app's key carries the "apps/" prefix. A row must not name its own folder:
// includes within a folder are skipped before the lookup, and the cycle test would report such an
// entry as a cycle.
const std::map<std::string, std::set<std::string>>& AllowedEdges() {
    static const std::map<std::string, std::set<std::string>> edges = {
        {"apps/quarnel", {"client", "platform"}},
        {"apps/quarnel-tool",
         {"binding", "netscript", "publish", "devserver", "resource", "script", "binder", "sprite", "net", "pack", "runtime",
          "platform"}},
        {"client", {"binding", "boot", "resource", "ui", "script", "net", "sprite", "platform"}},
        {"binding",
         {"netscript", "boot", "resource", "ui", "script", "binder", "framework", "net", "sprite", "services", "runtime",
          "platform"}},
        {"publish", {"resource", "script", "pack", "platform"}},
        {"devserver", {"platform"}},
        {"boot", {"resource", "script", "binder", "framework", "net", "sprite", "platform"}},
        {"resource", {"ui", "runtime", "pack", "platform"}},
        {"ui", {"platform"}},
        {"script", {"binder", "framework", "runtime", "platform"}},
        // The game protocol's Lua: the DataBuffer class for any state, and the
        // game server's handler scripts (a tool's state, not the client's surface).
        {"netscript", {"binder", "net", "platform"}},
        {"binder", {"platform"}},
        {"framework", {"platform"}},
        {"services", {"platform"}},
        {"sprite", {"platform"}},
        {"net", {"platform"}},
        {"pack", {"platform"}},
        {"runtime", {"platform"}},
        {"platform", {}},
    };
    return edges;
}

// One include found in the sources. The path is relative to the source directory and the line
// counts from 1, so both can be printed as file:line. `from` is the including file's node and `to`
// is a folder below src/.
struct Include {
    fs::path file;
    int line = 0;
    std::string from;
    std::string to;
};

// The build has to define this macro as a string, and the source tree has to be present when the
// test runs.
fs::path SourceDir() { return fs::path(QUARNEL_SOURCE_DIR); }

bool IsSourceFile(const fs::path& path) {
    const std::string ext = path.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

// The node a file belongs to: "apps/<app>" or the first folder below src/.
std::string NodeOf(const fs::path& relative) {
    // The path must be non-empty and relative to the source directory, as the first part is read
    // unchecked. "src/ui/Text.cpp" gives "ui", and "apps/quarnel/main.cpp" gives "apps/quarnel".
    auto part = relative.begin();
    const std::string top = (part++)->string();
    const std::string second = part != relative.end() ? part->string() : "";
    return top == "apps" ? "apps/" + second : second;
}

// Takes direct children of src/ only, so a nested folder such as src/platform/ui counts as part of
// "platform" and needs no row.
std::set<std::string> SourceFolders() {
    std::set<std::string> folders;
    for (const auto& entry : fs::directory_iterator(SourceDir() / "src")) {
        if (entry.is_directory()) folders.insert(entry.path().filename().string());
    }
    return folders;
}

// The first path segment of a line `#include "segment/..."`, or "".
std::string IncludedFolder(std::string_view line) {
    // Both lambdas shorten the same local view, which acts as a cursor through the line; the
    // caller's string is left alone.
    auto skipSpaces = [&] {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    };
    // Consumes the token only on a match and reports whether it did.
    auto take = [&](std::string_view token) {
        if (!line.starts_with(token)) return false;
        line.remove_prefix(token.size());
        return true;
    };
    skipSpaces();
    if (!take("#")) return "";
    skipSpaces();
    if (!take("include")) return "";
    skipSpaces();
    if (!take("\"")) return "";
    const std::size_t slash = line.find('/');
    const std::size_t quote = line.find('"');
    // The slash must come before the closing quote. In `"Error.h" // see ui/` the quote comes
    // first, so the result is "".
    if (slash == std::string_view::npos || quote < slash) return "";
    return std::string(line.substr(0, slash));
}

std::vector<Include> FolderIncludes() {
    const std::set<std::string> folders = SourceFolders();
    std::vector<Include> includes;
    for (const char* root : {"src", "apps"}) {
        for (const auto& entry : fs::recursive_directory_iterator(SourceDir() / root)) {
            if (!entry.is_regular_file() || !IsSourceFile(entry.path())) continue;
            const fs::path relative = fs::relative(entry.path(), SourceDir());
            std::ifstream in(entry.path());
            std::string text;
            for (int line = 1; std::getline(in, text); ++line) {
                const std::string folder = IncludedFolder(text);
                // Drops includes of names that are not folders of src/, such as a library's, and
                // also the "" that IncludedFolder returns for other lines, since no folder has an
                // empty name.
                if (!folders.contains(folder)) continue;
                includes.push_back({relative, line, NodeOf(relative), folder});
            }
        }
    }
    return includes;
}

TEST(IncludeGraphTest, EveryFolderIncludeFollowsAnAllowedEdge) {
    const auto& edges = AllowedEdges();
    const std::vector<Include> includes = FolderIncludes();
    // Without this check, a scan that found nothing would pass the loop below without testing a
    // single edge.
    ASSERT_FALSE(includes.empty()) << "no includes found below " << SourceDir();
    for (const Include& include : includes) {
        if (include.from == include.to) continue;
        const auto row = edges.find(include.from);
        if (row == edges.end()) {
            // These failures do not stop the test, so one run lists each offending include.
            ADD_FAILURE() << include.file.string() << ":" << include.line << ": folder " << include.from
                          << " has no row in the table of allowed edges";
        } else if (!row->second.contains(include.to)) {
            ADD_FAILURE() << include.file.string() << ":" << include.line << ": " << include.from << " -> "
                          << include.to << " is not an allowed edge";
        }
    }
}

// Catches a new folder even when it has no includes yet, a case the edge test above would not
// meet.
TEST(IncludeGraphTest, EverySourceFolderHasARow) {
    for (const std::string& folder : SourceFolders()) {
        EXPECT_TRUE(AllowedEdges().contains(folder)) << "src/" << folder << " has no row";
    }
}

// A cycle in the table would make "below" meaningless.
TEST(IncludeGraphTest, TheTableHasNoCycle) {
    std::map<std::string, int> state;  // 1: on the path, 2: done
    std::vector<std::string> path;
    // Depth-first search. It is held in a std::function so that the lambda can call itself by
    // name.
    std::function<void(const std::string&)> visit = [&](const std::string& node) {
        state[node] = 1;
        path.push_back(node);
        const auto row = AllowedEdges().find(node);
        if (row != AllowedEdges().end()) {
            for (const std::string& next : row->second) {
                // A neighbour still on the current path closes a cycle: with a -> b -> a, visiting
                // b finds a in state 1 and prints "cycle: a -> b -> a". The printed path begins
                // where the search began, which may be before the cycle.
                if (state[next] == 1) {
                    std::string cycle;
                    for (const std::string& step : path) cycle += step + " -> ";
                    ADD_FAILURE() << "cycle: " << cycle << next;
                } else if (state[next] == 0) {
                    visit(next);
                }
            }
        }
        path.pop_back();
        // Marking the node done lets several rows share a target, as they do "platform", without
        // it being taken for a cycle or searched again.
        state[node] = 2;
    };
    // No single row is assumed to reach the whole table, so the search starts again from each node
    // not yet visited.
    for (const auto& [node, targets] : AllowedEdges()) {
        if (state[node] == 0) visit(node);
    }
}

}  // namespace
