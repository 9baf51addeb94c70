#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/tcimage.h"
#include "engine/wcanvas.h"
#include "platform/clock.h"
#include "support/tempdir.h"
#include "ui/chatlog.h"
#include "ui/linktag.h"
#include "ui/logline.h"
#include "ui/logscroll.h"
#include "ui/messagelog.h"
#include "ui/scrollbar.h"

namespace {

std::unique_ptr<TcaAnimation> LogsFakeEmote(int frames) {
    auto a = std::make_unique<TcaAnimation>();
    a->frameCount = static_cast<int16_t>(frames);
    a->width = 24;
    return a;
}

LogLineRules Rules(int columns, int width, bool chat = false, const EmoteTable* emotes = nullptr) {
    LogLineRules r;
    r.columns = columns;
    r.lineWidth = width;
    r.chatLog = chat;
    r.emotes = emotes;
    return r;
}

std::vector<std::string> Texts(const std::vector<LogLine>& lines) {
    std::vector<std::string> out;
    for (const LogLine& l : lines) out.push_back(l.text);
    return out;
}

// Checks the invariants of built lines: room, whole pairs, whole tags.
void ExpectSound(const std::vector<LogLine>& lines, const LogLineRules& rules) {
    const size_t room = static_cast<size_t>(rules.lineWidth - 1 - (rules.chatLog ? 1 : 0));
    for (const LogLine& l : lines) {
        ASSERT_LE(l.text.size(), room) << l.text;
        // A line never ends inside a pair or a tag: walking it consumes it exactly.
        size_t i = 0;
        while (i < l.text.size()) {
            const char* p = l.text.c_str() + i;
            LinkTag tag;
            if (IsLinkTag(p) && ParseLinkTag(p, l.text.size() - i, &tag) && tag.found) {
                i += static_cast<size_t>(tag.end);
                continue;
            }
            if (p[0] == 27) {
                int len = StoredColorCodeLength(p, l.text.size() - i);
                ASSERT_GT(len, 0) << "a stray ESC in " << l.text;
                i += static_cast<size_t>(len);
                continue;
            }
            i += static_cast<uint8_t>(p[0]) >= 0x80 ? 2 : 1;
        }
        ASSERT_EQ(i, l.text.size()) << "a pair cut at the end of " << l.text;
    }
}

// ---- the line builder ----

TEST(LogLineTest, WrapsAtColumnsMinusOneAndCarriesTheColour) {
    // 10 columns: a line completes when column + 1 reaches 10, so 9 cells a line.
    auto lines = BuildLogLines("\x1bRabcdefghijklmnop", static_cast<size_t>(-1), Rules(10, 300));
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{"\x1bRabcdefghi", "\x1bRjklmnop"}));
    // A new line from LF starts without the colour.
    lines = BuildLogLines("\x1bRab\ncd", static_cast<size_t>(-1), Rules(10, 300));
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{"\x1bRab", "cd"}));
}

TEST(LogLineTest, NeverSplitsADoubleByteCharacter) {
    // 6 columns: a line ends once column + 1 reaches 6, never between the two bytes of
    // a character, so a character begun in cell 4 finishes the line in cell 5. A text
    // that ends a line exactly is followed by an empty line in the message log.
    auto lines = BuildLogLines("a甲乙丙丁戊", static_cast<size_t>(-1), Rules(6, 300));
    ExpectSound(lines, Rules(6, 300));
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{"a甲乙", "丙丁戊", ""}));
    // The byte limit also keeps pairs whole: width 6 holds 5 bytes.
    lines = BuildLogLines("a甲乙丙", static_cast<size_t>(-1), Rules(100, 6));
    ExpectSound(lines, Rules(100, 6));
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{"a甲乙", "丙"}));
}

