#include "platform/core/Log.h"
#include "platform/core/PrintableText.h"

#include <gtest/gtest.h>

namespace quarnel::platform {
namespace {

using namespace std::string_literals;

TEST(PrintableText, KnowsTextFromControlsAndBrokenUtf8) {
    for (const std::string& text : {""s, "Logic/Game.lua|D41D8CD98F00B204E9800998ECF8427E"s, "遊戲版本：2.4"s,
                                   "\xC2\xA0 \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"s, "~"s}) {
        EXPECT_TRUE(IsPrintableText(text)) << EscapeUnprintable(text);
    }
    struct Case {
        const char* what;
        std::string text;
    };
    const Case refused[] = {
        {"NUL", "a\0b"s},
        {"escape", "\x1b[2J"s},
        {"line feed", "a\nb"s},
        {"tab", "a\tb"s},
        {"DEL", "a\x7F"s},
        {"C1 control U+009B", "\xC2\x9B"s},
        {"lone continuation byte", "\x80"s},
        {"overlong slash", "\xC0\xAF"s},
        {"overlong three-byte", "\xE0\x80\xAF"s},
        {"surrogate", "\xED\xA0\x80"s},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"s},
        {"cut short", "\xE4\xB8"s},
        {"Latin-1 byte", "caf\xE9"s},
    };
    for (const Case& c : refused) EXPECT_FALSE(IsPrintableText(c.text)) << c.what;
}

TEST(PrintableText, EscapesEachUnprintableByteAndKeepsTheRest) {
    struct Case {
        std::string text;
        std::string escaped;
    };
    const Case cases[] = {
        {"plain 遊戲", "plain 遊戲"},
        {"one\ntwo\r\n\tthree", "one\\ntwo\\r\\n\\tthree"},
        {"\x1b[31mred\x1b[0m", "\\x1B[31mred\\x1B[0m"},
        {"a\0b\x7F"s, "a\\x00b\\x7F"},
        {"\xC2\x9B" "2J", "\\xC2\\x9B2J"},
        {"caf\xE9 \xE4\xB8", "caf\\xE9 \\xE4\\xB8"},
        {"\xE4\xB8\xAD\xFF\xE4\xB8\xAD", "中\\xFF中"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeUnprintable(c.text), c.escaped);
        EXPECT_TRUE(IsPrintableText(EscapeUnprintable(c.text)));
    }
}

TEST(PrintableText, EveryLogLineIsWrittenEscaped) {
    LogCapture log;
    Log::Warning("Load https://h/\x1b]0;owned\x07\nINFO forged line");
    Log::Info("list line \xFF\xFE");
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Load https://h/\\x1B]0;owned\\x07\\nINFO forged line");
    EXPECT_EQ(lines[1].text, "list line \\xFF\\xFE");
}

}  // namespace
}  // namespace quarnel::platform
