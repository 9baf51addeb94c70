#pragma once
#include "net/netlinks.h"

// What the message handlers ask of the trade, shop and stall windows.
class TradeWindows final : public TradeWindowLink {
public:
    void SetBagPageFlags(int32_t flags) override;
    void ShopMoneyChanged(int32_t money) override;
    void SetStallName(const char* name) override;
    bool HoldBagItem(const uint8_t* message, size_t length) override;
    void SetTradeItemText(int32_t itemId, const char* text) override;
    void SetOtherItemText(int32_t itemId, const char* text) override;
};
