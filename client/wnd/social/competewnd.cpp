/*
 * Shows the candidates of an election, sends the player's vote and lets a candidate edit his own
 * statement. The records live in the tribe store; the window fills its list from them in Rebuild
 * and remembers in shownCount_ and shownIds_ what the rows show, because the store may change
 * before the next rebuild. Picking a row requests that candidate's details, and OnStatement fills
 * the text box when the answer fits the selection. activeButtons_ says how many buttons, from the
 * start of buttons_, are drawn and can be pressed; the full set needs the player's own row.
 */
#include "wnd/social/competewnd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "commands/socialcommands.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "game/windowcontext.h"
#include "model/gamestores.h"
#include "ui/inputcount.h"
#include "ui/inputfocus.h"
#include "wnd/windowkit.h"
#include "world/person.h"

namespace {

constexpr int kCompeteListX = 16, kCompeteListY = 54, kCompeteListW = 190, kCompeteListH = 134;
constexpr int kCompeteNameWidth = 74, kSecondWidth = 76;
// Rows of a fixed height: eight show, whatever the font.
constexpr int kCompeteRowHeight = 16;
constexpr int kCompeteAlignCentre = 2;
constexpr uint32_t kStatementColour = 0x29AA31;

WindowLook CompeteLook() {
    WindowLook look;
    look.pack = "compete";
    look.background = "menu/compete/back.tcb";
    look.width = 225;
    look.height = 340;
    look.closeX = 194;
    look.closeY = 7;
    look.closeImage = "menu/compete/close.tca";
    look.home = {0, 0, WCanvas::kViewHeight};
    return look;
}

CompeteWnd* CompeteSelf(void* o) { return static_cast<CompeteWnd*>(o); }
void CompeteHelpClicked(void*) {}
void VoteClicked(void* o) { CompeteSelf(o)->OnVote(); }
void CompeteEditClicked(void* o) { CompeteSelf(o)->OnEditStatement(); }
void CompeteConfirmClicked(void* o) { CompeteSelf(o)->OnSaveStatement(); }
void CompeteBarMoved(void* o, int pos, int) {
    CompeteSelf(o)->List().SetTopRow(pos);
    CompeteSelf(o)->dirty = 1;
}

// 0 means that no own person stands. SelectRow tests for it, so that a candidate with id 0 is not
// taken for the player.
int32_t CompeteOwnId() { return OwnPerson != nullptr ? OwnPerson->real_id : 0; }

}  // namespace

CompeteWnd::CompeteWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, CompeteLook()),
      statementBox(this, 20, 224, 190, 76),
      list_(this, kCompeteListX, kCompeteListY, kCompeteListW, kCompeteListH, nullptr, 0),
      bar_(this, 209, 54, 10, 138, "menu/share/scroll.tca", ScrollBar::kVertical, nullptr),
      context_(context) {
    {
        WindowPackScope pack("compete");
        help_ = wndkit::MakeButton(this, 19, 7, "menu/compete/help.tca", nullptr, nullptr, CompeteHelpClicked, this);
        vote_ = wndkit::MakeButton(this, 95, 312, "menu/compete/vote.tca", nullptr, nullptr, VoteClicked, this);
        edit_ = wndkit::MakeButton(this, 129, 197, "menu/compete/edit.tca", nullptr, nullptr, CompeteEditClicked, this);
        confirm_ = wndkit::MakeButton(this, 176, 197, "menu/compete/confirm.tca", nullptr, nullptr, CompeteConfirmClicked, this);
    }
    // The order counts: only the first activeButtons_ entries are drawn and hit, so a button's
    // index decides whether it belongs to the base set or appears just for the player's own row.
    buttons_[kHelp] = help_.get();
    buttons_[kClose] = close_.get();
    buttons_[kVote] = vote_.get();
    buttons_[kEdit] = edit_.get();
    buttons_[kConfirm] = confirm_.get();
    statementBox.colour = kStatementColour;
    list_.SetDefaultColor(0);
    list_.SetRowHeight(kCompeteRowHeight);
    list_.SetSelectionBarColor(0xE0B060, 0);
    bar_.SetChangeTarget(this);
    bar_.SetChangeCallback(CompeteBarMoved, 0);
    Reset(0);
}

CompeteWnd::~CompeteWnd() {
    // The box is a member and dies with the window, so the global focus must not go on pointing at
    // it.
    if (InputFocusTarget() == &statementBox) ForgetInputFocus(&statementBox);
}

