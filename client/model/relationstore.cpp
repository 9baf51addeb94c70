/*
 * Holds masters ranked by falling attack, rookies in order of arrival and a fixed table of
 * relations, calling Changed() after each modification.
 */
#include "model/relationstore.h"

#include <algorithm>

int RelationStore::AddMaster(const MasterEntry& entry) {
    auto at = std::find_if(masters_.begin(), masters_.end(),
                           [&](const MasterEntry& listed) { return listed.attack <= entry.attack; });
    // The row is worked out before the insert, which can invalidate the iterator. With attacks 90,
    // 70, 50 a new 70 gets row 1.
    const int placed = static_cast<int>(at - masters_.begin());
    masters_.insert(at, entry);
    if (static_cast<int>(masters_.size()) > kMaxEntries) masters_.pop_back();
    Changed();
    return placed;
}

bool RelationStore::AddRookie(const RookieEntry& entry) {
    rookies_.push_back(entry);
    bool dropped = false;
    if (static_cast<int>(rookies_.size()) > kMaxEntries) {
        rookies_.erase(rookies_.begin());
        dropped = true;
    }
    Changed();
    return dropped;
}

void RelationStore::ClearMasters() {
    masters_.clear();
    Changed();
}

void RelationStore::ClearRookies() {
    rookies_.clear();
    Changed();
}

bool RelationStore::AddRelation(const RelationEntry& entry) {
    for (RelationEntry& slot : relations_) {
        // Storing an entry with apprentice id 0 would leave the slot free.
        if (slot.apprenticeId != 0) continue;
        slot = entry;
        Changed();
        return true;
    }
    return false;
}

void RelationStore::ClearRelations() {
    for (RelationEntry& r : relations_) r = RelationEntry();
    Changed();
}

int RelationStore::FilledRelations() const {
    // Entries fill from the front and are cleared together, so the first free one ends the count.
    int n = 0;
    while (n < kRelations && relations_[n].apprenticeId != 0) ++n;
    return n;
}
