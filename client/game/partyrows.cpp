// The party panel's row buttons: a compact row expands to the full row with the name, the
// bars and the pet, a full row collapses back to the portrait and its round gauge.
#include "game/hudhelpers.h"
#include "game/wingame.h"

namespace {

void OnExpandPartyRow(void* game) { static_cast<WinGame*>(game)->ExpandPartyRow(); }
void OnCollapsePartyRow(void* game) { static_cast<WinGame*>(game)->CollapsePartyRow(); }

}  // namespace

int WinGame::PartyRowButtonAt(int x, int y, StateButton** button) {
    if (button != nullptr) *button = nullptr;
    if (hudState.partyPanelShown == 0 || panels.partySwitch == 0) return -1;
    const PartyRowLayout rows = LayoutPartyRows(roster, OwnPlayerNumber());
    for (int k = 0; k < rows.count; ++k) {
        const int slot = rows.slots[k];
        StateButton& b = panels.RowButton(roster, slot, rows.rowY[k]);
        b.SetClick(roster.displayMode[slot] == 0 ? &OnExpandPartyRow : &OnCollapsePartyRow, this);
        const WidgetRect& r = b.rect;
        if (r.width <= 0 || x < r.x || x > r.x + r.width || y < r.y || y > r.y + r.height) continue;
        if (button != nullptr) *button = &b;
        return slot;
    }
    return -1;
}

void WinGame::CollapsePartyRow() {
    if (hudState.partyRowClicked < 0 || hudState.partyRowClicked >= kPartyRows) return;
    roster.displayMode[hudState.partyRowClicked] = 0;
    fullRedraw = 1;
}

void WinGame::ExpandPartyRow() {
    if (hudState.partyRowClicked < 0 || hudState.partyRowClicked >= kPartyRows) return;
    roster.displayMode[hudState.partyRowClicked] = 1;
    fullRedraw = 1;
}
