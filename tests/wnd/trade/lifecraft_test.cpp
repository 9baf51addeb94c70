// The life crafts' windows over the game screen's bag: the sample product table's names, the
// forging window (advanced pieces never below one while held, a second piece refused
// with one held, the sixth refused at the full rate, a material missing from the table,
// the forging line), the compounding window (modes by the first drop, the gem grade's
// rate, a gem placed twice, a stack of three, clearing, gem setting's line) and the order
// window (the level list, each craft's default line, shoes, the choices kept).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bagitems.h"
#include "engine/wcanvas.h"
#include "game/bag.h"
#include "game/cursor.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "net/recordreader.h"
#include "protocol/lifecraftmsg.h"
#include "support/screenparts.h"
#include "support/traderequestsfake.h"
#include "support/sentlines.h"
#include "support/tempdir.h"
#include "ui/inputfocus.h"
#include "wnd/trade/lifecswnd.h"
#include "wnd/trade/lifemakewnd.h"
#include "wnd/trade/metcompwnd.h"

namespace {

// The sample game's product table: 1级铁矿 101, 木材 105, 精炼石 401, 1级宝石 201 ...
constexpr int32_t kLifeCraftOre = 101, kLifeCraftWood = 105, kStone = 401;

class LifeCraft : public ::testing::Test {
protected:
    void SetUp() override {
        ActiveWindowStack().Clear();
        hero_.heroNumber = 1;
        hero_.level = 25;
        hero_.stamina = 50;
        g_HeroData = &hero_;
        game_ = std::make_unique<WinGame>();
        g_WinGame = game_.get();
        trade_.useBag = game_->bag.get();
        game_->windowContext.trade_ = &trade_;
        SentCommandLines().clear();
    }
    void TearDown() override {
        ActiveWindowStack().Clear();
        ReleaseInputFocus();
        game_.reset();
        g_WinGame = nullptr;
        g_HeroData = nullptr;
        g_WindowDrag = WindowDragState();
    }

    void Put(int position, int32_t id, int count, int32_t picture, int type, const char* name) {
        PutBagItem(*game_->bag, position, id, count, picture, name, type);
    }
    void Carry(int position) {
        game_->cursor.SetMode(CursorMode::kCarryItem);
        game_->bag->carriedSlot = position;
    }
    std::vector<std::string> Sent() {
        std::vector<std::string> lines = SentCommandLines();
        SentCommandLines().clear();
        return lines;
    }
    // 185/1 as the record reader sees it: recipe 7001, its picture, stamina 5, the
    // advanced material and the pairs.
    std::vector<uint8_t> RecipeRecord(int32_t advanced, const std::vector<std::pair<int, int>>& pairs, int32_t picture) {
        std::vector<uint8_t> r = {0, 185, 1, 0x59, 0x1B, 0, 0, static_cast<uint8_t>(picture), static_cast<uint8_t>(picture >> 8),
                                  0, 0, 0, 5,
                                  static_cast<uint8_t>(advanced), static_cast<uint8_t>(advanced >> 8)};
        for (auto [id, count] : pairs)
            for (int v : {id, count}) {
                r.push_back(static_cast<uint8_t>(v));
                r.push_back(static_cast<uint8_t>(v >> 8));
            }
        r[0] = static_cast<uint8_t>(r.size());
        r.push_back(0);
        return r;
    }
    LifeMakeWnd& Forge(int32_t advanced, const std::vector<std::pair<int, int>>& pairs, int32_t picture = 213) {
        LifeMakeWnd& w = game_->windows.Get<LifeMakeWnd>();
        const std::vector<uint8_t> record = RecipeRecord(advanced, pairs, picture);
        const RecordReader r = RecordReader::ForRecord(record.data(), record.size());
        LifeMakeWnd::Recipe recipe;
        EXPECT_TRUE(ReadLifeMakeRecipe(r, &recipe));
        w.SetRecipe(recipe);
        w.Show(true);
        return w;
    }
    void Draw(GameWindowBase& w) {
        WCanvas canvas(800, 600);
        w.Draw(&canvas);
    }
    PackedPoint AdvancedRow(const LifeMakeWnd& w) { return MakePackedPoint(w.x + 100, w.y + 170); }
    // The pixels that differ between two pictures within a box of the window at (ox, oy),
    // and the box around them.
    struct Change {
        int pixels = 0;
        int x0 = 800, y0 = 600, x1 = -1, y1 = -1;
        int CentreX() const { return (x0 + x1) / 2; }
        int CentreY() const { return (y0 + y1) / 2; }
    };
    static Change Compare(WCanvas& a, WCanvas& b, int ox, int oy, int left, int top, int right, int bottom) {
        Change c;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (a.GetPixel(ox + x, oy + y) != b.GetPixel(ox + x, oy + y)) {
                    ++c.pixels;
                    c.x0 = std::min(c.x0, x), c.y0 = std::min(c.y0, y), c.x1 = std::max(c.x1, x), c.y1 = std::max(c.y1, y);
                }
        return c;
    }

