#pragma once
#include <cstdint>

// The texts of messages 53 (a family's description) and 55 (a skill's) for the skill and
// learning windows (already display-converted).
void SetSkillDescriptionText(int32_t id, const char* text);
void SetSkillLevelDescriptionText(int32_t id, const char* text);
