// The ESC-delimited server texts: where each window's body ends, the entries after it,
// and the limits that keep a long label or body from spilling into a command.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "wnd/servertext.h"

namespace {

const std::string kServerTextEsc = "\x1b";

TEST(ServerText, EachRuleEndsTheBodyAtItsOwnEsc) {
    const std::string tipWithCodeAtLineStart = "first\n" + kServerTextEsc + "Rred line\n";
    const std::string codeInSecondLine = "first\nsecond " + kServerTextEsc + "Rred\nthird\n";
    const std::string startsWithEsc = kServerTextEsc + "Gcolour\nbody\n";
    struct Case {
        const char* what;
        std::string text;
        BodyRule rule;
        std::string body;
    } cases[] = {
        {"dialogue: ESC after LF", "hello\n" + kServerTextEsc + "go\ncmd\n", BodyRule::kEscAtLineStart, "hello\n"},
        {"dialogue: a leading ESC is a colour", startsWithEsc, BodyRule::kEscAtLineStart, startsWithEsc},
        {"tip: a colour code at a line start ends the body", tipWithCodeAtLineStart, BodyRule::kEscAtLineStart,
         "first\n"},
        {"tip: a colour code inside a line stays", codeInSecondLine, BodyRule::kEscAtLineStart, codeInSecondLine},
        {"task: the ESC inside the second line ends it", codeInSecondLine, BodyRule::kEscAfterFirstLine,
         "first\nsecond "},
        {"task: an ESC before the first LF stays", startsWithEsc, BodyRule::kEscAfterFirstLine, kServerTextEsc + "Gcolour\nbody\n"},
        {"prompt: the first ESC", "give\x1bgive %s gold", BodyRule::kFirstEsc, "give"},
        {"prompt: a leading ESC", startsWithEsc, BodyRule::kFirstEsc, ""},
        {"no ESC at all", "plain\ntext", BodyRule::kFirstEsc, "plain\ntext"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ServerText t = ParseServerText(c.text.c_str(), c.rule);
        EXPECT_EQ(t.body, c.body);
        EXPECT_EQ(t.bodyEnd, c.body.size());
        EXPECT_EQ(ServerTextBodyEnd(c.text.c_str(), c.text.size(), c.rule), c.body.size());
    }
    EXPECT_TRUE(ParseServerText(nullptr, BodyRule::kFirstEsc).body.empty());
}

TEST(ServerText, EntriesStartAtTheBodysEscAndAfterLineFeeds) {
    // The task offer's one line after its ESC; a colour code inside a command line starts
    // nothing; bytes between entries are skipped.
    const std::string text = "body\nline " + kServerTextEsc + "task cmd\n" + kServerTextEsc + "not an entry\n" + "junk" + kServerTextEsc + "x\n" +
                             kServerTextEsc + "label\ncmd " + kServerTextEsc + "Rkept\n";
    const ServerText t = ParseServerText(text.c_str(), BodyRule::kEscAfterFirstLine);
    EXPECT_EQ(t.body, "body\nline ");
    ASSERT_EQ(t.entries.size(), 2u);
    EXPECT_EQ(t.entries[0].label, "task cmd");
    EXPECT_EQ(t.entries[0].command, kServerTextEsc + "not an entry");
    EXPECT_EQ(t.entries[1].label, "label");
    EXPECT_EQ(t.entries[1].command, "cmd " + kServerTextEsc + "Rkept");
}

TEST(ServerText, LimitsCutOnCharactersAndNeverLeakALabelIntoACommand) {
    ServerTextLimits limits;
    // A 126-byte label: 124 single bytes and a two-byte character that does not fit.
    const std::string label = std::string(124, 'a') + "剑";
    const std::string text = "body\n" + kServerTextEsc + label + "\nlook 3f#\n";
    ServerText t = ParseServerText(text.c_str(), BodyRule::kEscAtLineStart);
    ASSERT_EQ(t.entries.size(), 1u);
    EXPECT_EQ(t.entries[0].label, std::string(124, 'a'));
    EXPECT_EQ(t.entries[0].command, "look 3f#");

    // A command over its limit keeps whole characters and the rest of its line goes.
    const std::string command = std::string(199, 'c') + "剑tail";
    t = ParseServerText(("b\n" + kServerTextEsc + "l\n" + command + "\n" + kServerTextEsc + "next\nn\n").c_str(), BodyRule::kEscAtLineStart);
    ASSERT_EQ(t.entries.size(), 2u);
    EXPECT_EQ(t.entries[0].command, std::string(199, 'c'));
    EXPECT_EQ(t.entries[1].label, "next");

    // A lead byte right before a line's LF is half a character: label and command drop it.
    t = ParseServerText(("b\n" + kServerTextEsc + "ab\xd5\ncd\xd5\n" + kServerTextEsc + "n\nm\n").c_str(), BodyRule::kEscAtLineStart);
    ASSERT_EQ(t.entries.size(), 2u);
    EXPECT_EQ(t.entries[0].label, "ab");
    EXPECT_EQ(t.entries[0].command, "cd");
    EXPECT_EQ(t.entries[1].label, "n");

    // A body cut at its limit keeps whole characters.
    limits.text = limits.body = 8;
    t = ParseServerText("abcdefg\xd5\xbdh", BodyRule::kEscAtLineStart, limits);
    EXPECT_EQ(t.body, "abcdefg");
    t = ParseServerText("abcdef\xd5\xbdh", BodyRule::kEscAtLineStart, limits);
    EXPECT_EQ(t.body, "abcdef\xd5\xbd");

    // Seventeen entries: sixteen are read.
    std::string many = "b\n";
    for (int i = 0; i < 17; ++i) many += kServerTextEsc + "o" + std::to_string(i) + "\nc" + std::to_string(i) + "\n";
    t = ParseServerText(many.c_str(), BodyRule::kEscAtLineStart);
    ASSERT_EQ(t.entries.size(), 16u);
    EXPECT_EQ(t.entries[15].command, "c15");

    // Nothing at or beyond the text limit is read: an entry starting there is not one.
    limits = ServerTextLimits();
    limits.text = limits.body = 16;
    t = ParseServerText(("0123456789abcde\n" + kServerTextEsc + "late\nc\n").c_str(), BodyRule::kEscAtLineStart, limits);
    EXPECT_EQ(t.body, "0123456789abcde\n");
    EXPECT_TRUE(t.entries.empty());
}

TEST(ServerText, RandomTextsStayWithinTheLimits) {
    std::mt19937 random(41);
    const char alphabet[] = {'\x1b', '\n', '\r', 'a', ' ', '\xd5', '\xbd', '\x80', '\xff'};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const size_t length = random() % 600;
        for (size_t i = 0; i < length; ++i) text += alphabet[random() % sizeof alphabet];
        ServerTextLimits limits;
        limits.text = random() % 500;
        limits.body = random() % 500;
        limits.label = random() % 40;
        limits.command = random() % 40;
        limits.entries = random() % 20;
        const BodyRule rule = static_cast<BodyRule>(random() % 3);
        const ServerText t = ParseServerText(text.c_str(), rule, limits);
        ASSERT_LE(t.body.size(), limits.body);
        ASSERT_LE(t.body.size(), limits.text);
        ASSERT_LE(t.entries.size(), limits.entries);
        for (const ServerTextEntry& e : t.entries) {
            ASSERT_LE(e.label.size(), limits.label);
            ASSERT_LE(e.command.size(), limits.command);
            ASSERT_EQ(e.label.find('\n'), std::string::npos);
            ASSERT_EQ(e.command.find('\n'), std::string::npos);
        }
    }
}

}  // namespace
