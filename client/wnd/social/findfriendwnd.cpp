/*
 * Filters the contact store's friends by sex, class and level and lists the names that match. The
 * menu callbacks only store the chosen filters; Search reads them together with the level box,
 * then fills results_ with ids and resultList with names in the same order. Search also notes the
 * store's revision, and drawing, left clicks, mouse moves and Results() compare it first, so that
 * a changed store empties the list. Hiding or resetting the window clears the filters, the level,
 * the menus and the results.
 */
#include "wnd/social/findfriendwnd.h"

#include <cstdlib>
#include <cstring>

#include "core/branding.h"
#include "core/textconv.h"
#include "game/windowcontext.h"
#include "model/gamestores.h"
#include "ui/inputcount.h"
#include "ui/inputfocus.h"
#include "wnd/windowkit.h"

namespace {

constexpr uint32_t kRowColour = 0x29AA31, kBarColour = 0xEF8B45;
constexpr int kFindFriendSexChoices = 3, kFindFriendClassChoices = 6;

// The menu texts by filter value: the sex, the class (the branding's class names).
const char* FindFriendSexText(int value) {
    static const char* const kSexes[kFindFriendSexChoices] = {"不限", "男", "女"};
    return value >= 0 && value < kFindFriendSexChoices ? kSexes[value] : "";
}

const char* FindFriendClassText(int value) {
    if (value == 0) return "不限";
    // Value 0 stands for no filter, so the class names sit one place lower: value 1 reads
    // classNames[0] and value 5 reads classNames[4].
    return value > 0 && value < kFindFriendClassChoices ? CurrentBranding().classNames[value - 1] : "";
}

WindowLook FindFriendLook() {
    WindowLook look;
    look.pack = "findfriend";
    look.background = "menu/findfriend/back.tcb";
    look.width = 192;
    look.height = 340;
    look.closeX = 141;
    look.closeY = 18;
    return look;
}

FindFriendWnd* FindFriendSelf(void* object) { return static_cast<FindFriendWnd*>(object); }
void FindFriendSearchClicked(void* user) { FindFriendSelf(user)->Search(); }
void SexClicked(void* user) {
    FindFriendWnd* w = FindFriendSelf(user);
    // The window's position is added at the click, so the menu opens at the same place in the
    // window after a drag.
    w->sexMenu.Show(w->x + 73, w->y + 74);
}
void ClassClicked(void* user) {
    FindFriendWnd* w = FindFriendSelf(user);
    w->classMenu.Show(w->x + 73, w->y + 100);
}
// Stores the filter and asks for a redraw; the rows already listed do not follow it until the next
// Search.
void SexChosen(void* object, int value, int) {
    FindFriendSelf(object)->sexFilter = value;
    FindFriendSelf(object)->dirty = 1;
}
void ClassChosen(void* object, int value, int) {
    FindFriendSelf(object)->classFilter = value;
    FindFriendSelf(object)->dirty = 1;
}
void ResultBarMoved(void* object, int position, int) {
    FindFriendSelf(object)->resultList.SetTopRow(position);
    FindFriendSelf(object)->dirty = 1;
}

// A menu text centred in the 54-pixel box right of its label.
void DrawChoice(WCanvas* canvas, int wx, int wy, const char* text) {
    // Counts 7 pixels a byte: a text of 4 bytes takes 28, and (54 - 28) / 2 = 13 puts it at 72 +
    // 13 = 85. A text of 8 bytes is wider than the box and starts one pixel left of it.
    const int bytes = static_cast<int>(std::strlen(text));
    wndkit::DrawPlain(canvas, wx + 72 + (54 - 7 * bytes) / 2, wy, text, 0xFFFFFF);
}

}  // namespace

