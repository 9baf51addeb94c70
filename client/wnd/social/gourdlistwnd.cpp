/*
 * Shows the gourds that can be claimed, six rows at a time, and claims the selected one. The
 * entries live in the gourd store and are read from there on each use; the window itself keeps
 * only two indexes into them, the selection and the top row. A change of the store therefore has
 * to be followed by OnClaimListed, which corrects the indexes and the scroll bar. A claim sends
 * the owner's id, empties the list and asks the server for a new one.
 */
#include "wnd/social/gourdlistwnd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands/gourdcommands.h"
#include "core/textconv.h"
#include "game/windowcontext.h"
#include "model/gamestores.h"
#include "ui/inputcount.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"

namespace {

// Six rows of 25 pixels cover the list area: its last line, 193, gives (193 - 47) / 25 = 5, the
// sixth row.
constexpr int kGourdListVisibleRows = 6;

constexpr uint32_t kBlack = 0x000000;
// The width of the list area, 174 - 20 + 1 pixels; Draw repeats the selection picture once for
// each column.
constexpr int kBarColumns = 155;
constexpr const char kHelpText[] =
    "领取经验未满的济世葫芦在身上，可以增加你打怪获得的经验的10％,每人一次只可以从济世葫芦领取频道领取一个济世葫芦。";

WindowLook GourdListLook() {
    WindowLook look;
    look.pack = "gourd";
    look.background = "menu/gourd/channel_back.tcb";
    look.width = 400;
    look.height = 250;
    return look;
}

GourdListWnd* GourdListSelf(void* o) { return static_cast<GourdListWnd*>(o); }
void GourdListBarMoved(void* o, int position, int) { GourdListSelf(o)->OnScroll(position); }

}  // namespace

GourdListWnd::GourdListWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, GourdListLook()), context_(context) {
    {
        WindowPackScope pack("gourd");
        selBack_.Load("menu/gourd/sel_back.tcb");
        auto claim = [](void* o) { GourdListSelf(o)->OnClaim(); };
        drawButton = wndkit::MakeButton(this, 203, 118, "menu/gourd/draw.tca", nullptr, nullptr, claim, this);
        bar = std::make_unique<ScrollBar>(this, 180, 47, 10, 147, "menu/share/scroll.tca", ScrollBar::kVertical,
                                          nullptr);
    }
    bar->SetChangeCallback(GourdListBarMoved, 0);
    // Reset goes through UpdateRange, which uses the bar, so the bar must exist by now.
    Reset(0);
}

GourdListWnd::~GourdListWnd() {
}

int GourdListWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    selected = -1;
    topRow = 0;
    UpdateRange();
    return 1;
}

void GourdListWnd::Show(bool on) {
    if (on) {
        selected = -1;
        topRow = 0;
        UpdateRange();
    }
    PackWindow::Show(on);
}

const std::vector<GourdClaimEntry>& GourdListWnd::Entries() const { return context_.stores().gourd.Claims(); }

int GourdListWnd::MaxTopRow() const {
    const int count = static_cast<int>(Entries().size());
    // Ten entries give 4, so the last view holds entries 4 to 9; six or fewer give 0.
    return count > kGourdListVisibleRows ? count - kGourdListVisibleRows : 0;
}

// The bar's positions are the top rows that still fill the six rows; the view never
// scrolls past the last entry.
void GourdListWnd::UpdateRange() {
    const int maxTop = MaxTopRow();
    if (!Entries().empty() && topRow > maxTop) topRow = maxTop;
    // The range counts positions, not the highest one: ten entries have the top rows 0 to 4, hence
    // 5. A list that fits needs no scrolling and gets 0.
    bar->SetRange(maxTop > 0 ? maxTop + 1 : 0);
    bar->SetPos(topRow);
    dirty = 1;
}

void GourdListWnd::OnClaimListed(bool droppedOldest) {
    // The oldest entry sits at index 0, so its going moves the others down by one: selection 3
    // becomes 2, and selection 0, whose entry is gone, becomes -1.
    if (droppedOldest && selected >= 0) --selected;
    UpdateRange();
}

void GourdListWnd::Clear() {
    context_.stores().gourd.ClearClaims();
    bar->SetRange(0);
    dirty = 1;
}

