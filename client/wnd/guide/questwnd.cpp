/*
 * Shows the quest log on two tabs, normal and story, each with its own list and bars but sharing
 * one text view. The entries live in the stores' QuestLog; a record comes in with the change it
 * made there, and the window rebuilds the touched lists and finds the chosen entry again by its
 * keys. A missing or expired text is asked from the server, and the view stays empty or at 0
 * minutes until a later record brings it. The selected member is a slot of the log, not a list
 * row, and NoteSelected has to follow each change of it so that the entry can be found after slots
 * move.
 */
#include "wnd/guide/questwnd.h"

#include <cstdio>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/appsound.h"
#include "core/branding.h"
#include "core/textconv.h"
#include "core/textfill.h"
#include "game/followpath.h"
#include "game/panelrequests.h"
#include "game/screenrequests.h"
#include "model/gamestores.h"
#include "platform/clock.h"
#include "ui/gamescreenparts.h"
#include "ui/inputcount.h"
#include "wnd/helplink.h"
#include "wnd/windowkit.h"

namespace {

constexpr int kListX = 16, kListY = 85, kListW = 107, kListH = 270;
constexpr int kQuestTextX = 149, kQuestTextY = 82, kQuestTextW = 206, kQuestTextH = 277;
constexpr int kTextLines = 143, kTextColumns = 270;

WindowLook QuestLook() {
    WindowLook look;
    look.pack = "quest";
    look.background = "menu/quest/genback.tcb";
    look.width = 390;
    look.height = 440;
    look.closeX = 331;
    look.closeY = 19;
    look.home = {WindowHome::kCentred, WindowHome::kCentred, 450};
    return look;
}

QuestWnd* QuestSelf(void* user) { return static_cast<QuestWnd*>(user); }
void QuestHelpClicked(void* user) { QuestSelf(user)->OnHelp(); }
void LeaveClicked(void* user) { QuestSelf(user)->OnClose(); }
void GiveUpClicked(void* user) { QuestSelf(user)->OnGiveUp(); }

constexpr size_t kQuestTimedTextBytes = 1999;
constexpr uint32_t kQuestRefreshMs = 60000;

// The signed difference works across a wrap of the clock. Minutes are rounded down: 119000 ms left
// give 1, anything under a minute or already past gives 0.
int RemainingMinutes(uint32_t expiry, uint32_t now) {
    const int32_t left = static_cast<int32_t>(expiry - now);
    return left > 0 ? left / 60000 : 0;
}

// An entry whose expiry equals now counts as expired. The signed test holds while the two times
// are less than 2^31 ms, about 24 days, apart.
bool Expired(const QuestLog::Entry& e, uint32_t now) { return static_cast<int32_t>(e.expiry - now) <= 0; }

// An entry whose text the window asks the server for.
bool NeedsText(const QuestLog::Entry& e, uint32_t now) { return e.text.empty() || (e.timed && Expired(e, now)); }

const char kQuestTitle[] = "任 务";
// The title's x: centred over the 247 pixels from 71 at 7 pixels a byte.
int QuestTitleX() { return 71 + (247 - 7 * static_cast<int>(std::strlen(kQuestTitle))) / 2; }

}  // namespace

// Every other byte is kept as it came (a "%s" or "%n" stays text), at most 1999 bytes,
// whole characters.
std::string TimedQuestText(const std::string& text, int minutes) {
    char out[kQuestTimedTextBytes + 1];
    // Only the first "%d" is replaced: "Left: %d, %d" with 5 becomes "Left: 5, %d".
    const size_t at = text.find("%d");
    if (at == std::string::npos) {
        CopyGbkText(out, sizeof out, text.c_str(), text.size());
        return out;
    }
    // The text is cut around the mark and both halves are passed as arguments, never as the
    // template, so percent signs in server text are not read as formats. A failed fill gives an
    // empty string.
    const std::string before = text.substr(0, at), after = text.substr(at + 2);
    if (FillTemplate(out, sizeof out, "%s%d%s", "ds", {before.c_str(), minutes, after.c_str()}) < 0) return {};
    return out;
}

