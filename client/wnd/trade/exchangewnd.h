#pragma once
#include <cstdint>
#include <memory>

#include "game/gamewindowtable.h"
#include "game/offeredcounts.h"
#include "ui/buttons.h"
#include "ui/editbox.h"
#include "ui/listctrl.h"
#include "wnd/itemtext.h"
#include "wnd/packwindow.h"

// The trade between two players: six item slots, money and up to three pets on each side,
// the own offer built here and locked with the confirm tick, the partner's as the server
// reports it. The server runs the trade; every decision leaves as an "exchange" line.
class ExchangeWnd : public PackWindow {
public:
    static constexpr int kSlots = 12;       // 0-5 the own offer, 6-11 the partner's
    static constexpr int kOwnSlots = 6;
    static constexpr int kPets = 10;
    static constexpr int kOfferedPets = 3;
    static constexpr int kNameBytes = 20;

    struct TradeSlot {
        int32_t itemId = 0;      // 0: empty
        uint8_t type = 0;        // the bag's item type
        int32_t count = 0;
        char name[32] = {};
        int32_t pictureId = 0;
        int32_t second = 0;      // the partner slot's second value
        uint8_t flag = 0;        // the partner slot's flag byte
        ItemDescText description;
    };
    struct TradePetEntry {
        int32_t petId = 0;
        int32_t onSale = 0;      // offered in the own stall (own entries)
        char name[100] = {};
    };

    ExchangeWnd(void* instance, int x, int y, int w, int h);
    ExchangeWnd() : ExchangeWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    // The cancel button, key X: sends "exchange - %d" and hides the trade and the bag.
    void Cancel();
    // Esc typed while the window is shown sends "exchange - %d"; other characters do nothing.
    int OnChar(uint32_t code, uint32_t lparam);
    // Empties both offers, the partner money, the offer flags and the boxes.
    void ClearOffer();

    // The own offer's six slots as the frame's offer check reads them, and the boxes of the
    // amounts it cut down rewritten ("%d").
    ItemOffer Offer() const;
    void ShowCutAmounts(const ItemOffer& offer);
    // The index of the partner's pet with this id, -1 when it is not offered.
    int FindPet(int32_t petId) const;
    // One of the hero's pets changed (the pet handler of the character sheet, which holds
    // the pet records and passes the pet's name): action 1 added or updated, 9 renamed,
    // 10 removed. Both lists lose their selection; only rows in view (index - ownTop,
    // 0..2) change in the own list.
    void SelectPet(int action, int index, const char* name);
    // A partner pet's row is drawn yellow while the pet is marked, white otherwise.
    void MarkPartnerPet(int index, bool marked);

    enum PetAction : int { kPetChanged = 1, kPetRenamed = 9, kPetRemoved = 10 };
    static constexpr int kOwnPetRows = 3;
    static constexpr uint32_t kMarkedPetColour = 0xFFFF00;
    static constexpr uint32_t kPetColour = 0xFFFFFF;

    int32_t partnerNumber = 0;
    char partnerName[kNameBytes] = {};
    int32_t partnerMoney = 0;
    TradeSlot slots[kSlots];
    uint8_t ownPlaced = 0;      // the own offer is locked
    uint8_t partnerPlaced = 0;  // the partner's offer is locked
    uint8_t confirmed = 0;      // the trade button was pressed
    EditBox moneyBox;
    std::unique_ptr<EditBox> countBoxes[kOwnSlots];  // one per own slot
    ImageButton tradeButton;
    ImageButton cancelButton;
    ListCtrl ownPetList;
    ListCtrl partnerPetList;
    TradePetEntry ownPets[kPets];
    TradePetEntry partnerPets[kPets];
    int32_t partnerPetCount = 0;
    int32_t partnerPetShown = 0;    // the partner pet last handed to the aptitude window
    int32_t selectedPartnerPet = -1;
    int32_t selectedOwnPetId = 0;
    int32_t ownTop = 0;             // the first own pet in view
    int32_t offeredPetIds[kOfferedPets] = {};
};

template <>
struct WindowSlotOf<ExchangeWnd> {
    static constexpr WindowSlot value = WindowSlot::kExchangeWnd;
};