    ScopedCwd cwd_{ZV_GAME_DIR};
    HeroData hero_{};
    std::unique_ptr<WinGame> game_;
    FakeTradeRequests trade_;
};

}  // namespace

TEST_F(LifeCraft, TheSampleTableNamesTheMaterials) {
    LifeMakeWnd& w = game_->windows.Get<LifeMakeWnd>();
    ASSERT_GE(w.FindProduct(kStone), 0);
    EXPECT_STREQ(w.products.NameAt(w.FindProduct(kStone)), "精炼石");
    EXPECT_EQ(w.FindProduct(12345), -1);
}

TEST_F(LifeCraft, AdvancedPiecesNeverDropBelowOneWhileHeld) {
    Put(0, 9001, 5, 160010, 30, "1级铁矿");
    Put(1, 9002, 2, 160045, 30, "精炼石");
    Put(2, 9003, 9, 208, 30, "木材");
    LifeMakeWnd& w = Forge(kStone, {{kLifeCraftOre, 3}, {kLifeCraftWood, 2}});
    Draw(w);
    EXPECT_EQ(w.piecesPlaced, 1);
    EXPECT_NE(w.OkButton()->state, kButtonDisabled);
    EXPECT_EQ(w.AdvancedPicture(), 160040) << "the stone's picture to its multiple of ten";
    w.OnCancelClick();
    EXPECT_EQ(w.piecesPlaced, 0);
    Draw(w);
    EXPECT_EQ(w.piecesPlaced, 1);
    // A second piece: the bag holds two.
    Carry(1);
    w.OnLButtonDown(0, AdvancedRow(w));
    EXPECT_EQ(w.piecesPlaced, 2);
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kNormal);
    // A third with two held changes nothing, and the cursor's mode still ends.
    Carry(1);
    w.OnLButtonDown(0, AdvancedRow(w));
    EXPECT_EQ(w.piecesPlaced, 2);
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kNormal);
    EXPECT_STREQ(LifeMakeWnd::RateText(w.piecesPlaced), "成功率:15%");
    w.OnOkClick();
    EXPECT_EQ(Sent(), std::vector<std::string>{"vita 1 7001 401 2 0\r\n"});
    EXPECT_EQ(w.piecesPlaced, 0);
}

// "取消" under the mouse takes the placed pieces back: the next draw leaves the one piece
// the bag always puts in, and the rate reads for one piece again.
TEST_F(LifeCraft, CancelPressedTakesThePlacedPiecesBack) {
    Put(1, 9002, 9, 160045, 30, "精炼石");
    LifeMakeWnd& w = Forge(kStone, {});
    for (int i = 0; i < 3; ++i) {
        Carry(1);
        w.OnLButtonDown(0, AdvancedRow(w));
    }
    ASSERT_EQ(w.piecesPlaced, 3);
    const WidgetRect& r = w.CancelButton()->rect;
    const PackedPoint onCancel = MakePackedPoint(w.x + r.x + r.width / 2, w.y + r.y + r.height / 2);
    EXPECT_EQ(w.OnLButtonDown(0, onCancel), 1);
    w.OnLButtonUp(0, onCancel);
    Draw(w);
    EXPECT_EQ(w.piecesPlaced, 1);
    EXPECT_STREQ(LifeMakeWnd::RateText(w.piecesPlaced), "成功率:5%");
    EXPECT_TRUE(w.IsVisible()) << "the close button, not 取消, hides the window";
    EXPECT_TRUE(Sent().empty());
}

TEST_F(LifeCraft, TheSixthPieceIsRefusedAtTheFullRate) {
    Put(1, 9002, 9, 160045, 30, "精炼石");
    LifeMakeWnd& w = Forge(kStone, {});
    for (int i = 0; i < 7; ++i) {
        Carry(1);
        w.OnLButtonDown(0, AdvancedRow(w));
    }
    EXPECT_EQ(w.piecesPlaced, 5);
    EXPECT_STREQ(LifeMakeWnd::RateText(w.piecesPlaced), "成功率:100%");
    // Another item carried there is not taken.
    Put(2, 9003, 9, 208, 30, "木材");
    w.OnCancelClick();
    Carry(2);
    w.OnLButtonDown(0, AdvancedRow(w));
    EXPECT_EQ(w.piecesPlaced, 0);
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kNormal);
}

