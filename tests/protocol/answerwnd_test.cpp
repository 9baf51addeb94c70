// The input prompt: the prompt records as the protocol reads them, what OK does with the
// typed text, and how the prompt closes.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/clientconfig.h"
#include "core/globals.h"
#include "model/herodata.h"
#include "model/session.h"
#include "net/recordreader.h"
#include "platform/clock.h"
#include "protocol/guidemsg.h"
#include "support/sentlines.h"
#include "wnd/guide/answerwnd.h"
#include "wnd/guide/guidefixture.h"

namespace {

std::vector<uint8_t> PromptRecord(int mode, uint32_t a, const std::string& prompt, int extra = -1) {
    std::vector<uint8_t> r = {static_cast<uint8_t>(mode)};
    for (int i = 0; i < 4; ++i) r.push_back(static_cast<uint8_t>(a >> (8 * i)));
    if (extra >= 0)
        for (int i = 0; i < 4; ++i) r.push_back(static_cast<uint8_t>(static_cast<uint32_t>(extra) >> (8 * i)));
    r.insert(r.end(), prompt.begin(), prompt.end());
    r.push_back(0);
    return r;
}

class AnswerTest : public GuideTest {
protected:
    void SetUp() override {
        GuideTest::SetUp();
        answer = std::make_unique<AnswerWnd>(guideContext.context);
    }
    void TearDown() override {
        answer.reset();
        GuideTest::TearDown();
    }
    // A prompt record as read for the window; a record too short for its mode opens nothing.
    void Open(const std::vector<uint8_t>& r) {
        if (const auto prompt = ReadAnswerPrompt(RecordReader(r.data(), r.size()))) answer->Open(*prompt);
    }
    void Type(const std::string& text) {
        for (unsigned char c : text) answer->edit.OnChar(c, 0);
    }
    // A point of the prompt relative to its corner.
    PackedPoint At(int rx, int ry) const { return MakePackedPoint(answer->x + rx, answer->y + ry); }
    std::unique_ptr<AnswerWnd> answer;
};

TEST_F(AnswerTest, RecordsSetTheKindOfInput) {
    EXPECT_EQ(answer->width, 200);
    EXPECT_EQ(answer->x, 300);
    EXPECT_EQ(answer->y, (450 - 162) / 2);
    struct Case {
        std::vector<uint8_t> record;
        const char* prompt;
        const char* format;
        const char* typed;  // what the box shows after typing "12ab34"
        bool masked;
    };
    const Case cases[] = {
        {PromptRecord(32, 20, "请输入删除人物名称"), "请输入删除人物名称", "", "12ab34", false},
        // Another mode byte is the prompt's first byte; the kind of input stays as it was.
        {{'H', 'i', '!', 0x1b, 'g', 'o', 0}, "Hi!", "go", "12ab34", false},
        {PromptRecord(16, 3, "short\x1bsay %s"), "short", "say %s", "12a", false},
        {PromptRecord(64, 0, "pw"), "pw", "", "12ab34", true},
        {PromptRecord(1, 500, "how many"), "how many", "", "500", false},  // digits only, up to 500
        {PromptRecord(2, 99, "count", 150), "count", "", "99", false},     // starts at "1"
        {{'H', 'i', 0}, "Hi", "", "99", false},                         // still digits up to 99
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        answer->Show(false);
        Open(c.record);
        EXPECT_TRUE(answer->IsVisible());
        EXPECT_EQ(InputFocusTarget(), &answer->edit);  // typing goes to the box at once
        EXPECT_STREQ(answer->Prompt(), c.prompt);
        EXPECT_STREQ(answer->Format(), c.format);
        Type("12ab34");
        EXPECT_STREQ(answer->edit.GetText(), c.typed);
        EXPECT_EQ(answer->edit.mask != 0, c.masked);
    }
    // The name prompt stops at its 20 bytes.
    Open(PromptRecord(32, 20, "name"));
    Type(std::string(30, 'n'));
    EXPECT_EQ(std::strlen(answer->edit.GetText()), 20u);
}

TEST_F(AnswerTest, DamagedRecordsOpenNothingOrStopAtTheirEnd) {
    const std::string longPrompt(300, 'p');
    struct Case {
        const char* what;
        std::vector<uint8_t> record;
        bool shown;
        std::string prompt;
        std::string format;
    };
    const Case cases[] = {
        {"empty", {}, false, "", ""},
        {"number without its limit", {1, 9, 0, 0}, false, "", ""},
        {"quantity without its price", {2, 99, 0, 0, 0, 7, 0, 0}, false, "", ""},
        {"remembered without its number", {3, 99, 0, 0, 0}, false, "", ""},
        {"name without its limit", {32, 20, 0}, false, "", ""},
        {"prompt without a terminator", {32, 20, 0, 0, 0, 'a', 'b', 'c'}, true, "abc", ""},
        {"format without a terminator", {16, 0, 0, 0, 0, 'p', 0x1b, 'f', 'm'}, true, "p", "fm"},
        {"ESC as the last byte", {16, 0, 0, 0, 0, 'p', 0x1b}, true, "p", ""},
        // Cut at 255 bytes; the rest of the prompt is skipped, never read as the format.
        {"prompt past its limit", PromptRecord(32, 20, longPrompt), true, std::string(255, 'p'), ""},
        {"prompt past its limit with a format", PromptRecord(32, 20, longPrompt + "\x1bsay %s"), true, std::string(255, 'p'),
         "say %s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answer->Show(false);
        // The record alone in a buffer of its size, so that nothing past it is there to read.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[c.record.size() + 1]);
        if (!c.record.empty()) std::memcpy(exact.get(), c.record.data(), c.record.size());
        if (const auto prompt = ReadAnswerPrompt(RecordReader(exact.get(), c.record.size()))) answer->Open(*prompt);
        EXPECT_EQ(answer->IsVisible(), c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(answer->Prompt(), c.prompt);
        EXPECT_EQ(answer->Format(), c.format);
    }
}

TEST_F(AnswerTest, OkSendsTheLineOrMarksTheBorrowedAnswer) {
    Open(PromptRecord(16, 0, "give\x1bgive %s gold"));
    answer->OnOk();  // an empty box does nothing
    EXPECT_TRUE(answer->IsVisible());
    EXPECT_TRUE(SentCommandLines().empty());
    Type("50%");
    answer->OnOk();
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"give 50% gold\r\n"});
    EXPECT_FALSE(answer->IsVisible());
    EXPECT_EQ(InputFocusTarget(), nullptr);
    // Borrowed by the character selection, the typed name stays for it to check.
    Open(PromptRecord(32, 20, "请输入删除人物名称"));
    answer->borrowed = true;
    Type("abc");
    answer->edit.OnChar(13, 0);  // Enter in the box is OK
    EXPECT_TRUE(answer->answered);
    EXPECT_STREQ(answer->edit.GetText(), "abc");
    EXPECT_TRUE(answer->IsVisible());
    EXPECT_EQ(SentCommandLines().size(), 1u);
    // The OK button does the same.
    answer->answered = false;
    answer->OnLButtonDown(0, At(42 + 32, 128 + 11));
    EXPECT_TRUE(answer->answered);
    EXPECT_EQ(SentCommandLines().size(), 1u);
    // Hidden, the window is no longer borrowed: the next prompt sends again.
    answer->Show(false);
    EXPECT_FALSE(answer->borrowed);
}

TEST_F(AnswerTest, AListedWordIsMaskedInTheBoxAndNothingIsSent) {
    ScreenParts();
    guideContext.guide.listedWord = "bad";
    Open(PromptRecord(16, 0, "name\x1bname %s"));
    Type("a bad one");
    answer->OnOk();
    EXPECT_STREQ(answer->edit.GetText(), "a *** one");
    EXPECT_EQ(ShownNotice(), "帮派名字包含敏感词汇!");
    EXPECT_TRUE(SentCommandLines().empty());
    EXPECT_TRUE(answer->IsVisible());
    answer->OnOk();  // already masked: the line goes
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"name a *** one\r\n"});
}

