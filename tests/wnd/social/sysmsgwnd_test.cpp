// The system message window's nine tabs (time-stamped notices, lines by category, their
// scroll bars, the tab row, a lost connection) and the server's bulletin window.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/appfonts.h"
#include "core/appsound.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "game/wingame.h"
#include "platform/clock.h"
#include "support/screenparts.h"
#include "support/shots.h"
#include "support/tempdir.h"
#include "wnd/social/onlinemsgwnd.h"
#include "wnd/social/sysmsgwnd.h"

namespace {

class SystemMessages : public ::testing::Test {
protected:
    void SetUp() override {
        ActiveWindowStack().Clear();
        game_ = std::make_unique<WinGame>();
        g_WinGame = game_.get();
    }
    void TearDown() override {
        game_.reset();
        g_WinGame = nullptr;
        ActiveWindowStack().Clear();
    }
    SysMsgWnd& Window() { return game_->windows.Get<SysMsgWnd>(); }
    // A press or a release at a point of the window.
    static PackedPoint At(const GameWindowBase& w, int wx, int wy) { return MakePackedPoint(w.x + wx, w.y + wy); }

    ScopedCwd cwd_{ZV_GAME_DIR};
    std::unique_ptr<WinGame> game_;
};

// The calendar second of a local date and time.
std::time_t LocalSecond(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

}  // namespace

TEST_F(SystemMessages, NoticesCarryTheLocalTimeAndLongOnesAreDropped) {
    TestClock clock;
    clock.SetCalendar(LocalSecond(2009, 3, 7, 9, 5, 3));
    SysMsgWnd& w = Window();
    w.AddNotice("服务器维护");
    ASSERT_EQ(w.Lines(0).size(), 1u);
    EXPECT_EQ(w.Lines(0)[0], "2009-03-07 09:05:03 服务器维护");

    // 1599 bytes are kept, wrapped behind their stamp; 1600 bytes are dropped whole.
    const std::string kept(1599, 'k');
    w.AddNotice(kept.c_str());
    const std::vector<std::string> lines = w.Lines(0);
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("2009-03-07 09:05:03 kkk", 0), 0u);
    std::string joined;
    for (size_t i = 1; i < lines.size(); ++i) joined += lines[i];
    EXPECT_EQ(joined, "2009-03-07 09:05:03 " + kept);
    w.AddNotice(std::string(1600, 'd').c_str());
    w.AddNotice(std::string(5000, 'd').c_str());
    EXPECT_EQ(w.Lines(0).size(), lines.size());
    // Nothing shows the window.
    EXPECT_FALSE(w.IsVisible());
}

// Tab 0's bar spans its lines, whether the notices come while it is read or behind another
// tab, so that dragging its thumb to the bottom brings the newest notice into view.
TEST_F(SystemMessages, TheNewestNoticeOfTabZeroCanBeScrolledTo) {
    SysMsgWnd& w = Window();
    MessageLogBox& view = w.View(0);
    ScrollBar& bar = w.Bar(0);
    // After its time stamp of 20 columns, a notice one line wide wraps into two lines.
    const int columns = view.Columns();
    ASSERT_GT(columns, 20);
    auto notice = [&](int i) { return std::string(columns - 4, static_cast<char>('a' + i % 26)) + "#" + std::to_string(100 + i); };
    auto newestInView = [&](const std::string& text) {
        bar.MoveThumbTo(0, 0, bar.GetTravel());
        const int first = view.GetFirstVisibleLine(), last = view.LineCount() - 1;
        return first >= 0 && first <= last && last < first + view.Rows() &&
               (std::string(view.HeldLine(last - 1)) + view.HeldLine(last)).find(text) != std::string::npos;
    };
    for (int i = 0; i < 30; ++i) w.AddNotice(notice(i).c_str());
    ASSERT_EQ(view.LineCount(), 60);
    EXPECT_EQ(bar.GetRange(), 60);
    EXPECT_EQ(bar.GetPos(), 0) << "the view stays where the player left it";
    EXPECT_TRUE(newestInView(notice(29)));

    // Behind the "G M" tab the bar still follows; back on tab 0 the new notices are reachable.
    w.SetCurrentTab(1);
    for (int i = 30; i < 40; ++i) w.AddNotice(notice(i).c_str());
    EXPECT_EQ(bar.GetRange(), 80);
    EXPECT_EQ(bar.GetPos(), view.GetFirstVisibleLine());
    w.SetCurrentTab(0);
    EXPECT_TRUE(newestInView(notice(39)));
}

