/*
 * Lets the player hand bag items and money to one person, with the edit boxes as the source of the
 * amounts. A drop fills a row of slots and puts 1 in its count box; whatever is typed later stays
 * in the boxes and is read back through CountAmount and MoneyAmount. While the window is shown,
 * the trade session holds a callback to Offer(), so it sees the boxes as they are at that moment.
 * ShowSettledAmounts writes the session's cuts back into the boxes, before each drawing and before
 * sending. OpenFor must run before a give, since it sets the target and the money limit.
 */
#include "wnd/trade/givewnd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "commands/gamecommands.h"
#include "core/globals.h"
#include "core/itemicons.h"
#include "game/bag.h"
#include "game/hudimages.h"
#include "game/offeredcounts.h"
#include "game/screenrequests.h"
#include "model/gamestores.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "ui/cursorstate.h"
#include "ui/inputfocus.h"
#include "wnd/itemgrid.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"
#include "wnd/trade/traderequests.h"
#include "world/person.h"
#include "wnd/itemtext.h"

namespace {

constexpr int kGiveMoneyX = 19, kGiveMoneyY = 115, kGiveMoneyW = 114, kGiveMoneyH = 18;
constexpr int kGiveX = 54, kGiveY = 134;
// Used twice: as the most a count box takes and as the bound CountAmount applies when reading it.
constexpr int kGiveMaxCount = 100000;
// The rows start 38 pixels apart while a cell is 34 high, which leaves a 4-pixel strip between
// them that belongs to no slot.
constexpr int kGiveRowTops[2] = {35, 73};
// A hovered slot's hint is pinned at its row's top (its bottom a cell lower when it would
// pass the screen's bottom), centred on this x in the first column, a column further on in
// the others.
constexpr int kGiveHintCentreX = 48;
// A right press outside the slots hides the window unless it falls in this part.
constexpr int kGiveKeepLeft = 17, kGiveKeepTop = 55, kGiveKeepRight = 122, kGiveKeepBottom = 149;

// The slots' cells, row by row. A cell takes presses from a pixel below its corner, 33
// rows of them, and across its column of the 34-pixel columns from x 20; the left edge
// itself takes none.
const ItemGrid& GiveSlotGrid() {
    // Built once, on the first call, and shared: the cells are in window coordinates, so callers
    // subtract the window's x and y before asking.
    static const ItemGrid grid = [] {
        std::vector<ItemGrid::Cell> cells;
        for (int slot = 0; slot < GiveWnd::kSlots; ++slot) {
            // Slot 4, for example, is column 1 of the second row: left 20 + 34 = 54, top 73.
            const int column = slot % 3, top = kGiveRowTops[slot / 3];
            const int left = GiveWnd::kSlotLeft + GiveWnd::kCell * column;
            // Only the first column loses a pixel: its presses start at 21 and are 33 wide, while
            // the second column's start at 54 and are 34 wide.
            const int pressLeft = column == 0 ? left + 1 : left;
            cells.push_back({{left, top}, {pressLeft, top + 1, left + GiveWnd::kCell - pressLeft, 33}});
        }
        return ItemGrid(std::move(cells));
    }();
    return grid;
}

WindowLook GiveLook() {
    WindowLook look;
    look.pack = "give";
    look.background = "menu/give/back.tcb";
    look.width = 160;
    look.height = 165;
    look.home = {20, WindowHome::kCentred, GameWindowBase::kAboveHudHeight};
    return look;
}

// A box's number, 0 without one, within 0 .. most.
int32_t BoxNumber(const EditBox& box, int32_t most) {
    return static_cast<int32_t>(TypedNumber(box.GetText(), 0, most));
}

// Right and bottom edges are outside: the money box takes lx 19 to 132 and ly 115 to 132.
bool Inside(int lx, int ly, int left, int top, int w, int h) {
    return lx >= left && lx < left + w && ly >= top && ly < top + h;
}

}  // namespace