TEST_F(AnswerTest, CancelCloseAndARightClickBesideTheControlsClose) {
    const PackedPoint ways[] = {At(126 + 32, 128 + 11), At(174 + 8, 6 + 8)};
    for (PackedPoint p : ways) {
        Open(PromptRecord(32, 20, "name"));
        Type("x");
        answer->OnLButtonDown(0, p);
        EXPECT_FALSE(answer->IsVisible());
        EXPECT_EQ(InputFocusTarget(), nullptr);  // the box gave the keyboard back
        EXPECT_TRUE(SentCommandLines().empty());
    }
    Open(PromptRecord(32, 20, "name"));
    answer->OnRButtonDown(0, At(28 + 10, 104 + 9));  // on the box: stays
    EXPECT_TRUE(answer->IsVisible());
    answer->OnRButtonDown(0, At(100, 60));
    EXPECT_FALSE(answer->IsVisible());
    EXPECT_FALSE(ActiveWindowStack().Contains(answer.get()));
}

TEST_F(AnswerTest, ThePromptBreaksAtLineFeedsAndTheRightMargin) {
    Open(PromptRecord(32, 20, "first\nsecond"));
    char lines[6][AnswerWnd::kTextBytes + 1];
    ASSERT_EQ(answer->PromptLines(lines, 6, 12), 2);
    EXPECT_STREQ(lines[0], "first");
    EXPECT_STREQ(lines[1], "second");
    // 200 - 10 - 28 = 162 pixels of room: 13 wide characters of 12 (the 14th would reach it).
    Open(PromptRecord(32, 20, std::string(20, 'a').replace(0, 0, "请输入删除人物名称请输入删除人物名称")));
    ASSERT_EQ(answer->PromptLines(lines, 6, 12), 3);
    EXPECT_EQ(std::strlen(lines[0]), 26u);
    EXPECT_EQ(std::string(lines[1]).substr(0, 10), "除人物名称");
    // The quantity form shows the running product.
    Open(PromptRecord(2, 999, "单价", 150));
    answer->edit.SetText("3");
    ASSERT_EQ(answer->PromptLines(lines, 6, 12), 1);
    EXPECT_STREQ(lines[0], "单价 150 × 3 ＝ 450");
}

