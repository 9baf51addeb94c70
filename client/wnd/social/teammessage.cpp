/*
 * Applies team changes to a TeamRoster, whose parallel arrays share one slot index, with the
 * leader in slot 0 and id 0 marking an empty slot. Functions that change who is listed also set
 * the team mark of the player concerned, and all of those but AddTeamMember return what the panel
 * and the own leader flag need. The value setters find the member through SlotOf and change
 * nothing when the id is not listed.
 */
#include "wnd/social/teammessage.h"

#include <cstring>

#include "core/textconv.h"
#include "game/hudhelpers.h"

namespace {

void MarkPerson(int32_t playerId, int8_t mark) { SetTeamMark(playerId, mark); }

// Clears first because a TeamMember carries no gauges, position, pet or note, and those of an
// earlier occupant would otherwise stay.
void FillMember(TeamRoster& roster, int slot, const TeamMember& member) {
    roster.ClearSlot(slot);
    roster.memberId[slot] = member.id;
    roster.model[slot] = member.model;
    roster.level[slot] = member.level;
    CopyGbkText(roster.name[slot], sizeof roster.name[slot], member.name);
}

// Callers pass 1 as from, so a vacant leader slot is not given to an ordinary member.
int FirstEmpty(const TeamRoster& roster, int from) {
    for (int s = from; s < TeamRoster::kSlots; ++s)
        if (roster.memberId[s] == 0) return s;
    return -1;
}

// Empty slots hold id 0, so an id of 0 must not reach the search, where it could match one.
int SlotOf(const TeamRoster& roster, int32_t id) { return id > 0 ? roster.FindMember(id) : -1; }

}  // namespace

TeamMessageResult RemoveTeamMember(TeamRoster& roster, int32_t id, int32_t ownId) {
    TeamMessageResult result;
    if (id <= 0) return result;
    if (id == ownId) result.leaderFlag = 0;
    // Comes before the lookup, so a player who is not in the roster loses the mark too.
    MarkPerson(id, 1);
    const int slot = roster.FindMember(id);
    if (slot < 0) return result;
    // A leader who goes leaves slot 0 empty and nobody moves up; SetTeamLeader fills it later. The
    // last slot has nothing behind it to move.
    if (slot == 0 || slot == TeamRoster::kSlots - 1) {
        roster.ClearSlot(slot);
        return result;
    }
    // Closes the gap: when slot 2 goes, 3 moves to 2, 4 to 3 and so on. The last slot is then a
    // duplicate and must be cleared.
    for (int s = slot; s < TeamRoster::kSlots - 1; ++s) roster.CopySlot(s, s + 1);
    roster.ClearSlot(TeamRoster::kSlots - 1);
    return result;
}

TeamMessageResult SetTeamLeader(TeamRoster& roster, const TeamMember& member, int32_t ownId) {
    TeamMessageResult result;
    const int32_t id = member.id;
    // No player has a number of 0 or less: such a record would list a phantom leader.
    if (id <= 0) return result;
    result.leaderFlag = id == ownId ? 1 : 0;
    const int slot = SlotOf(roster, id);
    if (slot == 0) return result;
    if (slot > 0) {
        // A listed member leads: it takes slot 0, swapped with the old leader or moved up.
        if (roster.memberId[0] != 0) {
            roster.SwapSlots(0, slot);
        } else {
            // With ids 0, A, B, C and B leading, slot 0 becomes B, C moves into slot 2, and slot
            // 3, where j stops, is cleared: B, A, C.
            roster.CopySlot(0, slot);
            int j = slot;
            while (j < TeamRoster::kSlots - 1 && roster.memberId[j + 1] != 0) {
                roster.CopySlot(j, j + 1);
                ++j;
            }
            roster.ClearSlot(j);
        }
        return result;
    }
    MarkPerson(id, 2);
    // The own character takes the lead: the old leader stays listed when a slot is free; in
    // a full roster he is the one overwritten, the members keep their slots.
    if (id == ownId && roster.memberId[0] != 0) {
        // Must run before FillMember overwrites slot 0, or the old leader's values are lost.
        const int empty = FirstEmpty(roster, 1);
        if (empty >= 0) roster.CopySlot(empty, 0);
    }
    FillMember(roster, 0, member);
    result.openPanel = true;
    return result;
}

