/*
 * Shows the master and apprentices kept in the shared RelationStore and sends the player's wish to
 * end one of these ties. OnRelationListed runs after the store has been offered a relation: it
 * selects an entry, sizes the scroll bar and makes the buttons pressable. Presses in the list move
 * the selection, and the two buttons read it back through SelectedRelation before sending. Sending
 * changes nothing here; the list stays as it is until the store changes. Handlers set dirty to ask
 * for a redraw, and Draw clears it.
 */
#include "wnd/social/unchainrelationwnd.h"

#include <cstring>

#include "commands/socialcommands.h"
#include "engine/wcanvas.h"
#include "game/windowcontext.h"
#include "model/gamestores.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"

namespace {

constexpr int kUnchainVisibleRows = 6;

// The selection bar, 0xFD20 in the 16-bit colour of the canvas.
constexpr uint32_t kSelectionColour = 0xFFA500;
// Six rows of 16 from 100 cover 100 to 195, and the edges are inclusive, so 196 to 199 is the
// strip that belongs to no row.
constexpr int kListLeft = 31, kListRight = 189, kUnchainRelationListTop = 100, kListBottom = 199, kUnchainRelationRowHeight = 16;

WindowLook UnchainRelationLook() {
    WindowLook look;
    look.pack = "UnchainRelation";
    look.background = "menu/UnchainRelation/back.tcb";
    look.width = 296;
    look.height = 230;
    look.closeX = 253;
    look.closeY = 15;
    return look;
}

// The cast gives back the window that the constructor handed over as this.
UnchainRelationWnd* UnchainRelationSelf(void* user) { return static_cast<UnchainRelationWnd*>(user); }
void UnchainRelationLeaveClicked(void* user) { UnchainRelationSelf(user)->SendTeacher4(); }
void ExpelClicked(void* user) { UnchainRelationSelf(user)->SendTeacher3(); }
void UnchainRelationBarMoved(void* user, int position, int) { UnchainRelationSelf(user)->OnScroll(position); }

}  // namespace

UnchainRelationWnd::UnchainRelationWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, UnchainRelationLook()),
      scrollBar(this, 192, 95, 10, 104, "menu/share/scroll.tca", ScrollBar::kVertical, nullptr),
      context_(context) {
    {
        WindowPackScope pack("UnchainRelation");
        leaveButton = wndkit::MakeButton(this, 220, 53, "menu/share/newbutton.tca", "叛师", nullptr, UnchainRelationLeaveClicked, this);
        expelButton = wndkit::MakeButton(this, 220, 95, "menu/share/newbutton.tca", "驱逐", nullptr, ExpelClicked, this);
    }
    // Both stay disabled until OnRelationListed writes their state.
    leaveButton->SetEnabled(false);
    expelButton->SetEnabled(false);
    scrollBar.SetChangeTarget(this);
    scrollBar.SetChangeCallback(UnchainRelationBarMoved, 0);
    // Also empties the shared store, so creating this window drops the relations held there.
    Reset(0);
}

UnchainRelationWnd::~UnchainRelationWnd() {
}

int UnchainRelationWnd::Reset(int unused) {
    // Against the right edge, a little above the middle.
    home_.x = WCanvas::kViewWidth - width;
    home_.y = (WCanvas::kViewHeight - height) / 2 - 12;
    PackWindow::Reset(unused);
    ClearRelations();
    scrollBar.SetRange(1);
    scrollBar.SetPos(0);
    topRow = 0;
    selected = -1;
    return 1;
}

// Leaves selected and topRow alone; Reset sets those. A selection left over is caught by
// SelectedRelation, which rejects a free entry.
void UnchainRelationWnd::ClearRelations() {
    context_.stores().relations.ClearRelations();
    dirty = 1;
}

// Does no range check of its own, so callers test a computed index against kRelations first.
const RelationEntry& UnchainRelationWnd::RelationAt(int i) const { return context_.stores().relations.Relation(i); }

void UnchainRelationWnd::Show(bool on) { ApplyShow(on, 0); }

int UnchainRelationWnd::FilledCount() const { return context_.stores().relations.FilledRelations(); }

void UnchainRelationWnd::OnRelationListed(bool stored) {
    // Each stored relation moves the selection back to the first entry, even if the player had
    // chosen another.
    if (stored) selected = 0;
    // From six entries on, this is the number of top rows that keep all six lines filled: 8
    // entries give 3, for tops 0 to 2.
    scrollBar.SetRange(FilledCount() - (kUnchainVisibleRows - 1));
    // Written whole, so a button under the pointer drops back to its plain frame.
    leaveButton->state = kButtonNormal;
    expelButton->state = kButtonNormal;
    dirty = 1;
}