GiveWnd::GiveWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, GiveLook()),
      moneyBox(this, kGiveMoneyX, kGiveMoneyY, kGiveMoneyW, kGiveMoneyH, 1),
      context_(context) {
    moneyBox.SetNumeric(1);
    for (int k = 0; k < kSlots; ++k) {
        int cx, cy;
        SlotCorner(k, &cx, &cy);
        // Each count box covers its slot's whole cell and shares the slot's index; slots and
        // countBoxes must stay in step.
        countBoxes[k] = std::make_unique<EditBox>(this, cx, cy, kCell, kCell, 1);
        countBoxes[k]->SetNumeric(1);
        countBoxes[k]->SetMaxValue(kGiveMaxCount);
        countBoxes[k]->colour = wndkit::kWhite;
    }
    {
        WindowPackScope pack("give");
        // The click function captures nothing, so the window travels as the user pointer and is
        // cast back there.
        give_ = wndkit::MakeButton(
            this, kGiveX, kGiveY, "menu/share/newbutton.tca", "给予", nullptr,
            [](void* user) { static_cast<GiveWnd*>(user)->OnGiveClick(); }, this);
    }
    // The set works on a plain pointer; give_ keeps the ownership.
    buttons_.Assign({give_.get()});
    tooltipSource = this;
    // Has to come after the boxes are made, because ClearSlot dereferences every count box.
    Reset(0);
}

// The session's callback captured this window, so the give side is closed before the window goes
// away.
GiveWnd::~GiveWnd() { context_.stores().trade.Close(TradeSession::Side::kGive); }

int GiveWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    ClearSlots();
    moneyBox.Clear();
    moneyBox.focus = 0;
    moneyCaret_ = false;
    // With a limit of 0, MoneyAmount yields 0 until OpenFor sets the real one.
    moneyLimit_ = 0;
    targetIsPlayer = 1;
    target = 0;
    targetName[0] = '\0';
    hoveredSlot = 0;
    countSlot_ = -1;
    return 1;
}

// Empties the row, its description and its box together, so no old count or text is left for the
// next item. A slot out of range is ignored.
void GiveWnd::ClearSlot(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    slots[static_cast<size_t>(slot)] = GiveRow();
    descriptions_[slot].Clear();
    EditBox& box = *countBoxes[slot];
    if (box.focus != 0) {
        box.focus = 0;
        // The keyboard is released only if this very box holds it; another control's focus stays
        // untouched.
        if (InputFocusTarget() == &box) ReleaseInputFocus();
    }
    box.Clear();
    dirty = 1;
}

void GiveWnd::ClearSlots() {
    for (int k = 0; k < kSlots; ++k) ClearSlot(k);
}

// The boxes and slots are emptied before Show opens the session, so the first offer read from here
// is an empty one.
void GiveWnd::OpenFor(const Person& person) {
    moneyBox.Clear();
    // No hero, or money of 0 or less, gives a limit of 0. The limit is not renewed while the
    // window stays open.
    moneyLimit_ = g_HeroData != nullptr && g_HeroData->money > 0 ? g_HeroData->money : 0;
    moneyBox.SetCeiling(moneyLimit_);
    ClearSlots();
    Show(true);
    targetIsPlayer = person.is_player >= 1 ? 1 : 0;
    target = targetIsPlayer ? person.real_id : person.id;
    // The length is bounded by the field's size, so a name that fills charname without a
    // terminator is not read past its end.
    CopyGbkText(targetName, sizeof targetName, person.charname, strnlen(person.charname, sizeof person.charname));
    dirty = 1;
}

// ---- showing ----

void GiveWnd::Show(bool on) {
    const bool wasShown = shown != 0;
    if (on) {
        // Only on the change from hidden to shown; a repeated Show(true) leaves the bag where it
        // is.
        if (!wasShown) context_.trade().PlaceBagAside();
        PackWindow::Show(true);
        // The session gets a function and not a copy, so later typing needs no further notice to
        // it.
        context_.stores().trade.Open(TradeSession::Side::kGive, [this] { return Offer(); });
        return;
    }
    // Done even when the window was already hidden; the steps below run only for a window that was
    // shown.
    context_.stores().trade.Close(TradeSession::Side::kGive);
    if (!wasShown) return;
    bool hadKeyboard = false;
    for (EditBox* box : {&moneyBox, countBoxes[0].get(), countBoxes[1].get(), countBoxes[2].get(),
                         countBoxes[3].get(), countBoxes[4].get(), countBoxes[5].get()}) {
        // Remembered first and released once after the loop, so a keyboard held by some other
        // window is not taken away.
        if (InputFocusTarget() == box) hadKeyboard = true;
        box->focus = 0;
    }
    if (hadKeyboard) ReleaseInputFocus();
    moneyCaret_ = false;
    hoveredSlot = 0;
    // Otherwise a button that was down while the window closed would still be drawn down at the
    // next opening.
    if (give_ && give_->state == kButtonPressed) give_->state = kButtonNormal;
    PackWindow::Show(false);
    context_.trade().HideBag();
    context_.trade().CloseNumberPrompt();
}

