/*
 * Takes the tribe message's records into the tribe window and opens or refreshes the matching tab.
 * Row data stays in the tribe store and is read through Tribe() at call time, so the store must
 * already hold a change when its handler runs; the window itself keeps selections, scroll
 * positions and shown texts. Header handlers set the NPC, reset what their tab shows and end in
 * ShowTab, while the row and text handlers refresh what depends on the change and mark the window
 * dirty.
 */
#include "wnd/social/orgwnd.h"

#include <cstring>

#include "core/globals.h"
#include "core/textconv.h"
#include "game/windowcontext.h"
#include "model/gamestores.h"

namespace {

// Only the word is converted, so text must already be in display form. Comparing just the word's
// length lets a title carry more characters after it.
bool StartsWith(const char* text, const char* word) {
    const char* shown = ToDisplayText(word);
    return std::strncmp(text, shown, std::strlen(shown)) == 0;
}

}  // namespace

int32_t TribeRankValue(const char* title) {
    if (title == nullptr) return 0;
    // The order of these tests does not matter: a title beginning with 副族长 does not begin with 族长,
    // because the match starts at the first byte.
    if (StartsWith(title, "族长")) return 99;
    if (StartsWith(title, "副族长")) return 80;
    if (StartsWith(title, "长老")) return 70;
    if (StartsWith(title, "精英")) return 60;
    if (StartsWith(title, "勇士")) return 50;
    if (StartsWith(title, "部从")) return 1;
    return 0;
}

const TribeStore& OrgWnd::Tribe() const { return context_.stores().tribe; }

int OrgWnd::MemberCount() const { return Tribe().MemberCount(); }

int OrgWnd::ApplicantCount() const { return Tribe().ApplicantCount(); }

int OrgWnd::RowsUpToFirstEmpty(ListBar bar) const {
    switch (bar) {
    case kMemberBar: return MemberCount();
    case kApplicantBar: return ApplicantCount();
    case kWarBar: {
        // War rows are counted up to the first id of 0, so a used row behind a gap would not be
        // counted.
        int n = 0;
        while (n < kWars && Tribe().Wars()[n].id != 0) ++n;
        return n;
    }
    default: return 0;
    }
}

void OrgWnd::UpdateListRange(ListBar bar) {
    if (bar < 0 || bar >= kBars || !bars_[bar]) return;
    // A range of n gives the first shown row 0..n-1, so the last row can come into view.
    const int shownRows = bar == kMemberBar      ? kMemberRowsShown
                          : bar == kApplicantBar ? kApplicantRowsShown
                          : bar == kWarBar       ? kWarRowsShown
                                                 : 11;
    // With 15 members and 11 rows shown the range is 15 - 11 + 1 = 5: the first shown row runs
    // 0..4, and at 4 the list shows rows 4..14.
    bars_[bar]->SetRange(RowsUpToFirstEmpty(bar) - shownRows + 1);
}

// ---- the tribe message's records, each seen from its type byte ----

void OrgWnd::OnRowsChanged(ListBar bar, bool listChanged) {
    // A row changed in place moves nothing, so range and selection are refreshed only when rows
    // came or went.
    if (listChanged) {
        UpdateListRange(bar);
        FollowSelection();
    }
    dirty = 1;
}

void OrgWnd::OnSkillHeader(const TribeTabHeader& h) {
    TakeHeader(h.npcId, h.position);
    // Copies all 13 bytes of the window's field, so the header's name field must be at least that
    // long.
    std::memcpy(tribeName, h.tribeName, sizeof tribeName);
    // The descriptions are stored by row, not by skill id, so old ones would otherwise appear
    // beside whatever skills now fill those rows.
    for (DescText<200>& d : skillTexts_) d.Clear();
    ShowTab(kSkillTab);
}

void OrgWnd::OnNoteHeader(const TribeNoteHeader& h, NoteKind kind) {
    TakeHeader(h.npcId, h.position);
    noteBox.Clear();
    noteBox.SetText(h.text.c_str());
    noteKind = kind;
    ShowTab(kNotesTab);
}

void OrgWnd::OnWarHeader(const TribeTabHeader& h) {
    TakeHeader(h.npcId, h.position);
    std::memcpy(tribeName, h.tribeName, sizeof tribeName);
    ShowTab(kWarTab);
}

void OrgWnd::OnWarText() {
    warView.Clear();
    warView.AddText(Tribe().WarText());
    dirty = 1;
}

