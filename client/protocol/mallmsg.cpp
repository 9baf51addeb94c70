#include "protocol/mallmsg.h"

#include <vector>

#include "game/wingame.h"
#include "net/recordreader.h"
#include "protocol/messagetable.h"
#include "protocol/textinventory.h"
#include "wnd/trade/consignwnd.h"
#include "wnd/trade/itemmallwnd.h"
#include "wnd/trade/lotterywnd.h"

namespace {

void Lottery(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 1)) return;
    uint8_t sub = r.U8(2);
    if (sub < static_cast<uint8_t>(LotteryMessage::kPrize) || sub > static_cast<uint8_t>(LotteryMessage::kShown)) return;
    if (sub == static_cast<uint8_t>(LotteryMessage::kOpen)) sub = static_cast<uint8_t>(LotteryMessage::kShown);
    // The window reads its own copy with the sub-type rewritten.
    std::vector<uint8_t> copy(r.Data(), r.Data() + r.Length());
    copy[2] = sub;
    LotteryWnd& lottery = g_WinGame->windows.Get<LotteryWnd>();
    lottery.LoadPrizes(RecordReader(copy.data(), copy.size()));
    lottery.SetMode(false);
}

}  // namespace

void OnItemMallRecord(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 1)) return;
    const uint8_t sub = r.U8(2);
    if (sub < static_cast<uint8_t>(ItemMallMessage::kShow) || sub > static_cast<uint8_t>(ItemMallMessage::kBulletinBody))
        return;
    // The header needs both its numbers.
    if (sub == static_cast<uint8_t>(ItemMallMessage::kHeader) && !r.Has(3, 8)) return;
    g_WinGame->windows.Get<ItemMallWnd>().OnServerMessage(r);
    if (sub == static_cast<uint8_t>(ItemMallMessage::kHeader))
        if (ConsignWnd* consign = g_WinGame->windows.Find<ConsignWnd>(); consign != nullptr && consign->IsVisible()) {
            consign->currentValue = r.I32(3);
            consign->dirty = 1;
        }
}

void OnLotteryRecord(uint8_t* message, size_t capacity) { Lottery(RecordReader::ForRecord(message, capacity)); }

void OnLongLotteryRecord(uint8_t* message, size_t capacity) {
    Lottery(RecordReader::ForRecord(message, capacity).From(3));
}

void OnConsignRecord(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 1)) return;
    g_WinGame->windows.Get<ConsignWnd>().OnServerData(r);
}

void OnBagItemOrHeld(const RecordReader& r) {
    LotteryWnd* lottery = g_WinGame != nullptr ? g_WinGame->windows.Find<LotteryWnd>() : nullptr;
    if (lottery != nullptr && lottery->IsHolding()) {
        lottery->QueueResult(r.Data(), r.Length());
        return;
    }
    OnBagItem(r);
}
