#pragma once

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
};
