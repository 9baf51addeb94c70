#include "protocol/gourdmsg.h"

#include "game/wingame.h"
#include "net/recordreader.h"
#include "wnd/social/gourdlistwnd.h"
#include "wnd/social/gourdwnd.h"

namespace {

// Byte 0 the length, 1 the type, 2 the sub-type; the fields follow.
constexpr size_t kFields = 3;
// The own gourd's five numbers and 12-byte carrier name; a claim-list entry's three numbers
// and 19-byte owner name.
constexpr size_t kGourdFields = 20 + 12, kClaimFields = 12 + 19;

}  // namespace

void OnGourdRecord(const RecordReader& r) {
    // A record that cannot fill the window does not make one.
    if (g_WinGame == nullptr || !r.Has(kFields, kGourdFields)) return;
    GourdWnd& gourd = g_WinGame->windows.Get<GourdWnd>();
    // Nothing else opens the window: the server sends the gourd when the player opens it
    // and after each of its commands.
    if (gourd.OnServerData(r.From(kFields)) && !gourd.IsVisible()) gourd.Show(true);
}

void OnGourdClaimRecord(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(kFields, kClaimFields)) return;
    GourdListWnd& list = g_WinGame->windows.Get<GourdListWnd>();
    if (list.AddEntry(r.From(kFields)) && !list.IsVisible()) list.Show(true);
}
