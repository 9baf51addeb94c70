/*
 * Lists the tribes a player can ask to join and sends the request for the chosen one. Rows come in
 * singly through OnTableRow, which stores them in a fixed array and shows the window. The sort
 * buttons reorder that same array in place, while selected and topRow are plain indexes into it.
 * The scroll bar drives topRow, both through its callback and by being read after mouse events,
 * and Draw paints up to twelve rows from there.
 */
#include "wnd/social/checkorgstatewnd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "commands/tribecommands.h"
#include "core/textconv.h"
#include "engine/wbitmap.h"
#include "engine/wcanvas.h"
#include "game/windowcontext.h"
#include "ui/cursorstate.h"
#include "wnd/windowkit.h"

namespace {

constexpr int kCheckOrgStateRowHeight = 18, kTableTop = 75;

WindowLook CheckOrgStateLook() {
    WindowLook look;
    look.pack = "checkorgstate";
    look.background = "menu/checkorgstate/back.tcb";
    look.width = 430;
    look.height = 345;
    look.closeX = 382;
    look.closeY = 12;
    look.closeImage = "menu/checkorgstate/close.tca";
    return look;
}

CheckOrgStateWnd* CheckOrgStateSelf(void* o) { return static_cast<CheckOrgStateWnd*>(o); }
void ByMembers(void* o) { CheckOrgStateSelf(o)->SortByMembers(); }
void ByCountry(void* o) { CheckOrgStateSelf(o)->SortByCountry(); }
void ByPower(void* o) { CheckOrgStateSelf(o)->SortByPower(); }
void ByAge(void* o) { CheckOrgStateSelf(o)->SortByAge(); }
void CheckOrgStateApplyClicked(void* o) { CheckOrgStateSelf(o)->OnApply(); }
void CheckOrgStateBarMoved(void* o, int pos, int) {
    CheckOrgStateSelf(o)->topRow = pos;
    CheckOrgStateSelf(o)->dirty = 1;
}

// A stable sort, largest first, by the key and then the tie-break: the order the pairwise
// exchange passes leave.
template <class Key, class Tie>
void SortRows(TribeTableRow* rows, int count, Key key, Tie tie) {
    if (count < 2) return;
    std::stable_sort(rows, rows + count, [&](const TribeTableRow& a, const TribeTableRow& b) {
        // Compares strictly, so two rows alike in key and tie-break are "not before" each other
        // both ways, as std::stable_sort requires, and keep their order. Sorted by members with
        // power as the tie-break, (40, 99), (50, 10), (50, 30) becomes (50, 30), (50, 10), (40,
        // 99).
        if (key(a) != key(b)) return key(a) > key(b);
        return tie(a) > tie(b);
    });
}

}  // namespace

CheckOrgStateWnd::CheckOrgStateWnd(const WindowContext& context) : PackWindow(0, 0, 0, 0, CheckOrgStateLook()), context_(context) {
    {
        WindowPackScope pack("checkorgstate");
        const char* image = "menu/share/newbutton.tca";
        sorts_[0] = wndkit::MakeButton(this, 227, 48, image, "帮众", nullptr, ByMembers, this);
        sorts_[1] = wndkit::MakeButton(this, 275, 48, image, "帮众", nullptr, ByCountry, this);
        sorts_[2] = wndkit::MakeButton(this, 324, 48, image, "势力", nullptr, ByPower, this);
        sorts_[3] = wndkit::MakeButton(this, 371, 48, image, "帮龄", nullptr, ByAge, this);
        apply_ = wndkit::MakeButton(this, 355, 315, "menu/share/new_button.tca", "申请入帮", nullptr, CheckOrgStateApplyClicked, this);
        bar_ = std::make_unique<ScrollBar>(this, 415, 74, 10, 228, "menu/share/scroll.tca", ScrollBar::kVertical, nullptr);
    }
    if (close_) close_->SetTooltip("关闭");
    bar_->SetChangeCallback(CheckOrgStateBarMoved, 0);
    // Needs bar_, which Reset moves to 0, so the bar has to be made before this call.
    Reset(0);
}

