// The quest, dialogue and guide windows of the game screen's table: every one made, shown,
// hidden and reset the same way; the corner notice's layout and countdown, the tip box's
// fade, the casting bar, the NPC finder and the tutorial helper with its tips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../windowchecks.h"
#include "core/appfonts.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "model/herodata.h"
#include "support/guiderequestsfake.h"
#include "support/keptpictures.h"
#include "support/shots.h"
#include "support/screenparts.h"
#include "tiprecord.h"
#include "wnd/guide/bookwnd.h"
#include "wnd/guide/helpwnd.h"
#include "wnd/guide/noticewnd.h"
#include "wnd/guide/npcfindwnd.h"
#include "wnd/guide/progresswnd.h"
#include "wnd/guide/questwnd.h"
#include "wnd/guide/taketaskwnd.h"
#include "wnd/guide/tipswnd.h"
#include "wnd/guide/tutorialhelper.h"
#include "wnd/guide/tutorialhistorywnd.h"

using wndtest::Case;
using wndtest::OnReset;

namespace {

// A lifecycle case of a window made with a guide context of recording requests.
template <class W>
wndtest::WindowCase ContextCase(const char* name, int width, int height, OnReset reset = OnReset::kHides,
                                bool stacked = true) {
    static TestGuideContext context;
    wndtest::WindowCase c;
    c.name = name;
    c.make = [] { return std::unique_ptr<GameWindowBase>(new W(context.context)); };
    c.width = width;
    c.height = height;
    c.reset = reset;
    c.stacked = stacked;
    return c;
}

class GuideWindows : public ::testing::Test {
protected:
    void SetUp() override { ActiveWindowStack().Clear(); }
    void TearDown() override { ActiveWindowStack().Clear(); }
    ScopedCwd cwd_{ZV_GAME_DIR};
};

}  // namespace

TEST(GuideWindowTable, EveryWindowShowsHidesAndResets) {
    wndtest::WindowCase notice = ContextCase<NoticeWnd>("NoticeWnd", 380, 64, OnReset::kKeeps);
    notice.show = [](GameWindowBase& w) { static_cast<NoticeWnd&>(w).ShowNotice(7, "你有新消息"); };
    const std::vector<wndtest::WindowCase> cases = {
        ContextCase<QuestWnd>("QuestWnd", 390, 440),
        notice,
        ContextCase<ProgressWnd>("ProgressWnd", 140, 24, OnReset::kKeeps, false),
        ContextCase<TipsWnd>("TipsWnd", 388, 120, OnReset::kKeeps, false),
        ContextCase<TakeTaskWnd>("TakeTaskWnd", 200, 350),
        ContextCase<HelpWnd>("HelpWnd", 380, 400, OnReset::kHidesInPlace),
        Case<TutorialHistoryWnd>("TutorialHistoryWnd", 300, 300),
        ContextCase<BookWnd>("BookWnd", 420, 340, OnReset::kHidesInPlace),
        ContextCase<NpcFindWnd>("NpcFindWnd", 200, 400, OnReset::kHidesInPlace),
    };
    wndtest::CheckAll(cases, ZV_GAME_DIR);
}

