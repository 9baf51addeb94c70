#pragma once
#include "net/netlinks.h"

// What the message handlers ask of the character, skill and pet windows.
class CharacterWindows final : public CharacterWindowLink {
public:
    void ResetAllocation() override;
    void StartSkillCooldown(int32_t skillId) override;
    void HandleSkillMessage(uint8_t* message, size_t capacity) override;
    void HandleCharacterMessage(uint8_t* message, size_t capacity) override;
};

// A skill record for the game screen's skill window (made on first use; message 100 only
// when it exists).
void HandleSkillRecord(const uint8_t* message, size_t capacity);

// The texts of messages 53 (a family's description) and 55 (a skill's) for the skill and
// learning windows (already display-converted).
void SetSkillDescriptionText(int32_t id, const char* text);
void SetSkillLevelDescriptionText(int32_t id, const char* text);
