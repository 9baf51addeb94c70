/*
 * Lets the team leader pick one member and give that member a dropped item. AddItem turns the
 * offered ids into rows, keeping members and list_ in step so that a row number is an index into
 * both. A click in the list sets chosenRow, and OK sends that member's id with the item's id and
 * hides the window. The description works by question and answer: the mouse over the icon asks,
 * and TooltipFor shows the text when it is there.
 */
#include "wnd/trade/distributewnd.h"

#include <cstring>

#include "commands/gamecommands.h"
#include "core/itemicons.h"
#include "core/textconv.h"
#include "game/windowcontext.h"
#include "model/teamroster.h"
#include "platform/clock.h"
#include "ui/inputcount.h"
#include "wnd/slotgrid.h"
#include "wnd/windowkit.h"
#include "wnd/itemtext.h"

namespace {

constexpr uint32_t kDistributeBlack = 0x000000, kChosenBar = 0xEF8B45;
constexpr int kDistributeNameX = 45, kDistributeNameY = 10;

WindowLook DistributeLook() {
    WindowLook look;
    look.pack = "distribute";
    look.background = "menu/distribute/back.tcb";
    look.width = 120;
    look.height = 200;
    return look;
}

void DistributeOkClicked(void* user) { static_cast<DistributeWnd*>(user)->OnOkClick(); }

bool OverIcon(int wx, int wy) {
    return wx >= DistributeWnd::kIconLeft && wx <= DistributeWnd::kIconRight && wy >= DistributeWnd::kIconTop &&
           wy <= DistributeWnd::kIconBottom;
}

}  // namespace

DistributeWnd::DistributeWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, DistributeLook()), context_(context) {
    {
        WindowPackScope pack("distribute");
        ok_ = wndkit::MakeButton(this, kButtonX, kButtonY, "menu/share/new_button.tca", "分配道具", nullptr, DistributeOkClicked,
                                 this);
    }
    list_ = std::make_unique<ListCtrl>(this, kListX, kListY, kListW, kListH, nullptr, 0);
    list_->SetDefaultColor(kDistributeBlack);
    list_->SetSelectionBarColor(kChosenBar, 0);
    list_->SetColumnAlign(2, 0);  // the names centred
    tooltipSource = this;
    // Comes last because Reset clears the list and the rows made ready above.
    Reset(0);
}

DistributeWnd::~DistributeWnd() {
}

int DistributeWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    for (Member& m : members) m = Member();
    memberCount_ = 0;
    chosenRow = -1;
    itemId = 0;
    pictureId = 0;
    itemName[0] = '\0';
    description.Clear();
    if (list_) list_->Clear();
    return 1;
}

void DistributeWnd::AddItem(const LootShare& share, const TeamRoster& roster) {
    for (Member& m : members) m = Member();
    memberCount_ = 0;
    chosenRow = -1;
    itemId = share.itemId;
    pictureId = share.pictureId;
    // Copies the whole destination array, so LootShare's name must stay as long as this one; the
    // line below guarantees the terminator.
    std::memcpy(itemName, share.itemName, sizeof itemName);
    itemName[sizeof itemName - 1] = '\0';
    description.Clear();

    // Only members the roster lists can be chosen: they are the rows, in the record's order.
    list_->Clear();
    // The sizes are compared before the cast, so a longer record is cut to kMembers and cannot
    // write past members.
    const int kept = share.memberIds.size() < static_cast<size_t>(kMembers) ? static_cast<int>(share.memberIds.size())
                                                                           : kMembers;
    for (int k = 0; k < kept; ++k) {
        const int32_t id = share.memberIds[static_cast<size_t>(k)];
        const int slot = id > 0 ? roster.FindMember(id) : -1;
        // A skipped id leaves no gap: ids 5, 9, 7 with 9 missing from the roster become row 0 for
        // 5 and row 1 for 7.
        if (slot < 0) continue;
        Member& m = members[memberCount_++];
        m.id = id;
        CopyGbkText(m.name, sizeof m.name, roster.name[slot]);
        // The roster's names are display text already (converted as they arrived).
        list_->AddRow(m.name);
    }
    dirty = 1;
}

