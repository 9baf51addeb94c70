/*
 * Shows the tribes an NPC offers and sends a join or visit request for the selected one. The tribe
 * store holds the entries and the list control only their visible cells, so a row's number must
 * equal its entry's index in the store's list of the same kind. OnListStart empties the view and
 * shows the window, then OnListEntry appends a row per tribe. The scroll bar and the list are
 * separate controls, and the mouse handlers copy the bar's position to the list's top row.
 * Hovering a row sets the tooltip's subject, from which TooltipFor builds the card.
 */
#include "wnd/social/lookorgwnd.h"

#include <cstdio>
#include <cstring>

#include "commands/socialcommands.h"
#include "core/appsound.h"
#include "core/textconv.h"
#include "game/windowcontext.h"
#include "model/gamestores.h"
#include "ui/cursorstate.h"
#include "wnd/windowkit.h"

namespace {

constexpr int kLookOrgListX = 28, kLookOrgListY = 71, kLookOrgListW = 180, kLookOrgListH = 236;
constexpr int kLookOrgNameWidth = 70, kChiefWidth = 72;
// A centred column.
constexpr int kLookOrgAlignCentre = 2;

// The pointer must have been a TribeListWnd pointer when it became void*: the class has two bases,
// and the address of its TooltipSource part could differ.
TribeListWnd* LookOrgSelf(void* o) { return static_cast<TribeListWnd*>(o); }
void ActionClicked(void* o) { LookOrgSelf(o)->OnAction(); }
void LookOrgBarMoved(void* o, int pos, int) {
    LookOrgSelf(o)->List().SetTopRow(pos);
    LookOrgSelf(o)->dirty = 1;
}

}  // namespace

WindowLook LookOrgWindowLook(int homeX) {
    WindowLook look;
    look.pack = "lookorg";
    look.background = "menu/lookorg/back.tcb";
    look.width = 250;
    look.height = 340;
    look.closeX = 190;
    look.closeY = 18;
    look.home = {homeX, 200, WCanvas::kViewHeight};
    return look;
}

// The images are made while the pack scope is open. Reset comes last because ClearList uses both
// the list and the bar.
TribeListWnd::TribeListWnd(const WindowContext& context, Kind k)
    : PackWindow(0, 0, 0, 0, LookOrgWindowLook(k == Kind::kJoin ? 520 : 500)), kind(k), context_(context) {
    {
        WindowPackScope pack("lookorg");
        action_ = wndkit::MakeButton(this, 196, 314, "menu/share/newbutton.tca", k == Kind::kJoin ? "申请" : "参观",
                                     nullptr, ActionClicked, this);
        bar_ = std::make_unique<ScrollBar>(this, 226, 66, 9, 234, "menu/share/scroll.tca", ScrollBar::kVertical, nullptr);
    }
    list_ = std::make_unique<ListCtrl>(this, kLookOrgListX, kLookOrgListY, kLookOrgListW, kLookOrgListH, nullptr, 0);
    list_->SetSelectionBarColor(0xE08840, 0);
    bar_->SetChangeCallback(LookOrgBarMoved, 0);
    tooltipSource = this;
    Reset(0);
}

// The game screen lets go of the hint panel's owner before it deletes its windows, and
// the panel is gone by then: the list must not touch it here.
TribeListWnd::~TribeListWnd() = default;

LookOrgWnd::LookOrgWnd(const WindowContext& context) : TribeListWnd(context, Kind::kJoin) {}

int TribeListWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    ClearList();
    if (kind == Kind::kJoin) list_->SetColumnWidth(2, 33);
    return 1;
}

void TribeListWnd::Show(bool on) { PackWindow::Show(on); }

// Selects the store's list by kind; row numbers in the view are meaningful only against this list.
const TribeList& TribeListWnd::Listed() const {
    const TribeStore& tribe = context_.stores().tribe;
    return kind == Kind::kJoin ? tribe.JoinList() : tribe.VisitList();
}