// The lists and bars of the two tabs lie on the same rectangles, and currentTab decides which pair
// is drawn and gets the mouse.
QuestWnd::QuestWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, QuestLook()),
      text(this, kQuestTextX, kQuestTextY, kQuestTextW, kQuestTextH, nullptr),
      normal_(this, kListX, kListY, kListW, kListH, nullptr, 0),
      story_(this, kListX, kListY, kListW, kListH, nullptr, 0),
      normalListBar_(this, 126, 75, 10, 288, "menu/share/scroll.tca", ScrollBar::kVertical, nullptr),
      storyListBar_(this, 126, 75, 10, 288, "menu/share/scroll.tca", ScrollBar::kVertical, nullptr),
      normalTextBar_(this, 361, 77, 11, 286, "menu/share/scroll.tca", ScrollBar::kVertical, nullptr),
      storyTextBar_(this, 361, 77, 11, 286, "menu/share/scroll.tca", ScrollBar::kVertical, nullptr),
      context_(context) {
    {
        WindowPackScope pack("quest");
        storyBack_.Load("menu/quest/gutback.tcb");
        help_ = wndkit::MakeButton(this, 18, 8, "menu/quest/help.tca", nullptr, "界面帮助", QuestHelpClicked, this);
        leave_ = wndkit::MakeButton(this, 313, 374, "menu/share/newbutton.tca", "离开", nullptr, LeaveClicked, this);
        giveUp_ = wndkit::MakeButton(this, 27, 374, "menu/share/new_button.tca", "放弃任务", "放弃任务", GiveUpClicked,
                                    this);
    }
    buttons_.Assign({help_.get(), close_.get(), leave_.get(), giveUp_.get()});
    for (ListCtrl* list : {&normal_, &story_}) list->SetDefaultColor(0xFFFFFF);
    for (ScrollBar* bar : {&normalListBar_, &storyListBar_}) {
        bar->SetChangeTarget(this);
        // One callback serves both list bars: it scrolls the list of the current tab, the one
        // whose bar can be moved by the mouse.
        bar->SetChangeCallback(
            [](void* user, int position, int) {
                QuestWnd& w = *QuestSelf(user);
                w.List(w.currentTab == 2 ? 2 : 1).SetTopRow(position);
                w.dirty = 1;
            },
            0);
    }
    for (ScrollBar* bar : {&normalTextBar_, &storyTextBar_}) {
        bar->SetChangeTarget(this);
        bar->SetChangeCallback(
            [](void* user, int position, int) {
                QuestWnd& w = *QuestSelf(user);
                // With nothing selected the view holds no entry to scroll.
                if (w.selected < 0) return;
                w.text.ScrollToTop();
                w.text.ScrollToLine(position);
                w.dirty = 1;
            },
            0);
    }
    text.SetCapacity(kTextLines, kTextColumns);
    text.keepFirst = 1;
    text.colour = 0xFFFFFF;
    // Reset comes last because it touches the lists, bars and text set up above. Through Clear it
    // also empties the log in the stores, so building this window drops entries already held
    // there.
    Reset(0);
}

QuestWnd::~QuestWnd() {
}

int QuestWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    currentTab = 1;
    selected = -1;
    Clear();
    return 1;
}

// Empties the shared log as well as the view. selected is set to -1 before NoteSelected, which
// would otherwise read the keys of a slot just cleared.
void QuestWnd::Clear() {
    Log().Clear();
    normal_.Clear();
    story_.Clear();
    text.Clear();
    selected = -1;
    NoteSelected();
    followUpTab_ = 0;
    followUpAsked_ = Keys();
    for (ScrollBar* bar : {&normalListBar_, &storyListBar_, &normalTextBar_, &storyTextBar_}) MoveBar(*bar, 0, 0);
    dirty = 1;
}

void QuestWnd::MoveBar(ScrollBar& bar, int range, int position) {
    bar.MoveQuietly(range, position);
}

QuestLog& QuestWnd::Log() const { return context_.stores().quests; }

