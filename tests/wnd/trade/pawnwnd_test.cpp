// The storage window as the player meets it: the page strip an open record leaves and its
// arrows, tab presses, items put in from the bag (a stack after the number dialog), drags
// within the box and onto a tab, the take-out through the bag window, the savings dialogs
// and their limits, "pawn close" whenever a shown box hides, and the descriptions asked
// while the mouse rests on a slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/bag.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "model/storagestore.h"
#include "platform/clock.h"
#include "support/sentlines.h"
#include "support/traderequestsfake.h"
#include "support/tempdir.h"
#include "support/windowcontext.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/pawnwnd.h"

namespace {

using Lines = std::vector<std::string>;
constexpr int32_t kBox = 0xc8b;

ItemRecord PawnItem(const char* name, int32_t picture, int32_t count) {
    ItemRecord r;
    r.pictureId = picture;
    r.count = count;
    r.type = 1;
    r.quality = 1;
    std::strncpy(r.name, name, sizeof r.name - 1);
    return r;
}

class Storage : public ::testing::Test {
protected:
    static constexpr int kStack = 2, kSingle = 3, kEmptyBag = 10;  // bag positions

    void SetUp() override {
        ActiveWindowStack().Clear();
        hero_.money = 12345;
        hero_.deposit = 5000;
        g_HeroData = &hero_;
        game_ = std::make_unique<WinGame>();
        g_WinGame = game_.get();
        // The windows ask the screen through the recording fakes.
        trade_.useBag = game_->bag.get();
        game_->windowContext.screen_ = &screen_;
        game_->windowContext.trade_ = &trade_;
        game_->bag->SetItem(0x1389, kStack + 1, PawnItem("小还丹", 201, 7));
        game_->bag->SetItem(0x138a, kSingle + 1, PawnItem("宝石", 209, 1));
        Open(1, 5);
        Fill(1, 3, 209, 3, 0, "宝石");
        Fill(1, 4, 208, 10, 0, "木材");
        Items().Show(true);
        Box().Show(true);
        SentCommandLines().clear();
    }
    void TearDown() override {
        ActiveWindowStack().Clear();
        game_.reset();
        g_WinGame = nullptr;
        g_HeroData = nullptr;
        g_WindowDrag = WindowDragState();
        SentCommandLines().clear();
    }
    PawnWnd& Box() { return game_->windows.Get<PawnWnd>(); }
    ItemWnd& Items() { return game_->windows.Get<ItemWnd>(); }
    Cursor& Pointer() { return game_->cursor; }
    StorageStore& Store() { return game_->stores.storage; }
    const StorageStore::Slot& At(int index) { return Store().At(index); }
    // The number prompt as the player meets it: shown for the box, its OK with a number
    // (the box holds no more than the prompt's maximum), its cancel.
    bool Asking() { return screen_.NumberPromptShownFor(&Store()); }
    int FirstShown() { return std::min(screen_.askedInitial, screen_.askedMaximum); }
    void Choose(int n) {
        const auto ok = screen_.numberOk;
        ok(n < screen_.askedMaximum ? n : screen_.askedMaximum);
        screen_.CloseNumberPromptOf(screen_.asker);
    }
    void Cancel() { screen_.CloseNumberPromptOf(screen_.asker); }

