#include "wnd/trade/lotterywnd.h"

#include <cstring>

#include "net/recordreader.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "ernie";
    look.background = "menu/ernie/back.tcb";
    look.width = 200;
    look.height = 260;
    return look;
}

}  // namespace

LotteryWnd::LotteryWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) {
    PlaceAtHome();
    Reset(0);
}

int LotteryWnd::Reset(int) {
    Hide();
    dirty = 0;
    return 1;
}

bool LotteryWnd::IsReady() const { return prizes[0].icon && prizes[0].icon->IsLoaded(); }

bool LotteryWnd::IsIdle() const { return !IsReady() || (resultKnown && !holdingUpdates); }

bool LotteryWnd::HasPrize(int slot) const { return slot >= 1 && slot <= kPrizes && prizes[slot - 1].description.HasText(); }

bool LotteryWnd::QueueResult(const RecordReader& r) {
    if (r.Length() == 0 || queued >= kQueue) return false;
    const size_t kept = r.Length() < kRecordBytes ? r.Length() : kRecordBytes;
    r.Bytes(0, queue[queued], kept);
    queuedLength[queued] = static_cast<uint16_t>(kept);
    ++queued;
    return true;
}