FindFriendWnd::FindFriendWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, FindFriendLook()),
      levelBox(this, 71, 112, 72, 10, 0),
      resultList(this, 28, 141, 143, 143, nullptr, 0),
      resultBar(this, 179, 138, 7, 145, "menu/share/scroll.tca", ScrollBar::kVertical, nullptr),
      sexMenu(this, 1),
      classMenu(this, 1),
      context_(context) {
    {
        WindowPackScope pack("findfriend");
        searchButton = wndkit::MakeButton(this, 70, 299, "menu/share/newbutton.tca", "查找", nullptr, FindFriendSearchClicked, this);
        sexButton_ = wndkit::MakeButton(this, 154, 56, "menu/share/down.tca", nullptr, nullptr, SexClicked, this);
        classButton_ = wndkit::MakeButton(this, 154, 84, "menu/share/down.tca", nullptr, nullptr, ClassClicked, this);
    }
    levelBox.colour = 0xFFFFFF;
    levelBox.SetNumeric(1);
    resultList.SetDefaultColor(kRowColour);
    resultList.SetSelectionBarColor(kBarColour, 0);
    // ResultBarMoved casts its object to this window, so the target must be the window itself.
    resultBar.SetChangeTarget(this);
    resultBar.SetChangeCallback(ResultBarMoved, 0);
    sexMenu.rowHeight = classMenu.rowHeight = 17;
    // Each entry carries its filter value, which is also the index its text is looked up by. The
    // order of the entries and the meaning of the stored filters therefore change together.
    for (int v = 0; v < kFindFriendSexChoices; ++v) sexMenu.AddEntry(SexChosen, v, FindFriendSexText(v));
    for (int v = 0; v < kFindFriendClassChoices; ++v) classMenu.AddEntry(ClassChosen, v, FindFriendClassText(v));
    Reset(0);
}

FindFriendWnd::~FindFriendWnd() {
    // The focus target is a plain pointer, so it must be dropped before the level box it points to
    // is destroyed.
    if (InputFocusTarget() == &levelBox) ForgetInputFocus(&levelBox);
}

int FindFriendWnd::Reset(int unused) {
    GiveKeyboardBack();
    PackWindow::Reset(unused);
    sexFilter = 0;
    classFilter = 0;
    levelBox.Clear();
    sexMenu.open = classMenu.open = 0;
    ClearResults();
    return 1;
}

void FindFriendWnd::GiveKeyboardBack() {
    if (InputFocusTarget() == &levelBox) ReleaseInputFocus();
    levelBox.focus = 0;
}

// Only hiding clears the search; showing a window that is already open keeps its filters and
// results.
void FindFriendWnd::Show(bool on) {
    if (!on) {
        GiveKeyboardBack();
        sexFilter = 0;
        classFilter = 0;
        levelBox.Clear();
        sexMenu.open = classMenu.open = 0;
        ClearResults();
    }
    PackWindow::Show(on);
}

const Contacts& FindFriendWnd::Friends() const { return context_.stores().contacts; }

void FindFriendWnd::ClearResults() {
    results_.clear();
    resultList.Clear();
    // The bar and the list's top row go back to zero along with the rows, so the next results
    // start at their first row.
    resultBar.SetRange(0);
    resultBar.SetPos(0);
    resultList.SetTopRow(0);
    dirty = 1;
}

void FindFriendWnd::DropStaleResults() {
    if (results_.empty()) return;
    const Contacts& friends = Friends();
    // A differing revision settles it at once; the ids are looked up one by one only when the
    // revision still matches. A single id that is no longer a friend empties the whole list, not
    // just its row.
    bool stale = friends.Revision() != revision_;
    for (size_t i = 0; !stale && i < results_.size(); ++i) stale = !friends.IsFriend(results_[i]);
    if (stale) ClearResults();
}

const std::vector<int32_t>& FindFriendWnd::Results() {
    DropStaleResults();
    return results_;
}

void FindFriendWnd::Search() {
    // Cleared before the scan, so a search without a match leaves an empty list instead of the
    // previous rows.
    ClearResults();
    // -1 marks an empty box and switches the level test off; a typed 0 is still a filter.
    const int level = levelBox.GetText()[0] != '\0' ? static_cast<int>(TypedNumber(levelBox.GetText(), 0, INT32_MAX)) : -1;
    GiveKeyboardBack();
    const Contacts& friends = Friends();
    revision_ = friends.Revision();
    const char* className = classFilter != 0 ? FindFriendClassText(classFilter) : nullptr;
    // The first entry is the system contact's place: it is never a match.
    for (int i = 1; const FriendEntry* f = friends.FriendAt(i); ++i) {
        if (sexFilter != 0 && sexFilter != f->sex) continue;
        // A friend's class is kept as text, so it is compared with the very name the menu shows.
        if (className != nullptr && std::strcmp(f->profession, className) != 0) continue;
        // The typed level is itself excluded: 10 lists friends from level 11 up.
        if (level != -1 && f->level <= level) continue;
        results_.push_back(f->id);
        resultList.AddRow(f->name);
    }
    const int over = resultList.GetRowCount() - resultList.GetVisibleRows();
    // The range counts the possible top rows: with 12 rows of which 10 are visible, over is 2, the
    // top row can be 0, 1 or 2, and the range is 3. It is 0 when all rows fit.
    resultBar.SetRange(over > 0 ? over + 1 : 0);
    resultBar.SetPos(0);
    dirty = 1;
}

