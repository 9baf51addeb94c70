/*
 * Draws the player's bag one page at a time and turns presses, drags and hovering over its cells
 * into commands for the server. A mouse point becomes a bag-wide slot through BagSlotAt, and
 * UsableAt then decides whether that slot shows, picks up, uses or explains an item. Items are not
 * moved locally: a press or drop sends a command, and Draw reads the bag afresh on its next pass.
 * What is being dragged lives in the shared cursor state and in the bag's carriedSlot, so a drag
 * begun in one window can end in another. Hints are split in two: OnMouseMove pins the tooltip and
 * records a subject number, and TooltipFor later turns that number back into a tab or slot.
 */
#include "wnd/trade/itemwnd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/appsound.h"
#include "core/branding.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "core/itemicons.h"
#include "core/textconv.h"
#include "core/textwrap.h"
#include "engine/wapp.h"
#include "engine/wmsg.h"
#include "game/bag.h"
#include "game/hotkeybar.h"
#include "game/hudimages.h"
#include "game/panelrequests.h"
#include "game/screenrequests.h"
#include "game/shortcutbar.h"
#include "game/storagemoves.h"
#include "model/gamestores.h"
#include "model/herodata.h"
#include "model/itemtype.h"
#include "platform/clock.h"
#include "ui/control.h"
#include "ui/cursorstate.h"
#include "ui/inputcount.h"
#include "ui/inputfocus.h"
#include "wnd/itemtext.h"
#include "wnd/itemgrid.h"
#include "wnd/trade/shopwnd.h"
#include "wnd/trade/traderequests.h"
#include "wnd/wndcolours.h"
#include "world/person.h"

namespace {

// The cells of a page, a pitch each without gaps.
const ItemGrid& ItemBagGrid() {
    // Built once on first use. The pitch equals the cell size in both directions, so neighbouring
    // cells touch and no point between two of them misses both.
    static const ItemGrid grid(SlotGrid{ItemWnd::kGridX, ItemWnd::kGridY, Bag::kColumns, Bag::kRows,
                                        ItemWnd::kCellSize, ItemWnd::kCellSize, ItemWnd::kCellSize, ItemWnd::kCellSize});
    return grid;
}

constexpr uint32_t kItemMallColour = 0xE8E682;
// Presses on the page tabs count from x 15 to 214 and y 240 to 254, hints down to y 261
// and across to x 210.
constexpr TabArea kItemTabClicks{15, 240, 214, 254};
constexpr TabArea kItemTabHints{15, 240, 210, 261};
// A second use within this many milliseconds is ignored.
constexpr uint32_t kItemUseInterval = 1000;

WindowLook ItemLook() {
    WindowLook look;
    look.pack = "itemwnd";
    look.background = "menu/itemwnd/back.tcb";
    look.width = 252;
    look.height = 345;
    look.closeX = 190;
    look.closeY = 18;
    look.home = {450, WindowHome::kCentred, WCanvas::kViewHeight};
    return look;
}

const char* const kItemTabLabels[ItemWnd::kPages] = {"行囊", "背包", "背包", "背包"};

// Missing hero data counts as no stall, so the callers need no null check of their own.
bool StallOpen() { return g_HeroData != nullptr && g_HeroData->stallOpen != 0; }

// The bag's slots follow the description rule of every cache.
void AskDescription(BagSlot& item) {
    // The time of asking is stamped into the item's own description buffer after sending. Hovering
    // calls this on each mouse move, and without the stamp every move could send the request
    // again.
    const std::time_t now = CalendarTime();
    if (!DescriptionRequestDue(item.description, now)) return;
    SendDescribeItem(item.itemId);
    StampDescriptionRequest(item.description, sizeof item.description, now);
}

// The id of the own pet the character sheet selected, 0 for none.
int32_t SheetPetId(const PetBook& book) {
    // A selection that is negative or past the own pets gives 0, which UseAt takes as no pet and
    // sends nothing.
    const int index = book.sheetSelected;
    return index >= 0 && index < book.OwnCount() ? book.At(index).id : 0;
}

// The selected target while it exists, carries its id and lives.
Person* UsableTarget() {
    if (!IsSelectedTargetValid()) return nullptr;
    Person* p = SelectedTarget.Get();
    return p != nullptr && p->id > 0 && p->if_die == 0 ? p : nullptr;
}

// 12-px text; a number centred in width at 6 pixels a digit.
void Text12(WCanvas* canvas, int x, int y, const char* text, uint32_t colour) {
    if (g_AppFonts != nullptr) DrawColorText12(canvas, *g_AppFonts, x, y, ToDisplayText(text), colour, 0, false);
}
// Commas take 6 pixels like the digits. 1234567 becomes "1,234,567", 9 characters or 54 pixels, so
// in a width of 188 it starts (188 - 54) / 2 = 67 pixels right of x. A number wider than its field
// gets a negative offset and spreads out on both sides. If formatting fails, nothing is drawn.
void ItemCentred12(WCanvas* canvas, int x, int width, int y, int value, uint32_t colour) {
    char text[32];
    if (FormatGroupedNumber(value, text, sizeof text, 3, ",") == nullptr) return;
    const int w = static_cast<int>(std::strlen(text)) * 6;
    Text12(canvas, x + (width - w) / 2, y, text, colour);
}

}  // namespace

