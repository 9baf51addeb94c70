// The character sheet's character tab: the pending attribute allocation and the "gift"
// line, the equipment slots (pick up, drop to use, remove), the title list and the
// signature checks, and the tab switching.
#include "sheetfixture.h"

#include "support/sentlines.h"
#include "core/framebox.h"
#include "ui/tooltip.h"
#include <algorithm>
#include "core/tcimage.h"
#include "engine/wsprite.h"
#include "engine/wcanvas.h"
#include "engine/wbitmap.h"
#include "core/itemicons.h"
#include "protocol/charactermsg.h"
#include "net/recordreader.h"
#include "wnd/itemtext.h"
#include "wnd/trade/itemwnd.h"

namespace {

using M = CursorMode;

// Each test begins with a shown sheet, known attributes and no recorded lines. Buttons are pressed
// through the sheet's own mouse handlers, so a test also covers whether a press finds its button.
class CharacterTabTest : public SheetTest {
protected:
    void SetUp() override {
        // The base goes first: it resets hero_ and creates the game screen, so values set before
        // it would be lost.
        SheetTest::SetUp();
        // 体质 10, 精神 8, 力量 6, 耐力 7, 智力 9 and two free points.
        const int32_t talents[5] = {10, 8, 6, 7, 9};
        std::memcpy(hero_.talents, talents, sizeof talents);
        hero_.attributePoints = 2;
        Sheet().Show(true);
        // Cleared last, so Sent() returns only what the test's own actions cause.
        SentCommandLines().clear();
    }
    CharacterTab& Tab() { return Sheet().Character(); }
    ImageButton& Plus(int row) { return *Tab().plusButtons[row]; }
    ImageButton& Minus(int row) { return *Tab().minusButtons[row]; }
    bool Enabled(const ImageButton& b) { return b.state != kButtonDisabled; }
    // Writes straight into the bag's slots, which hold worn items as well as carried ones. The
    // picture is 5 for every item; the carry text and the icon test count on that number.
    void PutItem(int index, int32_t id, const char* name, int type = 1) {
        BagSlot& s = game_->bag->slots[index];
        s.itemId = id;
        CopyField(s.name, sizeof s.name, name);
        s.type = static_cast<int8_t>(type);
        s.count = 1;
        s.pictureId = 5;
    }
    // Screen point of equipment slot k's middle.
    PackedPoint Slot(int k) {
        int x, y;
        // SlotPosition answers relative to the sheet's corner; At() adds where the sheet stands on
        // the screen.
        CharacterTab::SlotPosition(k, &x, &y);
        return At(x + 20, y + 20);
    }
};

}  // namespace

// A plus button works while free points remain, a minus button only where the pending value is
// above the server's. With two free points, the second press on row 0 takes the count to 0 and
// turns off all five plus buttons.
TEST_F(CharacterTabTest, SpendingPointsEnablesTheButtonsByTheRuleAndSendsTotals) {
    for (int row = 0; row < 5; ++row) {
        EXPECT_TRUE(Enabled(Plus(row)));
        EXPECT_FALSE(Enabled(Minus(row)));
    }
    EXPECT_FALSE(Enabled(Tab().okButton));
    EXPECT_FALSE(Enabled(Tab().cancelButton));

    Click(Plus(0));  // 体质 11
    EXPECT_TRUE(Enabled(Minus(0)));
    EXPECT_FALSE(Enabled(Minus(1)));
    EXPECT_TRUE(Enabled(Tab().okButton));
    EXPECT_TRUE(Enabled(Tab().cancelButton));
    EXPECT_TRUE(Enabled(Plus(3)));
    Click(Plus(0));  // the last point: every + at once
    for (int row = 0; row < 5; ++row) EXPECT_FALSE(Enabled(Plus(row))) << row;
    EXPECT_EQ(HeroAllocation::points, 0);
    // The press still goes through the sheet at the button's middle, so this shows that the sheet
    // itself refuses a disabled button.
    Click(Plus(1));  // disabled: nothing moves
    EXPECT_EQ(HeroAllocation::pending[1], 8);

    Click(Tab().okButton);
    // Totals (not the two raised points), in the order 体质 精神 力量 耐力 智力.
    EXPECT_EQ(Sent(), std::vector<std::string>{"gift 12 8 6 7 9"});
    // No server answer has come yet, but the points just sent can be neither lowered nor sent a
    // second time.
    EXPECT_FALSE(Enabled(Tab().okButton));
    EXPECT_FALSE(Enabled(Tab().cancelButton));
    EXPECT_FALSE(Enabled(Minus(0)));
}

