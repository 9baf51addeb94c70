// The hotkey bar: bindings from the server and from the bag, the lines each change sends,
// drags between slots and with the shortcut slots, keys, pet items and hit tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/appfonts.h"
#include "core/colortext.h"
#include "core/itemicons.h"
#include "engine/wcanvas.h"
#include "platform/clock.h"
#include "engine/wmsg.h"
#include "../game/framescreen.h"
#include "gamescreen/gamescreen.h"
#include "game/gameview.h"
#include "game/bag.h"
#include "game/cursor.h"
#include "game/hotkeybar.h"
#include "game/inventorylinks.h"
#include "game/skillbook.h"
#include "model/herodata.h"
#include "support/keptpictures.h"
#include "support/sentlines.h"
#include "support/screenparts.h"
#include "ui/inputfocus.h"
#include "ui/tooltip.h"

namespace {

ItemRecord Record(int count, int type, const char* name, uint32_t picture = 5) {
    ItemRecord r;
    r.pictureId = picture;
    r.count = static_cast<int16_t>(count);
    r.type = static_cast<int8_t>(type);
    std::strncpy(r.name, name, sizeof r.name - 1);
    return r;
}

PackedPoint At(int x, int y) { return static_cast<PackedPoint>(x | y << 16); }

class HotkeyBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        bag_.AttachHotkeyBar(&bar_);
        bag_.AttachSkills(&skills_);
        bar_.Attach(&bag_, &cursor_, &skills_);
        g_HeroData = &hero_;
        // A game screen made by an earlier test gives the keys to the chat line.
        SetChatLineFocus(false);
    }
    void TearDown() override {
        g_HeroData = nullptr;
        SetChatLineFocus(false);
    }
    std::vector<std::string> Sent() {
        std::vector<std::string> lines;
        for (const std::string& c : SentCommandLines()) lines.push_back(c.substr(0, c.size() - 2));
        SentCommandLines().clear();
        return lines;
    }
    // The middle of a slot.
    PackedPoint On(int slot) const { return At(bar_.slots[slot].x + 18, bar_.slots[slot].y + 18); }

    SkillBook skills_;
    Bag bag_;
    HotkeyBar bar_;
    HotkeyUse use_;  // what a press leaves to the screen
    Cursor cursor_;
    HeroData hero_;
};

}  // namespace

TEST_F(HotkeyBarTest, ResetPlacesTheSlotsAndShowsThePetSlotsAlone) {
    EXPECT_EQ(bar_.slots[0].x, 764);
    EXPECT_EQ(bar_.slots[7].y, 185 + 36 * 7);
    EXPECT_EQ(bar_.slots[8].y, 3);
    EXPECT_EQ(bar_.slots[9].y, 47);
    EXPECT_EQ(bar_.slots[10].x, 727);
    EXPECT_EQ(bar_.slots[19].x, 727 - 36 * 9);
    struct Case {
        uint8_t letter, digit;
        int first, end;
    } cases[] = {{0, 0, 8, 10}, {1, 0, 0, 10}, {0, 1, 8, 20}, {1, 1, 0, 20}};
    for (const Case& c : cases) {
        bar_.letterMode = c.letter;
        bar_.digitMode = c.digit;
        int f, e;
        bar_.VisibleRange(&f, &e);
        EXPECT_EQ(f, c.first);
        EXPECT_EQ(e, c.end);
    }
}

TEST_F(HotkeyBarTest, KeysMapToSlotsByMode) {
    struct Case {
        uint8_t letter, digit;
        int code, slot;
    } cases[] = {{0, 0, 90, 8},  {0, 0, 120, 9}, {0, 0, 49, -1}, {0, 1, 49, 19}, {0, 1, 48, 10},
                 {0, 1, 96, 10}, {0, 1, 105, 11}, {1, 0, 81, 0}, {1, 0, 102, 7}, {0, 0, 81, -1}, {1, 1, 65, 4}};
    for (const Case& c : cases) {
        bar_.letterMode = c.letter;
        bar_.digitMode = c.digit;
        EXPECT_EQ(bar_.MapKey(c.code), c.slot) << c.code;
    }
    SetChatLineFocus(true);
    EXPECT_EQ(bar_.MapKey(90), -1);
}