TEST_F(LifeCraft, AMaterialMissingFromTheTableIsNeverAtHand) {
    Put(0, 9001, 5, 160010, 30, "1级铁矿");
    Put(1, 9002, 2, 160045, 30, "精炼石");
    LifeMakeWnd& w = Forge(kStone, {{kLifeCraftOre, 3}, {7777, 1}});
    EXPECT_EQ(w.materials[1].index, -1);
    EXPECT_EQ(w.MaterialPicture(1), 0) << "the stand-in picture";
    EXPECT_EQ(w.MaterialPicture(0), 160010);
    Draw(w);
    EXPECT_EQ(w.OkButton()->state, kButtonDisabled);
    // Without the advanced stone nothing is at hand either.
    LifeMakeWnd& again = Forge(kStone, {{kLifeCraftOre, 3}});
    Draw(again);
    EXPECT_NE(again.OkButton()->state, kButtonDisabled);
    game_->bag->slots[1] = BagSlot();
    Draw(again);
    EXPECT_EQ(again.piecesPlaced, 0);
    EXPECT_EQ(again.OkButton()->state, kButtonDisabled);
}

// A bag icon's point is its centre: each material's icon lies under the mask drawn 15
// pixels up and left of that point (32 pixels square), in both rows. Two recipes that
// differ only in the slot's material show where its icon is drawn.
TEST_F(LifeCraft, EachMaterialIconLiesUnderItsMask) {
    struct Row {
        const char* what;
        int32_t ore, advanced;
        int px, py;  // the icon's point in the window
    };
    const Row rows[] = {
        {"ordinary material", 102, kStone, 35, 87},
        {"advanced piece", kLifeCraftOre, 201, 35, 165},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WCanvas a(800, 600), b(800, 600);
        LifeMakeWnd& first = Forge(kStone, {{kLifeCraftOre, 3}});
        first.Draw(&a);
        LifeMakeWnd& second = Forge(row.advanced, {{row.ore, 3}});
        second.Draw(&b);
        const int ox = second.x, oy = second.y;
        int x0 = 800, y0 = 600, x1 = -1, y1 = -1;
        // The slot's own span: the next slot's icon begins 41 - 16 pixels on.
        for (int y = oy + row.py - 24; y <= oy + row.py + 24; ++y)
            for (int x = ox + row.px - 24; x <= ox + row.px + 24; ++x)
                if (a.GetPixel(x, y) != b.GetPixel(x, y)) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
        ASSERT_GE(x1, 0) << "the two icons differ";
        EXPECT_NEAR((x0 + x1) / 2 - ox, row.px, 2);
        EXPECT_NEAR((y0 + y1) / 2 - oy, row.py, 2);
        const int mx = ox + row.px - 15, my = oy + row.py - 15;
        EXPECT_GE(x0, mx - 1);
        EXPECT_GE(y0, my - 1);
        EXPECT_LE(x1, mx + 32);
        EXPECT_LE(y1, my + 32);
    }
}

// The forging window reads its pictures by their plain numbers: the recipe's scroll (7100,
// a picture the bag never shows, so the game has it under that name alone) and 木材's 208.
// A recipe picture the game lacks shows nothing; a material missing from the table shows
// the stand-in.
TEST_F(LifeCraft, ForgingPicturesAreReadByTheirPlainNumbers) {
    auto shot = [this](int32_t picture, int32_t material) {
        LifeMakeWnd& w = Forge(kStone, {{material, 1}}, picture);
        auto canvas = std::make_unique<WCanvas>(800, 600);
        w.Draw(canvas.get());
        return canvas;
    };
    const LifeMakeWnd& w = game_->windows.Get<LifeMakeWnd>();
    const auto scroll = shot(7100, kLifeCraftWood), missing = shot(7101, kLifeCraftWood), standIn = shot(7100, 7777);
    const Change recipe = Compare(*scroll, *missing, w.x, w.y, 30, 294, 70, 329);
    EXPECT_GT(recipe.pixels, 50) << "the recipe's own picture";
    EXPECT_EQ(Compare(*missing, *standIn, w.x, w.y, 30, 294, 70, 329).pixels, recipe.pixels)
        << "a missing recipe picture shows nothing";
    EXPECT_GT(Compare(*scroll, *standIn, w.x, w.y, 35 - 20, 87 - 20, 35 + 20, 87 + 20).pixels, 50)
        << "木材's own picture, not the stand-in";
}

