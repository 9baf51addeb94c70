// The bag window over the game screen's bag: its cells, the hint panel over an item and an
// item carried to another cell.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/itemicons.h"
#include "engine/wcanvas.h"
#include "engine/wfont.h"
#include "game/bag.h"
#include "game/gameview.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "support/chinesefont.h"
#include "support/shots.h"
#include "support/tablerequests.h"
#include "support/tempdir.h"
#include "support/screenparts.h"
#include "support/sentlines.h"
#include "ui/buttons.h"
#include "ui/fontcache.h"
#include "ui/tooltip.h"
#include "wnd/trade/itemwnd.h"

namespace {

ItemRecord Potion() {
    ItemRecord r;
    r.pictureId = 201;
    r.count = 20;
    r.type = 1;
    r.quality = 1;
    std::strncpy(r.name, "小还丹", sizeof r.name - 1);
    return r;
}

// A game screen over the sample game (its item packs open) with the bag window shown.
class BagWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ActiveWindowStack().Clear();
        g_HeroData = &hero_;
        game_ = std::make_unique<WinGame>();
        g_WinGame = game_.get();
        requests_.emplace(*game_);
        // Pictures cached before the screen opened the item packs would stay empty.
        ReleaseItemIcons();
        game_->bag->SetItem(0x1389, 3, Potion());  // bag position 2
        Window().Show(true);
        ForgetShown();
    }
    void TearDown() override {
        ActiveWindowStack().Clear();
        requests_.reset();
        game_.reset();
        g_WinGame = nullptr;
        g_HeroData = nullptr;
        g_WindowDrag = WindowDragState();
    }
    ItemWnd& Window() { return game_->windows.Get<ItemWnd>(); }
    // The middle of a cell of the shown page.
    PackedPoint Cell(int cell) {
        int cx, cy;
        Window().CellOrigin(cell, &cx, &cy);
        return MakePackedPoint(cx + ItemWnd::kCellSize / 2, cy + ItemWnd::kCellSize / 2);
    }
    // Pixels that are not black in a square, once the frame is closed over black.
    static int Lit(WCanvas& canvas, int x0, int y0, int size) {
        canvas.Clear(0);
        int n = 0;
        for (int y = y0; y < y0 + size; ++y)
            for (int x = x0; x < x0 + size; ++x) n += canvas.GetPixel(x, y) != 0 ? 1 : 0;
        return n;
    }

    ScopedCwd cwd_{ZV_GAME_DIR};
    HeroData hero_;
    std::unique_ptr<WinGame> game_;
    std::optional<TableRequests> requests_;
};

}  // namespace

TEST_F(BagWindow, AnItemsCellShowsItsPicture) {
    int cx, cy;
    Window().CellOrigin(2, &cx, &cy);
    WCanvas canvas(800, 600);
    Window().Draw(&canvas);
    std::vector<uint16_t> filled;
    canvas.Clear(0);
    EXPECT_TRUE(canvas.SaveBMP(ShotPath("itemwnd.bmp").c_str()));
    for (int y = cy; y < cy + ItemWnd::kCellSize; ++y)
        for (int x = cx; x < cx + ItemWnd::kCellSize; ++x) filled.push_back(canvas.GetPixel(x, y));
    // The same cell without the item shows the window's background only.
    game_->bag->ItemUsedUp(0x1389);
    Window().Draw(&canvas);
    canvas.Clear(0);
    int differing = 0, k = 0;
    for (int y = cy; y < cy + ItemWnd::kCellSize; ++y)
        for (int x = cx; x < cx + ItemWnd::kCellSize; ++x) differing += canvas.GetPixel(x, y) != filled[k++];
    EXPECT_GT(differing, 200);
}

TEST_F(BagWindow, ARestingMouseOverAnItemShowsItsDescriptionBelowTheCell) {
    TooltipBox& tip = *game_->tooltip;
    // The move as the game screen hands it on: to the window under the mouse, which
    // becomes the hint panel's hover owner.
    tip.Reset(0, Cell(2));
    Window().OnMouseMove(0, Cell(2));
    tip.SetHoverOwner(Window().tooltipSource);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"desc 1389#\r\n"});
    ASSERT_EQ(tip.hoverOwner, static_cast<TooltipSource*>(&Window()));
    EXPECT_EQ(tip.subject, 3);
    TooltipContent c;
    EXPECT_EQ(Window().TooltipFor(tip.subject, &c), TooltipAnswer::Hidden) << "asked, not there yet";
    game_->OnMouseMove(0, Cell(2));
    EXPECT_EQ(SentCommandLines().size(), 1u) << "asked once while waiting";
    // The answer (message 49) arrives while the mouse rests.
    game_->bag->SetDescriptionById(0x1389, "恢复少量生命。");
    ASSERT_EQ(Window().TooltipFor(tip.subject, &c), TooltipAnswer::Show);
    EXPECT_STREQ(c.text, "恢复少量生命。");
    EXPECT_EQ(c.drawer, TooltipDrawer::IconBox) << "the potion has a large picture";
    WCanvas canvas(800, 600);
    tip.Draw(&canvas);
    int cx, cy;
    Window().CellOrigin(2, &cx, &cy);
    const int edge = tip.frame != nullptr && tip.frame->top != nullptr ? tip.frame->top->height : 0;
    EXPECT_EQ(tip.lastBox[1], cy + ItemWnd::kCellSize - edge) << "under the cell";
    EXPECT_GT(Lit(canvas, tip.lastBox[0] + 40, cy + ItemWnd::kCellSize + 2, 14), 10) << "the text is drawn";
    // An empty cell has nothing to show.
    EXPECT_EQ(Window().TooltipFor(1, &c), TooltipAnswer::None);
}

