// The skill window on the screen: tabs, list selection, skill drags (cursor modes 17 and
// 21), slots dragged back from the shortcut and hotkey bars, right-click casts, the
// description requests of a resting mouse, and the drawing of each tab.
#include <string>
#include <utility>
#include <vector>

#include "core/appfonts.h"
#include "core/clientconfig.h"
#include "core/globals.h"
#include "charfixture.h"
#include "protocol/charactermsg.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "engine/wobject.h"
#include "game/gameview.h"
#include "support/sentlines.h"
#include "support/shots.h"
#include "ui/tooltip.h"

using charfix::At;
using charfix::Rec;

namespace {

class SkillWindowTest : public charfix::CharWindowTest {
protected:
    void SetUp() override {
        CharWindowTest::SetUp();
        // 剑术 (level 3): a targeted stroke, a guard without target, a passive skill.
        FeedSkill(Rec(MessageType::kSkillUpdate).I32(5100).I32(3).I32(0).Text("剑术", 40).Short());
        FeedSkill(Rec(MessageType::kSkillData).I32(5101).I32(1).I32(3).I32(0).Text("劈砍", 20).Short());
        FeedSkill(Rec(MessageType::kSkillData).I32(5102).I32(1).I32(10).I32(0).Text("护体", 20).Short());
        FeedSkill(Rec(MessageType::kSkillData).I32(5103).I32(0).I32(0).I32(0).Text("心法", 20).Short());
        // A life skill row with a castable entry.
        FeedSkill(Rec(MessageType::kLifeSkill).I32(7100).I16(2).I32(0).Text("采药", 40).Short());
        FeedSkill(Rec(MessageType::kSkillData).I32(7101).I32(1).I32(0).I32(0).Text("采集", 20).Short());
        Skills().Show(true);
        ForgetShown();
        SentCommandLines().clear();
    }
    SkillWnd& Skills() { return game_->windows.Get<SkillWnd>(); }
    // A point of the window (window-relative).
    PackedPoint P(int wx, int wy) { return At(Skills().x + wx, Skills().y + wy); }
    // The centre of grid place p.
    PackedPoint Cell(int p) { return P(24 + 38 * (p % 6) + 10, 388 + 38 * (p / 6) + 10); }
    Cursor& Mouse() { return game_->cursor; }
};

}  // namespace

TEST_F(SkillWindowTest, TabsSwitchTheTable) {
    struct Case {
        int wx;
        int tab;
    } cases[] = {{30, SkillWnd::kProfessionTab}, {80, SkillWnd::kLifeTab}, {150, SkillWnd::kBasicTab},
                 {40, SkillWnd::kProfessionTab}};
    for (const Case& c : cases) {
        Skills().OnLButtonDown(0, P(c.wx, 55));
        EXPECT_EQ(Skills().tab, c.tab) << c.wx;
    }
    EXPECT_EQ(SkillWnd::TabAt(164, 55), 0);
    EXPECT_EQ(SkillWnd::TabAt(50, 66), 0);
}

