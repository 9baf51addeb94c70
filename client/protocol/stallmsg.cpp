/*
 * Reads the own stall's records by their code, changes the stall store and then lets the stall
 * window show the result. OnStallRecord supplies store, bag and window from the game screen, while
 * ApplyStallRecord works only on what it is handed. The log text alone takes another way, to the
 * system message window.
 */
#include "protocol/stallmsg.h"

#include "core/globals.h"
#include "core/textconv.h"
#include "game/bag.h"
#include "game/wingame.h"
#include "model/stallstore.h"
#include "net/recordreader.h"
#include "wnd/social/sysmsgwnd.h"
#include "wnd/trade/stallwnd.h"

namespace {

// The system message window's category whose tab holds the stall's trade records.
constexpr int kStallCategory = 8;
constexpr size_t kLogBytes = 512;

}  // namespace

bool ApplyStallRecord(const RecordReader& r, StallStore& store, const Bag& bag, StallWnd& stall) {
    if (!r.Has(2, 1)) return false;
    // Signed, so that byte 0xFF compares as code -1.
    const int code = static_cast<int8_t>(r.U8(2));
    if (code == StallStore::kOpen) {
        if (!r.Has(3, 2)) return false;
        StallOpenRecord record;
        record.open = r.U8(3);
        record.reset = r.U8(4);
        store.Apply(record);
        stall.OnOpen(record);
        return true;
    }
    if (code >= 1 && code <= 95) {
        if (!r.Has(3, 4)) return false;
        StallPricedRecord record;
        // Code 1 is bag slot 0, code 95 is slot 94.
        record.slot = code - 1;
        record.price = r.I32(3);
        // A price of -1 or an empty bag slot changes nothing, yet counts as handled.
        if (record.price == -1 || !bag.HasItem(record.slot)) return true;
        // The record carries only the price; item id and count come from the bag as it is now.
        stall.OnPriced(store.Apply(record, bag.GetItemId(record.slot), bag.GetItemCount(record.slot)));
        return true;
    }
    if (code == StallStore::kName) {
        if (!r.Has(3, 1)) return false;
        StallNameRecord record;
        r.Text(3, record.name, sizeof record.name);
        ToDisplayTextInPlace(record.name);
        store.Apply(record);
        stall.OnNamed(record);
        return true;
    }
    if (code == StallStore::kIncome) {
        if (!r.Has(3, 4)) return false;
        StallIncomeRecord record;
        record.amount = r.I32(3);
        store.Apply(record);
        stall.OnIncome();
        return true;
    }
    // The log text (-2) goes to the system message window from the row.
    return false;
}

void OnStallRecord(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 1)) return;
    // The window first: made on first use, it starts from the store as it is.
    StallWnd& stall = g_WinGame->windows.Get<StallWnd>();
    ApplyStallRecord(r, g_WinGame->stores.stall, *g_WinGame->bag, stall);
    // The result above is not needed: a log text yields false there and is picked out here by its
    // code.
    if (static_cast<int8_t>(r.U8(2)) != StallStore::kLogText || !r.Has(3, 1)) return;
    SysMsgWnd* log = g_WinGame->windows.Find<SysMsgWnd>();
    if (log == nullptr) return;
    char text[kLogBytes];
    r.Text(3, text, sizeof text);
    ToDisplayTextInPlace(text);
    log->AddMessage(kStallCategory, text);
}