// The selection picture is loaded while the pack scope is alive, and the scope closes before the
// rest runs. Reset comes last because it settles the tabs, which must already be built.
ItemWnd::ItemWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, ItemLook()),
      context_(context),
      tabs_(this, kPages, kTabX, kTabY, kTabStep, "menu/share/newbutton.tca", kItemTabLabels) {
    {
        WindowPackScope pack("itemwnd");
        selection_.Load("menu/share/selbox.tcb");
    }
    tooltipSource = this;
    Reset(0);
}

// Brings the tab buttons in line with pages_ and currentPage. It has to run after either of them
// changes, or the buttons show the old state.
void ItemWnd::SettleTabs() {
    for (int page = 0; page < kPages; ++page) tabs_.SetUsable(page, pages_.HasTab(page));
    tabs_.SetCurrent(currentPage);
}

// Opening starts at the first page. Pet mode is dropped on opening and on closing, so a caller who
// wants it must set petMode after this call, as ShowOtherPlayer does.
void ItemWnd::Show(bool on) {
    if (on) currentPage = 0;
    petMode = 0;
    SettleTabs();
    PackWindow::Show(on);
}

int ItemWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    currentPage = 0;
    selectedCell = -1;
    lastClicked = -1;
    petMode = 0;
    pages_ = BagPageFlags();
    for (auto& text : pageTexts) text.Clear();
    SettleTabs();
    return 1;
}

// The page hints are cleared with the flags, since texts fetched for the former pages may no
// longer apply; hovering a tab asks for them again.
void ItemWnd::SetPageFlags(int32_t flags) {
    pages_ = BagPageFlags::Split(flags);
    for (auto& text : pageTexts) text.Clear();
    SettleTabs();
    dirty = 1;
}

// Turns a screen point into a bag-wide slot, or -1 outside the cells. Cell 3 of page 2 is slot 2 *
// kCellsPerPage + 3. The slot may be empty; UsableAt checks that.
int ItemWnd::BagSlotAt(int px, int py) const {
    const int cell = ItemBagGrid().CellAt(px - x, py - y);
    return cell < 0 ? -1 : currentPage * kCellsPerPage + cell;
}

// The remainder lets callers pass either a bag-wide slot or a cell of the page: Draw does the
// first for the forbidden marks and the second for the selection.
void ItemWnd::CellOrigin(int position, int* cx, int* cy) const {
    const ItemGrid::Corner corner = ItemBagGrid().CornerOf(position % kCellsPerPage);
    *cx = x + corner.x;
    *cy = y + corner.y;
}

// The common test for drawing, picking up, using and hints. In pet mode an item that is not for
// pets fails it and so behaves like an empty cell everywhere it is asked.
bool ItemWnd::UsableAt(int position) const {
    const Bag* bag = &context_.trade().GameBag();
    if (bag == nullptr || position < 0 || position >= Bag::kBagSlots || !bag->HasItem(position)) return false;
    return petMode == 0 || IsPetItem(bag->GetItemType(position));
}

// Leaves 40 pixels free at the right edge of the view and sits 10 pixels above the vertical
// middle.
void ItemWnd::StandAside() {
    x = WCanvas::kViewWidth - 40 - width;
    y = (WCanvas::kViewHeight - height) / 2 - 10;
    dirty = 1;
}

