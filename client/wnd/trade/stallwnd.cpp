#include "wnd/trade/stallwnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "sell";
    look.background = "menu/sell/tradeitems.tcb";
    look.width = 240;
    look.height = 345;
    look.closeX = 193;
    look.closeY = 16;
    return look;
}

}  // namespace

StallWnd::StallWnd(void*, int x0, int y0, int w, int h)
    : PackWindow(x0, y0, w, h, Look()), nameBox(this, 75, 15, 130, 18, 1), priceBox(this, 80, 273, 144, 18, 1) {
    priceBox.SetNumeric(1);
    Reset(0);
}

int StallWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    incomeTotal = 0;
    tab = 0;
    for (ItemRow& row : items) row = ItemRow();
    for (PetRow& row : pets) row = PetRow();
    selectedItemRow = -1;
    selectedPet = -1;
    petsOnSale = 0;
    nameBox.Clear();
    priceBox.Clear();
    return 1;
}

int StallWnd::OnChar(uint32_t code, uint32_t lparam) {
    if (nameBox.focus) return nameBox.OnChar(code, lparam);
    if (priceBox.focus) return priceBox.OnChar(code, lparam);
    return 1;
}

void StallWnd::RemovePetRow(int row) {
    if (row < 0 || row >= kPetRows) return;
    for (int i = row; i < kPetRows - 1; ++i) pets[i] = pets[i + 1];
    pets[kPetRows - 1] = PetRow();
    if (selectedPet == row) selectedPet = -1;
    else if (selectedPet > row) --selectedPet;
    dirty = 1;
}