// The lists still show the rows from before the record, so a selected row has to be looked up in
// the old keys, not in the log as it is now. Call it before RebuildList, which clears the
// selection. A slot with both keys 0 gives no choice. The result for tab 1 is at index 0, for tab
// 2 at index 1.
std::array<QuestWnd::Keys, 2> QuestWnd::ChosenRows(const std::array<QuestLog::Keys, QuestLog::kSlots>& before) const {
    std::array<Keys, 2> chosen;
    for (int tab : {1, 2}) {
        const ListCtrl& list = tab == 2 ? story_ : normal_;
        const int row = list.GetSelectedRow();
        if (row < 0 || row >= kTabSlots) continue;
        const QuestLog::Keys& e = before[QuestLog::RangeStart(tab) + row];
        if (e.questKey != 0 || e.stepKey != 0) chosen[tab - 1] = {true, e.questKey, e.stepKey};
    }
    return chosen;
}

// Packs both keys into one number, the quest key in the upper 16 bits: keys 3 and 5 give
// 0x00030005. The step key is cut to 16 bits unsigned first, or a negative one would overwrite the
// quest key with its sign bits.
void QuestWnd::NoteSelected() {
    selectedCount_ = selected >= 0 ? 1 : 0;
    selectedMark_ = selected >= 0 ? static_cast<int32_t>((static_cast<uint32_t>(Log().At(selected).questKey) << 16) |
                                                        static_cast<uint16_t>(Log().At(selected).stepKey))
                                 : 0;
}

// The slot may hold another entry by now, so the keys are taken from the saved mark and not from
// the log. The 16-bit signed casts bring negative keys back. The old slot still tells the tab,
// since slots from kTabSlots on belong to the story tab.
void QuestWnd::RefindSelected() {
    if (selectedCount_ <= 0 || selected < 0) {
        selected = -1;
        NoteSelected();
        return;
    }
    const int questKey = static_cast<int16_t>(static_cast<uint32_t>(selectedMark_) >> 16);
    const int stepKey = static_cast<int16_t>(selectedMark_ & 0xFFFF);
    selected = Log().Find(selected >= kTabSlots ? 2 : 1, questKey, stepKey);
    NoteSelected();
}

// The rows are filled up to the first free slot, so row k always stands for slot start + k; other
// methods count on that. The top row is saved before the list is cleared and read back afterwards
// for the bar.
void QuestWnd::RebuildList(int tab, const Keys& chosen) {
    ListCtrl& list = List(tab);
    const int start = QuestLog::RangeStart(tab);
    const int top = list.GetTopRow();
    list.Clear();
    int rows = 0;
    while (rows < kTabSlots && !Log().At(start + rows).Free()) {
        list.AddRow(Log().At(start + rows).title.c_str());
        ++rows;
    }
    list.SetTopRow(top);
    // One more than the rows that do not fit: 25 rows with 20 visible give 6, positions 0 to 5. A
    // list that is short enough gives 0.
    const int range = rows - list.GetVisibleRows() + 1;
    MoveBar(ListBar(tab), range > 0 ? range : 0, list.GetTopRow());
    // The chosen entry is looked up by its keys, because its row may have moved; if it is gone, no
    // row is selected.
    if (chosen.held) {
        const int again = Log().Find(tab, chosen.questKey, chosen.stepKey);
        list.SetSelectedRow(again >= 0 ? again - start : -1);
    }
    dirty = 1;
}

