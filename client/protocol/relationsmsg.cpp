#include "protocol/relationsmsg.h"

#include "game/wingame.h"
#include "net/recordreader.h"
#include "wnd/social/masterlistwnd.h"
#include "wnd/social/rookielistwnd.h"

void OnMasterListRecord(const RecordReader& r) {
    if (g_WinGame == nullptr) return;
    g_WinGame->windows.Get<MasterListWnd>().OnServerData(r.From(1));
}

void OnRookieListRecord(const RecordReader& r) {
    if (g_WinGame == nullptr) return;
    g_WinGame->windows.Get<RookieListWnd>().OnServerData(r.From(1));
}
