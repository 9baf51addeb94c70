#include "protocol/trademsg.h"

#include <optional>

#include "game/wingame.h"
#include "model/traderecord.h"
#include "net/recordreader.h"
#include "wnd/trade/exchangewnd.h"

void OnTradeRecord(const RecordReader& r) {
    if (g_WinGame == nullptr) return;
    const std::optional<TradeRecord> record = TradeRecord::Read(r);
    if (!record) return;
    // The window is made first: making it empties the session.
    ExchangeWnd& window = g_WinGame->windows.Get<ExchangeWnd>();
    g_WinGame->stores.trade.Apply(*record);
    window.Apply(*record);
}
