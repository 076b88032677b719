/*
 * Runs HandlerScripts against real Lua files in a temporary folder and a FakeSession in place of
 * the network. Each test writes its handlers, loads them by constructing HandlerScripts, connects
 * a session and feeds it messages made of a uint16 code and a body. Results are read from what the
 * session recorded and from the captured log, since a handler that fails raises nothing in the
 * caller. Faults found while loading do throw, and the tests match parts of the error text.
 */
#include "netscript/HandlerScripts.h"

#include "FakeSession.h"
#include "HandlerFolder.h"

#include "net/DataBuffer.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace quarnel::netscript {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// Answers code 7 with code 8 and the text it got, upper-cased.
constexpr const char* kShout = R"(
return function(session, body, code)
    local reply = Quarnel.DataBuffer.New()
    reply:WriteString(string.upper(body:ReadString(body.length)) .. code)
    session:Send(8, reply)
end)";

// The folder's handlers with one client connected.
struct Connected {
    // The files load while `scripts` is being built, so a folder that is refused throws from here.
    // OnConnect has to come before the first message, and it waits for the body because `session`
    // is built after `scripts`.
    explicit Connected(const HandlerFolder& folder, std::uint64_t id = 1,
                       std::chrono::milliseconds callLimit = HandlerScripts::kCallLimit)
        : scripts(folder.handlers(), callLimit), session(id) {
        scripts.OnConnect(session);
    }
    void Receive(const Bytes& body) { scripts.OnMessage(session, body); }

    HandlerScripts scripts;
    FakeSession session;
};

// A name is digits, an optional dash with a label, and a lower-case `.lua`. Leading zeros are
// dropped, so 007 gives 7, and 65535 is the largest code a uint16 holds. Anything else gives no
// code.
TEST(HandlerScriptsTest, TheFileNameGivesTheMessageCode) {
    const std::vector<std::pair<std::string, std::optional<std::uint16_t>>> cases = {
        {"1.lua", 1},       {"1001-login.lua", 1001}, {"65535.lua", 65535}, {"007-a_B9.lua", 7},
        {"65536.lua", {}},  {"123456.lua", {}},       {"login.lua", {}},    {"1-.lua", {}},
        {"1-a b.lua", {}},  {"1-../x.lua", {}},       {"1.lua.txt", {}},    {"-1.lua", {}},
        {"1-login.LUA", {}}, {"", {}},
    };
    for (const auto& [name, code] : cases) EXPECT_EQ(HandlerScripts::CodeOfFileName(name), code) << name;
}

TEST(HandlerScriptsTest, AHandlerAnswersItsCodeWithTheBodyAfterTheCode) {
    HandlerFolder folder;
    folder.Handler("7-shout.lua", kShout);
    // A file without the `.lua` ending is passed over when other handlers exist; it must not show
    // up in handlerFiles.
    folder.Write(folder.handlers() / "notes.txt", "not a handler");
    Connected client(folder);
    EXPECT_EQ(client.scripts.handlerFiles(), (std::map<std::uint16_t, std::string>{{7, "7-shout.lua"}}));
    client.Receive(Message(7, Text("hi")));
    EXPECT_EQ(client.session.sent, (std::vector<Bytes>{Message(8, Text("HI7"))}));
}

// One load serves all four messages. A script error, a code without a handler and a body too short
// for a code each end in a log line, and the last message shows that the Lua state still works
// afterwards.
TEST(HandlerScriptsTest, ErrorsAndUnknownCodesAreLoggedAndTheNextMessageIsAnswered) {
    HandlerFolder folder;
    folder.Handler("7.lua", kShout);
    folder.Handler("9-broken.lua", "return function(session, body) error('no stock for ' .. session.peer) end");
    Connected client(folder, 3);
    platform::LogCapture log;
    client.Receive(Message(9));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "9-broken.lua failed on a message from peer3"));
    EXPECT_TRUE(log.Contains("no stock for peer3"));
    EXPECT_TRUE(log.Contains("stack traceback"));
    client.Receive(Message(4242));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "no handler for code 4242 from peer3"));
    // One byte cannot hold the uint16 code, so this must not be taken for code 7 although its low
    // byte matches.
    client.Receive(Bytes{0x07});
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "peer3 sent a message without a code (1 bytes)"));

    client.Receive(Message(7, Text("again")));
    EXPECT_EQ(client.session.sent, (std::vector<Bytes>{Message(8, Text("AGAIN7"))}));
}

