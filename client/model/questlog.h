#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "model/storerevision.h"

class RecordReader;

// Message 81 from its tab byte on: the tab (1 normal, 2 story, 0 none), the operation (0
// clears the log; 1 names a quest's header, 2 a step's title, 3 a text, 4 a timed text with
// its seconds, 5 opens an entry), the keys and the received text in display form, whole
// up to the record's closing zero or end (a half character there is dropped).
struct QuestRecord {
    int tab = 0;
    int op = 0;
    int questKey = 0;
    int stepKey = 0;  // 0: the quest's header
    uint32_t seconds = 0;
    std::string text;

    // Nothing for a record too short for its operation's fields, a tab other than 0, 1
    // and 2, or an operation above 5 on a tab.
    static std::optional<QuestRecord> Read(const RecordReader& r);
};

// What the quest records said: each tab's entries in 250 slots, a quest's header followed
// by its steps, the free slots after them.
class QuestLog : public StoreRevision {
public:
    static constexpr int kSlots = 500;
    static constexpr int kTabSlots = 250;

    struct Entry {
        std::string title;      // display form; a step's with two leading blanks
        std::string text;       // display form; a timed one holds the minutes' "%d"
        bool timed = false;
        uint32_t expiry = 0;    // timeGetTime at which a timed entry runs out
        int16_t questKey = 0;
        int16_t stepKey = 0;    // 0: the quest's header
        bool Free() const { return questKey == 0 && stepKey == 0; }
    };
    struct Keys {
        int16_t questKey = 0, stepKey = 0;
    };
    // What a record did to the entries.
    struct Change {
        int shownSlot = -1;      // operation 5 on a known entry: the entry to open
        int touched = 0;         // the tabs whose slots changed, as bits 1 and 2
        bool removed = false;    // the record took entries out
        bool clearText = false;  // the text shown may belong to an entry that changed
        // Each slot's keys before the record, for a view to find its chosen rows again.
        std::array<Keys, kSlots> before;
    };

    static int RangeStart(int tab) { return tab == 2 ? kTabSlots : 0; }
    const Entry& At(int slot) const { return entries_[slot]; }
    // The slot of an entry of a tab, or -1.
    int Find(int tab, int questKey, int stepKey) const;

    // A record of operations 1 to 5 on tab 1 or 2 (the others change no entry).
    Change Apply(const QuestRecord& record);
    void Clear();
    // Removes the header of each quest none of whose steps follows it, in either tab; the
    // tabs touched as bits 1 and 2.
    int RemoveHeaders(int questKey);

private:
    void RemoveSlot(int slot);
    std::array<Entry, kSlots> entries_;
};
