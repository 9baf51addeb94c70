#include "game/skillslots.h"

#include "core/links.h"
#include "net/laterhandlers.h"

namespace {
SkillSlotsLink* g_skillSlots = nullptr;
void Later() { NoteHandledLater("SkillSlots"); }
}  // namespace

void ConnectSkillSlots(SkillSlotsLink& slots) { g_skillSlots = &slots; }
SkillSlotsLink& GameSkillSlots() { return ConnectedLink(g_skillSlots, "SkillSlotsLink"); }

void SkillSlotsHandledLater::BindShortcut(int, const char*) { Later(); }
void SkillSlotsHandledLater::SetShortcutItemCount(const char*, int32_t, bool) { Later(); }
bool SkillSlotsHandledLater::ShortcutItemUsedUp(const char*, bool, int32_t) {
    Later();
    return false;
}
void SkillSlotsHandledLater::RemapShortcutItems(int, int) { Later(); }
void SkillSlotsHandledLater::SetSkillText(int32_t, const char*) { Later(); }
void SkillSlotsHandledLater::SetSkillLevelText(int32_t, const char*) { Later(); }
bool SkillSlotsHandledLater::FindSkill(int32_t, SkillPlace*) {
    Later();
    return false;
}
int32_t SkillSlotsHandledLater::SkillIdAt(const SkillPlace&) {
    Later();
    return 0;
}
ShortcutContent SkillSlotsHandledLater::Shortcut(int) {
    Later();
    return {};
}
void SkillSlotsHandledLater::ClearShortcut(int) { Later(); }
void SkillSlotsHandledLater::StoreShortcut(int, const ShortcutContent&) { Later(); }
