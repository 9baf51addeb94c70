/*
 * Keeps one non-owning pointer to the connected skill slots, which must outlive its use.
 */
#include "game/skillslots.h"

#include "core/links.h"

namespace {
SkillSlotsLink* g_skillSlots = nullptr;
}  // namespace

void ConnectSkillSlots(SkillSlotsLink& slots) { g_skillSlots = &slots; }
SkillSlotsLink& GameSkillSlots() { return ConnectedLink(g_skillSlots, "SkillSlotsLink"); }