TEST_F(AnswerTest, MoveToPlayerOffersTheRecentNumbersAndSendsTheCastLine) {
    TestClock clock(20000);
    HeroData hero;
    hero.RecentPlayerIds = {11, 22, 33};
    g_HeroData = &hero;
    g_Session.actionClock = 700;
    g_Session.actionClockTick = 20000;
    struct Case {
        int localAction;
        const char* format;
        const char* sent;
    };
    const Case cases[] = {
        {1, "pf6 %d 4091.%s", "pf6 700 4091.22\r\n"},
        {0, "pf 4091.%s", "pf 4091.22\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        g_ClientConfig.local_action = c.localAction;
        hero.RecentPlayerIds = {11, 22, 33};
        answer->MoveToPlayer(4091);
        EXPECT_TRUE(answer->IsVisible());
        EXPECT_EQ(InputFocusTarget(), &answer->edit);
        EXPECT_STREQ(answer->Prompt(), "你想移动到哪位玩家身边？请输入对方的数字ID");
        EXPECT_STREQ(answer->Format(), c.format);
        EXPECT_STREQ(answer->edit.GetText(), "33") << "the newest number is offered";
        ASSERT_EQ(answer->lines.GetRowCount(), 3);
        EXPECT_STREQ(answer->lines.GetCellText(0, 0), "33");
        EXPECT_STREQ(answer->lines.GetCellText(2, 0), "11");
        answer->edit.SetText("");
        Type("22x");  // digits only
        answer->OnOk();
        EXPECT_EQ(SentCommandLines(), std::vector<std::string>{c.sent});
        EXPECT_FALSE(answer->IsVisible());
        EXPECT_EQ(hero.RecentPlayerIds, (std::deque<int32_t>{11, 33, 22})) << "the number moves to the newest";
        SentCommandLines().clear();
    }
    // Numbers above the largest one are cut to it; with no recent number the box starts empty.
    hero.RecentPlayerIds.clear();
    answer->MoveToPlayer(4254);
    EXPECT_STREQ(answer->edit.GetText(), "");
    EXPECT_EQ(answer->lines.GetRowCount(), 0);
    Type("999999999");
    EXPECT_STREQ(answer->edit.GetText(), "100000000");
    // Cancelled, nothing is sent or remembered.
    answer->Show(false);
    EXPECT_TRUE(SentCommandLines().empty());
    EXPECT_TRUE(hero.RecentPlayerIds.empty());
    g_ClientConfig.local_action = 1;
    g_HeroData = nullptr;
}

// What OK sends for a format: the filler takes one "%s" (or "%d" in the numeric modes),
// a "pf6" format the action clock first while the local actions are on; anything else is
// refused and nothing goes out, the prompt staying open.
TEST_F(AnswerTest, TheFormatTakesOnlyItsOneValue) {
    TestClock clock(20000);
    g_Session.actionClock = 700;
    g_Session.actionClockTick = 20000;
    struct Case {
        int mode;
        const char* format;
        int localAction;
        const char* typed;
        const char* sent;  // null: refused
    };
    const Case cases[] = {
        {16, "say %s", 1, "hi", "say hi\r\n"},
        {1, "buy 7 %d", 1, "12", "buy 7 12\r\n"},
        {2, "buy 7 %s", 1, "12", "buy 7 12\r\n"},
        {16, "%%s is %s", 1, "x", "%s is x\r\n"},
        {16, "no value", 1, "x", "no value\r\n"},
        {16, "buy %d", 1, "12", nullptr},  // a text prompt has no number
        {1, "pf6 %d 4091.%s", 1, "12", "pf6 700 4091.12\r\n"},
        {1, "pf6 %d 4091.%s", 0, "12", nullptr},
        {16, "pf6 %s", 0, "12", "pf6 12\r\n"},
        {16, "pf6 %s", 1, "12", nullptr},  // the clock is a number
        {16, "%s%s", 1, "a", nullptr},
        {16, "%n", 1, "a", nullptr},
        {16, "%x", 1, "a", nullptr},
        {16, "%5s", 1, "a", nullptr},
        {16, "say %", 1, "a", nullptr},
        {16, "%s %d", 1, "a", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        g_ClientConfig.local_action = c.localAction;
        answer->Show(false);
        Open(PromptRecord(c.mode, c.mode == 2 ? 999 : 999, std::string("p\x1b") + c.format, c.mode == 2 ? 5 : -1));
        answer->edit.SetText(c.typed);
        answer->OnOk();
        if (c.sent != nullptr) {
            EXPECT_EQ(SentCommandLines(), std::vector<std::string>{c.sent});
            EXPECT_FALSE(answer->IsVisible());
        } else {
            EXPECT_TRUE(SentCommandLines().empty()) << SentCommandLines()[0];
            EXPECT_TRUE(answer->IsVisible());
        }
        SentCommandLines().clear();
    }
    g_ClientConfig.local_action = 1;
}

// The typed text is made fit for a line; the whole line stops at 246 bytes, never in a
// character; a prompt without a format sends the empty line.
TEST_F(AnswerTest, TheLineIsCleanAndCutOnACharacter) {
    Open(PromptRecord(16, 0, "p\x1bsay %s!"));
    answer->edit.SetText("a\tb");
    answer->OnOk();
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"say ab!\r\n"});
    SentCommandLines().clear();

    std::string han;
    for (int i = 0; i < 127; ++i) han += "字";
    Open(PromptRecord(16, 0, "p\x1bsay %s"));
    answer->edit.SetText(han.c_str());
    answer->OnOk();
    ASSERT_EQ(SentCommandLines().size(), 1u);
    const std::string line = SentCommandLines()[0];
    EXPECT_EQ(line.size(), 246u + 2u);  // "say " and 121 characters
    EXPECT_EQ(line.substr(0, 4 + 242), "say " + han.substr(0, 242));
    SentCommandLines().clear();

    Open(PromptRecord(16, 0, "no format"));
    answer->edit.SetText("x");
    answer->OnOk();
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"\r\n"});
}

