#pragma once

#include <cstdint>

class Bag;
struct HudImages;

// What the trade windows ask of the game screen; the game screen answers, tests hand the
// windows a recording fake.
class TradeRequests {
public:
    virtual ~TradeRequests() = default;

    // ---- the bag and the storage box ----
    // The hero's bag that items move between.
    virtual Bag& GameBag() = 0;
    // The screen's shared pictures (the cell marks).
    virtual const HudImages& Hud() = 0;
    // The storage box or the give window opens: a shown bag window moves to the
    // right-hand side.
    virtual void PlaceBagAside() = 0;
    // The storage box or the give window closes: a shown bag window hides too.
    virtual void HideBag() = 0;

    // ---- the shop and the stall ----
    // The shop or the stall opens (a hidden bag window shows beside it), or the shop hides
    // (the bag window hides).
    virtual void ShowBagWithShop(bool on) = 0;
    // The chat's banned words masked in a text the player typed (the stall's name).
    virtual void MaskBannedWords(char* text) = 0;
    // A shop pet picked: the pet views show that shop row with the next frame.
    virtual void ShowShopPetQuality(int row) = 0;
    // How many pets the trade partner offers (the pet list counts them when the shop's go).
    virtual int PartnerPetCount() = 0;
    // ---- the trade between two players ----
    // The trade opens: the bag window shows on the right-hand side.
    virtual void OpenBagAside() = 0;
    // The number prompt hides, whoever asked for it.
    virtual void CloseNumberPrompt() = 0;
    // The aptitude and attribute views show the partner's pet at this index once its
    // details have come; the trade ended, cancelled or withdrawn: they close.
    virtual void ShowTradePetQuality(int index) = 0;
    virtual void HideTradePetViews() = 0;
    // The shop gives the other pets' rows back to the trade.
    virtual void HideShopPets() = 0;

    // ---- the bag window ----
    // The shortcut slot at index empties (the server hears its key is free).
    virtual void EmptyHotkeySlot(int index) = 0;
    // The item's link goes into the chat line, when there is one.
    virtual void LinkItemInChat(uint32_t colour, const char* name, int32_t itemId) = 0;
    // A shown shop buys one of the item; false when no shop shows.
    virtual bool SellToShownShop(int32_t itemId) = 0;
    // The catch-pet window throws the rope at the target.
    virtual void AskCatchPet() = 0;
    // The world map opens on the view last left.
    virtual void OpenWorldMap() = 0;
};
