/*
 * Decodes recipe and refining records and passes them to the trade windows. OnCompoundRecord has
 * ReadCompoundRecord fill a CompoundRecord, lets the recipe book apply it, and uses the
 * LifeSkillChange that comes back to update the skill list and, if it exists, the learning window.
 * It then looks at the sub-type itself for two side effects, the tribe window's text and the
 * dismantling window. OnRefineRecord is separate and only sets the rate or opens a window beside
 * the bag.
 */
#include "protocol/recipemsg.h"

#include "core/textconv.h"
#include "game/wingame.h"
#include "net/recordreader.h"
#include "protocol/messagetable.h"
#include "wnd/character/learnwnd.h"
#include "wnd/social/orgwnd.h"
#include "wnd/trade/compoundwnd.h"
#include "wnd/trade/decompoundwnd.h"
#include "wnd/trade/equiprefinewnd.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/sparcompoundwnd.h"

namespace {

void ShowWithBag(GameWindowBase& window) {
    window.Show(true);
    ItemWnd& items = g_WinGame->windows.Get<ItemWnd>();
    if (!items.IsVisible()) items.Show(true);
}

// A text field of the record, display-converted.
template <size_t N>
void ReadText(const RecordReader& r, size_t offset, char (&out)[N], size_t maxChars) {
    r.Text(offset, out, N, maxChars);
    ToDisplayTextInPlace(out);
}

}  // namespace

// The fields are gathered in a local record and copied to *out only on success, so a false return
// leaves the caller's record alone. Sub-type 10 is not one of the book's and gives false, though
// OnCompoundRecord still acts on it.
bool ReadCompoundRecord(const RecordReader& r, CompoundRecord* out) {
    if (!r.Has(0, 2)) return false;
    CompoundRecord record;
    record.sub = r.U8(1);
    const uint8_t sub = record.sub;
    // Sub-type 11 has no profession id: its product id sits at byte 2, so it must be handled
    // before the common read below.
    if (sub == 11) {
        if (!r.Has(2, 2)) return false;
        record.productId = r.U16(2);
        r.Text(4, record.text, sizeof record.text, 199);
        ToDisplayTextInPlace(record.text);
        *out = record;
        return true;
    }
    if (sub > 9 || !r.Has(2, 4)) return false;
    record.professionId = r.I32(2);
    if (sub == 0) {
        // L, the record's length byte, counts from the type byte through the closing zero.
        const size_t length = r.Length() + 1;
        // Type, sub-type, four bytes of profession id and the closing zero make 7; a two-byte
        // category id makes 9; anything else is taken as a product. The removal kind therefore
        // tells which of the ids read below count.
        record.removal = length == 7   ? CompoundRecord::kProfessionGone
                         : length == 9 ? CompoundRecord::kCategoryGone
                                       : CompoundRecord::kProductGone;
        record.categoryId = r.U16(6);
        record.productId = r.I32(8);
        *out = record;
        return true;
    }
    if (sub == 1) {
        // A record without these fields is still accepted, with complete false and just the
        // profession id filled in.
        record.complete = r.Has(6, 6);
        if (record.complete) {
            record.level = r.U16(6);
            record.value = r.I32(8);
            r.Text(12, record.name, sizeof record.name);
        }
        *out = record;
        return true;
    }
    if (!r.Has(6, 2)) return false;
    if (sub == 2) {
        r.Text(6, record.text, 128);
        *out = record;
        return true;
    }
    record.categoryId = r.U16(6);
    switch (sub) {
    case 4: ReadText(r, 8, record.name, 31); break;
    case 5: ReadText(r, 8, record.text, 127); break;
    case 3:
        if (!r.Has(10, 5)) return false;
        // The product id has two bytes here but four in the sub-types under default, so what
        // follows it starts at 10 and not at 12.
        record.productId = r.U16(8);
        record.attributes[0] = r.I8(10);
        record.attributes[1] = r.U16(11);
        record.attributes[2] = r.U16(13);
        ReadText(r, 15, record.name, 31);
        break;
    default: {
        if (!r.Has(8, 4)) return false;
        record.productId = r.I32(8);
        if (sub == 6) {
            ReadText(r, 12, record.name, 31);
        } else if (sub == 7) {
            if (!r.Has(12, 4)) return false;
            record.values[0] = r.I16(12);
            record.values[1] = r.I16(14);
        } else if (sub == 8) {
            // As with sub-type 1, missing details do not refuse the record: the ids are kept and
            // complete stays false.
            record.complete = r.Has(12, 6);
            if (!record.complete) break;
            record.resultId = r.U16(12);
            record.gender = r.I8(14);
            record.flag = r.I8(15);
            record.auxiliaryId = r.U16(16);
            // Pairs beyond six have nowhere to go and are dropped; a pair cut by the
            // record's end is not read.
            const size_t length = r.Length() + 1;
            // The fixed fields take 18 bytes and the closing zero one, and each pair takes 4, so a
            // length of 27 gives (27 - 19) / 4 = 2 pairs. The test against 19 comes first because
            // the subtraction is unsigned and would wrap. The cap below keeps the loop inside the
            // two material arrays.
            int pairs = length >= 19 ? static_cast<int>((length - 19) / 4) : 0;
            if (pairs > RecipeRecord::kMaterials) pairs = RecipeRecord::kMaterials;
            int kept = 0;
            for (int i = 0; i < pairs && r.Has(18 + 4 * i, 4); ++i, ++kept) {
                record.materialIds[i] = r.U16(18 + 4 * i);
                record.materialCounts[i] = r.U16(20 + 4 * i);
            }
            record.materialCount = kept;
        } else if (sub == 9) {
            record.complete = r.Has(12, 2);
            if (record.complete) {
                record.flags[0] = r.I8(12);
                record.flags[1] = r.I8(13);
            }
        }
        break;
    }
    }
    *out = record;
    return true;
}