TEST_F(SystemMessages, LinesGoToTheTabOfTheirCategoryAndMoveItsBar) {
    struct Case {
        int category, tab;
    } cases[] = {{0, 1}, {1, 2}, {2, 7}, {3, 5}, {5, 4}, {6, 8}, {7, 6}, {8, 3}, {4, -1}, {-1, -1}, {9, -1}};
    SysMsgWnd& w = Window();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        EXPECT_EQ(SysMsgWnd::TabOf(c.category), c.tab);
        w.AddMessage(c.category, ("line " + std::to_string(c.category)).c_str());
        if (c.tab < 0) continue;
        ASSERT_EQ(w.Lines(c.tab).size(), 1u);
        EXPECT_EQ(w.Lines(c.tab)[0], "line " + std::to_string(c.category));
        // Current or not, the bar follows the view: its lines and its first line.
        EXPECT_EQ(w.Bar(c.tab).GetRange(), 1);
        EXPECT_EQ(w.Bar(c.tab).GetPos(), 0);
    }
    size_t total = 0;
    for (int tab = 0; tab < SysMsgWnd::kTabs; ++tab) total += w.Lines(tab).size();
    EXPECT_EQ(total, 8u);
    EXPECT_TRUE(w.Lines(0).empty());

    // A tab keeps its last 200 lines; its bar's range is what it holds.
    for (int i = 0; i < 230; ++i) w.AddMessage(1, ("m" + std::to_string(i)).c_str());
    const std::vector<std::string> world = w.Lines(2);
    EXPECT_LE(world.size(), 200u);
    EXPECT_GE(world.size(), 199u);
    EXPECT_EQ(world.back(), "m229");
    EXPECT_EQ(w.Bar(2).GetRange(), static_cast<int>(world.size()));
    EXPECT_EQ(w.Bar(2).GetPos(), w.View(2).GetFirstVisibleLine());
}

TEST_F(SystemMessages, TheTabRowPicksATabByItsPlace) {
    SysMsgWnd& w = Window();
    w.Show(true);
    struct Case {
        int wx, wy, tab;
    } cases[] = {{35, 51, 0}, {71, 58, 0}, {72, 58, 1}, {367, 64, 8}, {368, 58, -1}, {100, 65, -1}, {34, 58, -1},
                 {100, 50, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wx) + "," + std::to_string(c.wy));
        EXPECT_EQ(SysMsgWnd::TabAt(c.wx, c.wy), c.tab);
        w.SetCurrentTab(2);
        g_WindowDrag.window = nullptr;
        w.OnLButtonDown(0, At(w, c.wx, c.wy));
        EXPECT_EQ(w.CurrentTab(), c.tab >= 0 ? c.tab : 2);
    }
    // Inside the text frame a press does nothing; on the rim it drags the window.
    g_WindowDrag.window = nullptr;
    w.OnLButtonDown(0, At(w, 200, 200));
    EXPECT_EQ(g_WindowDrag.window, nullptr);
    w.OnLButtonDown(0, At(w, 3, 340));
    EXPECT_EQ(g_WindowDrag.window, &w);
    g_WindowDrag.window = nullptr;

    // Each tab's bar keeps its own range when another tab is chosen.
    for (int i = 0; i < 3; ++i) w.AddMessage(8, "trade");
    w.OnLButtonDown(0, At(w, 35 + 37 * 3, 58));
    EXPECT_EQ(w.CurrentTab(), 3);
    EXPECT_EQ(w.Bar(3).GetRange(), 3);
    EXPECT_EQ(w.Bar(1).GetRange(), 0);
}

TEST_F(SystemMessages, HidingKeepsTheTextsAndALostConnectionEmptiesThem) {
    SysMsgWnd& w = Window();
    ForgetShown();
    w.Show(true);
    EXPECT_EQ(TakeSounds(), std::vector<int>{kSoundWindowOpen});
    w.AddNotice("公告");
    w.AddMessage(3, "部落消息");
    w.SetCurrentTab(5);
    // A right click hides it; so does the close button. The texts and the tab stay.
    w.OnRButtonDown(0, At(w, 200, 200));
    EXPECT_FALSE(w.IsVisible());
    w.Show(true);
    ImageButton* close = w.CloseButton();
    ASSERT_NE(close, nullptr);
    const PackedPoint onClose = At(w, close->rect.x + close->rect.width / 2, close->rect.y + close->rect.height / 2);
    w.OnLButtonDown(0, onClose);
    w.OnLButtonUp(0, onClose);
    EXPECT_FALSE(w.IsVisible());
    EXPECT_EQ(w.CurrentTab(), 5);
    EXPECT_EQ(w.Lines(0).size(), 1u);
    EXPECT_EQ(w.Lines(5).size(), 1u);

    w.Show(true);
    game_->ResetGameScreen();
    EXPECT_FALSE(w.IsVisible());
    EXPECT_EQ(w.CurrentTab(), 0);
    for (int tab = 0; tab < SysMsgWnd::kTabs; ++tab) {
        EXPECT_TRUE(w.Lines(tab).empty()) << tab;
        EXPECT_EQ(w.Bar(tab).GetRange(), 0) << tab;
    }
    EXPECT_EQ(w.x, (800 - w.width) / 2);
    EXPECT_EQ(w.y, (550 - w.height) / 2);
}

