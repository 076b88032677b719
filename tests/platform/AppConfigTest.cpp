#include "platform/config/AppConfig.h"
#include "platform/core/Error.h"

#include <gtest/gtest.h>

namespace quarnel::platform {
namespace {

std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ConfigError& e) {
        return e.what();
    }
    return "";
}

TEST(AppConfig, ErrorsNameTheKey) {
    AppConfig config = AppConfig::FromText(R"({"http_path": 5, "socket_xor": 300, "ok": "yes"})");
    EXPECT_EQ(ErrorOf([&] { config.RequireString("script_key"); }),
              "app.json: required key \"script_key\" is missing");
    EXPECT_EQ(ErrorOf([&] { config.RequireString("http_path"); }), "app.json: \"http_path\" must be a string");
    EXPECT_EQ(ErrorOf([&] { config.RequireInt("socket_xor", 0, 255); }),
              "app.json: \"socket_xor\" must be between 0 and 255");
    EXPECT_EQ(config.RequireString("ok"), "yes");
    EXPECT_EQ(config.NumberOr("request_timeout_s", 30), 30);
    EXPECT_EQ(ErrorOf([] { AppConfig::FromText("[1, 2]"); }), "app.json: the file must hold one JSON object");
    EXPECT_EQ(ErrorOf([] { AppConfig::FromText("{"); }), "app.json: not valid JSON");
    EXPECT_NE(ErrorOf([] { AppConfig::Load("/nonexistent/app.json"); }).find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace quarnel::platform
