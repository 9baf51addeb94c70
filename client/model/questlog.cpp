/*
 * Read turns a raw record into a QuestRecord, and Apply files it into the slot range of its tab.
 * Find locates entries by quest and step key, new steps are inserted right under their header, and
 * RemoveSlot closes gaps within one tab. Apply does nothing for operation 0 or tab 0, so clearing
 * the log takes a separate call to Clear. The order of header then steps must hold, because
 * RemoveHeaders looks only at the next slot.
 */
#include "model/questlog.h"

#include <cstring>
#include <utility>

#include "core/textconv.h"
#include "net/recordreader.h"
#include "platform/clock.h"

namespace {

// Record offsets from the tab byte.
constexpr size_t kOpAt = 1, kQuestAt = 2, kStepAt = 4, kHeaderTitleAt = 4, kQuestTextAt = 6, kSecondsAt = 6,
                 kTimedTextAt = 10;

// A received text as the log keeps it: all of it in whole characters, display form.
std::string Kept(const RecordReader& r, size_t at) {
    std::string s = r.TextString(at);
    s.resize(GbkCutLength(s.c_str(), s.size()));
    if (!s.empty()) ToDisplayTextInPlace(s.data());
    // The conversion works on the buffer and cannot change the string's length, so it is taken
    // again up to the closing zero.
    s.resize(std::strlen(s.c_str()));
    return s;
}

}  // namespace

std::optional<QuestRecord> QuestRecord::Read(const RecordReader& r) {
    if (!r.Has(0, 2)) return std::nullopt;
    QuestRecord q;
    q.tab = r.I8(0);
    q.op = r.U8(kOpAt);
    // These carry no further fields, so they are accepted with both keys 0.
    if (q.op == 0 || q.tab == 0) return q;
    if ((q.tab != 1 && q.tab != 2) || q.op > 5) return std::nullopt;
    const bool hasStep = q.op >= 2;
    if (!r.Has(kQuestAt, 2) || (hasStep && !r.Has(kStepAt, 2)) || (q.op == 4 && !r.Has(kSecondsAt, 4)))
        return std::nullopt;
    q.questKey = r.I16(kQuestAt);
    q.stepKey = hasStep ? r.I16(kStepAt) : 0;
    if (q.op == 4) q.seconds = r.U32(kSecondsAt);
    // A header record has no step key, so its text starts where the others keep that key; a timed
    // text follows its four bytes of seconds.
    const size_t textAt = q.op == 1 ? kHeaderTitleAt : q.op == 4 ? kTimedTextAt : kQuestTextAt;
    q.text = Kept(r, textAt);
    return q;
}

int QuestLog::Find(int tab, int questKey, int stepKey) const {
    const int start = RangeStart(tab);
    for (int i = start; i < start + kTabSlots; ++i)
        if (!entries_[i].Free() && entries_[i].questKey == questKey && entries_[i].stepKey == stepKey) return i;
    return -1;
}

void QuestLog::Clear() {
    for (Entry& e : entries_) e = Entry();
    Changed();
}

void QuestLog::RemoveSlot(int slot) {
    // The shift stops at the tab's end: removing slot 3 moves 4..249 up and frees 249, while slot
    // 250 of the other tab stays. Callers report the change themselves.
    const int end = RangeStart(slot >= kTabSlots ? 2 : 1) + kTabSlots;
    for (int i = slot; i + 1 < end; ++i) entries_[i] = std::move(entries_[i + 1]);
    entries_[end - 1] = Entry();
}

int QuestLog::RemoveHeaders(int questKey) {
    int touched = 0;
    if (questKey == 0) return touched;
    for (int i = 0; i < kSlots;) {
        const Entry& e = entries_[i];
        const int end = i < kTabSlots ? kTabSlots : kSlots;
        // The bound keeps the last slot of tab 1 from taking the first slot of tab 2 as its step.
        const bool stepFollows = i + 1 < end && !entries_[i + 1].Free() && entries_[i + 1].questKey == questKey;
        if (!e.Free() && e.questKey == questKey && e.stepKey == 0 && !stepFollows) {
            RemoveSlot(i);
            touched |= i < kTabSlots ? 1 : 2;
            // The next entry has moved into this slot, so i must not advance.
            continue;
        }
        ++i;
    }
    if (touched != 0) Changed();
    return touched;
}

QuestLog::Change QuestLog::Apply(const QuestRecord& record) {
    Change change;
    const int tab = record.tab, op = record.op;
    if ((tab != 1 && tab != 2) || op < 1 || op > 5) return change;
    const int questKey = record.questKey, stepKey = record.stepKey;
    if (questKey == 0 && stepKey == 0) return change;  // the mark of a free slot names no entry
    // The keys are copied before any slot shifts, or a view could not trace its rows.
    for (int i = 0; i < kSlots; ++i) change.before[i] = {entries_[i].questKey, entries_[i].stepKey};
    const int start = RangeStart(tab), end = start + kTabSlots;
    int slot = Find(tab, questKey, stepKey);
    if (op == 5 && slot >= 0) {
        change.shownSlot = slot;
        return change;
    }
    const std::string& received = record.text;
    if (slot >= 0 && (op == 1 || op == 2) && !received.empty()) change.clearText = true;
    if (slot < 0) {
        if (received.empty()) return change;
        const int header = stepKey != 0 ? Find(tab, questKey, 0) : -1;
        if (header >= 0 && header != end - 1) {
            // With a header at slot 4 and steps at 5 and 6, a new step takes 5 and the old ones go
            // to 6 and 7. In a full tab the last entry drops out.
            for (int i = end - 1; i > header + 1; --i) entries_[i] = std::move(entries_[i - 1]);
            slot = header + 1;
        } else {
            for (int i = start; i < end && slot < 0; ++i)
                if (entries_[i].Free()) slot = i;
            if (slot < 0) return change;  // a full tab
        }
        // After a shift the slot still holds the moved entry's keys and timer.
        entries_[slot] = Entry();
        entries_[slot].questKey = static_cast<int16_t>(questKey);
        entries_[slot].stepKey = static_cast<int16_t>(stepKey);
    }
    Entry& e = entries_[slot];
    change.touched = tab;
    if (op == 1 || op == 2) {
        if (received.empty()) {
            // An empty title removes the step. A header is left to RemoveHeaders, which keeps it
            // while a step follows.
            if (stepKey != 0) {
                change.clearText = true;
                RemoveSlot(slot);
            }
            // Its header may go from either tab, and every tab it left is listed again.
            const int left = RemoveHeaders(questKey);
            if (left != 0) change.clearText = true;
            change.touched |= left;
            change.removed = true;
        } else {
            e.title = stepKey != 0 ? "  " + received : received;
        }
    } else if (op == 3) {
        e.text = received;
        e.timed = false;
        e.expiry = 0;
    } else if (op == 4) {
        e.text = received;
        e.timed = true;
        // The sum is unsigned milliseconds and wraps as timeGetTime does; 90 seconds add 90000.
        e.expiry = timeGetTime() + record.seconds * 1000u;
    }
    Changed();
    return change;
}