TEST_F(SystemMessages, RandomTextsAndCategoriesStayInTheirTabs) {
    std::mt19937 rng(8120);
    SysMsgWnd& w = Window();
    for (int round = 0; round < 3000; ++round) {
        std::string text(rng() % 1700, 'a');
        for (char& c : text) c = static_cast<char>(1 + rng() % 255);
        const int category = static_cast<int>(rng() % 14) - 2;
        if (rng() % 3 == 0) w.AddNotice(text.c_str());
        else w.AddMessage(category, text.c_str());
        if (rng() % 50 == 0) w.SetCurrentTab(static_cast<int>(rng() % 9));
        for (int tab = 0; tab < SysMsgWnd::kTabs; ++tab) ASSERT_LE(w.View(tab).LineCount(), SysMsgWnd::kViewLines);
    }
    // Every tab draws whatever it holds.
    WCanvas canvas(800, 600);
    for (int tab = 0; tab < SysMsgWnd::kTabs; ++tab) {
        w.SetCurrentTab(tab);
        w.Draw(&canvas);
    }
}

TEST_F(SystemMessages, TheWindowDrawsItsTabsAndLines) {
    AppFonts fonts;
    if (fonts.Create(false)) g_AppFonts = &fonts;
    WFile::OpenDataFile("menu/share.dat");
    TestClock clock;
    clock.SetCalendar(LocalSecond(2026, 12, 14, 12, 30, 0));
    SysMsgWnd& w = Window();
    w.AddNotice("\x1bY服务器将于今晚十二点停机维护，请各位玩家提前下线。");
    w.AddNotice("恭喜玩家小龙打败了森林里的野狼王！");
    for (int i = 0; i < 30; ++i) w.AddNotice(("第" + std::to_string(i + 3) + "条系统公告").c_str());
    w.AddMessage(0, "GM：欢迎来到澜岳世界");
    w.Show(true);
    WCanvas canvas(800, 600);
    WCanvas plain(800, 600);
    w.Draw(&canvas);
    EXPECT_TRUE(canvas.SaveBMP(ShotPath("system_messages.bmp").c_str(), true));
    // The background stands at the window's place and the text frame holds drawn lines.
    EXPECT_NE(canvas.GetPixel(w.x + 5, w.y + 5), plain.GetPixel(w.x + 5, w.y + 5));
    int lit = 0;
    for (int py = w.y + 72; py < w.y + 90; ++py)
        for (int px = w.x + 30; px < w.x + 200; ++px) lit += canvas.GetPixel(px, py) == canvas.GetPixel(w.x + 300, w.y + 300) ? 0 : 1;
    EXPECT_GT(lit, 0);
    g_AppFonts = nullptr;
    while (WFile::DataFileCount("menu/share.dat") > 0) WFile::CloseDataFile("menu/share.dat");
}

// The bulletin.

