#pragma once
#include <cstdint>

// The crafting window's three extra material slots as the bag sees them (the window lives
// above the game library and implements this beside GameWindowBase).
class CraftMaterials {
public:
    virtual ~CraftMaterials() = default;
    // An item left the bag: the first material slot holding it is emptied and the success
    // rate asked again; false when none held it.
    virtual bool RemoveExtraMaterial(int32_t itemId) = 0;
};
