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
#include "wnd/guide/npcfindtree.h"
#include "wnd/packwindow.h"

class WCanvas;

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
    // The trees' area, window-relative.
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
    // The NPC tree's scroll bar moved.
    void OnNpcScroll(int position);

    int32_t tab = kNpcTab;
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

    TcbImage backs_[3];
    TcbImage selectionImage_;
    TcaAnimation expanderImage_;
    std::unique_ptr<ImageButton> searchButton_;
    char area_[kAreaBytes + 1] = {};
    ButtonSet searchTabButtons_{*this, ButtonSet::HoverRule::kAnyState};
    ButtonSet otherTabButtons_{*this, ButtonSet::HoverRule::kAnyState};
    const WindowContext& context_;
};