void DistributeWnd::OnOkClick() {
    // chosenRow is -1 until a row is picked, so OK does nothing on a fresh item.
    if (chosenRow < 0 || chosenRow >= memberCount_ || members[chosenRow].id == 0) return;
    SendTeamGive(members[chosenRow].id, itemId);
    Show(false);
}

void DistributeWnd::OnMemberSelected(int flag, int row) {
    // A pick below the last member keeps the earlier choice.
    if (flag != 0 || row < 0 || row >= memberCount_) return;
    chosenRow = row;
    dirty = 1;
}

// ---- the mouse ----

int DistributeWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    // The list is asked first; a click it takes never reaches the button or the base window.
    if (list_->ClickAt(keyState, point)) {
        OnMemberSelected(0, list_->GetSelectedRow());
        return 1;
    }
    ImageButton* button = ok_.get();
    if (wndkit::ButtonAt(&button, 1, *this, PackedX(point), PackedY(point)) != nullptr) {
        wndkit::PressButton(button, keyState, point);
        return 1;
    }
    return PackWindow::OnLButtonDown(keyState, point);
}

int DistributeWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    // Released elsewhere, a pressed button goes back to normal.
    ImageButton* button = ok_.get();
    if (wndkit::ButtonAt(&button, 1, *this, PackedX(point), PackedY(point)) != nullptr) ok_->OnMouseUp(keyState, point);
    else if (ok_->state == kButtonPressed) ok_->state = kButtonNormal;
    return 1;
}

int DistributeWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    CancelUntargetedCursorMode();
    const int px = PackedX(point), py = PackedY(point);
    TooltipBox& tip = context_.tooltip();
    // The tooltip is off unless the test for the icon below turns it on again.
    tip.subject = 0;
    ImageButton* button = ok_.get();
    if (wndkit::ButtonAt(&button, 1, *this, px, py) != nullptr) {
        if (button->state != kButtonPressed) wndkit::HoverButton(button, *this, keyState, point);
        return 1;
    }
    ok_->LeaveHover(keyState, point);
    // Reached only when the mouse is not over the button, so row and button are not hovered
    // together.
    list_->HoverAt(keyState, point);
    if (itemId != 0 && OverIcon(px - x, py - y)) {
        tip.Pin(y + kIconBottom, y + kIconTop - 2, x + (kIconLeft + kIconRight) / 2, 1);
        tip.subject = 1;
        // Copied so that the callback does not read the window's field.
        const int32_t id = itemId;
        description.AskIfDue(CalendarTime(), [id] { SendDescribeLootItem(id); });
    }
    return 1;
}

int DistributeWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    ImageButton* button = ok_.get();
    // Closing this way sends nothing: the item is given to nobody.
    if (wndkit::ButtonAt(&button, 1, *this, PackedX(point), PackedY(point)) == nullptr) Show(false);
    return 1;
}

TooltipAnswer DistributeWnd::TooltipFor(int subject, TooltipContent* out) {
    if (subject != 1 || itemId == 0) return TooltipAnswer::None;
    // Until the description has come, the tooltip stays hidden.
    if (!description.HasText()) return TooltipAnswer::Hidden;
    return ShowItemTooltip(description.Raw(), pictureId, out);
}

// ---- drawing ----

void DistributeWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    // Front first, the background last behind them.
    list_->Draw(canvas, 0, 255);
    wndkit::DrawText12(canvas, x + kDistributeNameX, y + kDistributeNameY, ToDisplayText(itemName), kDistributeBlack);
    // The offsets turn the icon point (26, 26) into the cell corner (10, 9), inside the area
    // OverIcon tests.
    if (itemId != 0) DrawItemCell(canvas, x + kIconX - 16, y + kIconY - 17, LoadItemBagIcon(pictureId), 0);
    if (ok_) ok_->DrawAt(canvas, x, y, 255);
    // The base class's Draw is not called here, so the background and the clearing of dirty are
    // done by hand.
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