// The rows on the sheet and the numbers in the line have different orders. Row 2 raises 智力 from 9
// to 10, which is the last number; row 3 raises 力量 from 6 to 7, the third.
TEST_F(CharacterTabTest, TheSheetRowsMapOntoTheTalentsOfTheGiftLine) {
    // Rows: 体质, 精神, 智力, 力量, 耐力; the line: 体质, 精神, 力量, 耐力, 智力.
    const struct {
        int row;
        const char* line;
    } cases[] = {{0, "gift 11 8 6 7 9"}, {1, "gift 10 9 6 7 9"}, {2, "gift 10 8 6 7 10"},
                 {3, "gift 10 8 7 7 9"}, {4, "gift 10 8 6 8 9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        Click(Tab().cancelButton);
        // Takes the hero's values again, so each case starts from 10 8 6 7 9 with two points.
        // Without it the point sent by one case would show up in the next case's line.
        ResetSheetAllocation();
        Click(Plus(c.row));
        Click(Tab().okButton);
        EXPECT_EQ(Sent(), std::vector<std::string>{c.line});
    }
}

// The two points go to rows 2 and 4 and come back one by one, so the free count runs 2, 1, 0, 1,
// 2. OK and Cancel depend on whether anything still differs from the server's values, not on
// whether a button was pressed.
TEST_F(CharacterTabTest, LoweringAndCancelReturnToTheServerValues) {
    Click(Plus(2));
    Click(Plus(4));
    Click(Minus(2));
    EXPECT_FALSE(Enabled(Minus(2)));  // back at the server value
    EXPECT_TRUE(Enabled(Minus(4)));
    Click(Minus(4));
    EXPECT_FALSE(Enabled(Tab().okButton));  // everything equal again
    EXPECT_FALSE(Enabled(Tab().cancelButton));
    EXPECT_EQ(HeroAllocation::points, 2);

    Click(Plus(1));
    Click(Tab().cancelButton);
    EXPECT_EQ(HeroAllocation::pending[1], 8);
    EXPECT_EQ(HeroAllocation::points, 2);
    EXPECT_FALSE(Enabled(Tab().okButton));
    for (int row = 0; row < 5; ++row) EXPECT_TRUE(Enabled(Plus(row)));
    // Nothing is pending after Cancel, so OK is disabled and the press sends no line.
    Click(Tab().okButton);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(CharacterTabTest, TheAllocationResetTakesHeroDataAgain) {
    Click(Plus(0));
    // Stands for the server's answer to a spent point: the attribute is one higher and one point
    // is left. After the reset 11 is the new base, so there is nothing to lower and nothing to
    // send.
    hero_.talents[0] = 11;
    hero_.attributePoints = 1;
    ResetSheetAllocation();
    EXPECT_EQ(HeroAllocation::pending[0], 11);
    EXPECT_EQ(HeroAllocation::points, 1);
    EXPECT_FALSE(Enabled(Minus(0)));
    EXPECT_FALSE(Enabled(Tab().okButton));
    // Without the sheet the class-wide values still follow HeroData.
    game_.reset();
    // The global would otherwise point at the game screen just destroyed. The pending values are
    // static members of HeroAllocation, so they can be read and reset with no sheet alive.
    g_WinGame = nullptr;
    hero_.attributePoints = 5;
    ResetSheetAllocation();
    EXPECT_EQ(HeroAllocation::points, 5);
}

// The bag index is not a fixed offset from the slot number: slot 1 is index 96 and slot 8 is 103,
// but slot 0 is 100. CharacterTab::kSlotBag holds the pairing.
TEST_F(CharacterTabTest, RightPressOnAnEquipmentSlotRemovesItsItem) {
    PutItem(96, 4001, "铁盔");   // 头饰: slot 1, equipment number 1
    PutItem(103, 4002, "银戒");  // slot 8, equipment number 8
    Sheet().OnRButtonDown(0, Slot(1));
    Sheet().OnRButtonDown(0, Slot(8));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"remove 1", "remove 8"}));
    // An empty slot still counts as a slot, so the press does not fall through to the background,
    // where it would hide the sheet.
    Sheet().OnRButtonDown(0, Slot(4));  // empty: nothing, the sheet stays
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Sheet().IsVisible());
    Sheet().OnRButtonDown(0, At(150, 150));  // the background hides it
    EXPECT_FALSE(Sheet().IsVisible());
}