TEST(LogLineTest, ALinkTagThatDoesNotFitMovesWhole) {
    const std::string tag = "\t*255,[长剑]=1,2,3\t/";
    auto lines = BuildLogLines(("abcdefg" + tag + "x").c_str(), static_cast<size_t>(-1), Rules(12, 300));
    ExpectSound(lines, Rules(12, 300));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "abcdefg");
    EXPECT_EQ(lines[1].text, tag + "x");
    // The chat log wraps a column earlier and carries the colour onto the tag's line.
    auto chat = BuildLogLines(("\x1bGabcd" + tag).c_str(), static_cast<size_t>(-1), Rules(11, 300, true));
    ASSERT_EQ(chat.size(), 2u);
    EXPECT_EQ(chat[1].text, "\x1bG" + tag);
}

TEST(LogLineTest, CodesAndLongTagsNeverWritePastALine) {
    // Colour codes fill a line of 20 bytes: each copy is checked against the room left.
    std::string codes;
    for (int k = 0; k < 40; ++k) codes += "\x1b[1;31m";
    auto lines = BuildLogLines((codes + "text").c_str(), static_cast<size_t>(-1), Rules(100, 20));
    ExpectSound(lines, Rules(100, 20));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().text.substr(lines.back().text.size() - 4), "text");
    // A tag with a short name but a long payload: it is longer than a line, so it goes
    // whole or not at all, and nothing is written past the line.
    std::string longTag = "\t*1,[x]=" + std::string(200, '9') + "\t/";
    lines = BuildLogLines(("ab" + longTag + "cd").c_str(), static_cast<size_t>(-1), Rules(100, 50));
    ExpectSound(lines, Rules(100, 50));
    std::string all;
    for (auto& l : lines) all += l.text;
    EXPECT_EQ(all, "abcd");
    // The same in the chat log's rules, whose line also holds the marker byte.
    lines = BuildLogLines(("#ab" + longTag + codes).c_str(), static_cast<size_t>(-1), Rules(100, 50, true));
    ExpectSound(lines, Rules(100, 50, true));
}

TEST(LogLineTest, IncompleteTagsAreShownAsText) {
    auto lines = BuildLogLines("\t+321,名字=x- 说：hi", static_cast<size_t>(-1), Rules(300, 300, true));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "\t+321,名字=x- 说：hi");
}

TEST(LogLineTest, EmotesTakeEightColumns) {
    EmoteTable emotes;
    emotes.Set(12, LogsFakeEmote(2));
    emotes.Set(95, LogsFakeEmote(1));
    emotes.Set(5, LogsFakeEmote(1));
    struct Case {
        const char* text;
        bool chat;
        std::vector<std::string> lines;
        bool raised;
    } cases[] = {
        {"#12ab", false, {"#12ab"}, true},           // emote 12 is raised
        {"#13ab", false, {"#13ab"}, false},          // not loaded: plain text
        {"#95ab", false, {"#95ab"}, false},          // channel pictures stay in the line
        {"x#05", false, {"x#05"}, true},             // two digits for 5
        {"abcdef#12", false, {"abcdef", "#12"}, true},  // fewer than 8 columns left: next line
        {"x#12", true, {"x#12"}, false},             // chat log: raised only in '#' messages
        {"#12x", true, {"#12x"}, true},
    };
    for (const Case& c : cases) {
        auto lines = BuildLogLines(c.text, static_cast<size_t>(-1), Rules(12, 300, c.chat, &emotes));
        EXPECT_EQ(Texts(lines), c.lines) << c.text;
        EXPECT_EQ(lines.back().raised, c.raised) << c.text;
    }
}

TEST(LogLineTest, VipCodesBecomeEscapeLettersInTheChatLog) {
    auto chat = BuildLogLines("a^vip*Rred", static_cast<size_t>(-1), Rules(100, 300, true));
    EXPECT_EQ(Texts(chat), (std::vector<std::string>{"a\x1bRred"}));
    auto msg = BuildLogLines("a^vip*Rred", static_cast<size_t>(-1), Rules(100, 300, false));
    EXPECT_EQ(Texts(msg), (std::vector<std::string>{"a^vip*Rred"}));
}

TEST(LogLineTest, AFullLastLineOpensNoEmptyLineInTheChatLog) {
    // 5 columns: "abcd" completes the line; the message log then adds an empty line.
    EXPECT_EQ(BuildLogLines("abcd", static_cast<size_t>(-1), Rules(5, 300, false)).size(), 2u);
    EXPECT_EQ(BuildLogLines("abcd", static_cast<size_t>(-1), Rules(5, 300, true)).size(), 1u);
}