// This header brings no position, so ownPosition and the note's read-only state stay as the last
// TakeHeader left them.
void OrgWnd::OnFundsHeader(int32_t npc) {
    npcId = npc;
    ShowDonorRanking();
    ShowTab(kFundsTab);
}

void OrgWnd::OnOwnDonation() {
    ShowDonorRanking();
    dirty = 1;
}

// Clamps the position to the range from member to chief before storing it. The note becomes
// editable from deputy upwards, and the edit box gets the same flag so that the two agree.
void OrgWnd::TakeHeader(int32_t npc, int32_t position) {
    npcId = npc;
    if (position < kTribeMember) position = kTribeMember;
    if (position > kTribeChief) position = kTribeChief;
    ownPosition = position;
    noteReadOnly = ownPosition >= kTribeDeputy ? 0 : 1;
    noteBox.readOnly = noteReadOnly;
}

void OrgWnd::ShowTab(int32_t tab) {
    // The tab must be set before ArrangeControls, which picks the buttons by tab, view and
    // position; callers therefore store the view and position before coming here.
    shownTab = tab;
    ArrangeControls();
    Show(true);
}

void OrgWnd::OnRosterHeader(const TribeTabHeader& h) { OnListHeader(h, true); }
void OrgWnd::OnApplicantHeader(const TribeTabHeader& h) { OnListHeader(h, false); }

void OrgWnd::OnListHeader(const TribeTabHeader& h, bool memberList) {
    TakeHeader(h.npcId, h.position);
    std::memcpy(tribeName, h.tribeName, sizeof tribeName);
    if (memberList) {
        view = kMemberView;
        memberTop = 0;
        // A new roster drops both selections, while a new applicant list drops only the
        // applicant's and leaves the selected member alone.
        selectedMember = selectedApplicant = -1;
        selectedMemberId = selectedApplicantId = 0;
        applicantTop = 0;
        UpdateListRange(kMemberBar);
        bars_[kMemberBar]->SetPos(0);
    } else {
        view = kApplicantView;
        applicantTop = 0;
        selectedApplicant = -1;
        selectedApplicantId = 0;
        UpdateListRange(kApplicantBar);
        bars_[kApplicantBar]->SetPos(0);
    }
    FollowSelection();
    ShowTab(kRosterTab);
}

void OrgWnd::OnWarRow() {
    if (Tribe().WarMode() == 1) selectedWar = 0;
    UpdateListRange(kWarBar);
    dirty = 1;
}

void OrgWnd::SetSkillText(int32_t skillId, const char* text) {
    for (int i = 0; i < kSkills; ++i) {
        const int32_t id = Tribe().Skills()[i].id;
        // Skill rows are filled from the front, so the first id of 0 ends the search and a text
        // for an unlisted skill is dropped.
        if (id == 0) return;
        if (id != skillId) continue;
        char shown[kSkillTextBytes + 1];
        CopyGbkText(shown, sizeof shown, text != nullptr ? text : "");
        skillTexts_[i].Set(shown);
        dirty = 1;
        return;
    }
}

// ---- the donor ranking ----

void OrgWnd::ShowDonorRanking() {
    rankingView.Clear();
    const TribeStore& tribe = Tribe();
    for (int n = 0; n < TribeStore::kRankedDonors; ++n) {
        const uint8_t position = tribe.DonorRanking()[n];
        // The ranking holds row numbers into the member table. The list ends at the first unranked
        // entry, row outside the table or member without a donation.
        if (position == TribeStore::kNotRanked || position >= kMembers) break;
        const TribeMemberRow& m = tribe.Members()[position];
        if (m.donation == 0) break;
        std::string line = m.name;
        // Shows the name only up to its first space.
        if (const size_t space = line.find(' '); space != std::string::npos) line.resize(space);
        line += ToDisplayText(" 捐 ");
        line += std::to_string(m.donation);
        line += ToDisplayText(" 金");
        rankingView.AddText(line.c_str());
    }
    rankingView.ScrollToTop();
    ScrollBar& bar = *bars_[kRankingBar];
    const int lines = rankingView.LineCount();
    // The first drawn line runs 0..lines-10, so the last donor can come into view.
    bar.SetRange(lines > kRankingLinesShown ? lines - kRankingLinesShown + 1 : 0);
    bar.SetPos(0);
}