// Follows one item from its slot to the cursor and back to the sheet. The carried text holds the
// picture, a name and the id in decimal, while the "use" line has the id in hexadecimal: 6699 is
// sent as 1a2b.
TEST_F(CharacterTabTest, AnEquippedItemIsPickedUpAndACarriedItemIsUsedOncePerSecond) {
    PutItem(100, 0x1A2B, "时装");
    EXPECT_EQ(Sheet().OnLButtonDown(0, Slot(0)), 0);  // passed on
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kCarryItem);
    EXPECT_EQ(game_->bag->carriedSlot, 100);
    int32_t picture = 0, id = 0;
    ASSERT_TRUE(ParseCarriedItemText(game_->cursor.Carried(), &picture, &id));
    EXPECT_EQ(picture, 5);
    EXPECT_EQ(id, 0x1A2B);
    Sheet().OnLButtonDown(0, Slot(3));  // an empty slot while carrying: dropped onto the sheet
    // This first use starts the one-second limit that the drops below run into.
    EXPECT_EQ(Sent(), std::vector<std::string>{"use 1a2b#"});
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kNormal);

    // A second drop within a second is taken and ignored.
    game_->cursor.SetMode(CursorMode::kCarryItem, "5 x 6699");
    game_->bag->carriedSlot = 100;
    // 999 ms after the use the drop is still refused. The refused item stays on the cursor, so the
    // next press needs no new SetMode; by then 1999 ms have passed and the line goes out.
    clock_.Advance(999);
    Sheet().OnLButtonDown(0, At(150, 300));
    EXPECT_TRUE(Sent().empty());
    clock_.Advance(1000);
    Sheet().OnLButtonDown(0, At(150, 300));
    EXPECT_EQ(Sent(), std::vector<std::string>{"use 1a2b#"});
}

// A result of 0 passes the move on and 1 keeps it. The modes passed on here also end, while
// carrying, a chosen target and the start of giving outlast the move.
TEST_F(CharacterTabTest, AMoveOverTheBareSheetPassesOnAndLeavesAnUntargetedCursorMode) {
    const struct {
        CursorMode mode;
        int taken;
        CursorMode modeAfter;
    } cases[] = {{M::kNormal, 0, M::kNormal},     {M::kPlaceTarget, 0, M::kNormal},
                 {M::kAttack, 0, M::kAttackEnd},  // the attack mode ends in its end state
                 {M::kCarryItem, 1, M::kCarryItem}, {M::kTargeted, 1, M::kTargeted}, {M::kGiveStart, 1, M::kGiveStart}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ToInt(c.mode));
        game_->cursor.SetMode(c.mode, "5 x 6699");
        EXPECT_EQ(Sheet().OnMouseMove(0, At(150, 300)), c.taken);
        EXPECT_EQ(game_->cursor.Mode(), c.modeAfter);
    }
    game_->cursor.SetMode(CursorMode::kNormal, "");
}

// Bounding box of the pixels where two pictures differ: x0, y0, x1, y1 (inclusive), or
// all -1 when they are equal.
std::vector<int> DifferingBox(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, int w) {
    std::vector<int> box{-1, -1, -1, -1};
    // Both pictures must have the same size, because b is read at a's indexes.
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        // Pixels lie row by row: with a width of 800, index 1605 is x 5, y 2.
        const int x = static_cast<int>(i) % w, y = static_cast<int>(i) / w;
        // The first difference sets all four edges. Taking the minimum with the starting -1 would
        // keep the left and top edges at -1 for good.
        if (box[0] < 0) box = {x, y, x, y};
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    }
    return box;
}

// The opaque box of a picture drawn at (x, y).
std::vector<int> OpaqueBox(const TcbImage& image, int x, int y) {
    // The picture is drawn on a cleared bitmap and compared with an untouched one, so pixels that
    // come out as 0 do not count as part of it.
    WBitmap blank, drawn;
    blank.Create(800, 600);
    blank.Clear(0);
    drawn.Create(800, 600);
    drawn.Clear(0);
    // Drawn from a copy, since the image is const and DrawObject is given a plain pointer.
    WSprite sprite = image.sprite;
    drawn.DrawObject(&sprite, x, y, kDrawNormal);
    return DifferingBox(std::vector<uint16_t>(blank.Pixels(), blank.Pixels() + 800 * 600),
                        std::vector<uint16_t>(drawn.Pixels(), drawn.Pixels() + 800 * 600), 800);
}

