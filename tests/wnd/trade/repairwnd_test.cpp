// The repair and identify window over the game screen's bag: requests for items of type 1
// by equipment slot and bag cell, the 500 ms between requests of a kind, the cost question
// in the shared message box whose OK sends again the request that asked for the cost (an
// item's or everything's, in the mode it went in), the page tabs from the page flags, the
// identify layout, and the descriptions asked while the mouse rests on items.
#include <gtest/gtest.h>

#include <optional>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bagitems.h"
#include "core/appsound.h"
#include "core/itemicons.h"
#include "game/bag.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "support/screenparts.h"
#include "support/sentlines.h"
#include "support/tempdir.h"
#include "support/traderequestsfake.h"
#include "ui/cursormode.h"
#include "ui/inputfocus.h"
#include "ui/tooltip.h"
#include "wnd/trade/repairwnd.h"

namespace {

constexpr int32_t kNpc = 0xC9E;
constexpr int32_t kNecklace = 0x13A7, kVest = 0x13A9, kRepairPotion = 0x1389, kRepairSword = 0x138C;
constexpr int kWornNecklace = 97;  // equipment slot 2's bag position
constexpr int kNecklaceSlot = 2;

class Repair : public ::testing::Test {
protected:
    void SetUp() override {
        ActiveWindowStack().Clear();
        hero_.money = 5000;
        g_HeroData = &hero_;
        ReleaseItemIcons();
        Put(kWornNecklace, kNecklace, 1, "护身符");
        Put(10, kVest, 1, "旧皮甲");
        Put(0, kRepairPotion, 5, "小还丹", 3);
        Put(24 + 4, kRepairSword, 1, "铁剑");  // page 1, cell 4
        SentCommandLines().clear();
        ForgetShown();
    }
    void TearDown() override {
        ActiveWindowStack().Clear();
        ReleaseInputFocus();
        g_HeroData = nullptr;
        g_WindowDrag = WindowDragState();
    }
    void Put(int position, int32_t id, int count, const char* name, int type = 1) {
        PutBagItem(parts_.trade.bag, position, id, count, 209, name, type);
    }
    RepairWnd& Window() { return window_; }
    FakeScreenRequests& Screen() { return parts_.base.screen; }
    RepairWnd& Open(int mode, bool identify = false) {
        RepairWnd& w = Window();
        w.SetService(mode, kNpc);
        if (identify) w.UseIdentifyLayout();
        else w.UseRepairLayout();
        w.Show(true);
        return w;
    }
    void AskCost(int32_t cost) { Window().AskCost(cost); }
    PackedPoint EquipPoint(int k) {
        return MakePackedPoint(Window().x + RepairWnd::kEquipX[k] + 18, Window().y + RepairWnd::kEquipY[k] + 18);
    }
    PackedPoint CellPoint(int cell) {
        const RepairWnd::Layout& l = Window().CurrentLayout();
        return MakePackedPoint(Window().x + l.gridX + 38 * (cell % 6) + 19, Window().y + l.gridY + 38 * (cell / 6) + 19);
    }
    PackedPoint TabPoint(int tab) {
        const RepairWnd::Layout& l = Window().CurrentLayout();
        return MakePackedPoint(Window().x + l.tabX + 50 * tab + 20, Window().y + l.tabY + 8);
    }
    std::vector<std::string> Sent() {
        std::vector<std::string> lines = SentCommandLines();
        SentCommandLines().clear();
        return lines;
    }

    ScopedCwd cwd_{ZV_GAME_DIR};
    TestClock clock_{50000};
    HeroData hero_{};
    TradeWindowContext parts_;
    RepairWnd window_{parts_.context};
};

}  // namespace

