#pragma once
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "game/gamewindowtable.h"
#include "game/windowcontext.h"
#include "model/tradesession.h"
#include "ui/buttons.h"
#include "ui/editbox.h"
#include "ui/listctrl.h"
#include "ui/tooltip.h"
#include "wnd/itemtext.h"
#include "wnd/packwindow.h"

#include "model/traderecord.h"

struct ExchangeOffer;

// The trade between two players: six item slots, money and up to three pets on each side,
// the own offer built here and locked with the confirm tick, the partner's as the server
// reports it. The server runs the trade; every decision leaves as an "exchange" line.
class ExchangeWnd : public PackWindow, public TooltipSource {
public:
    static constexpr int kSlots = 12;       // 0-5 the own offer, 6-11 the partner's
    static constexpr int kOwnSlots = 6;
    static constexpr int kPets = 10;
    static constexpr int kOfferedPets = 3;
    static constexpr int kNameBytes = TradeRecord::kNameBytes;
    static constexpr int kPetRows = 3;       // the rows each pet list shows
    static constexpr int kPetTextAt = TradeRecord::kPetTextAt;
    // The pet text's id field is a decimal number of at most this many characters.
    static constexpr int kPetIdDigits = 19;
    // Where the cells, the tick and the lists stand (window coordinates).
    static constexpr int kCellsX = 18, kOwnCellsY = 65, kPartnerCellsY = 220, kPitch = 38, kCell = 34;
    static constexpr int kTickX = 153, kTickY = 179, kTickW = 45, kTickH = 19, kPartnerTickY = 311;
    static constexpr int kOwnListX = 138, kOwnListY = 62, kPartnerListY = 215, kListW = 72, kRowH = 16;
    static constexpr int kCloseSound = 2038;

    // The server's sub-types of message 38.
    enum Sub : uint8_t {
        kClosed = TradeRecord::kClosed,
        kOpened = TradeRecord::kOpened,
        kPartnerOffer = TradeRecord::kPartnerOffer,
        kPartnerWithdrew = TradeRecord::kPartnerWithdrew,
        kOwnUnplaced = TradeRecord::kOwnUnplaced,
        kTradeOff = TradeRecord::kTradeOff,
        kPartnerItemText = TradeRecord::kPartnerItemText,
        kPartnerOfferWithPets = TradeRecord::kPartnerOfferWithPets,
    };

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

    explicit ExchangeWnd(const WindowContext& context);
    ~ExchangeWnd() override;

    // Showing refills the own pets and forgets the partner's; hiding gives the keyboard
    // back and hides the bag and the number dialog. A trade hidden while it is open (the
    // stack's Esc, a reset) tells the server it is left, once.
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    // Esc asks the server to end the trade and is used; other keys go on.
    int OnKey(uint32_t key, uint32_t keyData) override;
    // The mouse rested over the window: a hovered filled slot asks for its description.
    int OnHover(int px, int py) override;
    int Reset(int unused) override;
    // The description of slot subject - 1 with its large picture, once it is there.
    TooltipAnswer TooltipFor(int subject, TooltipContent* out) override;

    // A record of message 38 as the protocol read it.
    void Apply(const TradeRecord& r);

    // The cancel button, key X, a right click outside: the server hears "exchange - N"
    // (once per trade) and the trade and the bag are hidden.
    void Cancel();
    // Esc typed while the window is shown: "exchange - N" (once per trade), the window
    // stays until the server closes the trade; other characters go to the money box while
    // it has the keyboard. 0 when used, 1 otherwise.
    int OnChar(uint32_t code, uint32_t lparam);
    // Empties both offers, the partner money, the offer flags and the boxes.
    void ClearOffer();

    // The confirm tick: place the own offer, take it back, or nothing once confirmed.
    void OnTickClick();
    // The trade button.
    void OnTradeClick();
    // A bag item held on the cursor let go over own slot `slot`. False when not taken.
    bool DropBagItem(int slot);
    // The number dialog's OK after a stack was dropped: the count of that slot's box.
    void OnSlotCountEntered(int count);
    // A right click on an own slot: it is emptied while the offer is not placed.
    bool ClearOwnSlot(int slot);
    // The pet lists: a row chosen (kind 0 a plain click, 1 the right button).
    void OnOwnPetListClick(int kind, int row);
    void OnPartnerPetListClick(int kind, int row);
    void OnPlacePetClick();
    void OnWithdrawPetClick();
    void ScrollOwnPetsUp();
    void ScrollOwnPetsDown();
    void ScrollPartnerPetsUp();
    void ScrollPartnerPetsDown();
    // The partner pet menu's "查看宠物资质".
    void AskPartnerPet();
    // A partner pet for the aptitude and attribute windows (the game screen hands it to
    // the character windows).
    void ShowPetQuality(int index);
    // Reads "|id|name|id|name…": at most ten pets; an id that is not a decimal number of
    // at most 19 characters drops its pet; a text not starting with "|" gives none.
    void ParsePartnerPets(std::string_view text);
    // The own offer's line as the tick sends it.
    std::string OfferLine() const;