// ---- compounding ----

class Compound : public LifeCraft {
protected:
    void SetUp() override {
        LifeCraft::SetUp();
        Put(0, 0x101, 3, 160010, 30, "1级铁矿");   // one stack of three
        Put(1, 0x201, 1, 151010, 31, "1级宝石");
        Put(2, 0x202, 1, 151010, 31, "1级宝石");
        Put(3, 0x203, 1, 151011, 31, "2级宝石");
        Put(4, 0x301, 1, 204, 20, "铁剑");
        Put(5, 0x401, 1, 201, 0, "小还丹");
        Put(6, 0x204, 1, 151012, 31, "10级宝石");
        Put(7, 0x205, 1, 151012, 31, "3级宝石");
        Put(8, 0x102, 2, 160045, 30, "精炼石");  // a material with a type, as the demo's
        Put(9, 0x103, 2, 160030, 30, "杂矿");    // a material missing from the table
    }
    MetCompWnd& Window() {
        MetCompWnd& w = game_->windows.Get<MetCompWnd>();
        if (!w.IsVisible()) w.Show(true);
        return w;
    }
    // Drops the bag positions on the slots in order; what each drop filled.
    std::vector<bool> Drop(const std::vector<int>& positions) {
        std::vector<bool> filled;
        MetCompWnd& w = Window();
        for (size_t k = 0; k < positions.size(); ++k) {
            const int slot = static_cast<int>(k);
            Carry(positions[k]);
            const MetCompWnd::Slot& s = w.slots[slot];
            w.OnLButtonDown(0, MakePackedPoint(w.x + s.x + 10, w.y + s.y + 10));
            filled.push_back(w.slots[slot].content != 0);
        }
        return filled;
    }
};

