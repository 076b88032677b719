#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <iconv.h>

namespace quarnel::net {

// A text encoding between the host's UTF-8 strings and a code page, through
// glibc iconv. Characters the code page cannot hold, and bytes that do not
// decode, become "?", as the game's code-page encodings have always done.
// Safe to use from several threads.
class TextEncoding {
public:
    // `charset` is an iconv name; `unitSize` is the width of one code unit
    // of that charset (1 for code pages, 2 for UTF-16), skipped on a bad unit.
    TextEncoding(std::string charset, std::size_t unitSize);
    ~TextEncoding();
    TextEncoding(const TextEncoding&) = delete;
    TextEncoding& operator=(const TextEncoding&) = delete;

    std::vector<std::uint8_t> GetBytes(std::string_view text) const;
    std::string GetString(std::span<const std::uint8_t> bytes) const;

    const std::string& charset() const { return charset_; }

private:
    std::string charset_;
    std::size_t unitSize_;
    std::vector<std::uint8_t> replacement_;  // "?" in the charset
    mutable std::mutex mutex_;
    iconv_t encoder_;
    iconv_t decoder_;
};

}  // namespace quarnel::net