    // The own offer's six slots as their boxes read now (what the trade session reads while
    // shown).
    ItemOffer Offer() const;
    // The boxes of amounts the bag cannot give, with the give box behind or in front of the
    // window, rewritten to what it can ("%d"); the window shows and sends no more.
    void ShowSettledAmounts();
    // The index of the partner's pet with this id, -1 when it is not offered.
    int FindPet(int32_t petId) const;
    // One of the hero's pets changed (the pet handler of the character sheet, which holds
    // the pet records and passes the pet's name): action 1 added or updated, 9 renamed,
    // 10 removed. Both lists lose their selection; only rows in view (index - ownTop,
    // 0..2) change in the own list.
    void SelectPet(int action, int index, const char* name);
    // A partner pet's row is drawn yellow while the pet is marked, white otherwise.
    void MarkPartnerPet(int index, bool marked);

    // The own slot (0..5) or partner slot (6..11) under a screen point for hovering, -1
    // elsewhere.
    int HoverSlotAt(int px, int py) const;
    // Whether the trade button, the place-pet and withdraw-pet buttons may be pressed,
    // and which pet button is live.
    bool TradeEnabled() const { return tradeButton.state != kButtonDisabled; }
    bool WithdrawPetLive() const { return withdrawLive_; }
    bool PetMenuShown() const { return petMenuShown_; }
    // Whether "exchange - N" went out for the trade shown.
    bool LeaveSent() const { return leaveSent_; }
    ImageButton* PlacePetButton() const { return placePet_.get(); }
    ImageButton* WithdrawPetButton() const { return withdrawPet_.get(); }

    enum PetAction : int { kPetChanged = 1, kPetRenamed = 9, kPetRemoved = 10 };
    static constexpr int kOwnPetRows = 3;
    static constexpr uint32_t kMarkedPetColour = 0xFFFF00;
    static constexpr uint32_t kPetColour = 0xFFFFFF;
    static constexpr uint32_t kOnSaleColour = 0xF2F200;
    static constexpr uint32_t kOfferedPetColour = 0x59EC59;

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
    int32_t ownPetCount = 0;        // the hero's pets listed
    int32_t partnerPetCount = 0;
    int32_t partnerPetShown = 0;    // the partner pet last handed to the aptitude window
    int32_t selectedPartnerPet = -1;
    int32_t selectedOwnRow = -1;
    int32_t selectedOwnPetId = 0;
    int32_t ownTop = 0;             // the first own pet in view
    int32_t partnerTop = 0;
    int32_t offeredPetIds[kOfferedPets] = {};

private:
    void ClearSlot(TradeSlot& slot);
    ExchangeOffer OwnOffer() const;
    void ReadPartnerOffer(const TradeRecord& r);
    // Showing and hiding alike: no pet chosen or offered, the partner's pets gone, the own
    // pets listed afresh, place-pet live, no trade confirmed.
    void ResetPets();
    void FillOwnPets();
    void FillPartnerPetRows();
    void RecolourOwnPetRows();
    void SetPetButtons(bool enabled);
    void SetTradeEnabled(bool on);
    bool PetOffered(int32_t id) const;
    void LeaveTrade();
    void ReleaseBoxes();
    // The partner's pets leave the offer: their rows, entries, details and open views.
    void DropPartnerPets();
    void PinTooltip(int slot);
    void AskDescription(int slot);
    ImageButton* LiveButtonAt(int px, int py) const;
    int PetRowAt(int listY, int px, int py) const;
    void DrawPetList(WCanvas* canvas, const ListCtrl& list, int listY, int selectedRow) const;

    const WindowContext& context_;
    std::unique_ptr<ImageButton> placePet_, withdrawPet_, ownUp_, ownDown_, partnerUp_, partnerDown_;
    TcbImage tick_, tickOn_;
    bool withdrawLive_ = false;
    bool leaveSent_ = false;
    bool open_ = false;            // between 38/1 and 38/0
    int countSlot_ = -1;           // the own slot the number dialog fills
    bool petMenuShown_ = false;
    int petMenuX_ = 0, petMenuY_ = 0;
};