TEST(HandlerScriptsTest, AnEndlessHandlerIsStoppedAndTheNextMessageIsAnswered) {
    HandlerFolder folder;
    folder.Handler("7.lua", kShout);
    folder.Handler("8-spin.lua", "return function() local n = 0 while true do n = n + 1 end end");
    // The limit replaces kCallLimit and its value is quoted in the logged text, so the expectation
    // below changes with it.
    Connected client(folder, 1, std::chrono::milliseconds(100));
    platform::LogCapture log;
    client.Receive(Message(8));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "8-spin.lua failed on a message from peer1"));
    EXPECT_TRUE(log.Contains("stopped: the handler ran longer than 100 ms"));
    client.Receive(Message(7, Text("still here")));
    EXPECT_EQ(client.session.sent, (std::vector<Bytes>{Message(8, Text("STILL HERE7"))}));

    HandlerFolder endlessStart;
    // The loop runs while the file itself is loading, before any function is returned. The limit
    // therefore has to cover loading too, and there it ends in an exception instead of a log line.
    endlessStart.Handler("1.lua", "while true do end");
    try {
        HandlerScripts stuck(endlessStart.handlers(), std::chrono::milliseconds(100));
        ADD_FAILURE() << "a file that never finishes loaded";
    } catch (const platform::FormatError& error) {
        EXPECT_NE(std::string(error.what()).find("1.lua does not load: "), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("ran longer than 100 ms"), std::string::npos) << error.what();
    }
}

TEST(HandlerScriptsTest, SessionsKeepTheirAccountAndCloseAndBroadcast) {
    HandlerFolder folder;
    folder.Handler("1.lua", R"(
return function(session, body)
    local action = body:ReadByte()
    if action == 0 then session.account = "alice" end
    if action == 1 then
        local message = Quarnel.DataBuffer.New()
        message:WriteBytes("AB")
        session:Broadcast(2, message)
    end
    if action == 2 then session:Close("done with " .. session.account) end
    if action == 3 then session:Send(5) end
end)");
    Connected client(folder);
    // The order matters: action 0 stores the account that action 2 puts into the close reason
    // three messages later, so the value has to live with the session and not with one call.
    // Action 3 sends without a buffer, which gives a body of just the two code bytes.
    for (std::uint8_t action : {0, 1, 3, 2}) client.Receive(Message(1, {action}));
    EXPECT_EQ(client.session.broadcast, (std::vector<Bytes>{Message(2, Text("AB"))}));
    EXPECT_EQ(client.session.sent, (std::vector<Bytes>{Message(5)}));
    EXPECT_EQ(client.session.closedFor, "done with alice");
}

// `kept` is shared by the calls for both sessions. The first message stores the session of `gone`,
// and the message from `staying` then tries to send through it after the disconnect. The C++
// object is still alive here, so the empty `sent` shows that the script side refused the call.
TEST(HandlerScriptsTest, ASessionKeptPastItsDisconnectRefusesToSend) {
    HandlerFolder folder;
    folder.Handler("1.lua", R"(
local kept
return function(session, body)
    if kept then kept:Send(1) end
    kept = session
end)");
    HandlerScripts scripts(folder.handlers());
    platform::LogCapture log;
    FakeSession gone(1), staying(2);
    scripts.OnConnect(gone);
    scripts.OnConnect(staying);
    scripts.OnMessage(gone, Message(1));
    scripts.OnDisconnect(gone);
    scripts.OnMessage(staying, Message(1));
    EXPECT_TRUE(gone.sent.empty());
    EXPECT_TRUE(log.Contains("session 1 (peer1) is closed"));
}

// A missing global has the type "nil", so the reply spells out the result for each name in list
// order. A library that became reachable would change its entry to "table" or "function".
TEST(HandlerScriptsTest, TheStateOffersNoProcessOrFileAccess) {
    HandlerFolder folder;
    folder.Handler("1.lua", R"(
return function(session)
    local reply = Quarnel.DataBuffer.New()
    for _, name in ipairs({"io", "os", "require", "package", "dofile", "loadfile", "debug"}) do
        reply:WriteString(name .. "=" .. type(_G[name]) .. ";")
    end
    session:Send(1, reply)
end)");
    Connected client(folder);
    client.Receive(Message(1));
    EXPECT_EQ(client.session.sent, (std::vector<Bytes>{Message(
                                       1, Text("io=nil;os=nil;require=nil;package=nil;dofile=nil;loadfile=nil;"
                                               "debug=nil;"))}));
}

