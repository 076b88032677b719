// Every failed request of the update is in the log with its address and its
// cause, every dialog with its text, and no password of the server address
// in either: against real servers on loopback that refuse, time out, answer
// with an error status or show a certificate for another host.
#include "devserver/StaticFileServer.h"
#include "platform/HttpsFixture.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "resource/NeritResourceManager.h"
#include "resource/SilentServer.h"
#include "resource/UpdateServerFixture.h"

#include <functional>
#include <sstream>

namespace quarnel::testing {
namespace {

namespace fs = std::filesystem;
using platform::LogLevel;
using R = NeritResourceManager;

// Adds log matchers to the update server fixture. They look for fragments in order instead of
// whole lines, so a test names only the address, the cause or the dialog text and leaves open what
// stands between them.
class FailureLogTest : public UpdateServerFixture {
protected:
    void TearDown() override {
        // The second server serves the base fixture's root and has its certificates under dir, so
        // it is destroyed before the base class tears down. It is null in tests that never asked
        // for it, where reset() does nothing.
        otherServer.reset();
        UpdateServerFixture::TearDown();
    }

    // A line at `level` holding every fragment, in order.
    bool Logged(LogLevel level, const std::vector<std::string>& fragments) const {
        for (const auto& line : log.Lines()) {
            if (line.level != level) continue;
            std::size_t at = 0;
            bool all = true;
            for (const std::string& fragment : fragments) {
                at = line.text.find(fragment, at);
                if (at == std::string::npos) {
                    all = false;
                    break;
                }
                at += fragment.size();
            }
            if (all) return true;
        }
        return false;
    }
    // The dialog's text in one line; its line breaks may be written escaped.
    bool DialogLogged(LogLevel level, const std::string& text) const {
        std::vector<std::string> pieces{"Dialog : "};
        std::istringstream lines(text);
        // Splitting at the breaks turns "活動開始\n請更新" into "Dialog : ", "活動開始" and "請更新", so it does
        // not matter how the log writes the break. An empty text leaves only the prefix and would
        // match any dialog line of that level.
        for (std::string piece; std::getline(lines, piece, '\n');) pieces.push_back(piece);
        return Logged(level, pieces);
    }
    std::string AllLines() const {
        std::string all;
        for (const auto& line : log.Lines()) all += line.text + "\n";
        return all;
    }
    // The text is emptied as well as the dialog hidden, so a dialog left by one case cannot
    // satisfy the text check of the next.
    void HideDialog() const {
        R::instance().uiResource->SetActive(false);
        R::instance().text_Content->setText("");
    }
    void WriteVersionMap(const std::string& json) const { WriteBytes(root / "q/ResourcePath_ANDROID.dat", BytesOf(json)); }

    // A second server whose certificate, from a CA of its own, names another host.
    devserver::StaticFileServer& OtherHostServer() {
        // Each call replaces the server of the call before, so a reference from an earlier call
        // must not be used afterwards.
        otherServer = std::make_unique<devserver::StaticFileServer>(
            root, devserver::LocalCertificates::Generate(dir / "other", "Other CA", {"files.example"}));
        otherServer->Start();
        return *otherServer;
    }