// Releases the keyboard only if this box holds it, so another box's typing is not cut off. The
// text stays, which OnSaveStatement relies on. With readOnly set, a press no longer puts a caret
// in the box until OnEditStatement clears it.
void CompeteWnd::EndEditing() {
    if (InputFocusTarget() == &statementBox) ReleaseInputFocus();
    statementBox.focus = 0;
    statementBox.readOnly = 1;
}

// Empties the window but not the store, so the next Rebuild brings the candidates back. With
// shownCount_ at 0, Selected returns null and no row can be picked until then.
void CompeteWnd::Empty() {
    EndEditing();
    shownCount_ = 0;
    activeButtons_ = kBaseButtons;
    list_.Clear();
    list_.SetColumnCount(3);
    list_.SetColumnWidth(0, kCompeteNameWidth);
    list_.SetColumnWidth(1, kSecondWidth);
    // The third column takes what the other two leave: 190 - 74 - 76 = 40.
    list_.SetColumnWidth(2, kCompeteListW - kCompeteNameWidth - kSecondWidth);
    list_.SetColumnAlign(kCompeteAlignCentre, 2);
    list_.SetSelectedRow(-1);
    list_.SetTopRow(0);
    statementBox.Clear();
    bar_.SetRange(0);
    bar_.SetPos(0);
    dirty = 1;
}

int CompeteWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    Empty();
    return 1;
}

// Only hiding empties the window. OnCandidate shows it again for each record and reads the
// selection right after, so emptying here as well would lose the player's choice.
void CompeteWnd::Show(bool on) {
    if (!on) Empty();
    PackWindow::Show(on);
}

const CandidateList& CompeteWnd::Candidates() const { return context_.stores().tribe.Election(); }

// Checks the row against both counts, since the store may hold fewer candidates than the rows
// still show. The pointer leads into the store's own entries, so use it at once and do not keep it
// across a change there.
const CandidateRecord* CompeteWnd::Selected() const {
    const int row = list_.GetSelectedRow();
    return row >= 0 && row < shownCount_ && row < Candidates().Count() ? &Candidates().Entries()[row] : nullptr;
}

// Refills the rows from the store, selects keepId's row if it is still listed (0 selects none),
// and keeps the scroll position as far as the new length allows.
void CompeteWnd::Rebuild(int32_t keepId) {
    const int top = list_.GetTopRow();
    list_.Clear();
    int selected = -1;
    char number[16];
    shownCount_ = Candidates().Count();
    for (int i = 0; i < shownCount_; ++i) {
        const CandidateRecord& c = Candidates().Entries()[i];
        shownIds_[i] = c.id;
        // AddRow's result is one more than the new row's index, which the two cell texts and the
        // selection need.
        const int row = list_.AddRow(c.name) - 1;
        std::snprintf(number, sizeof number, "%d", c.second);
        list_.SetCellText(number, row, 1);
        std::snprintf(number, sizeof number, "%d", c.votes);
        list_.SetCellText(number, row, 2);
        if (keepId != 0 && c.id == keepId) selected = row;
    }
    // The selection stays on its candidate wherever the votes moved him.
    list_.SetSelectedRow(selected);
    // With 11 candidates and 8 visible rows over is 3, the range 4, and the top row at most 3.
    // With 6 candidates over is -2, so the range and the top row are both 0.
    const int over = shownCount_ - list_.GetVisibleRows();
    bar_.SetRange(over > 0 ? over + 1 : 0);
    list_.SetTopRow(std::min(top, over > 0 ? over : 0));
    bar_.SetPos(list_.GetTopRow());
    dirty = 1;
}

void CompeteWnd::OnCandidate(bool listed) {
    Show(true);
    if (!listed) return;
    // The rows still show the list before the record: the selection's candidate by them.
    const int row = list_.GetSelectedRow();
    // The store may already have a new order, so the old row number cannot be looked up there. If
    // row 2 shows id 70 and new votes put 70 first, shownIds_[2] still gives 70, and Rebuild
    // selects it in row 0.
    Rebuild(row >= 0 && row < shownCount_ ? shownIds_[row] : 0);
}

void CompeteWnd::OnStatement(int32_t candidateId, const char* text) {
    const CandidateRecord* chosen = Selected();
    // An answer can come after the player has moved to another row; it is then dropped, so a
    // statement does not appear under the wrong candidate.
    if (chosen == nullptr || chosen->id != candidateId) return;
    statementBox.Clear();
    statementBox.SetText(text);
    dirty = 1;
}

