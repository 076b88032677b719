// The manager's core rules: progress text, state dialogs, message dialog,
// version check against a real HTTPS server on loopback, text files and asset
// addresses.
#include "platform/core/PrintableText.h"
#include "platform/engine/Application.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/EventData.h"
#include "platform/ui/Text.h"
#include "resource/NeritResourceManager.h"
#include "resource/ResourceVersion.h"
#include "resource/UpdateServerFixture.h"
#include "ui/UIEvent.h"
#include "ui/UISlider.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace quarnel::testing {
namespace {

namespace fs = std::filesystem;
using R = NeritResourceManager;

// Each test drives the static state of the manager and reads the outcome from the dialog, the
// captured log or the files. That state is shared by the whole process, so whatever a test changes
// here would still be set when the next one starts, unless a teardown or the test itself resets
// it.
class ManagerCoreTest : public UpdateServerFixture {
protected:
    // The quit flag and the two script counters are static and outlast the test. A quit request
    // left over from the dialog test would otherwise make a later check of quitRequested() see the
    // wrong answer.
    void TearDown() override {
        platform::Application::ResetQuit();
        R::luaScriptsCount = 0;
        R::luaScriptsDownloadCount = 0;
        UpdateServerFixture::TearDown();
    }

    // A progress text and bar on the manager, as the loading screen has them.
    platform::Text& AddLoadingScreen() {
        platform::Scene& scene = engine->scene();
        R& manager = R::instance();
        manager.loadingText_Loading = scene.CreateObject("Text_Loading").AddComponent<platform::Text>();
        manager.loadingSlider = scene.CreateObject("Slider_Loading").AddComponent<UISlider>();
        return *manager.loadingText_Loading;
    }
    // Hands the click straight to the listener on event_Check with default event data, so a test
    // exercises what the listener does and not whether a pointer would hit the dialog.
    static void Tap() {
        platform::PointerEventData click;
        R::instance().event_Check->OnPointerClick(click);
    }
    void WriteVersionMap(const std::string& json) const { WriteBytes(root / "q/ResourcePath_ANDROID.dat", BytesOf(json)); }
    // Compares the whole text of a line, unlike a search for a fragment, so the expected strings
    // must match the manager's output letter for letter, including the spelling "Reosurce".
    bool Logged(const std::string& line) const {
        auto lines = log.Lines();
        return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.text == line; });
    }
};

TEST_F(ManagerCoreTest, ThePercentageRoundsHalvesToEvenAndTheDotsRunFromOneToSix) {
    // The eighths are exact in binary, so they are true ties: 1/8 is 12.5 and goes down to 12, 3/8
    // is 37.5 and goes up to 38, 5/8 is 62.5 and goes down to 62. The last row has no lines to
    // divide by and must still give 0%.
    const struct {
        float handled, lines;
        const char* percent;
    } percents[] = {{1, 8, " (12%)"}, {3, 8, " (38%)"}, {3, 7, " (43%)"}, {5, 8, " (62%)"},
                    {0, 7, " (0%)"},  {8, 8, " (100%)"}, {2, 0, " (0%)"}};
    R& manager = R::instance();
    for (const auto& p : percents) {
        R::luaScriptsCount = p.handled;
        R::luaScriptsDownloadCount = p.lines;
        EXPECT_EQ(manager.GeLuaPercent(), p.percent) << p.handled << " of " << p.lines;
    }
    // Counts outside 1 to 6 give an empty text, on both sides of the range.
    const std::pair<int, const char*> dots[] = {{0, ""}, {1, "."}, {3, "..."}, {6, "......"}, {7, ""}, {-1, ""}};
    for (const auto& [count, text] : dots) {
        manager.dotCount = count;
        EXPECT_EQ(manager.GetDotString(), text) << count;
    }
}

TEST_F(ManagerCoreTest, TheProgressTextChangesAtMostOncePerSecondAndItsDotsCycle) {
    platform::Text& text = AddLoadingScreen();
    R& manager = R::instance();
    R::luaScriptsCount = 3;
    R::luaScriptsDownloadCount = 7;
    // The default time point is the clock's epoch, long past, so the first call refreshes at once
    // and moves the deadline ahead. The nine calls after it must then find the deadline still in
    // the future.
    R::nextUpdateTime = {};
    for (int i = 0; i < 10; ++i) {
        manager.UpdateUILoading();
        // Set after the first refresh: a second one within the loop would show 4/7, which is 57%,
        // and not the 43% of 3/7. The slider is checked against 3/7 for the same reason.
        R::luaScriptsCount = 4;  // progress reported again within the same second
    }
    EXPECT_EQ(text.text(), "載入遊戲 (43%).");
    EXPECT_FLOAT_EQ(manager.loadingSlider->value(), 3.0f / 7.0f);
    EXPECT_EQ(manager.dotCount, 2) << "one refresh in ten calls";
    // Half a second, not a whole one, leaves room for the time that passes between the refresh and
    // this line.
    EXPECT_GT(R::nextUpdateTime, std::chrono::system_clock::now() + std::chrono::milliseconds(500));

    R::luaScriptsCount = 3;
    std::vector<std::string> shown;
    for (int i = 0; i < 6; ++i) {
        // Moving the deadline into the past makes each call due without a real wait. The counter
        // stands at 2 here and is shown before it advances, so the six texts carry 2, 3, 4, 5, 6
        // and then 1 dots; the cycle has no step without dots.
        R::nextUpdateTime = std::chrono::system_clock::now() - std::chrono::milliseconds(1);
        manager.UpdateUILoading();
        shown.push_back(text.text());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"載入遊戲 (43%)..", "載入遊戲 (43%)...", "載入遊戲 (43%)....",
                                               "載入遊戲 (43%).....", "載入遊戲 (43%)......", "載入遊戲 (43%)."}));
}

