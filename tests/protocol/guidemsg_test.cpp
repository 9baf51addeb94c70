// Messages 59, 63, 87 and 90 through the message table: the tip box, the input prompt,
// the task offer and the casting bar, made on their first record.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/globals.h"
#include "core/textconv.h"
#include "gamescreen/guiderequests.h"
#include "platform/clock.h"
#include "protocol/dispatchfixture.h"
#include "support/sentlines.h"
#include "support/tempdir.h"
#include "wnd/guide/answerwnd.h"
#include "wnd/guide/progresswnd.h"
#include "wnd/guide/taketaskwnd.h"
#include "wnd/guide/tipswnd.h"

namespace {

const std::string kGuideMsgEsc = "\x1b";

class GuideDispatch : public GameScreenDispatchTest {
protected:
    void Send(const Record& record) {
        ScopedCwd cwd(ZV_GAME_DIR);
        RouteCut(record, record.size());
    }
    template <class W>
    W* Window() {
        return game_->windows.Find<W>();
    }
};

// Each mode of the prompt record, a mode outside the table, no ESC.
TEST_F(GuideDispatch, ThePromptRecordOpensEachMode) {
    struct Case {
        const char* what;
        Payload payload;
        int mode;  // the window's mode afterwards
        const char* prompt;
        const char* format;
        const char* typed;  // what typing "12ab" leaves in the box
        bool masked;
    };
    const Case cases[] = {
        {"number", Payload().u8(1).i32(50).text("几个\x1b" "buy %d"), 1, "几个", "buy %d", "12", false},
        {"quantity", Payload().u8(2).i32(99).i32(15).text("几株\x1bherb count %d"), 2, "几株", "herb count %d", "12",
         false},
        {"remembered", Payload().u8(3).i32(999).i32(77).text("谁\x1bgo %s"), 3, "谁", "go %s", "12", false},
        {"text", Payload().u8(16).i32(3).text("说\x1bsay %s"), 16, "说", "say %s", "12a", false},
        {"name", Payload().u8(32).i32(0).text("名字\x1bherb name %s"), 32, "名字", "herb name %s", "12ab", false},
        {"secret", Payload().u8(64).i32(8).text("密码\x1bpass %s"), 64, "密码", "pass %s", "12ab", true},
        // The mode byte is the prompt's first byte; the kind of input stays as it was, only
        // the '*' goes.
        {"no mode", Payload().u8('H').text("i\x1bsay %s"), 64, "Hi", "say %s", "12ab", false},
        {"no ESC", Payload().u8(16).i32(0).text("only a prompt"), 16, "only a prompt", "", "12ab", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Send(Short(MessageType::kAnswer, c.payload));
        AnswerWnd* answer = Window<AnswerWnd>();
        ASSERT_NE(answer, nullptr);
        EXPECT_TRUE(answer->IsVisible());
        EXPECT_EQ(answer->mode, c.mode);
        EXPECT_STREQ(answer->Prompt(), c.prompt);
        EXPECT_STREQ(answer->Format(), c.format);
        answer->edit.Clear();
        for (char ch : std::string("12ab")) answer->edit.OnChar(static_cast<uint8_t>(ch), 0);
        EXPECT_STREQ(answer->edit.GetText(), c.typed);
        EXPECT_EQ(answer->edit.mask != 0, c.masked);
    }
    // A record cut inside its numbers opens nothing new.
    Window<AnswerWnd>()->Show(false);
    Send(Short(MessageType::kAnswer, Payload().u8(2).i32(5)));
    EXPECT_FALSE(Window<AnswerWnd>()->IsVisible());
}

// A typed text with a listed word is masked in the box and refused: nothing goes out and
// the prompt stays open.
TEST_F(GuideDispatch, AListedWordIsRefused) {
    // The game screen's own answers, with its list of words, for this test only.
    GameGuideRequests screenAnswers(*game_);
    struct Restore {
        WindowContext& context;
        GuideRequests* was;
        ~Restore() { context.guide_ = was; }
    } restore{game_->windowContext, game_->windowContext.guide_};
    game_->windowContext.guide_ = &screenAnswers;
    Send(Short(MessageType::kAnswer, Payload().u8(32).i32(0).text("名字\x1bherb name %s")));
    AnswerWnd& answer = *Window<AnswerWnd>();
    answer.edit.SetText("mybadword");
    answer.OnOk();
    EXPECT_TRUE(SentCommandLines().empty());
    EXPECT_TRUE(answer.IsVisible());
    EXPECT_STREQ(answer.edit.GetText(), "my*******");
    answer.edit.SetText("小草");
    answer.OnOk();
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"herb name 小草\r\n"});
    EXPECT_FALSE(answer.IsVisible());
}

// The tip in both forms: shown with its body; an empty text hides the box.
TEST_F(GuideDispatch, TheTipShowsAndAnEmptyOneHides) {
    for (bool isLong : {false, true}) {
        SCOPED_TRACE(isLong ? "long" : "short");
        const std::vector<uint8_t> tip = Payload().text("第一行\n" + kGuideMsgEsc + "Y第二行");
        Send(isLong ? Long(LongMessageType::kTips, tip) : Short(MessageType::kTips, tip));
        TipsWnd* tips = Window<TipsWnd>();
        ASSERT_NE(tips, nullptr);
        EXPECT_TRUE(tips->IsVisible());
        EXPECT_STREQ(tips->Body(), "第一行\n");
        EXPECT_FALSE(ActiveWindowStack().Contains(tips));
        Send(isLong ? Long(LongMessageType::kTips, {}) : Short(MessageType::kTips, {}));
        EXPECT_FALSE(tips->IsVisible());
        EXPECT_STREQ(tips->Body(), "第一行\n");
    }
}