    // The open record as the protocol hands it over.
    bool Open(int page, int count) {
        if (!Store().Apply(StorageOpenRecord{page, kBox, count})) return false;
        Box().Opened();
        return true;
    }
    void Fill(int page, int slot, int32_t picture, int count, int flag, const char* name) {
        StorageSlotRecord r;
        r.page = page;
        r.slot = slot;
        r.pictureId = picture;
        r.count = count;
        r.flag = flag;
        r.quality = 1;
        std::strncpy(r.name, name, sizeof r.name - 1);
        Store().Apply(r);
    }
    // The middle of a slot (1..24), of the strip's tab k, of a button.
    PackedPoint Slot(int s) {
        return MakePackedPoint(Box().x + PawnWnd::kGridX + 38 * ((s - 1) % 6) + 19,
                               Box().y + PawnWnd::kGridY + 38 * ((s - 1) / 6) + 19);
    }
    PackedPoint Tab(int k) { return MakePackedPoint(Box().x + PawnWnd::kTabX + PawnWnd::kTabStep * k + 20, Box().y + PawnWnd::kTabY + 8); }
    PackedPoint Middle(const ImageButton* b) {
        return MakePackedPoint(Box().x + b->rect.x + b->rect.width / 2, Box().y + b->rect.y + b->rect.height / 2);
    }
    PackedPoint BagCell(int cell) {
        int cx, cy;
        Items().CellOrigin(cell, &cx, &cy);
        return MakePackedPoint(cx + 19, cy + 19);
    }
    void Press(PackedPoint p) { Box().OnLButtonDown(0, p); }
    // A bag item held on the pointer, as the bag window leaves it.
    void Hold(int position) {
        game_->bag->carriedSlot = position;
        Pointer().SetMode(CursorMode::kCarryItem);
    }
    Lines Sent() {
        Lines lines;
        for (std::string s : SentCommandLines()) {
            if (s.size() >= 2 && s.compare(s.size() - 2, 2, "\r\n") == 0) s.resize(s.size() - 2);
            lines.push_back(s);
        }
        SentCommandLines().clear();
        return lines;
    }
    // The strip as drawn: the label of each usable tab, "*" after the current one's.
    std::string Strip() {
        std::string out;
        for (int k = 0; k < PawnWnd::kTabsShown; ++k) {
            if (!Box().Tabs().Usable(k)) continue;
            const ImageButton* b = Box().Tabs().Button(k);
            out += b->text;
            if (b->state == kButtonDisabled) out += "*";
            out += " ";
        }
        return out;
    }

    HeroData hero_{};
    FakeScreenRequests screen_;
    FakeTradeRequests trade_;
    // The windows load their pictures from the sample game as they are made.
    ScopedCwd gameFolder_{ZV_GAME_DIR};
    std::unique_ptr<WinGame> game_;
};

}  // namespace

TEST_F(Storage, AnOpenRecordKeepsItsPageInTheStrip) {
    const struct {
        int page, count;
        bool opened;
        const char* strip;
        int first, current, pages;
    } cases[] = {
        {3, 5, true, "壹 贰 叁* 肆 ", 0, 2, 5},
        {5, 5, true, "贰 叁 肆 伍* ", 1, 4, 5},
        {1, 5, true, "壹* 贰 叁 肆 ", 0, 0, 5},    // back from page 5: the strip follows
        {2, 2, true, "壹 贰* ", 0, 1, 2},
        {16, 100, true, "拾叁 拾肆 拾伍 拾陆* ", 12, 15, 16},  // more pages than the box may hold
        {3, 2, false, "拾叁 拾肆 拾伍 拾陆* ", 12, 15, 16},    // a page outside the count: refused
        {0, 5, false, "拾叁 拾肆 拾伍 拾陆* ", 12, 15, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + " of " + std::to_string(c.count));
        EXPECT_EQ(Open(c.page, c.count), c.opened);
        EXPECT_EQ(Strip(), c.strip);
        EXPECT_EQ(Box().firstTab, c.first);
        EXPECT_EQ(Store().CurrentPage(), c.current);
        EXPECT_EQ(Store().PageCount(), c.pages);
    }
    // An open record empties the grid.
    Open(1, 5);
    Fill(1, 3, 209, 3, 0, "宝石");
    Open(2, 5);
    EXPECT_EQ(At(2).number, 0);
    EXPECT_EQ(Store().BoxId(), kBox);
}

TEST_F(Storage, SlotRecordsFillOnlyTheCurrentPage) {
    Fill(2, 5, 204, 1, 0, "铁剑");   // another page
    Fill(1, 0, 204, 1, 0, "铁剑");   // slot 0 and 25 are no slots
    Fill(1, 25, 204, 1, 0, "铁剑");
    int filled = 0;
    for (int k = 0; k < PawnWnd::kSlots; ++k) filled += At(k).number != 0 ? 1 : 0;
    EXPECT_EQ(filled, 2);
    // A removal for another page or a number no slot holds changes nothing.
    Store().Apply(StorageSlotRemovedRecord{2, 3});
    EXPECT_EQ(At(2).number, 3);
    Store().Apply(StorageSlotRemovedRecord{1, 3});
    EXPECT_EQ(At(2).number, 0);
    EXPECT_EQ(At(2).pictureId, 0);
}

