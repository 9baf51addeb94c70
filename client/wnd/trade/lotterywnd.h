#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/tooltip.h"
#include "wnd/itemtext.h"
#include "wnd/packwindow.h"

#include "model/itemrecord.h"

class WindowContext;

// A prize of the ring (message 145/2) as the server placed it.
struct LotteryPrize {
    uint8_t key = 0;
    int32_t itemId = 0;
    int32_t pictureId = 0;
    int16_t value = 0;
    uint8_t bytes[4] = {};
    char name[20] = {};
};

// A bag record (message 43) held until the highlight stops; one too short for its item
// is held too and then changes nothing.
struct HeldBagItem {
    bool valid = false;
    int32_t itemId = 0;
    int serverSlot = 0;
    ItemRecord item;
};

// The reward lottery: eight prizes on a ring that a highlight runs round until the
// server's result stops it. The bag records that deliver the prize wait until then.
class LotteryWnd : public PackWindow, public TooltipSource {
public:
    static constexpr int kPrizes = 8;
    static constexpr uint32_t kStartInterval = 280;
    static constexpr uint32_t kFastPhase = 4000;
    // Held bag records beyond this many go to the bag at once, oldest first, so that
    // none is lost and the order stays.
    static constexpr size_t kMaxHeld = 4096;
    // A prize's icon is centred on this point of its slot.
    static constexpr int kIconPoint = 15;

    struct PrizeRecord {
        std::unique_ptr<TcbImage> icon;  // made when the prize is placed
        uint8_t key = 0;           // 0: free slot
        int32_t itemId = 0;
        int32_t pictureId = 0;
        int16_t value = 0;
        uint8_t bytes[4] = {};     // bytes[1] is the name's quality
        char name[20] = {};
        ItemDescText description;
    };

    explicit LotteryWnd(const WindowContext& context);
    ~LotteryWnd() override;

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    // The drawn buttons and, in the first layout, the title.
    void ListParts(WindowParts& parts) const override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t, PackedPoint) override { return 1; }
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnKey(uint32_t, uint32_t) override { return 1; }
    // Hides the window and drops the held bag records; the prizes and the roll stay.
    int Reset(int unused) override;
    TooltipAnswer TooltipFor(int subject, TooltipContent* out) override;

    // The server's draw: a prize placed on a free slot (from a random one on), a prize's
    // description (display text; an empty one changes nothing), the highlight's start, the
    // result by the prize's key, and the window opened for a draw.
    void PlacePrize(const LotteryPrize& prize);
    void SetPrizeText(int32_t itemId, const char* text);
    void OnRollStart();
    void OnResult(uint8_t key);
    void OnOpened();
    // First layout (the large one with its three buttons) or the server's small one.
    void SetMode(bool first);

    // Whether the first prize has its picture: the ring can be shown.
    bool IsReady() const;
    // Whether the window may close: the result is known and nothing is held, or there is
    // nothing to roll.
    bool IsIdle() const;
    // Whether a bag record (message 43) is to wait for the highlight to stop.
    bool IsHolding() { return IsVisible() && finished == 0 && holding != 0; }
    // Keeps a bag record until the highlight stops.
    void QueueResult(const HeldBagItem& record);
    // Hands the held bag records to the bag in their order and stops holding.
    void FlushResults();
    size_t HeldCount() const { return held_.size(); }
    // Prize slot 1..8 holds a description to show.
    bool HasPrize(int slot) const;
    const char* GetPrize(int slot) const;

    // Whether a draw runs: asked for, rolling, or its result not yet shown.
    bool DrawUnderWay() const;
    // The slot the highlight is drawn on, -1 for none.
    int HighlightSlot() const;
    // The alpha of prize slot (0..7)'s icon: half for the prizes not won once a draw ended.
    int IconAlpha(int slot) const;

    void OnPlayClick();
    void OnStartClick();
    void OnCloseClick();
    // The highlight's step at now (milliseconds), as every drawn frame runs it.
    void Animate(uint32_t now);
    // The prize under a window point (0..7), -1 for none.
    int SlotAt(int lx, int ly) const;
    // The hover over prize slot (0..7): the tooltip and the description request.
    void HoverSlot(int slot);

    ImageButton* PlayButton() const { return play_.get(); }
    ImageButton* StopButton() const { return stop_.get(); }

    PrizeRecord prizes[kPrizes];
    int32_t winningSlot = 0;  // 1..8, 9 when the result named no prize
    int32_t position = 0;     // the highlight, 0..7
    uint32_t interval = kStartInterval;
    uint32_t lastStep = 0;
    uint32_t rollStart = 0;
    int32_t frameCounter = 0;
    uint8_t rolling = 0;
    uint8_t resultKnown = 0;
    uint8_t finished = 0;
    uint8_t holding = 0;
    uint8_t firstLayout = 1;
    uint8_t stopPressed = 0;
    uint8_t awaitingRoll = 0;  // "openbox" sent, no roll start yet

    static constexpr int kSlotX[kPrizes] = {22, 80, 139, 139, 139, 80, 22, 22};
    static constexpr int kSlotY[kPrizes] = {38, 38, 38, 85, 131, 131, 131, 85};

private:
    void StartRoll();
    void Finish();
    // The play button no longer answers: its hover and its hint go.
    void DropPlayHover();
    void ApplyHeld(const HeldBagItem& record);
    std::vector<ImageButton*> Active() const;

    const WindowContext& context_;
    std::deque<HeldBagItem> held_;
    TcbImage back_, back2_;
    TcaAnimation sel_;
    std::unique_ptr<ImageButton> play_, stop_, cancel_;
    int32_t buttonCount_ = 3;
};