// Random GBK texts with colour codes, link tags, emote codes and stray control bytes.
TEST(LogLineFuzzTest, RandomTextsStayInsideTheirLines) {
    std::mt19937 rng(20261212);
    EmoteTable emotes;
    for (int k : {0, 3, 12, 89, 95, 98}) emotes.Set(k, LogsFakeEmote(2));
    const char* pieces[] = {"\x1b[1;31m", "\x1b[2;37;0m", "\x1b[35m", "\x1bR", "\x1b:", "\x1b[", "\x1b]",
                            "\x1b",       "^vip*G",     "#12",     "#9",   "#98", "\n",   "\t",
                            "\t*",        "\t/",        "=",       ","};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int parts = static_cast<int>(rng() % 40);
        for (int p = 0; p < parts; ++p) {
            switch (rng() % 6) {
                case 0: text += pieces[rng() % (sizeof pieces / sizeof pieces[0])]; break;
                case 1: {  // a link tag, sometimes long, sometimes cut
                    std::string tag = "\t";
                    tag += "+*#"[rng() % 3];
                    tag += std::to_string(rng() % 0xFFFFFF) + ",[";
                    tag += std::string(rng() % 60, static_cast<char>('a' + rng() % 26));
                    tag += "]=" + std::to_string(rng() % 1000) + "," + std::to_string(rng());
                    if (rng() % 5) tag += std::string("\t") + "-/$"[rng() % 3];
                    text += tag;
                    break;
                }
                case 2: {  // a GBK character, sometimes only its lead byte
                    text += static_cast<char>(0x81 + rng() % 0x7E);
                    if (rng() % 8) text += static_cast<char>(0x40 + rng() % 0xBF);
                    break;
                }
                default: text += static_cast<char>(1 + rng() % 255); break;
            }
        }
        const int columns = static_cast<int>(rng() % 80) - 5;
        const int width = static_cast<int>(rng() % 320) - 10;
        const bool chat = rng() % 2;
        LogLineRules rules = Rules(columns, LogRing::ClampSize(width), chat, &emotes);
        auto lines = BuildLogLines(text.c_str(), static_cast<size_t>(-1), rules);
        for (const LogLine& l : lines) {
            ASSERT_LE(static_cast<int>(l.text.size()), rules.lineWidth - 1 - (chat ? 1 : 0)) << round;
        }
        // And through the log controls (rings of random size).
        MessageLogBox msg(nullptr, 0, 0, columns * 6, 64, &emotes);
        msg.SetCapacity(static_cast<int>(rng() % 10), width);
        msg.AddText(text.c_str());
        ChatLogBox chatLog(nullptr, 0, 0, columns * 6, 64, &emotes);
        chatLog.SetCapacity(static_cast<int>(rng() % 10), width);
        chatLog.AddMessage(text.c_str(), round);
        for (const auto& line : chatLog.Lines()) {
            ASSERT_LE(static_cast<int>(line.text.size()), LogRing::ClampSize(width) - 2) << round;
        }
        for (int k = 0; k < msg.LineCount(); ++k) {
            ASSERT_LE(static_cast<int>(std::strlen(msg.HeldLine(k))), LogRing::ClampSize(width) - 1) << round;
        }
    }
}

// ---- the message log ----

TEST(MessageLogTest, RingKeepsCapacityMinusOneLines) {
    MessageLogBox log(nullptr, 0, 0, 300, 64, nullptr);
    EXPECT_EQ(log.LineCount(), 0);
    EXPECT_EQ(log.GetFirstVisibleLine(), -1);
    log.SetCapacity(3, 100);
    for (const char* t : {"one", "two", "three", "four"}) log.AddText(t);
    ASSERT_EQ(log.LineCount(), 2);
    EXPECT_STREQ(log.HeldLine(0), "three");
    EXPECT_STREQ(log.HeldLine(1), "four");
    log.Clear();
    EXPECT_EQ(log.LineCount(), 0);
    EXPECT_EQ(log.GetFirstVisibleLine(), -1);
    log.AddText("");
    EXPECT_EQ(log.LineCount(), 0);
}