// Show clears petMode, so the mode is set after it; the other way round the window would open as
// the ordinary bag.
void ItemWnd::ShowOtherPlayer(const char*) {
    Show(true);
    petMode = 1;
}

// ---- drawing ----

void ItemWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    // Front first: the heading, the tabs and the close button, the selection, the items,
    // the forbidden marks, the currencies and the background behind them all.
    Text12(canvas, x + 105, y + 20, currentPage == 0 ? "行 囊" : "背 包", wndkit::kWhite);
    tabs_.Draw(canvas, *this);
    if (close_) close_->DrawAt(canvas, x, y, 140);
    // selectedCell counts within the page, not the bag, so the frame keeps its place on screen
    // when the page turns.
    if (selectedCell >= 0 && selectedCell < kCellsPerPage) {
        int cx, cy;
        CellOrigin(selectedCell, &cx, &cy);
        // The shared frame is a pixel wider than the cell on every side.
        DrawPicture(canvas, selection_, cx - 1, cy - 1);
    }
    Bag* bag = &context_.trade().GameBag();
    const TcaAnimation* mask = &context_.trade().Hud().freeze;
    const int maskFrames = mask != nullptr ? mask->frameCount : 0;
    const bool names = AltKeyHeld();
    const int32_t heroLevel = g_HeroData != nullptr ? g_HeroData->level : 0;
    const uint32_t now = timeGetTime();
    // The face is filled only for a cell that passes UsableAt. In pet mode the other items are
    // therefore left out of the page, though they remain in the bag.
    ItemBagGrid().Draw(canvas, x, y, [&](int cell, ItemCellFace& face) {
        const int position = currentPage * kCellsPerPage + cell;
        if (!UsableAt(position)) return false;
        face.icon = bag->GetItemIcon(position);
        face.count = bag->GetItemCount(position);
        face.faded = bag->IsOnSale(position);  // in the own stall
        if (names) {
            face.name = bag->GetItemName(position);
            face.nameColour = bag->GetQualityColour(position);
        }
        face.mask = mask;
        int32_t seconds = 0;
        uint32_t start = 0;
        // A level the hero has not reached comes before any cooldown and holds the mask at frame
        // 0, or -1 when the mask has no frames. Without hero data the level is 0, so an item that
        // requires level 1 is masked too.
        if (bag->GetRequiredLevel(position) > heroLevel) {
            face.maskFrame = maskFrames > 0 ? 0 : -1;
        } else if (bag->ShownCooldown(position, &seconds, &start)) {
            // Both times are unsigned milliseconds, so the difference stays right when timeGetTime
            // wraps round to 0.
            face.maskFrame = ItemCooldownFrame(now - start, seconds, maskFrames);
        }
        return true;
    });
    const TcbImage* forbid = &context_.trade().Hud().forbid;
    for (int cell = 0; forbid != nullptr && cell < kCellsPerPage; ++cell) {
        if (!pages_.CellMarked(currentPage, cell)) continue;
        int cx, cy;
        CellOrigin(currentPage * kCellsPerPage + cell, &cx, &cy);
        DrawPicture(canvas, *forbid, cx - 2, cy - 2);
    }
    // One amount is shown as two units, 100 of the smaller to one of the larger: 12345 is drawn as
    // 123 and 45, and 7 as 0 and 7. The remainder is not padded with a zero.
    const int32_t mall = g_HeroData != nullptr ? g_HeroData->mallCurrency : 0;
    const int32_t money = g_HeroData != nullptr ? g_HeroData->money : 0;
    ItemCentred12(canvas, x + 23, 95, y + 295, mall / 100, kItemMallColour);
    Text12(canvas, x + 118, y + 295, "元宝", kItemMallColour);
    ItemCentred12(canvas, x + 146, 65, y + 295, mall % 100, kItemMallColour);
    Text12(canvas, x + 212, y + 295, "金", kItemMallColour);
    ItemCentred12(canvas, x + 23, 188, y + 318, money, wndkit::kWhite);
    Text12(canvas, x + 212, y + 320, "银", wndkit::kWhite);
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}

// ---- presses ----

