#include "platform/core/Utf8Check.h"

namespace quarnel::platform {

namespace {

// The bytes a lead byte announces and the range of the byte after it; the
// bytes after that are always 80..BF.
struct LeadByte {
    std::size_t length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
};

LeadByte ReadLead(unsigned char lead) {
    if (lead < 0x80) return {1};
    if (lead >= 0xC2 && lead <= 0xDF) return {2};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};  // the surrogates start at ED A0
    if (lead >= 0xE1 && lead <= 0xEF) return {3};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {4};
    if (lead == 0xF4) return {4, 0x80, 0x8F};  // U+10FFFF is F4 8F BF BF
    return {};
}

bool InRange(char c, unsigned char low, unsigned char high) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= low && byte <= high;
}

}  // namespace

std::size_t Utf8Check::SequenceLength(std::string_view text, std::size_t at) {
    const LeadByte lead = ReadLead(static_cast<unsigned char>(text[at]));
    if (lead.length == 0 || text.size() - at < lead.length) return 0;
    if (lead.length > 1 && !InRange(text[at + 1], lead.secondLow, lead.secondHigh)) return 0;
    for (std::size_t i = 2; i < lead.length; ++i) {
        if (!InRange(text[at + i], 0x80, 0xBF)) return 0;
    }
    return lead.length;
}

bool Utf8Check::IsValid(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = SequenceLength(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

}  // namespace quarnel::platform
