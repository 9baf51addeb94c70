#include "protocol/stallmsg.h"

#include "core/globals.h"
#include "core/textconv.h"
#include "game/wingame.h"
#include "net/recordreader.h"
#include "wnd/social/sysmsgwnd.h"
#include "wnd/trade/stallwnd.h"

namespace {

// The system message window's category whose tab holds the stall's trade records.
constexpr int kStallCategory = 8;
constexpr size_t kLogBytes = 512;

}  // namespace

bool ApplyStallRecord(const RecordReader& r, StallWnd& stall) {
    if (!r.Has(2, 1)) return false;
    const int code = static_cast<int8_t>(r.U8(2));
    if (code == StallWnd::kOpen) {
        if (!r.Has(3, 2)) return false;
        StallWnd::OpenRecord record;
        record.open = r.U8(3);
        record.reset = r.U8(4);
        stall.OnOpen(record);
        return true;
    }
    if (code >= 1 && code <= 95) {
        if (!r.Has(3, 4)) return false;
        StallWnd::PricedRecord record;
        record.slot = code - 1;
        record.price = r.I32(3);
        stall.OnPriced(record);
        return true;
    }
    if (code == StallWnd::kName) {
        if (!r.Has(3, 1)) return false;
        StallWnd::NameRecord record;
        r.Text(3, record.name, sizeof record.name);
        ToDisplayTextInPlace(record.name);
        stall.OnNamed(record);
        return true;
    }
    if (code == StallWnd::kIncome) {
        if (!r.Has(3, 4)) return false;
        StallWnd::IncomeRecord record;
        record.amount = r.I32(3);
        stall.OnIncome(record);
        return true;
    }
    // The log text (-2) goes to the system message window from the row.
    return false;
}

void OnStallRecord(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 1)) return;
    StallWnd& stall = g_WinGame->windows.Get<StallWnd>();
    ApplyStallRecord(r, stall);
    if (static_cast<int8_t>(r.U8(2)) != StallWnd::kLogText || !r.Has(3, 1)) return;
    SysMsgWnd* log = g_WinGame->windows.Find<SysMsgWnd>();
    if (log == nullptr) return;
    char text[kLogBytes];
    r.Text(3, text, sizeof text);
    ToDisplayTextInPlace(text);
    log->AddMessage(kStallCategory, text);
}