void ItemWnd::OnPageTab(int page) {
    CursorState* cursor = &context_.cursor();
    Bag* bag = &context_.trade().GameBag();
    // With an item in hand, a tab is a place to drop it and the page does not turn. The item is
    // sent to that page, counted from 1 in the command, unless it is the page already shown or the
    // own stall is open. The carry ends in each of these cases.
    if (cursor != nullptr && cursor->Is(CursorMode::kCarryItem)) {
        if (page != currentPage && !StallOpen() && bag != nullptr && bag->HasItem(bag->carriedSlot))
            SendMoveItemToPage(bag->GetItemId(bag->carriedSlot), page + 1);
        cursor->SetMode(CursorMode::kNormal);
        cursor->dragValue = 0;
        return;
    }
    if (page >= 0 && page < kPages) currentPage = page;
    SettleTabs();
    dirty = 1;
}

// The order of the tests decides who gets the press: the close button, the current tab, a shortcut
// or hotkey drag, the other tabs, then the cells. The two drags come before the cells so that
// letting go of a key over an item does not pick that item up.
int ItemWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (CloseButtonAt(px, py) != nullptr) return PackWindow::OnLButtonDown(keyState, point);
    CursorState* cursor = &context_.cursor();
    Bag* bag = &context_.trade().GameBag();
    // The current page's tab is the one tab that is a button everywhere.
    if (tabs_.ButtonAt(*this, px, py) == currentPage) {
        PlaySoundEffect(kSoundButton);
        ReleaseInputFocus();
        OnPageTab(currentPage);
        return 1;
    }
    if (cursor != nullptr && cursor->Is(CursorMode::kDragSlotItem)) {
        // The cursor carries the key number as text. Text that is not a number reads as 0, fails
        // the range test and clears no key, but the drag still ends.
        const int key = std::atoi(cursor->carried);
        if (key >= 1 && key <= 40) {
            SendClearKey(key);
            cursor->dragValue = 0;
            context_.panels().BindShortcutKey(key, "0");
        }
        cursor->SetMode(CursorMode::kNormal);
        return 1;
    }
    if (cursor != nullptr && cursor->Is(CursorMode::kDragHotkeyItem)) {
        const int index = cursor->dragValue;
        if (index >= 0 && index < HotkeyBar::kSlots) {
            // Emptying the slot tells the server its key is free.
            context_.trade().EmptyHotkeySlot(index);
            cursor->dragValue = 0;
            cursor->SetMode(CursorMode::kNormal);
        }
        return 1;
    }
    const int wx = px - x, wy = py - y;
    if (const int tab = tabs_.TabFromPoint(wx, wy, kItemTabClicks); tab >= 0 && CurrentBranding().bagTabsTurnPages) {
        // A press on a page whose value is below 1 is swallowed here, so it neither turns the page
        // nor starts dragging the window.
        if (PageValue(tab) < 1) return 1;
        PlaySoundEffect(kSoundButton);
        OnPageTab(tab);
        return 1;
    }
    const int position = BagSlotAt(px, py);
    if (position < 0 || bag == nullptr || cursor == nullptr) {
        SetDraggedWindow(this);
        return 1;
    }
    // The same press is kept twice: selectedCell within the page for the frame, lastClicked within
    // the whole bag.
    selectedCell = position % kCellsPerPage;
    lastClicked = position;
    dirty = 1;
    if (cursor->Is(CursorMode::kCarryItem)) PressCellCarrying(*bag, *cursor, position);
    else PressCellEmptyHanded(*bag, *cursor, position, keyState);
    return 1;
}

void ItemWnd::PressCellCarrying(Bag& bag, CursorState& cursor, int position) {
    // With the own stall open nothing is sent and the item stays on the pointer.
    if (StallOpen()) return;
    const int carried = bag.carriedSlot;
    if (Bag::IsEquipPosition(carried)) {
        // An equipped item put on the bag is taken off.
        SendTakeOff(Bag::EquipNumberOf(carried));
    } else if (position != carried && bag.HasItem(carried)) {
        // Dropping an item back on its own slot sends nothing and merely ends the carry. The item
        // goes by its id, the target by the server's own slot number.
        SendMoveItem(bag.GetItemId(carried), Bag::ServerSlotOf(position));
    }
    cursor.SetMode(CursorMode::kNormal);
    cursor.dragValue = 0;
}