TEST_F(Compound, TheFirstDropDecidesTheMode) {
    const struct {
        const char* what;
        std::vector<int> drops;
        int mode;
        std::vector<bool> filled;
        const char* rate;
        bool enabled;
    } cases[] = {
        {"a plain item fills nothing", {5}, 0, {false}, "成功率:0%", false},
        {"a material", {0}, 0, {true}, "成功率:0%", false},
        {"three pieces of a stack of three", {0, 0, 0}, 0, {true, true, true}, "成功率:50%", true},
        {"a fourth piece with three held", {0, 0, 0, 0}, 0, {true, true, true, false}, "成功率:50%", true},
        {"a material missing from the table", {9}, 0, {false}, "成功率:0%", false},
        {"a missing material after a known one", {0, 9}, 0, {true, false}, "成功率:0%", false},
        {"a gem", {1}, 1, {true}, "成功率:0%", false},
        {"the same gem twice", {1, 1}, 1, {true, false}, "成功率:0%", false},
        {"a gem of another name", {1, 3}, 1, {true, false}, "成功率:0%", false},
        {"two gems of a name", {1, 2}, 1, {true, true}, "成功率:0%", false},
        {"equipment after a gem sets it", {1, 4}, 2, {true, true}, "成功率:100%", true},
        {"a material after a gem is no equipment", {1, 8}, 1, {true, false}, "成功率:0%", false},
        {"a material after equipment is no gem", {4, 8}, 2, {true, false}, "成功率:0%", false},
        {"equipment, then a non-gem", {4, 5}, 2, {true, false}, "成功率:0%", false},
        {"equipment, then a gem of grade 10", {4, 6}, 2, {true, true}, "成功率:1%", true},
        {"equipment, then a gem of grade 3", {4, 7}, 2, {true, true}, "成功率:76%", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Window().Clear();
        EXPECT_EQ(Drop(c.drops), c.filled);
        MetCompWnd& w = Window();
        EXPECT_EQ(w.mode, c.mode);
        ASSERT_NE(w.RateText(), nullptr);
        EXPECT_STREQ(w.RateText(), c.rate);
        EXPECT_EQ(w.CompoundEnabled(), c.enabled);
        const bool refusedMaterial = !c.filled.back() && (c.drops.back() == 0 || c.drops.back() == 9);
        EXPECT_EQ(game_->cursor.Is(CursorMode::kNormal), !refusedMaterial)
            << "only a refused material stays on the cursor";
    }
}

// A slot's icon stands centred on the slot's point (15, 15 within it), inside its own box:
// the left slot's gem stays clear of the centre slot beside it.
TEST_F(Compound, SlotIconsStandCentredOnTheirPoints) {
    const struct {
        const char* what;
        std::vector<int> before, after;
        int slot;
    } cases[] = {
        {"a material in the top slot", {}, {0}, 0},
        {"a second gem in the left slot", {1}, {1, 2}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WCanvas a(800, 600), b(800, 600);
        Window().Clear();
        Drop(c.before);
        Window().Draw(&a);
        Window().Clear();
        Drop(c.after);
        MetCompWnd& w = Window();
        w.Draw(&b);
        const MetCompWnd::Slot& s = w.slots[c.slot];
        const Change icon = Compare(a, b, w.x, w.y, s.x - 20, s.y - 20, s.x + 50, s.y + 50);
        ASSERT_GT(icon.pixels, 0);
        EXPECT_NEAR(icon.CentreX(), s.x + 15, 2);
        EXPECT_NEAR(icon.CentreY(), s.y + 15, 2);
        EXPECT_LT(icon.x1, s.x + 34) << "the icon keeps to its box";
    }
}

// A left press off the buttons drags the window, through the open-window stack as the game
// screen routes it, whether it lets an item go on a slot or not.
TEST_F(Compound, EveryPressOffTheButtonsDragsTheWindow) {
    const struct {
        const char* what;
        int carried;  // the bag position held on the cursor, -1 none
        bool filled;
    } cases[] = {
        {"a drop that fills the slot", 0, true},
        {"a drop refused, the item still held", 9, false},
        {"no item held", -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MetCompWnd& w = Window();
        w.Clear();
        if (c.carried >= 0) Carry(c.carried);
        else game_->cursor.SetMode(CursorMode::kNormal);
        const int x0 = w.x, y0 = w.y;
        const int px = w.x + w.slots[2].x + 10, py = w.y + w.slots[2].y + 10;
        ASSERT_EQ(StackLButtonDown(ActiveWindowStack(), 0, MakePackedPoint(px, py)), &w);
        EXPECT_EQ(w.slots[2].content != 0, c.filled);
        EXPECT_TRUE(StackMouseMove(ActiveWindowStack(), 1, MakePackedPoint(px + 30, py - 20)));
        StackButtonUp(ActiveWindowStack(), 0, MakePackedPoint(px + 30, py - 20));
        EndWindowDrag();
        EXPECT_EQ(w.x, x0 + 30);
        EXPECT_EQ(w.y, y0 - 20);
        w.x = x0;
        w.y = y0;
    }
}

TEST_F(Compound, TheCompoundLineOfEachModeThenTheWindowEmpties) {
    Drop({0, 0, 0});
    Window().OnOkClick();
    Drop({4, 7});
    Window().OnOkClick();
    for (int i = 0; i < 5; ++i) Put(10 + i, 0x210 + i, 1, 151010, 31, "1级宝石");
    Drop({10, 11, 12, 13, 14});
    EXPECT_STREQ(Window().RateText(), "成功率:100%");
    Window().OnOkClick();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"vita 160010 101 3\r\n", "vita 301# 205#\r\n",
                                                "vita 210# 211# 212# 213# 214# baoshi\r\n"}));
    MetCompWnd& w = Window();
    EXPECT_EQ(w.piecesPlaced, 0);
    EXPECT_FALSE(w.CompoundEnabled());
    for (const MetCompWnd::Slot& s : w.slots) EXPECT_EQ(s.content, 0);
}

TEST_F(Compound, ClearAndClosingEmptyEverySlot) {
    Drop({1, 4});
    Window().Clear();
    EXPECT_EQ(Window().mode, 0);
    for (const MetCompWnd::Slot& s : Window().slots) EXPECT_EQ(s.itemId, -1);
    Drop({0, 0});
    Window().Show(false);
    MetCompWnd& w = game_->windows.Get<MetCompWnd>();
    EXPECT_EQ(w.piecesPlaced, 0);
    EXPECT_EQ(w.materialPicture, 0);
    EXPECT_EQ(game_->bag->slots[0].count, 3) << "the items never left the bag";
    EXPECT_TRUE(Sent().empty());
}

// ---- orders ----

