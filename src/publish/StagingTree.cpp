/*
 * Collects a version's files in a hidden folder and exchanges it for the served one by renaming.
 * Every Write goes through Claim, which makes the path unique and creates its parent folders.
 * Commit comes once, after the last Write; an object destroyed without it takes its staged files
 * along.
 */
#include "publish/StagingTree.h"

#include "platform/core/PrintableText.h"
#include "publish/ListPath.h"
#include "publish/SourceError.h"

#include "platform/core/Error.h"

#include <cstdio>
#include <memory>

namespace quarnel::publish {

namespace fs = std::filesystem;

// All three folders lie directly under `out`, because a rename does not work across file systems.
StagingTree::StagingTree(const fs::path& out, const std::string& folder)
    : staging_(out / (".publish-" + folder + ".new")),
      final_(out / folder),
      retired_(out / (".publish-" + folder + ".old")) {
    fs::remove_all(staging_);  // left by an interrupted publication
    fs::create_directories(staging_);
}

StagingTree::~StagingTree() {
    if (committed_) return;
    std::error_code ignored;
    // The error_code overload does not throw on a failed removal, which matters because this may
    // run while another exception unwinds.
    fs::remove_all(staging_, ignored);
}

fs::path StagingTree::Claim(const std::string& relative) {
    if (!claimed_.insert(relative).second) {
        throw SourceError("publish: refused: two source files publish to " + platform::EscapeUnprintable(relative));
    }
    const fs::path path = staging_ / relative;
    fs::create_directories(path.parent_path());
    return path;
}

void StagingTree::Write(const std::string& relative, std::span<const std::uint8_t> bytes) {
    const fs::path path = Claim(relative);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) throw platform::IoError("publish: cannot create " + path.string());
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // fclose flushes buffered data, so a full disk may show only in its result. release() keeps
    // the pointer from closing the file a second time; after a short write the pointer still owns
    // the file and closes it.
    if (!written || std::fclose(file.release()) != 0) {
        throw platform::IoError("publish: cannot write " + path.string());
    }
}

void StagingTree::Write(const std::string& relative, std::string_view text) {
    Write(relative, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void StagingTree::Commit() {
    // A leftover retired folder would make the next rename fail, since a rename cannot replace a
    // folder that has content.
    fs::remove_all(retired_);
    if (fs::exists(final_)) fs::rename(final_, retired_);
    fs::rename(staging_, final_);
    committed_ = true;
    fs::remove_all(retired_);
}

}  // namespace quarnel::publish
