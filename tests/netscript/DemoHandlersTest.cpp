// The demo game's server handlers (demo/server), driven without a network.

#include "netscript/HandlerScripts.h"

#include "DemoProtocol.h"
#include "FakeSession.h"

#include "net/DataBuffer.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace quarnel::netscript {
namespace {

using namespace testing;

// Serves for chat requests and for error replies, which share one layout: a code, then a text.
Bytes Big5Message(std::uint16_t code, const std::string& text) {
    net::DataBuffer body;
    body.WriteUInt16(code);
    body.WriteString(text);
    return body.ToBytes();
}

// Status 0 goes with a successful login and 1 with a refusal, as the login test shows.
Bytes LoginReply(std::uint8_t status, const std::string& text) {
    net::DataBuffer body;
    body.WriteUInt16(kLoginReply);
    body.WriteByte(status);
    body.WriteString(text);
    return body.ToBytes();
}

struct Item {
    std::int32_t id;
    std::int32_t quantity;
    std::string name;
};

// Replies are compared byte by byte, so the order of the items counts as much as their values.
Bytes InventoryReply(const std::vector<Item>& items) {
    net::DataBuffer body;
    body.WriteUInt16(kInventoryReply);
    body.WriteUInt16(static_cast<std::uint16_t>(items.size()));
    for (const Item& item : items) {
        body.WriteInt32(item.id);
        body.WriteInt32(item.quantity);
        // Item names are written with WriteBuffer, unlike the message texts, which use
        // WriteString; swapping the two would change the bytes.
        body.WriteBuffer(Text(item.name));
    }
    return body.ToBytes();
}

// The byte after the code selects the action: 1 uses the item whose id follows, while 0, sent by
// the inventory test, asks for the list.
Bytes Use(std::int32_t id) {
    net::DataBuffer body;
    body.WriteUInt16(kInventory);
    body.WriteByte(1);
    body.WriteInt32(id);
    return body.ToBytes();
}

class DemoHandlersTest : public ::testing::Test {
protected:
    // Runs the demo's real scripts from the source tree. gtest builds a new fixture for each test,
    // so each one has its own HandlerScripts.
    HandlerScripts scripts{std::filesystem::path(QUARNEL_SOURCE_DIR) / "demo/server"};
    FakeSession first{1}, second{2};
    void SetUp() override {
        // Both sessions start out connected but not logged in.
        scripts.OnConnect(first);
        scripts.OnConnect(second);
    }
};

TEST_F(DemoHandlersTest, LogsInWithTheRightPasswordOnly) {
    scripts.OnMessage(first, Login("demo1", "quarnel_demo"));
    scripts.OnMessage(second, Login("demo1", "quarnel_dem0"));
    scripts.OnMessage(second, Login("nobody", "quarnel_demo"));
    scripts.OnMessage(second, Login("demo2", "second_player"));
    EXPECT_EQ(first.sent, (std::vector<Bytes>{LoginReply(0, "歡迎，demo1！")}));
    // An unknown account gets the same reply as a wrong password, so a client cannot tell the two
    // apart. Two refusals do not keep the session from logging in afterwards.
    EXPECT_EQ(second.sent, (std::vector<Bytes>{LoginReply(1, "帳號或密碼錯誤"), LoginReply(1, "帳號或密碼錯誤"),
                                               LoginReply(0, "歡迎，demo2！")}));
}

// The account goes through WriteBuffer and the text through WriteString, so one message mixes both
// forms.
Bytes ChatLine(const std::string& account, const std::string& text) {
    net::DataBuffer line;
    line.WriteUInt16(kChatMessage);
    line.WriteBuffer(Text(account));
    line.WriteString(text);
    return line.ToBytes();
}

TEST_F(DemoHandlersTest, ChatGoesToEveryoneLoggedInAndLaterArrivalsGetTheRecentLines) {
    scripts.OnMessage(first, Big5Message(kChat, "大家好"));
    EXPECT_EQ(first.sent, (std::vector<Bytes>{Big5Message(kError, "請先登入")}));

    scripts.OnMessage(first, Login("demo1", "quarnel_demo"));
    // Drops the refusal and the login reply, so the counts below cover chat lines only.
    first.sent.clear();
    scripts.OnMessage(first, Big5Message(kChat, "大家好"));
    EXPECT_EQ(first.sent, (std::vector<Bytes>{ChatLine("demo1", "大家好")}));
    EXPECT_TRUE(second.sent.empty()) << "a client not logged in hears nothing";

    scripts.OnMessage(second, Login("demo2", "second_player"));
    // The login reply comes before the stored lines. Only one line follows, although the same text
    // was sent twice, so the attempt refused before login was not stored.
    EXPECT_EQ(second.sent, (std::vector<Bytes>{LoginReply(0, "歡迎，demo2！"), ChatLine("demo1", "大家好")}));
    scripts.OnMessage(second, Big5Message(kChat, "你好 demo1"));
    EXPECT_EQ(first.sent.back(), ChatLine("demo2", "你好 demo1"));
    EXPECT_EQ(second.sent.back(), ChatLine("demo2", "你好 demo1"));
    EXPECT_EQ(first.sent.size(), 2u) << "nobody hears a line twice";
    // Lines go out through separate sends to the logged-in sessions; a broadcast could also reach
    // clients that have not logged in.
    EXPECT_TRUE(first.broadcast.empty() && second.broadcast.empty());
}

TEST_F(DemoHandlersTest, APlayerWhoLeftIsNoLongerSpokenTo) {
    platform::LogCapture log;
    scripts.OnMessage(first, Login("demo1", "quarnel_demo"));
    scripts.OnMessage(second, Login("demo2", "second_player"));
    scripts.OnDisconnect(first);
    scripts.OnMessage(second, Big5Message(kChat, "還在嗎"));
    EXPECT_EQ(second.sent.back(), ChatLine("demo2", "還在嗎"));
    EXPECT_FALSE(log.Contains(platform::LogLevel::Error, "2-chat.lua failed"));
    // Only demo2, the speaker, is left. If the departed player were still on the list, the count
    // would be 2.
    EXPECT_TRUE(log.Contains("chat line from demo2 sent to 1 players"));
}

TEST_F(DemoHandlersTest, OnlyTheLastTwentyLinesWaitForLaterArrivals) {
    scripts.OnMessage(first, Login("demo1", "quarnel_demo"));
    for (int n = 1; n <= 25; ++n) scripts.OnMessage(first, Big5Message(kChat, "line " + std::to_string(n)));
    scripts.OnMessage(second, Login("demo2", "second_player"));
    ASSERT_EQ(second.sent.size(), 21u);
    EXPECT_EQ(second.sent[1], ChatLine("demo1", "line 6"));
    EXPECT_EQ(second.sent.back(), ChatLine("demo1", "line 25"));
}

TEST_F(DemoHandlersTest, InventoryListsAndUsesItemsPerAccount) {
    scripts.OnMessage(first, Message(kInventory, {0}));
    EXPECT_EQ(first.sent.back(), Big5Message(kError, "請先登入"));

    scripts.OnMessage(first, Login("demo1", "quarnel_demo"));
    scripts.OnMessage(second, Login("demo2", "second_player"));
    scripts.OnMessage(first, Message(kInventory, {0}));
    // Both accounts start with this same kit, and demo2's copy is checked again at the end.
    const std::vector<Item> kit = {{101, 5, "紅色藥水"}, {102, 3, "藍色藥水"}, {201, 1, "木劍"}};
    EXPECT_EQ(first.sent.back(), InventoryReply(kit));

    scripts.OnMessage(first, Use(201));
    // The sword's quantity was 1, so using it removes the entry instead of listing it with 0.
    EXPECT_EQ(first.sent.back(), InventoryReply({{101, 5, "紅色藥水"}, {102, 3, "藍色藥水"}}));
    scripts.OnMessage(first, Use(101));
    // A potion with some left stays in its place and drops from 5 to 4.
    EXPECT_EQ(first.sent.back(), InventoryReply({{101, 4, "紅色藥水"}, {102, 3, "藍色藥水"}}));
    scripts.OnMessage(first, Use(201));
    // The entry is gone after its first use, so a second use is refused with an error text and no
    // list.
    EXPECT_EQ(first.sent.back(), Big5Message(kError, "沒有這個物品"));

    scripts.OnMessage(second, Message(kInventory, {0}));
    // What demo1 used up has not touched demo2's items.
    EXPECT_EQ(second.sent.back(), InventoryReply(kit));
}

TEST_F(DemoHandlersTest, AnUnknownInventoryActionIsAHandlerErrorAndAnswersNothing) {
    platform::LogCapture log;
    scripts.OnMessage(first, Login("demo1", "quarnel_demo"));
    // Counted after the login, which has already added a reply of its own.
    const std::size_t replies = first.sent.size();
    scripts.OnMessage(first, Message(kInventory, {9}));
    EXPECT_EQ(first.sent.size(), replies);
    // The script error does not leave OnMessage; it ends up in the log with the handler's file and
    // the session, here number 1 as peer1.
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "3-inventory.lua failed on a message from peer1"));
    EXPECT_TRUE(log.Contains("unknown inventory action 9"));
}

}  // namespace
}  // namespace quarnel::netscript
