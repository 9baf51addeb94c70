/*
 * Keeps what the server's records say about the reader's tribe: its state, roster, applicants,
 * skills, wars, NPC lists and election. The Apply overloads each take one kind of record and
 * update just the part it covers. The tables are fixed arrays; in the roster and the applicant
 * list id 0 marks the end, so removals close the gap. The donor ranking stores roster row numbers,
 * so RankDonors has to run again after rows move or donations change. TribeStore calls Changed
 * when it alters its own data, whereas the list classes it hands out do not.
 */
#include "model/tribestore.h"

#include <algorithm>
#include <cstring>

#include "core/textconv.h"

// The three state records fill separate fields of state_ apart from one another, so they may come
// in any order.
void TribeStore::Apply(const TribeStoredValues& values) {
    state_.storedValues[0] = values.values[0];
    state_.storedValues[1] = values.values[1];
    Changed();
}

void TribeStore::Apply(const TribeStateHeader& header) {
    state_.npcId = header.npcId;
    state_.contribution = header.contribution;
    state_.contributionMaximum = header.contributionMaximum;
    std::memcpy(state_.tribeName, header.tribeName, sizeof state_.tribeName);
    std::memcpy(state_.officeTitle, header.officeTitle, sizeof state_.officeTitle);
    Changed();
}

void TribeStore::Apply(const TribeStateFigures& figures) {
    std::memcpy(state_.figures, figures.figures, sizeof state_.figures);
    Changed();
}

namespace {

// Whether a new row goes in front of a listed one: higher rank, then the larger status
// flag, then the earlier join time; on all three equal the newcomer goes first.
bool TribeRowGoesBefore(const TribeMemberRow& added, const TribeMemberRow& listed) {
    // Rank decides before status: a row of rank 8 and status 0 goes before one of rank 7 and
    // status 1.
    if (added.rank != listed.rank) return added.rank > listed.rank;
    if (added.status != listed.status) return added.status > listed.status;
    return added.joinTime <= listed.joinTime;
}

}  // namespace

TribeStore::TribeStore() {
    // The array starts as zeros, and a 0 would name roster row 0 as a donor; kNotRanked marks the
    // places as empty.
    for (uint8_t& p : donorRanking_) p = kNotRanked;
    ResetSkills();
}

int TribeStore::MemberCount() const {
    int n = 0;
    while (n < kMembers && members_[n].id != 0) ++n;
    return n;
}

int TribeStore::ApplicantCount() const {
    int n = 0;
    while (n < kApplicants && applicants_[n].id != 0) ++n;
    return n;
}

void TribeStore::ClearMembers() {
    for (TribeMemberRow& m : members_) m = TribeMemberRow();
    Changed();
}

void TribeStore::ClearApplicants() {
    for (TribeApplicantRow& a : applicants_) a = TribeApplicantRow();
    Changed();
}

// The roster is searched for the id first, so that a member cannot be listed twice; only a new id
// is placed by its order.
bool TribeStore::InsertMember(const TribeMemberRow& row) {
    if (row.id == 0) return false;
    Changed();
    for (TribeMemberRow& listed : members_) {
        if (listed.id == 0) break;
        if (listed.id == row.id) {
            listed = row;  // in place: no new order until later rows arrive
            return false;
        }
    }
    int at = 0;
    while (at < kMembers && members_[at].id != 0 && !TribeRowGoesBefore(row, members_[at])) ++at;
    if (at < kMembers) {
        // Copies from the end backwards so that no row is overwritten before it has moved. With
        // all 200 rows taken, the last one falls out.
        for (int i = kMembers - 1; i > at; --i) members_[i] = members_[i - 1];
        members_[at] = row;
    }
    return true;
}

void TribeStore::RemoveMember(int32_t id) {
    for (int i = 0; i < kMembers && members_[i].id != 0; ++i) {
        if (members_[i].id != id) continue;
        // Closing the gap keeps the rule that the first id of 0 ends the list; a hole would hide
        // the members behind it.
        for (int k = i; k + 1 < kMembers; ++k) members_[k] = members_[k + 1];
        members_[kMembers - 1] = TribeMemberRow();
        break;
    }
    // The detail is emptied whichever member it showed, and also when the id was not listed.
    memberDetail_ = TribeMemberDetail();
    Changed();
}

bool TribeStore::AddApplicant(const TribeApplicantRow& row) {
    if (row.id == 0) return false;
    for (TribeApplicantRow& free : applicants_) {
        if (free.id != 0) continue;
        free = row;
        break;
    }
    Changed();
    return true;
}

