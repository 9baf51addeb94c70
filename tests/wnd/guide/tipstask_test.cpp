// The tip box's and the task offer's bodies and the offer's command, the casting bar's
// start, fill and endings, and the pictures of the prompt, the tip, the offer and the bar.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/appfonts.h"
#include "core/globals.h"
#include "engine/wcanvas.h"
#include "net/recordreader.h"
#include "platform/clock.h"
#include "support/guiderequestsfake.h"
#include "support/screenparts.h"
#include "support/sentlines.h"
#include "support/shots.h"
#include "support/tempdir.h"
#include "ui/gamewindow.h"
#include "ui/inputfocus.h"
#include "wnd/guide/answerwnd.h"
#include "wnd/guide/progresswnd.h"
#include "wnd/guide/taketaskwnd.h"
#include "wnd/guide/tipswnd.h"

namespace {

const std::string kTipsTaskEsc = "\x1b";

AnswerPrompt Prompt(uint8_t mode, int32_t limit, int32_t value, const char* prompt, const char* format) {
    AnswerPrompt p;
    p.mode = mode;
    p.limit = limit;
    p.value = value;
    std::snprintf(p.prompt, sizeof p.prompt, "%s", prompt);
    std::snprintf(p.format, sizeof p.format, "%s", format);
    return p;
}

class GuideBoxes : public ::testing::Test {
protected:
    void SetUp() override { ActiveWindowStack().Clear(); }
    void TearDown() override {
        ReleaseInputFocus();
        ActiveWindowStack().Clear();
        g_AppFonts = nullptr;
    }
    // An offer record from its mode byte: mode, a spare byte, the 16-bit value, the text.
    static std::vector<uint8_t> Offer(int mode, const std::string& text, int value = 0) {
        std::vector<uint8_t> r = {static_cast<uint8_t>(mode), 0, static_cast<uint8_t>(value & 0xFF),
                                  static_cast<uint8_t>(value >> 8)};
        r.insert(r.end(), text.begin(), text.end());
        r.push_back(0);
        return r;
    }
    static void SetOffer(TakeTaskWnd& task, const std::vector<uint8_t>& r) {
        if (const auto offer = TaskOffer::Read(RecordReader(r.data(), r.size()))) task.SetData(*offer);
    }
    // A bar record as the reader frames it: [n][90][sub-type and fields][0 at byte n].
    static std::vector<uint8_t> Bar(const std::vector<uint8_t>& fields) {
        std::vector<uint8_t> r = {static_cast<uint8_t>(fields.size() + 2), 90};
        r.insert(r.end(), fields.begin(), fields.end());
        r.push_back(0);
        return r;
    }
    static void Send(ProgressWnd& bar, const std::vector<uint8_t>& r) {
        if (const auto record = ProgressRecord::Read(RecordReader::ForRecord(r.data(), r.size()).From(2)))
            bar.OnRecord(*record);
    }
    static std::vector<uint8_t> Start(int seconds, const std::string& caption) {
        std::vector<uint8_t> f = {0, static_cast<uint8_t>(seconds & 0xFF), static_cast<uint8_t>(seconds >> 8)};
        f.insert(f.end(), caption.begin(), caption.end());
        return Bar(f);
    }
    ScopedCwd cwd_{ZV_GAME_DIR};
};

// Where each window's body ends: the tip at an ESC that starts a line, the task offer at
// the first ESC after its first LF (an ESC in the first line is the body's own).
TEST_F(GuideBoxes, TipAndTaskBodiesEndByTheirOwnRules) {
    struct Case {
        const char* what;
        std::string text;
        std::string tip, task, command;
    };
    const Case cases[] = {
        {"a colour code starting the second line", "first\n" + kTipsTaskEsc + "Ysecond\nrest", "first\n", "first\n",
         "Ysecond"},
        {"a colour code in the second line's middle", "first\nmid " + kTipsTaskEsc + "Rred\n" + kTipsTaskEsc + "cmd\n",
         "first\nmid " + kTipsTaskEsc + "Rred\n", "first\nmid ", "Rred"},
        {"an ESC in the first line", kTipsTaskEsc + "Rhead\nbody", kTipsTaskEsc + "Rhead\nbody", kTipsTaskEsc + "Rhead\nbody", ""},
        {"no ESC", "just a text", "just a text", "just a text", ""},
        {"a long command", "t\n" + kTipsTaskEsc + std::string(250, 'c') + "\nmore", "t\n", "t\n", std::string(200, 'c')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestGuideContext tipsContext;
        TipsWnd tips(tipsContext.context);
        tips.SetText(c.text.c_str());
        EXPECT_EQ(tips.Body(), c.tip);
        TestGuideContext taskContext;
        TakeTaskWnd task(taskContext.context);
        SetOffer(task, Offer(1, c.text));
        EXPECT_EQ(task.Body(), c.task);
        EXPECT_EQ(task.Command(), c.command);
        EXPECT_TRUE(task.IsVisible());
    }
}

// A tip's text shows while the box is there and leaves before the background fades out;
// an empty text keeps the last tip.
TEST_F(GuideBoxes, TheTipTextFadesBeforeItsBox) {
    TestGuideContext tipsContext;
    TipsWnd tips(tipsContext.context);
    tips.SetText("采药人：草药已记下。");
    tips.SetText("");
    EXPECT_STREQ(tips.Body(), "采药人：草药已记下。");
    EXPECT_EQ(tips.text.LineCount(), 1);
    tips.Show(true);
    int lastWithText = 0;
    for (int frame = 1; tips.IsVisible() && frame < 400; ++frame) {
        tips.Draw(nullptr);
        if (tips.TextDrawn()) lastWithText = frame;
    }
    // Alpha above 80 lasts until (288 - f) * 255 / 32 <= 80, that is frame 278.
    EXPECT_EQ(lastWithText, 277);
}

// A fresh tip hides on its 289th frame. A second tip while one is shown does not fade in
// again: during the fade-in it goes on fading in, later it is fully there at once and its
// whole display time starts over.
TEST_F(GuideBoxes, ASecondTipRestartsTheDisplayTimeWithoutFadingIn) {
    TestGuideContext tipsContext;
    TipsWnd tips(tipsContext.context);
    tips.SetText("第一条");
    const auto drawsUntilHidden = [&tips] {
        int draws = 0;
        while (tips.IsVisible() && draws < 1000) {
            tips.Draw(nullptr);
            ++draws;
        }
        return draws;
    };
    tips.Show(true);
    EXPECT_EQ(drawsUntilHidden(), 289);

    tips.Show(true);
    for (int i = 0; i < 10; ++i) tips.Draw(nullptr);
    const int fadingIn = tips.alpha;
    tips.SetText("第二条");
    tips.Show(true);
    tips.Draw(nullptr);
    EXPECT_GT(tips.alpha, fadingIn) << "still fading in, not from the start";
    for (int i = 0; i < 250; ++i) tips.Draw(nullptr);
    ASSERT_LT(tips.alpha, 255) << "fading out";
    tips.SetText("第三条");
    tips.Show(true);
    tips.Draw(nullptr);
    EXPECT_EQ(tips.alpha, 255);
    EXPECT_TRUE(tips.TextDrawn());
    EXPECT_STREQ(tips.Body(), "第三条");
    // Counter 33 drawn; 34 to 288 and the hiding draw remain.
    EXPECT_EQ(drawsUntilHidden(), 256);
}

// The offer's modes: 0 hides, 1 and 3 choose the action button, another keeps the last
// choice; an offer without text chooses the button only; the button sends the stored
// command as it is, whole and alone.
TEST_F(GuideBoxes, TheOfferSendsItsStoredCommand) {
    TestGuideContext taskContext;
    TakeTaskWnd task(taskContext.context);
    EXPECT_EQ(task.ActionButton(), nullptr);
    SetOffer(task, Offer(3, "送信\n" + kTipsTaskEsc + "task done 2\n", 0x1234));
    EXPECT_TRUE(task.IsVisible());
    EXPECT_EQ(task.value, 0x1234);
    EXPECT_EQ(task.ActionButton(), task.completeButton.get());
    EXPECT_TRUE(ActiveWindowStack().Contains(&task));
    SetOffer(task, Offer(2, "采药\n" + kTipsTaskEsc + "task take 8\n"));
    EXPECT_EQ(task.ActionButton(), task.completeButton.get()) << "mode 2 keeps the complete button";
    SetOffer(task, Offer(1, ""));
    EXPECT_EQ(task.ActionButton(), task.takeButton.get());
    EXPECT_STREQ(task.Command(), "task take 8") << "an empty offer changes the button only";
    SetOffer(task, Offer(0, "ignored\n" + kTipsTaskEsc + "x\n"));
    EXPECT_FALSE(task.IsVisible());
    SetOffer(task, Offer(1, ""));
    EXPECT_FALSE(task.IsVisible()) << "an empty offer is not shown";

    // A click on the take button: the line, and the window hides.
    SetOffer(task, Offer(1, "采药\n" + kTipsTaskEsc + "task take 8\n"));
    SetOffer(task, Offer(1, "采药\n" + kTipsTaskEsc + "go 5\n"));
    ImageButton& take = *task.takeButton;
    const PackedPoint onTake = MakePackedPoint(task.x + take.rect.x + 5, task.y + take.rect.y + 5);
    task.OnLButtonDown(0, onTake);
    task.OnLButtonUp(0, onTake);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"go 5\r\n"}) << "the shorter command alone";
    EXPECT_FALSE(task.IsVisible());
    SentCommandLines().clear();

