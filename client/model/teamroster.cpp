/*
 * Runs each whole-slot operation through one field list, so clearing, copying and swapping cover
 * the same fields.
 */
#include "model/teamroster.h"

#include <cstring>
#include <utility>

// A new per-slot array must be added here, or a moved member leaves that value behind.
template <class F>
void TeamRoster::ForEachField(F&& f) {
    f(memberId);
    f(level);
    f(model);
    f(gauge);
    f(gaugeMax);
    f(gauge2);
    f(gauge2Max);
    f(name);
    f(petName);
    f(note);
    f(cellX);
    f(cellY);
    f(map);
    f(petId);
    f(petGauge);
    f(petGaugeMax);
    f(displayMode);
    f(shownAngle);
    f(targetAngle);
    f(profession);
}

void TeamRoster::Clear() {
    for (int slot = 0; slot < kSlots; ++slot) ClearSlot(slot);
}

void TeamRoster::ClearSlot(int slot) {
    if (!Valid(slot)) return;
    // The field arrives as an array reference, so sizeof gives one slot's size: 4 for level, 20
    // for name.
    ForEachField([slot](auto& field) { std::memset(&field[slot], 0, sizeof field[slot]); });
    displayMode[slot] = 1;
}

void TeamRoster::CopySlot(int to, int from) {
    if (!Valid(to) || !Valid(from) || to == from) return;
    ForEachField([to, from](auto& field) { std::memcpy(&field[to], &field[from], sizeof field[to]); });
}

void TeamRoster::SwapSlots(int a, int b) {
    if (!Valid(a) || !Valid(b) || a == b) return;
    ForEachField([a, b](auto& field) { std::swap(field[a], field[b]); });
}

int TeamRoster::FindMember(int32_t id) const {
    // Empty slots hold 0, so searching for 0 would find one.
    if (id <= 0) return -1;
    for (int slot = 0; slot < kSlots; ++slot)
        if (memberId[slot] == id) return slot;
    return -1;
}

int TeamRoster::ListedCount() const {
    // Stops at the first gap: ids 5, 8, 0, 9 count as 2, though FindMember(9) still returns 3.
    int n = 0;
    while (n < kSlots && memberId[n] != 0) ++n;
    return n;
}