TEST(MessageLogTest, SizesOutsideTheRangeBecome300) {
    MessageLogBox log(nullptr, 0, 0, 3000, 64, nullptr);
    log.SetCapacity(-1, 5000);
    log.AddText(std::string(1000, 'a').c_str());
    ASSERT_GE(log.LineCount(), 3);
    EXPECT_EQ(std::strlen(log.HeldLine(0)), 299u);
}

TEST(MessageLogTest, HitTestsAndPositionLinks) {
    MessageLogBox log(nullptr, 10, 20, 300, 64, nullptr);
    log.SetCapacity(20, 200);
    log.AddText("go to \t#0,[城门]=3,40,50\t/ now");
    log.AddText("second");
    EXPECT_FALSE(log.HitTest(50, 19));  // above the box
    EXPECT_TRUE(log.HitTest(10, 20));
    int line = -1;
    EXPECT_FALSE(log.LineAt(50, 20 + 16 * 2, &line));  // below the newest line
    ASSERT_TRUE(log.LineAt(50, 20 + 16, &line));
    EXPECT_STREQ(log.LineText(line), "second");
    // "go to " is 6 half cells of 6 pixels: the tag's name starts at x = 10 + 36.
    int a = 0, b = 0, c = 0, off = -1;
    EXPECT_FALSE(log.GetPosLinkAt(10 + 35, 25, &a, &b, &c));
    ASSERT_TRUE(log.CharAt(10 + 40, 25, &line, &off));
    EXPECT_EQ(off, 6);
    ASSERT_TRUE(log.GetPosLinkAt(10 + 36 + 6 * 6 - 1, 25, &a, &b, &c));
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 40);
    EXPECT_EQ(c, 50);
    EXPECT_FALSE(log.GetPosLinkAt(10 + 36 + 6 * 6, 25, &a, &b, &c));  // the space after it
}

TEST(MessageLogTest, ScrollingStopsAtTheEnds) {
    MessageLogBox log(nullptr, 0, 0, 300, 48, nullptr);  // 3 rows
    log.SetCapacity(50, 100);
    for (int k = 0; k < 10; ++k) log.AddText(("line " + std::to_string(k)).c_str());
    log.ScrollToTop();
    EXPECT_EQ(log.GetFirstVisibleLine(), 0);
    EXPECT_TRUE(log.HasMoreBelow());
    log.ScrollUp();
    EXPECT_EQ(log.GetFirstVisibleLine(), 0);
    for (int k = 0; k < 20; ++k) log.ScrollDown();
    EXPECT_EQ(log.GetFirstVisibleLine(), 9);  // not onto the end line
    EXPECT_EQ(log.ScrollToLine(4), 4);
    EXPECT_EQ(log.ScrollToLine(10), -1);
    EXPECT_EQ(log.ScrollToLine(-1), -1);
    EXPECT_EQ(log.GetFirstVisibleLine(), 4);
}

TEST(MessageLogTest, FadedLinesVanishAfterNineSeconds) {
    TestClock clock;
    clock.SetCalendar(1000);
    MessageLogBox log(nullptr, 24, 64, 300, 80, nullptr);
    log.fade = 1;
    log.SetCapacity(4, 300);
    log.AddText("old");
    clock.Advance(5000);
    log.AddText("new");
    WCanvas canvas(800, 600);
    log.Draw(&canvas);
    EXPECT_EQ(log.LineCount(), 2);
    clock.Advance(5000);  // "old" is 10 seconds old, "new" 5
    log.Draw(&canvas);
    ASSERT_EQ(log.LineCount(), 1);
    EXPECT_STREQ(log.HeldLine(0), "new");
    clock.Advance(5000);
    log.Draw(&canvas);
    EXPECT_EQ(log.LineCount(), 0);
}