    // Without an ESC the command is empty: the button sends the empty line.
    SetOffer(task, Offer(1, "no command"));
    task.OnCommand();
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"\r\n"});
    SentCommandLines().clear();

    // The help button does nothing; a right click anywhere hides; the reset keeps the button.
    SetOffer(task, Offer(1, "a\n" + kTipsTaskEsc + "b\n"));
    ImageButton& help = *task.helpButton;
    task.OnLButtonDown(0, MakePackedPoint(task.x + help.rect.x + 4, task.y + help.rect.y + 4));
    EXPECT_TRUE(task.IsVisible());
    EXPECT_TRUE(SentCommandLines().empty());
    task.OnRButtonDown(0, MakePackedPoint(task.x + 100, task.y + 200));
    EXPECT_FALSE(task.IsVisible());
    task.Reset(0);
    EXPECT_STREQ(task.Command(), "");
    EXPECT_EQ(task.value, 0);
    EXPECT_EQ(task.ActionButton(), task.takeButton.get());
}

// A long task text scrolls: the bar's range is the text's line count, its position the
// first line shown.
TEST_F(GuideBoxes, TheOfferScrollsItsText) {
    TestGuideContext taskContext;
    TakeTaskWnd task(taskContext.context);
    std::string text;
    for (int i = 0; i < 40; ++i) text += "第" + std::to_string(i) + "行\n";
    SetOffer(task, Offer(1, text + kTipsTaskEsc + "task take 1\n"));
    EXPECT_EQ(task.scrollBar.GetRange(), task.text.LineCount());
    EXPECT_GT(task.text.LineCount(), 15);
    task.OnScrollBar(10);
    EXPECT_EQ(task.text.GetFirstVisibleLine(), 10);
}

