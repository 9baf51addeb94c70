#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "ui/tree.h"
#include "wnd/packwindow.h"

// The crafting recipe window of the life professions.
class CompoundWnd : public PackWindow {
public:
    static constexpr int kProfessions = 8;

    CompoundWnd(void* instance, int x, int y, int w, int h);
    CompoundWnd() : CompoundWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    // Selects the first node of the recipe tree labelled with the name (every node
    // collapses, it expands when it has children) and drops the current recipe; nothing
    // when no node has that label.
    void SelectNode(const char* name);
    // Remembers which of the eight professions the name is (-1 when none).
    void SelectCategoryByName(const char* name);
    // The name of a profession index, "" outside 0..7.
    static const char* ProfessionName(int index);

    TreeCtrl tree;                       // professions, categories and products
    int32_t currentRecipe = -1;          // the product node's recipe, -1 none
    int32_t rememberedProfession = -1;   // kept across Reset
    int32_t firstMaterial = 0;
    int32_t makeCount = 0;
};

template <>
struct WindowSlotOf<CompoundWnd> {
    static constexpr WindowSlot value = WindowSlot::kCompoundWnd;
};