TEST_F(Repair, ClicksOfOneKindCloserThan500MsSendOneRequest) {
    struct Case {
        const char* name;
        uint32_t apart;
        bool identify;
        std::vector<std::string> lines;
    } const cases[] = {
        {"repair 300 ms apart", 300, false, {"repair > c9e# 13a7#\r\n"}},
        {"repair 600 ms apart", 600, false, {"repair > c9e# 13a7#\r\n", "repair > c9e# 13a7#\r\n"}},
        {"identify 300 ms apart", 300, true, {"repair < c9e# 13a9#\r\n"}},
        {"identify 600 ms apart", 600, true, {"repair < c9e# 13a9#\r\n", "repair < c9e# 13a9#\r\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window().Reset(0);
        RepairWnd& w = Open(RepairWnd::kModeOrdinary, c.identify);
        const PackedPoint at = c.identify ? CellPoint(10) : EquipPoint(kNecklaceSlot);
        clock_.Advance(1000);
        w.OnLButtonDown(0, at);
        clock_.Advance(c.apart);
        w.OnLButtonDown(0, at);
        EXPECT_EQ(Sent(), c.lines);
        EXPECT_EQ(w.selectedItem, c.identify ? 10 : RepairWnd::kFirstEquipSelection + kNecklaceSlot);
    }
    // The two kinds keep their own times.
    RepairWnd& w = Open(RepairWnd::kModeOrdinary);
    clock_.Advance(1000);
    w.OnLButtonDown(0, CellPoint(10));
    w.UseIdentifyLayout();
    clock_.Advance(100);
    w.OnLButtonDown(0, CellPoint(10));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"repair > c9e# 13a9#\r\n", "repair < c9e# 13a9#\r\n"}));
}

TEST_F(Repair, OnlyItemsOfTypeOneAreSentForAndEmptyPlacesSendNothing) {
    RepairWnd& w = Open(RepairWnd::kModeSpecial);
    // A potion (type 3), an empty equipment slot, an empty cell: each only moves the selection.
    for (const PackedPoint at : {CellPoint(0), EquipPoint(0), CellPoint(5)}) {
        clock_.Advance(1000);
        w.OnLButtonDown(0, at);
        EXPECT_TRUE(Sent().empty());
    }
    EXPECT_EQ(w.selectedItem, 5);
    // The special mode's form; a right click asks the same and keeps the window.
    clock_.Advance(1000);
    w.OnRButtonDown(0, CellPoint(10));
    EXPECT_EQ(Sent(), std::vector<std::string>{"repair >> c9e# 13a9#\r\n"});
    EXPECT_TRUE(w.IsVisible());
    EXPECT_EQ(w.askedItemId, kVest);
    // Repair all in both modes.
    w.OnRepairAllClick();
    w.mode = RepairWnd::kModeOrdinary;
    w.OnRepairAllClick();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"repair >> c9e# all\r\n", "repair > c9e# all\r\n"}));
    // A right click on nothing hides the window; a left one drags it.
    w.OnLButtonDown(0, MakePackedPoint(w.x + 150, w.y + 100));
    EXPECT_EQ(g_WindowDrag.window, &w);
    w.OnRButtonDown(0, MakePackedPoint(w.x + 150, w.y + 100));
    EXPECT_FALSE(w.IsVisible());
}

TEST_F(Repair, TheCostsOkSendsAgainTheRequestThatAskedForIt) {
    struct Case {
        const char* name;
        int mode;
        bool all;     // the last request before the cost came was the repair-all
        bool closed;  // the window was closed while the box asked
        std::string again;
    } const cases[] = {
        {"an item", RepairWnd::kModeOrdinary, false, false, "repair > c9e# 13a7#\r\n"},
        {"an item, special", RepairWnd::kModeSpecial, false, false, "repair >> c9e# 13a7#\r\n"},
        {"everything after an item", RepairWnd::kModeOrdinary, true, false, "repair > c9e# all\r\n"},
        {"everything, special", RepairWnd::kModeSpecial, true, false, "repair >> c9e# all\r\n"},
        {"an item, the window closed", RepairWnd::kModeOrdinary, false, true, "repair > c9e# 13a7#\r\n"},
        {"everything, the window closed", RepairWnd::kModeSpecial, true, true, "repair >> c9e# all\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RepairWnd& w = Open(c.mode);
        clock_.Advance(1000);
        w.OnLButtonDown(0, EquipPoint(kNecklaceSlot));
        if (c.all) w.OnRepairAllClick();
        Sent();
        TakeSounds();
        AskCost(1234);
        EXPECT_EQ(Screen().confirmQuestion, "修理费需要 1234 金。\n你确定修理吗？");
        EXPECT_EQ(w.cost, 1234);
        // A mode changed by the server after the request does not change what goes again.
        w.mode = RepairWnd::kModeOrdinary + RepairWnd::kModeSpecial - c.mode;
        // The player confirmed a cost: it is paid even when the window has gone meanwhile.
        if (c.closed) w.Show(false);
        ASSERT_TRUE(Screen().confirmAction);
        Screen().confirmAction();
        EXPECT_EQ(Sent(), std::vector<std::string>{c.again});
        const std::vector<int> sounds = TakeSounds();
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), RepairWnd::kSoundRepaired), sounds.end());
    }
}

