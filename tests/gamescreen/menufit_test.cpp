// Texts that must show whole in the sample game's art: every right-click menu's rows lie
// inside its frame with each entry's text inside its row and clear of its arrowhead, the
// game screen's own menus show in front of the screen where they open, and every help page
// the sample game has shows its title whole on a ground it reads on. With
// ZV_SCREENSHOT_DIR set the pictures are saved ("menufit_*.bmp", "helptitle_*.bmp").
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "core/appfonts.h"
#include "core/globals.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "gamescreen/contextmenus.h"
#include "gamescreen/gamescreen.h"
#include "gamescreen/windowclasses.h"
#include "model/herodata.h"
#include "screens/quitwnd.h"
#include "support/shots.h"
#include "support/tempdir.h"
#include "ui/gamewindow.h"
#include "ui/inputfocus.h"
#include "ui/popupmenu.h"
#include "world/appearance.h"
#include "wnd/guide/helptopics.h"
#include "wnd/guide/helpwnd.h"

namespace menufit {

struct Box {
    int x, y, w, h;
    bool Holds(const Box& o) const { return o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h; }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.x << "," << b.y << " " << b.w << "x" << b.h << ")";
}

// The frame as PopupMenu::Draw lays its pieces: at least 2 x 2, each row as high as its
// last piece.
Box FrameOf(const PopupMenu& m) {
    const int down = std::max(2, m.piecesDown);
    int h = 0;
    for (int r = 0; r < down; ++r) h += m.Piece(r == 0 ? 0 : r == down - 1 ? 2 : 1, 2).height;
    return Box{m.x, m.y, m.width, h};
}

// What is wrong with an open menu's rows, one line a fault ("" when all fit). A row is the
// band its highlight bar covers (3 pixels in from each side, 14 high from 5 below the row's
// top); its text runs 7 pixels a byte (6 in style 2) from 5 pixels in, 14 (12) high.
std::string RowFaults(const PopupMenu& m) {
    std::ostringstream out;
    const Box frame = FrameOf(m);
    const int glyph = m.style == 1 ? 7 : 6, textHeight = m.style == 1 ? 14 : 12;
    for (int i = 0; i < m.Count(); ++i) {
        const Box row{m.x + 3, m.y + i * m.rowHeight + 5, m.width - 6, 14};
        const Box text{m.x + 5, row.y, glyph * static_cast<int>(std::strlen(m.Text(i))), textHeight};
        if (!frame.Holds(row)) out << "  row " << i << " " << row << " leaves the frame " << frame << "\n";
        if (!row.Holds(text)) out << "  text of row " << i << " " << text << " leaves its row " << row << "\n";
        if (m.arrows[i] && text.x + text.w > m.x + m.width - m.Arrowhead().width - 7)
            out << "  text of row " << i << " runs under its arrowhead\n";
        if (i > 0 && m.rowHeight < 14) out << "  row " << i << " overlaps the row above\n";
    }
    return out.str();
}

class MenuFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_HeroData = &hero_;
        hero_.heroNumber = 1;
        cwd_ = std::make_unique<ScopedCwd>(ZV_GAME_DIR);
        WFile::OpenDataFile("menu/share.dat");
        WFile::OpenDataFile("perform.dat");
        if (fonts_.Create(false)) g_AppFonts = &fonts_;
        game_ = std::make_unique<GameScreen>();
        g_WinGame = game_.get();
        game_->tips.PersonWindow = 1;
        game_->tips.SkillWindow = 1;
        game_->Show(true);
    }
    void TearDown() override {
        game_.reset();
        g_WinGame = nullptr;
        g_AppFonts = nullptr;
        DeleteQuitWnd();
        ActiveWindowStack().Clear();
        ReleaseInputFocus();
        g_HeroData = nullptr;
        for (const char* pack : {"menu/share.dat", "perform.dat", "menu/main.dat", "cursor.dat", "item/bag.dat"})
            while (WFile::DataFileCount(pack) > 0) WFile::CloseDataFile(pack);
        ReleaseAnimationCache();
        cwd_.reset();
    }
    // The screen's picture (its view), saved under the name when pictures are asked for.
    void DrawScreen(WCanvas& canvas, const std::string& name) {
        game_->Draw(&canvas);
        canvas.EndFrame();
        if (std::getenv("ZV_SCREENSHOT_DIR") != nullptr) canvas.SaveBMP(ShotPath(name + ".bmp").c_str(), true);
    }

    HeroData hero_;
    AppFonts fonts_;
    std::unique_ptr<ScopedCwd> cwd_;
    std::unique_ptr<GameScreen> game_;
};

