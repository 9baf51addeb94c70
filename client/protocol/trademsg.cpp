#include "protocol/trademsg.h"

#include <optional>

#include "game/wingame.h"
#include "model/traderecord.h"
#include "net/recordreader.h"
#include "wnd/trade/exchangewnd.h"

void OnTradeRecord(const RecordReader& r) {
    if (g_WinGame == nullptr) return;
    if (const std::optional<TradeRecord> record = TradeRecord::Read(r))
        g_WinGame->windows.Get<ExchangeWnd>().Apply(*record);
}