// Sets the columns up again after emptying, so the view is ready for rows, and puts the bar back
// to the start. It leaves the store's entries alone.
void TribeListWnd::ClearList() {
    list_->Clear();
    list_->SetColumnCount(3);
    list_->SetColumnWidth(0, kLookOrgNameWidth);
    list_->SetColumnWidth(1, kChiefWidth);
    // The power column takes what the others leave: 180 - 70 - 72 = 38, and its selection bar is
    // then 34 wide.
    list_->SetColumnWidth(2, kLookOrgListW - kLookOrgNameWidth - kChiefWidth);
    list_->SetSelectionBarWidth(67, 0);
    list_->SetSelectionBarWidth(68, 1);
    list_->SetSelectionBarWidth(list_->GetColumnWidth(2) - 4, 2);
    list_->SetColumnAlign(kLookOrgAlignCentre, 2);
    bar_->SetRange(0);
    bar_->SetPos(0);
    dirty = 1;
}

void TribeListWnd::OnListStart() {
    ClearList();
    Show(true);
}

// The store must have taken the entry before this call, because the scroll range is counted from
// the store and not from the view.
void TribeListWnd::OnListEntry(const TribeListEntry& e) {
    // The result of AddRow less one is used as the new row's index for the other two cells.
    const int row = list_->AddRow(e.name) - 1;
    list_->SetCellText(e.chief, row, 1);
    char power[16];
    std::snprintf(power, sizeof power, "%d", e.power);
    list_->SetCellText(power, row, 2);
    // One position per possible top row: 20 tribes with 15 visible rows give 20 - 15 + 1 = 6, for
    // top rows 0 to 5.
    bar_->SetRange(Listed().Count() - list_->GetVisibleRows() + 1);
    dirty = 1;
}

// Does nothing without a valid selection, leaving the window open. The bounds are checked against
// the store because the name is read from there, not from the cell.
void TribeListWnd::OnAction() {
    const int row = list_->GetSelectedRow();
    const TribeList& listed = Listed();
    if (row < 0 || row >= listed.Count()) return;
    const char* name = ToServerText(listed.Entries()[row].name);
    if (kind == Kind::kJoin) SendJoinTribe(listed.NpcId(), name);
    else SendVisitTribe(listed.NpcId(), name);
    Show(false);
}

// Returns 0 with an empty string when there is no such entry or its name is empty, which
// TooltipFor takes as no card. Otherwise the result is the length snprintf wanted, which can
// exceed the buffer when the text was cut.
int TribeListWnd::CardText(int i, char* out, size_t size) const {
    if (out == nullptr || size == 0) return 0;
    out[0] = '\0';
    const TribeList& listed = Listed();
    if (i < 0 || i >= listed.Count() || listed.Entries()[i].name[0] == '\0') return 0;
    const TribeListEntry& e = listed.Entries()[i];
    // The country was converted for display once, on arrival, like the names beside it.
    int n = std::snprintf(out, size, ToDisplayText("帮派名称：%s\n帮主：%s\n帮派势力：%d\n帮派规模：%3d 级\n所属国家：%s\n帮派人数：%2d / %2d"),
                          e.name, e.chief, e.power, e.scale, e.country, e.members, e.maximum);
    if (n < 0) n = 0;
    // The full mark is added from members = maximum upwards, for example 30 / 30. The size test
    // matters because n may lie past the end of a cut text, where out + n and the remaining size
    // would be invalid.
    if (e.members >= e.maximum && static_cast<size_t>(n) < size)
        n += std::snprintf(out + n, size - static_cast<size_t>(n), "%s", ToDisplayText("(已达上限)"));
    return n;
}

