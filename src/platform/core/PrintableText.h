#pragma once

#include <string>
#include <string_view>

namespace quarnel::platform {

// True when `text` is valid UTF-8 holding no control character (C0, DEL or
// C1): safe to put on a terminal, in a log line or in a file name.
bool IsPrintableText(std::string_view text);

// `text` with every control character and every byte outside valid UTF-8
// written as an escape: "\n", "\r" and "\t", otherwise "\xNN" per byte. What
// another party sent can then neither break a line nor drive a terminal.
std::string EscapeUnprintable(std::string_view text);

}  // namespace quarnel::platform
