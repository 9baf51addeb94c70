/*
 * Runs the finder window: two trees of places and a text search through both of them, where
 * choosing an entry that has a place asks the panels to navigate there. The tab decides which
 * tree, list, bar and buttons get the mouse and are drawn, so input handlers and Draw branch on it
 * in the same way. Scroll bars report through callbacks that set the first row of their tree or
 * list and mark the window dirty. Trees work in screen pixels, so their position is copied from
 * the window before each use. The search box may hold the keyboard only while its tab is up and
 * the window is shown.
 */
#include "wnd/guide/npcfindwnd.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "core/textconv.h"
#include "game/panelrequests.h"
#include "model/herodata.h"
#include "ui/cursorstate.h"
#include "ui/inputcount.h"
#include "ui/inputfocus.h"
#include "wnd/itemtext.h"
#include "wnd/windowkit.h"

namespace {

constexpr uint32_t kTabColour = 0xFFB63C, kCurrentTabColour = 0xFFFF8E;
// The tab captions' band, window-relative, which the presses are measured against.
constexpr int kNpcFindTabLeft = 28, kNpcFindTabTop = 49, kNpcFindTabRight = 160, kNpcFindTabBottom = 64,
              kNpcFindTabStep = 44;

WindowLook NpcFindLook() {
    WindowLook look;
    look.pack = "NpcFind";
    look.background = "menu/NpcFind/back1.tcb";
    look.width = 200;
    look.height = 400;
    look.closeX = 145;
    look.closeY = 16;
    return look;
}

// The constructor registers the window itself as the user pointer. The cast checks nothing, so a
// callback given another object here would corrupt memory.
NpcFindWnd* NpcFindSelf(void* user) { return static_cast<NpcFindWnd*>(user); }
void SearchClicked(void* user) { NpcFindSelf(user)->OnSearchButton(); }
// The typed text is not used, because OnSearchButton reads the box itself; Enter and the button so
// take the same path.
void SearchTyped(const char*, void* user) { NpcFindSelf(user)->OnSearchButton(); }
void NpcBarMoved(void* user, int position, int) { NpcFindSelf(user)->OnNpcScroll(position); }

}  // namespace

// The bars of the two trees share one rectangle, which works because a single tab is live at a
// time.
NpcFindWnd::NpcFindWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, NpcFindLook()),
      searchBox(this, 33, 76, 140, 12, 0),
      npcBar(this, 176, 75, 12, 300, "menu/share/scroll.tca", ScrollBar::kVertical, nullptr),
      jumpBar(this, 176, 75, 12, 300, "menu/share/scroll.tca", ScrollBar::kVertical, nullptr),
      resultList(this, 20, 127, 142, 256, nullptr, 0),
      resultBar(this, 176, 121, 12, 256, "menu/share/scroll.tca", ScrollBar::kVertical, nullptr),
      context_(context) {
    {
        // The pictures and the search button are loaded while this scope holds the NpcFind pack
        // open; the trees are read after it has ended.
        WindowPackScope pack("NpcFind");
        backs_[0].Load("menu/NpcFind/back1.tcb");
        backs_[1].Load("menu/NpcFind/back2.tcb");
        backs_[2].Load("menu/NpcFind/back3.tcb");
        selectionImage_.Load("menu/NpcFind/sel.tcb");
        expanderImage_.Load("menu/NpcFind/+-.tca");
        searchButton_ = wndkit::MakeButton(this, 70, 94, "menu/share/newbutton.tca", "搜索", nullptr, SearchClicked, this);
    }
    // The close button sits in both sets, the search button in the first alone, so a press at its
    // place on a tree tab cannot start a search.
    searchTabButtons_.Assign({close_.get(), searchButton_.get()});
    otherTabButtons_.Assign({close_.get()});
    searchBox.colour = 0xFFFFFF;
    searchBox.SetEnterFunction(SearchTyped, this);
    // The trees borrow the two images by pointer, so these must stay members that live as long as
    // the window.
    npcTree = std::make_unique<NpcFindTree>("Find/npc.dat", x + kTreeX, y + kTreeY, kTreeW, kTreeH, &expanderImage_,
                                            &selectionImage_);
    jumpTree = std::make_unique<NpcFindTree>("Find/map.dat", x + kTreeX, y + kTreeY, kTreeW, kTreeH, &expanderImage_,
                                             &selectionImage_);
    // The bars start with no range; Search, TreeChanged and OnSearchButton give them one once
    // there are rows to measure.
    for (ScrollBar* bar : {&npcBar, &jumpBar, &resultBar}) {
        bar->SetChangeTarget(this);
        bar->SetRange(0);
        bar->SetPos(0);
    }
    npcBar.SetChangeCallback(NpcBarMoved, 0);
    jumpBar.SetChangeCallback(
        [](void* user, int position, int) {
            NpcFindSelf(user)->jumpTree->SetFirstRow(position);
            NpcFindSelf(user)->dirty = 1;
        },
        0);
    resultBar.SetChangeCallback(
        [](void* user, int position, int) {
            NpcFindSelf(user)->resultList.SetTopRow(position);
            NpcFindSelf(user)->dirty = 1;
        },
        0);
    resultList.SetDefaultColor(0xFFFFFF);
    // The order matters: Reset copies the window's x and y into the trees, so the window has to
    // stand at its home first.
    PlaceAtHome();
    Reset(0);
}