// The remembered mode keeps its numbers in a ring of 20 across prompts: a number given
// twice is kept once; Up and Down walk the ring, skipping empty entries but stopping at the
// write index, whose empty entry shows 0; other modes leave the keys to the game screen.
TEST_F(AnswerTest, TheRememberedNumbersFormARing) {
    const uint32_t up = 38, down = 40;
    // One number kept: either way round, the walk ends on the empty write index.
    Open(PromptRecord(3, 999, "who", 7));
    const struct {
        uint32_t key;
        const char* shown;
        int cursor;
    } alone[] = {{up, "0", 1}, {down, "7", 0}, {down, "0", 1}, {up, "7", 0}};
    for (const auto& step : alone) {
        EXPECT_EQ(answer->OnKey(step.key, 0), 0);
        EXPECT_STREQ(answer->edit.GetText(), step.shown);
        EXPECT_EQ(answer->historyCursor, step.cursor);
    }
    answer->Reset(0);

    for (int v : {11, 22, 11, 33}) Open(PromptRecord(3, 999, "who", v));
    EXPECT_STREQ(answer->edit.GetText(), "33");
    EXPECT_EQ(answer->edit.marked, 1);
    EXPECT_EQ(answer->historyMode, 1);
    EXPECT_EQ(answer->history[0], 0) << "the first 11 was dropped for the second";
    EXPECT_EQ(answer->history[1], 22);
    EXPECT_EQ(answer->history[2], 11);
    EXPECT_EQ(answer->history[3], 33);
    EXPECT_EQ(answer->historyWrite, 4);
    EXPECT_EQ(answer->OnKey(up, 0), 0);
    EXPECT_STREQ(answer->edit.GetText(), "11");
    answer->OnKey(up, 0);
    EXPECT_STREQ(answer->edit.GetText(), "22");
    EXPECT_EQ(answer->OnKey(up, 0), 0);  // past the empty entries round to the write index
    EXPECT_STREQ(answer->edit.GetText(), "0");
    EXPECT_EQ(answer->historyCursor, 4);
    answer->OnKey(down, 0);  // on past the empty ones round to the oldest
    EXPECT_STREQ(answer->edit.GetText(), "22");
    answer->OnKey(down, 0);
    answer->OnKey(down, 0);
    EXPECT_STREQ(answer->edit.GetText(), "33");
    answer->OnKey(down, 0);
    EXPECT_STREQ(answer->edit.GetText(), "0");
    EXPECT_EQ(answer->historyCursor, 4);
    EXPECT_EQ(answer->OnKey('A', 0), 1);

    // A default of 0 is typed but not kept; the ring wraps after 20.
    Open(PromptRecord(3, 999, "who", 0));
    EXPECT_STREQ(answer->edit.GetText(), "0");
    EXPECT_EQ(answer->historyWrite, 4);
    for (int v = 100; v < 120; ++v) Open(PromptRecord(3, 999, "who", v));
    EXPECT_EQ(answer->historyWrite, 4);
    EXPECT_EQ(answer->history[3], 119);
    // A full ring: the write index holds the oldest number, one Down from the newest.
    answer->OnKey(down, 0);
    EXPECT_STREQ(answer->edit.GetText(), "100");
    EXPECT_EQ(answer->historyCursor, 4);
    // Another mode: the keys go on.
    Open(PromptRecord(1, 999, "n"));
    EXPECT_EQ(answer->OnKey(up, 0), 1);
    answer->Reset(0);
    for (int32_t h : answer->history) EXPECT_EQ(h, 0);
}

