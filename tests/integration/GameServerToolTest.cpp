// `quarnel-tool gameserver --handlers` with the demo's handlers, and real
// game clients on loopback.

#include "integration/ChildProcess.h"
#include "integration/GameServerProcess.h"
#include "net/NetTestSupport.h"
#include "netscript/DemoProtocol.h"

#include "net/DataBuffer.h"
#include "netscript/PasswordHash.h"
#include "platform/core/WholeFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace quarnel::integration {
namespace {

namespace fs = std::filesystem;
using namespace net::testing;
using namespace netscript::testing;

// Gives each test a fresh folder with the server's config and log. The server starts only when a
// test calls Start, so a test can also run the tool by itself and expect it to fail.
class GameServerToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // The cast writes the key as a number; a byte-sized integer would go into the stream as a
        // character.
        std::ofstream(folder_ / "app.json") << "{\"socket_xor\": " << static_cast<int>(kKey) << "}";
    }
    void TearDown() override {
        // The server logs into the folder, so it goes before the folder is removed.
        server_.reset();
        fs::remove_all(folder_);
    }

    // Starts the tool on the demo's handlers; the port it printed.
    std::uint16_t Start() {
        server_ = std::make_unique<GameServerProcess>(fs::path(QUARNEL_SOURCE_DIR) / "demo/server", config(), log());
        printed_ = server_->printed();
        return server_->port();
    }

    fs::path config() const { return folder_ / "app.json"; }
    fs::path log() const { return folder_ / "gameserver.log"; }
    bool Logged(const std::string& fragment) {
        // The server writes its log in its own time, so the text is polled for and not read once.
        // The file may not exist yet on the first tries.
        return WaitFor([&] {
            std::error_code error;
            return fs::exists(log(), error) && platform::ReadFileText(log()).find(fragment) != std::string::npos;
        });
    }

    std::vector<std::string> printed_;

private:
    // The process id keeps test programs running side by side out of each other's folders.
    fs::path folder_ = fs::temp_directory_path() / ("quarnel-gameserver-tool-" + std::to_string(::getpid()));
    std::unique_ptr<GameServerProcess> server_;
};

TEST_F(GameServerToolTest, TwoClientsLogInAndChatAndTheServerOutlivesHandlerErrors) {
    const std::uint16_t port = Start();
    ASSERT_NE(port, 0);
    // std::find compares whole lines, so the printed line has to match exactly.
    EXPECT_NE(std::find(printed_.begin(), printed_.end(), "gameserver: code 1 handled by 1-login.lua"), printed_.end());

    PolledClient alice, bob;
    ASSERT_TRUE(alice.Connect(port));
    ASSERT_TRUE(bob.Connect(port));

    // Bob fails first and later logs in over the same connection, which shows that a refusal does
    // not close it.
    bob.Send(Login("demo2", "wrong"));
    net::NetworkEvent refused = bob.Next();
    ASSERT_EQ(refused.code, net::Protocal::Message);
    net::DataBuffer refusal(refused.data);
    // A login reply is read as a 16-bit code, then a byte that is 1 for refused and 0 for
    // admitted; a refusal goes on with its text.
    EXPECT_EQ(refusal.ReadUInt16(), kLoginReply);
    EXPECT_EQ(refusal.ReadByte(), 1);
    EXPECT_EQ(refusal.ReadString(static_cast<std::int32_t>(refusal.length())), "帳號或密碼錯誤");

    alice.Send(Login("demo1", "quarnel_demo"));
    bob.Send(Login("demo2", "second_player"));
    for (PolledClient* client : {&alice, &bob}) {
        net::DataBuffer admitted(client->Next().data);
        EXPECT_EQ(admitted.ReadUInt16(), kLoginReply);
        EXPECT_EQ(admitted.ReadByte(), 0);
    }

    // A handler error (an unknown inventory action) and a code with no
    // handler are logged; the same connection still chats afterwards.
    alice.Send(Bytes{static_cast<std::uint8_t>(kInventory), 0, 9});
    // Codes travel low byte first: 0x39, 0x30 is 0x3039, the 12345 in the log line expected below.
    alice.Send(Bytes{0x39, 0x30});
    EXPECT_TRUE(Logged("3-inventory.lua failed on a message from 127.0.0.1:"));
    EXPECT_TRUE(Logged("unknown inventory action 9"));
    EXPECT_TRUE(Logged("no handler for code 12345 from 127.0.0.1:"));

    net::DataBuffer chat;
    chat.WriteUInt16(kChat);
    chat.WriteString("你好 bob");
    alice.Send(chat.ToBytes());
    // The chat line comes back to its sender too, so both clients are asked for it. Each message
    // names the sender ahead of the text.
    for (PolledClient* client : {&bob, &alice}) {
        net::NetworkEvent event = client->Next();
        ASSERT_EQ(event.code, net::Protocal::Message);
        net::DataBuffer message(event.data);
        EXPECT_EQ(message.ReadUInt16(), kChatMessage);
        const auto sender = message.ReadBuffer();
        EXPECT_EQ(std::string(sender.begin(), sender.end()), "demo1");
        EXPECT_EQ(message.ReadString(static_cast<std::int32_t>(message.length())), "你好 bob");
    }
}

TEST_F(GameServerToolTest, AMisnamedHandlerStopsTheStartNamingTheFile) {
    const fs::path handlers = config().parent_path() / "handlers";
    fs::create_directories(handlers);
    // The script itself is valid Lua; only its name, which has no code in front, can stop the
    // start.
    std::ofstream(handlers / "login.lua") << "return function() end";
    std::string output;
    // The shell takes the tool as $0 and the rest as "$@", and folds standard error into the
    // captured output. Through exec the tool replaces the shell, so the exit code is the tool's
    // own.
    const int code = RunProgram({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", QUARNEL_TOOL, "gameserver", "--handlers",
                                 handlers.string(), "--config", config().string()},
                                &output);
    EXPECT_EQ(code, 1);
    EXPECT_NE(output.find("login.lua: a handler file is named <code>.lua or <code>-<label>.lua"), std::string::npos)
        << output;
}

TEST(PasswordHashToolTest, PrintsAStoredPasswordForTheLineOnStandardInput) {
    std::string output;
    // A pipeline's status is that of its last command, here the tool. The low iteration count
    // keeps the hashing quick.
    ASSERT_EQ(RunProgram({"/bin/sh", "-c", "printf 'open sesame\\n' | \"$0\" password-hash --iterations 1000",
                          QUARNEL_TOOL},
                         &output),
              0)
        << output;
    ASSERT_TRUE(output.starts_with("pbkdf2-sha256$1000$")) << output;
    ASSERT_TRUE(output.ends_with("\n")) << output;
    // Drops the newline that ends the printed line, as it is not part of the stored password.
    const std::string stored = output.substr(0, output.size() - 1);
    EXPECT_TRUE(netscript::PasswordHash::Matches("open sesame", stored));
    // The newline only ends the input line: had it been hashed along, this check would match and
    // the one above would not.
    EXPECT_FALSE(netscript::PasswordHash::Matches("open sesame\n", stored));

    // With an empty input there is no line to hash, and the tool has to fail rather than print a
    // hash of nothing.
    EXPECT_EQ(RunProgram({"/bin/sh", "-c", "exec \"$0\" password-hash </dev/null 2>&1", QUARNEL_TOOL}, &output), 1);
    EXPECT_NE(output.find("no password on standard input"), std::string::npos) << output;
}

}  // namespace
}  // namespace quarnel::integration
