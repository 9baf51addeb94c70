#pragma once
#include "game/hudhelpers.h"

class TeamRoster;

// The game screen's party panel reads and steps the team roster through this link; the
// roster lives in its table slot while the game screen exists.
class TeamRosterPanelLink final : public PartyRosterLink {
public:
    bool Exists() override { return Roster() != nullptr; }
    bool Member(int slot, PartyMember* out) override;
    void SetDisplayMode(int slot, int32_t mode) override;
    void SetGaugeAngles(int slot, int32_t shown, int32_t target) override;

private:
    static TeamRoster* Roster();
};