TEST_F(CharacterTabTest, AnEquippedItemsIconCentresOnItsSlotAndTheHoveredSlotWearsTheHighlightFrame) {
    WCanvas canvas(800, 600);
    auto draw = [&] {
        canvas.Clear(0);
        canvas.EndFrame();
        Tab().Draw(&canvas, 0, 0);
        // Returns a copy, because the next call clears and redraws the same canvas.
        return std::vector<uint16_t>(canvas.Pixels(), canvas.Pixels() + 800 * 600);
    };
    // The same picture number that PutItem gives its items, so this is the icon the slot should
    // show.
    TcbImage* icon = LoadItemBagIcon(5);
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(icon->IsLoaded());
    ASSERT_TRUE(game_->hud.shortcutSelect.IsLoaded());
    for (int k : {1, 4, 8}) {
        SCOPED_TRACE(k);
        int sx, sy;
        CharacterTab::SlotPosition(k, &sx, &sy);
        // Takes off the item of the round before, which would otherwise be in the "empty" picture
        // too.
        for (BagSlot& s : game_->bag->slots) s = BagSlot();
        Tab().hoveredEquipSlot = 0;
        const std::vector<uint16_t> empty = draw();
        PutItem(CharacterTab::kSlotBag[k], 4001, "铁盔");
        const std::vector<uint16_t> worn = draw();
        // The centre lies 16 pixels in from the slot's corner: an icon 30 pixels wide would start
        // at sx + 1.
        EXPECT_EQ(DifferingBox(empty, worn, 800),
                  OpaqueBox(*icon, sx + 16 - icon->width / 2, sy + 16 - icon->height / 2));
        // The pointer over the slot: the frame at the slot's corner.
        Sheet().OnMouseMove(0, Slot(k));
        // hoveredEquipSlot holds the bag index of the slot under the pointer, not the slot number.
        ASSERT_EQ(Tab().hoveredEquipSlot, CharacterTab::kSlotBag[k]);
        const std::vector<uint16_t> hovered = draw();
        const std::vector<int> frame = OpaqueBox(game_->hud.shortcutSelect, sx, sy);
        const std::vector<int> got = DifferingBox(worn, hovered, 800);
        // -1 would mean that no frame was drawn. The box only has to lie within the frame's,
        // because a frame pixel of the same colour as what is under it makes no difference.
        ASSERT_NE(got[0], -1);
        EXPECT_GE(got[0], frame[0]);
        EXPECT_GE(got[1], frame[1]);
        EXPECT_LE(got[2], frame[2]);
        EXPECT_LE(got[3], frame[3]);
        // Away from it the frame goes.
        Sheet().OnMouseMove(0, At(150, 300));
        EXPECT_EQ(draw(), worn);
    }
}

