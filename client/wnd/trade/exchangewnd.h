#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "game/gamewindowtable.h"
#include "game/windowcontext.h"
#include "ui/buttons.h"
#include "ui/editbox.h"
#include "ui/listctrl.h"
#include "ui/tooltip.h"
#include "wnd/itemtext.h"
#include "wnd/packwindow.h"

struct ExchangeOffer;
struct ItemOffer;
class TradeSession;
struct TradeRecord;

// The trade between two players: six item slots, money and up to three pets on each side,
// the own offer built here and locked with the confirm tick, the partner's as the server
// reports it (the trade session in the stores holds both). The server runs the trade;
// every decision leaves as an "exchange" line.
class ExchangeWnd : public PackWindow, public TooltipSource {
public:
    static constexpr int kOwnSlots = 6;
    static constexpr int kPetRows = 3;  // the rows each pet list shows
    // The confirm tick (window coordinates).
    static constexpr int kTickX = 153, kTickY = 179;

    enum PetAction : int { kPetChanged = 1, kPetRenamed = 9, kPetRemoved = 10 };
    static constexpr uint32_t kMarkedPetColour = 0xFFFF00;
    static constexpr uint32_t kPetColour = 0xFFFFFF;
    static constexpr uint32_t kOnSaleColour = 0xF2F200;
    static constexpr uint32_t kOfferedPetColour = 0x59EC59;

    explicit ExchangeWnd(const WindowContext& context);
    ~ExchangeWnd() override;

    // Showing refills the own pets and forgets the partner's; hiding gives the keyboard
    // back and hides the bag and the number dialog. A trade hidden while it is open (the
    // stack's Esc, a reset) tells the server it is left, unless it has heard so already.
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    // The drawn buttons and the title.
    void ListParts(WindowParts& parts) const override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    // Esc asks the server to end the trade ("exchange - N", on every press) and is used;
    // other keys go on.
    int OnKey(uint32_t key, uint32_t keyData) override;
    // The mouse rested over the window: a hovered filled slot asks for its description.
    int OnHover(int px, int py) override;
    int Reset(int unused) override;
    // The description of slot subject - 1 with its large picture, once it is there.
    TooltipAnswer TooltipFor(int subject, TooltipContent* out) override;

    // A record of message 38, once the trade session holds it: the window shows, hides and
    // redraws what it says.
    void Apply(const TradeRecord& r);
    // An item's text by its id (message 49): the first of slots 0..9 holding the item
    // takes it (the partner's slots get theirs from message 38 as well).
    void SetItemText(int32_t itemId, const char* text);
    // What slot 0..11 shows of its item's description.
    const ItemDescText& Description(int slot);

    // The cancel button, key X, a right click outside: the server hears "exchange - N"
    // and the trade and the bag are hidden.
    void Cancel();
    // Esc typed while the window is shown: "exchange - N", unless it is the character of
    // an Esc key the window has just taken; the window stays until the server closes the
    // trade. Other characters go to the money box while it has the keyboard. 0 when
    // used, 1 otherwise.
    int OnChar(uint32_t code, uint32_t lparam);

    // The confirm tick: place the own offer while it is not placed (a confirmation the
    // server's unlock left included), take a placed one back, or nothing once confirmed.
    void OnTickClick();
    // The trade button.
    void OnTradeClick();
    // A bag item held on the cursor let go over own slot `slot`. False when not taken.
    bool DropBagItem(int slot);
    // The pet lists: a row chosen (kind 0 a plain click, 1 the right button).
    void OnOwnPetListClick(int kind, int row);
    void OnPartnerPetListClick(int kind, int row);
    void OnPlacePetClick();
    void OnWithdrawPetClick();
    void ScrollOwnPetsUp();
    void ScrollOwnPetsDown();
    void ScrollPartnerPetsDown();
    // The partner pet menu's "查看宠物资质".
    void AskPartnerPet();
    // The own offer's line as the tick sends it.
    std::string OfferLine() const;

