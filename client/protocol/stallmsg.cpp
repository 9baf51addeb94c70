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

void OnStallRecord(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 1)) return;
    StallWnd& stall = g_WinGame->windows.Get<StallWnd>();
    stall.OnServerMessage(r);
    if (static_cast<int8_t>(r.U8(2)) != StallWnd::kLogText || !r.Has(3, 1)) return;
    SysMsgWnd* log = g_WinGame->windows.Find<SysMsgWnd>();
    if (log == nullptr) return;
    char text[kLogBytes];
    r.Text(3, text, sizeof text);
    ToDisplayTextInPlace(text);
    log->AddMessage(kStallCategory, text);
}