// Each case breaks one condition for using an item: three item types that are not used by a drop,
// and the player's own open stall with an ordinary type 1 item.
TEST_F(CharacterTabTest, DropsThatMustNotUseTheItem) {
    const struct {
        const char* what;
        int type;
        bool stall;
    } cases[] = {{"type 3", 3, false}, {"type 24", 24, false}, {"type 25", 25, false}, {"own stall open", 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PutItem(5, 77, "物品", c.type);
        hero_.stallOpen = c.stall ? 1 : 0;
        game_->bag->carriedSlot = 5;
        game_->cursor.SetMode(CursorMode::kCarryItem, "5 物品 77");
        // Well past the one-second limit, so the limit cannot be the reason that nothing is sent.
        clock_.Advance(5000);
        Sheet().OnLButtonDown(0, At(150, 300));
        EXPECT_TRUE(Sent().empty());
    }
    // Above the tab strip nothing is used either.
    hero_.stallOpen = 0;
    // An ordinary item and a closed stall again, so only the height of the press is left as a
    // reason. The tab strip is pressed at height 55 elsewhere, and this press is at 30.
    PutItem(5, 77, "物品", 1);
    clock_.Advance(5000);
    Sheet().OnLButtonDown(0, At(200, 30));
    EXPECT_TRUE(Sent().empty());
}

// Only the two conditions together stop the use; the last two cases set one of them each and the
// item is used. The id 0x77 is 119 in the carried text and 77 in the line.
TEST_F(CharacterTabTest, ADropWhileTheBagShowsAPetsBelongingsIsIgnored) {
    const struct {
        const char* what;
        bool namedOwner, petSelected;
        bool used;
    } cases[] = {
        {"the bag in its named-owner mode with a pet selected", true, true, false},
        {"the named-owner mode without a selected pet", true, false, true},
        {"a selected pet with the bag in its own mode", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PutItem(5, 0x77, "物品", 1);
        game_->windows.Get<ItemWnd>().petMode = c.namedOwner ? 1 : 0;
        // selected is the pet's row, so 0 is a chosen pet and -1 is none.
        Sheet().Pets().selected = c.petSelected ? 0 : -1;
        game_->bag->carriedSlot = 5;
        game_->cursor.SetMode(CursorMode::kCarryItem, "5 x 119");
        clock_.Advance(5000);
        Sheet().OnLButtonDown(0, At(150, 300));
        EXPECT_EQ(Sent(), c.used ? std::vector<std::string>{"use 77#"} : std::vector<std::string>{});
    }
    Sheet().Pets().selected = -1;
    game_->windows.Get<ItemWnd>().petMode = 0;
}

TEST_F(CharacterTabTest, TheTitleListHidesOrShowsATitle) {
    // Without titles the button is not offered and a press there does nothing.
    EXPECT_FALSE(Active(&Tab().titleButton));
    Sheet().OnLButtonDown(0, At(284, 79));
    EXPECT_FALSE(Tab().titleListOpen);
    hero_.SetTitle("k1", "勇者");
    hero_.SetTitle("k22", "百战英雄");
    // The button is offered only when the tab's buttons are refreshed, so the titles have to be
    // set first.
    Sheet().RefreshTabButtons(PersonWnd::kCharacterTab);
    ASSERT_TRUE(Active(&Tab().titleButton));
    Click(Tab().titleButton);
    ASSERT_TRUE(Tab().titleListOpen);
    // One row for each of the two titles, and row 0 above them, which hides the title.
    EXPECT_EQ(Tab().TitleRows(), 3);
    // Row 2 (the second title), then row 0.
    Sheet().OnLButtonDown(0, At(200, 100 + 2 * CharacterTab::kTitleRowHeight + 4));
    EXPECT_FALSE(Tab().titleListOpen);
    // Choosing a row closes the list, so it is opened again for the second choice.
    Click(Tab().titleButton);
    Sheet().OnLButtonDown(0, At(200, 104));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"title show k22", "title hide"}));
}

TEST_F(CharacterTabTest, TheOpenTitleListSitsInTheWordFramesNinePieces) {
    hero_.SetTitle("k1", "勇者");
    Sheet().RefreshTabButtons(PersonWnd::kCharacterTab);
    Click(Tab().titleButton);
    ASSERT_TRUE(Tab().titleListOpen);
    WCanvas canvas(800, 600), alone(800, 600);
    canvas.Clear(0);
    canvas.EndFrame();
    Tab().Draw(&canvas, 0, 0);
    // The frame alone, as the game screen's pieces draw it round the rows.
    const TooltipFrame& f = game_->hud.TooltipFrameSet();
    ASSERT_NE(f.corners[0], nullptr);
    ASSERT_TRUE(f.corners[0]->IsLoaded());
    // The pieces go row by row from the top left, while corners runs clockwise; that is why
    // corners[3], the bottom left, comes before corners[2].
    TcbImage* const pieces[9] = {f.corners[0], f.top, f.corners[1], f.left, f.fill, f.right, f.corners[3], f.bottom, f.corners[2]};
    alone.Clear(0);
    alone.EndFrame();
    // The 12 is 6 pixels above and 6 below the rows: the frame starts at 94 and the first row at
    // 100.
    int w = 200, h = Tab().TitleRows() * CharacterTab::kTitleRowHeight + 12;  // only the left column is compared
    DrawFrameBox(&alone, 192, 94, &w, &h, pieces);
    // The left edge column and the corners down it: the text starts further right.
    const int cw = f.corners[0]->sprite.GetW();
    int compared = 0, coloured = 0;
    for (int y = 94; y < 94 + h; ++y)
        for (int x = 192; x < 192 + cw; ++x) {
            const uint16_t got = canvas.Pixels()[y * 800 + x], want = alone.Pixels()[y * 800 + x];
            EXPECT_EQ(got, want) << x << "," << y;
            ++compared;
            coloured += want != 0;
            // Stops at the first wrong pixel, so a misplaced frame gives one failure instead of
            // one for each pixel.
            if (got != want) return;
        }
    // Two blank areas would match as well, so over a quarter of the compared pixels must have a
    // colour.
    EXPECT_GT(coloured, compared / 4);
    // Closed, nothing is drawn there.
    Sheet().OnLButtonDown(0, At(200, 104));
    ASSERT_FALSE(Tab().titleListOpen);
    canvas.Clear(0);
    canvas.EndFrame();
    Tab().Draw(&canvas, 0, 0);
    // This pixel is in the second column of the frame's left edge, which starts at 192.
    EXPECT_EQ(canvas.Pixels()[100 * 800 + 193], 0);
}

