#include "protocol/tribemsg.h"

#include "game/wingame.h"
#include "net/recordreader.h"
#include "protocol/messagetable.h"
#include "wnd/social/checkorgstatewnd.h"
#include "wnd/social/lookorgtravelwnd.h"
#include "wnd/social/lookorgwnd.h"
#include "wnd/social/orgstatewnd.h"
#include "wnd/social/orgwnd.h"

namespace {

using Tag = TribeMessage;

constexpr size_t kFieldBytes = 12;
// Where the header's text begins (after the NPC id and the own position).
constexpr size_t kHeaderEnd = 7;

// The bytes a tag's fields reach, counted from the type byte; a shorter record is refused.
// Fixed text fields count in full, a text running to its terminator with one byte. 0: a
// tag of no window.
size_t RecordNeed(Tag tag) {
    switch (tag) {
    case Tag::kRosterHeader: case Tag::kApplicantHeader: return kHeaderEnd + kFieldBytes;
    case Tag::kNoticeHeader: case Tag::kEventsHeader: return kHeaderEnd + 1;
    case Tag::kMemberRow: return 32 + kFieldBytes;
    case Tag::kMemberDetail: case Tag::kApplicantDetail: return 15 + 8;
    case Tag::kMemberGone: case Tag::kApplicantGone: case Tag::kStateValues: case Tag::kFunds: case Tag::kOwnDonation:
        return 6;
    case Tag::kApplicantRow: return 8 + kFieldBytes;
    case Tag::kSkillHeader: return 11 + kFieldBytes;
    case Tag::kSkillRow: return 14 + 1;
    case Tag::kResearch: return 4 + 1;
    case Tag::kWarHeader: return 8 + kFieldBytes;
    case Tag::kWarRow: return 22 + kFieldBytes;
    case Tag::kWarText: return 2 + 1;
    case Tag::kJoinList: case Tag::kVisitList: return 3;
    case Tag::kFundsHeader: return 10;
    case Tag::kStateHeader: return 26 + 1;
    case Tag::kStateFigures: return 25;
    case Tag::kTribeTableRow: return 32 + kFieldBytes;
    case Tag::kResearchCleared: case Tag::kHide: return 2;
    }
    return 0;
}

}  // namespace

void OnTribeRecord(const RecordReader& whole) {
    if (g_WinGame == nullptr || !whole.Has(2, 1)) return;
    const RecordReader r = whole.From(1);
    const Tag tag = static_cast<Tag>(r.U8(1));
    const size_t need = RecordNeed(tag);
    if (need == 0 || !r.Has(0, need)) return;
    GameWindowTable& windows = g_WinGame->windows;
    switch (tag) {
    case Tag::kStateValues: case Tag::kStateHeader: case Tag::kStateFigures:
        windows.Get<OrgStateWnd>().OnServerData(r);
        return;
    case Tag::kJoinList: windows.Get<LookOrgWnd>().OnServerData(r); return;
    case Tag::kVisitList: windows.Get<LookOrgTravelWnd>().OnServerData(r); return;
    case Tag::kTribeTableRow: windows.Get<CheckOrgStateWnd>().OnServerData(r); return;
    default: break;
    }
    OrgWnd& org = windows.Get<OrgWnd>();
    switch (tag) {
    case Tag::kRosterHeader: org.OnRosterHeader(r); break;
    case Tag::kMemberRow: org.OnMemberRow(r); break;
    case Tag::kMemberDetail: org.OnMemberDetail(r); break;
    case Tag::kMemberGone: org.OnMemberGone(r); break;
    case Tag::kApplicantHeader: org.OnApplicantHeader(r); break;
    case Tag::kApplicantRow: org.OnApplicantRow(r); break;
    case Tag::kApplicantDetail: org.OnApplicantDetail(r); break;
    case Tag::kApplicantGone: org.OnApplicantGone(r); break;
    case Tag::kSkillHeader: org.OnSkillHeader(r); break;
    case Tag::kSkillRow: org.OnSkillRow(r); break;
    case Tag::kResearch: org.OnResearch(r); break;
    case Tag::kResearchCleared: org.OnResearchCleared(); break;
    case Tag::kNoticeHeader: org.OnNoteHeader(r, OrgWnd::kNotice); break;
    case Tag::kEventsHeader: org.OnNoteHeader(r, OrgWnd::kEvents); break;
    case Tag::kWarHeader: org.OnWarHeader(r); break;
    case Tag::kWarRow: org.OnWarRow(r); break;
    case Tag::kWarText: org.OnWarText(r); break;
    case Tag::kFundsHeader: org.OnFundsHeader(r); break;
    case Tag::kFunds: org.OnFunds(r); break;
    case Tag::kOwnDonation: org.OnOwnDonation(r); break;
    case Tag::kHide: org.Show(false); break;
    default: break;
    }
}