// Checks the entry anew on each call, since the store can change after the choice was made. An
// apprentice id of 0 marks a free entry.
const RelationEntry* UnchainRelationWnd::SelectedRelation() const {
    if (selected < 0 || selected >= RelationStore::kRelations || RelationAt(selected).apprenticeId == 0) return nullptr;
    return &RelationAt(selected);
}

// Sends the master id of the selected entry, not of entry 0, whose master name is the one drawn.
void UnchainRelationWnd::SendTeacher4() {
    if (const RelationEntry* r = SelectedRelation()) SendLeaveMaster(r->masterId);
}

void UnchainRelationWnd::SendTeacher3() {
    if (const RelationEntry* r = SelectedRelation()) SendExpelApprentice(r->apprenticeId);
}

void UnchainRelationWnd::OnScroll(int position) {
    topRow = position;
    dirty = 1;
}

// The close button is tested first. Button rectangles are relative to the window, hence x and y in
// the test.
ImageButton* UnchainRelationWnd::ButtonAt(int px, int py) const {
    if (ImageButton* b = CloseButtonAt(px, py)) return b;
    for (ImageButton* b : {leaveButton.get(), expelButton.get()})
        if (b != nullptr && b->rect.StrictlyContains(px, py, x, y)) return b;
    return nullptr;
}

int UnchainRelationWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    // The scroll bar gets the press first, then the list, then the buttons; a press on none of
    // them starts dragging the window.
    if (scrollBar.OnLButtonDown(keyState, point)) return 1;
    const int px = PackedX(point), py = PackedY(point);
    const int rx = px - x, ry = py - y;
    if (rx >= kListLeft && rx <= kListRight && ry >= kUnchainRelationListTop && ry <= kListBottom) {
        // Only the six drawn rows choose; the strip below the last one takes the press.
        const int row = (ry - kUnchainRelationListTop) / kUnchainRelationRowHeight;
        const int i = topRow + row;
        // With topRow 2, a press at ry 135 gives row 2 and entry 4. A press on a free entry keeps
        // the earlier selection.
        if (row < kUnchainVisibleRows && i >= 0 && i < RelationStore::kRelations && RelationAt(i).apprenticeId > 0) selected = i;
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

int UnchainRelationWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (scrollBar.OnLButtonUp(keyState, point)) return 1;
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    return 1;
}

int UnchainRelationWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    // While the scroll bar takes the move, the buttons get no hover.
    if (scrollBar.OnMouseMove(keyState, point)) {
        dirty = 1;
        return 1;
    }
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) wndkit::HoverButton(b, *this, keyState, point);
    return 1;
}

int UnchainRelationWnd::OnRButtonDown(uint32_t, PackedPoint) {
    Show(false);
    return 1;
}

int UnchainRelationWnd::OnKey(uint32_t, uint32_t) { return 1; }

void UnchainRelationWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    // What is drawn first lies in front, so the background picture has to come last or it would
    // cover the rest.
    scrollBar.Draw(canvas, 0, 255);
    for (ImageButton* b : {close_.get(), leaveButton.get(), expelButton.get()}) {
        if (b == nullptr) continue;
        b->DrawAt(canvas, x, y, 140);
    }
    const char* caption = "解除师徒关系";
    const int bytes = static_cast<int>(std::strlen(caption));
    // Centres the caption in a field 169 wide from x + 71, at 7 pixels a byte: 12 bytes take 84,
    // so the text starts 42 in, at x + 113.
    wndkit::DrawPlain(canvas, x + 71 + (169 - 7 * bytes) / 2, y + 18, caption, wndkit::kWhite);
    wndkit::DrawPlain(canvas, x + 30, y + 55, "当前师傅:", wndkit::kWhite);
    wndkit::DrawShownPlain(canvas, x + 100, y + 55, RelationAt(0).masterName, wndkit::kWhite);
    wndkit::DrawPlain(canvas, x + 30, y + 78, "当前徒弟:", wndkit::kWhite);
    for (int row = 0; row < kUnchainVisibleRows; ++row) {
        const int i = topRow + row;
        if (i < 0 || i >= RelationStore::kRelations || RelationAt(i).apprenticeId == 0) continue;
        const int rowY = y + kUnchainRelationListTop + kUnchainRelationRowHeight * row;
        wndkit::DrawShownPlain(canvas, x + 30, rowY, RelationAt(i).apprenticeName, wndkit::kWhite);
        // Drawn after the name, so the bar lies behind the text.
        if (i == selected) wndkit::DrawBar(canvas, x + 27, rowY, 160, 16, kSelectionColour);
    }
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