NpcFindWnd::~NpcFindWnd() {
    // The box is a member and is destroyed right after this body, so a focus still pointing at it
    // would dangle.
    if (searchBox.focus) ForgetInputFocus(&searchBox);
}

int NpcFindWnd::Reset(int) {
    GiveKeyboardBack();
    Hide();
    PlaceTrees();
    return 1;
}

void NpcFindWnd::Show(bool on) {
    // A hidden box must not keep the keys: the shortcuts and the chat line would go dead.
    if (!on) GiveKeyboardBack();
    PackWindow::Show(on);
}

// The box's own flag and the global focus target are checked apart, since either can be set
// without the other. The global focus is released only if it is this box, so another box that is
// being typed into keeps its keys.
void NpcFindWnd::GiveKeyboardBack() {
    const bool target = InputFocusTarget() == &searchBox;
    if (searchBox.focus == 0 && !target) return;
    searchBox.focus = 0;
    if (target) ReleaseInputFocus();
    dirty = 1;
}

// The window can be dragged while the trees keep absolute positions, so presses, moves and drawing
// call this first. Without it the rows would be hit and drawn at the window's former place.
void NpcFindWnd::PlaceTrees() {
    for (NpcFindTree* t : {npcTree.get(), jumpTree.get()}) {
        if (t == nullptr) continue;
        t->rows.x = x + kTreeX;
        t->rows.y = y + kTreeY;
    }
}

void NpcFindWnd::OpenOnMap() {
    Show(true);
    Search(g_HeroData != nullptr ? g_HeroData->mapName : "");
}

// The trees are matched against the copy in area_, which holds at most 20 bytes, so a longer name
// is compared in its shortened form. Each range is read after OpenOnArea, because opening and
// closing areas changes the number of rows. If no area matches, the regions stay collapsed; either
// way the view starts at row 0.
void NpcFindWnd::Search(const char* areaName) {
    CopyGbkText(area_, sizeof area_, areaName != nullptr ? areaName : "");
    const std::pair<NpcFindTree*, ScrollBar*> trees[] = {{npcTree.get(), &npcBar}, {jumpTree.get(), &jumpBar}};
    for (auto [tree, bar] : trees) {
        tree->OpenOnArea(area_);
        bar->SetRange(tree->ScrollRange());
        bar->SetPos(0);
        tree->SetFirstRow(0);
    }
    dirty = 1;
}