TEST_F(Repair, PageFlagsGiveTheTabsAndTheirLabels) {
    struct Case {
        int32_t flags;
        std::vector<bool> usable;
        std::vector<std::string> labels;
    } const cases[] = {
        {1, {true, false, false, false}, {"背包"}},
        {10101, {true, true, true, false}, {"背包", "背包", "背包"}},
        {5, {true, false, false, false}, {"行囊"}},
        {24032420, {true, true, true, true}, {"行囊", "背包", "背包", "背包"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        RepairWnd& w = Window();
        w.SetPageFlags(c.flags);
        for (int tab = 0; tab < RepairWnd::kPages; ++tab) {
            EXPECT_EQ(w.Tabs().Usable(tab), c.usable[tab]) << tab;
            if (tab < static_cast<int>(c.labels.size())) {
                EXPECT_STREQ(w.Tabs().Button(tab)->text, c.labels[tab].c_str());
            }
        }
    }
    // A tab of a page without a flag is not chosen; one with a flag turns the page, whose
    // type-1 items then answer.
    RepairWnd& w = Open(RepairWnd::kModeOrdinary);
    w.SetPageFlags(124);
    w.OnLButtonDown(0, TabPoint(2));
    EXPECT_EQ(w.currentPage, 0);
    w.OnLButtonDown(0, TabPoint(1));
    EXPECT_EQ(w.currentPage, 1);
    clock_.Advance(1000);
    w.OnLButtonDown(0, CellPoint(4));
    EXPECT_EQ(Sent(), std::vector<std::string>{"repair > c9e# 138c#\r\n"});
}

TEST_F(Repair, TheLayoutsAndTheDescriptionsUnderTheMouse) {
    RepairWnd& w = Open(RepairWnd::kModeOrdinary);
    EXPECT_EQ(w.identify, 0);
    EXPECT_EQ(w.height, 470);
    // A worn item without its text asks by position, a bag item by id; once each while
    // the question stands.
    clock_.SetCalendar(1000000);
    w.OnMouseMove(0, EquipPoint(kNecklaceSlot));
    w.OnMouseMove(0, EquipPoint(kNecklaceSlot));
    w.OnMouseMove(0, CellPoint(10));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"desc 2\r\n", "desc 13a9#\r\n"}));
    EXPECT_TRUE(parts_.base.cursor.Is(CursorMode::kLinkHandStart));
    EXPECT_EQ(parts_.base.tooltip->subject, 10 + 1);
    // An empty equipment slot shows its hint.
    w.OnMouseMove(0, EquipPoint(0));
    TooltipContent content;
    EXPECT_EQ(w.TooltipFor(parts_.base.tooltip->subject, &content), TooltipAnswer::Show);
    EXPECT_STREQ(content.text, "时装");
    parts_.trade.bag.slots[10].description[0] = 0;
    std::strcpy(parts_.trade.bag.slots[10].description, "耐久 1/30");
    EXPECT_EQ(w.TooltipFor(11, &content), TooltipAnswer::Show);
    EXPECT_STREQ(content.text, "耐久 1/30");

    // The identify layout: no equipment, the smaller grid, only the close button.
    w.UseIdentifyLayout();
    EXPECT_EQ(w.EquipSlotAt(RepairWnd::kEquipX[0] + 5, RepairWnd::kEquipY[0] + 5), -1);
    EXPECT_NE(w.height, 470);
    w.OnLButtonDown(0, MakePackedPoint(w.x + 204 + 5, w.y + 59 + 5));
    EXPECT_TRUE(Sent().empty()) << "repair-all is not live";
    // Reset: the repair layout, hidden, at x 20 and centred on 550.
    w.Reset(0);
    EXPECT_EQ(w.identify, 0);
    EXPECT_FALSE(w.IsVisible());
    EXPECT_EQ(w.x, 20);
    EXPECT_EQ(w.y, (550 - w.height) / 2);
    EXPECT_EQ(w.npcId, 0);
    EXPECT_EQ(w.mode, 0);
}