TEST_F(SkillWindowTest, AGridPressStartsADragOfACastableSkill) {
    SkillWnd& w = Skills();
    EXPECT_EQ(w.OnLButtonDown(0, Cell(1)), 0);
    EXPECT_EQ(Mouse().Mode(), CursorMode::kDragSkill);
    EXPECT_EQ(Mouse().dragValue, 1);
    EXPECT_EQ(w.dragSource, 1);
    // A second press on the window while dragging drops the drag.
    w.OnLButtonDown(0, P(100, 250));
    EXPECT_EQ(Mouse().Mode(), CursorMode::kNormal);
    // A passive skill starts nothing.
    w.OnLButtonDown(0, Cell(2));
    EXPECT_EQ(Mouse().Mode(), CursorMode::kNormal);
    // Life skills drag from their own table.
    w.SelectTab(SkillWnd::kLifeTab);
    w.OnLButtonDown(0, Cell(0));
    EXPECT_EQ(Mouse().Mode(), CursorMode::kDragSkill);
    EXPECT_EQ(w.dragSource, 2);
    EXPECT_EQ(Mouse().dragValue, 0);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(SkillWindowTest, SlotsDraggedBackAreEmptied) {
    SkillWnd& w = Skills();
    // A shortcut slot (mode 20, its key number in the command text).
    w.skills.BindShortcut(5, "5101", nullptr, 0);
    ASSERT_EQ(w.skills.shortcuts.At(4)->skillId, 5101);
    Mouse().SetMode(CursorMode::kDragSlotSkill, "5");
    w.OnLButtonDown(0, P(100, 250));
    EXPECT_EQ(Sent(), std::vector<std::string>{"key 5 0\r\n"});
    EXPECT_EQ(w.skills.shortcuts.At(4)->skillId, 0);
    // A hotkey-bar slot (mode 34, the slot as the drag value): key number slot + 41.
    ForgetShown();
    SentCommandLines().clear();
    Mouse().SetMode(CursorMode::kDragHotkeySkill);
    Mouse().dragValue = 3;
    w.OnLButtonDown(0, P(100, 250));
    EXPECT_EQ(Sent(), std::vector<std::string>{"key 44 0\r\n"});
    EXPECT_EQ(Mouse().Mode(), CursorMode::kNormal);
    EXPECT_EQ(Mouse().dragValue, 0);
    // A key number outside 1..40 sends nothing.
    ForgetShown();
    SentCommandLines().clear();
    Mouse().SetMode(CursorMode::kDragSlotThirdSkill, "41");
    w.OnLButtonDown(0, P(100, 250));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(SkillWindowTest, ARightPressCastsWhatCanBeCast) {
    // Casts wait for the server's answer (no local action clock in the line).
    const int32_t local = g_ClientConfig.local_action;
    g_ClientConfig.local_action = 0;
    SkillWnd& w = Skills();
    w.OnRButtonDown(0, Cell(0));
    EXPECT_EQ(Sent(), std::vector<std::string>{"pf 5101\r\n"});
    ForgetShown();
    SentCommandLines().clear();
    w.OnRButtonDown(0, Cell(2));  // passive
    w.OnRButtonDown(0, Cell(5));  // empty place
    w.OnRButtonDown(0, P(24 + 34, 388 + 5));  // the gap between two cells
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(w.IsVisible());
    // A skill cooling down is not cast.
    w.skills.SetCooldown(w.skills.profession.entries[0][0], 3000);
    w.OnRButtonDown(0, Cell(0));
    EXPECT_TRUE(Sent().empty());
    // The life-skill tab casts the life row's entry, whatever the profession tab chose.
    w.SelectTab(SkillWnd::kLifeTab);
    w.OnRButtonDown(0, Cell(0));
    EXPECT_EQ(Sent(), std::vector<std::string>{"pf 7101\r\n"});
    // Empty space hides the window.
    w.OnRButtonDown(0, P(100, 250));
    EXPECT_FALSE(w.IsVisible());
    g_ClientConfig.local_action = local;
}

TEST_F(SkillWindowTest, ARestingMouseAsksDescriptionsAtMostEveryTenSeconds) {
    SkillWnd& w = Skills();
    w.OnMouseMove(0, Cell(0));
    w.OnMouseMove(0, Cell(0));
    w.OnMouseMove(0, P(40, 85));  // the family row
    EXPECT_EQ(Sent(), (std::vector<std::string>{"desc pf 5101\r\n", "desc skl 5100\r\n"}));
    // The texts arrive and are no longer asked for.
    SetSkillLevelDescriptionText(5101, "劈砍：向目标劈出一刀。");
    w.OnMouseMove(0, Cell(0));
    EXPECT_EQ(Sent().size(), 2u);
    SetSkillDescriptionText(5100, "剑术描述");
    EXPECT_STREQ(w.skills.profession.descriptions[0], "剑术描述");
    // The server's clearing (83 with id 0) takes the row headers, not the texts and skills:
    // the family sent again shows its description without asking.
    FeedSkill(Rec(MessageType::kSkillUpdate).I32(0).I32(0).I32(0).Short());
    EXPECT_EQ(w.skills.profession.ids[0], 0);
    EXPECT_EQ(w.skills.profession.names[0][0], 0);
    EXPECT_EQ(w.skills.profession.entries[0][0].id, 5101);
    FeedSkill(Rec(MessageType::kSkillUpdate).I32(5100).I32(3).I32(0).Text("剑术", 40).Short());
    w.OnMouseMove(0, P(40, 85));
    EXPECT_EQ(Sent().size(), 2u) << "no second desc skl";
    EXPECT_STREQ(w.skills.profession.descriptions[0], "剑术描述");
}

TEST_F(SkillWindowTest, EachTabDraws) {
    AppFonts fonts;
    const bool haveFonts = fonts.Create(false);
    if (haveFonts) g_AppFonts = &fonts;
    // The skill pictures, as the application keeps their pack open.
    WFile::OpenDataFile("menu/pic.dat");
    TheSkillIconCache().Clear();
    SkillWnd& w = Skills();
    for (SkillEntry& e : w.skills.profession.entries[0])
        if (e.id != 0) e.icon = TheSkillIconCache().IconOf(e.id);
    SetSkillDescriptionText(5100, "剑术：以剑为主的招式。");
    w.skills.SetCooldown(w.skills.profession.entries[0][1], 14000, timeGetTime() + 12000);
    for (int tab : {SkillWnd::kProfessionTab, SkillWnd::kLifeTab, SkillWnd::kBasicTab}) {
        w.SelectTab(tab);
        WCanvas canvas(800, 600);
        w.Draw(&canvas);
        canvas.Clear(0);
        // The background lies under the window: its corner is not the cleared black.
        EXPECT_NE(canvas.GetPixel(w.x + 2, w.y + 2), 0) << tab;
        if (tab == SkillWnd::kProfessionTab) { EXPECT_TRUE(canvas.SaveBMP(ShotPath("skillwnd.bmp").c_str())); }
    }
    g_AppFonts = nullptr;
    TheSkillIconCache().Clear();
    WFile::CloseDataFile("menu/pic.dat");
}

// The first and last rows of the scroll bar's thumb picture ("menu/share/scroll.tca",
// its outer columns in 90, 80, 60) on the bar's track at (240, 74), 10 x 143; {-1, -1}
// when it is not drawn.
std::pair<int, int> ThumbRows(SkillWnd& w) {
    WCanvas canvas(800, 600);
    w.Draw(&canvas);
    const uint16_t edge = ((90 >> 3) << 11) | ((80 >> 2) << 5) | (60 >> 3);
    int first = -1, last = -1;
    for (int wy = 60; wy < 230; ++wy)
        if (canvas.GetPixel(w.x + 241, w.y + wy) == edge) {
            if (first < 0) first = wy;
            last = wy;
        }
    return {first, last};
}

// Lists longer than eight rows scroll by their bar: the thumb dragged with the button held
// brings the rest into the list, where a click selects them; each tab keeps its own bar.
TEST_F(SkillWindowTest, EachListScrollsByDraggingItsBarsThumb) {
    for (int c = 0; c < 12; ++c) {
        const std::string name = "类" + std::to_string(c);
        Feed(Rec(MessageType::kScreenTexts).U8(static_cast<uint8_t>(ScreenTextsMessage::kSkill)).U8(1).I32(100 + c)
                 .U8(static_cast<uint8_t>(name.size())).Text(name).Text("说明").Short());
    }
    for (int f = 1; f < 20; ++f)
        FeedSkill(Rec(MessageType::kSkillUpdate).I32(5100 + 100 * f).I32(1).I32(0).Text("剑术", 40).Short());
    SkillWnd& w = Skills();
    ASSERT_EQ(w.skills.basic.highest, 11);
    struct Case {
        int tab;
        int32_t* top;
        int last;  // the last top row: the rows less the eight shown
    } cases[] = {{SkillWnd::kBasicTab, &w.skills.basic.top, 12 - 8},
                 {SkillWnd::kProfessionTab, &w.skills.profession.top, 20 - 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        w.SelectTab(c.tab);
        const auto atTop = ThumbRows(w);
        ASSERT_EQ(atTop.first, 74);
        ASSERT_LE(atTop.second, 74 + 142);
        // A move without the button does not drag.
        w.OnLButtonDown(0, P(244, atTop.first + 20));
        w.OnLButtonUp(0, P(244, atTop.first + 20));
        w.OnMouseMove(0, P(244, 216));
        EXPECT_EQ(*c.top, 0);
        // Pressed on the thumb and dragged past the track's end: the last rows are listed.
        w.OnLButtonDown(1, P(244, atTop.first + 20));
        w.OnMouseMove(1, P(244, atTop.first + 60));
        w.OnMouseMove(1, P(244, atTop.first + 200));
        w.OnLButtonUp(0, P(244, atTop.first + 200));
        EXPECT_EQ(*c.top, c.last);
        // The thumb went down by its travel, three pixels a row, and stays on the track.
        const auto atEnd = ThumbRows(w);
        EXPECT_EQ(atEnd.first, 74 + 3 * c.last);
        EXPECT_EQ(atEnd.second - atEnd.first, atTop.second - atTop.first);
        EXPECT_LE(atEnd.second, 74 + 142);
        // The list's last shown row is the last row.
        w.OnLButtonDown(0, P(40, 80 + 17 * 7 + 5));
        const int32_t selected = c.tab == SkillWnd::kBasicTab ? w.skills.basic.selected : w.skills.profession.selected;
        EXPECT_EQ(selected, c.tab == SkillWnd::kBasicTab ? 11 : 19);
        // Dragged back up.
        w.OnLButtonDown(1, P(244, atEnd.first + 20));
        w.OnMouseMove(1, P(244, 20));
        w.OnLButtonUp(0, P(244, 20));
        EXPECT_EQ(*c.top, 0);
        EXPECT_EQ(ThumbRows(w).first, 74);
    }
    // A list of eight rows or fewer does not move.
    w.SelectTab(SkillWnd::kLifeTab);
    w.OnLButtonDown(1, P(244, 80));
    w.OnMouseMove(1, P(244, 216));
    w.OnLButtonUp(0, P(244, 216));
    EXPECT_EQ(w.skills.life.top, 0);
    EXPECT_EQ(ThumbRows(w).first, 74);
}

// The icon pictures of the first family's skills, as the application keeps their pack open.
class SkillIconsTest : public SkillWindowTest {
protected:
    void SetUp() override {
        SkillWindowTest::SetUp();
        WFile::OpenDataFile("menu/pic.dat");
        TheSkillIconCache().Clear();  // the records came before the pack was open
        for (SkillEntry& e : Skills().skills.profession.entries[0])
            if (e.id != 0) e.icon = TheSkillIconCache().IconOf(e.id);
    }
    void TearDown() override {
        WFile::CloseDataFile("menu/pic.dat");
        SkillWindowTest::TearDown();
    }
    // Pixels that are not black in a square of the picture (the frame is closed over black:
    // drawing is front first).
    static int Lit(WCanvas& canvas, int x0, int y0, int size) {
            int n = 0;
        for (int y = y0; y < y0 + size; ++y)
            for (int x = x0; x < x0 + size; ++x) n += canvas.GetPixel(x, y) != 0 ? 1 : 0;
        return n;
    }
};

TEST_F(SkillIconsTest, TheHintPanelShowsAGridSkillsDescriptionOnceItArrives) {
    TooltipBox& tip = *game_->tooltip;
    SkillWnd& w = Skills();
    // The mouse comes to rest on 护体 (place 1); the game screen hands the move to the
    // window under it, which becomes the hint panel's hover owner.
    tip.Reset(0, Cell(1));
    w.OnMouseMove(0, Cell(1));
    tip.SetHoverOwner(w.tooltipSource);
    EXPECT_EQ(Sent(), std::vector<std::string>{"desc pf 5102\r\n"});
    ASSERT_EQ(tip.hoverOwner, static_cast<TooltipSource*>(&w));
    EXPECT_EQ(tip.subject, 2);
    EXPECT_EQ(tip.pinned, 1);
    WCanvas canvas(800, 600);
    tip.Draw(&canvas);
    EXPECT_EQ(Lit(canvas, 0, 0, 600), 0) << "nothing while the server is asked";
    EXPECT_EQ(tip.lastBox[2], 0);
    // The answer arrives while the mouse rests: the next frame shows it under the icon row.
    SetSkillLevelDescriptionText(5102, "护体：减少受到的伤害。");
    TooltipContent c;
    ASSERT_EQ(tip.hoverOwner->TooltipFor(tip.subject, &c), TooltipAnswer::Show);
    EXPECT_STREQ(c.text, "护体：减少受到的伤害。");
    tip.Draw(&canvas);
    const int top = w.y + 360;  // the row's anchor
    const int edge = tip.frame != nullptr && tip.frame->top != nullptr ? tip.frame->top->height : 0;
    EXPECT_EQ(tip.lastBox[1], top - edge);
    EXPECT_GT(Lit(canvas, tip.lastBox[0], top, 16), 20) << "the text is drawn in the box";
    // The basic tab's cells are subjects from 1000 on and show in a text box.
    w.SelectTab(SkillWnd::kBasicTab);
    EXPECT_EQ(w.TooltipFor(2, &c), TooltipAnswer::None);
}

TEST_F(SkillIconsTest, ADraggedSkillDrawsItsIconAtThePointer) {
    SkillWnd& w = Skills();
    GameView view(g_WinGame);
    WCanvas canvas(800, 600);
    view.DrawCursor(&canvas, 300, 200);
    const int plain = Lit(canvas, 300, 200, 32);
    EXPECT_FALSE(Mouse().LastDraw().icon);
    // 劈砍 taken from the grid: the pointer carries its picture.
    w.OnLButtonDown(0, Cell(0));
    ASSERT_EQ(Mouse().Mode(), CursorMode::kDragSkill);
    view.DrawCursor(&canvas, 300, 200);
    EXPECT_TRUE(Mouse().LastDraw().icon);
    EXPECT_GT(Lit(canvas, 300, 200, 32), plain + 100);
    EXPECT_TRUE(canvas.SaveBMP(ShotPath("skilldrag.bmp").c_str()));
    // A hotkey-bar slot holding the skill, dragged (mode 34), shows the same picture.
    game_->hotkeys.AssignSkill(12, HotkeyBar::kSkill, 5101, 0, 0, 0);
    Mouse().SetMode(CursorMode::kDragHotkeySkill);
    Mouse().dragValue = 12;
    view.DrawCursor(&canvas, 300, 200);
    EXPECT_TRUE(Mouse().LastDraw().icon);
    // Dropped on the window: the plain pointer again.
    Mouse().SetMode(CursorMode::kDragSkill);
    Mouse().dragValue = 0;
    w.OnLButtonDown(0, P(100, 250));
    view.DrawCursor(&canvas, 300, 200);
    EXPECT_FALSE(Mouse().LastDraw().icon);
}

TEST_F(SkillIconsTest, TheDebugSwitchWritesEachIconsSkillIdUnderIt) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    g_AppFonts = &fonts;
    SkillWnd& w = Skills();
    w.SelectTab(SkillWnd::kProfessionTab);
    // Magenta pixels in the rows 40..52 px under each grid icon's top.
    auto magenta = [&](int debug) {
        g_ClientConfig.debug = debug;
        WCanvas canvas(800, 600);
        w.Draw(&canvas);
        canvas.Clear(0);
        int n = 0;
        for (int p = 0; p < 3; ++p) {
            const int ix = w.x + 24 + 38 * p, iy = w.y + 388;
            for (int y = iy + 40; y < iy + 54; ++y)
                for (int x = ix; x < ix + 32; ++x) n += canvas.GetPixel(x, y) == Rgb888To565(0xFF00FF) ? 1 : 0;
        }
        return n;
    };
    const int off = magenta(0);
    const int on = magenta(1);
    g_ClientConfig.debug = 0;
    g_AppFonts = nullptr;
    EXPECT_EQ(off, 0);
    EXPECT_GT(on, 30) << "three ids of four digits";
}
