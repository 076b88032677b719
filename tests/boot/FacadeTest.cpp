/*
 * Covers the application's start-up, the controller's message routing, the closing of image
 * archives and the legacy extraction. Managers are components on the scene object named
 * "GameManager", so a test that adds them creates an engine and that object first. Facade and the
 * controller are reached statically and outlive a test's engine, which is why the tests that
 * register views also remove them. Removing a manager is followed by an engine step before its
 * effects are checked.
 */
#include "boot/AppFacade.h"
#include "boot/GameManager.h"
#include "framework/Controller.h"
#include "framework/ObjectPoolManager.h"
#include "framework/ThreadManager.h"
#include "net/NetworkManager.h"
#include "platform/config/AppConfig.h"
#include "platform/core/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Screen.h"
#include "resource/ImageArchiveWriter.h"
#include "resource/TextureManager.h"
#include "script/AppConst.h"
#include "script/LuaManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace quarnel {
namespace {

// Keeps message names in the order of arrival, so a test can see both which messages came and how
// often.
struct RecordingView : IView {
    std::vector<std::string> seen;
    void OnMessage(const Message& message) override { seen.push_back(message.Name()); }
};

// The controller is given the command's type and not an object, so the runs are counted outside
// the command.
int commandRuns = 0;
struct CountingCommand : ControllerCommand {
    void Execute(const Message&) override { ++commandRuns; }
};

TEST(Facade, StartUpCreatesTheManagersOnce) {
    platform::AppConfig::SetCurrent(platform::AppConfig::FromText(
        R"({"script_key":"0123456789abcdef","script_iv":"fedcba9876543210","socket_xor":7})"));
    platform::Engine engine;
    platform::GameObject& managers = engine.scene().CreateObject("GameManager");
    // The frame rate and sleep setting start at values other than the expected ones, so the checks
    // below prove that start-up changed them.
    platform::Application::SetTargetFrameRate(0);
    platform::Screen::SetSleepTimeout(platform::Screen::SleepTimeout::SystemSetting);
    AppFacade::Instance().StartUp();
    // The second call must change nothing; the check for a single LuaManager component below would
    // find a duplicate.
    AppFacade::Instance().StartUp();
    EXPECT_EQ(platform::Application::pacedFrameRate(), 30) << "the game manager sets the game's frame rate";
    EXPECT_EQ(platform::Screen::sleepTimeout(), platform::Screen::SleepTimeout::NeverSleep);
    EXPECT_NE(Facade::GetManager<LuaManager>("LuaManager"), nullptr);
    EXPECT_NE(Facade::GetManager<net::NetworkManager>("NetworkManager"), nullptr);
    EXPECT_NE(Facade::GetManager<ObjectPoolManager>("ObjectPoolManager"), nullptr);
    EXPECT_NE(Facade::GetManager<GameManager>("GameManager"), nullptr);
    // A name without a manager gives null and not an error.
    EXPECT_EQ(Facade::GetManagerObject("SoundManager"), nullptr);
    EXPECT_EQ(managers.GetComponents<LuaManager>().size(), 1u);
    EXPECT_TRUE(AppFacade::Instance().HasCommand("DispatchMessage"));
    // After start-up its own command is no longer registered, while DispatchMessage stays for
    // later messages.
    EXPECT_FALSE(AppFacade::Instance().HasCommand("StartUp"));
    EXPECT_TRUE(managers.dontDestroyOnLoad());

    // An existing name returns the manager and adds nothing.
    EXPECT_EQ(Facade::AddManager<LuaManager>("LuaManager"), Facade::GetManager<LuaManager>("LuaManager"));
    EXPECT_EQ(managers.GetComponents<LuaManager>().size(), 1u);

    platform::LogCapture log;
    Facade::RemoveManager("GameManager");
    // The step lets the removal finish, so that the destruction message is in the log when it is
    // checked.
    engine.Step(0.016f);
    EXPECT_EQ(Facade::GetManagerObject("GameManager"), nullptr);
    EXPECT_TRUE(log.Contains("~GameManager was destroyed"));
}

// Both images are one Alpha8 pixel, which is one byte, holding `fill`. The byte read back
// therefore tells which version of the archive it came from.
void WriteImageArchive(const std::filesystem::path& path, std::uint8_t fill) {
    const auto bytes = ImageArchiveWriter::Write({{"a.jpg", static_cast<int>(platform::TextureFormat::Alpha8), 1, 1, {fill}},
                                                  {"b.jpg", static_cast<int>(platform::TextureFormat::Alpha8), 1, 1, {fill}}});
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The legacy image store keeps its archive open between reads; the game
// manager's end closes it, so the next read opens the file as it is then.
TEST(Facade, TheGameManagersEndClosesTheImageArchives) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("quarnel-facade-" + std::to_string(::getpid()));
    fs::create_directories(dir / "data" / "ETCJmg");
    platform::Engine engine;
    engine.scene().CreateObject("GameManager");
    platform::Application::Configure(dir / "readonly", dir / "data");
    WriteImageArchive(dir / "data" / "ETCJmg" / "a.jmg", 1);
    TextureManager::Init();
    // This read opens the archive while its pixels are 1, and the store then keeps that file open.
    ASSERT_NE(TextureManager::GetJpg(ETextureUseType::UI, "a"), nullptr);
    WriteImageArchive(dir / "data" / "ETCJmg" / "next", 2);
    // Renaming over the old name leaves the already open file as it was. Until the store closes
    // it, reads would still give 1, so a 2 can come only from a fresh open.
    fs::rename(dir / "data" / "ETCJmg" / "next", dir / "data" / "ETCJmg" / "a.jmg");

    Facade::AddManager<GameManager>("GameManager");
    Facade::RemoveManager("GameManager");
    engine.Step(0.016f);
    // Reads "b" and not "a", so that a texture kept from the first read cannot answer for the new
    // file.
    const platform::Texture2D* b = TextureManager::GetJpg(ETextureUseType::UI, "b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->rawData(), std::vector<std::uint8_t>{2});
    TextureManager::Reset();
    fs::remove_all(dir);
}

TEST(Facade, NoGameManagerObjectIsAClearError) {
    platform::Engine engine;
    // The scene is empty, so there is no object that could hold the new component.
    EXPECT_THROW(Facade::AddManager<ObjectPoolManager>("ObjectPoolManager"), platform::StateError);
}

struct UpdateTextView : IView {
    std::vector<std::string> texts;
    // The cast throws when the body is not a string, so this view may be registered only for
    // messages that carry text.
    void OnMessage(const Message& message) override { texts.push_back(std::any_cast<std::string>(message.Body())); }
};

TEST(Facade, TheLegacyExtractionRegistersTheThreadManagerItNeedsAndReportsToViews) {
    const auto dir = std::filesystem::temp_directory_path() / ("quarnel-extract-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left, since a leftover list
    // would change the result.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
    platform::Application::Configure(dir / "readonly", dir / "data");
    platform::Engine engine;
    engine.scene().CreateObject("GameManager");
    auto* game = Facade::AddManager<GameManager>("GameManager");
    ASSERT_EQ(game, nullptr) << "a new manager is added, not returned";
    // AddManager returned null because the manager was new, so the pointer has to be fetched by
    // name.
    game = Facade::GetManager<GameManager>("GameManager");
    AppFacade::Instance();
    UpdateTextView view;
    Controller::Instance().RegisterViewCommand(&view, {"UpdateMessage"});
    AppConst::UpdateMode = false;

    // No ThreadManager has been registered at this point; the call itself has to add the one
    // checked below.
    game->CheckExtractResource();
    for (int frame = 0; frame < 5; ++frame) engine.Step(0.016f);
    EXPECT_NE(Facade::GetManager<ThreadManager>("ThreadManager"), nullptr);
    EXPECT_EQ(view.texts, std::vector<std::string>{"Update complete"}) << "nothing to copy without a list";
    // The controller was given a pointer to a view on this stack, so it must be removed before the
    // function returns.
    Controller::Instance().RemoveViewCommand(&view, {"UpdateMessage"});
    Facade::RemoveManager("ThreadManager");
    Facade::RemoveManager("GameManager");
    std::filesystem::remove_all(dir);
}

TEST(Controller, CommandsFirstThenViewsInOrder) {
    Controller& controller = Controller::Instance();
    RecordingView first, second;
    // "Ping" is listed twice, yet the view receives the message once.
    controller.RegisterViewCommand(&first, {"Ping", "Ping", "Pong"});
    controller.RegisterViewCommand(&second, {"Ping"});
    controller.ExecuteCommand(Message("Ping"));
    EXPECT_EQ(first.seen, std::vector<std::string>{"Ping"});
    EXPECT_EQ(second.seen.size(), 1u);
    controller.RegisterCommand<CountingCommand>("Ping");
    controller.ExecuteCommand(Message("Ping"));
    EXPECT_EQ(commandRuns, 1);
    // With a command registered for the name, the message goes to the command instead of the
    // views, so the count stays at 1.
    EXPECT_EQ(first.seen.size(), 1u);
    controller.RemoveCommand("Ping");
    controller.RemoveViewCommand(&first, {"Ping", "Pong"});
    controller.RemoveViewCommand(&second, {"Ping"});
    controller.ExecuteCommand(Message("Ping"));
    // With the command and both views removed, the message reaches nobody and raises no error.
    EXPECT_EQ(first.seen.size(), 1u);
    EXPECT_EQ(Message("N", std::string("b")).ToString(), "Notification Name: N\nBody:b\nType:null");
    EXPECT_EQ(Message("N").ToString(), "Notification Name: N\nBody:null\nType:null");
}

}  // namespace
}  // namespace quarnel
