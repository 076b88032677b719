#pragma once

#include <string>
#include <string_view>

namespace quarnel {

class RMSData {
public:
    // Cuts `path` at the last `chkstr`: a negative `kind` keeps the text
    // before it ("" when it is missing or first), otherwise the text from
    // `kind` characters after its start (the whole path when it is missing or
    // first). "a/b/icon.png", "/", 1 gives "icon.png"; "icon.png", ".", -1
    // gives "icon".
    static std::string GetSubString(std::string_view path, std::string_view chkstr, int kind);
};

}  // namespace quarnel