void ItemWnd::PressCellEmptyHanded(Bag& bag, CursorState& cursor, int position, uint32_t keyState) {
    StorageStore& box = context_.stores().storage;
    const bool storageDrag = cursor.Is(CursorMode::kCarryStorage) && box.IsOpen();
    // A slot with flags set is handled like an empty one: it cannot be picked up, and the press
    // drags the window unless a storage item is being carried.
    if (!UsableAt(position) || bag.slots[position].flags != 0) {
        if (!storageDrag) {
            SetDraggedWindow(this);
            return;
        }
        // A storage item taken out into this cell.
        TakeFromStorage(box, bag, position, context_.screen());
        cursor.SetMode(CursorMode::kNormal);
        cursor.dragValue = 0;
        return;
    }
    // The application hands windows the message, not the key flags: Shift is read from
    // the keyboard's state, as every window reads it.
    if ((GetKeyState(VK_SHIFT) & 0x8000) != 0) {
        context_.trade().LinkItemInChat(bag.GetQualityColour(position), bag.GetItemName(position),
                                        bag.GetItemId(position));
        return;
    }
    // This stands below the Shift branch so that items can still be linked in chat while the stall
    // is open; only picking up is barred.
    if (StallOpen()) return;
    // A storage item dropped on an occupied cell is not exchanged with what lies there: the carry
    // is cancelled and no command is sent.
    if (storageDrag) {
        box.ClearCarried();
        cursor.SetMode(CursorMode::kNormal);
        cursor.dragValue = 0;
        return;
    }
    // Picked up: the pointer carries the item's picture until it is put down.
    bag.carriedSlot = position;
    // carriedSlot is what OnPageTab and PressCellCarrying read at the drop; this text and picture
    // travel with the cursor.
    char text[CursorState::kCarriedSize];
    FormatCarriedItemText(text, sizeof text, bag.GetItemPicture(position), bag.GetItemName(position),
                          bag.GetItemId(position));
    ItemGrid::StartCarry(cursor, CursorMode::kCarryItem, bag.GetItemPicture(position), text);
}

int ItemWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (tabs_.ButtonAt(*this, PackedX(point), PackedY(point)) == currentPage && currentPage >= 0)
        tabs_.Button(currentPage)->state = kButtonHover;
    return PackWindow::OnLButtonUp(keyState, point);
}

// A right press outside the cells closes the window. On a cell it selects first, so the frame
// moves even when the item cannot be used or the press comes too soon.
int ItemWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    const int position = BagSlotAt(PackedX(point), PackedY(point));
    if (position < 0) {
        Show(false);
        return 1;
    }
    selectedCell = position % kCellsPerPage;
    lastClicked = position;
    dirty = 1;
    Bag* bag = &context_.trade().GameBag();
    if (bag == nullptr || !UsableAt(position) || StallOpen()) return 1;
    const uint32_t now = timeGetTime();
    // used_ lets the first use through whatever the clock reads. After a use at 5000, a press at
    // 5900 is ignored and one at 6000 passes. The time is taken before UseAt runs, so a press that
    // ends up sending nothing also starts the interval.
    if (used_ && now - lastUse_ < kItemUseInterval) return 1;
    used_ = true;
    lastUse_ = now;
    UseAt(*bag, position);
    return 1;
}

void ItemWnd::UseAt(Bag& bag, int position) {
    const int32_t itemId = bag.GetItemId(position);
    if (petMode != 0) {
        if (const int32_t pet = SheetPetId(context_.stores().pets); pet != 0) SendUseItemOnPet(itemId, pet);
        return;
    }
    const int type = bag.GetItemType(position);
    // Types without a use of their own go straight to the server; the switch below sees only the
    // others.
    if (!HasOwnUse(type)) {
        SendUseItem(itemId);
        return;
    }
    switch (ToItemType(type)) {
    case ItemType::kSellable:
        // The item is offered to the shop on show first, and is used in the ordinary way if that
        // declines.
        if (!context_.trade().SellToShownShop(itemId)) SendUseItem(itemId);
        return;
    case ItemType::kUsedOnTarget: {
        // Needs a living target, otherwise nothing is sent. Players are addressed by real_id and
        // others by id, through different commands, so the two numbers must not be swapped.
        Person* target = UsableTarget();
        if (target == nullptr) return;
        if (target->is_player != 0) SendUseItemOnPlayer(itemId, target->real_id);
        else if (bag.GetItemPicture(position) == kCatchRopePicture)
            context_.trade().AskCatchPet();  // the catching window throws the rope itself
        else SendUseItemOn(itemId, target->id);
        return;
    }
    case ItemType::kWorldMapItem:
        // The map item opens the world map on the view last left.
        context_.trade().OpenWorldMap();
        return;
    default:
        return;
    }
}