TEST(MessageLogTest, SavedLinesUseChannelNamesAndDropCodes) {
    TempDir dir;
    MessageLogBox log(nullptr, 0, 0, 600, 64, nullptr);
    log.SetCapacity(10, 200);
    log.AddText("[#89]\x1bRhello\x1b[1;32m!");
    const std::string path = (dir.path() / "log.txt").string();
    log.SaveToFile(path.c_str());
    log.SaveToFile(path.c_str());  // saved lines are not written again
    std::ifstream in(path);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "【闲聊】hello!\n");
}

// ---- the chat log ----

TEST(ChatLogTest, MarkersValuesAndChannelPictures) {
    EmoteTable emotes;
    emotes.Set(89, LogsFakeEmote(1));
    ChatLogBox log(nullptr, 0, 0, 60, 160, &emotes);  // 10 columns
    log.SetCapacity(300, 300);
    log.AddMessage("#89abcdefghijklmnop", 7);
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 3u);
    for (int i = log.RingStart(); i != log.RingEnd(); i = (i + 1) % log.Capacity()) {
        EXPECT_EQ(log.LineMarker(i), 1);
        EXPECT_FALSE(log.LineRaised(i));  // channel pictures stay in the line
    }
    EXPECT_EQ(lines[0].value, 7);
    EXPECT_EQ(lines[1].value, 7);
    log.AddMessage("plain");
    EXPECT_EQ(log.LineMarker((log.RingEnd() + log.Capacity() - 1) % log.Capacity()), 0);
    EXPECT_EQ(log.Last(), "plain");
}

TEST(ChatLogTest, PagesAreRowsOrRowsMinusElevenForLargeRings) {
    for (int capacity : {300, 100}) {
        ChatLogBox log(nullptr, 0, 0, 600, 20 * 16, nullptr);  // 20 rows
        log.SetCapacity(capacity, 100);
        log.SetTopLine(20);
        for (int k = 0; k < 60; ++k) log.AddMessage(("m" + std::to_string(k)).c_str());
        const int before = log.ViewPosition();
        log.PageUp();
        EXPECT_EQ((before - log.ViewPosition() + log.Capacity()) % log.Capacity(), capacity >= 200 ? 9 : 20);
        EXPECT_TRUE(log.Scrolled());
        log.ScrollToNewest();
        EXPECT_FALSE(log.Scrolled());
        EXPECT_EQ(log.ViewPosition(), before);
    }
    // A tiny panel still pages by one line and never leaves the ring.
    ChatLogBox tiny(nullptr, 0, 0, 600, 32, nullptr);
    tiny.SetCapacity(300, 100);
    tiny.SetTopLine(2);
    for (int k = 0; k < 5; ++k) tiny.AddMessage("x");
    for (int k = 0; k < 10; ++k) tiny.PageUp();
    EXPECT_EQ(tiny.ViewPosition(), tiny.RingStart());
    for (int k = 0; k < 10; ++k) tiny.PageDown();
    EXPECT_NE(tiny.ViewPosition(), tiny.RingEnd());
}

TEST(ChatLogTest, RaisedLinesTakeTwoRowsInTheView) {
    EmoteTable emotes;
    emotes.Set(3, LogsFakeEmote(2));
    ChatLogBox log(nullptr, 0, 0, 600, 6 * 16, &emotes);
    log.SetCapacity(300, 100);
    log.SetTopLine(4);
    for (int k = 0; k < 6; ++k) log.AddMessage("plain");
    log.AddMessage("#3 raised");
    // Four rows hold the raised line (2) and two plain lines.
    EXPECT_EQ((log.RingEnd() - log.ViewPosition() + log.Capacity()) % log.Capacity(), 3);
    EXPECT_EQ(log.RingIndexAbove(4), log.ViewPosition());
}

