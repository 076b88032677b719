/*
 * Converts text between UTF-8 and one charset with a pair of iconv descriptors, one for each
 * direction. The constructor opens both and encodes "?" once, so that GetBytes can insert it as
 * ready-made bytes. GetBytes and GetString both run through Convert and differ in the descriptor,
 * the replacement and the rule for how much bad input to skip. One mutex covers both directions,
 * because a descriptor carries conversion state from call to call.
 */
#include "net/TextEncoding.h"

#include "platform/core/Error.h"
#include "platform/core/Utf8.h"

#include <algorithm>
#include <cerrno>

namespace quarnel::net {
namespace {

// iconv_open reports failure as the value -1 cast to iconv_t, not as null, so a null test would
// miss it.
iconv_t Open(const std::string& to, const std::string& from) {
    iconv_t descriptor = iconv_open(to.c_str(), from.c_str());
    if (descriptor == reinterpret_cast<iconv_t>(-1)) {
        throw platform::StateError("text encoding " + from + " -> " + to + " is not available");
    }
    return descriptor;
}

// Bytes of the one UTF-8 character at the start of `rest`, or of the bad
// subpart there: one "?" replaces what one U+FFFD would elsewhere.
std::size_t Utf8CharacterLength(std::span<const std::uint8_t> rest) {
    return platform::DecodeUtf8({reinterpret_cast<const char*>(rest.data()), rest.size()}, 0).length;
}

// Converts all of `input`; on a unit that does not convert, appends
// `replacement` and skips `skip(rest of input)` bytes.
template <class Skip>
std::vector<std::uint8_t> Convert(iconv_t descriptor, std::span<const std::uint8_t> input,
                                  std::span<const std::uint8_t> replacement, Skip skip) {
    // Puts the descriptor back in its initial state, so that nothing left from an earlier call
    // affects this text.
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    // A first guess, grown on demand: 3 input bytes give 14 output bytes. The added 8 keeps the
    // size above zero, so doubling always makes room.
    std::vector<std::uint8_t> output(input.size() * 2 + 8);
    auto* in = const_cast<char*>(reinterpret_cast<const char*>(input.data()));
    std::size_t inLeft = input.size();
    std::size_t used = 0;
    while (inLeft > 0) {
        auto* out = reinterpret_cast<char*>(output.data() + used);
        std::size_t outLeft = output.size() - used;
        std::size_t result = iconv(descriptor, &in, &inLeft, &out, &outLeft);
        used = output.size() - outLeft;
        if (result != static_cast<std::size_t>(-1)) break;
        // iconv has already moved `in` and `inLeft` past what it converted, so the next turn
        // resumes there. `out` is worked out again each turn because resize may move the storage.
        if (errno == E2BIG) {
            output.resize(output.size() * 2);
            continue;
        }
        // EILSEQ (a unit that does not convert) or EINVAL (cut off at the end).
        if (output.size() - used < replacement.size()) output.resize(output.size() * 2);
        std::copy(replacement.begin(), replacement.end(), output.begin() + static_cast<std::ptrdiff_t>(used));
        used += replacement.size();
        std::span<const std::uint8_t> rest(reinterpret_cast<const std::uint8_t*>(in), inLeft);
        // `skip` must return at least 1 or the loop would not advance. The minimum covers a
        // cut-off end: with 2-byte units and 1 byte left, only 1 is skipped.
        std::size_t bad = std::min(inLeft, skip(rest));
        in += bad;
        inLeft -= bad;
    }
    output.resize(used);
    return output;
}

}  // namespace

TextEncoding::TextEncoding(std::string charset, std::size_t unitSize)
    : charset_(std::move(charset)),
      unitSize_(unitSize),
      encoder_(Open(charset_, "UTF-8")),
      decoder_(Open("UTF-8", charset_)) {
    const std::uint8_t question = '?';
    // "?" goes through the encoder because its bytes depend on the charset: 3F in ASCII, 3F 00 in
    // UTF-16LE.
    replacement_ = Convert(encoder_, {&question, 1}, {}, [](std::span<const std::uint8_t>) { return std::size_t{1}; });
}

TextEncoding::~TextEncoding() {
    iconv_close(encoder_);
    iconv_close(decoder_);
}

std::vector<std::uint8_t> TextEncoding::GetBytes(std::string_view text) const {
    std::lock_guard lock(mutex_);
    std::span<const std::uint8_t> input(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return Convert(encoder_, input, replacement_, Utf8CharacterLength);
}

std::string TextEncoding::GetString(std::span<const std::uint8_t> bytes) const {
    static constexpr std::uint8_t question = '?';
    std::lock_guard lock(mutex_);
    // The output here is UTF-8, so the replacement is a plain "?" byte, not `replacement_`.
    // Skipping a whole unit keeps the following units aligned.
    auto utf8 = Convert(decoder_, bytes, {&question, 1}, [this](std::span<const std::uint8_t>) { return unitSize_; });
    return {utf8.begin(), utf8.end()};
}

}  // namespace quarnel::net