// Runs after the log has taken the record, with the change telling what happened there. Operation
// 0 empties everything, tab 0 otherwise only switches to the normal tab, and a shown slot selects
// its row and opens the window. The remaining records rebuild lists.
void QuestWnd::OnQuestRecord(const QuestRecord& record, const QuestLog::Change& change) {
    const int tab = record.tab;
    if (record.op == 0) {
        if (tab == 1 || tab == 2) currentTab = tab;
        else if (tab == 0) currentTab = 1;
        Clear();
        return;
    }
    if (tab == 0) {
        currentTab = 1;
        return;
    }
    currentTab = tab;
    if (change.shownSlot >= 0) {
        List(tab).SetSelectedRow(change.shownSlot - QuestLog::RangeStart(tab));
        ShowSelected();
        Show(true);
        return;
    }
    if (change.clearText) text.Clear();
    if (change.touched == 0) return;
    // The rows follow the slots; a chosen entry keeps its row wherever it went.
    const std::array<Keys, 2> chosen = ChosenRows(change.before);
    // The tab numbers 1 and 2 double as bits of touched, so a value of 3 rebuilds both lists.
    for (int t : {1, 2})
        if (change.touched & t) RebuildList(t, chosen[t - 1]);
    // Has to follow the log's change, and comes before the text is shown, which needs the entry's
    // new slot.
    RefindSelected();
    if (change.removed) return;
    // This is where a text asked for earlier appears, once its record has filled the entry.
    if (selected >= 0 && !Log().At(selected).text.empty()) ShowEntryText(selected);
}

// The second row is chosen and shown, its missing text asked for. A record that answers that
// request without the text is not asked about again, so such a server is not asked in a loop.
void QuestWnd::SelectAfterList() {
    if (!IsVisible()) return;
    const int tab = currentTab == 2 ? 2 : 1;
    ListCtrl& list = List(tab);
    // With fewer than two rows the selection and the text stay as they are.
    if (list.GetRowCount() < 2) return;
    list.SetSelectedRow(1);
    const QuestLog::Entry& row = Log().At(QuestLog::RangeStart(tab) + 1);
    const bool askedAlready = followUpTab_ == tab && followUpAsked_.questKey == row.questKey &&
                              followUpAsked_.stepKey == row.stepKey;
    ShowChosen(!askedAlready);
    // If the text is still missing or expired after showing, the entry is remembered as asked for.
    // Once it has a usable text the note is dropped, so that a later lack of text is asked about
    // again.
    if (selected >= 0 && NeedsText(Log().At(selected), timeGetTime())) {
        followUpTab_ = tab;
        followUpAsked_ = {true, Log().At(selected).questKey, Log().At(selected).stepKey};
    } else {
        followUpTab_ = 0;
        followUpAsked_ = Keys();
    }
}

// Call it after the text has changed: 30 lines in a view of 20 give a range of 11. It also puts
// the bar at 0, so the view has to be at its top.
void QuestWnd::SetTextRange() {
    const int range = text.LineCount() + 1 - text.Rows();
    MoveBar(TextBar(currentTab == 2 ? 2 : 1), range > 0 ? range : 0, 0);
}

// The slot must be valid. The minutes are worked out at the moment of the call, so a timed text
// has to be built again to stay current.
void QuestWnd::ShowEntryText(int slot) {
    const QuestLog::Entry& e = Log().At(slot);
    text.Clear();
    if (e.timed) {
        const std::string shown = TimedQuestText(e.text, RemainingMinutes(e.expiry, timeGetTime()));
        text.AddText(shown.c_str());
    } else {
        text.AddText(e.text.c_str());
    }
    text.ScrollToTop();
    SetTextRange();
    dirty = 1;
}

void QuestWnd::ShowSelected() { ShowChosen(true); }

// Clears the view first, so a failed choice or an awaited text leaves it empty rather than showing
// the previous quest. Without ask the entry is still selected, but no request goes out.
void QuestWnd::ShowChosen(bool ask) {
    text.Clear();
    dirty = 1;
    const int tab = currentTab == 2 ? 2 : 1;
    const int row = List(tab).GetSelectedRow();
    // A row outside the tab's slots, or one on a free slot, ends the selection.
    if (row < 0 || row >= kTabSlots || Log().At(QuestLog::RangeStart(tab) + row).Free()) {
        selected = -1;
        NoteSelected();
        SetTextRange();
        return;
    }
    selected = QuestLog::RangeStart(tab) + row;
    NoteSelected();
    const QuestLog::Entry& e = Log().At(selected);
    if (NeedsText(e, timeGetTime())) {
        if (ask) SendQuestIntro(tab, e.questKey, e.stepKey);
        SetTextRange();
        return;
    }
    ShowEntryText(selected);
}

