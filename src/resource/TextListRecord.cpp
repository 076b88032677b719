/*
 * Turns the text of a "|"-separated list into records. SplitLines cuts the body at line feeds;
 * Parse takes one such line, cuts it at the bars, checks the fields and fills in as many members
 * as there are fields. Stripping is done field by field, which also takes off the carriage return
 * of a CRLF line end.
 */
#include "resource/TextListRecord.h"

#include "platform/core/PrintableText.h"
#include "platform/core/RelativePath.h"

#include <charconv>

namespace quarnel {
namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

// Gives one part more than there are separators: "a||b" yields "a", "" and "b", and empty text
// yields one empty part, so fields[0] exists in Parse. The parts are views into `text`, whose
// characters must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

std::int32_t ParseSize(std::string_view field) {
    field = TextListRecord::Strip(field);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The number must fill the whole field: "12" gives 12, while "12k", an empty field and
    // 2147483648 give 0.
    return error == std::errc() && end == field.data() + field.size() ? value : 0;
}

}  // namespace

std::string_view TextListRecord::Strip(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

bool TextListRecord::IsSafeRelativePath(std::string_view path) { return platform::IsSafeRelativePath(path); }

std::optional<TextListRecord> TextListRecord::Parse(std::string_view line) {
    if (line.empty()) return std::nullopt;
    const auto fields = Split(line, '|');
    for (const auto field : fields) {
        if (!platform::IsPrintableText(Strip(field))) return std::nullopt;
    }
    TextListRecord record;
    record.path = std::string(fields[0]);
    record.localPath = std::string(Strip(fields[0]));
    if (!IsSafeRelativePath(record.localPath)) return std::nullopt;
    if (fields.size() > 1) record.md5 = std::string(Strip(fields[1]));
    if (fields.size() > 2) record.size = ParseSize(fields[2]);
    if (fields.size() > 3) record.packedSize = ParseSize(fields[3]);
    return record;
}

std::vector<std::string> TextListRecord::SplitLines(std::string_view body) {
    std::vector<std::string> lines;
    for (const auto line : Split(body, '\n')) lines.emplace_back(line);
    return lines;
}

}  // namespace quarnel
