#pragma once
#include "model/skillcosts.h"

// Reads the table from the game's member; a missing one leaves every row 0. Returns the
// rows filled.
int LoadSkillCosts(SkillCostTable& table, const char* path);
