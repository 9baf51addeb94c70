#pragma once
#include "net/netlinks.h"

// What the message handlers ask of the character, skill and pet windows.
class CharacterWindows final : public CharacterWindowLink {
public:
    void ResetAllocation() override;
    void StartSkillCooldown(int32_t skillId) override;
};