void TribeStore::RemoveApplicant(int32_t id) {
    for (int i = 0; i < kApplicants && applicants_[i].id != 0; ++i) {
        if (applicants_[i].id != id) continue;
        // Applicants close up in the same way, which keeps their order of arrival and leaves the
        // free rows at the end.
        for (int k = i; k + 1 < kApplicants; ++k) applicants_[k] = applicants_[k + 1];
        applicants_[kApplicants - 1] = TribeApplicantRow();
        break;
    }
    applicantDetail_ = TribeApplicantDetail();
    Changed();
}

// Taken by value so that the roster's join time and card level can be written into it. For a
// member who is not listed, the detail keeps the values it came with.
void TribeStore::Apply(TribeMemberDetail detail) {
    for (const TribeMemberRow& m : members_) {
        if (m.id == 0) break;
        if (m.id != detail.id) continue;
        detail.joinTime = m.joinTime;
        detail.cardLevel = m.cardLevel;
        break;
    }
    memberDetail_ = detail;
    Changed();
}

void TribeStore::Apply(const TribeApplicantDetail& detail) {
    applicantDetail_ = detail;
    Changed();
}

void TribeStore::SetFunds(int32_t amount) {
    funds_ = amount;
    Changed();
}

void TribeStore::SetOwnDonation(int32_t ownId, int32_t amount) {
    for (TribeMemberRow& m : members_) {
        if (m.id == 0) break;
        // Rows are matched by id alone; the roster order does not depend on donations, so nothing
        // has to move.
        if (ownId != 0 && m.id == ownId) m.donation = amount;
    }
    Changed();
}

// Picks the largest unranked donation again and again, up to 50 times, and leaves the roster's
// order alone. Donations of 5, 9 and 9 in rows 0 to 2 give the ranking 1, 2, 0.
void TribeStore::RankDonors() {
    for (TribeMemberRow& m : members_) m.ranked = 0;
    for (uint8_t& p : donorRanking_) p = kNotRanked;
    for (int n = 0; n < kRankedDonors; ++n) {
        int pick = -1;
        for (int i = 0; i < kMembers; ++i) {
            const TribeMemberRow& m = members_[i];
            if (m.id <= 0 || m.ranked != 0 || m.donation <= 0) continue;
            // The strict comparison lets the lower row win a tie.
            if (pick < 0 || m.donation > members_[pick].donation) pick = i;
        }
        // No donor above 0 is left; the remaining places keep kNotRanked.
        if (pick < 0) break;
        members_[pick].ranked = 1;
        // Row numbers end at 199, so they fit a byte and never meet the 0xFF of kNotRanked.
        donorRanking_[n] = static_cast<uint8_t>(pick);
    }
    Changed();
}

void TribeStore::Clear() {
    state_ = TribeState();
    for (TribeMemberRow& m : members_) m = TribeMemberRow();
    for (TribeApplicantRow& a : applicants_) a = TribeApplicantRow();
    memberDetail_ = TribeMemberDetail();
    applicantDetail_ = TribeApplicantDetail();
    funds_ = 0;
    for (uint8_t& p : donorRanking_) p = kNotRanked;
    ResetSkills();
    warMode_ = 0;
    ClearWars();
    joinList_.Clear();
    visitList_.Clear();
    // A star level starts at 1, not 0, as in a new store.
    starLevel_ = 1;
    election_.Clear();
    Changed();
}

void TribeStore::Apply(const StarLevelRecord& record) {
    starLevel_ = record.level;
    Changed();
}

bool CandidateList::Apply(const CandidateRecord& record) {
    // The NPC is taken over even when the list is full and the candidate is then refused.
    npcId_ = record.npcId;
    const int32_t id = record.id;
    CandidateRecord* c = std::find_if(entries_, entries_ + count_, [id](const CandidateRecord& e) { return e.id == id; });
    if (c == entries_ + count_) {
        if (count_ >= kCandidates) return false;
        c = &entries_[count_++];
        *c = CandidateRecord();
        c->id = id;
        // The name is copied only when a candidate is first listed; later records change his NPC,
        // second value and votes.
        std::memcpy(c->name, record.name, sizeof c->name);
    }
    c->npcId = record.npcId;
    c->second = record.second;
    c->votes = record.votes;
    // Sorting moves the entries, so c may point at another candidate afterwards. Being stable, it
    // keeps equals in place: with A at 5 and B rising from 3 to 5, A stays in front.
    std::stable_sort(entries_, entries_ + count_,
                     [](const CandidateRecord& a, const CandidateRecord& b) { return a.votes > b.votes; });
    return true;
}

