#include "script/ScriptFixture.h"

#include "platform/HttpsFixture.h"
#include "platform/web/WebRequest.h"

#include <fstream>

namespace quarnel::test {
namespace {

// A script host beside a real HTTPS file server on 127.0.0.1 that the web
// settings trust; its address is the script global `base`.
class ServicesWebSurfaceTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        const std::filesystem::path files = root / "web";
        std::filesystem::create_directories(files);
        std::ofstream(files / "notice.txt", std::ios::binary) << "公告";
        https = std::make_unique<platform::testing::LocalHttpsServer>(files, root / "certs");
        // Start returns before the server listens; one answered request proves it does.
        platform::WebRequest::Get(https->server().baseAddress())->SendBlocking();
        host->Initialize();
        Run("base = '" + https->server().baseAddress() + "'");
    }

    void TearDown() override {
        https.reset();
        ScriptFixture::TearDown();
    }

    std::unique_ptr<platform::testing::LocalHttpsServer> https;
};

TEST_F(ServicesWebSurfaceTest, NeritHttpGetReturnsTheBodyOrRaises) {
    EXPECT_EQ(Eval("NeritHttp.Get(base .. 'notice.txt')"), "公告");
    struct Case {
        const char* what;
        std::string call;
        const char* message;
    };
    const Case cases[] = {
        {"404", "NeritHttp.Get(base .. 'missing.txt')", "HTTP 404"},
        {"404 on post", "NeritHttp.Post(base .. 'missing.txt', '{}')", "NeritHttp.Post"},
        {"unreachable", "NeritHttp.Get('https://127.0.0.1:" + std::to_string(platform::testing::ClosedLoopbackPort()) + "/x')", "NeritHttp.Get"},
    };
    for (const Case& c : cases) {
        Run("ok, message = pcall(function() return " + c.call + " end)");
        EXPECT_EQ(Eval("ok"), "false") << c.what;
        EXPECT_NE(Eval("message").find(c.message), std::string::npos) << c.what << ": " << Eval("message");
    }
}

}  // namespace
}  // namespace quarnel::test