// Each call asks the server again, even for the row already selected, and the box stays empty
// until OnStatement fills it.
void CompeteWnd::SelectRow(int row) {
    if (row < 0 || row >= shownCount_ || row >= Candidates().Count()) return;
    list_.SetSelectedRow(row);
    const CandidateRecord& c = Candidates().Entries()[row];
    SendCandidateInfoRequest(Candidates().NpcId(), c.id);
    statementBox.Clear();
    const int32_t own = CompeteOwnId();
    if (own != 0 && c.id == own) {
        // The own row only brings up the further buttons; the box stays read-only until
        // OnEditStatement. Any other row takes them away and ends an edit in progress.
        activeButtons_ = kButtonCount;
    } else {
        activeButtons_ = kBaseButtons;
        EndEditing();
    }
    dirty = 1;
}

void CompeteWnd::OnVote() {
    const CandidateRecord* c = Selected();
    if (c == nullptr) return;
    SendCandidateVote(Candidates().NpcId(), c->id);
}

void CompeteWnd::OnEditStatement() {
    ReleaseInputFocus();
    statementBox.readOnly = 0;
    statementBox.focus = 1;
    SetInputFocus(&statementBox);
    statementBox.rect.dirty = 1;
    dirty = 1;
}

// Builds the line from the same three values that OnSaveStatement sends, without sending anything.
std::string CompeteWnd::StatementLine() const {
    return CandidateStatementLine(Candidates().NpcId(), CompeteOwnId(), statementBox.GetText());
}

void CompeteWnd::OnSaveStatement() {
    EndEditing();
    SendCandidateStatement(Candidates().NpcId(), CompeteOwnId(), statementBox.GetText());
    dirty = 1;
}

// With 16 high rows and the list scrolled to row 3, a point 40 below the margin gives shown 2 and
// so row 5. The test against the visible rows keeps out the strip below the last full row, and the
// row height test guards the division. -1 means no row.
int CompeteWnd::RowAt(int px, int py) const {
    const int lx = px - list_.GetScreenX(), local = py - list_.GetScreenY() - list_.GetMargin();
    if (lx < 0 || lx >= kCompeteListW || local < 0 || list_.GetRowHeight() <= 0) return -1;
    const int shown = local / list_.GetRowHeight();
    const int row = list_.GetTopRow() + shown;
    return shown < list_.GetVisibleRows() && row < shownCount_ ? row : -1;
}

ImageButton* CompeteWnd::ButtonAt(int px, int py) const { return wndkit::ButtonAt(buttons_, activeButtons_, *this, px, py); }

int CompeteWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (ImageButton* b = ButtonAt(px, py)) {
        wndkit::PressButton(b, keyState, point);
        return 1;
    }
    const int lx = px - list_.GetScreenX(), ly = py - list_.GetScreenY();
    if (lx >= 0 && lx < kCompeteListW && ly >= 0 && ly < kCompeteListH) {
        // A press on an empty row leaves the selection and asks nothing.
        const int row = RowAt(px, py);
        if (row >= 0) SelectRow(row);
        return 1;
    }
    // While the box is read-only a press on it falls through, and unless the bar takes it, it
    // drags the window.
    if (statementBox.readOnly == 0 && statementBox.rect.StrictlyContains(px, py, x, y)) {
        // Editing is on but the keyboard has gone elsewhere; OnEditStatement takes it back and
        // leaves the text alone.
        if (InputFocusTarget() != &statementBox) OnEditStatement();
        statementBox.OnClick(px - x, py - y);
        return 1;
    }
    if (bar_.OnLButtonDown(keyState, point)) {
        list_.SetTopRow(bar_.GetPos());
        dirty = 1;
        return 1;
    }
    SetDraggedWindow(this);
    return 1;
}

int CompeteWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    // The button, the list and the bar all get the release, wherever it happens.
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    list_.OnLButtonUp(keyState, point);
    if (bar_.OnLButtonUp(keyState, point)) list_.SetTopRow(bar_.GetPos());
    return 1;
}

int CompeteWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    CancelUntargetedCursorMode();
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) {
        if (b->state != kButtonPressed) wndkit::HoverButton(b, *this, keyState, point);
        return 1;
    }
    if (bar_.OnMouseMove(keyState, point)) {
        list_.SetTopRow(bar_.GetPos());
        dirty = 1;
        return 1;
    }
    list_.HoverAt(keyState, point);
    return 1;
}

int CompeteWnd::OnRButtonDown(uint32_t, PackedPoint) {
    Show(false);
    return 1;
}

void CompeteWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    list_.Paint(canvas);
    bar_.Draw(canvas, 0, 255);
    statementBox.DrawAt(canvas, x, y);
    // The same limit as in ButtonAt, so a button that is not drawn cannot be pressed either.
    for (int i = 0; i < activeButtons_; ++i)
        if (buttons_[i] != nullptr) buttons_[i]->DrawAt(canvas, x, y, 140);
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
