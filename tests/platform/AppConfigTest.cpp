/*
 * Checks that configuration mistakes end in a ConfigError whose text names the key and, for files,
 * the path. Settings are parsed from JSON text and then queried, with relative paths resolved
 * against a base directory. The certificate test goes one layer higher, through WebSettings, using
 * certificates generated on the spot. ErrorOf turns the outcome of each call into a string, with
 * an empty one for no error.
 */
#include "devserver/LocalCertificates.h"
#include "platform/config/AppConfig.h"
#include "platform/core/Error.h"
#include "platform/web/WebSettings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace quarnel::platform {
namespace {

// Other exception types pass through and fail the test, so a match also proves the type.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ConfigError& e) {
        return e.what();
    }
    return "";
}

TEST(AppConfig, ErrorsNameTheKey) {
    // One object serves the cases below: a number where a string is required, an integer above its
    // range, and one good value. The keys "script_key" and "request_timeout_s" are left out on
    // purpose.
    AppConfig config = AppConfig::FromText(R"({"http_path": 5, "socket_xor": 300, "ok": "yes"})");
    EXPECT_EQ(ErrorOf([&] { config.RequireString("script_key"); }),
              "app.json: required key \"script_key\" is missing");
    EXPECT_EQ(ErrorOf([&] { config.RequireString("http_path"); }), "app.json: \"http_path\" must be a string");
    EXPECT_EQ(ErrorOf([&] { config.RequireInt("socket_xor", 0, 255); }),
              "app.json: \"socket_xor\" must be between 0 and 255");
    EXPECT_EQ(config.RequireString("ok"), "yes");
    // An absent optional key gives the fallback and no error.
    EXPECT_EQ(config.NumberOr("request_timeout_s", 30), 30);
    // Valid JSON of the wrong shape and text that is not JSON have different messages.
    EXPECT_EQ(ErrorOf([] { AppConfig::FromText("[1, 2]"); }), "app.json: the file must hold one JSON object");
    EXPECT_EQ(ErrorOf([] { AppConfig::FromText("{"); }), "app.json: not valid JSON");
    EXPECT_NE(ErrorOf([] { AppConfig::Load("/nonexistent/app.json"); }).find("cannot read"), std::string::npos);
}

// A scratch folder standing in for the read-only directory.
class ConfigFiles : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("quarnel-config-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path Write(const std::string& name, const std::string& bytes) const {
        // The temporary stream is destroyed at the end of this statement, so the bytes are in the
        // file before its path is returned.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(ConfigFiles, FileKeysAreRelativeToTheBaseDirectoryAndMustBeReadable) {
    const AppConfig config =
        AppConfig::FromText(R"({"relative": "sub/a.txt", "absolute": "/etc/hostname", "number": 3})");
    EXPECT_EQ(config.Path("relative", dir), dir / "sub/a.txt");
    // An absolute path replaces the base directory instead of being appended to it.
    EXPECT_EQ(config.Path("absolute", dir), std::filesystem::path("/etc/hostname"));
    // A missing key is allowed and gives nullopt, but a key of the wrong type is an error even
    // though it is optional.
    EXPECT_EQ(config.Path("missing", dir), std::nullopt);
    EXPECT_EQ(ErrorOf([&] { config.Path("number", dir); }), "app.json: \"number\" must be a string");

    const std::filesystem::path file = Write("a.txt", "x");
    EXPECT_NO_THROW(AppConfig::RequireReadableFile("font", file));
    EXPECT_EQ(ErrorOf([&] { AppConfig::RequireReadableFile("font", dir / "gone.ttf"); }),
              "app.json: \"font\": " + (dir / "gone.ttf").string() + " is missing");
    EXPECT_EQ(ErrorOf([&] { AppConfig::RequireReadableFile("font", dir); }),
              "app.json: \"font\": " + dir.string() + " is not a file");
    if (::geteuid() != 0) {  // permissions do not bind root
        // TearDown can still delete the file, because removal depends on the rights of the folder
        // and not on those of the file.
        std::filesystem::permissions(file, std::filesystem::perms::none);
        EXPECT_EQ(ErrorOf([&] { AppConfig::RequireReadableFile("font", file); }),
                  "app.json: \"font\": " + file.string() + " cannot be read");
    }
}

TEST_F(ConfigFiles, ACaFileMustHoldPemCertificatesAndNothingBroken) {
    const auto generated = devserver::LocalCertificates::Ensure(dir / "certs");
    const std::string ca = Read(generated.caCertificate), server = Read(generated.serverCertificate);
    auto settingsFor = [&](const std::string& caFile) {
        // The path is pasted into the JSON unescaped, so this works only for paths without quotes
        // or backslashes.
        return WebSettings::FromConfig(AppConfig::FromText(R"({"ca_file": ")" + caFile + R"("})"), dir);
    };
    // A bundle may hold several certificates with comment lines and blank lines between them.
    Write("bundle.pem", "# local CAs\n" + ca + "\n" + server);
    EXPECT_EQ(settingsFor("bundle.pem").caFile, dir / "bundle.pem");
    EXPECT_EQ(settingsFor(generated.caCertificate.string()).caFile, generated.caCertificate);

    std::string broken = ca;
    // The first newline ends the BEGIN line, so five characters on is the fifth one of the data.
    // An asterisk is not part of the base64 alphabet.
    broken[broken.find('\n') + 5] = '*';  // inside the first line of base64
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The binary case passes its length explicitly because its zero byte would otherwise end the
    // string. The mixed case shows that one good certificate does not excuse a broken one after
    // it.
    const Case refused[] = {
        {"empty", ""},
        {"text", "trust me\n"},
        {"binary", std::string("\x30\x82\x01\x0A\x02\x82\x01\x01\x00", 9)},
        {"a key, no certificate", Read(generated.serverKey)},
        {"a good certificate, then a broken one", ca + broken},
        {"a block cut short", ca.substr(0, ca.size() / 2)},
    };
    for (const Case& c : refused) {
        // Each case overwrites the same file, so the expected message is the same and c.what tells
        // which case failed.
        Write("ca.pem", c.bytes);
        EXPECT_EQ(ErrorOf([&] { settingsFor("ca.pem"); }),
                  "app.json: \"ca_file\": " + (dir / "ca.pem").string() + " is not a file of PEM certificates")
            << c.what;
    }
    EXPECT_NE(ErrorOf([&] { settingsFor("absent.pem"); }).find("\"ca_file\""), std::string::npos);
}

}  // namespace
}  // namespace quarnel::platform
