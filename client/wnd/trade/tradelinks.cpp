/*
 * Answers three requests from the message handlers by passing a name to NoteHandledLater; the
 * arguments go unused.
 */
#include "wnd/trade/tradelinks.h"

#include "net/laterhandlers.h"

void TradeWindows::SetBagPageFlags(int32_t) { NoteHandledLater("BagPageFlags"); }
void TradeWindows::ShopMoneyChanged(int32_t) { NoteHandledLater("ShopWnd::OnMoneyChanged"); }
void TradeWindows::SetStallName(const char*) { NoteHandledLater("StallWnd::SetName"); }