    std::unique_ptr<devserver::StaticFileServer> otherServer;
};

TEST_F(FailureLogTest, AFailedVersionCheckLogsTheAddressTheCauseAndTheDialog) {
    SilentServer silent;
    const std::string closed = "https://127.0.0.1:" + std::to_string(platform::testing::ClosedLoopbackPort()) + "/q/";
    // Some arrange functions capture silent and closed by reference, so the cases must run while
    // those locals are alive.
    const struct Case {
        const char* name;
        // Arranges the failure; returns the server address the client uses.
        std::function<std::string()> arrange;
        const char* file;
        std::vector<std::string> cause;
    } cases[] = {
        {"not found",
         [this] {
             server->OverrideStatus("/q/ResourcePath_ANDROID.dat", 404);
             return ServerPath();
         },
         "ResourcePath_ANDROID.dat", {"HTTP 404"}},
        {"server error",
         [this] {
             server->OverrideStatus("/q/ResourcePath_ANDROID.dat", 500);
             return ServerPath();
         },
         "ResourcePath_ANDROID.dat", {"HTTP 500"}},
        {"refused",
         [&] {
             Configure(closed);
             return closed;
         },
         "ResourcePath_ANDROID.dat", {"connect"}},
        {"time-out",
         [&] {
             // The limit of 1, against 10 in the certificate cases, keeps the wait for the silent
             // server short.
             Configure(silent.baseAddress() + "q/", 1);
             return silent.baseAddress() + "q/";
         },
         "ResourcePath_ANDROID.dat", {"timed out"}},
        {"certificate for another host",
         [this] {
             // The client is given this server's own CA, so the chain checks out and only the name
             // is left to fail: the certificate is for files.example, the address says 127.0.0.1.
             devserver::StaticFileServer& other = OtherHostServer();
             Configure(other.baseAddress() + "q/", 10, other.certificates().caCertificate);
             return other.baseAddress() + "q/";
         },
         "ResourcePath_ANDROID.dat", {"certificate", "127.0.0.1"}},
        {"certificate from an unknown authority",
         [this] {
             // The reverse of the case above: the usual server is asked, but the client knows only
             // the other server's CA. The second server is started here just to supply that CA.
             Configure(ServerPath(), 10, OtherHostServer().certificates().caCertificate);
             return ServerPath();
         },
         "ResourcePath_ANDROID.dat", {"certificate"}},
        {"version map of the wrong shape",
         [this] {
             // A bare object with the right keys. The cause has to quote the answer as well, hence
             // the two key names among the fragments.
             WriteVersionMap(R"({"ExeVer": "2.4", "DataVer": "rv1"})");
             return ServerPath();
         },
         "ResourcePath_ANDROID.dat", {"not a JSON array", "ExeVer", "DataVer"}},
        {"download-location map missing",
         [this] {
             // The only entry is for 2.3, not the 2.4 of the usual map, so the check goes on to
             // the download-location map. This test never writes that file, and the failure
             // carries its address instead of the version map's.
             WriteVersionMap(R"([{"ExeVer": "2.3", "DataVer": "old"}])");
             return ServerPath();
         },
         "APP_DownloadPath.dat", {"HTTP 404"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything an earlier case may have changed is put back before arrange runs; without
        // ClearOverrides, for example, the 404 of the first case would answer the later ones too.
        WriteVersionMap(R"([{"ExeVer": "2.4", "DataVer": "rv1"}])");
        server->ClearOverrides();
        Configure(ServerPath());
        HideDialog();
        R::resourceVersion.clear();
        const std::string base = c.arrange();
        // Cleared after arrange, so the lines examined below come from CheckVersion alone.
        log.Clear();

        EXPECT_FALSE(R::CheckVersion());
        EXPECT_EQ(DialogText(), R::ERRORTEXT_CONTENT_FTP);
        // The address fragment stops at the "?", which leaves the query open. For the first case
        // the fragments are the base with "ResourcePath_ANDROID.dat?", then " : ", then "HTTP
        // 404".
        std::vector<std::string> failure{base + c.file + "?", " : "};
        failure.insert(failure.end(), c.cause.begin(), c.cause.end());
        EXPECT_TRUE(Logged(LogLevel::Error, failure)) << AllLines();
        EXPECT_TRUE(DialogLogged(LogLevel::Error, R::ERRORTEXT_CONTENT_FTP)) << AllLines();
    }
}

TEST_F(FailureLogTest, EveryDialogIsLoggedWithItsText) {
    R::ShowMessage("活動開始\n請更新", nullptr);
    EXPECT_TRUE(DialogLogged(LogLevel::Info, "活動開始\n請更新"));

    R::ShowErrorMsg(R::ERRORTEXT_NETWORK);
    EXPECT_TRUE(DialogLogged(LogLevel::Error, R::ERRORTEXT_NETWORK));

    // Entering the state is enough to raise the dialog; no message function is called here.
    R::setState(R::EState::DepressError);
    EXPECT_TRUE(DialogLogged(LogLevel::Error, R::ERRORTEXT_DEPRESS_DATA));

    // With the location map in place DownloadApp ends in the binary-update dialog, logged as a
    // warning. When the map is missing, the version check above ends in the connection dialog
    // instead.
    WriteBytes(root / "q/APP_DownloadPath.dat", BytesOf(R"([{"Platform": "test", "Url": "https://store.example/q"}])"));
    R::DownloadApp();
    EXPECT_EQ(DialogText(), R::ERRORTEXT_CONTENT_BINARY);
    EXPECT_TRUE(DialogLogged(LogLevel::Warning, R::ERRORTEXT_CONTENT_BINARY)) << AllLines();
    // DialogLogged is content with one match and would miss a dialog logged twice. The total of
    // four also shows that the two-line message takes a single entry.
    EXPECT_EQ(log.Count("Dialog : "), 4u) << "one line per dialog";
}

// The address's password stays out of every line: the request lines, the
// failure lines of the blocking check, of a list and of a pump download.
TEST_F(FailureLogTest, FailedRequestsLogTheAddressWithoutItsCredentials) {
    const std::string secret = "s3cret-pass";
    const std::string base = ServerPath();
    Configure("https://player:" + secret + "@" + base.substr(std::string("https://").size()));
    PublishImages("Jmg.dat", {{"gone.jmg", BytesOf("gone")}});
    // The list stays published while the file it names is gone, so the list loads and the 404
    // comes from the download that follows.
    fs::remove(Packed("gone.jmg.lz4"));
    server->OverrideStatus("/q/ResourcePath_ANDROID.dat", 404);

    R::resourceVersion.clear();
    EXPECT_FALSE(R::CheckVersion());
    // Set by hand because the check above was made to fail; it becomes the rv1/ folder in the
    // addresses expected below.
    R::resourceVersion = "rv1";
    R::UpdateDataPacked(false, {"Missing.dat"});
    ASSERT_TRUE(RunUntil([&] { return log.Contains(LogLevel::Error, "Missing.dat?"); }));
    R::UpdateImagePack(false, {"Jmg.dat"});
    ASSERT_TRUE(RunUntil([] { return R::state() == R::EState::LoadDataError; }));

    EXPECT_TRUE(Logged(LogLevel::Info, {"Load " + base + "ResourcePath_ANDROID.dat?"})) << AllLines();
    EXPECT_TRUE(Logged(LogLevel::Error, {base + "ResourcePath_ANDROID.dat?", " : HTTP 404"})) << AllLines();
    EXPECT_TRUE(Logged(LogLevel::Error, {base + "rv1/ResourcesPacked/Missing.dat?", " : HTTP 404"})) << AllLines();
    EXPECT_TRUE(Logged(LogLevel::Info, {"Start Download : " + base + "rv1/ResourcesPacked/gone.jmg.lz4?"})) << AllLines();
    EXPECT_TRUE(Logged(LogLevel::Error, {base + "rv1/ResourcesPacked/gone.jmg.lz4?", " : HTTP 404"})) << AllLines();
    // An empty log would pass these two counts, so they mean something only together with the
    // matches above, which prove that the requests and failures were logged.
    EXPECT_EQ(log.Count(secret), 0u) << AllLines();
    EXPECT_EQ(log.Count("player"), 0u) << AllLines();
}

}  // namespace
}  // namespace quarnel::testing
