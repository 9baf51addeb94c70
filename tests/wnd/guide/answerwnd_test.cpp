// The input prompt: the prompt records, what OK does with the typed text, and how the
// prompt closes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "guidefixture.h"
#include "support/sentlines.h"
#include "wnd/guide/answerwnd.h"

namespace {

std::vector<uint8_t> Record(int mode, uint32_t a, const std::string& prompt, int extra = -1) {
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
        answer = std::make_unique<AnswerWnd>();
    }
    void TearDown() override {
        answer.reset();
        GuideTest::TearDown();
    }
    void Open(const std::vector<uint8_t>& r) { answer->Open(r.data(), r.size()); }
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
        {Record(32, 20, "请输入删除人物名称"), "请输入删除人物名称", "", "12ab34", false},
        // Another mode byte is the prompt's first byte; the kind of input stays as it was.
        {{'H', 'i', '!', 0x1b, 'g', 'o', 0}, "Hi!", "go", "12ab34", false},
        {Record(16, 3, "short\x1bsay %s"), "short", "say %s", "12a", false},
        {Record(64, 0, "pw"), "pw", "", "12ab34", true},
        {Record(1, 500, "how many"), "how many", "", "500", false},  // digits only, up to 500
        {Record(2, 99, "count", 150), "count", "", "99", false},     // starts at "1"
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
    Open(Record(32, 20, "name"));
    Type(std::string(30, 'n'));
    EXPECT_EQ(std::strlen(answer->edit.GetText()), 20u);
}

TEST_F(AnswerTest, OkSendsTheLineOrMarksTheBorrowedAnswer) {
    Open(Record(16, 0, "give\x1bgive %s gold"));
    answer->OnOk();  // an empty box does nothing
    EXPECT_TRUE(answer->IsVisible());
    EXPECT_TRUE(SentCommandLines().empty());
    Type("50%");
    answer->OnOk();
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"give 50% gold\r\n"});
    EXPECT_FALSE(answer->IsVisible());
    EXPECT_EQ(InputFocusTarget(), nullptr);
    // Borrowed by the character selection, the typed name stays for it to check.
    Open(Record(32, 20, "请输入删除人物名称"));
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

TEST_F(AnswerTest, CancelCloseAndARightClickBesideTheControlsClose) {
    const PackedPoint ways[] = {At(126 + 32, 128 + 11), At(174 + 8, 6 + 8)};
    for (PackedPoint p : ways) {
        Open(Record(32, 20, "name"));
        Type("x");
        answer->OnLButtonDown(0, p);
        EXPECT_FALSE(answer->IsVisible());
        EXPECT_EQ(InputFocusTarget(), nullptr);  // the box gave the keyboard back
        EXPECT_TRUE(SentCommandLines().empty());
    }
    Open(Record(32, 20, "name"));
    answer->OnRButtonDown(0, At(28 + 10, 104 + 9));  // on the box: stays
    EXPECT_TRUE(answer->IsVisible());
    answer->OnRButtonDown(0, At(100, 60));
    EXPECT_FALSE(answer->IsVisible());
    EXPECT_FALSE(ActiveWindowStack().Contains(answer.get()));
}

TEST_F(AnswerTest, ThePromptBreaksAtLineFeedsAndTheRightMargin) {
    Open(Record(32, 20, "first\nsecond"));
    char lines[6][AnswerWnd::kTextBytes + 1];
    ASSERT_EQ(answer->PromptLines(lines, 6, 12), 2);
    EXPECT_STREQ(lines[0], "first");
    EXPECT_STREQ(lines[1], "second");
    // 200 - 10 - 28 = 162 pixels of room: 13 wide characters of 12 (the 14th would reach it).
    Open(Record(32, 20, std::string(20, 'a').replace(0, 0, "请输入删除人物名称请输入删除人物名称")));
    ASSERT_EQ(answer->PromptLines(lines, 6, 12), 3);
    EXPECT_EQ(std::strlen(lines[0]), 26u);
    EXPECT_EQ(std::string(lines[1]).substr(0, 10), "除人物名称");
    // The quantity form shows the running product.
    Open(Record(2, 999, "单价", 150));
    answer->edit.SetText("3");
    ASSERT_EQ(answer->PromptLines(lines, 6, 12), 1);
    EXPECT_STREQ(lines[0], "单价 150 × 3 ＝ 450");
}

}  // namespace