void CandidateList::Clear() {
    npcId_ = 0;
    for (CandidateRecord& c : entries_) c = CandidateRecord();
    count_ = 0;
}

void TribeList::Start(int32_t npc) {
    npcId_ = npc;
    // Every row is blanked, so rows past the count hold nothing of the list before.
    for (TribeListEntry& e : entries_) e = TribeListEntry();
    count_ = 0;
}

bool TribeList::Add(const TribeListEntry& entry) {
    if (count_ >= kRows) return false;
    entries_[count_++] = entry;
    return true;
}

namespace {

// The skills every reset puts back into the first rows.
struct TribeKnownSkill {
    int32_t id;
    const char* name;
};
// The order here is the row order after a reset, and it is not by id: 560050 stands last, in row
// 10.
constexpr TribeKnownSkill kTribeStartSkills[TribeStore::kKnownSkills] = {
    {560010, "医术"},     {560020, "道学"},     {560030, "拳法修炼"}, {560040, "刀法修炼"},
    {560060, "剑术修行"}, {560070, "法杖精通"}, {560080, "健身术"},   {560090, "冥想"},
    {560100, "防御之术"}, {560110, "法术抵抗"}, {560050, "剑法修炼"},
};

}  // namespace

// Blanks all 30 rows and then names the first eleven. It does not call Changed; Clear does so
// after it.
void TribeStore::ResetSkills() {
    for (TribeSkillRecord& s : skills_) s = TribeSkillRecord();
    for (int i = 0; i < kKnownSkills; ++i) {
        skills_[i].id = kTribeStartSkills[i].id;
        CopyGbkText(skills_[i].name, sizeof skills_[i].name, ToDisplayText(kTribeStartSkills[i].name));
    }
    research_ = TribeResearch();
}

// Ids and names stay, so the rows can still be found by id when the tab's records follow.
void TribeStore::StartSkills() {
    for (TribeSkillRecord& s : skills_) {
        s.level = 0;
        s.progress = 0;
    }
    research_ = TribeResearch();
    Changed();
}

bool TribeStore::Apply(const TribeSkillRecord& row) {
    TribeSkillRecord* slot = nullptr;
    // The searches cover just the eleven known rows; rows 11 to 29 are not written here. A match
    // is replaced whole, its name included.
    for (int i = 0; i < kKnownSkills && slot == nullptr; ++i)
        if (skills_[i].id == row.id) slot = &skills_[i];
    for (int i = 0; i < kKnownSkills && slot == nullptr; ++i)
        if (skills_[i].id == 0) slot = &skills_[i];
    if (slot == nullptr) return false;
    *slot = row;
    Changed();
    return true;
}

void TribeStore::Apply(const TribeResearchRecord& record) {
    research_ = TribeResearch();
    research_.id = record.id;
    std::memcpy(research_.name, record.name, sizeof research_.name);
    for (const TribeSkillRecord& s : skills_)
        if (s.id != 0 && s.id == research_.id) research_.level = s.level;
    Changed();
}

void TribeStore::CallOffResearch() {
    research_ = TribeResearch();
    // The -1 tells a research called off from no research at all, which has level 0.
    research_.level = -1;
    Changed();
}

void TribeStore::SetWarMode(int8_t mode) {
    warMode_ = mode;
    Changed();
}

void TribeStore::Apply(const TribeWarRow& row) {
    if (warMode_ == 0) {
        if (warCount_ < 0 || warCount_ >= kWars) warCount_ = kWars - 1;
        bool repeated = false;
        // Wars are told apart by name, not by id, among the rows before warCount_.
        for (int i = 0; i < warCount_; ++i)
            if (std::strcmp(wars_[i].name, row.name) == 0) repeated = true;
        if (!repeated) {
            wars_[warCount_] = row;
            // The count is also the next row to write, and it stops at 49. The 50th different
            // tribe fills row 49, and the 51st overwrites it.
            if (++warCount_ >= kWars) warCount_ = kWars - 1;
        }
    } else if (warMode_ == 1) {
        // The other rows lose only their id, and warCount_ stays as it was; the one war of this
        // mode is in row 0.
        for (TribeWarRow& w : wars_) w.id = 0;
        wars_[0] = row;
    }
    Changed();
}

void TribeStore::SetWarText(const char* text) {
    // A null text is stored as an empty one.
    CopyGbkText(warText_, sizeof warText_, text != nullptr ? text : "");
    Changed();
}

// The mode is not reset here; Clear sets it to 0 itself.
void TribeStore::ClearWars() {
    for (TribeWarRow& w : wars_) w = TribeWarRow();
    warCount_ = 0;
    warText_[0] = '\0';
    Changed();
}
