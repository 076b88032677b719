#pragma once

#include <string>

namespace quarnel::services {

// Validation of user-typed text. Texts are counted and matched as UTF-16 code
// units: a character outside the basic plane is two characters, each of which
// no letter or digit class matches.
class TextChecker {
public:
    static inline const std::string FullWidth = R"([^\x00-\xFF])";
    static inline const std::string AlphaNumeric = R"(^[a-zA-Z0-9]*$)";
    static inline const std::string Alphabetic = R"(^[a-zA-Z]*$)";
    static inline const std::string Digits = R"(^[0-9]*$)";
    static inline const std::string Emails = R"(^([a-zA-Z0-9._%-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,4})*$)";
    static inline const std::string IPAddress =
        R"(^((?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?))*$)";
    static inline const std::string Chinese = R"([\u4E00-\u9FA5])";
    static inline const std::string Account = R"(^[a-zA-Z0-9@]*$)";
    static inline const std::string Passwords = R"(^\w*$)";
    static inline const std::string Name = R"(^[\u4E00-\u9FA5a-zA-Z0-9_]*$)";

    // Code units plus one more for each unit above U+00FF (wide characters count twice).
    static int GetLength(const std::string& text);
    // False when a positive bound is broken, else whether `pattern` matches
    // somewhere in `input`. Throws ArgumentError for an invalid pattern.
    static bool Check(const std::string& input, const std::string& pattern, int minLength, int maxLength);
};

}  // namespace quarnel::services