// ---- the slots ----

void GiveWnd::SlotCorner(int slot, int* cx, int* cy) {
    *cx = kSlotLeft + kCell * (slot % 3);
    *cy = kGiveRowTops[slot / 3 % 2];
}

int32_t GiveWnd::MoneyAmount() const { return BoxNumber(moneyBox, moneyLimit_); }

// Reads the box and not the row's stored count, so a typed change takes effect at once. A slot out
// of range counts as 0.
int32_t GiveWnd::CountAmount(int slot) const {
    return slot >= 0 && slot < kSlots ? BoxNumber(*countBoxes[slot], kGiveMaxCount) : 0;
}

// Every focus flag is cleared before one is set, so a single box of the window has it. The flag
// and the global input target are separate and have to change together.
void GiveWnd::FocusMoney() {
    ReleaseInputFocus();
    for (auto& box : countBoxes) box->focus = 0;
    moneyBox.focus = 1;
    moneyBox.End();
    SetInputFocus(&moneyBox);
    moneyCaret_ = true;
    dirty = 1;
}

// The slot must be in 0 .. kSlots - 1; it is not checked here.
void GiveWnd::FocusCount(int slot) {
    ReleaseInputFocus();
    moneyBox.focus = 0;
    moneyCaret_ = false;
    for (auto& box : countBoxes) box->focus = 0;
    countBoxes[slot]->focus = 1;
    countBoxes[slot]->End();
    SetInputFocus(countBoxes[slot].get());
    dirty = 1;
}

// PutIntoGiveBox decides which row is filled, and everything after it uses the row it reports
// instead of the slot asked for.
bool GiveWnd::DropBagItem(int slot, int position) {
    const Bag& bag = context_.trade().GameBag();
    const GiveDrop drop = PutIntoGiveBox(bag, slots, targetIsPlayer != 0, slot, position, context_.screen(), this,
                                         [this](int count) { OnCountEntered(count); });
    // A refused drop leaves the cursor as it is, so the item is still being carried.
    if (drop.row < 0) return false;
    // The dialog answers later through OnCountEntered, which finds its row by this index.
    if (drop.asks) countSlot_ = drop.row;
    // Emptied first: if the bag has no known text yet, the slot must not keep the text of the item
    // before.
    descriptions_[drop.row].Clear();
    if (const char* text = bag.GetItemDescription(position); DescriptionKnown(text)) descriptions_[drop.row].Set(text);
    countBoxes[drop.row]->SetText("1");
    FocusCount(drop.row);
    // Ends the carrying, so the next press on an empty slot does not drop the same item again.
    context_.cursor().SetMode(CursorMode::kNormal);
    context_.cursor().dragValue = 0;
    return true;
}

// The row may have been emptied since the dialog opened; its answer is then dropped.
void GiveWnd::OnCountEntered(int count) {
    if (countSlot_ < 0 || countSlot_ >= kSlots || slots[static_cast<size_t>(countSlot_)].itemId == 0) return;
    if (count < 0) count = 0;
    char text[16];
    std::snprintf(text, sizeof text, "%d", count);
    countBoxes[countSlot_]->SetText(text);
    // Read back through the box, which keeps the stored count within 0 .. 100000.
    slots[static_cast<size_t>(countSlot_)].count = CountAmount(countSlot_);
    dirty = 1;
}

void GiveWnd::OnGiveClick() {
    // The order matters: settling needs the session's give side open, and Show(false) closes it.
    // The offer is read only after the boxes were corrected.
    ShowSettledAmounts();
    SendGiveOffer(targetIsPlayer != 0, target, Offer(), MoneyAmount());
    if (targetIsPlayer == 0) ClearSlot(0);
    Show(false);
}

// ---- the mouse ----

int GiveWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    // Comes before the button check, so a press on the give button also moves this side to the
    // front before anything is settled.
    context_.stores().trade.BringToFront(TradeSession::Side::kGive);
    const int px = PackedX(point), py = PackedY(point);
    if (buttons_.Press(keyState, point) != nullptr) return 1;
    const int slot = GiveSlotGrid().CellAt(px - x, py - y);
    // A press anywhere outside the slots and the button goes to the money box, not just one on the
    // box itself, and also starts a drag.
    if (slot < 0) {
        FocusMoney();
        SetDraggedWindow(this);
        return 1;
    }
    // Only an empty slot accepts the carried item; a filled one ignores the press.
    if (context_.cursor().Is(CursorMode::kCarryItem) && slots[static_cast<size_t>(slot)].itemId == 0)
        DropBagItem(slot, context_.trade().GameBag().carriedSlot);
    return 1;
}

int GiveWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    buttons_.Release(keyState, point);
    return 1;
}

void GiveWnd::AskDescription(int slot) {
    const GiveRow& s = slots[static_cast<size_t>(slot)];
    Bag* bag = &context_.trade().GameBag();
    if (s.itemId == 0 || descriptions_[slot].HasText()) return;
    // The bag keeps the item's text: its request rule is the one asked, its answer is
    // what the slot then shows.
    const int position = bag->FindItem(s.itemId);
    // The item may have left the bag since it was put here; there is then no place for an answer
    // to arrive.
    if (position < 0) return;
    BagSlot& item = bag->slots[position];
    // The answer reaches the bag's slot and not descriptions_; TooltipFor looks there when the
    // slot has no text of its own.
    AskDescriptionIfDue(item.description, sizeof item.description, CalendarTime(),
                        [&] { SendDescribeItem(item.itemId); });
}

int GiveWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    // A passing cursor shape is dropped on each move, and the link hand is set again below if the
    // pointer is still over a filled cell.
    if (!IsHeld(context_.cursor().Mode())) context_.cursor().CancelMode();
    const int px = PackedX(point), py = PackedY(point);
    if (buttons_.Move(keyState, point) != nullptr) return 1;
    const int slot = GiveSlotGrid().CellAt(px - x, py - y);
    // CellAt gives -1 outside the cells, which becomes 0, the value for no slot.
    hoveredSlot = slot + 1;
    if (slot < 0) return 1;
    {
        TooltipBox* tip = &context_.tooltip();
        int cx, cy;
        SlotCorner(slot, &cx, &cy);
        // Slot 4 has its corner at 54, 73: the hint's row is 73 to 107 and its centre 48 + 34 =
        // 82, all from the window's corner.
        tip->Pin(y + cy, y + cy + kCell, x + kGiveHintCentreX + (cx - kSlotLeft), 1);
        tip->subject = slot + 1;
    }
    if (slots[static_cast<size_t>(slot)].itemId == 0) return 1;
    AskDescription(slot);
    // A filled cell is a clickable entry: the pointer says so.
    if (CursorState& cursor = context_.cursor(); TakesLinkHand(cursor.Mode())) cursor.SetMode(CursorMode::kLinkHandStart);
    return 1;
}

int GiveWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    const int lx = px - x, ly = py - y;
    // Checked before the hiding rule, because the money box reaches to 132 and so past the right
    // edge of the part that keeps the window open.
    if (Inside(lx, ly, kGiveMoneyX, kGiveMoneyY, kGiveMoneyW, kGiveMoneyH) || buttons_.At(px, py) != nullptr) return 1;
    const int slot = GiveSlotGrid().CellAt(lx, ly);
    if (slot >= 0) {
        if (slots[static_cast<size_t>(slot)].itemId != 0) {
            // The row has to be intact while it is handed back, so it is cleared only afterwards.
            TakeBackFromGiveBox(slots, slot, context_.screen(), this);
            ClearSlot(slot);
            context_.trade().CloseNumberPrompt();
        }
        return 1;
    }
    // These edges are inclusive, unlike those in Inside: 17 and 122 still keep the window open.
    if (lx < kGiveKeepLeft || lx > kGiveKeepRight || ly < kGiveKeepTop || ly > kGiveKeepBottom) Show(false);
    return 1;
}

TooltipAnswer GiveWnd::TooltipFor(int subject, TooltipContent* out) {
    const int slot = subject - 1;
    // An empty slot answers None; a filled one whose text has not come yet answers Hidden further
    // down.
    if (slot < 0 || slot >= kSlots || slots[static_cast<size_t>(slot)].itemId == 0) return TooltipAnswer::None;
    const GiveRow& s = slots[static_cast<size_t>(slot)];
    const char* text = descriptions_[slot].HasText() ? descriptions_[slot].Raw() : nullptr;
    if (text == nullptr) {
        const Bag& bag = context_.trade().GameBag();
        const int position = bag.FindItem(s.itemId);
        if (position >= 0 && DescriptionKnown(bag.slots[position].description)) text = bag.slots[position].description;
    }
    if (text == nullptr) return TooltipAnswer::Hidden;
    return ShowItemTooltip(text, s.pictureId, out);
}

