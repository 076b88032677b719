#include "platform/core/PrintableText.h"

#include "platform/core/Hex.h"
#include "platform/core/Utf8.h"

namespace quarnel::platform {
namespace {

// The length of the printable character starting at `at`; 0 when a control
// character (C0, DEL, C1) or a byte outside well-formed UTF-8 starts there.
std::size_t PrintableLength(std::string_view text, std::size_t at) {
    const Utf8Character character = DecodeUtf8(text, at);
    const std::size_t length = character.wellFormed ? character.length : 0;
    const auto lead = static_cast<unsigned char>(text[at]);
    if (length == 1 && (lead < 0x20 || lead == 0x7F)) return 0;
    // C2 80..C2 9F are the C1 controls.
    if (length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) return 0;
    return length;
}

void AppendEscape(std::string& out, unsigned char byte) {
    switch (byte) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
    }
    out += "\\x";
    AppendHexByte(out, byte);
}

}  // namespace

bool IsPrintableText(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = PrintableLength(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string EscapeUnprintable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = PrintableLength(text, at);
        if (length == 0) {
            AppendEscape(out, static_cast<unsigned char>(text[at]));
            ++at;
        } else {
            out.append(text, at, length);
            at += length;
        }
    }
    return out;
}

}  // namespace quarnel::platform