void AddTeamMember(TeamRoster& roster, const TeamMember& member) {
    if (member.id <= 0 || roster.FindMember(member.id) >= 0) return;
    // The mark is set even when no slot turns out to be free.
    MarkPerson(member.id, 2);
    const int empty = FirstEmpty(roster, 1);
    if (empty >= 0) FillMember(roster, empty, member);
}

TeamMessageResult DissolveTeam(TeamRoster& roster) {
    TeamMessageResult result;
    result.leaderFlag = 0;
    result.closePanel = true;
    // Every listed member in view goes back to a plain player, also those behind an empty
    // slot: no former member keeps the team's life bar once the team is gone.
    for (int s = 0; s < TeamRoster::kSlots; ++s) {
        // Needs the id, so it has to precede ClearSlot.
        if (roster.memberId[s] > 0) MarkPerson(roster.memberId[s], 1);
        roster.ClearSlot(s);
    }
    return result;
}

void SetTeamGauge(TeamRoster& roster, int32_t id, TeamGauge gauge, int32_t value, int32_t max) {
    const int slot = SlotOf(roster, id);
    if (slot < 0) return;
    const bool first = gauge == TeamGauge::kHitPoints;
    (first ? roster.gauge : roster.gauge2)[slot] = value;
    (first ? roster.gaugeMax : roster.gauge2Max)[slot] = max;
}

void SetTeamLevel(TeamRoster& roster, int32_t id, int32_t level) {
    const int slot = SlotOf(roster, id);
    if (slot >= 0) roster.level[slot] = level;
}

void SetTeamPosition(TeamRoster& roster, int32_t id, int32_t cellX, int32_t cellY, int32_t map) {
    const int slot = SlotOf(roster, id);
    if (slot < 0) return;
    roster.cellX[slot] = cellX;
    roster.cellY[slot] = cellY;
    roster.map[slot] = map;
}

void SetTeamPet(TeamRoster& roster, int32_t id, int32_t petId, const char* petName) {
    const int slot = SlotOf(roster, id);
    if (slot < 0) return;
    roster.petId[slot] = petId;
    // Wipes the whole field, so a shorter name leaves no bytes of a longer one behind.
    std::memset(roster.petName[slot], 0, sizeof roster.petName[slot]);
    CopyGbkText(roster.petName[slot], sizeof roster.petName[slot], petName);
}

// Sets the pet id as well but keeps the pet name, which SetTeamPet writes.
void SetTeamPetGauge(TeamRoster& roster, int32_t id, int32_t petId, int32_t gauge, int32_t max) {
    const int slot = SlotOf(roster, id);
    if (slot < 0) return;
    roster.petId[slot] = petId;
    roster.petGauge[slot] = gauge;
    roster.petGaugeMax[slot] = max;
}

bool SetTeamProfession(TeamRoster& roster, int32_t id, int32_t profession) {
    const int slot = SlotOf(roster, id);
    if (slot < 0) return false;
    roster.profession[slot] = profession;
    return true;
}

void SetTeamNote(TeamRoster& roster, int32_t id, const char* note) {
    const int slot = SlotOf(roster, id);
    if (slot < 0) return;
    std::memset(roster.note[slot], 0, sizeof roster.note[slot]);
    // A null note empties the field.
    CopyGbkText(roster.note[slot], sizeof roster.note[slot], note != nullptr ? note : "");
    ToDisplayTextInPlace(roster.note[slot]);
}

const char* LootModeName(int32_t index) {
    static const char* const kModes[] = {"自由拣取", "队长分配", "队伍分配", "轮流拣取", "需求分配"};
    // The bound 5 is the length of kModes written out, so a new mode needs both changed.
    return index >= 0 && index < 5 ? kModes[index] : nullptr;
}

const char* LootQualityName(int32_t index) {
    static const char* const kQualities[] = {"蓝色", "金色"};
    return index >= 0 && index < 2 ? kQualities[index] : nullptr;
}