// ---- drawing ----

void GiveWnd::FormatTitle(char (&title)[kTitleBytes]) const {
    // The longest title fits: 39 bytes of name, two brackets, 11 characters of number and the
    // terminator make 53 of the 56 bytes.
    if (targetIsPlayer != 0) std::snprintf(title, sizeof title, "%s(%d)", targetName, target);
    else std::snprintf(title, sizeof title, "%s", targetName);
}

int GiveWnd::TitleX(const char* title) const {
    // Centred at 6 pixels a byte, never nearer the left edge than 8.
    const int titleX = (width - static_cast<int>(std::strlen(title)) * 6) / 2;
    // In the window's 160 pixels a title of 10 bytes starts at 50; one of 26 bytes would start at
    // 2 and is moved to 8.
    return titleX < 8 ? 8 : titleX;
}

void GiveWnd::ListParts(WindowParts& parts) const {
    PackWindow::ListParts(parts);
    char title[kTitleBytes];
    FormatTitle(title);
    parts.push_back(TextPart("title", TitleX(title), 15 - 6, title, 12));
}

void GiveWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    ShowSettledAmounts();
    // Front first: the name, the boxes, the items and their marks, the button, then the
    // background behind them.
    char title[kTitleBytes];
    FormatTitle(title);
    wndkit::DrawText12(canvas, x + TitleX(title), y + 15 - 6, title, wndkit::kWhite);
    for (int k = 0; k < kSlots; ++k)
        if (slots[static_cast<size_t>(k)].itemId != 0) countBoxes[k]->DrawAt(canvas, x + 2, y + 1, -1);
    moneyBox.DrawAt(canvas, x + 2, y + 3, moneyCaret_ ? 0 : -1);
    int pointerX = 0, pointerY = 0;
    ScreenCursorPosition(&pointerX, &pointerY);
    const ItemGrid& grid = GiveSlotGrid();
    const int pointed = IsVisible() ? grid.CellAt(pointerX - x, pointerY - y) : -1;
    const TcbImage* frame = &context_.trade().Hud().select;
    const TcbImage* forbid = &context_.trade().Hud().forbid;
    for (int k = 0; k < kSlots; ++k) {
        const ItemGrid::Corner c = grid.CornerOf(k);
        const int cx = c.x, cy = c.y;
        if (slots[static_cast<size_t>(k)].itemId != 0) {
            // hoveredSlot can be out of date, since a move onto the button returns before it is
            // updated; the frame therefore also needs the real pointer in the same cell.
            if (frame != nullptr && k == hoveredSlot - 1 && k == pointed)
                DrawPicture(canvas, *frame, x + cx + (kCell - frame->width) / 2, y + cy + (kCell - frame->height) / 2);
            ItemCellFace face;
            face.icon = LoadItemBagIcon(slots[static_cast<size_t>(k)].pictureId);
            grid.DrawCell(canvas, x, y, k, face);
        } else if (targetIsPlayer == 0 && k != 0 && forbid != nullptr) {
            // For an NPC the empty slots after the first carry this mark, centred in the cell.
            DrawPicture(canvas, *forbid, x + cx + (kCell - forbid->width) / 2, y + cy + (kCell - forbid->height) / 2);
        }
    }
    if (give_) give_->DrawAt(canvas, x, y, 255);
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}

// ---- the offer ----

ItemOffer GiveWnd::Offer() const {
    // Amounts come from the boxes and item ids from the rows; the count stored in a row is not
    // used here.
    ItemOffer offer;
    offer.limit = ItemOffer::Limit::kStackTotal;
    for (int row = 0; row < ItemOffer::kRows; ++row) {
        offer.itemId[row] = slots[static_cast<size_t>(row)].itemId;
        offer.amount[row] = CountAmount(row);
    }
    return offer;
}

void GiveWnd::ShowSettledAmounts() {
    const TradeSession& session = context_.stores().trade;
    if (!session.Shown(TradeSession::Side::kGive)) return;
    const ItemOffer offer = SettleOffers(context_.trade().GameBag(), session).give;
    for (int row = 0; row < ItemOffer::kRows; ++row) {
        // Rows that were not cut keep their text, so a number being typed is not rewritten at
        // every drawing.
        if (!offer.cut[row]) continue;
        char text[16];
        std::snprintf(text, sizeof text, "%d", offer.amount[row]);
        countBoxes[row]->SetText(text);
    }
}
