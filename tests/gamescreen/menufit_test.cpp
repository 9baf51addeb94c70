// Texts that must show whole in the sample game's art: every right-click menu's rows lie
// inside its frame with each entry's text inside its row and clear of its arrowhead, and
// the game screen's own menus show in front of the screen where they open. With
// ZV_SCREENSHOT_DIR set the pictures are saved ("menufit_*.bmp").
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

}  // namespace menufit