void OnCompoundRecord(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(1, 2)) return;
    // From here offsets count from the type byte, which puts the sub-type at 1; OnRefineRecord
    // keeps the length byte and finds its own at 2.
    const RecordReader fields = r.From(1);
    // Every record makes the recipe book, the ones it does not take too.
    CompoundWnd& book = g_WinGame->windows.Get<CompoundWnd>();
    CompoundRecord record;
    LifeSkillChange change;
    if (ReadCompoundRecord(fields, &record)) change = book.Apply(record);
    // Find does not make the window, so the learning window may be absent; the skill list is
    // updated either way.
    LearnWnd* learn = g_WinGame->windows.Find<LearnWnd>();
    if (change.kind == LifeSkillChange::kSet) {
        g_WinGame->skills.SetLifeSkillEntry(change.id, change.name, nullptr, change.level, change.value, 1);
        if (learn != nullptr) learn->SetFamilyLevel(change.id, change.level);
    } else if (change.kind == LifeSkillChange::kRemoved) {
        g_WinGame->skills.RemoveLifeSkill(change.id);
        // A removed profession shows as level 0 in the learning window.
        if (learn != nullptr) learn->SetFamilyLevel(change.id, 0);
    }
    const auto sub = static_cast<CompoundMessage>(fields.U8(1));
    // The tribe window's skill tab shows life professions too; it gets the text as received.
    if (sub == CompoundMessage::kProfessionText && fields.Has(2, 4) && fields.Has(6, 1)) {
        if (OrgWnd* org = g_WinGame->windows.Find<OrgWnd>()) {
            // Room for 128 characters and the closing zero, the same limit ReadCompoundRecord sets
            // for sub-type 2.
            char text[129];
            fields.Text(6, text, sizeof text);
            org->SetSkillText(fields.I32(2), text);
        }
    }
    // Without its NPC id the dismantle would go to an earlier NPC or none: the record is refused.
    if (sub == CompoundMessage::kDismantle && fields.Has(2, 4)) {
        DecompoundWnd& dismantle = g_WinGame->windows.Get<DecompoundWnd>();
        dismantle.Show(true);
        dismantle.SetNpc(fields.I32(2));
    }
}

void OnRefineRecord(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(1, 2)) return;
    switch (static_cast<RefineMessage>(r.U8(2))) {
    case RefineMessage::kRate:
        if (r.Has(3, 1)) g_WinGame->windows.Get<EquipRefineWnd>().SetRate(r.U8(3));
        break;
    case RefineMessage::kOpenSpar: ShowWithBag(g_WinGame->windows.Get<SparCompoundWnd>()); break;
    case RefineMessage::kOpenRefine: ShowWithBag(g_WinGame->windows.Get<EquipRefineWnd>()); break;
    default: break;
    }
}
