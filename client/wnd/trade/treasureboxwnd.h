#pragma once
#include <cstddef>
#include <cstdint>

#include "ui/gamewindow.h"
#include "wnd/itemtext.h"

// The treasure chest: opening a chest item shows eight prizes and plays a draw. While the
// draw waits for the server's result the bag update that delivers the prize is held
// back, so that the item reaches the bag when the draw ends on screen.
class TreasureBoxWnd : public GameWindowBase {
public:
    static constexpr int kPrizes = 8;
    static constexpr int kQueue = 10;
    static constexpr int kRecordBytes = 500;

    TreasureBoxWnd(void* instance, int x, int y, int w, int h);
    TreasureBoxWnd() : TreasureBoxWnd(nullptr, 0, 0, 0, 0) {}
    // Leaves the open-window stack.
    ~TreasureBoxWnd() override;

    // Hidden, not waiting, nothing held; the prizes go.
    int Reset(int unused) override;

    // Whether an item name marks a treasure chest: it holds the word "宝箱" (matched on
    // character boundaries).
    static bool IsTreasureBoxItem(const char* name);
    // Prize slot 1..8 holds a description to show (neither empty nor a request stamp).
    bool HasPrize(int slot) const;
    // Whether a bag update must wait for the draw: shown, waiting and not busy.
    bool HoldsBagUpdates();
    // Keeps a bag update (at most 500 bytes) until the draw ends; false when the queue is
    // full or the record empty.
    bool QueueResult(const uint8_t* record, size_t length);

    uint8_t firstMode = 1;     // the mode value is 0 while this is set
    uint8_t waiting = 0;       // the result has not come yet
    uint8_t busy = 0;          // the draw is being played
    ItemDescText prizes[kPrizes];
    int32_t queued = 0;
    uint8_t queue[kQueue][kRecordBytes] = {};
    uint16_t queuedLength[kQueue] = {};
};
