#pragma once
#include <cstdint>

#include "game/inventorylinks.h"

// The inventory messages as the program's game screen takes them: an item used up also
// leaves the crafting window's extra material slots.
class GameScreenInventoryLinks final : public GameInventoryLinks {
public:
    void BagItemUsedUp(int32_t itemId) override;
};
