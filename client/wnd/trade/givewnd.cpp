#include "wnd/trade/givewnd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
#include "ui/noticebox.h"
#include "wnd/slotgrid.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"
#include "wnd/trade/traderequests.h"
#include "world/person.h"
#include "wnd/itemtext.h"

namespace {

constexpr int kGiveMoneyX = 19, kGiveMoneyY = 115, kGiveMoneyW = 114, kGiveMoneyH = 18;
constexpr int kGiveX = 54, kGiveY = 134;
// The slots take presses from x 21 to 121 and 33 rows of pixels from a row's top + 1.
constexpr int kSlotRight = 121, kRowPressHeight = 33;

WindowLook GiveLook() {
    WindowLook look;
    look.pack = "give";
    look.background = "menu/give/back.tcb";
    look.width = 160;
    look.height = 165;
    look.home = {20, WindowHome::kCentred, 550};
    return look;
}

void GiveClicked(void* user) { static_cast<GiveWnd*>(user)->OnGiveClick(); }

// A box's number, 0 without one, within 0 .. most.
int32_t BoxNumber(const EditBox& box, int32_t most) {
    return static_cast<int32_t>(TypedNumber(box.GetText(), 0, most));
}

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
        countBoxes[k] = std::make_unique<EditBox>(this, cx, cy, kCell, kCell, 1);
        countBoxes[k]->SetNumeric(1);
        countBoxes[k]->SetMaxValue(kMaxCount);
        countBoxes[k]->colour = wndkit::kWhite;
    }
    {
        WindowPackScope pack("give");
        give_ = wndkit::MakeButton(this, kGiveX, kGiveY, "menu/share/newbutton.tca", "给予", nullptr, GiveClicked, this);
    }
    tooltipSource = this;
    Reset(0);
}

GiveWnd::~GiveWnd() { context_.stores().trade.Close(TradeSession::Side::kGive); }

int GiveWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    ClearSlots();
    moneyBox.Clear();
    moneyBox.focus = 0;
    moneyCaret_ = false;
    moneyLimit = 0;
    targetIsPlayer = 1;
    target = 0;
    targetName[0] = '\0';
    hoveredSlot = 0;
    countSlot_ = -1;
    return 1;
}

void GiveWnd::ClearSlot(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    slots[slot] = GiveSlot();
    EditBox& box = *countBoxes[slot];
    if (box.focus != 0) {
        box.focus = 0;
        if (InputFocusTarget() == &box) ReleaseInputFocus();
    }
    box.Clear();
    dirty = 1;
}

void GiveWnd::ClearSlots() {
    for (int k = 0; k < kSlots; ++k) ClearSlot(k);
}

void GiveWnd::OpenFor(const Person& person) {
    moneyBox.Clear();
    moneyLimit = g_HeroData != nullptr && g_HeroData->money > 0 ? g_HeroData->money : 0;
    moneyBox.SetCeiling(moneyLimit);
    ClearSlots();
    Show(true);
    targetIsPlayer = person.is_player >= 1 ? 1 : 0;
    target = targetIsPlayer ? person.real_id : person.id;
    CopyGbkText(targetName, sizeof targetName, person.charname, strnlen(person.charname, sizeof person.charname));
    dirty = 1;
}

// ---- showing ----

void GiveWnd::Show(bool on) {
    const bool wasShown = shown != 0;
    if (on) {
        if (!wasShown) context_.trade().PlaceBagAside();
        PackWindow::Show(true);
        context_.stores().trade.Open(TradeSession::Side::kGive, [this] { return Offer(); });
        return;
    }
    context_.stores().trade.Close(TradeSession::Side::kGive);
    if (!wasShown) return;
    bool hadKeyboard = false;
    for (EditBox* box : {&moneyBox, countBoxes[0].get(), countBoxes[1].get(), countBoxes[2].get(),
                         countBoxes[3].get(), countBoxes[4].get(), countBoxes[5].get()}) {
        if (InputFocusTarget() == box) hadKeyboard = true;
        box->focus = 0;
    }
    if (hadKeyboard) ReleaseInputFocus();
    moneyCaret_ = false;
    hoveredSlot = 0;
    if (give_ && give_->state == kButtonPressed) give_->state = kButtonNormal;
    PackWindow::Show(false);
    context_.trade().HideBag();
    HideOwnCountDialog();
}

void GiveWnd::HideOwnCountDialog() { context_.screen().CloseNumberPromptOf(this); }

// ---- the slots ----

int GiveWnd::SlotAt(int lx, int ly) {
    if (lx <= kSlotLeft || lx > kSlotRight) return -1;
    const int column = (lx - kSlotLeft) / kColumnPitch;
    for (int row = 0; row < 2; ++row)
        if (ly > kRowTops[row] && ly <= kRowTops[row] + kRowPressHeight) return row * 3 + column;
    return -1;
}

void GiveWnd::SlotCorner(int slot, int* cx, int* cy) {
    *cx = kSlotLeft + kColumnPitch * (slot % 3);
    *cy = kRowTops[slot / 3 % 2];
}

