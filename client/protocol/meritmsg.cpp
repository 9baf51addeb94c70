#include "protocol/meritmsg.h"

#include "core/globals.h"
#include "game/wingame.h"
#include "net/recordreader.h"
#include "protocol/messagetable.h"
#include "wnd/social/apprenticerewardwnd.h"
#include "wnd/social/competewnd.h"
#include "wnd/social/meritwnd.h"

void OnMasterReward(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 1)) return;
    ApprenticeRewardWnd& reward = g_WinGame->windows.Get<ApprenticeRewardWnd>();
    MeritWnd& merit = g_WinGame->windows.Get<MeritWnd>();
    // From the sub-type byte: the minutes, the upgrade experience, the merit points and the
    // star level; a record shorter than its four values is refused.
    const RecordReader body = r.From(2);
    if (body.U8(0) != static_cast<uint8_t>(MasterRewardMessage::kReward) || !body.Has(1, 16)) return;
    reward.ShowReward(body.I32(1), body.I32(5));
    merit.SetValues(body.I32(9), body.I32(13));
}

void OnCompeteRecord(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 1)) return;
    g_WinGame->windows.Get<CompeteWnd>().OnServerData(r);
}
