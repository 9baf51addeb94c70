/*
 * Gives the party panel access to the team roster by slot number. Each call looks the roster up
 * again through Roster(), so no pointer is kept that could outlive the window.
 */
#include "wnd/social/partyrosterlink.h"

#include "core/globals.h"
#include "game/gamewindowtable.h"
#include "game/wingame.h"
#include "wnd/social/teamroster.h"

TeamRoster* TeamRosterPanelLink::Roster() {
    return g_WinGame != nullptr ? g_WinGame->windows.FindHeld<TeamRoster>(WindowSlot::kTeamRoster) : nullptr;
}

// Copies one occupied slot into out. It returns false and leaves out untouched when there is no
// roster, no target, a slot out of range or a member id of 0, which marks an empty slot.
bool TeamRosterPanelLink::Member(int slot, PartyMember* out) {
    TeamRoster* r = Roster();
    if (r == nullptr || out == nullptr || slot < 0 || slot >= TeamRoster::kSlots || r->memberId[slot] == 0) return false;
    out->id = r->memberId[slot];
    out->model = r->model[slot];
    out->hp = r->gauge[slot];
    out->maxHp = r->gaugeMax[slot];
    out->profession = r->profession[slot];
    out->displayMode = r->displayMode[slot];
    out->shownAngle = r->shownAngle[slot];
    out->targetAngle = r->targetAngle[slot];
    out->petId = r->petId[slot];
    out->petHp = r->petGauge[slot];
    out->petMaxHp = r->petGaugeMax[slot];
    CopyWholeCharacters(out->name, sizeof out->name, r->name[slot]);
    return true;
}

void TeamRosterPanelLink::SetDisplayMode(int slot, int32_t mode) {
    TeamRoster* r = Roster();
    // Without a roster or with a slot out of range the call does nothing.
    if (r != nullptr && slot >= 0 && slot < TeamRoster::kSlots) r->displayMode[slot] = mode;
}

void TeamRosterPanelLink::SetGaugeAngles(int slot, int32_t shown, int32_t target) {
    TeamRoster* r = Roster();
    if (r == nullptr || slot < 0 || slot >= TeamRoster::kSlots) return;
    r->shownAngle[slot] = shown;
    r->targetAngle[slot] = target;
}