TEST(HandlerScriptsTest, ReadTextReadsOnlyFilesInsideTheFolder) {
    HandlerFolder folder;
    folder.Write(folder.handlers() / "accounts.txt", "alice x\n");
    folder.Write(folder.outside() / "secret.txt", "outside");
    // The link has a plain name inside the folder but its target lies outside, so checking the
    // text of the path is not enough to catch it.
    fs::create_symlink(folder.outside() / "secret.txt", folder.handlers() / "link.txt");
    folder.Handler("1.lua", R"(
return function(session, body)
    local reply = Quarnel.DataBuffer.New()
    reply:WriteString(Quarnel.Server.ReadText(body:ReadString(body.length)))
    session:Send(1, reply)
end)");
    Connected client(folder);
    platform::LogCapture log;
    // Only the first name is answered. For the other four ReadText raises, the handler stops
    // before its Send, and the log holds the reason.
    for (const char* name : {"accounts.txt", "../secret.txt", "/etc/passwd", "link.txt", "missing.txt"}) {
        client.Receive(Message(1, Text(name)));
    }
    EXPECT_EQ(client.session.sent, (std::vector<Bytes>{Message(1, Text("alice x\n"))}));
    EXPECT_TRUE(log.Contains("\"../secret.txt\" is not a path inside the handler folder"));
    EXPECT_TRUE(log.Contains("\"/etc/passwd\" is not a path inside the handler folder"));
    EXPECT_TRUE(log.Contains("link.txt leads outside the folder"));
    EXPECT_TRUE(log.Contains("cannot read missing.txt"));
}

TEST(HandlerScriptsTest, AFolderThatCannotServeIsRefusedNamingTheFile) {
    struct Case {
        std::map<std::string, std::string> files;
        std::string expected;
    };
    // `expected` is a part of the error text. The second case has two names that both give code 1,
    // and the sixth shows that `io` is absent while a file loads as well as in a handler call.
    const std::vector<Case> cases = {
        {{{"login.lua", kShout}}, "login.lua: a handler file is named <code>.lua or <code>-<label>.lua"},
        {{{"1.lua", kShout}, {"1-login.lua", kShout}}, "both handle code 1"},
        {{{"2.lua", "return function("}}, "2.lua:1:"},
        {{{"3.lua", "return 42"}}, "3.lua does not load: it returns no function"},
        {{{"4.lua", "error('bad start')"}}, "bad start"},
        {{{"5.lua", "io.open('x')"}}, "attempt to index global 'io'"},
        {{{"notes.txt", "x"}}, "no handler files in"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so files of the previous case cannot affect the next one.
        HandlerFolder folder;
        for (const auto& [name, text] : c.files) folder.Handler(name, text);
        try {
            HandlerScripts scripts(folder.handlers());
            ADD_FAILURE() << "loaded: " << c.expected;
        } catch (const platform::FormatError& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
        }
    }
    // A folder that does not exist is an IoError, unlike the FormatError for a folder with
    // unusable content.
    EXPECT_THROW(HandlerScripts("/nonexistent/handlers"), platform::IoError);
}

// The link has a valid handler name and the script behind it is a working one, so the location of
// the target is the only ground for refusing it.
TEST(HandlerScriptsTest, AHandlerFileLinkedFromOutsideIsRefused) {
    HandlerFolder folder;
    folder.Write(folder.outside() / "elsewhere.lua", kShout);
    fs::create_symlink(folder.outside() / "elsewhere.lua", folder.handlers() / "7.lua");
    try {
        HandlerScripts scripts(folder.handlers());
        ADD_FAILURE() << "loaded a handler from outside the folder";
    } catch (const platform::FormatError& error) {
        EXPECT_NE(std::string(error.what()).find("7.lua leads outside the handler folder"), std::string::npos)
            << error.what();
    }
}

}  // namespace
}  // namespace quarnel::netscript
