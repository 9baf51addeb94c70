#include "model/tribestore.h"

#include <cstring>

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
    if (added.rank != listed.rank) return added.rank > listed.rank;
    if (added.status != listed.status) return added.status > listed.status;
    return added.joinTime <= listed.joinTime;
}

}  // namespace

TribeStore::TribeStore() {
    for (uint8_t& p : donorRanking_) p = kNotRanked;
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
        for (int i = kMembers - 1; i > at; --i) members_[i] = members_[i - 1];
        members_[at] = row;
    }
    return true;
}

void TribeStore::RemoveMember(int32_t id) {
    for (int i = 0; i < kMembers && members_[i].id != 0; ++i) {
        if (members_[i].id != id) continue;
        for (int k = i; k + 1 < kMembers; ++k) members_[k] = members_[k + 1];
        members_[kMembers - 1] = TribeMemberRow();
        break;
    }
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
        for (int k = i; k + 1 < kApplicants; ++k) applicants_[k] = applicants_[k + 1];
        applicants_[kApplicants - 1] = TribeApplicantRow();
        break;
    }
    applicantDetail_ = TribeApplicantDetail();
    Changed();
}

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
        if (ownId != 0 && m.id == ownId) m.donation = amount;
    }
    Changed();
}

void TribeStore::RankDonors() {
    for (TribeMemberRow& m : members_) m.ranked = 0;
    for (uint8_t& p : donorRanking_) p = kNotRanked;
    for (int n = 0; n < kRankedDonors; ++n) {
        int pick = -1;
        for (int i = 0; i < kMembers; ++i) {
            const TribeMemberRow& m = members_[i];
            if (m.id <= 0 || m.ranked != 0 || m.donation <= 0) continue;
            if (pick < 0 || m.donation > members_[pick].donation) pick = i;
        }
        if (pick < 0) break;
        members_[pick].ranked = 1;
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
    Changed();
}