// The bar: seconds 0 last one second, the caption keeps 20 bytes, the fill follows the
// clock and stays full; a result starts its ending, which hides the bar after eight
// draws per frame; other results and sub-types change nothing; 255 hides at once.
TEST_F(GuideBoxes, TheBarFillsEndsAndHides) {
    TestClock clock(100000);
    TestGuideContext barContext;
    ProgressWnd bar(barContext.context);
    EXPECT_EQ(bar.x, (800 - bar.width) / 2);
    EXPECT_EQ(bar.y, 480);
    Send(bar, Start(0, "采集草药中"));
    EXPECT_TRUE(bar.IsVisible());
    EXPECT_EQ(bar.state, ProgressWnd::kRunning);
    EXPECT_EQ(bar.duration, 1000u);
    EXPECT_STREQ(bar.Caption(), "采集草药中");
    EXPECT_FALSE(ActiveWindowStack().Contains(&bar));

    Send(bar, Start(3, "一二三四五六七八九十十一"));
    EXPECT_EQ(bar.duration, 3000u);
    EXPECT_STREQ(bar.Caption(), "一二三四五六七八九十");
    Send(bar, Start(3, std::string(19, 'a') + "字"));
    EXPECT_EQ(std::string(bar.Caption()), std::string(19, 'a')) << "never half a character";
    EXPECT_EQ(bar.Filled(100000), 0);
    EXPECT_EQ(bar.Filled(101500), 54);
    EXPECT_EQ(bar.Filled(103000), 108);
    EXPECT_EQ(bar.Filled(109000), 108);

    Send(bar, Bar({1, 7}));
    EXPECT_EQ(bar.state, ProgressWnd::kRunning) << "a result other than 0 and 1";
    Send(bar, Bar({9}));
    EXPECT_EQ(bar.state, ProgressWnd::kRunning);
    Send(bar, Bar({1}));
    EXPECT_EQ(bar.state, ProgressWnd::kRunning) << "a result record without its byte";

    struct Ending {
        int result;
        int32_t state;
    } endings[] = {{1, ProgressWnd::kSucceeded}, {0, ProgressWnd::kFailed}};
    for (const Ending& e : endings) {
        Send(bar, Start(2, "炼药"));
        Send(bar, Bar({1, static_cast<uint8_t>(e.result)}));
        EXPECT_EQ(bar.state, e.state);
        const int draws = bar.EndingFrames(e.state) * ProgressWnd::kDrawsPerFrame;
        EXPECT_EQ(draws, 40) << "five frames of eight draws";
        for (int i = 1; i < draws; ++i) bar.Draw(nullptr);
        EXPECT_TRUE(bar.IsVisible());
        bar.Draw(nullptr);
        EXPECT_FALSE(bar.IsVisible());
        EXPECT_EQ(bar.state, ProgressWnd::kIdle);
        EXPECT_EQ(bar.succeedCounter + bar.failCounter, 0);
    }

    Send(bar, Start(5, "x"));
    Send(bar, Bar({255}));
    EXPECT_FALSE(bar.IsVisible());
    EXPECT_EQ(bar.state, ProgressWnd::kIdle);
    EXPECT_STREQ(bar.Caption(), "");
}

