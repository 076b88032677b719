#include "platform/web/LogAddress.h"

#include <gtest/gtest.h>

namespace quarnel::platform {
namespace {

TEST(LogAddressTest, CredentialsOfTheAuthorityAreLeftOutAndNothingElse) {
    const struct {
        const char* url;
        const char* logged;
    } cases[] = {
        {"https://files.example/q/List.dat?45123.5", "https://files.example/q/List.dat?45123.5"},
        {"https://player:s3cret@files.example:8443/q/", "https://files.example:8443/q/"},
        {"https://token@files.example/q/", "https://files.example/q/"},
        {"https://player:pa@ss@files.example/q/", "https://files.example/q/"},
        {"https://player:s3cret@files.example", "https://files.example"},
        {"https://player:s3cret@files.example?x", "https://files.example?x"},
        {"player:s3cret@files.example/q/", "files.example/q/"},
        {"https://files.example/q/a@b.dat", "https://files.example/q/a@b.dat"},
        {"https://files.example/q/?mail=a@b", "https://files.example/q/?mail=a@b"},
        {"https://files.example#a@b", "https://files.example#a@b"},
        {"file:///data/a@b/List.dat", "file:///data/a@b/List.dat"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(LogAddress(c.url), c.logged) << c.url;
}

}  // namespace
}  // namespace quarnel::platform