TEST(ChatLogTest, NameItemAndPositionLinksUnderTheMouse) {
    ChatLogBox log(nullptr, 100, 200, 600, 6 * 16, nullptr);
    log.SetCapacity(300, 300);
    log.SetTopLine(6);
    log.AddMessage("ab\t+321,[好友]=321\t- \t*255,[剑]=9,8,7\t/ \t#0,[门]=1,2,3\t/");
    // Text starts at x + 7, y + 5; one row of 16 pixels.
    const int x0 = 107, y = 210;
    int id = 0;
    char name[8];
    EXPECT_FALSE(log.GetNameLinkAt(x0 + 6, y, &id, name, sizeof name));  // "b"
    ASSERT_TRUE(log.GetNameLinkAt(x0 + 12, y, &id, name, sizeof name));
    EXPECT_EQ(id, 321);
    EXPECT_STREQ(name, "[好友]");
    char small[4];
    ASSERT_TRUE(log.GetNameLinkAt(x0 + 12 + 35, y, &id, small, sizeof small));
    EXPECT_STREQ(small, "[好");  // cut to size - 1 bytes
    int a = 0, b = 0, c = 0;
    // "ab" (12) + name (6 cells, 36) + " " (6) = 54: the item link's name.
    ASSERT_TRUE(log.GetItemLinkAt(x0 + 54, y, &a, &b, &c));
    EXPECT_EQ(a, 9);
    EXPECT_EQ(b, 8);
    EXPECT_EQ(c, 7);
    EXPECT_FALSE(log.GetPosLinkAt(x0 + 54, y, &a, &b, &c));
    ASSERT_TRUE(log.GetPosLinkAt(x0 + 54 + 24 + 6, y, &a, &b, &c));
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(log.GetItemLinkAt(x0 + 54, y + 16, &a, &b, &c));  // no second line
}

TEST(ChatLogTest, DefaultLogTakesWholeMessagesAndBoundsItsRing) {
    ChatLogBox log;
    log.AddMessage("#89大家好", 5);
    EXPECT_EQ(log.Last(), "#89大家好");
    for (int k = 0; k < 400; ++k) log.AddMessage("x");
    EXPECT_EQ(log.Count(), ChatLogBox::kMaxLines - 1);
    log.AddMessage(std::string(700, 'y').c_str());
    EXPECT_LE(log.Last().size(), 298u);
    log.Clear();
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(log.Last(), "");
}

TEST(ChatLogTest, DumpWritesEveryLine) {
    TempDir dir;
    ChatLogBox log;
    log.AddMessage("one");
    log.AddMessage("two\nthree");
    const std::string path = (dir.path() / "test.txt").string();
    log.DumpToFile(path.c_str());
    std::ifstream in(path);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "one\ntwo\nthree\n");
    log.DumpToFile((dir.path() / "no/such/dir.txt").string().c_str());  // nothing, no crash
}

}  // namespace

namespace {

TEST(LogScrollTest, ScrollBarAndLogsMoveTogether) {
    ScrollBar bar(nullptr, 0, 0, 16, 100, nullptr, ScrollBar::kVertical, nullptr);
    MessageLogBox log(nullptr, 0, 0, 300, 48, nullptr);  // 3 rows
    log.SetCapacity(50, 100);
    for (int k = 0; k < 10; ++k) log.AddText(("line " + std::to_string(k)).c_str());
    log.ScrollToTop();
    SyncScrollBarToLog(&bar, &log);
    EXPECT_EQ(bar.GetRange(), 8);  // first lines 0..7 show full pages
    EXPECT_EQ(bar.GetPos(), 0);
    bar.SetPos(5);
    ScrollLogToBar(&log, &bar);
    EXPECT_EQ(log.GetFirstVisibleLine(), bar.GetPos());

    ChatLogBox chat(nullptr, 0, 0, 600, 64, nullptr);  // 4 rows
    chat.SetCapacity(100, 100);
    chat.SetTopLine(4);
    for (int k = 0; k < 10; ++k) chat.AddMessage("m");
    SyncScrollBarToLog(&bar, &chat);
    EXPECT_EQ(bar.GetRange(), 7);
    EXPECT_NEAR(bar.GetPos(), 6, 1);  // following the newest (the bar may round down)
    bar.SetPos(2);
    ScrollLogToBar(&chat, &bar);
    EXPECT_TRUE(chat.Scrolled());
    EXPECT_EQ(chat.FirstShownOffset(), bar.GetPos());
    chat.ShowFromOffset(99);
    EXPECT_EQ(chat.FirstShownOffset(), 9);
}

}  // namespace