TEST(CornerNotice, LaysTextOutInThreeLinesOfFortyTwoColumns) {
    const std::string han60 = [] {
        std::string s;
        for (int i = 0; i < 30; ++i) s += "字";
        return s;
    }();
    struct Case {
        const char* what;
        std::string text;
        int lines, widest;
        std::string kept;  // the text after the layout
    } cases[] = {
        {"short", "你好", 0, 4, "你好"},
        {"one full line", std::string(60, 'a'), 1, 42, std::string(60, 'a')},
        {"line feeds", "ab\ncd\ne", 2, 3, "ab\ncd\ne"},
        // The next line counts from the LF's own column.
        {"a line after a LF", "x\n" + std::string(41, 'b'), 2, 42, "x\n" + std::string(41, 'b')},
        {"three lines and more", "a\nb\nc\nd", 3, 2, "a\nb\n.."},
        {"double-byte lines cut with dots", han60 + han60, 2, 42, han60 + han60.substr(0, 34) + ".."},
        {"the first dot would split", std::string(93, 'a') + "字bccc", 2, 42, std::string(93, 'a') + "..."},
        {"a character past the limit", std::string(95, 'a') + "字zz", 2, 42, std::string(93, 'a') + ".."},
        // What ends within the text's 100 bytes is whole.
        {"a character at the end", std::string(95, 'a') + "字", 2, 42, std::string(95, 'a') + "字"},
        {"empty", "", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<char> text(c.text.begin(), c.text.end());
        text.push_back('\0');
        const NoticeWnd::Layout layout = NoticeWnd::LayOut(text.data());
        EXPECT_EQ(layout.lines, c.lines);
        EXPECT_EQ(layout.widest, c.widest);
        EXPECT_EQ(std::string(text.data()), c.kept);
    }
}

TEST_F(GuideWindows, TheNoticeStaysItsTimeAndFadesOut) {
    TestGuideContext noticeContext;
    NoticeWnd notice(noticeContext.context);
    EXPECT_TRUE(notice.HasFramePieces());
    EXPECT_EQ(notice.x, 760 - 380);
    EXPECT_EQ(notice.y, 540 - 64);
    notice.ShowNotice(1002, std::string(60, 'a').c_str(), "这是一个很长很长的标题文字");
    EXPECT_TRUE(notice.IsVisible());
    EXPECT_TRUE(ActiveWindowStack().Contains(&notice));
    EXPECT_EQ(notice.senderId, 1002);
    EXPECT_EQ(std::strlen(notice.Header()), 18u);  // 19 bytes would split a character
    // The close button follows the widest line.
    ASSERT_NE(notice.CloseButton(), nullptr);
    EXPECT_EQ(notice.CloseButton()->rect.x, 7 * 42 + 39);
    // A press off the close button neither drags nor closes the box; one on it closes it.
    g_WindowDrag.window = nullptr;
    EXPECT_EQ(notice.OnLButtonDown(0, MakePackedPoint(notice.x + 20, notice.y + 20)), 1);
    EXPECT_EQ(g_WindowDrag.window, nullptr);
    EXPECT_TRUE(notice.IsVisible());
    const WidgetRect& close = notice.CloseButton()->rect;
    const PackedPoint onClose = MakePackedPoint(notice.x + close.x + close.width / 2, notice.y + close.y + close.height / 2);
    notice.OnLButtonDown(0, onClose);
    notice.OnLButtonUp(0, onClose);
    EXPECT_FALSE(notice.IsVisible());
    EXPECT_EQ(g_WindowDrag.window, nullptr);
    notice.ShowNotice(1002, std::string(60, 'a').c_str(), "这是一个很长很长的标题文字");

    struct Alpha {
        int left, alpha;
    } alphas[] = {{720, 178}, {31, 178}, {30, 178}, {15, 89}, {1, 5}, {0, 0}};
    for (const Alpha& a : alphas) EXPECT_EQ(NoticeWnd::AlphaFor(a.left), a.alpha) << a.left;

    for (int frame = 1; frame < NoticeWnd::kFrames; ++frame) notice.Draw(nullptr);
    EXPECT_TRUE(notice.IsVisible());
    notice.Draw(nullptr);
    EXPECT_FALSE(notice.IsVisible());
    EXPECT_FALSE(ActiveWindowStack().Contains(&notice));
    notice.Draw(nullptr);
    EXPECT_EQ(notice.countdown, 0);

    // A new notice replaces the shown one and starts its time again; hiding ends it.
    notice.ShowNotice(1, "a");
    notice.Draw(nullptr);
    notice.ShowNotice(2, "b");
    EXPECT_EQ(notice.countdown, NoticeWnd::kFrames);
    EXPECT_STREQ(notice.Text(), "b");
    notice.Show(false);
    EXPECT_EQ(notice.countdown, 0);
    EXPECT_FALSE(notice.IsVisible());
}

TEST_F(GuideWindows, TheTipBoxFadesInStaysAndFadesOut) {
    TestGuideContext tipsContext;
    TipsWnd tips(tipsContext.context);
    tips.Show(true);
    EXPECT_FALSE(ActiveWindowStack().Contains(&tips));
    std::vector<int> alphas;
    while (tips.IsVisible() && alphas.size() < 1000) {
        tips.Draw(nullptr);
        alphas.push_back(tips.alpha);
    }
    ASSERT_EQ(alphas.size(), static_cast<size_t>(TipsWnd::kShownFrames + 1));
    EXPECT_EQ(alphas[0], 255 / TipsWnd::kFadeFrames);
    EXPECT_EQ(alphas[TipsWnd::kFadeFrames - 1], 255);
    EXPECT_EQ(alphas[100], 255);
    EXPECT_EQ(alphas[TipsWnd::kShownFrames - 1], 0);
    EXPECT_FALSE(tips.IsVisible());

    // Shown again while it fades out, it is fully there again for its whole time.
    tips.Show(true);
    for (int i = 0; i < TipsWnd::kShownFrames - 5; ++i) tips.Draw(nullptr);
    EXPECT_LT(tips.alpha, 255);
    tips.Show(true);
    tips.Draw(nullptr);
    EXPECT_EQ(tips.alpha, 255);
}

TEST_F(GuideWindows, TheCastingBarIsClearedWhenItHides) {
    TestGuideContext barContext;
    ProgressWnd bar(barContext.context);
    bar.state = ProgressWnd::kRunning;
    bar.startTime = 5;
    bar.duration = 3000;
    bar.Show(true);
    EXPECT_TRUE(bar.IsVisible());
    bar.Reset(0);  // the game screen's reset leaves it running
    EXPECT_EQ(bar.state, ProgressWnd::kRunning);
    bar.Show(false);
    EXPECT_EQ(bar.state, ProgressWnd::kIdle);
    EXPECT_EQ(bar.duration, 0u);
    // It takes every press, so that nothing under it does.
    EXPECT_EQ(bar.OnLButtonDown(0, MakePackedPoint(bar.x + 1, bar.y + 1)), 1);
}

TEST_F(GuideWindows, TheFinderOpensOnTheHerosMap) {
    HeroData hero;
    g_HeroData = &hero;
    TestGuideContext finderContext;
    NpcFindWnd finder(finderContext.context);
    std::snprintf(hero.mapName, sizeof hero.mapName, "%s", "长安城");
    finder.OpenOnMap();
    EXPECT_TRUE(finder.IsVisible());
    EXPECT_STREQ(finder.Area(), "长安城");
    finder.Show(false);
    // A name longer than the field, cut as the record reader cuts it.
    const char longName[] = "一个名字非常长的地图名字";
    static_assert(sizeof longName > sizeof hero.mapName);
    std::memcpy(hero.mapName, longName, sizeof hero.mapName - 1);
    hero.mapName[sizeof hero.mapName - 1] = 0;
    finder.OpenOnMap();
    EXPECT_LE(std::strlen(finder.Area()), static_cast<size_t>(NpcFindWnd::kAreaBytes));
    finder.Reset(0);
    EXPECT_FALSE(finder.IsVisible());
    // Without a character record the search is empty.
    g_HeroData = nullptr;
    finder.OpenOnMap();
    EXPECT_STREQ(finder.Area(), "");
    finder.Reset(0);
}

TEST_F(GuideWindows, TheTutorialHelperTakesTheMouseOnlyWhileActive) {
    TestGuideContext helperContext;
    TutorialHelper helper(helperContext.context);
    EXPECT_EQ(helper.spriteCount, TutorialHelper::kSprites);
    const PackedPoint onArea = MakePackedPoint(792 + 10, 142 + 10);
    ScreenParts().cursor.SetMode(CursorMode::kAttack);
    EXPECT_EQ(helper.OnMouseMove(0, onArea), 0);
    EXPECT_FALSE(helper.HitTest(792 + 10, 142 + 10));
    helper.Reset();
    EXPECT_EQ(helper.state, TutorialHelper::kInactive) << "the player's setting does not ask for it";

    helperContext.guide.tutorialWanted = true;
    helper.Reset();  // the game screen's reset puts it out again
    EXPECT_EQ(helper.x, 792);
    EXPECT_EQ(helper.state, TutorialHelper::kActive);
    helper.SetActive(true);
    EXPECT_EQ(helper.x, 792);
    EXPECT_EQ(helper.state, TutorialHelper::kActive);
    // Its 34 by 46 area, edges included.
    EXPECT_TRUE(helper.HitTest(792, 142));
    EXPECT_TRUE(helper.HitTest(792 + 34, 142 + 46));
    EXPECT_FALSE(helper.HitTest(792 - 1, 142 + 10));
    EXPECT_FALSE(helper.HitTest(792 + 35, 142 + 10));

    // Over the area the mouse ends a cursor mode unless it is a held one.
    EXPECT_EQ(helper.OnMouseMove(0, onArea), 1);
    EXPECT_EQ(ScreenParts().cursor.cancelCount, 1);
    ScreenParts().cursor.SetMode(CursorMode::kCarryGoods);
    EXPECT_EQ(helper.OnMouseMove(0, onArea), 1);
    EXPECT_EQ(ScreenParts().cursor.cancelCount, 1);
    EXPECT_EQ(helper.OnMouseMove(0, MakePackedPoint(10, 10)), 0);
}

TEST(TutorialTips, ATipWithAKnownIdIsReplaced) {
    TestGuideContext helperContext;
    TutorialHelper helper(helperContext.context, 0);  // no tips file
    auto add = [&](const std::vector<uint8_t>& r) { helper.AddTip(r.data(), r.size()); };
    add(Tip(3, "移动", "点击地面\r\n即可移动"));
    add(Tip(-2, "战斗", "按住Ctrl攻击"));
    ASSERT_EQ(helper.Tips().size(), 2u);
    EXPECT_EQ(helper.Tips()[0].id, 3);
    EXPECT_STREQ(helper.Tips()[0].title, "移动");  // the padding goes
    EXPECT_STREQ(helper.Tips()[0].text, "点击地面即可移动");
    EXPECT_EQ(helper.Tips()[1].id, -2);
    add(Tip(3, "行走", "新的说明"));
    ASSERT_EQ(helper.Tips().size(), 2u);
    EXPECT_STREQ(helper.Tips()[0].title, "行走");
    EXPECT_STREQ(helper.Tips()[0].text, "新的说明");

    // A long text keeps 499 bytes of whole characters; a title fills its 20 bytes.
    std::string han;
    for (int i = 0; i < 300; ++i) han += "字";
    add(Tip(9, "一二三四五六七八九十", han));
    ASSERT_EQ(helper.Tips().size(), 3u);
    EXPECT_STREQ(helper.Tips()[2].title, "一二三四五六七八九十");
    EXPECT_EQ(std::strlen(helper.Tips()[2].text), 498u);

    // Records too short for an id add nothing; one without a text adds an empty tip.
    const uint8_t one = 1;
    helper.AddTip(&one, 1);
    helper.AddTip(nullptr, 30);
    EXPECT_EQ(helper.Tips().size(), 3u);
    const uint8_t idOnly[] = {5, 0};
    helper.AddTip(idOnly, sizeof idOnly);
    ASSERT_EQ(helper.Tips().size(), 4u);
    EXPECT_STREQ(helper.Tips()[3].title, "");
}

// Random tip records and notice texts of random bytes in buffers of their exact size.
TEST(TutorialTips, RandomRecordsAndNoticeTextsStayInBounds) {
    std::mt19937 rng(9110);
    TestGuideContext helperContext;
    TutorialHelper helper(helperContext.context, 0);
    for (int round = 0; round < 20000; ++round) {
        const size_t length = rng() % 700;
        std::unique_ptr<uint8_t[]> record(new uint8_t[length == 0 ? 1 : length]);
        for (size_t i = 0; i < length; ++i) record[i] = rng() % 5 == 0 ? '\n' : static_cast<uint8_t>(rng());
        helper.AddTip(record.get(), length);
        if (length >= 2) {
            const int16_t id = static_cast<int16_t>(record[0] | record[1] << 8);
            int found = 0;
            for (const TutorialTip& tip : helper.Tips()) {
                if (tip.id != id) continue;
                ++found;
                ASSERT_LT(std::strlen(tip.title), sizeof tip.title);
                ASSERT_LT(std::strlen(tip.text), sizeof tip.text);
            }
            ASSERT_EQ(found, 1);
        }

        std::string text(rng() % 140, 'a');
        for (char& c : text) c = rng() % 6 == 0 ? '\n' : static_cast<char>(1 + rng() % 255);
        std::unique_ptr<char[]> buffer(new char[text.size() + 1]);
        std::memcpy(buffer.get(), text.c_str(), text.size() + 1);
        const NoticeWnd::Layout layout = NoticeWnd::LayOut(buffer.get());
        ASSERT_LE(layout.lines, NoticeWnd::kMaxLines);
        ASSERT_LE(layout.widest, NoticeWnd::kMaxColumns);
        ASSERT_LE(std::strlen(buffer.get()), 96u);
    }
    EXPECT_LE(helper.Tips().size(), 65536u);
}

TEST_F(GuideWindows, TheNoticeDrawsItsFrameAndText) {
    AppFonts fonts;
    if (fonts.Create(false)) g_AppFonts = &fonts;
    TestGuideContext noticeContext;
    NoticeWnd notice(noticeContext.context);
    notice.ShowNotice(1002, "青青：明天一起去长安城打怪吧，记得带上药。\n好的！");
    WCanvas canvas(800, 600);
    notice.Draw(&canvas);
    EXPECT_TRUE(canvas.SaveBMP(ShotPath("corner_notice.bmp").c_str(), true));
    WCanvas plain(800, 600);
    // The frame's first corner stands at the box's corner; the lines below it too.
    EXPECT_NE(canvas.GetPixel(notice.x + 4, notice.y + 7), plain.GetPixel(notice.x + 4, notice.y + 7));
    EXPECT_NE(canvas.GetPixel(notice.x + 4, notice.y + 14 + 7), plain.GetPixel(notice.x + 4, notice.y + 14 + 7));
    // Nothing right of the frame.
    const int right = notice.x + 9 + 7 * (notice.TextLayout().widest + 6) + 9;
    EXPECT_EQ(canvas.GetPixel(right + 2, notice.y + 7), plain.GetPixel(right + 2, notice.y + 7));
    g_AppFonts = nullptr;
}

// The notice keeps its text's picture from frame to frame: a new notice between frames shows
// what a notice drawing for the first time shows, at every point of the fade.
TEST_F(GuideWindows, TheNoticeDrawnOnShowsEachNewTextAsAFreshOne) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    const FontsShown shownFonts(&fonts);
    TestGuideContext noticeContext;
    NoticeWnd kept(noticeContext.context);
    const char* texts[] = {"青青：明天一起去长安城打怪吧，记得带上药。\n好的！", "短", "#2红色的字#0 和一行很长很长很长很长很长很长很长很长很长很长的话"};
    auto pixels = [](NoticeWnd& notice) {
        return PicturePixels(800, 600, [&](WCanvas& canvas) { notice.Draw(&canvas); });
    };
    std::vector<std::vector<uint16_t>> pictures;
    for (int frame = 0; frame < 7; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        const char* text = texts[frame / 2 % 3];
        if (frame % 2 == 0) kept.ShowNotice(1002, text);
        // The last frame draws in the fade.
        if (frame == 6) kept.countdown = NoticeWnd::kFadeFrames / 2;
        const auto freshPixels = [&] {
            NoticeWnd fresh(noticeContext.context);
            fresh.ShowNotice(1002, text);
            fresh.countdown = kept.countdown;
            return pixels(fresh);
        };
        // A new text shows a new picture; the frame after it may show the same.
        ExpectKeptLikeFresh([&] { return pixels(kept); }, freshPixels, pictures, frame % 2 == 0);
    }
}

TEST_F(GuideWindows, TheNoticeShowsHeaderAndTextInBig5WhileTheTraditionalDisplayIsOn) {
    auto table = std::make_unique<GbkBig5Table>();
    g_GbkBig5Table = table.get();
    TestGuideContext noticeContext;
    NoticeWnd notice(noticeContext.context);
    SetTraditionalDisplay(true);
    notice.ShowNotice(3, "中a中", "中中");
    SetTraditionalDisplay(false);
    // Each character takes its Big5 code; the lengths and the layout stay.
    EXPECT_STREQ(notice.Text(), "\xA4\xA4" "a" "\xA4\xA4");
    EXPECT_STREQ(notice.Header(), "\xA4\xA4\xA4\xA4");
    EXPECT_EQ(notice.TextLayout().widest, 5);
    notice.ShowNotice(4, "中", "中");
    EXPECT_STREQ(notice.Text(), "中");
    EXPECT_STREQ(notice.Header(), "中");
    g_GbkBig5Table = nullptr;
}
