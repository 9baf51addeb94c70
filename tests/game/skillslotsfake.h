/*
 * Stands in for the skill window in tests, which fill its tables first and afterwards compare the
 * text gathered in calls, in call order. The lookups and StoreShortcut leave no text, so a test
 * sees a stored shortcut only through the shortcuts array. Nothing links the tables: a name counts
 * as held only if the test puts it in shortcutNames.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "game/skillslots.h"

// The skill window's side as the bag and the hotkey bar see it: 40 shortcut slots and a
// table of known skills, every call recorded as text.
struct RecordingSkillSlots final : SkillSlotsLink {
    void BindShortcut(int slot, const char* text) override { calls.push_back("bind " + std::to_string(slot) + " " + text); }
    void SetShortcutItemCount(const char* name, int32_t total, bool firstOnly) override {
        calls.push_back(std::string(firstOnly ? "first-count " : "count ") + name + " " + std::to_string(total));
    }
    // Answers true only when no other such item is left and shortcutNames has the name; the
    // remaining count is just recorded.
    bool ShortcutItemUsedUp(const char* name, bool otherLeft, int32_t remaining) override {
        calls.push_back(std::string("used-up ") + name + " " + (otherLeft ? "left " : "none ") + std::to_string(remaining));
        return !otherLeft && shortcutNames.count(name) > 0;
    }
    void RemapShortcutItems(int a, int b) override { calls.push_back("remap " + std::to_string(a) + " " + std::to_string(b)); }
    void SetSkillText(int32_t id, const char* text) override { calls.push_back("skill-text " + std::to_string(id) + " " + text); }
    void SetSkillLevelText(int32_t id, const char* text) override {
        calls.push_back("level-text " + std::to_string(id) + " " + text);
    }
    // An unknown id leaves the caller's place unchanged. A known one is written through the
    // pointer, which must not be null.
    bool FindSkill(int32_t id, SkillPlace* place) override {
        auto it = skills.find(id);
        if (it == skills.end()) return false;
        *place = it->second;
        return true;
    }
    int32_t SkillIdAt(const SkillPlace&) override { return 0; }
    ShortcutContent Shortcut(int k) override { return k >= 0 && k < 40 ? shortcuts[k] : ShortcutContent(); }
    // The call is recorded even for a slot outside 0 to 39, where nothing is cleared.
    void ClearShortcut(int k) override {
        if (k >= 0 && k < 40) shortcuts[k] = ShortcutContent();
        calls.push_back("clear-shortcut " + std::to_string(k));
    }
    void StoreShortcut(int k, const ShortcutContent& c) override {
        if (k >= 0 && k < 40) shortcuts[k] = c;
    }

    std::vector<std::string> calls;
    std::map<std::string, int> shortcutNames;  // names a shortcut slot holds (used-up answers)
    std::map<int32_t, SkillPlace> skills;
    ShortcutContent shortcuts[40];
};
