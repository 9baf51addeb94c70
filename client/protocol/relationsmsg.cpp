/*
 * Decodes master, new player and relation records, stores the entries and tells the matching
 * window. The two list handlers shift the record to its type byte and then split on the sub-type:
 * a list action goes to RunListAction, anything else to the entry reader, which refuses what is
 * not its own. An accepted entry goes into the relation store first, and the window gets what the
 * store returns. The relation handlers work from the length byte instead, so their offsets are one
 * higher.
 */
#include "protocol/relationsmsg.h"

#include "core/textconv.h"
#include "game/wingame.h"
#include "model/relationstore.h"
#include "net/recordreader.h"
#include "wnd/social/masterlistwnd.h"
#include "wnd/social/rookielistwnd.h"
#include "wnd/social/unchainrelationwnd.h"

namespace {

// Seen from the type byte: the sub-type at 1, the list action at 2.
constexpr size_t kRelationSub = 1, kListActionAt = 2;
constexpr uint8_t kShowList = 1, kClearList = 2;
constexpr uint8_t kMasterEntrySub = 7, kMasterListSub = 8, kRookieEntrySub = 10, kRookieListSub = 11;

// The master record's fields from the type byte.
constexpr size_t kMasterSexAt = 2, kMasterAttackAt = 3, kMasterStarsAt = 7, kMasterIdAt = 11, kMasterLevelAt = 15,
                 kMasterProfessionAt = 19, kMasterNameAt = 25, kMasterTitleAt = 37, kMasterTextAt = 57;
constexpr size_t kMasterProfessionBytes = 6, kMasterNameBytes = 12, kMasterTitleBytes = 20, kMasterTextBytes = 149;
// The fields lie end to end, so the last one gives the length: 57 + 149 = 206 bytes. The offsets
// are written out one by one, so a changed width means moving every later offset by hand.
constexpr size_t kMasterEnd = kMasterTextAt + kMasterTextBytes;
// The new player's record from the type byte.
constexpr size_t kRookieLevelAt = 2, kRookieSexAt = 6, kRookieIdAt = 7, kRookieProfessionAt = 11, kRookieNameAt = 17;
constexpr size_t kRookieProfessionBytes = 6, kRookieNameBytes = 19;
// 17 + 19 = 36 bytes from the type byte.
constexpr size_t kRookieEnd = kRookieNameAt + kRookieNameBytes;
// The relation record from its length byte: two ids and two 12-byte names after the sub-type.
constexpr size_t kRelationFields = 3, kRelationNameBytes = 12;

// bytes is the field's width in the record and size the room in out. Both are needed: the fields
// stand side by side, and without the width a full one would run on into the next.
void RelationText(const RecordReader& r, size_t offset, size_t bytes, char* out, size_t size) {
    r.Text(offset, out, size, bytes);
    ToDisplayTextInPlace(out);
}

// A list action: 1 shows the list, 2 empties it; false for a record without it.
template <class W>
void RunListAction(const RecordReader& r, W& window) {
    if (!r.Has(kListActionAt, 1)) return;
    // Values other than 1 and 2 do nothing.
    const uint8_t action = r.U8(kListActionAt);
    if (action == kShowList) window.Show(true);
    else if (action == kClearList) window.Clear();
}

}  // namespace

bool ReadMasterEntry(const RecordReader& r, MasterEntry& out) {
    if (r.U8(kRelationSub) != kMasterEntrySub || !r.Has(0, kMasterEnd)) return false;
    // Reset only after both checks, so a refused record leaves out as it was, and an accepted one
    // carries nothing over from an entry used before.
    out = MasterEntry();
    out.sex = r.U8(kMasterSexAt);
    out.attack = r.I32(kMasterAttackAt);
    out.stars = r.I32(kMasterStarsAt);
    out.id = r.I32(kMasterIdAt);
    out.level = r.I32(kMasterLevelAt);
    RelationText(r, kMasterProfessionAt, kMasterProfessionBytes, out.profession, sizeof out.profession);
    RelationText(r, kMasterNameAt, kMasterNameBytes, out.name, sizeof out.name);
    RelationText(r, kMasterTitleAt, kMasterTitleBytes, out.title, sizeof out.title);
    RelationText(r, kMasterTextAt, kMasterTextBytes, out.text, sizeof out.text);
    return true;
}

