/*
 * Keeps the state of the chest's draw and a queue of bag updates. HoldsBagUpdates tells whether an
 * update has to wait, QueueResult copies it into the next free record, and Reset drops the queue
 * by setting its count to zero.
 */
#include "wnd/trade/treasureboxwnd.h"

#include <cstring>


namespace {

constexpr char kChestWord[] = "宝箱";

}  // namespace

TreasureBoxWnd::TreasureBoxWnd(void*, int x0, int y0, int w, int h) : GameWindowBase(x0, y0, w, h) { Reset(0); }

TreasureBoxWnd::~TreasureBoxWnd() {
    // The drag global must not go on pointing at a destroyed window.
    if (g_WindowDrag.window == this) g_WindowDrag.window = nullptr;
    shown = 0;
    UpdateWindowStack(this);
}

int TreasureBoxWnd::Reset(int) {
    shown = 0;
    UpdateWindowStack(this);
    firstMode = 1;
    waiting = 0;
    busy = 0;
    for (ItemDescText& prize : prizes) prize.Clear();
    queued = 0;
    dirty = 1;
    return 1;
}

bool TreasureBoxWnd::IsTreasureBoxItem(const char* name) {
    if (name == nullptr) return false;
    const size_t word = sizeof kChestWord - 1;
    for (const char* p = name; *p != '\0';) {
        // Stepping by whole characters keeps a trail byte from being taken for the start of the
        // word.
        if (std::strncmp(p, kChestWord, word) == 0) return true;
        // One character further: two bytes after a lead byte.
        if (static_cast<uint8_t>(*p) >= 0x80 && p[1] != '\0') p += 2;
        else ++p;
    }
    return false;
}

bool TreasureBoxWnd::HasPrize(int slot) const { return slot >= 1 && slot <= kPrizes && prizes[slot - 1].HasText(); }

bool TreasureBoxWnd::HoldsBagUpdates() { return IsVisible() && waiting != 0 && busy == 0; }

bool TreasureBoxWnd::QueueResult(const uint8_t* record, size_t length) {
    if (record == nullptr || length == 0 || queued >= kQueue) return false;
    // A longer record is cut: of 620 bytes the first 500 are kept and queuedLength holds 500.
    const size_t kept = length < kRecordBytes ? length : kRecordBytes;
    std::memcpy(queue[queued], record, kept);
    queuedLength[queued] = static_cast<uint16_t>(kept);
    ++queued;
    return true;
}
