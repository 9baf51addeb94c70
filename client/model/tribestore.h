#pragma once
#include <cstdint>
#include <string>

#include "model/storerevision.h"

// The tribe records the server sends (message 149 and the election and star rows), each as
// the protocol reads it: texts in display form, fixed fields cut where their row says.

// The reader's position in the tribe: 9 chief, 8 deputy, 7 elder, 6 elite, 5 warrior,
// 1 to 4 an ordinary member.
enum TribePosition : int32_t {
    kTribeMember = 1,
    kTribeWarrior = 5,
    kTribeElite = 6,
    kTribeElder = 7,
    kTribeDeputy = 8,
    kTribeChief = 9,
};

// A member row of the roster.
struct TribeMemberRow {
    int32_t id = 0;  // 0: an empty row, which ends the list
    int32_t joinTime = 0;
    uint8_t status = 0;
    int32_t donation = 0;
    int32_t level = 0;
    uint8_t cardLevel = 0;
    char name[13] = {};
    char title[13] = {};
    int32_t rank = 0;  // TribeRankValue of the title
    uint8_t ranked = 0;
};

struct TribeApplicantRow {
    int32_t id = 0;
    int16_t level = 0;
    char name[13] = {};
};

// The hover card's record of a member (with the join time and card level of its row).
struct TribeMemberDetail {
    int32_t id = 0;
    int8_t sex = 0;
    int32_t offlineTime = 0;
    char profession[9] = {};
    int32_t joinTime = 0;
    uint8_t cardLevel = 0;
};

struct TribeApplicantDetail {
    int32_t id = 0;
    int8_t sex = 0;
    int32_t appliedTime = 0;
    char profession[9] = {};
};

struct TribeWarRow {
    int32_t id = 0;
    int32_t power = 0;
    char name[13] = {};
    char chief[13] = {};
};

// The header each tab's list starts with: the tribe NPC, the reader's position as sent and
// the tribe's name; the war tab's header also its list mode.
struct TribeTabHeader {
    int32_t npcId = 0;
    int32_t position = 0;
    char tribeName[13] = {};
    int8_t warMode = 0;
};

// The notice or events tab's header with its text.
struct TribeNoteHeader {
    int32_t npcId = 0;
    int32_t position = 0;
    std::string text;
};

struct TribeSkillRecord {
    int32_t id = 0;
    int16_t level = 0;
    int32_t progress = 0;
    char name[200] = {};
};

struct TribeResearchRecord {
    int32_t id = 0;
    char name[200] = {};
};

// The skill under research: its level that of the listed skill with its id (0 without one,
// -1 once the research was called off).
struct TribeResearch {
    int32_t id = 0;
    char name[200] = {};
    int32_t level = 0;
};

// A tribe of the table the player applies from, its texts as the server sent them.
struct TribeTableRow {
    int32_t id = 0;  // the tribe object: the row's key and the target of the apply line
    int32_t power = 0;
    int32_t weeks = 0;
    uint16_t members = 0;
    char country[5] = {};
    char name[13] = {};
    char chief[13] = {};
};

// One tribe of an NPC's join or visit list.
struct TribeListEntry {
    int32_t power = 0;
    uint8_t scale = 0;
    int16_t members = 0;
    int16_t maximum = 0;
    char country[5] = {};
    char name[13] = {};
    char chief[13] = {};
};

// A join or visit list an NPC sends: its NPC and its tribes in their order.
class TribeList {
public:
    static constexpr int kRows = 100;
    int32_t NpcId() const { return npcId_; }
    const TribeListEntry* Entries() const { return entries_; }
    int Count() const { return count_; }
    // A list start: the list empties and takes the NPC.
    void Start(int32_t npc);
    // False once the list holds kRows.
    bool Add(const TribeListEntry& entry);
    void Clear() { Start(0); }

private:
    int32_t npcId_ = 0;
    TribeListEntry entries_[kRows];
    int32_t count_ = 0;
};

// One candidate of an election as its record gives it.
struct CandidateRecord {
    int32_t id = 0;
    int32_t npcId = 0;  // the NPC holding the election
    int32_t second = 0;  // the list's second column
    int32_t votes = 0;
    char name[40] = {};
};

// An election's candidates as their records gave them, most votes first.
class CandidateList {
public:
    static constexpr int kCandidates = 20;
    // The NPC of the last record.
    int32_t NpcId() const { return npcId_; }
    const CandidateRecord* Entries() const { return entries_; }
    int Count() const { return count_; }
    // The list takes the record's NPC; a listed candidate takes its NPC, second value and
    // votes, a new one is listed while there is room (false once full). The list then
    // stands by votes, equal ones in their order.
    bool Apply(const CandidateRecord& record);
    void Clear();

private:
    int32_t npcId_ = 0;
    CandidateRecord entries_[kCandidates];
    int32_t count_ = 0;
};

