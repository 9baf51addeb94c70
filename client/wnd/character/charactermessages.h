#pragma once
#include <cstddef>
#include <cstdint>

// The server's records for the game screen's character, skill and pet windows.

// The skill window (made on first use) starts the skill's cooldown.
void StartSkillWindowCooldown(int32_t skillId);

// The skill window's records 80, 83, 85, 100 and 165 sub-type 5 (the whole record; made on
// first use, message 100 only when it exists).
void HandleSkillRecord(const uint8_t* message, size_t capacity);

// The character sheet's, pets' and other players' records: 44, 54, 86, 115, 161 and 162
// sub-type 11 (the whole record). Also message 149's tribe tab records, short or long
// (FF FF: the type at byte 4).
void HandleCharacterRecord(const uint8_t* message, size_t capacity);

// The texts of messages 53 (a family's description) and 55 (a skill's) for the skill and
// learning windows (already display-converted).
void SetSkillDescriptionText(int32_t id, const char* text);
void SetSkillLevelDescriptionText(int32_t id, const char* text);
