#pragma once

#include <string>
#include <string_view>

namespace quarnel::netscript {

// Stored passwords are PBKDF2-HMAC-SHA256 with a salt of their own:
//     pbkdf2-sha256$<iterations>$<salt, hex>$<derived key, hex>
// (what Python's hashlib.pbkdf2_hmac makes), so an accounts file never holds
// a password in the clear.
class PasswordHash {
public:
    static constexpr std::string_view kScheme = "pbkdf2-sha256";
    static constexpr int kMaxIterations = 10'000'000;

    // True when `password` derives the stored key; the keys are compared in
    // constant time. Throws FormatError for a stored text not of the form above.
    static bool Matches(std::string_view password, std::string_view stored);
    // A new stored text for `password` with a random 16-byte salt.
    static std::string Make(std::string_view password, int iterations);
};

}  // namespace quarnel::netscript