    // The boxes of amounts the bag cannot give, with the give box behind or in front of the
    // window, rewritten to what it can ("%d"); the window shows and sends no more.
    void ShowSettledAmounts();
    // One of the hero's pets changed (the pet handler of the character sheet, which holds
    // the pet records and passes the pet's name): action 1 added or updated, 9 renamed,
    // 10 removed. Both lists lose their selection; only rows in view (index - ownTop,
    // 0..2) change in the own list.
    void SelectPet(int action, int index, const char* name);
    // A partner pet's row is drawn yellow while the pet is marked, white otherwise.
    void MarkPartnerPet(int index, bool marked);

    // Whether the trade button may be pressed, and which pet button is live.
    bool TradeEnabled() const { return tradeButton.state != kButtonDisabled; }
    bool WithdrawPetLive() const { return withdrawLive_; }
    bool PetMenuShown() const { return petMenuShown_; }
    ImageButton* PlacePetButton() const { return placePet_.get(); }
    ImageButton* WithdrawPetButton() const { return withdrawPet_.get(); }

    EditBox moneyBox;
    std::unique_ptr<EditBox> countBoxes[kOwnSlots];  // one per own slot
    ImageButton tradeButton;
    ImageButton cancelButton;
    ListCtrl ownPetList;
    ListCtrl partnerPetList;
    int32_t partnerPetShown = 0;  // the partner pet last handed to the aptitude window
    int32_t selectedPartnerPet = -1;
    int32_t selectedOwnRow = -1;
    int32_t selectedOwnPetId = 0;
    int32_t ownTop = 0;  // the first own pet in view
    int32_t partnerTop = 0;

private:
    static constexpr int kSlots = 12;  // 0-5 the own offer, 6-11 the partner's
    static constexpr int kItemTextSlots = 10;  // the slots an item's text by id may reach

    TradeSession& Session() const;
    void ClearBoxes();
    ExchangeOffer OwnOffer() const;
    // The own offer's six slots as their boxes read now (what the trade session reads while
    // shown).
    ItemOffer Offer() const;
    void OnSlotCountEntered(int slot, int count);
    bool ClearOwnSlot(int slot);
    // Showing and hiding alike: no pet chosen or offered, the partner's pets gone, the own
    // pets listed afresh, place-pet live, no trade confirmed.
    void ResetPets();
    void FillOwnPets();
    void FillPartnerPetRows();
    void RecolourOwnPetRows();
    void ScrollPartnerPetsUp();
    void ShowPetQuality(int index);
    void SetPetButtons(bool enabled);
    void SetTradeEnabled(bool on);
    void LeaveTrade();
    void ReleaseBoxes();
    // The partner's pets leave the window: their rows, the selection and the open views.
    void DropPartnerPets();
    int HoverSlotAt(int px, int py) const;
    void PinTooltip(int slot);
    void AskDescription(int slot);
    ImageButton* LiveButtonAt(int px, int py) const;
    int PetRowAt(int listY, int px, int py) const;
    void DrawPetList(WCanvas* canvas, const ListCtrl& list, int listY, int selectedRow) const;

    const WindowContext& context_;
    std::unique_ptr<ImageButton> placePet_, withdrawPet_, ownUp_, ownDown_, partnerUp_, partnerDown_;
    TcbImage tick_, tickOn_;
    // The slots' descriptions as asked and received, each for the item id beside it: a new
    // item in the slot forgets the text of the one before.
    ItemDescText descriptions_[kSlots];
    int32_t describedIds_[kSlots] = {};
    bool withdrawLive_ = false;
    bool leaveSent_ = false;    // the server heard "exchange - N" in this trade
    bool escKeyTaken_ = false;  // an Esc key taken, its character not yet come
    bool petMenuShown_ = false;
    int petMenuX_ = 0, petMenuY_ = 0;
};