// The limit is 28 bytes, or 14 Chinese characters of two bytes: 28 digits pass and 29 do not.
// Spaces and line breaks are taken out of the line, yet a box holding only spaces is not empty and
// sends an empty signature. The 77 is the own person's id from the fixture.
TEST_F(CharacterTabTest, TheSignatureIsCheckedBeforeItIsSent) {
    const struct {
        const char* typed;
        const char* notice;  // null: sent
        const char* line;
    } cases[] = {
        {"", "请输入签名!", nullptr},
        {"1234567890123456789012345678", nullptr, "sign 1 77 1234567890123456789012345678"},
        {"12345678901234567890123456789", "请不要超过14个中文字符!", nullptr},
        {"十四个中文字符十四个中文字符", nullptr, "sign 1 77 十四个中文字符十四个中文字符"},
        {"   ", nullptr, "sign 1 77 "},
        {"a b\r\nc", nullptr, "sign 1 77 abc"},
        {"说chatban", "签名不能包含敏感词汇!", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Keeps a refused case's notice from being read as the next case's.
        HideNotice();
        Tab().signBox.SetText(c.typed);
        Click(Tab().signButton);
        if (c.notice != nullptr) {
            EXPECT_EQ(ShownNotice(), c.notice);
            EXPECT_TRUE(Sent().empty());
        } else {
            EXPECT_TRUE(ShownNotice().empty());
            EXPECT_EQ(Sent(), std::vector<std::string>{c.line});
            EXPECT_STREQ(Tab().signBox.GetText(), "");
        }
    }
    // With a signature shown the button hides it instead.
    Tab().signShown = 1;
    // signShown is set directly here, so the refresh is what swaps the sign button for the hide
    // button.
    Sheet().RefreshTabButtons(PersonWnd::kCharacterTab);
    EXPECT_FALSE(Active(&Tab().signButton));
    Click(Tab().hideSignButton);
    EXPECT_EQ(Sent(), std::vector<std::string>{"sign 0 77"});
    EXPECT_EQ(Tab().signShown, 0);
}

// The three presses differ only in x: 40 is the character tab, 100 the pets and 140 the tribe.
// Only the tribe tab asks the server for something when it opens.
TEST_F(CharacterTabTest, TheTabStripSwitchesTabsAndTheTribeTabAsksForTheStatus) {
    Sheet().OnLButtonDown(0, At(100, 55));
    EXPECT_EQ(Sheet().tab, PersonWnd::kPetsTab);
    EXPECT_TRUE(Sent().empty());
    Sheet().OnLButtonDown(0, At(140, 55));
    EXPECT_EQ(Sheet().tab, PersonWnd::kTribeTab);
    EXPECT_EQ(Sent(), std::vector<std::string>{"org status"});
    EXPECT_TRUE(Active(&Sheet().Tribe().leaveButton));
    // The active buttons belong to the open tab, so the character tab's plus buttons leave the
    // list and come back with it.
    EXPECT_FALSE(Active(Tab().plusButtons[0].get()));
    Sheet().OnLButtonDown(0, At(40, 55));
    EXPECT_EQ(Sheet().tab, PersonWnd::kCharacterTab);
    EXPECT_TRUE(Active(Tab().plusButtons[0].get()));
    Sheet().SelectTab(3);  // out of range: ignored
    EXPECT_EQ(Sheet().tab, PersonWnd::kCharacterTab);
    EXPECT_TRUE(Active(&Sheet().CloseButton()));
    Click(Sheet().CloseButton());
    EXPECT_FALSE(Sheet().IsVisible());
}

TEST_F(CharacterTabTest, ThePreviewTurnsThroughEightDirections) {
    Click(Tab().turnLeftButton);
    EXPECT_EQ(Tab().preview->cur_dir, 1);
    Click(Tab().turnRightButton);
    Click(Tab().turnRightButton);
    // One turn left gives 1, and the two turns right go through 0 and wrap round to 7.
    EXPECT_EQ(Tab().preview->cur_dir, 7);
}