ImageButton* FindFriendWnd::ButtonAt(int px, int py) const {
    if (ImageButton* b = CloseButtonAt(px, py)) return b;
    for (ImageButton* b : {searchButton.get(), sexButton_.get(), classButton_.get()})
        if (b != nullptr && b->rect.StrictlyContains(px, py, x, y)) return b;
    return nullptr;
}

int FindFriendWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    DropStaleResults();
    const int px = PackedX(point), py = PackedY(point);
    // An open menu is asked before the widgets it may cover: the class menu opens at y 100 with
    // six rows of 17 pixels, which reaches past the top of the list at 141.
    for (PopupMenu* menu : {&sexMenu, &classMenu})
        if (menu->IsOpen() && menu->OnClick(keyState, point) > 0) return 1;
    if (resultBar.OnLButtonDown(keyState, point)) return 1;
    if (resultList.ClickAt(keyState, point)) {
        dirty = 1;
        return 1;
    }
    if (ImageButton* b = ButtonAt(px, py)) {
        GiveKeyboardBack();
        wndkit::PressButton(b, keyState, point);
        return 1;
    }
    if (levelBox.rect.StrictlyContains(px, py, x, y)) {
        ReleaseInputFocus();
        levelBox.focus = 1;
        SetInputFocus(&levelBox);
        // The box takes the point relative to the window, while the hit test above works with the
        // window's origin passed in.
        levelBox.OnClick(keyState, MakePackedPoint(px - x, py - y));
        return 1;
    }
    SetDraggedWindow(this);
    return 1;
}

int FindFriendWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    // The bar and the list are told of each release, wherever the pointer is, and not only of
    // those over them.
    resultBar.OnLButtonUp(keyState, point);
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    resultList.OnLButtonUp(keyState, point);
    return 1;
}

int FindFriendWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    DropStaleResults();
    CancelUntargetedCursorMode();
    for (PopupMenu* menu : {&sexMenu, &classMenu})
        if (menu->IsOpen() && menu->OnMouseMove(keyState, point) > 0) return 1;
    // The list is asked only when the bar did not take the move, and a move taken by either does
    // not reach the buttons.
    if (resultBar.OnMouseMove(keyState, point) || resultList.HoverAt(keyState, point)) {
        dirty = 1;
        return 1;
    }
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) wndkit::HoverButton(b, *this, keyState, point);
    return 1;
}

int FindFriendWnd::OnRButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    // A right click in the level box is swallowed, and one the list takes ends there. Anywhere
    // else, the buttons included, it hides the window and so clears the search.
    if (levelBox.rect.StrictlyContains(px, py, x, y)) return 1;
    if (resultList.NotifyAt(keyState, point)) return 1;
    Show(false);
    return 1;
}

void FindFriendWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    // Checked before the list is drawn, so that names from an outdated search are not painted
    // again.
    DropStaleResults();
    wndkit::DrawPlain(canvas, x + 62, y + 17, "查询好友", 0xFFFFFF);
    wndkit::DrawPlain(canvas, x + 28, y + 58, "性别", 0xFFFFFF);
    wndkit::DrawPlain(canvas, x + 28, y + 85, "门派", 0xFFFFFF);
    wndkit::DrawPlain(canvas, x + 28, y + 109, "等级", 0xFFFFFF);
    sexMenu.Draw(canvas);
    classMenu.Draw(canvas);
    if (close_) close_->DrawAt(canvas, x, y, 140);
    for (ImageButton* b : {searchButton.get(), sexButton_.get(), classButton_.get()}) b->DrawAt(canvas, x, y, 140);
    levelBox.DrawAt(canvas, x, y, 1);
    resultList.Draw(canvas, 0, 255);
    resultBar.Draw(canvas, 0, 255);
    DrawChoice(canvas, x, y + 57, FindFriendSexText(sexFilter));
    DrawChoice(canvas, x, y + 83, FindFriendClassText(classFilter));
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
