#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "wnd/itemtext.h"
#include "wnd/packwindow.h"

// The reward lottery: eight prizes on a ring that a highlight runs round until the
// server's result stops it.
class LotteryWnd : public PackWindow {
public:
    static constexpr int kPrizes = 8;

    struct PrizeRecord {
        std::unique_ptr<TcbImage> icon;   // made when the prizes arrive
        uint8_t key = 0;                  // 0: free slot
        int32_t itemId = 0;
        int32_t pictureId = 0;
        char name[20] = {};
        ItemDescText description;
    };

    LotteryWnd(void* instance, int x, int y, int w, int h);
    LotteryWnd() : LotteryWnd(nullptr, 0, 0, 0, 0) {}

    // Hides the window; the prizes and the roll stay.
    int Reset(int unused) override;

    // Whether the first prize has its picture: the ring can be shown.
    bool IsReady() const;
    // Whether the window may close: the result is known, or there is nothing to roll.
    bool IsIdle() const;
    // Prize slot 1..8 holds a description to show.
    bool HasPrize(int slot) const;

    PrizeRecord prizes[kPrizes];
    int32_t winningSlot = 0;
    uint8_t rolling = 0;
    uint8_t resultKnown = 0;
    uint8_t finished = 0;
    uint8_t firstLayout = 1;
    uint8_t stopPressed = 0;
};

template <>
struct WindowSlotOf<LotteryWnd> {
    static constexpr WindowSlot value = WindowSlot::kLotteryWnd;
};
