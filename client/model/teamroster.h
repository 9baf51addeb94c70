#pragma once
#include <cstdint>

// The player's team: up to 12 members, the leader in slot 0. A slot is empty while its
// member id is 0. Every field is an array over the slots, and every operation on a slot
// moves all its fields together. It draws nothing and takes no input: the game screen,
// the maps and the loot windows read it.
class TeamRoster {
public:
    static constexpr int kSlots = 12;
    static constexpr int kNameBytes = 20;
    static constexpr int kPetNameBytes = 40;
    static constexpr int kNoteBytes = 200;

    TeamRoster() { Clear(); }

    // Empties all 12 slots.
    void Clear();
    // Every field 0 and every text empty, except the display mode, which becomes 1 (full
    // row). A slot outside 0..11 is ignored.
    void ClearSlot(int slot);
    // Slot "from" over slot "to"; nothing when either is outside 0..11.
    void CopySlot(int to, int from);
    void SwapSlots(int a, int b);
    // The slot holding a member id (above 0), -1 when none does.
    int FindMember(int32_t id) const;
    // The members from slot 0 up to the first empty slot.
    int ListedCount() const;
    // The member of a slot has a pet out (its pet id is 1 or more).
    bool HasPetOut(int slot) const { return Valid(slot) && petId[slot] >= 1; }

    int32_t memberId[kSlots];
    int32_t level[kSlots];
    int32_t model[kSlots];        // the portrait's model number
    int32_t gauge[kSlots];        // hit points
    int32_t gaugeMax[kSlots];
    int32_t gauge2[kSlots];
    int32_t gauge2Max[kSlots];
    char name[kSlots][kNameBytes];
    char petName[kSlots][kPetNameBytes];
    char note[kSlots][kNoteBytes];
    int32_t cellX[kSlots];        // 0 with cellY 0: position unknown
    int32_t cellY[kSlots];
    int32_t map[kSlots];
    int32_t petId[kSlots];        // 1 or more: a pet is out
    int32_t petGauge[kSlots];
    int32_t petGaugeMax[kSlots];
    int32_t displayMode[kSlots];  // 1 full row, 0 compact
    int32_t shownAngle[kSlots];   // the round gauge as drawn, stepped toward the target
    int32_t targetAngle[kSlots];
    int32_t profession[kSlots];   // 1..5, 0 not known

private:
    static bool Valid(int slot) { return slot >= 0 && slot < kSlots; }
    template <class F>
    void ForEachField(F&& f);
};
