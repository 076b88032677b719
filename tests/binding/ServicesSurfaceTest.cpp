/*
 * Calls the text checker, sign-in and analytics tables from Lua in an initialized host and
 * compares the results as strings. Calls expected to raise are wrapped in pcall, whose second
 * result is the error message.
 */
#include "script/ScriptFixture.h"

namespace quarnel::test {
namespace {

class ServicesSurfaceTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
    }
};

TEST_F(ServicesSurfaceTest, TextCheckerFromScripts) {
    // Two ASCII letters count 1 each and the Chinese character 2, so the length is neither 3
    // characters nor 5 UTF-8 bytes.
    EXPECT_EQ(Eval("TextChecker.GetLength('ab中')"), "4");
    struct Case {
        const char* call;
        const char* result;
    };
    // The last two arguments bound the length: 'abc' fails a minimum of 4, while a maximum of 0
    // sets no limit.
    const Case cases[] = {
        {"TextChecker.Check('abc123', TextChecker.AlphaNumeric, 0, 0)", "true"},
        {"TextChecker.Check('abc!', TextChecker.AlphaNumeric, 0, 0)", "false"},
        {"TextChecker.Check('abc', TextChecker.AlphaNumeric, 4, 0)", "false"},
        {"TextChecker.Check('名字', TextChecker.Chinese, 0, 4)", "true"},
        {"TextChecker.New().Check('12', TextChecker.Digits, 1, 2)", "true"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.call), c.result) << c.call;
    EXPECT_NE(Eval("select(2, pcall(TextChecker.Check, 'a', '(', 0, 0))"), "");
    EXPECT_NE(Eval("select(2, pcall(function() TextChecker.Digits = 'x' end))").find("read-only"), std::string::npos);
}

TEST_F(ServicesSurfaceTest, SignInStateAndAnalyticsIds) {
    EXPECT_EQ(Eval("NeritAppleSignIn.IsLoggedIn"), "false");
    EXPECT_EQ(Eval("NeritFacebook.isLoggedIn"), "false");
    Run("AnalyticsSDK.SetAccount(1234567)");
    Run("AnalyticsSDK.SetServer(3)");
    Run("AnalyticsSDK.SetLevel(20)");
    EXPECT_NE(Eval("select(2, pcall(AnalyticsSDK.SetLevel, 'x'))").find("bad argument"), std::string::npos);
}

}  // namespace
}  // namespace quarnel::test