bool ReadRookieEntry(const RecordReader& r, RookieEntry& out) {
    if (r.U8(kRelationSub) != kRookieEntrySub || !r.Has(0, kRookieEnd)) return false;
    out = RookieEntry();
    out.level = r.I32(kRookieLevelAt);
    out.sex = r.U8(kRookieSexAt);
    out.id = r.I32(kRookieIdAt);
    RelationText(r, kRookieProfessionAt, kRookieProfessionBytes, out.profession, sizeof out.profession);
    RelationText(r, kRookieNameAt, kRookieNameBytes, out.name, sizeof out.name);
    return true;
}

bool ReadRelationEntry(const RecordReader& r, RelationEntry& out) {
    // Unlike the two readers above, this one does not test the sub-type, so the caller must pass
    // relation entries only. The ids are at 3 and 7 and the names at 11 and 23, which makes 35
    // bytes with the length byte.
    if (!r.Has(kRelationFields, 8 + 2 * kRelationNameBytes)) return false;
    out = RelationEntry();
    out.apprenticeId = r.I32(kRelationFields);
    out.masterId = r.I32(kRelationFields + 4);
    RelationText(r, kRelationFields + 8, kRelationNameBytes, out.apprenticeName, sizeof out.apprenticeName);
    RelationText(r, kRelationFields + 8 + kRelationNameBytes, kRelationNameBytes, out.masterName,
                 sizeof out.masterName);
    return true;
}

void OnMasterListRecord(const RecordReader& record) {
    if (g_WinGame == nullptr) return;
    const RecordReader r = record.From(1);
    // The window is made before the record is judged, so even a refused record leaves it in its
    // slot.
    MasterListWnd& list = g_WinGame->windows.Get<MasterListWnd>();
    if (r.U8(kRelationSub) == kMasterListSub) {
        RunListAction(r, list);
        return;
    }
    MasterEntry entry;
    // The argument is worked out first, so the store already holds the master when the window is
    // told.
    if (ReadMasterEntry(r, entry)) list.OnMasterListed(g_WinGame->stores.relations.AddMaster(entry));
}

void OnRookieListRecord(const RecordReader& record) {
    if (g_WinGame == nullptr) return;
    const RecordReader r = record.From(1);
    RookieListWnd& list = g_WinGame->windows.Get<RookieListWnd>();
    // Same split as in OnMasterListRecord: sub-type 11 is the list action, and ReadRookieEntry
    // accepts 10 alone.
    if (r.U8(kRelationSub) == kRookieListSub) {
        RunListAction(r, list);
        return;
    }
    RookieEntry entry;
    if (ReadRookieEntry(r, entry)) list.OnRookieListed(g_WinGame->stores.relations.AddRookie(entry));
}

void OnRelationEntry(const RecordReader& r) {
    if (g_WinGame == nullptr) return;
    UnchainRelationWnd& window = g_WinGame->windows.Get<UnchainRelationWnd>();
    RelationEntry entry;
    if (ReadRelationEntry(r, entry)) window.OnRelationListed(g_WinGame->stores.relations.AddRelation(entry));
}

void OnRelationAction(const RecordReader& r) {
    if (g_WinGame == nullptr) return;
    UnchainRelationWnd& window = g_WinGame->windows.Get<UnchainRelationWnd>();
    // Byte 3 from the length byte is the same place as kListActionAt, which is 2 from the type
    // byte.
    if (!r.Has(kRelationFields, 1)) return;
    switch (r.U8(kRelationFields)) {
    case UnchainRelationWnd::kShow: window.Show(true); break;
    case UnchainRelationWnd::kClear: window.ClearRelations(); break;
    default: break;
    }
}