// The task offer in both forms; mode 0 hides it; the take button sends the command.
TEST_F(GuideDispatch, TheTaskOfferInBothForms) {
    for (bool isLong : {false, true}) {
        SCOPED_TRACE(isLong ? "long" : "short");
        const std::vector<uint8_t> offer = Payload().u8(1).u8(0).u16(8).text("采药\n" + kGuideMsgEsc + "task take 8\n");
        Send(isLong ? Long(LongMessageType::kTakeTask, offer) : Short(MessageType::kTakeTask, offer));
        TakeTaskWnd* task = Window<TakeTaskWnd>();
        ASSERT_NE(task, nullptr);
        EXPECT_TRUE(task->IsVisible());
        EXPECT_EQ(task->value, 8);
        EXPECT_STREQ(task->Body(), "采药\n");
        EXPECT_STREQ(task->Command(), "task take 8");
        Send(Short(MessageType::kTakeTask, Payload().u8(0)));
        EXPECT_FALSE(task->IsVisible());
    }
    Send(Short(MessageType::kTakeTask, Payload().u8(1).u8(0).u16(8).text("采药\n" + kGuideMsgEsc + "task take 8\n")));
    Window<TakeTaskWnd>()->OnCommand();
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"task take 8\r\n"});
}

// The bar: started, ended and hidden by its records.
TEST_F(GuideDispatch, TheBarFollowsItsRecords) {
    TestClock clock(10000);
    Send(Short(MessageType::kProgress, Payload().u8(0).u16(3).text("采集草药中")));
    ProgressWnd* bar = Window<ProgressWnd>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(bar->duration, 3000u);
    EXPECT_STREQ(bar->Caption(), "采集草药中");
    Send(Short(MessageType::kProgress, Payload().u8(1).u8(1)));
    EXPECT_EQ(bar->state, ProgressWnd::kSucceeded);
    Send(Short(MessageType::kProgress, Payload().u8(255)));
    EXPECT_FALSE(bar->IsVisible());
    Send(Short(MessageType::kProgress, Payload().u8(7)));
    EXPECT_FALSE(bar->IsVisible());
}

// Under the game screen's progress hold a starting bar drops the hero's pending target;
// without it the target stays.
TEST_F(GuideDispatch, AStartingBarDropsThePendingTargetOnlyUnderTheHold) {
    TestClock clock(10000);
    Person* target = InView(2000);
    ASSERT_NE(target, nullptr);
    for (const uint8_t hold : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(static_cast<int>(hold));
        game_->walk.progressHold = hold;
        Hero().pendingTarget = target;
        Send(Short(MessageType::kProgress, Payload().u8(0).u16(2).text("施法中")));
        ASSERT_TRUE(Window<ProgressWnd>()->IsVisible());
        EXPECT_EQ(Hero().pendingTarget, hold != 0 ? nullptr : target);
        Send(Short(MessageType::kProgress, Payload().u8(255)));
    }
    Hero().pendingTarget = nullptr;
}

// In the traditional display the tip, the prompt (with the product's signs), the bar's
// caption and the game screen's own teleport prompt are drawn in Big5; the task offer
// stays as it came, and so does the prompt's command format.
TEST_F(GuideDispatch, TheTraditionalDisplayConvertsAllButTheOffer) {
    std::unique_ptr<GbkBig5Table> table;
    {
        ScopedCwd cwd(ZV_GAME_DIR);
        table = std::make_unique<GbkBig5Table>();
    }
    g_GbkBig5Table = table.get();
    SetTraditionalDisplay(true);
    Send(Short(MessageType::kTips, Payload().text("中\n")));
    Send(Short(MessageType::kAnswer, Payload().u8(2).i32(20).i32(15).text("中\x1bherb 中 %d")));
    Send(Short(MessageType::kProgress, Payload().u8(0).u16(3).text("中")));
    Send(Short(MessageType::kTakeTask, Payload().u8(1).u8(0).u16(8).text("中\n" + kGuideMsgEsc + "task take 8\n")));
    AnswerWnd* answer = Window<AnswerWnd>();
    ASSERT_NE(answer, nullptr);
    char lines[6][AnswerWnd::kTextBytes + 1];
    answer->edit.SetText("3");
    const int quantityLines = answer->PromptLines(lines, 6, 12);
    std::string quantity;
    for (int i = 0; i < quantityLines; ++i) quantity += lines[i];
    answer->MoveToPlayer(4091);
    const std::string teleport = answer->Prompt();
    SetTraditionalDisplay(false);
    g_GbkBig5Table = nullptr;

    ASSERT_NE(Window<TipsWnd>(), nullptr);
    EXPECT_STREQ(Window<TipsWnd>()->Body(), "\xA4\xA4\n");
    EXPECT_EQ(quantity, "\xA4\xA4 15 \xA1\xD1 3 \xA1\xD7 45");
    EXPECT_EQ(teleport.substr(0, 4), "\xA7\x41\xB7\x51") << "你想";
    EXPECT_STREQ(answer->Format(), "pf6 %d 4091.%s");
    ASSERT_NE(Window<ProgressWnd>(), nullptr);
    EXPECT_STREQ(Window<ProgressWnd>()->Caption(), "\xA4\xA4");
    ASSERT_NE(Window<TakeTaskWnd>(), nullptr);
    EXPECT_STREQ(Window<TakeTaskWnd>()->Body(), "中\n");
}

}  // namespace