// The game screen's menus, built by the screen for a leader (the loot menus exist only
// for him) and opened where a right press opens them: the own portrait, the target's
// portrait, a party row and a name in the chat display. Each shows whole in front of the
// screen: its frame's pixels are those of the menu drawn alone.
TEST_F(MenuFitTest, TheScreensMenusShowWholeWhereTheyOpen) {
    GameScreen& g = *game_;
    g.roster.memberId[0] = 1;
    g.roster.memberId[1] = 4100;
    ContextMenus& menus = g.Menus();
    struct Case {
        const char* name;
        std::function<void()> build;
        ContextMenuKind kind;
        int x, y;
    };
    const Case cases[] = {
        {"party", [&] { menus.ShowPartyMenu(); }, ContextMenuKind::kParty, 30, 30},
        {"attack_mode", [&] { menus.ShowAttackModeMenu(); }, ContextMenuKind::kAttackMode, 110, 30},
        {"pick_mode", [&] { menus.ShowPickModeMenu(); }, ContextMenuKind::kPickMode, 110, 48},
        {"pick_colour", [&] { menus.ShowPickColourMenu(); }, ContextMenuKind::kPickColour, 110, 66},
        {"member", [&] { menus.ShowMemberMenu(4100); }, ContextMenuKind::kMember, 20, 100},
        {"player", [&] { menus.ShowPlayerMenu(4100); }, ContextMenuKind::kPlayer, 400, 20},
        {"chat_name", [&] { menus.ShowChatNameMenu(4100); }, ContextMenuKind::kChatName, 60, 460},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        menus.CloseAll();
        c.build();
        PopupMenu& m = menus.Menu(c.kind);
        ASSERT_GT(m.Count(), 0);
        m.Show(c.x, c.y);
        EXPECT_EQ(RowFaults(m), "");
        const Box frame = FrameOf(m);
        EXPECT_TRUE((Box{0, 0, WCanvas::kViewWidth, WCanvas::kViewHeight}.Holds(frame))) << frame;
        WCanvas alone(WCanvas::kViewWidth, WCanvas::kViewHeight);
        m.Draw(&alone);
        alone.EndFrame();
        WCanvas screen(WCanvas::kViewWidth, WCanvas::kViewHeight);
        if (c.kind == ContextMenuKind::kPlayer) {
            // Without a target the screen closes the player menu; its place is the member
            // menu's, drawn by the same owner.
            PopupMenu& member = menus.Menu(ContextMenuKind::kMember);
            menus.ShowMemberMenu(4100);
            member.Show(c.x, c.y);
            m.open = 0;
            WCanvas memberAlone(WCanvas::kViewWidth, WCanvas::kViewHeight);
            member.Draw(&memberAlone);
            memberAlone.EndFrame();
            DrawScreen(screen, std::string("menufit_") + c.name);
            const Box shown = FrameOf(member);
            int differing = 0;
            for (int y = shown.y; y < shown.y + shown.h; ++y)
                for (int x = shown.x; x < shown.x + shown.w; ++x)
                    differing += memberAlone.GetPixel(x, y) != screen.GetPixel(x, y) ? 1 : 0;
            EXPECT_EQ(differing, 0) << "pixels of the menu covered";
            continue;
        }
        DrawScreen(screen, std::string("menufit_") + c.name);
        int differing = 0;
        for (int y = frame.y; y < frame.y + frame.h; ++y)
            for (int x = frame.x; x < frame.x + frame.w; ++x)
                differing += alone.GetPixel(x, y) != screen.GetPixel(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << "pixels of the menu covered";
    }
}

// Every menu the windows of the screen's table own, with the entries it holds once its
// window is made (or, for a menu its window fills when it opens, the longest entries the
// windows give a menu, one leading to a sub-menu), opened inside its window.
TEST_F(MenuFitTest, EveryWindowsMenuHoldsItsRowsAndTexts) {
    GameScreen& g = *game_;
    int menusSeen = 0;
    std::string faults;
    ForEachGameScreenWindowClass([&](auto* type) {
        using W = std::remove_pointer_t<decltype(type)>;
        if constexpr (!IsLentWindow<W>::value) {
            W& w = g.windows.Get<W>();
            const char* name = GameScreenWindowName(WindowClassIdOf<W>());
            for (int i = 0; i < PopupMenuCount(); ++i) {
                PopupMenu* m = PopupMenuAt(i);
                if (m->Owner() != &w) continue;
                if (m->Count() == 0) {
                    m->AddItem("邀请加入部落", 1);
                    m->AddItem("列入黑名单", 0);
                    m->AddItem("取消", 0);
                }
                m->Show(w.x + w.width / 2, w.y + w.height / 3);
                if (const std::string f = RowFaults(*m); !f.empty())
                    faults += std::string(name) + " menu " + std::to_string(i) + ":\n" + f;
                m->open = 0;
                ++menusSeen;
            }
        }
    });
    EXPECT_GE(menusSeen, 15) << "the friend, tribe, sheet, search, gourd and forging windows' menus";
    EXPECT_EQ(faults, "");
}

// The help window's page title: dark red over a silver copy one pixel right and down, on
// the sample art's title band (150, 47) 206 x 19 of the window.
constexpr Box kTitleBand{150, 47, 206, 19};

int Luminance(uint16_t pixel) {
    const int r = (pixel >> 11) << 3, gr = ((pixel >> 5) & 63) << 2, b = (pixel & 31) << 3;
    return (299 * r + 587 * gr + 114 * b) / 1000;
}

// Every page the sample game's help has, opened as the player opens it: each leaf of the
// topic tree by a click on its row, and the pages the quest and tribe windows open by name.
// Each title shows whole: its face lies on the title band, inside the page's frame, and
// stands out from the band.
TEST_F(MenuFitTest, EveryHelpPageShowsItsTitleWholeOnItsBand) {
    GameScreen& g = *game_;
    HelpWnd& help = g.windows.Get<HelpWnd>();
    help.Show(true);
    ASSERT_TRUE(help.IsVisible());
    const uint16_t face = Rgb888To565(0x800000);
    int pages = 0;
    auto checkTitle = [&](const std::string& expected, const std::string& shot) {
        SCOPED_TRACE(shot);
        WCanvas screen(WCanvas::kViewWidth, WCanvas::kViewHeight);
        DrawScreen(screen, "helptitle_" + shot);
        EXPECT_EQ(help.Tree().pageTitle, expected);
        const Box band{help.x + kTitleBand.x, help.y + kTitleBand.y, kTitleBand.w, kTitleBand.h};
        int inside = 0, outside = 0;
        for (int y = help.y; y < help.y + 100; ++y)
            for (int x = help.x; x < help.x + help.width; ++x)
                if (screen.GetPixel(x, y) == face) ++(band.Holds(Box{x, y, 1, 1}) ? inside : outside);
        EXPECT_GT(inside, 8 * static_cast<int>(expected.size())) << "the title's face is drawn";
        EXPECT_EQ(outside, 0) << "the title leaves its band";
        const int ground = Luminance(screen.GetPixel(band.x + 1, band.y + band.h - 2));
        EXPECT_GE(ground - Luminance(face), 100) << "the title's face does not stand out from its ground";
        ++pages;
    };
    // The tree opened whole; a click on a leaf's row opens its page under its title.
    HelpTreeRows& rows = help.Tree().rows;
    std::function<void(HelpTreeNode*)> expand = [&](HelpTreeNode* n) {
        n->expanded = true;
        for (auto& c : n->children) expand(c.get());
    };
    expand(rows.Root());
    // The rows stand where the window puts them once it has drawn.
    WCanvas first(WCanvas::kViewWidth, WCanvas::kViewHeight);
    DrawScreen(first, "helptitle_tree");
    const int shown = rows.ShownCount();
    ASSERT_GT(shown, 20);
    for (int r = 1; r <= shown; ++r) {
        HelpTreeRow row = rows.RowAt(r);
        if (row.node == nullptr || row.node->HasChildren() || row.node->page < 0) continue;
        help.OnTreeScroll(r - 1);
        const std::string title = rows.ShownText(row, "帮助系统");
        const int px = rows.RowX(row) + 20, py = rows.RowY(row) + rows.rowHeight / 2;
        help.OnLButtonDown(0, MakePackedPoint(px, py));
        help.OnLButtonUp(0, MakePackedPoint(px, py));
        checkTitle(title, "page" + std::to_string(row.node->page) + "_row" + std::to_string(r));
    }
    // The quest window's two pages and the tribe window's.
    const struct {
        const char* name;
        const char* title;
    } named[] = {{"help\\0023.dat", "一般任务"}, {"help\\0024.dat", "剧情任务"}, {"help\\0029.dat", "帮派界面"}};
    for (const auto& n : named) {
        ASSERT_TRUE(help.OpenPage(n.name, n.title));
        checkTitle(n.title, std::string(n.name).substr(5, 4));
    }
    EXPECT_GE(pages, 20);
}

}  // namespace menufit
