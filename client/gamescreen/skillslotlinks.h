#pragma once
#include "game/skillslots.h"

// The bag's and the hotkey bar's view of the shortcut slots and the skills by id, answered
// by the skill window's tables (made on first use through the window table).
class SkillWindowSlots final : public SkillSlotsLink {
public:
    void BindShortcut(int slot, const char* text) override;
    void SetShortcutItemCount(const char* name, int32_t total, bool firstOnly) override;
    bool ShortcutItemUsedUp(const char* name, bool otherStackLeft, int32_t remaining) override;
    void RemapShortcutItems(int a, int b) override;
    void SetSkillText(int32_t skillId, const char* text) override;
    void SetSkillLevelText(int32_t levelId, const char* text) override;
    bool FindSkill(int32_t skillId, SkillPlace* place) override;
    int32_t SkillIdAt(const SkillPlace& place) override;
    ShortcutContent Shortcut(int k) override;
    void ClearShortcut(int k) override;
    void StoreShortcut(int k, const ShortcutContent& content) override;
};
