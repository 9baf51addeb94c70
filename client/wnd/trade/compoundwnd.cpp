#include "wnd/trade/compoundwnd.h"

#include <cstring>

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "compoundwnd";
    look.background = "menu/compoundwnd/back.tcb";
    look.width = 240;
    look.height = 345;
    look.closeX = 210;
    look.closeY = 18;
    return look;
}

const char* const kProfessionNames[CompoundWnd::kProfessions] = {"裁缝", "机关", "酒食", "采冶",
                                                                 "炼丹", "石刻", "铁匠", "药师"};

}  // namespace

CompoundWnd::CompoundWnd(void*, int x0, int y0, int w, int h)
    : PackWindow(x0, y0, w, h, Look()), tree(this, 20, 30, 202, 103, "menu/share/scroll.tca", nullptr, 0) {
    {
        WindowPackScope pack("compoundwnd");
        tree.LoadImage("menu/share/addsub.tca");
    }
    Reset(0);
}

int CompoundWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    firstMaterial = 0;
    makeCount = 0;
    currentRecipe = -1;
    return 1;
}

void CompoundWnd::SelectNode(const char* name) {
    if (name == nullptr) return;
    TreeNode* node = tree.FindNodeByName(name);
    if (node == nullptr) return;
    tree.SelectNode(node);
    currentRecipe = -1;
    dirty = 1;
}

const char* CompoundWnd::ProfessionName(int index) {
    return index >= 0 && index < kProfessions ? kProfessionNames[index] : "";
}

void CompoundWnd::SelectCategoryByName(const char* name) {
    rememberedProfession = -1;
    if (name == nullptr) return;
    for (int i = 0; i < kProfessions; ++i)
        if (std::strcmp(name, kProfessionNames[i]) == 0) {
            rememberedProfession = i;
            return;
        }
}
