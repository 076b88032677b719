/*
 * Fills a file under a new sibling name, then renames it over the target. The constructor makes
 * the empty partial file, the caller writes to it by path, and Commit renames it; until committed_
 * is set, the destructor deletes the partial. WriteThrough runs these steps in order, and Write
 * builds on it.
 */
#include "platform/core/FileReplacement.h"

#include "platform/core/Error.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

namespace quarnel::platform {

namespace fs = std::filesystem;

namespace {

constexpr int kNameAttempts = 100;

std::string RandomSuffix() {
    static constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string suffix(8, ' ');
    for (char& c : suffix) c = kAlphabet[pick(device)];
    return suffix;
}

// O_EXCL fails on any existing name, a dangling link included, so the file
// opened is always one this call made.
fs::path CreateUniqueBeside(const fs::path& target) {
    // Starting at EEXIST lets the first pass run; another errno ends the loop at once, since a new
    // name would not help.
    int cause = EEXIST;
    for (int attempt = 0; attempt < kNameAttempts && cause == EEXIST; ++attempt) {
        fs::path partial = target;
        // "a.txt" becomes something like "a.txt.k3x9q0ab.part", in the same folder, because rename
        // cannot cross filesystems.
        partial += "." + RandomSuffix() + ".part";
        const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return partial;
        }
        cause = errno;
    }
    throw IoError("cannot create " + target.string() + ": " + std::strerror(cause));
}

void RemoveQuietly(const fs::path& path) {
    // The error_code overload does not throw, which the destructor needs and which keeps Commit's
    // own error the one reported.
    std::error_code ignored;
    fs::remove(path, ignored);
}

}  // namespace

FileReplacement::FileReplacement(fs::path target)
    : target_(std::move(target)), partial_(CreateUniqueBeside(target_)) {}

FileReplacement::~FileReplacement() {
    if (!committed_) RemoveQuietly(partial_);
}

void FileReplacement::Commit() {
    std::error_code error;
    fs::rename(partial_, target_, error);
    if (error) {
        RemoveQuietly(partial_);
        throw IoError("cannot replace " + target_.string() + ": " + error.message());
    }
    committed_ = true;
}

void FileReplacement::WriteThrough(const fs::path& target, const std::function<void(const fs::path& partial)>& fill) {
    FileReplacement replacement(target);
    fill(replacement.partial());
    replacement.Commit();
}

void FileReplacement::Write(const fs::path& target, std::span<const std::uint8_t> bytes) {
    WriteThrough(target, [&](const fs::path& partial) {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out) throw IoError("cannot create " + target.string());
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a full disk shows up in the check below, before
        // WriteThrough commits.
        out.close();
        if (!out) throw IoError("cannot write " + target.string());
    });
}

}  // namespace quarnel::platform