// Divides the height below the list's margin by the row height and adds the top row: 40 pixels
// down with rows of 16 is shown row 2, so with top row 5 the entry is 7.
int TribeListWnd::EntryAt(int px, int py) const {
    const ListCtrl& l = *list_;
    const int lx = px - l.GetScreenX(), local = py - l.GetScreenY() - l.GetMargin();
    // A negative offset must be refused before the division, which rounds towards zero: -5 / 16
    // would otherwise count as the first row. The row height test prevents a division by zero.
    if (lx < 0 || lx >= kLookOrgListW || local < 0 || l.GetRowHeight() <= 0) return -1;
    const int shown = local / l.GetRowHeight();
    const int row = l.GetTopRow() + shown;
    return shown < l.GetVisibleRows() && row < Listed().Count() ? row : -1;
}

// Subjects are entry indexes plus one, so subject 0 becomes index -1 and gives no card. The text
// is kept in the member card_ because the content holds a pointer that is used after this returns.
TooltipAnswer TribeListWnd::TooltipFor(int subject, TooltipContent* out) {
    if (out == nullptr || CardText(subject - 1, card_, sizeof card_) == 0) return TooltipAnswer::None;
    out->drawer = TooltipDrawer::TextBox;
    out->text = card_;
    return TooltipAnswer::Show;
}

ImageButton* TribeListWnd::ButtonAt(int px, int py) const {
    ImageButton* const list[2] = {action_.get(), close_.get()};
    return wndkit::ButtonAt(list, 2, *this, px, py);
}

// The order decides who gets the press: buttons, scroll bar, list, and what none of them takes
// starts dragging the window.
int TribeListWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (ImageButton* b = ButtonAt(px, py)) {
        wndkit::PressButton(b, keyState, point);
        return 1;
    }
    if (bar_->OnLButtonDown(keyState, point)) {
        list_->SetTopRow(bar_->GetPos());
        return 1;
    }
    if (list_->ClickAt(keyState, point)) {
        dirty = 1;
        return 1;
    }
    SetDraggedWindow(this);
    return 1;
}

int TribeListWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    // The bar gets the release even when a button lies under the mouse, so a drag of the bar that
    // ends there can still finish.
    if (bar_->OnLButtonUp(keyState, point)) list_->SetTopRow(bar_->GetPos());
    list_->OnLButtonUp(keyState, point);
    return 1;
}

int TribeListWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    if (!IsHeld(context_.cursor().Mode())) context_.cursor().CancelMode();
    const int px = PackedX(point), py = PackedY(point);
    if (ImageButton* b = ButtonAt(px, py)) {
        // A pressed button keeps its pressed state while the mouse moves over it.
        if (b->state != kButtonPressed) wndkit::HoverButton(b, *this, keyState, point);
        return 1;
    }
    if (bar_->OnMouseMove(keyState, point)) {
        list_->SetTopRow(bar_->GetPos());
        dirty = 1;
        return 1;
    }
    list_->HoverAt(keyState, point);
    const int row = EntryAt(px, py);
    TooltipBox* tip = &context_.tooltip();
    if (row >= 0 && Listed().Entries()[row].name[0] != '\0') {
        // Offset by one to match TooltipFor, which subtracts it again.
        tip->subject = row + 1;
        tip->Pin(py + 16, py - 8, px, 1);
    }
    return 1;
}

int TribeListWnd::OnRButtonDown(uint32_t, PackedPoint) {
    Show(false);
    return 1;
}

void TribeListWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    // The column heads stand three pixels lower in the visit list, 51 instead of 48.
    const int headY = y + (kind == Kind::kJoin ? 48 : 51);
    wndkit::DrawText14(canvas, x + 42, headY, ToDisplayText("部落名"), 0xFFFFFF);
    wndkit::DrawText14(canvas, x + 126, headY, ToDisplayText("长老"), 0xFFFFFF);
    wndkit::DrawText14(canvas, x + 180, headY, ToDisplayText("势力"), 0xFFFFFF);
    if (action_) action_->DrawAt(canvas, x, y, 255);
    list_->Paint(canvas);
    bar_->Draw(canvas, 0, 255);
    PackWindow::Draw(canvas);
}