TEST_F(LifeCraft, TheLevelListFollowsTheHeroLevel) {
    const struct {
        int32_t level;
        int entries;
    } cases[] = {{1, 1}, {9, 1}, {10, 3}, {25, 5}, {109, 21}, {110, 22}, {500, 22}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(LifeCsWnd::LevelEntriesFor(c.level), c.entries);
    }
    LifeCsWnd& w = game_->windows.Get<LifeCsWnd>();
    w.FillLists();
    ASSERT_EQ(w.List(1)->Count(), 5);
    EXPECT_STREQ(w.List(1)->Text(4), "30级    ");
    EXPECT_STREQ(w.ChosenText(1), "10级    ");
    EXPECT_EQ(w.List(2)->Count(), 9);
}

// The order window's rows: the arrow at (202, y) opens its pop-up list at (131, y) for
// y = 101, 123, 143; a press on an entry chooses it; submit sends the chosen line.
class LifeOrder : public LifeCraft {
protected:
    LifeCsWnd& Order(int craft) {
        LifeCsWnd& w = game_->windows.Get<LifeCsWnd>();
        w.craft = craft;
        w.FillLists();
        w.Show(true);
        return w;
    }
    static void Click(LifeCsWnd& w, int lx, int ly) {
        const PackedPoint p = MakePackedPoint(w.x + lx, w.y + ly);
        w.OnLButtonDown(0, p);
        w.OnLButtonUp(0, p);
    }
    // Opens list `which` with its arrow and presses entry `row`.
    static void Choose(LifeCsWnd& w, int which, int row) {
        static constexpr int kRowY[3] = {101, 123, 143};
        Click(w, 202 + 6, kRowY[which] + 6);
        ASSERT_TRUE(w.List(which)->IsOpen()) << which;
        EXPECT_EQ(w.List(which)->x, w.x + 131);
        EXPECT_EQ(w.List(which)->y, w.y + kRowY[which]);
        Click(w, 131 + 12, kRowY[which] + 17 * row + 8);
        EXPECT_FALSE(w.List(which)->IsOpen()) << which;
    }
    static void Submit(LifeCsWnd& w) { Click(w, 39 + 10, 169 + 8); }
};

TEST_F(LifeOrder, EachCraftSendsItsDefaultsAndTheChosenEntries) {
    for (int craft = 0; craft < 3; ++craft) Submit(Order(craft));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"vita 10 1 0 BLADE\r\n", "vita 10 1 1 HEAD_TYPE\r\n",
                                                "vita 10 1 0 RING_TYPE\r\n"}));
    // Tailoring's shoes carry no gender; a chosen level and quality stay after submitting.
    LifeCsWnd& w = Order(1);
    Choose(w, 0, 4);
    Choose(w, 1, 3);
    Choose(w, 2, 8);
    Submit(w);
    Submit(w);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"vita 25 9 0 BOOTS_TYPE\r\n", "vita 25 9 0 BOOTS_TYPE\r\n"}));
    EXPECT_STREQ(w.ChosenText(0), "鞋子    ");
    EXPECT_STREQ(w.ChosenText(1), "25级    ");
    EXPECT_STREQ(w.ChosenText(2), "九级品质");
    Choose(w, 0, 3);
    Submit(w);
    EXPECT_EQ(Sent(), std::vector<std::string>{"vita 25 9 2 ARMOR_TYPE\r\n"});
    EXPECT_TRUE(w.IsVisible());
}

TEST_F(LifeOrder, OneListOpensAtATimeAndAPressOffItClosesIt) {
    LifeCsWnd& w = Order(0);
    Click(w, 202 + 6, 101 + 6);
    Click(w, 202 + 6, 143 + 6);
    EXPECT_FALSE(w.List(0)->IsOpen());
    EXPECT_TRUE(w.List(2)->IsOpen());
    Click(w, 20, 60);  // the panel off the list
    EXPECT_FALSE(w.List(2)->IsOpen());
    EXPECT_EQ(w.qualityChoice, 0);
    // The craft's own kinds: alchemy lists two.
    Order(2);
    EXPECT_EQ(w.List(0)->Count(), 2);
    EXPECT_STREQ(w.ChosenText(0), "戒指    ");
}

TEST_F(LifeOrder, ARightClickHidesTheWindowAlsoOnItsCloseButton) {
    for (const auto& [lx, ly] : {std::pair{196 + 6, 17 + 6}, std::pair{20, 60}, std::pair{202 + 6, 123 + 6}}) {
        LifeCsWnd& w = Order(0);
        w.OnRButtonDown(0, MakePackedPoint(w.x + lx, w.y + ly));
        EXPECT_FALSE(w.IsVisible()) << lx << "," << ly;
    }
}