CheckOrgStateWnd::~CheckOrgStateWnd() {
}

// Puts back the selection and the scroll position but keeps rows and rowCount, so a tribe that
// comes in again is updated in its old row.
int CheckOrgStateWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    selected = -1;
    topRow = 0;
    bar_->SetPos(0);
    return 1;
}

// Showing drops the selection as hiding does. As OnTableRow ends in Show(true), each arriving row
// clears it too, and OnApply then does nothing until a row is picked again.
void CheckOrgStateWnd::Show(bool on) {
    selected = -1;
    PackWindow::Show(on);
}

// The result is the sort key of SortByCountry, where the largest comes first: 齐 with 6 leads and 燕
// with 0 ends the table. Null and unknown countries also give 0, so they mix with 燕 and are
// ordered among them by power.
int CheckOrgStateWnd::CountryIndex(const char* country) {
    static const char* const kCountries[] = {"燕", "楚", "秦", "魏", "赵", "韩", "齐"};
    if (country == nullptr) return 0;
    for (int i = 0; i < 7; ++i)
        if (std::strncmp(country, kCountries[i], 2) == 0) return i;
    return 0;
}

// The id decides whether a tribe is already listed. When the table is full a new tribe is dropped,
// while a listed one is still updated; the window shows in either case.
void CheckOrgStateWnd::OnTableRow(const TribeTableRow& row) {
    bool updated = false;
    for (int i = 0; i < rowCount; ++i) {
        if (rows[i].id != row.id) continue;
        rows[i] = row;
        updated = true;
        break;
    }
    if (!updated && rowCount < kRows) {
        rows[rowCount++] = row;
        bar_->SetRange(rowCount - 5);
    }
    dirty = 1;
    Show(true);
}

void CheckOrgStateWnd::OnApply() {
    // The bounds test also covers -1, the value for no selection.
    if (selected < 0 || selected >= rowCount) return;
    SendTribeJoin(rows[selected].id);
}

void CheckOrgStateWnd::SortByMembers() {
    SortRows(rows, rowCount, [](const TribeTableRow& t) { return int64_t{t.members}; },
             [](const TribeTableRow& t) { return int64_t{t.power}; });
    dirty = 1;
}

void CheckOrgStateWnd::SortByCountry() {
    SortRows(rows, rowCount, [](const TribeTableRow& t) { return int64_t{CountryIndex(t.country)}; },
             [](const TribeTableRow& t) { return int64_t{t.power}; });
    dirty = 1;
}

// Power is the key here, so the weeks settle ties; the other three sorts use power for that.
void CheckOrgStateWnd::SortByPower() {
    SortRows(rows, rowCount, [](const TribeTableRow& t) { return int64_t{t.power}; },
             [](const TribeTableRow& t) { return int64_t{t.weeks}; });
    dirty = 1;
}

void CheckOrgStateWnd::SortByAge() {
    SortRows(rows, rowCount, [](const TribeTableRow& t) { return int64_t{t.weeks}; },
             [](const TribeTableRow& t) { return int64_t{t.power}; });
    dirty = 1;
}

ImageButton* CheckOrgStateWnd::ButtonAt(int px, int py) const {
    ImageButton* const list[6] = {close_.get(), sorts_[0].get(), sorts_[1].get(), sorts_[2].get(), sorts_[3].get(),
                                  apply_.get()};
    return wndkit::ButtonAt(list, 6, *this, px, py);
}

int CheckOrgStateWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    if (bar_->OnLButtonDown(keyState, point)) {
        // The press may have moved the bar, so the first shown row is read back from it.
        topRow = bar_->GetPos();
        return 1;
    }
    const int px = PackedX(point), py = PackedY(point);
    const int rx = px - x, ry = py - y;
    if (rx >= 16 && rx <= 375 && ry >= kTableTop && ry <= 284) {
        // A press 130 below the window's top with topRow 3 gives (130 - 75) / 18 = 3 and so row 6.
        // The lowest accepted line, 284, gives 11, the last of the twelve shown rows.
        const int row = topRow + (ry - kTableTop) / kCheckOrgStateRowHeight;
        // A press below the last row, or on a row with id 0, leaves the old selection. It still
        // counts as handled, so pressing inside the table does not start a drag.
        if (row >= 0 && row < rowCount && rows[row].id != 0) selected = row;
        dirty = 1;
        return 1;
    }
    if (ImageButton* b = ButtonAt(px, py)) {
        wndkit::PressButton(b, keyState, point);
        return 1;
    }
    SetDraggedWindow(this);
    return 1;
}

int CheckOrgStateWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    dirty = 1;
    // The bar and the button under the pointer both get the release; neither ends the handling for
    // the other.
    if (bar_->OnLButtonUp(keyState, point)) topRow = bar_->GetPos();
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    return 1;
}

int CheckOrgStateWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    if (bar_->OnMouseMove(keyState, point)) {
        topRow = bar_->GetPos();
        dirty = 1;
    }
    if (!IsHeld(context_.cursor().Mode())) context_.cursor().CancelMode();
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point)))
        if (b->state != kButtonPressed) wndkit::HoverButton(b, *this, keyState, point);
    return 1;
}

int CheckOrgStateWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    // A right press on a button is swallowed; anywhere else it closes the window.
    if (ButtonAt(PackedX(point), PackedY(point)) != nullptr) return 1;
    Show(false);
    return 1;
}

void CheckOrgStateWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    const uint32_t white = 0xFFFFFF;
    wndkit::DrawText12(canvas, x + 145, y + 18, ToDisplayText("请选择要加入的部落"), white);
    for (auto& b : sorts_) b->DrawAt(canvas, x, y, 255);
    apply_->DrawAt(canvas, x, y, 255);
    bar_->Draw(canvas, 0, 255);
    wndkit::DrawText12(canvas, x + 42, y + 52, ToDisplayText("部落"), white);
    wndkit::DrawText12(canvas, x + 141, y + 52, ToDisplayText("长老"), white);
    char number[40];
    for (int k = 0; k < kShownRows; ++k) {
        const int i = topRow + k;
        // Ends the table instead of skipping the row: nothing is drawn below the first row with id
        // 0 or past the last one.
        if (i < 0 || i >= rowCount || rows[i].id == 0) break;
        const TribeTableRow& t = rows[i];
        // The same top and row height as in OnLButtonDown, so that a press finds the row drawn
        // there: the third shown row starts at 75 + 2 * 18 = 111. Changing one place alone would
        // shift the selection.
        const int ty = y + kTableTop + kCheckOrgStateRowHeight * k;
        wndkit::DrawText12(canvas, x + 36, ty, ToDisplayText(t.name), white);
        wndkit::DrawText12(canvas, x + 131, ty, ToDisplayText(t.chief), white);
        std::snprintf(number, sizeof number, "%d", t.members);
        wndkit::DrawText12(canvas, x + 227, ty, number, white);
        wndkit::DrawText12(canvas, x + 275, ty, ToDisplayText(t.country), white);
        std::snprintf(number, sizeof number, "%d", t.power);
        wndkit::DrawText12(canvas, x + 324, ty, number, white);
        std::snprintf(number, sizeof number, "%d %s", t.weeks, ToDisplayText("周"));
        wndkit::DrawText12(canvas, x + 371, ty, number, white);
        // The bar starts one pixel above the text and is 16 high in a row of 18, so the bars of
        // neighbouring rows would not touch.
        if (i == selected) wndkit::DrawBar(canvas, x + 18, ty - 1, 361, 16, 0xE08840, 160);
    }
    PackWindow::Draw(canvas);
}