TEST_F(SystemMessages, ABulletinScrollsFromItsFirstLineAndEnterClosesIt) {
    OnLineMsgWnd& b = game_->windows.Get<OnLineMsgWnd>();
    auto linesOf = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += "第" + std::to_string(i) + "行\n";
        return text;
    };
    // Of 18 lines, 15 show: the thumb dragged to the bottom shows the last three.
    b.SetText(linesOf(18).c_str());
    EXPECT_EQ(b.text.LineCount(), 18);
    EXPECT_EQ(b.scrollBar.GetRange(), 4);
    b.scrollBar.MoveThumbTo(0, 0, b.scrollBar.GetTravel());
    EXPECT_EQ(b.text.GetFirstVisibleLine(), 3);
    EXPECT_EQ(b.text.HeldLine(3 + OnLineMsgWnd::kShownLines - 1), std::string("第17行"));
    b.SetText(linesOf(16).c_str());
    b.Show(true);
    EXPECT_EQ(b.text.LineCount(), 16);
    EXPECT_EQ(b.scrollBar.GetRange(), 2);
    EXPECT_EQ(b.scrollBar.GetPos(), 0);
    EXPECT_EQ(b.text.GetFirstVisibleLine(), 0);
    // A short bulletin leaves the range as the last one set it; the position goes to 0.
    b.scrollBar.SetPos(1);
    b.SetText(linesOf(3).c_str());
    EXPECT_EQ(b.text.LineCount(), 3);
    EXPECT_EQ(b.scrollBar.GetRange(), 2);
    EXPECT_EQ(b.scrollBar.GetPos(), 0);
    EXPECT_TRUE(b.IsVisible());
    EXPECT_EQ(b.text.HeldLine(0), std::string("第0行"));

    // Every key stays with it; Esc does not close it, Enter does.
    EXPECT_EQ(b.OnKey(27, 0), 0);
    EXPECT_EQ(b.OnKey('P', 0), 0);
    EXPECT_TRUE(b.IsVisible());
    EXPECT_EQ(b.OnKey(13, 0), 0);
    EXPECT_FALSE(b.IsVisible());

    // OK and a right click close it too; showing plays no sound.
    ForgetShown();
    b.Show(true);
    EXPECT_TRUE(TakeSounds().empty());
    const WidgetRect& ok = b.OkButton().rect;
    const PackedPoint onOk = MakePackedPoint(b.x + ok.x + ok.width / 2, b.y + ok.y + ok.height / 2);
    b.OnLButtonDown(0, onOk);
    b.OnLButtonUp(0, onOk);
    EXPECT_FALSE(b.IsVisible());
    b.Show(true);
    b.OnRButtonDown(0, MakePackedPoint(b.x + 100, b.y + 100));
    EXPECT_FALSE(b.IsVisible());

    // A lost connection hides it and keeps the bulletin.
    b.Show(true);
    game_->ResetGameScreen();
    EXPECT_FALSE(b.IsVisible());
    EXPECT_EQ(b.text.LineCount(), 3);
    EXPECT_EQ(b.x, (800 - b.width) / 2);
    EXPECT_EQ(b.y, (600 - b.height) / 2);
}

TEST_F(SystemMessages, TheBulletinDraws) {
    AppFonts fonts;
    if (fonts.Create(false)) g_AppFonts = &fonts;
    WFile::OpenDataFile("menu/share.dat");
    OnLineMsgWnd& b = game_->windows.Get<OnLineMsgWnd>();
    b.SetText("各位玩家：\n\n本周六晚八点开放新地图\x1bY南郊\x1bN，届时请到村长处领取任务。\n"
              "双倍经验活动持续到周日晚十点。\n\n祝大家游戏愉快！");
    b.Show(true);
    WCanvas canvas(800, 600);
    WCanvas plain(800, 600);
    b.Draw(&canvas);
    EXPECT_TRUE(canvas.SaveBMP(ShotPath("bulletin.bmp").c_str(), true));
    EXPECT_NE(canvas.GetPixel(b.x + 5, b.y + 5), plain.GetPixel(b.x + 5, b.y + 5));
    g_AppFonts = nullptr;
    while (WFile::DataFileCount("menu/share.dat") > 0) WFile::CloseDataFile("menu/share.dat");
}

// In the traditional display the two windows' titles are converted as the texts under them
// are: each title's pixels differ from the simplified display's, and only there.
TEST_F(SystemMessages, TheTitlesAreConvertedInTheTraditionalDisplay) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    g_AppFonts = &fonts;
    GbkBig5Table table;
    g_GbkBig5Table = &table;
    WFile::OpenDataFile("menu/share.dat");
    struct Case {
        const char* name;
        GameWindowBase* window;
        int titleX, titleY;
    } cases[] = {{"bulletin", &game_->windows.Get<OnLineMsgWnd>(), 170, 18},
                 {"system messages", &Window(), 183, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameWindowBase& w = *c.window;
        auto drawn = [&](bool traditional) {
            auto canvas = std::make_unique<WCanvas>(800, 600);
            SetTraditionalDisplay(traditional);
            w.Draw(canvas.get());
            SetTraditionalDisplay(false);
            return canvas;
        };
        const auto simplified = drawn(false), traditional = drawn(true);
        auto differing = [&](int x0, int y0, int x1, int y1) {
            int n = 0;
            for (int py = w.y + y0; py < w.y + y1; ++py)
                for (int px = w.x + x0; px < w.x + x1; ++px) n += simplified->GetPixel(px, py) != traditional->GetPixel(px, py);
            return n;
        };
        EXPECT_GT(differing(c.titleX - 2, c.titleY - 2, c.titleX + 60, c.titleY + 16), 20) << "the title";
        EXPECT_EQ(differing(c.titleX - 2, c.titleY + 20, c.titleX + 60, c.titleY + 30), 0) << "below the title";
    }
    g_GbkBig5Table = nullptr;
    g_AppFonts = nullptr;
    while (WFile::DataFileCount("menu/share.dat") > 0) WFile::CloseDataFile("menu/share.dat");
}
