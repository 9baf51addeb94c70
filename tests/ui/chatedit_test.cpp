#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ui/chatedit.h"
#include "ui/clipboard.h"
#include "ui/linktag.h"

namespace {

std::vector<std::string> g_entered;
void Record(const char* line) { g_entered.emplace_back(line); }

std::string g_chatEditClip;
void ClipSet(const std::string& utf8) { g_chatEditClip = utf8; }
std::string ClipGet() { return g_chatEditClip; }

struct ChatBox : ::testing::Test {
    ChatEditBox box{nullptr, 0, 0, 300, 16};
    void SetUp() override {
        g_entered.clear();
        box.focus = 1;
        box.SetEnterFunction(Record);
        ClipboardBackend backend;
        backend.setUtf8 = ClipSet;
        backend.getUtf8 = ClipGet;
        SetClipboardBackend(backend);
    }
    void TearDown() override { SetClipboardBackend(ClipboardBackend()); }
    void Type(const std::string& s) {
        for (unsigned char c : s) box.OnChar(c, 0);
    }
    void Enter(const std::string& s) {
        Type(s);
        box.OnChar(13, 0);
    }
    void Key(uint32_t k, int times = 1) {
        for (int i = 0; i < times; ++i) box.OnKey(k, 0);
    }
    std::string Text() const { return box.GetText(); }
};

TEST_F(ChatBox, EmptyLineCallsEnterAndStoresNothing) {
    box.OnChar(13, 0);
    ASSERT_EQ(g_entered.size(), 1u);
    EXPECT_EQ(g_entered[0], "");
    EXPECT_EQ(box.newest, 0);
    Key(38);
    EXPECT_EQ(Text(), "");
}

TEST_F(ChatBox, PrefixRecallKeepsTheCaret) {
    Enter("A1");
    Enter("B2");
    Enter("A3");
    Type("A");
    Key(38);
    EXPECT_EQ(Text(), "A3");
    EXPECT_EQ(box.caret, 1);
    Key(38);
    EXPECT_EQ(Text(), "A1");
    Key(40);
    EXPECT_EQ(Text(), "A3");
    // No further match: the text stays.
    Key(40);
    EXPECT_EQ(Text(), "A3");
}

TEST_F(ChatBox, PlainRecallNewestFirstAndStopsAtTheOldest) {
    Enter("first");
    Enter("second");
    Key(38);
    EXPECT_EQ(Text(), "second");
    EXPECT_EQ(box.caret, 0);
    Key(38);
    EXPECT_EQ(Text(), "first");
    Key(38);  // the slot before the oldest is empty
    EXPECT_EQ(Text(), "first");
    // Down steps the cursor back from the slot before the oldest: first, then second.
    Key(40);
    EXPECT_EQ(Text(), "first");
    Key(40);
    EXPECT_EQ(Text(), "second");
    Key(40);  // at the newest
    EXPECT_EQ(Text(), "second");
}

TEST_F(ChatBox, TheRingHolds128AndTheOldestIsNeverShown) {
    for (int k = 1; k <= 129; ++k) Enter("line" + std::to_string(k));
    std::vector<std::string> seen;
    for (int k = 0; k < 140; ++k) {
        Key(38);
        if (seen.empty() || seen.back() != Text()) seen.push_back(Text());
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "line129");
    EXPECT_EQ(seen.back(), "line3");  // line1 is gone, line2 is the slot after newest
    EXPECT_EQ(seen.size(), 127u);
}

TEST_F(ChatBox, SelectAllThenAKeyReplacesTheLineButKeepsTheHistory) {
    Enter("remember me");
    Type("typed");
    box.OnChar(1, 0);
    EXPECT_EQ(box.marked, 1);
    box.OnChar('x', 0);
    EXPECT_EQ(box.marked, 0);
    EXPECT_EQ(Text(), "x");
    Key(8);
    Key(38);
    EXPECT_EQ(Text(), "remember me");
    // Copying a marked line keeps it.
    box.OnChar(1, 0);
    box.OnChar(3, 0);
    EXPECT_EQ(Text(), "remember me");
    EXPECT_EQ(g_chatEditClip, "remember me");
}

TEST_F(ChatBox, LinksAreOneUnit) {
    char link[64];
    ItemChatLink(link, sizeof link, 0xFF0000, "剑", 1, 2);
    Type("a");
    box.InsertText(link);
    Type("b");
    EXPECT_EQ(Text(), std::string("a") + link + "b");
    Key(8);  // "b"
    Key(8);  // the whole link
    EXPECT_EQ(Text(), "a");
    box.InsertText(link);
    Key(37);  // Left from after the link lands on its start
    EXPECT_EQ(box.caret, 1);
    Key(39);
    EXPECT_EQ(box.caret, static_cast<int>(std::strlen(link)) + 1);
    Key(36);
    Key(39);  // over "a"
    Key(46);  // Delete at the tag removes it whole
    EXPECT_EQ(Text(), "a");
    // A character typed inside a tag goes before it.
    box.InsertText(link);
    box.caret = 5;
    Type("z");
    EXPECT_EQ(Text(), std::string("az") + link);
    // An incomplete tag is not inserted; one that does not fit neither.
    box.InsertText("\t*1,[x]=1");
    EXPECT_EQ(Text(), std::string("az") + link);
    box.SetMaxLength(static_cast<int>(Text().size()) + 3);
    box.InsertText(link);
    EXPECT_EQ(Text(), std::string("az") + link);
}

TEST_F(ChatBox, CopyPutsTheLinkNameOnTheClipboard) {
    char link[64];
    ItemChatLink(link, sizeof link, 0xFF0000, "Sword", 1, 2);
    Type("see ");
    box.InsertText(link);
    box.OnChar(3, 0);
    EXPECT_EQ(g_chatEditClip, "see [Sword]");
    // Pasting takes at most 251 bytes and no control bytes.
    g_chatEditClip = std::string(400, 'p') + "\r\n";
    box.OnChar(27 /* Esc is a key, not a char: ignored */, 0);
    Key(27);
    box.OnChar(22, 0);
    EXPECT_EQ(Text().size(), 251u);
}

TEST_F(ChatBox, LengthLimitsAndBackspaceOverPairs) {
    box.SetMaxLength(-5);
    EXPECT_EQ(box.maxLength, 0);
    box.SetMaxLength(999);
    EXPECT_EQ(box.maxLength, 251);
    box.SetMaxLength(4);
    Type("abcdef");
    EXPECT_EQ(Text(), "abcd");
    box.SetMaxLength(0);
    Key(27);
    Type(std::string(300, 'q'));
    EXPECT_EQ(Text().size(), 252u);
    Key(27);
    Type("a中");
    Key(8);
    EXPECT_EQ(Text(), "a");
    Key(8);
    EXPECT_EQ(box.caret, 0);
    EXPECT_EQ(box.lastMatch, (box.newest + 1) % ChatEditBox::kHistory);
}

TEST_F(ChatBox, NoFocusNoKeys) {
    box.focus = 0;
    Type("abc");
    EXPECT_EQ(Text(), "");
    box.OnClick(0, MakePackedPoint(10, 5));
    EXPECT_EQ(box.focus, 1);
    box.OnClick(0, MakePackedPoint(400, 5));  // outside: nothing
    Type("ab");
    box.OnClick(0, MakePackedPoint(6, 5));  // one half cell in
    EXPECT_EQ(box.caret, 1);
}

// ---- the multi-line box ----

TEST(MultiLineEditBoxTest, CaretNLinesAndWrapping) {
    MultiLineEditBox box(nullptr, 0, 0, 100, 56);  // 16 columns, 4 rows
    ASSERT_EQ(box.columns, 16);
    box.SetText("ab^Ncd");
    EXPECT_STREQ(box.GetText(), "ab\ncd");
    ASSERT_EQ(box.lineCount, 2);
    EXPECT_EQ(box.LineStart(1), 3);
    box.SetText("abcdefghijklmnopqrst");
    ASSERT_EQ(box.lineCount, 2);
    EXPECT_EQ(box.LineStart(1), 16);
    box.SetText("abcdefghijklmno中x");  // the pair would take columns 16 and 17
    ASSERT_EQ(box.lineCount, 2);
    EXPECT_EQ(box.LineStart(1), 15);
}

TEST(MultiLineEditBoxTest, KeepsItsBounds) {
    MultiLineEditBox box(nullptr, 0, 0, 100, 56);
    // Longer than the buffer: cut at 1279 bytes.
    box.SetText(std::string(5000, 'a').c_str());
    EXPECT_LE(std::strlen(box.GetText()), 1279u);
    EXPECT_LE(box.lineCount, MultiLineEditBox::kMaxLines);
    // 200 short lines: cut after the 128th line.
    std::string many;
    for (int k = 0; k < 200; ++k) many += "x^N";
    box.SetText(many.c_str());
    EXPECT_EQ(box.lineCount, MultiLineEditBox::kMaxLines);
    // Typing stops at the limits.
    box.focus = 1;
    for (int k = 0; k < 50; ++k) box.OnChar('y', 0);
    for (int k = 0; k < 50; ++k) box.OnChar(13, 0);
    EXPECT_LE(box.lineCount, MultiLineEditBox::kMaxLines);
    EXPECT_LE(std::strlen(box.GetText()), 1279u);
    box.Clear();
    for (int k = 0; k < 2000; ++k) box.OnChar('z', 0);
    EXPECT_EQ(std::strlen(box.GetText()), 1278u);
    EXPECT_LE(box.lineCount, MultiLineEditBox::kMaxLines);
}

TEST(MultiLineEditBoxTest, CaretMovesByCharactersAndLines) {
    MultiLineEditBox box(nullptr, 0, 0, 100, 28);  // 2 rows
    box.focus = 1;
    box.SetText("ab^N中文^Nxyz");
    EXPECT_EQ(box.caretLine, 2);
    EXPECT_EQ(box.firstLine, 0);
    box.OnKey(36, 0);  // Home
    EXPECT_EQ(box.caret, box.LineStart(2));
    box.OnKey(38, 0);  // Up: same offset (0) in the line above
    EXPECT_EQ(box.caretLine, 1);
    box.OnKey(39, 0);  // Right over a two-byte character
    EXPECT_EQ(box.caret, box.LineStart(1) + 2);
    box.OnKey(8, 0);  // Backspace removes both bytes
    EXPECT_STREQ(box.GetText(), "ab\n文\nxyz");
    box.OnKey(46, 0);  // Delete the other one
    EXPECT_STREQ(box.GetText(), "ab\n\nxyz");
    box.readOnly = 1;
    box.OnKey(46, 0);
    EXPECT_STREQ(box.GetText(), "ab\n\nxyz");
    EXPECT_EQ(box.OnClick(5, 5), 0);
}

}  // namespace