TEST_F(BagWindow, ACarriedItemDrawsItsPictureAtThePointerAndMovesToAnotherCell) {
    Cursor& cursor = game_->cursor;
    GameView view(g_WinGame);
    WCanvas canvas(800, 600);
    view.DrawCursor(&canvas, 300, 200);
    const int plain = Lit(canvas, 300, 200, 32);
    Window().OnLButtonDown(0, Cell(2));
    ASSERT_EQ(cursor.Mode(), CursorMode::kCarryItem);
    EXPECT_EQ(cursor.dragValue, 201);
    EXPECT_EQ(game_->bag->carriedSlot, 2);
    view.DrawCursor(&canvas, 300, 200);
    EXPECT_TRUE(cursor.LastDraw().icon);
    EXPECT_GT(Lit(canvas, 300, 200, 32), plain + 100);
    // Put down on another cell: the server is asked to move it (positions count from 1).
    Window().OnLButtonDown(0, Cell(7));
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"move 1389# 8\r\n"});
    EXPECT_EQ(cursor.Mode(), CursorMode::kNormal);
    view.DrawCursor(&canvas, 300, 200);
    EXPECT_FALSE(cursor.LastDraw().icon);
    // Put back on its own cell: nothing is sent.
    Window().OnLButtonDown(0, Cell(2));
    Window().OnLButtonDown(0, Cell(2));
    EXPECT_EQ(cursor.Mode(), CursorMode::kNormal);
    EXPECT_EQ(SentCommandLines().size(), 1u);
    // While the own stall is open nothing is picked up.
    hero_.stallOpen = 1;
    Window().OnLButtonDown(0, Cell(2));
    EXPECT_EQ(cursor.Mode(), CursorMode::kNormal);
}

// The bag's tab reads 背包: its 12-pixel bold label, drawn over the sample game's tab picture,
// shows whole (as the label drawn alone) and keeps in every pixel row the strokes that the
// regular glyphs of 背 and 包 have there; a plain bold widening ran the strokes of 背
// together, and the tab read 青包.
TEST_F(BagWindow, TheBagTabShowsEveryStrokeOfItsLabel) {
    Window().SetPageFlags(2424);  // the first two pages: 行囊 and 背包
    ImageButton& tab = *Window().Tabs().Button(1);
    ASSERT_STREQ(tab.GetText(), "背包");
    ASSERT_NE(tab.font, nullptr);
    if (!tab.font->HasFace()) {
        if (ChineseFontRequired()) FAIL() << kChineseFontMissing;
        GTEST_SKIP() << "no font with Chinese coverage installed";
    }
    // The label's pixels: the window with it against the window without it.
    WCanvas with(800, 600), without(800, 600), alone(800, 600);
    Window().Draw(&with);
    with.Clear(0);
    EXPECT_TRUE(with.SaveBMP(ShotPath("itemwnd_tabs.bmp").c_str()));
    tab.textSuppressed = 1;
    Window().Draw(&without);
    without.Clear(0);
    tab.textSuppressed = 0;
    const int tabX = Window().x + tab.rect.x, tabY = Window().y + tab.rect.y;
    tab.DrawText(&alone, tabX, tabY);
    alone.Clear(0);
    auto ink = [&](int x, int y) { return with.GetPixel(x, y) != without.GetPixel(x, y); };
    int inked = 0, unlike = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            inked += ink(x, y) ? 1 : 0;
            unlike += ink(x, y) != (alone.GetPixel(x, y) != 0) ? 1 : 0;
        }
    EXPECT_GT(inked, 40) << "the label is drawn";
    EXPECT_EQ(unlike, 0) << "the label shows whole, as drawn alone";

    // The regular glyphs of the tab's face and size.
    FontDesc regularDesc;
    regularDesc.height = 12;
    regularDesc.width = 6;
    regularDesc.weight = kFwNormal;
    OwnedFont regular;
    ASSERT_TRUE(regular.Make(regularDesc));
    // The runs of ink in each inked row, top to bottom.
    auto drawnRuns = [&](int x0, int x1) {
        std::vector<int> rows;
        for (int y = 0; y < 600; ++y) {
            int runs = 0;
            for (int x = x0; x < x1; ++x) runs += ink(x, y) && (x == x0 || !ink(x - 1, y)) ? 1 : 0;
            if (runs > 0) rows.push_back(runs);
        }
        return rows;
    };
    auto glyphRuns = [](const WGlyph& g) {
        std::vector<int> rows;
        for (int y = 0; y < g.height; ++y) {
            int runs = 0;
            for (int x = 0; x < g.width; ++x) runs += g.Row(y)[x] != 0 && (x == 0 || g.Row(y)[x - 1] == 0) ? 1 : 0;
            if (runs > 0) rows.push_back(runs);
        }
        return rows;
    };
    const int left = tabX + tab.offsetX;
    const uint32_t codes[2] = {0xB1B3, 0xB0FC};  // 背 包
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "背" : "包");
        const WGlyph* glyph = regular.Get()->GetChar(codes[k]);
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(drawnRuns(left + 12 * k, left + 12 * (k + 1)), glyphRuns(*glyph)) << "strokes per row";
    }
}
