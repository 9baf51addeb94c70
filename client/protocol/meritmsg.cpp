#include "protocol/meritmsg.h"

#include "core/globals.h"
#include "game/wingame.h"
#include "net/recordreader.h"
#include "wnd/social/apprenticerewardwnd.h"
#include "wnd/social/competewnd.h"
#include "wnd/social/meritwnd.h"

void OnMasterReward(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 1)) return;
    ApprenticeRewardWnd& reward = g_WinGame->windows.Get<ApprenticeRewardWnd>();
    g_WinGame->windows.Get<MeritWnd>();
    // The window reads the record from its sub-type byte on.
    reward.OnServerData(r.From(2));
}

void OnCompeteRecord(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 1)) return;
    g_WinGame->windows.Get<CompeteWnd>().OnServerData(r);
}
