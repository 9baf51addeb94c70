#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The forging step of the life crafts: one recipe with up to five materials and the
// advanced pieces the player adds.
class LifeMakeWnd : public PackWindow {
public:
    static constexpr int kMaterials = 5;

    struct Material {
        int32_t id = 0;
        int32_t index = -1;      // in the product table, -1 when absent
        int32_t count = 0;       // needed
    };

    LifeMakeWnd(void* instance, int x, int y, int w, int h);
    LifeMakeWnd() : LifeMakeWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    int32_t recipeId = 0;
    int32_t recipePictureId = 0;
    int32_t staminaCost = 0;
    int32_t flag = 0;
    int32_t piecesPlaced = 0;    // advanced pieces, 0..5
    int32_t advancedId = 0;
    int32_t materialCount = 0;
    Material materials[kMaterials];
};

template <>
struct WindowSlotOf<LifeMakeWnd> {
    static constexpr WindowSlot value = WindowSlot::kLifeMakeWnd;
};
