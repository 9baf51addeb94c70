#include "wnd/trade/givewnd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/globals.h"
#include "model/herodata.h"
#include "world/person.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "give";
    look.background = "menu/give/back.tcb";
    look.width = 160;
    look.height = 165;
    return look;
}

}  // namespace

GiveWnd::GiveWnd(void*, int x0, int y0, int w, int h)
    : PackWindow(x0, y0, w, h, Look()), moneyBox(this, 19, 115, 114, 18, 1) {
    moneyBox.SetNumeric(1);
    for (int k = 0; k < kSlots; ++k) {
        countBoxes[k] = std::make_unique<EditBox>(this, 20 + 38 * (k % 3), 35 + 38 * (k / 3), 34, 34, 1);
        countBoxes[k]->SetNumeric(1);
        countBoxes[k]->SetMaxValue(kMaxCount);
    }
    Reset(0);
}

int GiveWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    ClearSlots();
    moneyBox.Clear();
    targetIsPlayer = 0;
    target = 0;
    targetName[0] = '\0';
    hoveredSlot = 0;
    return 1;
}

void GiveWnd::ClearSlots() {
    for (GiveSlot& slot : slots) slot = GiveSlot();
    for (auto& box : countBoxes) box->Clear();
}

void GiveWnd::OpenFor(const Person& person) {
    moneyBox.Clear();
    moneyBox.SetMaxValue(g_HeroData != nullptr ? g_HeroData->money : 0);
    ClearSlots();
    Show(true);
    targetIsPlayer = person.is_player >= 1 ? 1 : 0;
    target = targetIsPlayer ? person.real_id : person.id;
    char name[sizeof person.charname + 1];
    std::memcpy(name, person.charname, sizeof person.charname);
    name[sizeof person.charname] = '\0';
    CopyGbkText(targetName, sizeof targetName, name);
}

static_assert(GiveWnd::kSlots == ItemOffer::kRows, "one offer row per slot");

ItemOffer GiveWnd::Offer() const {
    ItemOffer offer;
    offer.limit = ItemOffer::Limit::kStackTotal;
    for (int row = 0; row < ItemOffer::kRows; ++row) {
        offer.itemId[row] = slots[row].itemId;
        offer.amount[row] = std::atoi(countBoxes[row]->GetText());
    }
    return offer;
}

void GiveWnd::ShowCutAmounts(const ItemOffer& offer) {
    for (int row = 0; row < ItemOffer::kRows; ++row) {
        if (!offer.cut[row]) continue;
        char text[16];
        std::snprintf(text, sizeof text, "%d", offer.amount[row]);
        countBoxes[row]->SetText(text);
    }
}
