/*
 * Keeps the address of the connected trade log, which must outlive its use.
 */
#include "wnd/tradeloglink.h"

#include "core/links.h"

namespace {
TradeLogLink* g_tradeLog = nullptr;
}  // namespace

void ConnectTradeLog(TradeLogLink& log) { g_tradeLog = &log; }

TradeLogLink& WindowTradeLog() { return ConnectedLink(g_tradeLog, "TradeLogLink"); }
