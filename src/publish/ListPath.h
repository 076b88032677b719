#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quarnel::publish {

// Names that go into the published lists. The client joins a list path into
// a server address unchanged and into a store path after stripping it, so a
// name must be a plain relative path that survives both.
class ListPath {
public:
    // Throws SourceError naming `sourceFile` when `path` is not UTF-8, is
    // absolute, has an empty, "." or ".." segment, or holds a character the
    // lists or the addresses cannot carry ("|", line breaks and other control
    // characters, white space, "\", "?", "#", "%").
    static void Check(std::string_view path, const std::filesystem::path& sourceFile);
    // A name that is a single segment (archive and package names, which the
    // client extends with ".bndl" or ".zfp").
    static void CheckBareName(std::string_view name, const std::filesystem::path& sourceFolder);
};

}  // namespace quarnel::publish
