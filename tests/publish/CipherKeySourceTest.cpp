/*
 * Checks how a cipher key and its IV are resolved, from two option strings or from a JSON file.
 * Bad options must give an ArgumentError and a bad file a ConfigError.
 */
#include "publish/CipherKeySource.h"

#include "publish/PublishFixture.h"

#include <gtest/gtest.h>

namespace quarnel::publish {
namespace {

using namespace testing;

TEST(CipherKeySourceTest, TakesTheKeyFromOptionsOrFromAppJson) {
    const ScriptCipherKey direct = CipherKeySource::Resolve(std::string("Quarnel-Key-0001"),
                                                            std::string("Quarnel-Vec-0001"), std::nullopt);
    EXPECT_EQ(direct.key, "Quarnel-Key-0001");
    EXPECT_EQ(direct.iv, "Quarnel-Vec-0001");

    TempFolder temp;
    WriteFile(temp.path / "app.json", R"({"script_key": "0123456789abcdef", "script_iv": "fedcba9876543210"})");
    const ScriptCipherKey configured = CipherKeySource::Resolve(std::nullopt, std::nullopt, temp.path / "app.json");
    EXPECT_EQ(configured.key, "0123456789abcdef");
    EXPECT_EQ(configured.iv, "fedcba9876543210");

    // This key has 5 characters, while the accepted ones have 16.
    WriteFile(temp.path / "bad.json", R"({"script_key": "short", "script_iv": "fedcba9876543210"})");
    EXPECT_THROW(CipherKeySource::Resolve(std::nullopt, std::nullopt, temp.path / "bad.json"), platform::ConfigError);
}

TEST(CipherKeySourceTest, RefusesMissingMixedAndMalformedValuesWithoutShowingThem) {
    const std::optional<std::string> good = "Quarnel-Key-0001";
    // In order: nothing given, a key without an IV, options mixed with a file, a key of 17
    // characters, a control character, and a non-ASCII letter. The last two are 16 bytes long, so
    // only their characters can be at fault.
    struct Case {
        std::optional<std::string> key, iv;
        std::optional<fs::path> config;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt},
        {good, std::nullopt, std::nullopt},
        {good, good, fs::path("app.json")},
        {std::string("Secret-Key-00001x"), good, std::nullopt},
        {good, std::string("Secret-Vec-0001\x01"), std::nullopt},
        {std::string("Secret\xC3\xA9-Key-001"), good, std::nullopt},
    };
    for (const Case& c : cases) {
        try {
            CipherKeySource::Resolve(c.key, c.iv, c.config);
            ADD_FAILURE() << "accepted";
        } catch (const platform::ArgumentError& error) {
            // Each malformed value contains "Secret", so finding that word would mean the message
            // quotes it.
            EXPECT_EQ(std::string(error.what()).find("Secret"), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace quarnel::publish