// Called from each draw but acts once in 60 seconds; the first call only starts the count. An
// expired entry is asked for again at each of these steps until the server sends a new state.
void QuestWnd::RefreshTimedText() {
    const uint32_t now = timeGetTime();
    if (!refreshStarted_) {
        refreshStarted_ = true;
        lastRefresh_ = now;
        return;
    }
    if (now - lastRefresh_ < kQuestRefreshMs) return;
    // Set before the checks below, so the interval runs on even when no timed quest is selected.
    lastRefresh_ = now;
    if (selected < 0) return;
    const QuestLog::Entry& e = Log().At(selected);
    if (!e.timed || e.text.empty()) return;
    // The server has the step's next state: ask for it; meanwhile the text stands at 0 minutes.
    if (Expired(e, now)) SendQuestIntro(selected >= kTabSlots ? 2 : 1, e.questKey, e.stepKey);
    ShowEntryText(selected);
}

// The tab must be switched before ShowSelected, which reads it to pick the list; each list keeps
// its own selected row.
void QuestWnd::ShowNormalTab() {
    currentTab = 1;
    dirty = 1;
    ShowSelected();
}

void QuestWnd::ShowStoryTab() {
    currentTab = 2;
    dirty = 1;
    ShowSelected();
}

void QuestWnd::OnHelp() {
    if (currentTab == 2) WindowHelp().OpenHelpPage("help\\0024.dat", "剧情任务");
    else WindowHelp().OpenHelpPage("help\\0023.dat", "一般任务");
}

// The tab sent comes from the slot itself, so it fits the entry even if currentTab differs.
// Nothing is sent until the player confirms.
void QuestWnd::OnGiveUp() {
    if (selected < 0) return;
    const QuestLog::Entry& e = Log().At(selected);
    context_.screen().ConfirmThenSend("你确定放弃此任务吗？",
                    QuestGiveUpLine(selected >= kTabSlots ? 2 : 1, e.questKey, e.stepKey).c_str());
}

// The chat line is optional: without a template, or when filling it fails, it is left out and the
// walk still starts.
void QuestWnd::FollowPlaceLink(int map, int cellX, int cellY) {
    if (const char* form = CurrentBranding().placeLinkLine; form != nullptr) {
        char line[96];
        if (FillTemplate(line, sizeof line, form, "d", {map, cellX, cellY}) > 0) {
            ToDisplayTextInPlace(line);
            AddGameChatLine(line);
        }
    }
    context_.panels().NavigateTo(map, cellX, cellY);
}

std::string QuestWnd::ShownText() const {
    std::string all;
    for (int k = 0; k < text.LineCount(); ++k) {
        if (k > 0) all += '\n';
        all += text.HeldLine(k);
    }
    return all;
}

// The text is built again on each call, so a reopened window shows the current minutes or asks for
// a text it lacks.
void QuestWnd::Show(bool on) {
    PackWindow::Show(on);
    ShowSelected();
}

// The order decides who gets the press: bars, place links in the text, tab captions, buttons,
// list, and last the dragging of the window. Bars and buttons take screen points, while links and
// captions are tested relative to the window.
int QuestWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    const int lx = px - x, ly = py - y;
    const int tab = currentTab == 2 ? 2 : 1;
    if (ListBar(tab).OnLButtonDown(keyState, point)) return 1;
    if (TextBar(tab).OnLButtonDown(keyState, point)) return 1;
    int map = 0, cellX = 0, cellY = 0;
    if (PlaceLinkAt(text, lx, ly, &map, &cellX, &cellY)) {
        FollowPlaceLink(map, cellX, cellY);
        return 1;
    }
    // Both ends count, so the captions cover x 30 to 70 and 76 to 116; a press in the gap between
    // them goes on to the later tests.
    if (ly >= 49 && ly <= 63) {
        if (lx >= 30 && lx <= 70) {
            ShowNormalTab();
            return 1;
        }
        if (lx >= 76 && lx <= 116) {
            ShowStoryTab();
            return 1;
        }
    }
    if (buttons_.Press(keyState, point) != nullptr) return 1;
    if (List(tab).ClickAt(keyState, point)) {
        // A press the list takes without a selected row is used up but leaves the text alone.
        if (List(tab).GetSelectedRow() >= 0) ShowSelected();
        return 1;
    }
    SetDraggedWindow(this);
    return 1;
}

int QuestWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    const int tab = currentTab == 2 ? 2 : 1;
    if (ListBar(tab).OnLButtonUp(keyState, point)) return 1;
    if (TextBar(tab).OnLButtonUp(keyState, point)) return 1;
    buttons_.Release(keyState, point);
    return 1;
}

// The cursor mode is cancelled only when no bar, button or place link took the move; done earlier
// it would end the pointer a link has just set.
int QuestWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    const int tab = currentTab == 2 ? 2 : 1;
    if (ListBar(tab).OnMouseMove(keyState, point) || TextBar(tab).OnMouseMove(keyState, point)) {
        dirty = 1;
        return 1;
    }
    if (buttons_.Move(keyState, point) != nullptr) return 1;
    if (HoverPlaceLink(text, px - x, py - y)) return 1;
    CancelUntargetedCursorMode();
    return 1;
}

int QuestWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    if (buttons_.At(PackedX(point), PackedY(point)) == nullptr) Show(false);
    return 1;
}

// The title and tab positions repeat the numbers in Draw, so a change there has to be made here
// too. Only the current tab's list and bars are listed.
void QuestWnd::ListParts(WindowParts& parts) const {
    PackWindow::ListParts(parts);
    parts.push_back(TextPart("title", QuestTitleX(), 18, kQuestTitle, 14));
    parts.push_back(TextPart("tab", 38, 53, "普通", 12));
    parts.push_back(TextPart("tab", 84, 53, "剧情", 12));
    const bool story = currentTab == 2;
    parts.push_back(RectPart("list", (story ? story_ : normal_).rect, true));
    parts.push_back(RectPart("list bar", (story ? storyListBar_ : normalListBar_).rect));
    parts.push_back(RectPart("text bar", (story ? storyTextBar_ : normalTextBar_).rect));
    parts.push_back(RectPart("text", text.rect));
}

void QuestWnd::Draw(WCanvas* canvas) {
    // Placed before the canvas test, so the minute count runs on even without a canvas.
    RefreshTimedText();
    if (canvas == nullptr) return;
    const int tab = currentTab == 2 ? 2 : 1;
    if (currentTab != 2) currentTab = 1;
    wndkit::DrawPlain(canvas, x + QuestTitleX(), y + 18, kQuestTitle, 0xFFFFFF);
    wndkit::DrawText12(canvas, x + 38, y + 53, "普通", tab == 1 ? 0xFFFF8E : 0xFFB63C);
    wndkit::DrawText12(canvas, x + 84, y + 53, "剧情", tab == 2 ? 0xFFFF8E : 0xFFB63C);
    List(tab).Draw(canvas, 0, 255);
    ListBar(tab).Draw(canvas, 0, 255);
    TextBar(tab).Draw(canvas, 0, 255);
    text.DrawAt(canvas, x, y);
    for (ImageButton* b : {help_.get(), leave_.get(), giveUp_.get()}) b->DrawAt(canvas, x, y, 140);
    // The story tab has its own background and skips PackWindow::Draw, so it must draw the close
    // button and reset dirty itself. If its picture is not loaded, the base drawing is used as on
    // the normal tab.
    if (tab == 2 && storyBack_.IsLoaded()) {
        if (close_) close_->DrawAt(canvas, x, y, 140);
        BeginBackground(canvas);
        DrawPicture(canvas, storyBack_, x, y);
        EndBackground(canvas);
        dirty = 0;
    } else {
        PackWindow::Draw(canvas);
    }
    // Nothing drawn after the log shows through its lists and text.
    canvas->SetPos(x + 11, y + 57)->SetOvlRect(364, 252);
}
