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
};