TEST_F(ManagerCoreTest, EachErrorStateShowsItsDialogAndEveryStateIsLogged) {
    const struct {
        R::EState state;
        const char* logLine;
        const char* dialog;  // none: no dialog
    } cases[] = {
        {R::EState::Downloading, "Resource State : Downloading", nullptr},
        {R::EState::Downloaded, "Resource State : Downloaded", nullptr},
        {R::EState::LoadCheckError, "Resource State : LoadCheckError", "遊戲資源已更新，請重新啟動遊戲\n遊戲版本：2.4"},
        {R::EState::LoadDataError, "Resource State : LoadDataError",
         "載入資料錯誤，請確定網路連線品質並重新啟動遊戲\n遊戲版本：2.4"},
        {R::EState::DepressError, "Resource State : DepressError", "解壓縮失敗，請重新啟動遊戲\n遊戲版本：2.4"},
        {R::EState::SaveDataError, "Resource State : SaveDataError", "儲存資料錯誤，請檢查記憶體空間\n遊戲版本：2.4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logLine);
        // Hiding the dialog and emptying its text first means that what is read afterwards comes
        // from this state alone. Without it, a dialog left by an earlier row could satisfy a later
        // one.
        R::instance().uiResource->SetActive(false);
        R::instance().text_Content->setText("");
        log.Clear();
        R::setState(c.state);
        EXPECT_EQ(R::state(), c.state);
        EXPECT_TRUE(Logged(c.logLine));
        EXPECT_EQ(DialogShown(), c.dialog != nullptr);
        EXPECT_EQ(DialogText(), c.dialog ? c.dialog : "");
    }
}

TEST_F(ManagerCoreTest, TheLastDialogDecidesWhatATapDoes) {
    bool called = false;
    R::ShowMessage("Update ready", [&] { called = true; });
    EXPECT_TRUE(DialogShown());
    EXPECT_EQ(DialogText(), "Update ready");
    Tap();
    EXPECT_TRUE(called) << "a message alone runs its callback";
    EXPECT_FALSE(DialogShown());
    EXPECT_FALSE(platform::Application::quitRequested());

    called = false;
    // The same message again, but replaced by an error before the tap. One listener must remain:
    // if the error were added beside the message, a single tap would both run the callback and
    // quit.
    R::ShowMessage("Update ready", [&] { called = true; });
    R::ShowErrorMsg(R::ERRORTEXT_DATA);
    EXPECT_EQ(DialogText(), "載入資料錯誤，請確定網路連線品質並重新啟動遊戲\n遊戲版本：2.4");
    EXPECT_EQ(R::instance().event_Check->listenerCount(TriggerType::PointerClick), 1u);
    Tap();
    EXPECT_TRUE(platform::Application::quitRequested()) << "the tap ends the application";
    EXPECT_FALSE(called) << "the replaced message's callback never runs";
    EXPECT_FALSE(DialogShown());
}

TEST_F(ManagerCoreTest, TheLaterEntryForTheVersionWinsAndASwitchedServerIsRefused) {
    // The entry for 2.40 shows that the version is compared as a whole and not by its beginning.
    // Of the two entries for 2.4 the last one counts, so "first" is passed over and "rv1" is
    // taken.
    WriteVersionMap(R"([{"ExeVer": "2.4", "DataVer": "first"}, {"ExeVer": "2.40", "DataVer": "other"},
                        {"ExeVer": "2.4", "DataVer": "rv1"}])");
    // An empty version lets the next check adopt the one from the server. Once it is set, a check
    // compares against it, as the two calls further down show.
    R::resourceVersion.clear();
    EXPECT_TRUE(R::CheckVersion());
    EXPECT_EQ(R::resourceVersion, "rv1");
    EXPECT_TRUE(Logged("Online Reosurce Version : rv1"));
    EXPECT_FALSE(DialogShown());

    // Called again with the same version: still current.
    EXPECT_TRUE(R::CheckVersion());
    EXPECT_TRUE(Logged("Current Reosurce Version : rv1"));

    // The line naming rv1 as current was already logged by the call above, so the log must be
    // emptied for the checks below to speak of the refused switch.
    log.Clear();
    WriteVersionMap(R"([{"ExeVer": "2.4", "DataVer": "rv2"}])");
    EXPECT_FALSE(R::CheckVersion());
    EXPECT_EQ(R::resourceVersion, "rv1") << "the version in use stays for the rest of the run";
    EXPECT_TRUE(DialogShown());
    EXPECT_EQ(DialogText(), "遊戲資源已更新，請重新啟動遊戲\n遊戲版本：2.4");
    EXPECT_TRUE(Logged("Online Reosurce Version : rv2"));
    EXPECT_TRUE(Logged("Current Reosurce Version : rv1"));
}