TEST_F(HotkeyBarTest, BindingMessagesReachTheBarAndTheShortcutSlots) {
    bag_.SetItem(1, 3, Record(30, 9, "宠物 口粮", 203));
    bag_.SetItem(2, 5, Record(12, 9, "宠物 口粮", 203));
    skills_.life.entries[21][1].id = 2101;
    skills_.basic.entries[7].id = 45;
    bar_.slots[12].kind = HotkeyBar::kItem;
    std::strcpy(bar_.slots[12].itemName, "宠物 口粮");

    ApplyHotkeyBinding(&bar_, 49, "宠物 口粮");  // a name with a blank
    EXPECT_EQ(bar_.slots[8].kind, HotkeyBar::kItem);
    EXPECT_STREQ(bar_.slots[8].itemName, "宠物 口粮");
    EXPECT_EQ(bar_.slots[8].count, 42);
    EXPECT_EQ(bar_.slots[8].bagSlot, 2);
    EXPECT_EQ(bar_.slots[8].picture, 203);
    EXPECT_EQ(bar_.slots[12].kind, HotkeyBar::kEmpty) << "one slot per name";
    ApplyHotkeyBinding(&bar_, 42, "2101");
    EXPECT_EQ(bar_.slots[1].kind, HotkeyBar::kSkill);
    EXPECT_EQ(bar_.slots[1].table, 1);
    EXPECT_EQ(bar_.slots[1].category, 21);
    ApplyHotkeyBinding(&bar_, 60, "45");
    EXPECT_EQ(bar_.slots[19].kind, HotkeyBar::kThirdSkill);
    EXPECT_EQ(bar_.slots[19].category, 7);
    // Unknown names and skills leave the slot; keys past 60 and below 1 bind nothing.
    ApplyHotkeyBinding(&bar_, 43, "没有");
    ApplyHotkeyBinding(&bar_, 44, "999");
    ApplyHotkeyBinding(&bar_, 61, "宠物 口粮");
    ApplyHotkeyBinding(&bar_, 0, "x");
    EXPECT_EQ(bar_.slots[2].kind, HotkeyBar::kEmpty);
    EXPECT_EQ(bar_.slots[3].kind, HotkeyBar::kEmpty);
    EXPECT_EQ(bar_.Bound(), 3);
    // Keys 1..40 are the game screen's shortcut slots (GameScreenTest), not the bar's.
    ApplyHotkeyBinding(&bar_, 1, "小还丹");
    ApplyHotkeyBinding(&bar_, 40, "2101");
    EXPECT_EQ(bar_.Bound(), 3);
    EXPECT_TRUE(Sent().empty()) << "server bindings send nothing";
}

