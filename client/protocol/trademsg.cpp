#include "protocol/trademsg.h"

#include "game/wingame.h"
#include "net/recordreader.h"
#include "wnd/trade/exchangewnd.h"

void OnTradeRecord(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 1)) return;
    g_WinGame->windows.Get<ExchangeWnd>().OnServerRecord(r);
}
