#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/itemtext.h"
#include "wnd/packwindow.h"

class WindowContext;

// The crafting window an NPC opens, with the three extra material slots the player fills
// from the bag.
class MakeWnd : public PackWindow {
public:
    static constexpr int kExtraSlots = 3;

    struct MaterialSlot {
        int32_t itemId = 0;
        int32_t count = 0;
        ItemDescText text;
    };

    explicit MakeWnd(const WindowContext& context);

    int Reset(int unused) override;

    // Asks the server for the success rate of the extra materials put in:
    // "make ? %x# %x# %x#" with the three slots' item ids (0 for an empty slot). Nothing
    // goes out while all three are empty. Returns whether a line was sent.
    bool SendRateQuery();
    // An item left the bag: the first extra slot holding it is emptied (id, count and
    // text) and the rate asked again. False when no slot held it.
    bool RemoveExtraMaterial(int32_t itemId);

    MaterialSlot extra[kExtraSlots];

private:
    const WindowContext& context_;
};