TEST_F(HotkeyBarTest, SwapsSendOnlyFilledSlotsAndKeepPetSlotsApart) {
    bag_.SetItem(1, 1, Record(3, 9, "口粮"));
    bar_.AssignItem(8, "口粮");
    cursor_.SetMode(CursorMode::kDragHotkeyItem);
    cursor_.dragValue = 8;
    EXPECT_EQ(bar_.OnLButtonDown(0, On(9), use_), 1);
    EXPECT_EQ(bar_.slots[9].kind, HotkeyBar::kItem);
    EXPECT_EQ(bar_.slots[8].kind, HotkeyBar::kEmpty);
    EXPECT_EQ(bar_.slots[8].y, 3) << "the places stay";
    EXPECT_EQ(Sent(), std::vector<std::string>{"key 50 口粮"});
    EXPECT_EQ(cursor_.Mode(), CursorMode::kNormal);
    // A pet slot and a digit slot do not swap.
    bar_.digitMode = 1;
    cursor_.SetMode(CursorMode::kDragHotkeyItem);
    cursor_.dragValue = 9;
    bar_.OnLButtonDown(0, On(12), use_);
    EXPECT_EQ(ShownNotice(), "不能交换这两个快捷栏！");
    EXPECT_EQ(bar_.slots[9].kind, HotkeyBar::kItem);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(HotkeyBarTest, CarriedItemsDropOnPetSlotsOnlyWhenTheyArePetItems) {
    bag_.SetItem(1, 1, Record(1, 20, "长 剑"));
    bag_.SetItem(2, 2, Record(5, 10, "宠物 药"));
    bag_.carriedSlot = 0;
    cursor_.SetMode(CursorMode::kCarryItem, "1 长 剑 1");
    bar_.OnLButtonDown(0, On(8), use_);
    EXPECT_EQ(ShownNotice(), "该格子只能放宠物物品!");
    EXPECT_EQ(bar_.slots[8].kind, HotkeyBar::kEmpty);
    EXPECT_EQ(cursor_.Mode(), CursorMode::kNormal);
    bag_.carriedSlot = 1;
    cursor_.SetMode(CursorMode::kCarryItem, "5 宠物 药 2");
    bar_.OnLButtonDown(0, On(8), use_);
    EXPECT_STREQ(bar_.slots[8].itemName, "宠物 药");
    EXPECT_EQ(bar_.slots[8].count, 5);
    EXPECT_EQ(Sent(), std::vector<std::string>{"key 49 宠物 药"});
    // A name of 31 bytes is kept to the slot's 29 bytes, on a character boundary.
    const std::string longName = std::string(28, 'a') + "药";
    bag_.SetItem(3, 3, Record(2, 9, longName.c_str()));
    bar_.AssignItem(9, longName.c_str());
    EXPECT_STREQ(bar_.slots[9].itemName, std::string(28, 'a').c_str());
}

TEST_F(HotkeyBarTest, CountsFollowTheBagAndZeroEmptiesTheSlot) {
    bag_.SetItem(1, 1, Record(3, 9, "口粮"));
    bar_.AssignItem(9, "口粮");
    bar_.UpdateItemCount("口粮", 7);
    EXPECT_EQ(bar_.slots[9].count, 7);
    bar_.UpdateItemCount("口粮", 0);
    EXPECT_EQ(bar_.slots[9].kind, HotkeyBar::kEmpty);
    EXPECT_EQ(Sent(), std::vector<std::string>{"key 50 0"});
    // Bag swaps move the slot's bag index.
    bar_.AssignItem(8, "口粮");
    bag_.Swap(1, 10);
    EXPECT_EQ(bar_.slots[8].bagSlot, 9);
}

// The bar keeps its texts from frame to frame: as counts, cooldown seconds and the shown
// slots change between frames, it shows what a bar drawing for the first time shows.
TEST_F(HotkeyBarTest, KeptTextsFollowCountsSecondsAndShownSlots) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    const FontsShown shownFonts(&fonts);
    TestClock clock(90000);
    bag_.SetItem(1, 1, Record(3, 9, "口粮"));
    bag_.SetItem(2, 2, Record(5, 9, "药水"));
    bar_.AssignItem(9, "口粮");
    bar_.AssignItem(12, "药水");
    bag_.slots[0].cooldownSeconds = 3;
    bag_.slots[0].cooldownStart = clock.Now();
    auto pixels = [&](HotkeyBar& bar) {
        return PicturePixels(992, 728, [&](WCanvas& canvas) { bar.Draw(&canvas, 0, 0, false); });
    };
    std::vector<std::vector<uint16_t>> pictures{pixels(bar_)};
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        // Seconds 3, 2, 1, 0; counts grow, then one shows none; the digit slots come and go.
        clock.Advance(frame < 3 ? 1000 : 300);
        bar_.slots[9].count = frame == 4 ? 1 : 4 + frame;
        bar_.digitMode = frame == 3 || frame == 5 ? 1 : 0;
        const auto freshPixels = [&] {
            HotkeyBar fresh;
            fresh.Attach(&bag_, &cursor_, &skills_);
            std::copy(std::begin(bar_.slots), std::end(bar_.slots), std::begin(fresh.slots));
            fresh.letterMode = bar_.letterMode, fresh.digitMode = bar_.digitMode;
            return pixels(fresh);
        };
        ExpectKeptLikeFresh([&] { return pixels(bar_); }, freshPixels, pictures);
    }
}

