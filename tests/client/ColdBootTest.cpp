// Cold boot end to end: the first scene, the version check, the script update
// and the start of the scripts, against a real HTTPS server on loopback.
#include "boot/AppFacade.h"
#include "boot/Main.h"
#include "boot/StartUpCommand.h"
#include "client/BuiltInScene.h"
#include "client/HostSetup.h"
#include "devserver/StaticFileServer.h"
#include "framework/Facade.h"
#include "framework/NotiConst.h"
#include "platform/core/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/present/Presenter.h"
#include "platform/ui/Text.h"
#include "platform/web/WebSettings.h"
#include "resource/ExtensionUtil.h"
#include "resource/NeritResourceManager.h"
#include "script/CryptUtils.h"
#include "script/LuaManager.h"
#include "ui/UISlider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <random>
#include <thread>

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using platform::LogCapture;

// Key and IV are 16 characters each. PublishScripts seals the served scripts with this pair and
// Boot passes the same pair to the client as script_key and script_iv; if the two sides differ,
// the client cannot decipher what it downloads.
constexpr const char* kKey = "0123456789abcdef";
constexpr const char* kIv = "fedcba9876543210";

// The log lines are the test's markers. Update counts its frames but logs just the first two,
// which is enough to compare frame numbers and keeps long runs quiet. Remember and Recall keep a
// value in the global LeftOver, which shows whether a restart really made a new script state.
const char* kGame = R"(
Game = {}
local frames = 0
function Game.Start() Quarnel.Util.Log("Game.Start") end
function Game.Update()
  frames = frames + 1
  if frames <= 2 then Quarnel.Util.Log("Game.Update " .. frames) end
end
function Game.OnApplicationFocus(focus) Quarnel.Util.Log("Game.OnApplicationFocus " .. tostring(focus)) end
function Game.OnApplicationPause(pause) end
function Game.OnApplicationQuit() Quarnel.Util.Log("Game.OnApplicationQuit") end
function Game.Remember(value) LeftOver = value end
function Game.Recall() return LeftOver end
)";

// Same table and engine hooks as kGame with different bytes, so its digest in the list differs
// too. Its start line tells the tests which of the two scripts ran.
const char* kChangedGame = R"(
Game = {}
function Game.Start() Quarnel.Util.Log("Game.Start changed") end
function Game.Update() end
function Game.OnApplicationFocus(focus) end
function Game.OnApplicationPause(pause) end
function Game.OnApplicationQuit() end
)";

const char* kNetwork = R"(
Network = {}
function Network.Start() Quarnel.Util.Log("Network.Start") end
function Network.OnSocket(code, body) end
)";