// The state window's three records.
struct TribeStoredValues {
    int16_t values[2] = {};
};
struct TribeStateHeader {
    int32_t npcId = 0;
    int32_t contribution = 0, contributionMaximum = 0;
    char tribeName[13] = {};
    char officeTitle[40] = {};
};
struct TribeStateFigures {
    int32_t figures[8] = {};  // scale, technology, military, strength, prosperity, security, supplies, funds
};

// The state of the reader's tribe as the last state records said it.
struct TribeState {
    int32_t npcId = 0;
    int16_t storedValues[2] = {};
    int32_t contribution = 0, contributionMaximum = 0;
    char tribeName[13] = {};
    char officeTitle[40] = {};
    int32_t figures[8] = {};
};

// The star record of a master's own window: his star level.
struct StarLevelRecord {
    uint8_t level = 0;
};

// What the tribe records said about the reader's own tribe and his standing in it, and the
// master's star level.
class TribeStore : public StoreRevision {
public:
    static constexpr int kMembers = 200;
    static constexpr int kApplicants = 30;
    static constexpr int kRankedDonors = 50;
    static constexpr uint8_t kNotRanked = 0xFF;
    static constexpr int kSkills = 30;
    static constexpr int kKnownSkills = 11;
    static constexpr int kWars = 50;
    static constexpr int kWarTextBytes = 254;

    TribeStore();
    const TribeState& State() const { return state_; }
    void Apply(const TribeStoredValues& values);
    void Apply(const TribeStateHeader& header);
    void Apply(const TribeStateFigures& figures);

    // The roster in its order (rank, status, join time); the first empty row ends it.
    const TribeMemberRow* Members() const { return members_; }
    const TribeApplicantRow* Applicants() const { return applicants_; }
    int MemberCount() const;
    int ApplicantCount() const;
    const TribeMemberDetail& MemberDetail() const { return memberDetail_; }
    const TribeApplicantDetail& ApplicantDetail() const { return applicantDetail_; }
    int32_t Funds() const { return funds_; }
    // Roster rows of the largest donors, largest first, up to the first kNotRanked.
    const uint8_t* DonorRanking() const { return donorRanking_; }

    void ClearMembers();
    void ClearApplicants();
    // A listed id takes the new row in place (false); a new one goes in by its order
    // (true). Id 0 would end the list early and is left out (false).
    bool InsertMember(const TribeMemberRow& row);
    void RemoveMember(int32_t id);
    // Into the first free row; false for id 0.
    bool AddApplicant(const TribeApplicantRow& row);
    void RemoveApplicant(int32_t id);
    // The card takes the join time and card level of the member's row.
    void Apply(TribeMemberDetail detail);
    void Apply(const TribeApplicantDetail& detail);
    void SetFunds(int32_t amount);
    // The reader's own row (by his id; none when 0 or unlisted) takes his donation.
    void SetOwnDonation(int32_t ownId, int32_t amount);
    void RankDonors();

    // The skills tab: the known skills hold the first rows from the start; a row of theirs
    // takes its record by id, else the first free one of them; other rows are dropped (false).
    const TribeSkillRecord* Skills() const { return skills_; }
    const TribeResearch& Research() const { return research_; }
    // A skills tab starts: every row back to level 0 without progress, no research.
    void StartSkills();
    bool Apply(const TribeSkillRecord& row);
    void Apply(const TribeResearchRecord& record);
    void CallOffResearch();

    // The war tab: mode 0 gathers rows (a repeated name left out; the last row overwritten
    // once full), mode 1 keeps one row, other modes keep the list.
    const TribeWarRow* Wars() const { return wars_; }
    int WarCount() const { return warCount_; }
    int8_t WarMode() const { return warMode_; }
    const char* WarText() const { return warText_; }
    void SetWarMode(int8_t mode);
    void Apply(const TribeWarRow& row);
    // At most kWarTextBytes, never half a character.
    void SetWarText(const char* text);
    void ClearWars();

    // The tribes an NPC lets the player apply to, and those he may visit.
    // The star level the last star record gave; 1 before one came.
    int32_t StarLevel() const { return starLevel_; }
    void Apply(const StarLevelRecord& record);

    // The election an NPC shows.
    CandidateList& Election() { return election_; }
    const CandidateList& Election() const { return election_; }

    TribeList& JoinList() { return joinList_; }
    const TribeList& JoinList() const { return joinList_; }
    TribeList& VisitList() { return visitList_; }
    const TribeList& VisitList() const { return visitList_; }

    void Clear();

private:
    void ResetSkills();

    TribeState state_;
    TribeMemberRow members_[kMembers];
    TribeApplicantRow applicants_[kApplicants];
    TribeMemberDetail memberDetail_;
    TribeApplicantDetail applicantDetail_;
    int32_t funds_ = 0;
    uint8_t donorRanking_[kRankedDonors] = {};
    TribeSkillRecord skills_[kSkills];
    TribeResearch research_;
    TribeWarRow wars_[kWars];
    int32_t warCount_ = 0;
    int8_t warMode_ = 0;
    char warText_[kWarTextBytes + 1] = {};
    TribeList joinList_, visitList_;
    int32_t starLevel_ = 1;
    CandidateList election_;
};