TEST_F(Storage, ArrowsAndTabsAskForPages) {
    Open(5, 5);
    Fill(5, 1, 212, 4, 0, "宠物药");
    // The left arrow with pages 2-5 shown and page 5 current: pages 1-4, page 4 asked for,
    // the grid cleared until it comes.
    Press(Middle(Box().PrevButton()));
    EXPECT_EQ(Strip(), "壹 贰 叁 肆* ");
    EXPECT_EQ(Sent(), Lines{"pawn c8b# 4"});
    EXPECT_EQ(At(0).number, 0);
    Press(Middle(Box().PrevButton()));  // already at the first page
    EXPECT_TRUE(Sent().empty());
    // Tabs: another page is asked for; the current page's tab does nothing.
    Press(Tab(1));
    EXPECT_EQ(Sent(), Lines{"pawn c8b# 2"});
    EXPECT_EQ(Store().CurrentPage(), 3) << "the page switches when the server sends it";
    Press(Tab(3));
    EXPECT_TRUE(Sent().empty());
    // The right arrow: page 1 falls off the left end while current.
    Open(1, 5);
    Press(Middle(Box().NextButton()));
    EXPECT_EQ(Strip(), "贰* 叁 肆 伍 ");
    EXPECT_EQ(Sent(), Lines{"pawn c8b# 2"});
    for (int k = 0; k < 5; ++k) Press(Middle(Box().NextButton()));
    EXPECT_EQ(Box().firstTab, 4) << "the last page may stand alone";
    EXPECT_EQ(Sent(), (Lines{"pawn c8b# 3", "pawn c8b# 4", "pawn c8b# 5"})) << "the current page goes along";
    // Two pages: no tab past the count.
    Open(1, 2);
    Press(Tab(2));
    Press(Tab(3));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(Storage, BagItemsGoInOneAtOnceOrAfterTheNumberDialog) {
    // A stack of 7: the dialog starts at 7 and its OK sends the count chosen.
    Hold(kStack);
    Press(Slot(8));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Pointer().Mode(), CursorMode::kNormal);
    ASSERT_TRUE(Asking());
    EXPECT_EQ(screen_.askedMaximum, 7);
    EXPECT_EQ(screen_.askedInitial, 7);
    Choose(3);
    EXPECT_EQ(Sent(), Lines{"pawn + c8b# 1389#3 8"});
    // A single item goes at once.
    Hold(kSingle);
    Press(Slot(9));
    EXPECT_EQ(Sent(), Lines{"pawn + c8b# 138a#1 9"});
    EXPECT_FALSE(Asking());
    // A cancelled dialog sends nothing.
    Hold(kStack);
    Press(Slot(8));
    Cancel();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(Storage, DragsMoveWithinThePageOrOntoATab) {
    const struct {
        const char* what;
        int from;
        bool toTab;
        int to;
        Lines sent;
    } cases[] = {
        {"onto itself", 3, false, 3, {}},
        {"onto another slot", 3, false, 7, {"pawn > c8b# 3 7"}},
        {"onto a filled slot", 3, false, 4, {"pawn > c8b# 3 4"}},
        {"onto another page's tab", 4, true, 2, {"pawn & c8b# 4 3"}},
        {"an empty slot picked up", 12, false, 7, {}},
        {"an empty slot onto a tab", 12, true, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Press(Slot(c.from));
        EXPECT_EQ(Pointer().Mode(), CursorMode::kCarryStorage);
        EXPECT_EQ(Store().Dragged(), c.from - 1);
        EXPECT_EQ(At(c.from - 1).hidden, 1);
        EXPECT_EQ(Pointer().dragValue, At(c.from - 1).pictureId);
        Press(c.toTab ? Tab(c.to) : Slot(c.to));
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(Pointer().Mode(), CursorMode::kNormal);
        EXPECT_FALSE(Box().IsCarrying());
        EXPECT_EQ(At(c.from - 1).hidden, 0) << "shown where it is until the server moves it";
    }
    // A slot taken out whole carries its flag's picture.
    Fill(1, 5, 204, 1, 30, "铁剑");
    Press(Slot(5));
    EXPECT_EQ(Pointer().dragValue, 30);
    // A right press puts the drag back without closing the box.
    Box().OnRButtonDown(0, Tab(3));
    EXPECT_EQ(Pointer().Mode(), CursorMode::kNormal);
    EXPECT_EQ(At(4).hidden, 0);
    EXPECT_TRUE(Box().IsVisible());
    EXPECT_TRUE(Sent().empty());
}

TEST_F(Storage, ItemsComeOutThroughTheBagWindow) {
    // A single piece dropped on an empty bag cell comes out at once.
    Fill(1, 5, 204, 1, 0, "铁剑");
    Press(Slot(5));
    Items().OnLButtonDown(0, BagCell(kEmptyBag));
    EXPECT_EQ(Sent(), Lines{"pawn - c8b# 5#1 11"});
    EXPECT_EQ(Pointer().Mode(), CursorMode::kNormal);
    EXPECT_EQ(At(4).hidden, 0);
    // A stack asks how many, from 1 up to the stack.
    Press(Slot(4));
    Items().OnLButtonDown(0, BagCell(kEmptyBag));
    ASSERT_TRUE(Asking());
    EXPECT_EQ(screen_.askedMaximum, 10);
    EXPECT_EQ(screen_.askedInitial, 1);
    Choose(6);
    EXPECT_EQ(Sent(), Lines{"pawn - c8b# 4#6 11"});
    // A piece taken out whole never asks, whatever its count.
    Fill(1, 6, 208, 9, 1, "木材");
    Press(Slot(6));
    Items().OnLButtonDown(0, BagCell(kEmptyBag));
    EXPECT_FALSE(Asking());
    EXPECT_EQ(Sent(), Lines{"pawn - c8b# 6#1 11"});
}

TEST_F(Storage, SavingsStayWithinTheMoneyAndTheSavings) {
    const struct {
        const char* what;
        int32_t money, savings;
        bool deposit;
        int chosen;  // -1: the dialog's first value
        int max, first;
        Lines sent;
    } cases[] = {
        {"all the money", 12345, 5000, true, -1, 12345, 12345, {"savings + c8b# 12345"}},
        {"part of it", 12345, 5000, true, 45, 12345, 12345, {"savings + c8b# 45"}},
        {"no money", 0, 5000, true, -1, 0, 0, {}},
        {"one of the savings", 100, 5000, false, -1, 5000, 1, {"savings - c8b# 1"}},
        {"all of the savings", 100, 5000, false, 5000, 5000, 1, {"savings - c8b# 5000"}},
        {"more than the savings", 100, 5000, false, 9000, 5000, 1, {"savings - c8b# 5000"}},
        {"no savings", 100, 0, false, -1, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hero_.money = c.money;
        hero_.deposit = c.savings;
        Press(Middle(c.deposit ? Box().DepositButton() : Box().WithdrawButton()));
        ASSERT_TRUE(Asking());
        EXPECT_EQ(screen_.askedMaximum, c.max);
        EXPECT_EQ(FirstShown(), c.first);
        Choose(c.chosen >= 0 ? c.chosen : FirstShown());
        EXPECT_EQ(Sent(), c.sent);
    }
}

TEST_F(Storage, EveryHideOfAShownBoxSaysPawnClose) {
    // The close button: the box and the bag window go.
    Press(Middle(Box().CloseButton()));
    EXPECT_FALSE(Box().IsVisible());
    EXPECT_EQ(trade_.bagHidden, 1);
    EXPECT_EQ(Sent(), Lines{"pawn close"});
    Box().Show(false);  // hidden already
    EXPECT_TRUE(Sent().empty());
    // A right press off the grid with nothing held.
    Items().Show(true);
    Box().Show(true);
    Box().OnRButtonDown(0, Slot(3));  // on the grid: stays
    EXPECT_TRUE(Box().IsVisible());
    Hold(kStack);
    Box().OnRButtonDown(0, Tab(1));  // a held bag item only ends
    EXPECT_TRUE(Box().IsVisible());
    EXPECT_EQ(Pointer().Mode(), CursorMode::kNormal);
    EXPECT_TRUE(Sent().empty());
    Box().OnRButtonDown(0, Tab(1));
    EXPECT_FALSE(Box().IsVisible());
    EXPECT_EQ(trade_.bagHidden, 2);
    EXPECT_EQ(Sent(), Lines{"pawn close"});
    // Showing a hidden box puts a shown bag window at the right-hand side; showing a shown
    // one leaves it.
    const int placed = trade_.bagPlaced;
    Box().Show(true);
    Box().Show(true);
    EXPECT_EQ(trade_.bagPlaced, placed + 1);
}

TEST_F(Storage, ARestingMouseAsksASlotsTextOncePerTenSeconds) {
    TestClock clock(5000);
    clock.SetCalendar(1000000);
    const PackedPoint p = Slot(3);
    Box().OnMouseMove(0, p);
    EXPECT_EQ(Pointer().Mode(), CursorMode::kLinkHandStart) << "a filled slot is clickable";
    Box().OnHover(PackedX(p), PackedY(p));
    Box().OnHover(PackedX(p), PackedY(p));
    EXPECT_EQ(Sent(), Lines{"desc c8b# 3"});
    EXPECT_EQ(game_->tooltip->subject, 3);
    TooltipContent content;
    EXPECT_EQ(Box().TooltipFor(3, &content), TooltipAnswer::Hidden);
    clock.Advance(10000);
    Box().OnHover(PackedX(p), PackedY(p));
    EXPECT_TRUE(Sent().empty());
    clock.Advance(1000);
    Box().OnHover(PackedX(p), PackedY(p));
    EXPECT_EQ(Sent(), Lines{"desc c8b# 3"});
    // The answer, for the slot holding that number.
    StorageSlotTextRecord text;
    text.slot = 3;
    std::strncpy(text.text, "宝石：镶嵌用。", sizeof text.text - 1);
    Store().Apply(text);
    ASSERT_EQ(Box().TooltipFor(3, &content), TooltipAnswer::Show);
    EXPECT_STREQ(content.text, "宝石：镶嵌用。");
    clock.Advance(20000);
    Box().OnHover(PackedX(p), PackedY(p));
    EXPECT_TRUE(Sent().empty());
    // An empty slot asks nothing and ends the hover state.
    const PackedPoint empty = Slot(20);
    Box().OnMouseMove(0, empty);
    EXPECT_EQ(Pointer().Mode(), CursorMode::kLinkHandEnd);
    Box().OnHover(PackedX(empty), PackedY(empty));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Box().TooltipFor(20, &content), TooltipAnswer::None);
}

// Closing the box puts a dragged item back, and a number dialog it opened goes with it:
// nothing follows "pawn close", not even from the bag window or an OK still at hand.
TEST_F(Storage, ClosingTheBoxEndsItsDragAndItsQuestions) {
    Press(Slot(4));
    ASSERT_EQ(Pointer().Mode(), CursorMode::kCarryStorage);
    Press(Middle(Box().CloseButton()));
    EXPECT_EQ(Pointer().Mode(), CursorMode::kNormal);
    EXPECT_FALSE(Box().IsCarrying());
    EXPECT_EQ(At(3).hidden, 0);
    EXPECT_EQ(Sent(), Lines{"pawn close"});
    // A storage carry left over from a box that is gone takes nothing ou
    Items().Show(true);
    Pointer().SetMode(CursorMode::kCarryStorage);
    Store().SetDragged(3);
    Items().OnLButtonDown(0, BagCell(kEmptyBag));
    EXPECT_TRUE(Sent().empty());

    const struct {
        const char* what;
        std::function<void()> ask;
    } cases[] = {
        {"deposit", [this] { Press(Middle(Box().DepositButton())); }},
        {"withdrawal", [this] { Press(Middle(Box().WithdrawButton())); }},
        {"stack put in",
         [this] {
             Hold(kStack);
             Press(Slot(8));
         }},
        {"stack taken out",
         [this] {
             Press(Slot(4));
             Items().OnLButtonDown(0, BagCell(kEmptyBag));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Items().Show(true);
        Box().Show(true);
        Pointer().SetMode(CursorMode::kNormal);
        c.ask();
        ASSERT_TRUE(Asking());
        const std::function<void(int)> ok = screen_.numberOk;
        ASSERT_TRUE(ok);
        EXPECT_TRUE(Sent().empty());
        Box().Show(false);
        EXPECT_FALSE(Asking());
        EXPECT_FALSE(Box().IsCarrying());
        EXPECT_EQ(At(3).hidden, 0);
        ok(1);
        EXPECT_EQ(Sent(), Lines{"pawn close"});
    }
}