// ---- mouse movement and hints ----

int ItemWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    const int wx = px - x, wy = py - y;
    CursorState* cursor = &context_.cursor();
    TooltipBox* tip = &context_.tooltip();
    // The current page's tab stays lit whether the mouse is over it or not: it is not
    // handed to the hover tracking, whose leave would put it out.
    if (const int tab = tabs_.ButtonAt(*this, px, py); tab == currentPage && tab >= 0)
        tabs_.Button(tab)->state = kButtonHover;
    if (const int tab = tabs_.TabFromPoint(wx, wy, kItemTabHints); tab >= 0 && tip != nullptr) {
        // The hint may go below the tab or above it, centred on a point 25 pixels into the tab.
        // Control runs on afterwards, so the base window still sees a move that lies outside the
        // cells.
        tip->Pin(y + kTabY + 22, y + kTabY - 2, x + kTabX + kTabStep * tab + 25, 1);
        tip->subject = kTabSubject + tab;
        // The first page has no text to ask for, which is why pageTexts is indexed by tab - 1. The
        // request names the page's first slot counted from 1, so tab 2 asks for 2 * kCellsPerPage
        // + 1.
        if (tab >= 1 && PageValue(tab) != 0) {
            pageTexts[tab - 1].AskIfDue(CalendarTime(), [tab] { SendDescribeBagTab(kCellsPerPage * tab + 1); });
        }
    }
    const int position = BagSlotAt(px, py);
    if (position < 0) {
        PackWindow::OnMouseMove(keyState, point);
        return 1;
    }
    Bag* bag = &context_.trade().GameBag();
    if (bag == nullptr || !UsableAt(position)) {
        // Leaving an item for an empty cell takes the link hand away again; the other cursor
        // modes, such as a carried item, are left alone.
        if (cursor != nullptr && ShowsLinkHand(cursor->Mode()))
            cursor->SetMode(CursorMode::kLinkHandEnd);
        return 1;
    }
    if (tip != nullptr) {
        int cx, cy;
        CellOrigin(position, &cx, &cy);
        // Below the cell, or ending above it near the bottom of the screen.
        tip->Pin(cy + kCellSize, cy - 2, cx + kCellSize / 2, 1);
        // Slots are numbered from 1 here, and TooltipFor subtracts the 1 again. Change both
        // together.
        tip->subject = position + 1;
    }
    AskDescription(bag->slots[position]);
    if (cursor != nullptr && TakesLinkHand(cursor->Mode())) cursor->SetMode(CursorMode::kLinkHandStart);
    return 1;
}

// Tab subjects are tested first, so kTabSubject must lie above the highest slot number plus one,
// or some items would answer as tabs.
TooltipAnswer ItemWnd::TooltipFor(int subject, TooltipContent* out) {
    if (subject >= kTabSubject && subject < kTabSubject + kPages) {
        // The first tab has no text; the others show theirs once it came.
        const int tab = subject - kTabSubject;
        if (tab == 0 || !pageTexts[tab - 1].HasText()) return TooltipAnswer::Hidden;
        out->text = pageTexts[tab - 1].Shown();
        out->drawer = TooltipDrawer::TextBox;
        return TooltipAnswer::Show;
    }
    Bag* bag = &context_.trade().GameBag();
    const int position = subject - 1;
    // The slot is checked again because the item may have gone since the mouse last moved. No item
    // gives None, while an item whose description has not come yet gives Hidden.
    if (bag == nullptr || !UsableAt(position)) return TooltipAnswer::None;
    const char* description = bag->GetItemDescription(position);
    if (!TooltipDescriptionPresent(description)) return TooltipAnswer::Hidden;
    return ShowItemTooltip(description, bag->GetItemPicture(position), out);
}

