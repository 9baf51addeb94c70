#include "protocol/meritmsg.h"

#include "core/globals.h"
#include "core/textconv.h"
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
    ReadCompeteRecord(r, g_WinGame->stores.tribe, g_WinGame->windows.Get<CompeteWnd>());
}

void ReadCompeteRecord(const RecordReader& r, TribeStore& store, CompeteWnd& w) {
    switch (r.U8(2)) {
    case CompeteWnd::kCandidateRecord: {
        // Candidate id, NPC id, the second value and the votes: a shorter record carries no
        // candidate.
        if (!r.Has(3, 12)) return;
        CandidateRecord c;
        c.id = r.I32(3);
        c.npcId = r.I32(7);
        c.second = r.U16(11);
        c.votes = r.U16(13);
        r.Text(15, c.name, sizeof c.name, 39);
        ToDisplayTextInPlace(c.name);
        // The NPC sends the list again each time the window opens.
        if (!w.IsVisible()) store.Election().Clear();
        w.OnCandidate(store.Election().Apply(c));
        return;
    }
    case CompeteWnd::kStatementRecord: {
        // The id, then four unused bytes, then the text at offset 10.
        if (!r.Has(3, 8)) return;
        char text[MultiLineEditBox::kTextSize];
        r.Text(11, text, sizeof text);
        ToDisplayTextInPlace(text);
        w.OnStatement(r.I32(3), text);
        return;
    }
    default: return;
    }
}