int32_t GiveWnd::MoneyAmount() const { return BoxNumber(moneyBox, moneyLimit); }

int32_t GiveWnd::CountAmount(int slot) const {
    return slot >= 0 && slot < kSlots ? BoxNumber(*countBoxes[slot], kMaxCount) : 0;
}

void GiveWnd::FocusMoney() {
    ReleaseInputFocus();
    for (auto& box : countBoxes) box->focus = 0;
    moneyBox.focus = 1;
    moneyBox.End();
    SetInputFocus(&moneyBox);
    moneyCaret_ = true;
    dirty = 1;
}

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

bool GiveWnd::DropBagItem(int slot, int position) {
    Bag* bag = &context_.trade().GameBag();
    // Any position holding an item counts, the equipped ones (96..104) too.
    if (slot < 0 || slot >= kSlots || position < 0 || position >= Bag::kSlots ||
        !bag->HasItem(position))
        return false;
    const int32_t itemId = bag->GetItemId(position);
    if (targetIsPlayer != 0) {
        for (const GiveSlot& s : slots)
            if (s.itemId == itemId) return false;
    } else if (slot != 0) {
        TimedNotice(kOneItemForNpc);
        slot = 0;
    }
    const int32_t stack = bag->GetItemCount(position);
    if (stack >= 2) {
        countSlot_ = slot;
        context_.screen().AskNumber(this, stack, [this](int count) { OnCountEntered(count); }, {}, 1);
    }
    GiveSlot& s = slots[slot];
    s = GiveSlot();
    s.itemId = itemId;
    s.type = bag->GetItemType(position);
    s.pictureId = bag->GetItemPicture(position);
    s.count = 1;
    if (const char* text = bag->GetItemDescription(position); DescriptionKnown(text)) s.description.Set(text);
    countBoxes[slot]->SetText("1");
    FocusCount(slot);
    context_.cursor().SetMode(CursorMode::kNormal);
    context_.cursor().dragValue = 0;
    return true;
}

void GiveWnd::OnCountEntered(int count) {
    if (countSlot_ < 0 || countSlot_ >= kSlots || slots[countSlot_].itemId == 0) return;
    if (count < 0) count = 0;
    char text[16];
    std::snprintf(text, sizeof text, "%d", count);
    countBoxes[countSlot_]->SetText(text);
    slots[countSlot_].count = CountAmount(countSlot_);
    dirty = 1;
}

void GiveWnd::OnGiveClick() {
    ShowSettledAmounts();
    GiveItems items;
    for (int k = 0; k < kSlots; ++k) {
        if (slots[k].itemId == 0) continue;
        items.itemId[k] = slots[k].itemId;
        items.count[k] = CountAmount(k);
    }
    SendGive(targetIsPlayer != 0, target, items, MoneyAmount());
    if (targetIsPlayer == 0) ClearSlot(0);
    Show(false);
}

// ---- the mouse ----

int GiveWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    context_.stores().trade.BringToFront(TradeSession::Side::kGive);
    const int px = PackedX(point), py = PackedY(point);
    ImageButton* button = give_.get();
    if (wndkit::ButtonAt(&button, 1, *this, px, py) != nullptr) {
        wndkit::PressButton(button, keyState, point);
        return 1;
    }
    const int slot = SlotAt(px - x, py - y);
    if (slot < 0) {
        FocusMoney();
        SetDraggedWindow(this);
        return 1;
    }
    if (context_.cursor().Is(CursorMode::kCarryItem) && slots[slot].itemId == 0)
        DropBagItem(slot, context_.trade().GameBag().carriedSlot);
    return 1;
}

int GiveWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (!give_) return 1;
    ImageButton* button = give_.get();
    if (wndkit::ButtonAt(&button, 1, *this, PackedX(point), PackedY(point)) != nullptr) give_->OnMouseUp(keyState, point);
    else if (give_->state == kButtonPressed) give_->state = kButtonNormal;
    return 1;
}

void GiveWnd::AskDescription(int slot) {
    GiveSlot& s = slots[slot];
    Bag* bag = &context_.trade().GameBag();
    if (s.itemId == 0 || s.description.HasText()) return;
    // The bag keeps the item's text: its request rule is the one asked, its answer is
    // what the slot then shows.
    const int position = bag->FindItem(s.itemId);
    if (position < 0) return;
    BagSlot& item = bag->slots[position];
    AskDescriptionIfDue(item.description, sizeof item.description, CalendarTime(),
                        [&] { SendDescribeItem(item.itemId); });
}

int GiveWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    if (!CursorState::IsHeldMode(ScreenCursorMode())) CancelScreenCursorMode();
    const int px = PackedX(point), py = PackedY(point);
    ImageButton* button = give_.get();
    if (wndkit::ButtonAt(&button, 1, *this, px, py) != nullptr) {
        if (button->state != kButtonPressed) wndkit::HoverButton(button, *this, keyState, point);
        return 1;
    }
    if (button != nullptr) button->LeaveHover(keyState, point);
    const int slot = SlotAt(px - x, py - y);
    hoveredSlot = slot + 1;
    if (slot < 0) return 1;
    {
        TooltipBox* tip = &context_.tooltip();
        int cx, cy;
        SlotCorner(slot, &cx, &cy);
        tip->Pin(y + cy + kCell, y + cy - 2, x + cx + kCell / 2, 1);
        tip->subject = slot + 1;
    }
    if (slots[slot].itemId == 0) return 1;
    AskDescription(slot);
    // A filled cell is a clickable entry: the pointer says so.
    if (CursorState& cursor = context_.cursor(); !CursorState::IsHeldMode(cursor.mode) &&
                                                 !cursor.Is(CursorMode::kLinkHandStart) && !cursor.Is(CursorMode::kLinkHand))
        cursor.SetMode(CursorMode::kLinkHandStart);
    return 1;
}

int GiveWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    const int lx = px - x, ly = py - y;
    ImageButton* button = give_.get();
    if (Inside(lx, ly, kGiveMoneyX, kGiveMoneyY, kGiveMoneyW, kGiveMoneyH) || wndkit::ButtonAt(&button, 1, *this, px, py) != nullptr)
        return 1;
    const int slot = SlotAt(lx, ly);
    if (slot >= 0) {
        if (slots[slot].itemId != 0) {
            ClearSlot(slot);
            HideOwnCountDialog();
        }
        return 1;
    }
    if (lx < kKeepLeft || lx > kKeepRight || ly < kKeepTop || ly > kKeepBottom) Show(false);
    return 1;
}

TooltipAnswer GiveWnd::TooltipFor(int subject, TooltipContent* out) {
    const int slot = subject - 1;
    if (slot < 0 || slot >= kSlots || slots[slot].itemId == 0) return TooltipAnswer::None;
    const GiveSlot& s = slots[slot];
    const char* text = s.description.HasText() ? s.description.Raw() : nullptr;
    if (text == nullptr) {
        const Bag& bag = context_.trade().GameBag();
        const int position = bag.FindItem(s.itemId);
        if (position >= 0 && DescriptionKnown(bag.slots[position].description)) text = bag.slots[position].description;
    }
    if (text == nullptr) return TooltipAnswer::Hidden;
    return ShowItemTooltip(text, s.pictureId, out);
}

// ---- drawing ----

void GiveWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    ShowSettledAmounts();
    // Front first: the name, the boxes, the items and their marks, the button, then the
    // background behind them.
    char title[kNameBytes + 16];
    if (targetIsPlayer != 0) std::snprintf(title, sizeof title, "%s(%d)", targetName, target);
    else std::snprintf(title, sizeof title, "%s", targetName);
    int titleX = (width - static_cast<int>(std::strlen(title)) * 6) / 2;
    if (titleX < 8) titleX = 8;
    wndkit::DrawText12(canvas, x + titleX, y + 15 - 6, title, wndkit::kWhite);
    for (int k = 0; k < kSlots; ++k)
        if (slots[k].itemId != 0) countBoxes[k]->DrawAt(canvas, x + 2, y + 1, -1);
    moneyBox.DrawAt(canvas, x + 2, y + 3, moneyCaret_ ? 0 : -1);
    int pointerX = 0, pointerY = 0;
    ScreenCursorPosition(&pointerX, &pointerY);
    const int pointed = IsVisible() ? SlotAt(pointerX - x, pointerY - y) : -1;
    const TcbImage* frame = &context_.trade().Hud().select;
    const TcbImage* forbid = &context_.trade().Hud().forbid;
    for (int k = 0; k < kSlots; ++k) {
        int cx, cy;
        SlotCorner(k, &cx, &cy);
        if (slots[k].itemId != 0) {
            if (frame != nullptr && k == hoveredSlot - 1 && k == pointed)
                DrawPicture(canvas, *frame, x + cx + (kCell - frame->width) / 2, y + cy + (kCell - frame->height) / 2);
            DrawItemCell(canvas, x + cx, y + cy, LoadItemBagIcon(slots[k].pictureId), 0);
        } else if (targetIsPlayer == 0 && k != 0 && forbid != nullptr) {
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

static_assert(GiveWnd::kSlots == ItemOffer::kRows, "one offer row per slot");

ItemOffer GiveWnd::Offer() const {
    ItemOffer offer;
    offer.limit = ItemOffer::Limit::kStackTotal;
    for (int row = 0; row < ItemOffer::kRows; ++row) {
        offer.itemId[row] = slots[row].itemId;
        offer.amount[row] = CountAmount(row);
    }
    return offer;
}

void GiveWnd::ShowSettledAmounts() {
    const TradeSession& session = context_.stores().trade;
    if (!session.Shown(TradeSession::Side::kGive)) return;
    const ItemOffer offer = SettleOffers(context_.trade().GameBag(), session).give;
    for (int row = 0; row < ItemOffer::kRows; ++row) {
        if (!offer.cut[row]) continue;
        char text[16];
        std::snprintf(text, sizeof text, "%d", offer.amount[row]);
        countBoxes[row]->SetText(text);
    }
}
