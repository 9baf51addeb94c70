#include "wnd/trade/exchangewnd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commands/gamecommands.h"
#include "game/wingame.h"
#include "wnd/trade/itemwnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "exchange";
    look.background = "menu/exchange/exchangeback.tcb";
    look.width = 240;
    look.height = 340;
    return look;
}

void CancelClicked(void* user) { static_cast<ExchangeWnd*>(user)->Cancel(); }

}  // namespace

ExchangeWnd::ExchangeWnd(void*, int x0, int y0, int w, int h)
    : PackWindow(x0, y0, w, h, Look()),
      moneyBox(this, 22, 150, 99, 18, 1),
      tradeButton(this, 20, 179, 0, 0, "交易", nullptr, 700, 12, 6, 0, 0),
      cancelButton(this, 84, 179, 0, 0, "取消", nullptr, 700, 12, 6, 0, 0),
      ownPetList(this, 138, 62, 72, 83, nullptr, 0),
      partnerPetList(this, 138, 215, 72, 83, nullptr, 0) {
    {
        WindowPackScope pack("exchange");
        tradeButton.SetImage("menu/share/newbutton.tca");
        cancelButton.SetImage("menu/share/newbutton.tca");
    }
    cancelButton.SetClick(CancelClicked, this);
    moneyBox.SetNumeric(1);
    for (int k = 0; k < kOwnSlots; ++k) {
        countBoxes[k] = std::make_unique<EditBox>(this, 21 + 38 * (k % 3), 87 + 38 * (k / 3), 34, 15, 1);
        countBoxes[k]->SetNumeric(1);
        countBoxes[k]->colour = 0xFF0000;
    }
    Reset(0);
}

int ExchangeWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    ClearOffer();
    partnerNumber = 0;
    partnerName[0] = '\0';
    confirmed = 0;
    tradeButton.state = kButtonDisabled;
    for (auto& pet : ownPets) pet = TradePetEntry();
    for (auto& pet : partnerPets) pet = TradePetEntry();
    partnerPetCount = 0;
    partnerPetShown = 0;
    selectedPartnerPet = -1;
    selectedOwnPetId = 0;
    ownTop = 0;
    for (auto& id : offeredPetIds) id = 0;
    ownPetList.Clear();
    partnerPetList.Clear();
    return 1;
}

void ExchangeWnd::ClearOffer() {
    partnerMoney = 0;
    ownPlaced = partnerPlaced = confirmed = 0;
    for (TradeSlot& slot : slots) {
        slot.itemId = 0;
        slot.type = 0;
        slot.count = 0;
        slot.pictureId = 0;
    }
    moneyBox.Clear();
    for (auto& box : countBoxes) box->Clear();
}

void ExchangeWnd::Cancel() {
    SendExchangeLeave(partnerNumber);
    Show(false);
    if (g_WinGame != nullptr)
        if (ItemWnd* bag = g_WinGame->windows.Find<ItemWnd>()) bag->Show(false);
    confirmed = 0;
    tradeButton.state = kButtonDisabled;
}

int ExchangeWnd::OnChar(uint32_t code, uint32_t) {
    if (code != 27) return 1;
    SendExchangeLeave(partnerNumber);
    return 0;
}

int ExchangeWnd::FindPet(int32_t petId) const {
    const int count = partnerPetCount < kPets ? partnerPetCount : kPets;
    for (int i = 0; i < count; ++i)
        if (partnerPets[i].petId == petId) return i;
    return -1;
}

void ExchangeWnd::SelectPet(int action, int index, const char* name) {
    ownPetList.SetSelectedRow(-1);
    partnerPetList.SetSelectedRow(-1);
    selectedPartnerPet = -1;
    if (index < 0) return;
    const int row = index - ownTop;
    const bool inView = row >= 0 && row < kOwnPetRows;
    const bool kept = index < kPets;
    switch (action) {
    case kPetChanged:
        if (inView) {
            if (row < ownPetList.GetRowCount()) ownPetList.SetCellText(name != nullptr ? name : "", row, 0);
            else ownPetList.InsertRow(name != nullptr ? name : "", row);
        }
        if (kept) CopyGbkText(ownPets[index].name, sizeof ownPets[index].name, name);
        break;
    case kPetRenamed:
        if (inView && row < ownPetList.GetRowCount()) ownPetList.SetCellText(name != nullptr ? name : "", row, 0);
        if (kept) {
            std::memset(ownPets[index].name, 0, sizeof ownPets[index].name);
            CopyGbkText(ownPets[index].name, sizeof ownPets[index].name, name);
        }
        break;
    case kPetRemoved:
        if (inView) ownPetList.RemoveRow(row);
        if (kept) {
            for (int i = index; i + 1 < kPets; ++i) ownPets[i] = ownPets[i + 1];
            ownPets[kPets - 1] = TradePetEntry();
        }
        break;
    default:
        break;
    }
    dirty = 1;
}

void ExchangeWnd::MarkPartnerPet(int index, bool marked) {
    if (index < 0 || index >= partnerPetList.GetRowCount()) return;
    partnerPetList.SetRowColor(index, marked ? kMarkedPetColour : kPetColour);
    dirty = 1;
}

static_assert(ExchangeWnd::kOwnSlots == ItemOffer::kRows, "one offer row per own slot");

ItemOffer ExchangeWnd::Offer() const {
    ItemOffer offer;
    offer.limit = ItemOffer::Limit::kNotOffered;
    for (int row = 0; row < ItemOffer::kRows; ++row) {
        offer.itemId[row] = slots[row].itemId;
        offer.amount[row] = std::atoi(countBoxes[row]->GetText());
    }
    return offer;
}

void ExchangeWnd::ShowCutAmounts(const ItemOffer& offer) {
    for (int row = 0; row < ItemOffer::kRows; ++row) {
        if (!offer.cut[row]) continue;
        char text[16];
        std::snprintf(text, sizeof text, "%d", offer.amount[row]);
        countBoxes[row]->SetText(text);
    }
}
