#pragma once
#include <cstdint>
#include <vector>

#include "model/storerevision.h"

// A master of the master list as the server sent him (texts in display form).
struct MasterEntry {
    int32_t id = 0;
    int32_t sex = 0;
    int32_t level = 0;
    int32_t stars = 0;
    int32_t attack = 0;  // the shared attack: the list's order
    char name[20] = {};
    char profession[8] = {};
    char title[30] = {};
    char text[150] = {};
};

// A new player of the candidate list (texts in display form).
struct RookieEntry {
    int32_t id = 0;
    int32_t level = 0;
    int32_t sex = 0;
    char name[20] = {};
    char profession[8] = {};
};

// One current master-apprentice relation; an apprentice id of 0 marks a free entry.
struct RelationEntry {
    static constexpr int kNameBytes = 12;
    int32_t apprenticeId = 0;
    int32_t masterId = 0;
    char apprenticeName[kNameBytes + 1] = {};
    char masterName[kNameBytes + 1] = {};
};

// The master list, the new players looking for a master and the own relations.
class RelationStore : public StoreRevision {
public:
    static constexpr int kMaxEntries = 1000;
    static constexpr int kRelations = 11;

    // Before the first master of an equal or lower attack (the newest first among equals);
    // a full list then drops its lowest-ranked entry. Returns where the master was placed.
    int AddMaster(const MasterEntry& entry);
    // At the end; a full list drops its oldest entry, and then returns true.
    bool AddRookie(const RookieEntry& entry);
    void ClearMasters();
    void ClearRookies();
    // Into the first free entry; false when all are taken.
    bool AddRelation(const RelationEntry& entry);
    void ClearRelations();
    // Forgets the relations; the two lists stay until the server sends them again.
    void Clear() { ClearRelations(); }

    const std::vector<MasterEntry>& Masters() const { return masters_; }
    const std::vector<RookieEntry>& Rookies() const { return rookies_; }
    const RelationEntry& Relation(int i) const { return relations_[i]; }
    // Entries from the first up to the first free one.
    int FilledRelations() const;

private:
    std::vector<MasterEntry> masters_;
    std::vector<RookieEntry> rookies_;
    RelationEntry relations_[kRelations];
};