// The quantity line's product needs more than 32 bits; a secret answer leaves the box
// when the prompt hides.
TEST_F(AnswerTest, TheQuantityProductAndTheSecretAnswer) {
    Open(PromptRecord(2, 99999, "单价", 1000000));
    answer->edit.SetText("99999");
    char lines[6][AnswerWnd::kTextBytes + 1];
    ASSERT_EQ(answer->PromptLines(lines, 6, 12), 2);
    EXPECT_EQ(std::string(lines[0]) + lines[1], "单价 1000000 × 99999 ＝ 99999000000");

    Open(PromptRecord(64, 0, "pw\x1bpass %s"));
    Type("secret");
    EXPECT_STREQ(answer->edit.GetText(), "secret");
    answer->Show(false);
    EXPECT_STREQ(answer->edit.GetText(), "");
    Open(PromptRecord(64, 0, "pw\x1bpass %s"));
    Type("s2");
    answer->OnOk();
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"pass s2\r\n"});
    EXPECT_STREQ(answer->edit.GetText(), "");
}

// The teleport prompt after each other kind of prompt starts from a plain number box: no
// '*', no product, no history keys, no short limit; and a prompt after the teleport one
// (or after a reset) no longer answers to its handler or list.
TEST_F(AnswerTest, EachPromptStartsFromItsOwnKindOfBox) {
    HeroData hero;
    g_HeroData = &hero;
    struct Case {
        const char* what;
        std::vector<uint8_t> before;
    };
    const Case cases[] = {
        {"number", PromptRecord(1, 5, "n")},
        {"quantity", PromptRecord(2, 99, "count", 150)},
        {"remembered", PromptRecord(3, 999, "who", 77)},
        {"short text", PromptRecord(16, 3, "say")},
        {"name", PromptRecord(32, 2, "name")},
        {"secret", PromptRecord(64, 0, "pw")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.before);
        answer->MoveToPlayer(4091);
        EXPECT_EQ(answer->edit.mask, 0);
        EXPECT_EQ(answer->mode, AnswerWnd::kNumber);
        answer->edit.SetText("");
        Type("1002345");
        EXPECT_STREQ(answer->edit.GetText(), "1002345") << "all its digits, none shown as '*'";
        char lines[6][AnswerWnd::kTextBytes + 1];
        const int count = answer->PromptLines(lines, 6, 12);
        std::string drawn;
        for (int i = 0; i < count; ++i) drawn += lines[i];
        EXPECT_EQ(drawn, "你想移动到哪位玩家身边？请输入对方的数字ID") << "no running product";
        EXPECT_EQ(answer->OnKey(38, 0), 1) << "Up is not the history's";
        EXPECT_STREQ(answer->edit.GetText(), "1002345");
        // The server's next prompt answers to the server alone.
        Open(PromptRecord(1, 50, "how many\x1b" "buy %s"));
        EXPECT_EQ(answer->listMode, 0);
        Type("7");
        answer->OnOk();
        EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"buy 7\r\n"});
        EXPECT_TRUE(hero.RecentPlayerIds.empty()) << "the count is no player number";
        SentCommandLines().clear();
    }
    // A lost connection drops the handler, the list mode and a borrow too.
    answer->MoveToPlayer(4254);
    answer->borrowed = true;
    answer->Reset(0);
    EXPECT_EQ(answer->answerFn, nullptr);
    EXPECT_EQ(answer->listMode, 0);
    EXPECT_FALSE(answer->borrowed);
    g_HeroData = nullptr;
}