// The pointer leads into the store's vector, so it must not be kept across a change of the list. A
// selection past the last entry is possible, since a click on an empty row sets one, and gives
// null here.
const GourdClaimEntry* GourdListWnd::Selected() const {
    const std::vector<GourdClaimEntry>& entries = Entries();
    return selected >= 0 && selected < static_cast<int>(entries.size()) ? &entries[static_cast<size_t>(selected)]
                                                                        : nullptr;
}

void GourdListWnd::OnClaim() {
    const GourdClaimEntry* e = Selected();
    if (e == nullptr) return;
    // The id has to be read before Clear, which empties the vector that e points into.
    SendGourdClaim(e->ownerId);
    Clear();
    SendGourdClaimList();
}

void GourdListWnd::OnScroll(int position) {
    topRow = std::clamp(position, 0, MaxTopRow());
    dirty = 1;
}

int GourdListWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    if (bar->OnLButtonDown(keyState, point)) return 1;
    const int px = PackedX(point), py = PackedY(point), lx = px - x, ly = py - y;
    if (lx >= kListLeft && lx <= kListRight && ly >= kListTop && ly <= kListBottom) {
        // With topRow 3, a click at ly 100 selects 3 + 53 / 25 = 5.
        selected = topRow + (ly - kListTop) / kRowHeight;
        dirty = 1;
        return 1;
    }
    if (drawButton->rect.StrictlyContains(px, py, x, y)) {
        wndkit::PressButton(drawButton.get(), keyState, point);
        return 1;
    }
    SetDraggedWindow(this);
    return 1;
}

int GourdListWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    // The bar hears of the release wherever the pointer is, so a drag of its thumb can end outside
    // it.
    bar->OnLButtonUp(keyState, point);
    if (drawButton->rect.StrictlyContains(PackedX(point), PackedY(point), x, y)) drawButton->OnMouseUp(keyState, point);
    return 1;
}

int GourdListWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    if (bar->OnMouseMove(keyState, point)) return 1;
    if (drawButton->rect.StrictlyContains(PackedX(point), PackedY(point), x, y)) {
        if (drawButton->state != kButtonPressed) wndkit::HoverButton(drawButton.get(), *this, keyState, point);
        return 1;
    }
    CancelUntargetedCursorMode();
    return 1;
}

int GourdListWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    if (!drawButton->rect.StrictlyContains(PackedX(point), PackedY(point), x, y)) Show(false);
    return 1;
}

int GourdListWnd::OnKey(uint32_t, uint32_t) { return 1; }

void GourdListWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    drawButton->DrawAt(canvas, x, y, 255);
    bar->Draw(canvas, 0, 255);
    const std::vector<GourdClaimEntry>& entries = Entries();
    if (!entries.empty()) {
        if (const GourdClaimEntry* e = Selected()) {
            const int row = selected - topRow;
            // Scrolling can take the selected row out of view; its bar is then left out, while the
            // details on the right are still drawn.
            if (row >= 0 && row < kGourdListVisibleRows) {
                wndkit::DrawShownPlain(canvas, x + 20, y + 51 + kRowHeight * row, e->ownerName, wndkit::kWhite);
                if (selBack_.IsLoaded())
                    for (int i = 0; i < kBarColumns; ++i)
                        DrawPicture(canvas, selBack_, x + 19 + i, y + 53 + kRowHeight * row);
            }
            wndkit::DrawShownPlain(canvas, x + 240, y + 52, e->ownerName, wndkit::kWhite);
            char values[32];
            const int n = std::snprintf(values, sizeof values, "%d / %d", e->leftValue, e->rightValue);
            // Centres the text in the 180 pixels from x 203, counting 7 pixels a character: "30 /
            // 50" has 7, so it starts (180 - 49) / 2 = 65 pixels in.
            wndkit::DrawPlain(canvas, x + 203 + (180 - 7 * n) / 2, y + 96, values, wndkit::kWhite);
        }
        const int last = std::min(static_cast<int>(entries.size()), topRow + kGourdListVisibleRows);
        for (int i = topRow; i < last; ++i)
            wndkit::DrawShownPlain(canvas, x + 20, y + 51 + kRowHeight * (i - topRow), entries[static_cast<size_t>(i)].ownerName,
                              kBlack);
    }
    wndkit::DrawText12(canvas, x + 204, y + 142, ToDisplayText(kHelpText), kBlack, 178);
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
