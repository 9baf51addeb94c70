#include "protocol/gourdmsg.h"

#include <cstring>

#include "core/textconv.h"
#include "game/wingame.h"
#include "model/gourdstore.h"
#include "net/recordreader.h"
#include "wnd/social/gourdlistwnd.h"
#include "wnd/social/gourdwnd.h"

namespace {

// Byte 0 the length, 1 the type, 2 the sub-type; the fields follow.
constexpr size_t kFields = 3;
// The own gourd's five numbers and 12-byte carrier name; a claim-list entry's three numbers
// and 19-byte owner name.
constexpr size_t kGourdFields = 20 + 12, kClaimFields = 12 + 19;
constexpr size_t kGourdNameBytes = 12, kClaimNameBytes = 19;

}  // namespace

bool ReadGourdRecord(const RecordReader& r, GourdRecord& out) {
    if (!r.Has(0, kGourdFields)) return false;
    out = GourdRecord();
    out.firstValue = r.I32(0);
    out.secondValue = r.I32(4);
    out.givenOut = r.I32(8);
    out.taken = r.I32(12);
    out.carrierId = r.I32(16);
    r.Text(20, out.carrierName, sizeof out.carrierName, kGourdNameBytes);
    ToDisplayTextInPlace(out.carrierName);
    return true;
}

bool ReadGourdClaim(const RecordReader& r, GourdClaimEntry& out) {
    if (!r.Has(0, kClaimFields)) return false;
    out = GourdClaimEntry();
    out.ownerId = r.I32(0);
    out.rightValue = r.I32(4);
    out.leftValue = r.I32(8);
    r.Text(12, out.ownerName, sizeof out.ownerName, kClaimNameBytes);
    ToDisplayTextInPlace(out.ownerName);
    return true;
}

void OnGourdRecord(const RecordReader& r) {
    GourdRecord gourd;
    // A record that cannot fill the window does not make one.
    if (g_WinGame == nullptr || !ReadGourdRecord(r.From(kFields), gourd)) return;
    g_WinGame->stores.gourd.Apply(gourd);
    GourdWnd& window = g_WinGame->windows.Get<GourdWnd>();
    window.OnGourdChanged();
    // Nothing else opens the window: the server sends the gourd when the player opens it
    // and after each of its commands.
    if (!window.IsVisible()) window.Show(true);
}

void OnGourdClaimRecord(const RecordReader& r) {
    GourdClaimEntry entry;
    if (g_WinGame == nullptr || !ReadGourdClaim(r.From(kFields), entry)) return;
    GourdListWnd& list = g_WinGame->windows.Get<GourdListWnd>();
    bool droppedOldest = false;
    if (!g_WinGame->stores.gourd.Apply(entry, &droppedOldest)) return;
    list.OnClaimListed(droppedOldest);
    if (!list.IsVisible()) list.Show(true);
}