TEST_F(HotkeyBarTest, PetItemsUseTheFirstSmallStackOnTheSelectedPet) {
    bag_.SetItem(11, 3, Record(30, 9, "口粮"));
    bag_.SetItem(12, 41, Record(12, 9, "口粮"));
    bag_.SetItem(13, 71, Record(30, 9, "口粮"));
    bar_.UsePetItem("口粮");
    EXPECT_TRUE(Sent().empty()) << "no pet summoned";
    hero_.petCount = 1;
    hero_.selectedPet = 0;
    hero_.pets[0].id = 0x77;
    bar_.UsePetItem("口粮");
    EXPECT_EQ(Sent(), std::vector<std::string>{"use c# pet 77#"});
    bag_.SetCountById(12, 40);
    bar_.UsePetItem("口粮");
    EXPECT_EQ(Sent(), std::vector<std::string>{"use b# pet 77#"}) << "the lowest slot when all are large";
    // F3 on the bound pet slot does the same.
    bar_.AssignItem(8, "口粮");
    EXPECT_EQ(bar_.Activate(8).itemName, nullptr) << "the pet slot's item is used by the bar";
    EXPECT_EQ(Sent(), std::vector<std::string>{"use b# pet 77#"});
}

TEST_F(HotkeyBarTest, ShortcutsMoveIntoTheBarAndBack) {
    ShortcutContent skill;
    skill.skillId = 2101;
    skill.tableMark = 2;
    skill.code = 21 * 100 + 3 + 1;
    skills_.StoreShortcut(4, skill);
    bar_.TakeShortcut(8, 4);
    EXPECT_EQ(bar_.slots[8].kind, HotkeyBar::kSkill);
    EXPECT_EQ(bar_.slots[8].table, 1);
    EXPECT_EQ(bar_.slots[8].category, 21);
    EXPECT_EQ(bar_.slots[8].entry, 3);
    EXPECT_TRUE(skills_.ContentOf(4).IsEmpty());
    EXPECT_EQ(Sent(), (std::vector<std::string>{"key 49 2101", "key 5 0"}));
    // And back into shortcut 12, which held an item: emptying it is told twice.
    ShortcutContent item;
    std::strcpy(item.name, "丹");
    item.picture = 7;
    skills_.StoreShortcut(12, item);
    bar_.MoveToShortcut(8, 12);
    EXPECT_EQ(skills_.ContentOf(12).skillId, 2101);
    EXPECT_EQ(skills_.ContentOf(12).tableMark, 2);
    EXPECT_EQ(skills_.ContentOf(12).code, 2104);
    EXPECT_EQ(skills_.ContentOf(12).name[0], 0);
    EXPECT_EQ(bar_.slots[8].kind, HotkeyBar::kEmpty);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"key 13 0", "key 13 0", "key 13 2101", "key 49 0"}));
    // Out of range numbers do nothing.
    bar_.TakeShortcut(20, 0);
    bar_.MoveToShortcut(0, 40);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(HotkeyBarTest, ShiftPicksASlotUpAndPlainPressesUseIt) {
    bag_.SetItem(1, 1, Record(3, 9, "口粮"));
    bar_.AssignItem(9, "口粮");
    EXPECT_EQ(bar_.OnLButtonDown(MK_SHIFT, On(9), use_), 1);
    EXPECT_EQ(cursor_.Mode(), CursorMode::kDragHotkeyItem);
    EXPECT_EQ(cursor_.dragValue, 9);
    cursor_.SetMode(CursorMode::kNormal);
    // Off the shown slots nothing is taken; the strip above slot 8 drags the panel.
    EXPECT_EQ(bar_.OnLButtonDown(0, At(10, 10), use_), 0);
    EXPECT_EQ(bar_.OnLButtonDown(0, At(620, 5), use_), 1);
    bar_.OnMouseMove(MK_LBUTTON, At(520, 105));
    EXPECT_EQ(bar_.slots[8].x, 518);
    EXPECT_EQ(bar_.slots[8].y, 103);
    EXPECT_EQ(bar_.slots[9].y, 103 + 36 + 8);
    // Hovering an item asks for its description once.
    bar_.OnMouseMove(0, On(9));
    bar_.OnMouseMove(0, On(9));
    EXPECT_EQ(Sent(), std::vector<std::string>{"desc 1#"});
    bag_.SetDescriptionById(1, "口粮的说明");
    bar_.OnMouseMove(0, On(9));
    EXPECT_EQ(TooltipText(), "口粮的说明");
}

