#include "protocol/tribemsg.h"

#include "game/wingame.h"
#include "net/recordreader.h"
#include "wnd/social/orgwnd.h"

void OnTribeRecord(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 1)) return;
    g_WinGame->windows.Get<OrgWnd>().OnServerMessage(r.From(1));
}