// A prompt without a mode after a quantity keeps the digits-only box but shows no product.
TEST_F(AnswerTest, AnUnmodedPromptAfterAQuantityShowsNoProduct) {
    Open(PromptRecord(2, 99, "count", 15));
    Open({'H', 'i', 0});
    Type("3");
    char lines[6][AnswerWnd::kTextBytes + 1];
    ASSERT_EQ(answer->PromptLines(lines, 6, 12), 1);
    EXPECT_STREQ(lines[0], "Hi");
    EXPECT_STREQ(answer->edit.GetText(), "3");
}

}  // namespace

// A quantity prompt's typed number is held to its box's field before the product is shown
// and before it is sent: with no limit (0 or negative) at the 32-bit top, else at the limit.
TEST_F(AnswerTest, TypedQuantitiesAreHeldToTheirFieldInTheProductAndTheLine) {
    struct Case {
        int limit, unit;
        const char* typed;
        const char* box;
        const char* shown;
        const char* sent;  // "" when nothing goes
    };
    const Case cases[] = {
        {0, 2147483647, "", "", "x 2147483647 × 0 ＝ 0", ""},
        {0, 3, "0", "0", "x 3 × 0 ＝ 0", "herb count 0\r\n"},
        {0, 3, "0007", "0007", "x 3 × 7 ＝ 21", "herb count 7\r\n"},
        {0, 2147483647, "9999999999", "2147483647", "x 2147483647 × 2147483647 ＝ 4611686014132420609",
         "herb count 2147483647\r\n"},
        {0, 3, "12345678901234567890", "2147483647", "x 3 × 2147483647 ＝ 6442450941", "herb count 2147483647\r\n"},
        {-5, 3, "99999999999", "2147483647", "x 3 × 2147483647 ＝ 6442450941", "herb count 2147483647\r\n"},
        {500, 3, "600", "500", "x 3 × 500 ＝ 1500", "herb count 500\r\n"},
        {500, 7, "000499", "000499", "x 7 × 499 ＝ 3493", "herb count 499\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SentCommandLines().clear();
        Open(PromptRecord(2, static_cast<uint32_t>(c.limit), "x\x1bherb count %d", c.unit));
        answer->edit.Clear();
        Type(c.typed);
        EXPECT_STREQ(answer->edit.GetText(), c.box);
        char lines[6][AnswerWnd::kTextBytes + 1];
        std::string shown;
        for (int i = 0, n = answer->PromptLines(lines, 6, 12); i < n; ++i) shown += lines[i];
        EXPECT_EQ(shown, c.shown);
        answer->OnOk();
        EXPECT_EQ(SentCommandLines(), c.sent[0] != '\0' ? std::vector<std::string>{c.sent} : std::vector<std::string>{});
    }
}