// The pictures of the report: the prompt of the quantity and of the password, a tip, a
// task offer and the bar half full, each on its own canvas.
TEST_F(GuideBoxes, ThePromptTipOfferAndBarAreDrawn) {
    TestClock clock(5000);
    AppFonts fonts;
    if (fonts.Create(false)) g_AppFonts = &fonts;
    auto shoot = [](GameWindowBase& w, const char* name) {
        WCanvas canvas(800, 600);
        WCanvas plain(800, 600);
        w.Draw(&canvas);
        EXPECT_TRUE(canvas.SaveBMP(ShotPath(name).c_str(), true));
        int changed = 0;
        for (int py = w.y; py < w.y + w.height; py += 2)
            for (int px = w.x; px < w.x + w.width; px += 2) changed += canvas.GetPixel(px, py) != plain.GetPixel(px, py);
        return changed;
    };
    TestGuideContext answerContext;
    AnswerWnd answer(answerContext.context);
    answer.Open(Prompt(AnswerWnd::kQuantity, 20, 15, "要采几株草药？每株", "herb count %d"));
    answer.edit.SetText("3");
    EXPECT_GT(shoot(answer, "prompt_quantity.bmp"), 1000);

    answer.Open(Prompt(AnswerWnd::kSecret, 16, 0, "请输入密码", "pass %s"));
    answer.edit.SetText("secret");
    EXPECT_GT(shoot(answer, "prompt_secret.bmp"), 1000);

    TestGuideContext tipsContext;
    TipsWnd tips(tipsContext.context);
    tips.SetText(("采药人：草药已记下，去城外采吧。\n小心南郊的史莱姆。\n" + kTipsTaskEsc + "Y提示").c_str());
    tips.Show(true);
    for (int i = 0; i < 40; ++i) tips.Draw(nullptr);  // fully there
    EXPECT_GT(shoot(tips, "tips_box.bmp"), 1000);

    TestGuideContext taskContext;
    TakeTaskWnd task(taskContext.context);
    SetOffer(task, Offer(1, "采药\n去南郊采三株草药，交给采药人。\n报酬：经验100，银两50。\n" + kTipsTaskEsc + "task take 8\n"));
    EXPECT_GT(shoot(task, "task_offer.bmp"), 1000);

    TestGuideContext barContext;
    ProgressWnd bar(barContext.context);
    Send(bar, Start(4, "采集草药中"));
    clock.Set(7000);
    EXPECT_EQ(bar.Filled(7000), 54);
    EXPECT_GT(shoot(bar, "progress_half.bmp"), 300);
}

}  // namespace