namespace {

// The bar of a game screen: its bag, its hint panel and its pointer.
class HotkeyBarOnScreen : public FrameScreenFixture<GameScreen> {
protected:
    void SetUp() override {
        FrameScreenFixture::SetUp();
        // Pictures cached before the screen opened the item packs would stay empty.
        ReleaseItemIcons();
        ForgetShown();
    }
    HotkeyBar& Bar() { return game_->hotkeys; }
    PackedPoint On(int slot) { return At(Bar().slots[slot].x + 18, Bar().slots[slot].y + 18); }
    static PackedPoint At(int x, int y) { return MakePackedPoint(x, y); }
};

}  // namespace

TEST_F(HotkeyBarOnScreen, APetSlotsItemShowsItsDescriptionAboveTheSlotOnceItArrives) {
    game_->bag->SetItem(0x1389, 1, Record(3, 9, "口粮", 203));
    Bar().AssignItem(9, "口粮");
    TooltipBox& tip = *game_->tooltip;
    game_->OnMouseMove(0, On(9));
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"desc 1389#\r\n"});
    ASSERT_EQ(tip.hoverOwner, static_cast<TooltipSource*>(&Bar()));
    EXPECT_EQ(tip.subject, 10);
    TooltipContent c;
    EXPECT_EQ(Bar().TooltipFor(tip.subject, &c), TooltipAnswer::Hidden) << "asked, not there yet";
    // The server's answer shows on the next frame, the mouse still resting.
    game_->bag->SetDescriptionById(0x1389, "宠物食用后恢复生命。");
    ASSERT_EQ(Bar().TooltipFor(tip.subject, &c), TooltipAnswer::Show);
    EXPECT_STREQ(c.text, "宠物食用后恢复生命。");
    WCanvas canvas(800, 600);
    tip.Draw(&canvas);
    const int edge = tip.frame != nullptr && tip.frame->top != nullptr ? tip.frame->top->height : 0;
    EXPECT_EQ(tip.lastBox[1], Bar().slots[9].y - 20 - edge) << "20 pixels above the slot";
    EXPECT_GT(tip.lastBox[2], 0);
    // An empty pet slot shows what it takes, from the panel's own text.
    game_->OnMouseMove(0, On(8));
    EXPECT_EQ(Bar().TooltipFor(9, &c), TooltipAnswer::None);
    EXPECT_STREQ(tip.text, "可摆放宠物用品");
}

TEST_F(HotkeyBarOnScreen, ADraggedSlotsItemDrawsItsPictureAtThePointer) {
    game_->bag->SetItem(0x1389, 1, Record(3, 9, "口粮", 203));
    Bar().AssignItem(9, "口粮");
    GameView view(g_WinGame);
    WCanvas canvas(800, 600);
    auto lit = [&canvas] {
        canvas.Clear(0);  // behind what the frame drew
        int n = 0;
        for (int y = 150; y < 182; ++y)
            for (int x = 200; x < 232; ++x) n += canvas.GetPixel(x, y) != 0 ? 1 : 0;
        return n;
    };
    view.DrawCursor(&canvas, 200, 150);
    EXPECT_FALSE(game_->cursor.LastDraw().icon);
    const int plain = lit();
    // Shift takes the slot up: the pointer carries the item's bag picture.
    HotkeyUse use;
    Bar().OnLButtonDown(MK_SHIFT, On(9), use);
    ASSERT_EQ(game_->cursor.Mode(), CursorMode::kDragHotkeyItem);
    view.DrawCursor(&canvas, 200, 150);
    EXPECT_TRUE(game_->cursor.LastDraw().icon);
    EXPECT_GT(lit(), plain + 100);
}

TEST_F(HotkeyBarOnScreen, UsingASlotByKeyDropsTheShortcutBarsChosenSkill) {
    game_->bag->SetItem(0x1389, 1, Record(3, 9, "口粮", 203));
    Bar().AssignItem(8, "口粮");
    for (int key : {VK_F1 + 2, VK_F1 + 3}) {
        SCOPED_TRACE(key);
        game_->hudState.selectedShortcut = 3;  // a skill slot the pointer rested on
        game_->OnKey(key, 0);
        EXPECT_EQ(game_->hudState.selectedShortcut, 0);
    }
}