// Binary mode keeps enciphered bytes as they are. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The stream does not create folders, hence the first step. It is a temporary, closed at the end
// of its statement, so the bytes are written out before the caller goes on. An existing file is
// replaced.
void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class ColdBootTest : public ::testing::Test {
public:
    // The process id and the test name keep test processes running side by side out of each
    // other's files. The folders below are built from dir, and members are initialised in
    // declaration order, so dir has to stay first.
    fs::path dir = fs::temp_directory_path() /
                   ("quarnel-boot-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path root = dir / "server";
    fs::path data = dir / "data";
    fs::path readonly = dir / "readonly";
    std::unique_ptr<devserver::StaticFileServer> server;
    std::unique_ptr<platform::Engine> engine;
    // Run empties this after every frame. What is logged outside Run stays here until the next
    // frame or until a test looks at it directly.
    LogCapture log;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(data);
        fs::create_directories(readonly);
        server = std::make_unique<devserver::StaticFileServer>(root, devserver::LocalCertificates::Ensure(dir / "certs"));
        server->Start();
        // The boot is expected to choose the 2.4 entry, whose DataVer names the folder mox/rv1
        // that PublishScripts fills. The 2.3 entry is there to be passed over.
        WriteVersionMap(R"([{"ExeVer": "2.3", "DataVer": "old"}, {"ExeVer": "2.4", "DataVer": "rv1"}])");
        PublishDefaultScripts();
    }

    // The client goes first, while its server still runs, and the folder holding the served files
    // and certificates goes last. The web settings are process-wide, so they are put back to an
    // empty value for the next test.
    void TearDown() override {
        ShutDown();
        server->Stop();
        platform::WebSettings::SetCurrent({});
        fs::remove_all(dir);
    }

    // Ends this boot. The framework is process-wide: forget this boot's
    // managers and arm the start-up command again for the next one.
    void ShutDown() {
        // Tests that boot in a loop call this at the end of a round and TearDown calls it again.
        // The second call finds a null engine and no managers and just registers the command once
        // more.
        engine.reset();
        for (const std::string& name : Facade::ManagerNames()) Facade::RemoveManager(name);
        AppFacade::Instance().RegisterCommand<StartUpCommand>(NotiConst::START_UP);
    }

    // The folder name is appended directly, so baseAddress has to end in a slash.
    std::string Mox() const { return server->baseAddress() + "mox/"; }
    void WriteVersionMap(const std::string& json) { WriteFile(root / "mox/ResourcePath_ANDROID.dat", json); }

    // Enciphered scripts plus their list, as the publisher lays them out.
    void PublishScripts(const std::vector<std::pair<std::string, std::string>>& scripts, const std::string& extra = "") {
        std::string list;
        // The digest is taken over the enciphered bytes, the form in which the client receives and
        // stores the script, not over the source. A list line reads path, bar, digest, for example
        // Lua/Logic/Game.lua|<32 hex digits>.
        for (const auto& [path, source] : scripts) {
            auto sealed = CryptUtils::EnCrypt(CryptUtils::Bytes(source.begin(), source.end()), kKey, kIv);
            WriteFile(root / "mox/rv1/LuaScripts" / path, std::string(sealed.begin(), sealed.end()));
            list += path + "|" + ExtensionUtil::MD5(sealed) + "\n";
        }
        // Each entry ends in a newline, so splitting the list leaves an empty last piece, which
        // the client counts. The extra text is appended unchanged, which lets a test add lines
        // that have no served file or no sense.
        WriteFile(root / "mox/rv1/LuaScripts/LuaScripts.dat", list + extra);
    }

    // Prepares a boot; the frames are stepped by Run. Lines logged while the scene is built are
    // still in the capture then, and are noted under the first frame that Run steps.
    void Boot(bool trustServer = true) {
        nlohmann::json config = {{"http_path", Mox()},          {"download_platform", "demo"},
                                 {"script_key", kKey},          {"script_iv", kIv},
                                 {"socket_xor", 90},            {"reachability", "online"},
                                 {"request_timeout_s", 5}};
        // Without this setting the client has no reason to accept the server's own certificate
        // authority, which is how the untrusted certificate case is made.
        if (trustServer) config["ca_file"] = server->certificates().caCertificate.string();
        engine = std::make_unique<platform::Engine>();
        Main::Restart();  // process-wide, as a fresh start has it
        platform::Application::Configure(readonly, data);
        app::SetUpHost(platform::AppConfig(config), readonly);
        app::BuildBuiltInScene(engine->scene());
    }

    // Runs frames until `done` holds (or a bounded number), noting for each
    // log line the frame in which it was written.
    std::vector<std::pair<std::uint64_t, std::string>> lines;

    // The predicate is asked before each step, so if it already holds no frame runs and the result
    // is empty. The lines go to the member as they come, so a predicate may search them. Reaching
    // the limit is not a failure here: callers must check the outcome themselves.
    std::vector<std::pair<std::uint64_t, std::string>> Run(const std::function<bool()>& done, int maxFrames = 3000) {
        lines.clear();
        for (int i = 0; i < maxFrames && !done(); ++i) {
            engine->Step(0.016f);
            // The count is read after the step, so a line carries the number of the frame that has
            // just run.
            for (const auto& line : log.Lines()) lines.emplace_back(engine->frameCount(), line.text);
            log.Clear();
            // Gives the server and the network real time to answer. Game time runs ahead of it:
            // 3000 frames are 48 seconds to the engine but may take little more than 3 on the
            // clock.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return lines;
    }

    // Compares whole lines, so Game.Start does not match Game.Start changed, and returns the first
    // match. Zero means not found, which callers use as a truth value; this relies on a stepped
    // frame never having the number 0.
    static std::uint64_t FrameOf(const std::vector<std::pair<std::uint64_t, std::string>>& lines, const std::string& text) {
        for (const auto& [frame, line] : lines) {
            if (line == text) return frame;
        }
        return 0;
    }

    // The runtime script is the real one from the source tree; the game and network scripts are
    // the small ones above. Calling this again with another game rewrites the list, so its digest
    // always fits the served file.
    void PublishDefaultScripts(const std::string& game = kGame) {
        PublishScripts({{"Lua/QuarnelRuntime.lua", ReadFile(QUARNEL_SOURCE_DIR "/src/script/lua/QuarnelRuntime.lua")},
                        {"Lua/Logic/Game.lua", game},
                        {"Lua/Logic/Network.lua", kNetwork}});
    }

    static LuaManager& Scripts() {
        LuaManager* host = Facade::GetManager<LuaManager>("LuaManager");
        EXPECT_NE(host, nullptr);
        return *host;
    }

    // Paths come in the order the server recorded them, and requests answered with an error status
    // are included.
    std::vector<std::string> RequestedPaths() const {
        std::vector<std::string> paths;
        for (const auto& request : server->requests()) paths.push_back(request.path);
        return paths;
    }

    // The text control may not exist yet when a test asks, in which case the text is empty.
    std::string DialogText() const {
        auto& manager = NeritResourceManager::instance();
        return manager.text_Content ? manager.text_Content->text() : "";
    }
    bool DialogShown() const {
        auto& manager = NeritResourceManager::instance();
        return manager.uiResource && manager.uiResource->activeSelf();
    }
};

TEST_F(ColdBootTest, ColdStartRunsTheFourStatesThenTheScripts) {
    Boot();
    // The second update is the last marker the test needs, so all the earlier ones are in the
    // lines by then.
    Run([&] { return FrameOf(lines, "Game.Update 2") != 0; });
    std::uint64_t resource = FrameOf(lines, "ResourceInitializing"), lua = FrameOf(lines, "LuaInitializing"),
                  game = FrameOf(lines, "GameInitializing"), complete = FrameOf(lines, "Complete");
    ASSERT_TRUE(resource && lua && game && complete);
    EXPECT_LT(resource, lua);
    EXPECT_LT(lua, game);
    EXPECT_LT(game, complete);
    EXPECT_EQ(FrameOf(lines, "Network.Start"), complete);
    EXPECT_EQ(FrameOf(lines, "Game.Start"), complete);
    EXPECT_EQ(FrameOf(lines, "Game.Update 1"), complete + 1) << "Game.Update starts the frame after Game.Start";
    EXPECT_EQ(FrameOf(lines, "Game.Update 2"), complete + 2);
    EXPECT_EQ(NeritResourceManager::resourceVersion, "rv1");
    EXPECT_FLOAT_EQ(NeritResourceManager::luaScriptsCount, 4);  // three scripts and the empty last line
    EXPECT_TRUE(fs::exists(data / "Lua/Logic/Game.lua"));
    auto paths = RequestedPaths();
    // The version map, the script list and three scripts. The empty last piece of the list causes
    // no request.
    EXPECT_EQ(paths.size(), 5u);
    EXPECT_EQ(paths.front(), "/mox/ResourcePath_ANDROID.dat");

    // No frame is run after this call, so the line is looked up in the capture and not in the
    // lines of Run.
    engine->SendApplicationFocus(false);
    EXPECT_TRUE(log.Contains("Game.OnApplicationFocus false"));
}

// Drawn at half the reference size (640 x 360): pixel rows from the top.
struct Frame {
    // Four bytes a pixel, row after row.
    std::vector<std::uint8_t> rgba;
    std::array<int, 3> At(int x, int y) const {
        // The width of 640 is fixed here and must match the presenter's. At(5, 5) starts at byte
        // (5 * 640 + 5) * 4 = 12820. Alpha is left out of the result.
        const std::size_t i = (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // The right and bottom edges are not included. A pixel is bright when red and green both
    // exceed 200, which white text does and the bar's track, at 64, does not.
    int CountBright(int x0, int y0, int x1, int y1) const {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) count += At(x, y)[0] > 200 && At(x, y)[1] > 200 ? 1 : 0;
        }
        return count;
    }
};

TEST_F(ColdBootTest, TheLoadingScreenShowsTheLogoThenTheBarAndChineseText) {
    Boot();
    auto presenter = platform::Presenter::CreateOffscreen(640, 360);
    // Nothing is drawn until this is called, so the frames stepped in between cost no rendering.
    auto draw = [&] {
        presenter->Draw(engine->scene());
        return Frame{presenter->ReadPixels()};
    };
    Run([] { return false; }, 60);  // about a second
    Frame logo = draw();
    EXPECT_EQ(logo.At(5, 5), (std::array<int, 3>{255, 255, 255})) << "the logo background covers the screen";
    // The picture is 640 x 360, so 320, 180 is its centre. The second sample lies 56 pixels to the
    // right, on the ring.
    const auto diamond = logo.At(320, 180), ring = logo.At(320 + 56, 180);
    EXPECT_GT(diamond[0], 200);
    EXPECT_LT(diamond[2], 100) << "gold centre of the logo";
    EXPECT_LT(ring[0], 60);
    EXPECT_GT(ring[2], 100) << "teal ring of the logo";

    // 200 frames of 0.016 s add 3.2 s to the 0.96 s already run, about 4.2 s in all.
    Run([] { return false; }, 200);  // past the logo's three seconds
    Frame loading = draw();
    EXPECT_LT(loading.At(5, 5)[0], 40) << "the logo background is gone; the dark loading screen stays";
    EXPECT_EQ(loading.At(320, 305), (std::array<int, 3>{64, 64, 76})) << "the bar's track";
    int filled = 0;
    // Walks one pixel row along the bar, which is 450 pixels wide from x 95 to 545. The fill's
    // green is above 150 and the track's is 64, so the count is the filled width: a value of 0.5
    // would give about 225.
    for (int x = 95; x < 545; ++x) filled += loading.At(x, 305)[1] > 150 ? 1 : 0;
    const float value = NeritResourceManager::instance().loadingSlider->value();
    EXPECT_NEAR(filled, value * 450, 2) << "the fill shows the bar's value " << value;
    EXPECT_GT(loading.CountBright(95, 318, 545, 342), 40) << "the progress text is drawn";
    const std::string shown = NeritResourceManager::instance().loadingText_Loading->text();
    // Searching backwards from position 0 tests for a prefix, so the progress that follows the
    // fixed words may vary.
    EXPECT_EQ(shown.rfind(NeritResourceManager::LUA_UPDATE, 0), 0u) << shown;
}

TEST_F(ColdBootTest, ASecondBootFindsEveryScriptCurrentAndRestartMakesNoSecondManagers) {
    Boot();
    Run([] { return Main::state == Main::EState::Complete; });
    Run([] { return false; }, 2);
    std::size_t managers = Facade::ManagerNames().size();
    // From here the server's record holds just the requests of the second boot.
    server->ClearRequests();

    Scripts().CallFunction("Game.Remember", "set in the first boot");
    // The value must be there before the restart, or finding it gone afterwards would prove
    // nothing.
    ASSERT_EQ(Scripts().CallFunction("Game.Recall").at(0).string(), "set in the first boot");

    // Unlike ShutDown followed by Boot, this keeps the engine, the scene and the registered
    // managers, which is why their number can be compared below.
    Main::Restart();
    // Run clears the lines first, so the first boot's Game.Start cannot end the wait.
    Run([&] { return FrameOf(lines, "Game.Start") != 0; });
    EXPECT_NE(FrameOf(lines, "Game.Start"), 0u) << "the scripts start again";
    const auto recalled = Scripts().CallFunction("Game.Recall");
    EXPECT_TRUE(recalled.empty() || recalled.front().isNil()) << "a fresh state has no global of the first boot";
    EXPECT_EQ(Facade::ManagerNames().size(), managers);
    // The version map and the list are fetched at every boot, since they are what tells whether
    // the stored scripts are current.
    EXPECT_EQ(RequestedPaths(), (std::vector<std::string>{"/mox/ResourcePath_ANDROID.dat", "/mox/rv1/LuaScripts/LuaScripts.dat"}))
        << "current scripts are never requested";
}

TEST_F(ColdBootTest, ALocalScriptWhoseChecksumIsStaleIsDeletedAndFetchedAgain) {
    const std::string game = "/mox/rv1/LuaScripts/Lua/Logic/Game.lua";
    const fs::path listFile = root / "mox/rv1/LuaScripts/LuaScripts.dat";
    // Each round boots once to store the default scripts, applies the change while no client runs,
    // and boots again. A null startLine means that no game script can start, so the round waits
    // for the end of the update instead.
    struct Case {
        const char* name;
        std::function<void(ColdBootTest&)> change;
        const char* servedGame;  // the script stored after the boot; none when no copy stays
        const char* startLine;
    } cases[] = {
        {"changed on the server", [](ColdBootTest& t) { t.PublishDefaultScripts(kChangedGame); }, kChangedGame,
         "Game.Start changed"},
        {"listed with the digest in lower case",
         [&](ColdBootTest&) {
             std::string list = ReadFile(listFile);
             const std::size_t line = list.find("Lua/Logic/Game.lua|");
             ASSERT_NE(line, std::string::npos);
             const std::size_t digest = list.find('|', line) + 1;
             const std::string before = list.substr(digest, 32);
             // Only the 32 digits after the bar change; the script itself stays the same. It must
             // still be fetched again, because the client's digests are in upper case and the
             // comparison respects case.
             std::transform(list.begin() + static_cast<std::ptrdiff_t>(digest),
                            list.begin() + static_cast<std::ptrdiff_t>(digest + 32),
                            list.begin() + static_cast<std::ptrdiff_t>(digest),
                            [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
             // Makes sure the digest had a letter in it. With digits alone, lower case would
             // change nothing and the case would test nothing.
             ASSERT_NE(list.substr(digest, 32), before);
             WriteFile(listFile, list);
         },
         kGame, "Game.Start"},
        {"changed on the server, its download fails",
         [&](ColdBootTest& t) {
             // The new list makes the local copy stale, while the override keeps its replacement
             // from arriving.
             t.PublishDefaultScripts(kChangedGame);
             t.server->OverrideStatus(game, 404);
         },
         nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty data folder and the default scripts undo the previous round, so the first boot
        // here is a cold one.
        fs::remove_all(data);
        fs::create_directories(data);
        PublishDefaultScripts();
        Boot();
        Run([] { return Main::state == Main::EState::Complete; });
        ASSERT_EQ(Main::state, Main::EState::Complete);
        // Kept to show that the second boot leaves a current script's bytes alone.
        const std::string network = ReadFile(data / "Lua/Logic/Network.lua");
        ShutDown();

        c.change(*this);
        server->ClearRequests();
        Boot();
        auto updated = [&] {
            // Matches the beginning of the line, as more text may follow it.
            return std::any_of(lines.begin(), lines.end(),
                               [](const auto& line) { return line.second.starts_with("Update All Lua Done !!"); });
        };
        Run([&] { return c.startLine ? FrameOf(lines, c.startLine) != 0 : updated(); });
        auto paths = RequestedPaths();
        EXPECT_EQ(std::count(paths.begin(), paths.end(), game), 1) << "only the stale script is fetched";
        EXPECT_EQ(paths.size(), 3u) << "the version map, the list and the stale script";
        EXPECT_EQ(ReadFile(data / "Lua/Logic/Network.lua"), network);
        if (c.servedGame) {
            EXPECT_NE(FrameOf(lines, c.startLine), 0u);
            const std::string source = c.servedGame;
            // Enciphering the same source with the same pair gives the same bytes, so the expected
            // file can be computed here. The comparison also shows that the client stores scripts
            // enciphered.
            auto sealed = CryptUtils::EnCrypt(CryptUtils::Bytes(source.begin(), source.end()), kKey, kIv);
            EXPECT_EQ(ReadFile(data / "Lua/Logic/Game.lua"), std::string(sealed.begin(), sealed.end()));
        } else {
            EXPECT_TRUE(updated()) << "one failed script does not stop the update";
            EXPECT_FALSE(fs::exists(data / "Lua/Logic/Game.lua")) << "the stale copy is gone and nothing replaced it";
        }
        ShutDown();
        // Without this a failing status would carry over into the next round.
        server->ClearOverrides();
    }
}

TEST_F(ColdBootTest, OneMissingScriptIsSkippedAndTheBootGoesOn) {
    // The extra lines name a script the server does not have and a path that climbs out of the
    // data folder.
    PublishScripts({{"Lua/QuarnelRuntime.lua", ReadFile(QUARNEL_SOURCE_DIR "/src/script/lua/QuarnelRuntime.lua")},
                    {"Lua/Logic/Game.lua", kGame},
                    {"Lua/Logic/Network.lua", kNetwork}},
                   "Lua/Missing.lua|0123456789ABCDEF0123456789ABCDEF\n../escape.lua|00\n");
    Boot();
    Run([] { return Main::state == Main::EState::Complete; });
    EXPECT_EQ(Main::state, Main::EState::Complete);
    // Six pieces: three scripts, the missing one, the escaping one and the empty piece after the
    // last newline.
    EXPECT_FLOAT_EQ(NeritResourceManager::luaScriptsDownloadCount, 6);
    EXPECT_FLOAT_EQ(NeritResourceManager::luaScriptsCount, 5) << "the 404 is neither stored nor counted";
    // This is where the path would land if it were joined to the data folder, which lies directly
    // in dir.
    EXPECT_FALSE(fs::exists(dir / "escape.lua"));
}

// A script list that is not what it should be never stalls the boot: a line
// naming a folder is skipped, and a list of garbage ends like any other.
TEST_F(ColdBootTest, AScriptListOfFoldersOrGarbageNeverStallsTheBoot) {
    // A fixed seed gives the same garbage on every run, so a failure can be repeated. Bars and
    // newlines may occur among the bytes, which makes the pieces irregular.
    std::mt19937 random(7);
    std::string garbage(20000, '\0');
    for (char& byte : garbage) byte = static_cast<char>(random());
    struct Case {
        const char* name;
        std::string extra;
    } cases[] = {
        {"a folder", "Lua/Logic|0123456789ABCDEF0123456789ABCDEF\nLua/Logic/|0123456789ABCDEF0123456789ABCDEF\n"},
        {"garbage", garbage},
    };
    for (const Case& c : cases) {
        PublishScripts({{"Lua/QuarnelRuntime.lua", ReadFile(QUARNEL_SOURCE_DIR "/src/script/lua/QuarnelRuntime.lua")},
                        {"Lua/Logic/Game.lua", kGame},
                        {"Lua/Logic/Network.lua", kNetwork}},
                       c.extra);
        Boot();
        // A dialog also ends the wait, so a failed boot is reported at once and not after 6000
        // frames. The data folder is kept between the rounds, so the second one starts with the
        // scripts already stored.
        const auto seen = Run([&] { return Main::state == Main::EState::Complete || DialogShown(); }, 6000);
        EXPECT_EQ(Main::state, Main::EState::Complete) << c.name;
        EXPECT_FALSE(DialogShown()) << c.name << ": " << DialogText();
        // The listed name is also the folder that holds Game.lua and Network.lua, so treating it
        // as a file to delete or write would harm them.
        EXPECT_TRUE(fs::is_directory(data / "Lua/Logic")) << c.name;
        for (const auto& [frame, line] : seen) EXPECT_EQ(line.find("Coroutine error"), std::string::npos) << line;
        ShutDown();
    }
}

TEST_F(ColdBootTest, FailuresEndInTheirDialogAndNeverCrashTheBoot) {
    // Arrange changes what the server offers before the boot starts, and trust decides whether the
    // client gets the server's authority. The text is a reference to the manager's own message, so
    // the expected words are not repeated here.
    struct Case {
        const char* name;
        std::function<void(ColdBootTest&)> arrange;
        bool trust;
        const std::string& text;
    } cases[] = {
        {"list unreachable", [](ColdBootTest& t) { t.server->OverrideStatus("/mox/rv1/LuaScripts/LuaScripts.dat", 404); },
         true, NeritResourceManager::ERRORTEXT_CONTENT_PACK},
        {"version not served, channel known",
         [](ColdBootTest& t) {
             t.WriteVersionMap(R"([{"ExeVer": "2.3", "DataVer": "old"}])");
             WriteFile(t.root / "mox/APP_DownloadPath.dat", R"([{"Platform": "demo", "Url": "https://store.example/q"}])");
         },
         true, NeritResourceManager::ERRORTEXT_CONTENT_BINARY},
        {"version not served, no channel",
         [](ColdBootTest& t) {
             t.WriteVersionMap(R"([{"ExeVer": "2.3", "DataVer": "old"}])");
             WriteFile(t.root / "mox/APP_DownloadPath.dat", R"([{"Platform": "other", "Url": "https://x.example/"}])");
         },
         true, NeritResourceManager::ERRORTEXT_APP_URL},
        {"untrusted certificate", [](ColdBootTest&) {}, false, NeritResourceManager::ERRORTEXT_CONTENT_FTP},
        {"version map is garbage", [](ColdBootTest& t) { t.WriteVersionMap("\x89PNG\r\n\x1a garbage"); }, true,
         NeritResourceManager::ERRORTEXT_CONTENT_FTP},
        {"version map of the wrong shape", [](ColdBootTest& t) { t.WriteVersionMap(R"({"ExeVer": "2.4"})"); }, true,
         NeritResourceManager::ERRORTEXT_CONTENT_FTP},
    };
    for (const Case& c : cases) {
        c.arrange(*this);
        Boot(c.trust);
        // Reaching Complete ends the wait too, so a failure that goes unnoticed shows up quickly
        // in the check below.
        Run([&] { return DialogShown() || Main::state == Main::EState::Complete; });
        EXPECT_NE(Main::state, Main::EState::Complete) << c.name;
        EXPECT_TRUE(DialogShown()) << c.name;
        EXPECT_EQ(DialogText(), c.text) << c.name;
        // Reset for the next case.
        engine.reset();
        for (const std::string& name : Facade::ManagerNames()) Facade::RemoveManager(name);
        server->ClearOverrides();
        // Puts back an entry for 2.4, which several cases take out. The download path file may
        // stay, since the cases that depend on it write their own.
        WriteVersionMap(R"([{"ExeVer": "2.4", "DataVer": "rv1"}])");
    }
}

}  // namespace
}  // namespace quarnel
