#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace quarnel::publish {

// One resource version's folder, built aside and swapped into place only when
// it is complete, so a failed publication leaves the served tree untouched
// and a republished version holds no files of its earlier content.
class StagingTree {
public:
    // Builds `out`/`folder` in a hidden folder beside it.
    StagingTree(const std::filesystem::path& out, const std::string& folder);
    // Removes the hidden folder unless committed.
    ~StagingTree();
    StagingTree(const StagingTree&) = delete;
    StagingTree& operator=(const StagingTree&) = delete;

    // The path for `relative` (with its folder made), claimed once: a second
    // claim of the same name is a SourceError, since two sources would
    // publish to one file.
    std::filesystem::path Claim(const std::string& relative);
    void Write(const std::string& relative, std::span<const std::uint8_t> bytes);
    void Write(const std::string& relative, std::string_view text);

    // Replaces `out`/`folder` with what was written.
    void Commit();

private:
    std::filesystem::path staging_;
    std::filesystem::path final_;
    std::filesystem::path retired_;
    std::set<std::string> claimed_;
    bool committed_ = false;
};

}  // namespace quarnel::publish
