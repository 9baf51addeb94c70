#pragma once
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "game/windowcontext.h"
#include "ui/buttons.h"
#include "ui/buttonset.h"
#include "ui/editbox.h"
#include "ui/listctrl.h"
#include "ui/scrollbar.h"
#include "wnd/guide/helptree.h"
#include "wnd/packwindow.h"

class CursorState;
class PanelRequests;
class WCanvas;

// A finder tree (NPCs or exits, region > area > entry) read from its complemented file;
// an entry with a place starts the hero's walk there when clicked.
class NpcFindTree {
public:
    // path: the complemented tree file; the area in screen pixels; the images stay the
    // window's.
    NpcFindTree(const char* path, int x, int y, int w, int h, TcaAnimation* expander, TcbImage* selection);
    NpcFindTree(const NpcFindTree&) = delete;
    NpcFindTree& operator=(const NpcFindTree&) = delete;

    // Selects the row under the point and flips it; an entry with a place starts the
    // walk. False outside the rows.
    bool OnClick(int px, int py, PanelRequests& panels);
    // The link pointer over an entry with a place. False outside the rows.
    bool OnHover(int px, int py, CursorState& cursor);
    void Draw(WCanvas* canvas);
    int ContentHeight() const { return rows.ContentHeight(); }
    void SetFirstRow(int row) { rows.firstRow = row < 0 ? 0 : row; }
    // The scroll range the tree needs: its rows beyond the area, plus one; 0 when it fits.
    int ScrollRange() const;
    // Opens the tree on the area of that title (region > area): the root expanded, every
    // region collapsed and in each its areas up to the first of that title, which opens
    // with its region. False when no area has the title.
    bool OpenOnArea(const char* title);

    HelpTreeRows rows;
    // The place of the last row that started a walk.
    int32_t walkMap = -1, walkX = -1, walkY = -1;

private:
    TcaAnimation* expander_;
    TcbImage* selection_;
};

// One hit of the text search.
struct NpcFindResult {
    int32_t map = -1, x = -1, y = -1;
};

// The NPC finder: NPCs and map exits by place, and a text search; a chosen entry starts
// the walk there.
class NpcFindWnd : public PackWindow {
public:
    static constexpr int kAreaBytes = 20;
    static constexpr int kResults = 20;
    enum Tab : int32_t { kNpcTab = 0, kExitTab = 1, kSearchTab = 2 };
    // Window-relative places the presses are measured against.
    static constexpr int kTabLeft = 28, kTabTop = 49, kTabRight = 160, kTabBottom = 64, kTabStep = 44;
    static constexpr int kTreeX = 21, kTreeY = 85, kTreeW = 106, kTreeH = 290;

    explicit NpcFindWnd(const WindowContext& context);
    ~NpcFindWnd() override;

    // Hidden, the search box gives the keyboard back.
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    // Hides it where it stands.
    int Reset(int unused) override;

    // The HUD's finder button: shown, on the hero's area.
    void OpenOnMap();
    // Opens both trees on the area of that name.
    void Search(const char* areaName);
    const char* Area() const { return area_; }
    // The text search: the first 20 entries (NPCs first) whose title holds the text, listed
    // as "area:entry". An empty text does nothing.
    void FindMatches(const char* text);
    void OnSearchButton();

    // The scroll bars' targets.
    void OnNpcScroll(int position);
    void OnJumpScroll(int position);
    void OnResultScroll(int position);

    int32_t tab = kNpcTab;
    TcbImage backs[3];
    TcbImage selectionImage;
    TcaAnimation expanderImage;
    std::unique_ptr<ImageButton> searchButton;
    EditBox searchBox;
    std::unique_ptr<NpcFindTree> npcTree;
    std::unique_ptr<NpcFindTree> jumpTree;
    ScrollBar npcBar;
    ScrollBar jumpBar;
    ListCtrl resultList;
    ScrollBar resultBar;
    NpcFindResult results[kResults];

private:
    // A tree press that changed its rows: the bar follows, the shown row kept.
    void TreeChanged(NpcFindTree& tree, ScrollBar& bar, int keptPos);
    // The trees stand at the window's place.
    void PlaceTrees();
    // The buttons of the tab shown: the search button is there only on the search tab.
    ButtonSet& Buttons() { return tab == kSearchTab ? searchTabButtons_ : otherTabButtons_; }
    // The search box no longer takes the typed keys.
    void GiveKeyboardBack();

    char area_[kAreaBytes + 1] = {};
    ButtonSet searchTabButtons_{*this, ButtonSet::HoverRule::kAnyState};
    ButtonSet otherTabButtons_{*this, ButtonSet::HoverRule::kAnyState};
    const WindowContext& context_;
};