// A null or empty text returns before anything is cleared, so the former hits stay listed and can
// still be chosen.
void NpcFindWnd::FindMatches(const char* text) {
    if (text == nullptr || text[0] == '\0') return;
    for (NpcFindResult& r : results) r = NpcFindResult();
    resultList.Clear();
    int hits = 0;
    for (NpcFindTree* tree : {npcTree.get(), jumpTree.get()})
        for (auto& region : tree->rows.Root()->children)
            for (auto& area : region->children)
                for (auto& entry : area->children) {
                    if (hits == kResults) return;
                    // The search compares bytes, so upper and lower case differ. Entries are not
                    // tested for a place here; the press on a row does that.
                    if (entry->title.find(text) == std::string::npos) continue;
                    // Hit number k goes to results[k] and to list row k. OnLButtonDown uses the
                    // selected row as the index, so the two must be filled together.
                    results[hits] = {entry->map, entry->x, entry->y};
                    // Room for two titles of kTitleBytes, the colon and the terminator.
                    char row[2 * HelpTreeFile::kTitleBytes + 2];
                    std::snprintf(row, sizeof row, "%s:%s", area->title.c_str(), entry->title.c_str());
                    resultList.InsertRow(ToDisplayText(row), hits);
                    ++hits;
                }
}

void NpcFindWnd::OnSearchButton() {
    FindMatches(searchBox.GetText());
    resultBar.SetRange(resultList.GetRowCount());
    dirty = 1;
}

void NpcFindWnd::OnNpcScroll(int position) {
    npcTree->SetFirstRow(position);
    dirty = 1;
}

// Must run after the tree flipped its row, since the range depends on the open rows. Valid
// positions are 0 to range - 1: with a kept position of 12 and a new range of 5 the view moves to
// 4, with a range of 20 it stays at 12.
void NpcFindWnd::TreeChanged(NpcFindTree& tree, ScrollBar& bar, int keptPos) {
    // The shown rows stay where they were: the first row is kept unless the tree got
    // shorter than it.
    const int range = tree.ScrollRange();
    bar.SetRange(range);
    const int pos = range > 0 ? (keptPos < range ? keptPos : range - 1) : 0;
    bar.SetPos(pos);
    tree.SetFirstRow(pos);
    dirty = 1;
}

// The tab band is tested first, then the content of the current tab, then the buttons; a press
// that none of them takes starts dragging the window.
int NpcFindWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    const int lx = px - x, ly = py - y;
    if (lx >= kNpcFindTabLeft && lx < kNpcFindTabRight && ly >= kNpcFindTabTop && ly < kNpcFindTabBottom) {
        // The band is 132 pixels wide, so the result is 0 to 2: a press at lx 100 gives 72 / 44 =
        // 1, the exit tab.
        tab = (lx - kNpcFindTabLeft) / kNpcFindTabStep;
        // The search box is drawn only on its own tab.
        if (tab != kSearchTab) GiveKeyboardBack();
        dirty = 1;
        return 1;
    }
    PlaceTrees();
    if (tab == kNpcTab) {
        // Read before the press is handled, so that TreeChanged gets the position the user was
        // looking at.
        const int kept = npcBar.GetPos();
        if (npcBar.OnLButtonDown(keyState, point)) return 1;
        if (npcTree->OnClick(px, py, context_.panels())) {
            TreeChanged(*npcTree, npcBar, kept);
            return 1;
        }
    } else if (tab == kExitTab) {
        const int kept = jumpBar.GetPos();
        if (jumpTree->OnClick(px, py, context_.panels())) {
            TreeChanged(*jumpTree, jumpBar, kept);
            return 1;
        }
        if (jumpBar.OnLButtonDown(keyState, point)) return 1;
    } else {
        if (resultBar.OnLButtonDown(keyState, point)) return 1;
        if (searchBox.rect.StrictlyContains(px, py, x, y)) {
            // The former focus is released before the box takes it; in the opposite order the
            // release would drop the focus just given.
            ReleaseInputFocus();
            searchBox.focus = 1;
            SetInputFocus(&searchBox);
            searchBox.OnClick(keyState, MakePackedPoint(lx, ly));
            return 1;
        }
        // A press on the list below its rows starts no walk to the row chosen before.
        const int before = resultList.GetSelectedRow();
        resultList.SetSelectedRow(-1);
        if (resultList.ClickAt(keyState, point)) {
            const int row = resultList.GetSelectedRow();
            if (row >= 0 && row < kResults && results[row].map > 0)
                context_.panels().NavigateTo(results[row].map, results[row].x, results[row].y);
            dirty = 1;
            return 1;
        }
        // The list did not take the press, so the choice cleared for the test is put back.
        resultList.SetSelectedRow(before);
    }
    if (Buttons().At(px, py) != nullptr) {
        GiveKeyboardBack();
        Buttons().Press(keyState, point);
        return 1;
    }
    SetDraggedWindow(this);
    return 1;
}

int NpcFindWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    ScrollBar& bar = tab == kNpcTab ? npcBar : (tab == kExitTab ? jumpBar : resultBar);
    bar.OnLButtonUp(keyState, point);
    Buttons().Release(keyState, point);
    return 1;
}

// Whatever takes the move returns early, because the last step ends the cursor mode and would undo
// the link pointer set over an entry.
int NpcFindWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    PlaceTrees();
    if (tab == kNpcTab) {
        if (npcBar.OnMouseMove(keyState, point) || npcTree->OnHover(px, py, context_.cursor())) return 1;
    } else if (tab == kExitTab) {
        if (jumpBar.OnMouseMove(keyState, point) || jumpTree->OnHover(px, py, context_.cursor())) return 1;
    } else {
        if (resultBar.OnMouseMove(keyState, point)) {
            dirty = 1;
            return 1;
        }
        if (resultList.HoverAt(keyState, point)) {
            PointAtNpcFindLink(context_.cursor(), resultList.GetHoveredRow() >= 0);
            dirty = 1;
            return 1;
        }
    }
    if (Buttons().Move(keyState, point) != nullptr) return 1;
    CancelUntargetedCursorMode();
    return 1;
}

// A right press closes the window unless it lands on a button of the current tab.
int NpcFindWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    if (Buttons().At(PackedX(point), PackedY(point)) == nullptr) Show(false);
    return 1;
}

void NpcFindWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    PlaceTrees();
    wndkit::DrawPlain(canvas, x + 71, y + 17, "查找系统", 0xFFFFFF);
    static const char* const kTabNames[3] = {"NPC", "跳转点", "查 找"};
    static const int kTabNameX[3] = {34, 78, 124};
    for (int k = 0; k < 3; ++k)
        wndkit::DrawText12(canvas, x + kTabNameX[k], y + 51, kTabNames[k], k == tab ? kCurrentTabColour : kTabColour);
    if (tab == kNpcTab) {
        npcTree->Draw(canvas);
        npcBar.Draw(canvas, 0, 255);
    } else if (tab == kExitTab) {
        jumpTree->Draw(canvas);
        jumpBar.Draw(canvas, 0, 255);
    }
    Buttons().Draw(canvas, x, y);
    if (tab == kSearchTab) {
        searchBox.DrawAt(canvas, x, y, 1);
        resultList.Draw(canvas, 0, 255);
        resultBar.Draw(canvas, 0, 255);
    }
    // The tab is a public number, so a value outside 0 to 2 falls back to the first picture, and a
    // picture that failed to load to the window's general background.
    const TcbImage& back = backs_[tab >= 0 && tab < 3 ? tab : 0];
    BeginBackground(canvas);
    DrawPicture(canvas, back.IsLoaded() ? back : background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