// The resource version becomes a folder of every later address: anything but
// a plain token is refused like an unreadable map.
TEST_F(ManagerCoreTest, OnlyAPlainTokenIsTakenAsTheResourceVersion) {
    // Building the map with the JSON library escapes backslashes and control characters, so each
    // odd version reaches the manager as a valid document and is refused for its value, not for a
    // parse error.
    auto mapFor = [](const std::string& version) {
        return nlohmann::json::array({{{"ExeVer", "2.4"}, {"DataVer", version}}}).dump();
    };
    // The explicit length of 4 keeps the zero byte inside the string; built from the literal alone
    // it would end after "rv". The last entry is one character over the limit, and the accepted
    // list below has one of exactly that length.
    const std::string refused[] = {
        "", ".", "..", "rv1/..", "a..b", ".hidden", std::string("rv\0x", 4), "rv?x", "rv#x", "rv%2e%2e", "rv 1",
        "rv/1", "rv\\1", "版本", "rv\x1b[2J", "rv\n1", std::string(ResourceVersion::kMaxLength + 1, 'r')};
    for (const std::string& version : refused) {
        SCOPED_TRACE(platform::EscapeUnprintable(version));
        R::instance().uiResource->SetActive(false);
        R::instance().text_Content->setText("");
        R::resourceVersion.clear();
        log.Clear();
        WriteVersionMap(mapFor(version));
        EXPECT_FALSE(R::CheckVersion());
        EXPECT_EQ(R::resourceVersion, "");
        EXPECT_EQ(DialogText(), R::ERRORTEXT_CONTENT_FTP);
        // A refused version must be turned away before the line that reports the online version.
        // Whatever else is logged has to be printable, since some of these values hold an escape
        // character or a line break.
        EXPECT_EQ(log.Count("Online Reosurce Version"), 0u);
        for (const auto& line : log.Lines()) EXPECT_TRUE(platform::IsPrintableText(line.text)) << line.text;
    }
    const std::string accepted[] = {"rv1", "2024.06.01_hotfix-2", "-rv_", std::string(ResourceVersion::kMaxLength, 'r')};
    for (const std::string& version : accepted) {
        // Without this the version accepted in the previous round would still be in use, and the
        // next one would be refused as a switched server.
        R::resourceVersion.clear();
        WriteVersionMap(mapFor(version));
        EXPECT_TRUE(R::CheckVersion()) << version;
        EXPECT_EQ(R::resourceVersion, version);
    }
}

TEST_F(ManagerCoreTest, WriteTextPutsTheByteOrderMarkFirstAndLeavesAFileAloneForAnEmptyText) {
    R::WriteText("notes/a.txt", "版本 1");
    EXPECT_EQ(ReadBytes(data / "notes/a.txt"), BytesOf("\xEF\xBB\xBF版本 1"));
    EXPECT_EQ(R::ReadText("notes/a.txt"), "版本 1");
    R::WriteText("notes/a.txt", "2");
    // The literal is split because a hex escape takes in every hex digit that follows it: "\xBF2"
    // would be read as one escape. The text further up needs no split, as its next character is
    // not a hex digit.
    EXPECT_EQ(ReadBytes(data / "notes/a.txt"), BytesOf("\xEF\xBB\xBF" "2")) << "the old content is replaced";

    WriteBytes(data / "kept.txt", BytesOf("kept"));
    R::WriteText("kept.txt", "");
    EXPECT_EQ(ReadBytes(data / "kept.txt"), BytesOf("kept"));
    R::WriteText("absent.txt", "");
    EXPECT_FALSE(fs::exists(data / "absent.txt"));
}

TEST_F(ManagerCoreTest, AnAssetAddressIsTheStoredArchiveOrTheServersResourceFolder) {
    const R& manager = R::instance();
    // The part after the question mark varies, so the address is compared up to that mark and only
    // required to go on beyond it.
    auto isServerAddress = [&](const std::string& address, const std::string& name) {
        const std::string prefix = ServerPath() + "rv1/Android/Resources/" + name + ".bndl?";
        return address.rfind(prefix, 0) == 0 && address.size() > prefix.size();  // a cache stamp follows
    };
    EXPECT_TRUE(isServerAddress(manager.GetAssetUrl("ui_main"), "ui_main")) << manager.GetAssetUrl("ui_main");

    // These bytes are no real archive, yet the local address is expected: the presence of the file
    // decides, not its content.
    WriteBytes(data / "ui_main.bndl", BytesOf("archive"));
    EXPECT_EQ(manager.GetAssetUrl("ui_main"), "file://" + (data / "ui_main.bndl").string());
    EXPECT_TRUE(isServerAddress(manager.GetAssetUrl("ui_other"), "ui_other")) << "only the stored archive is local";
}

}  // namespace
}  // namespace quarnel::testing
