/*
 * Turns character sheet records into updates of the skill book, the learning, equipment view and
 * hair windows, and the sheet's pets and tribe tabs. A typical handler checks that the numbers
 * fit, fills a plain struct from fixed offsets and passes it on; trailing texts may be short.
 * Skill data goes to the skill book first and then to the learning window if that exists. Pet
 * state lives in two places, the sheet's PetBook and the summoned entries of g_HeroData, and
 * FollowSheetRecord copies hit points and gained experience from the first to the second.
 */
#include "protocol/charactermsg.h"

#include "core/globals.h"
#include "core/textconv.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "net/recordreader.h"
#include "protocol/dispatch.h"
#include "protocol/messagetable.h"
#include "protocol/petmsg.h"
#include "wnd/character/characterrequests.h"
#include "wnd/character/hairchangewnd.h"
#include "wnd/character/learnwnd.h"
#include "wnd/character/lookwnd.h"
#include "wnd/character/personwnd.h"

namespace {

// The game screen's skills, while it exists.
SkillBook* Skills() { return g_WinGame != nullptr ? &g_WinGame->skills : nullptr; }

// Find does not make the window where Get would, so callers must take null to mean there is
// nothing to update.
LearnWnd* LearnWindow() { return g_WinGame != nullptr ? g_WinGame->windows.Find<LearnWnd>() : nullptr; }

PersonWnd* CharacterSheet() { return g_WinGame != nullptr ? &g_WinGame->windows.Get<PersonWnd>() : nullptr; }

// --- the tribe tab's records, read from their tag byte (offset 0) on ---

using Tribe = TribeSheetMessage;

// A fixed text field: at most size bytes, cut at its terminator, the record's end or
// (with cutAtSpace) the first space.
void ReadField(const RecordReader& r, size_t offset, size_t size, char* out, size_t outSize, bool cutAtSpace) {
    // The test n + 1 < outSize keeps a byte for the terminator, so outSize must be at least 1. Has
    // is asked for each byte, so a record that ends inside the field gives a shorter text, and one
    // that ends before it gives an empty one.
    size_t n = 0;
    while (n < size && n + 1 < outSize && r.Has(offset + n, 1)) {
        const char c = static_cast<char>(r.U8(offset + n));
        if (c == '\0' || (cutAtSpace && c == ' ')) break;
        out[n++] = c;
    }
    out[n] = '\0';
}

// Serves both the member and the applicant detail. The numbers end at byte 13, so the text at 14
// may be missing. It is returned unconverted, and the caller decides about its script.
TribeDetail ReadDetail(const RecordReader& r) {
    TribeDetail d;
    d.id = r.I32(1);
    d.flag = r.U8(5);
    d.first = r.I32(6);
    d.second = r.I32(10);
    ReadField(r, 14, 8, d.text, sizeof d.text, false);
    return d;
}

TribeStanding ReadStanding(const RecordReader& r) {
    TribeStanding s;
    s.level = r.U8(1);
    s.technology = r.U8(2);
    s.military = r.U8(3);
    s.strength = r.I32(4);
    s.prosperity = r.I32(8);
    s.security = r.I32(12);
    s.resources = r.I32(16);
    s.funds = r.I32(20);
    s.contribution[0] = r.I32(24);
    s.contribution[1] = r.I32(28);
    ReadField(r, 32, 12, s.tribeName, sizeof s.tribeName, true);
    ToDisplayTextInPlace(s.tribeName);
    // The name field covers bytes 32 to 43 and this number stands behind it. That is why a
    // standing needs 45 bytes, and why its name cannot be cut by the record's end as in the other
    // records.
    s.positionCode = r.U8(44);
    return s;
}

TribeMember CharacterReadMember(const RecordReader& r) {
    TribeMember m;
    m.id = r.I32(1);
    m.sortValue = r.I32(5);
    m.online = r.U8(9);
    m.value10 = r.I32(10);
    m.contribution = r.I32(14);
    m.value18 = r.U8(18);
    ReadField(r, 19, 12, m.name, sizeof m.name, true);
    ToDisplayTextInPlace(m.name);
    // The position may contain spaces and is kept whole, while the member's name above ends at its
    // first space.
    ReadField(r, 31, 12, m.position, sizeof m.position, false);
    ToDisplayTextInPlace(m.position);
    return m;
}

TribeApplicant ReadApplicant(const RecordReader& r) {
    TribeApplicant a;
    a.id = r.I32(1);
    a.level = r.I16(5);
    ReadField(r, 7, 12, a.name, sizeof a.name, false);
    ToDisplayTextInPlace(a.name);
    return a;
}

// The bytes each record's numbers reach from its tag on; the texts after them may be cut.
size_t TribeNeed(Tribe tag) {
    // Each value is the offset just past the last number. A member's last number is the byte at
    // 18, so it needs 19. A notice needs only its tag, which makes an empty notice valid. An
    // unknown tag also gets 1, and ApplyTribeRecord then has no case for it.
    switch (tag) {
    case Tribe::kNotice: return 1;
    case Tribe::kStanding: return 45;
    case Tribe::kMember: return 19;
    case Tribe::kMemberDetail: case Tribe::kApplicantDetail: return 14;
    case Tribe::kApplicant: return 7;
    case Tribe::kMemberGone: case Tribe::kApplicantGone: return 5;
    }
    return 1;
}

void ApplyTribeRecord(TribeTab& tab, const RecordReader& r) {
    // The caller must already have held the record against TribeNeed for this tag, because the
    // readers called below do not check their numbers again.
    const Tribe tag = static_cast<Tribe>(r.U8(0));
    switch (tag) {
    case Tribe::kNotice: {
        char notice[TribeTab::kNoticeBytes + 1];
        ReadField(r, 1, TribeTab::kNoticeBytes, notice, sizeof notice, false);
        ToDisplayTextInPlace(notice);
        tab.SetNotice(notice);
        break;
    }
    case Tribe::kStanding: tab.SetStanding(ReadStanding(r)); break;
    case Tribe::kMember: tab.ListMember(CharacterReadMember(r)); break;
    case Tribe::kMemberDetail: tab.SetMemberDetail(ReadDetail(r)); break;
    case Tribe::kApplicant: tab.ListApplicant(ReadApplicant(r)); break;
    case Tribe::kApplicantDetail: {
        TribeDetail d = ReadDetail(r);
        // Only the applicant's text is converted here, and only for a traditional display; a
        // member's detail text is passed on as received.
        if (TraditionalDisplay()) ToBig5InPlace(d.text);
        tab.SetApplicantDetail(d);
        break;
    }
    case Tribe::kMemberGone: tab.MemberGone(r.I32(1)); break;
    case Tribe::kApplicantGone: tab.ApplicantGone(r.I32(1)); break;
    }
}

}  // namespace

void StartSkillWindowCooldown(int32_t skillId) {
    if (SkillBook* skills = Skills()) skills->StartSkillCooldown(skillId);
}

void OnSkillData(const RecordReader& r) {
    // Four 32-bit numbers from byte 2 end at 18, where the name starts, so a record of exactly 18
    // bytes is accepted with an empty name.
    if (!RecordHolds(r, 18, "skill")) return;
    SkillBook* skills = Skills();
    if (skills == nullptr) return;
    SkillRecord skill;
    skill.id = r.I32(2);
    skill.mode = r.I32(6);
    skill.cooldown = r.I32(10);
    skill.extra = r.I32(14);
    r.Text(18, skill.name, sizeof skill.name);
    skills->SetSkillData(skill);
    if (LearnWnd* learn = LearnWindow()) learn->SetSkillData(skill);
}

void OnSkillUpdate(const RecordReader& r) {
    if (!RecordHolds(r, 14, "skill family")) return;
    SkillBook* skills = Skills();
    if (skills == nullptr) return;
    SkillFamilyRecord family;
    family.id = r.I32(2);
    family.level = r.I32(6);
    family.value = r.I32(10);
    r.Text(14, family.name, sizeof family.name);
    skills->UpdateSkill(family);
    LearnWnd* learn = LearnWindow();
    // Id 0 still reaches the skill book above but has no row in the learning window. For the
    // removal below, a record with id 65535 and level 1010 sets family 1010 to level 0.
    if (learn == nullptr || family.id == 0) return;
    // A removal (65535) names the family in the level field; its learning row drops to 0.
    if (family.id == 65535) learn->SetFamilyLevel(family.level, 0);
    else learn->SetFamilyLevel(family.id, family.level);
}

void OnLifeSkill(const RecordReader& r) {
    if (!RecordHolds(r, 12, "life skill")) return;
    SkillBook* skills = Skills();
    if (skills == nullptr) return;
    SkillFamilyRecord skill;
    skill.id = r.I32(2);
    // The level takes two bytes here, not the four of a skill family, so the value moves up to 8
    // and the name to 12. Life skills are not passed to the learning window.
    skill.level = r.I16(6);
    skill.value = r.I32(8);
    r.Text(12, skill.name, sizeof skill.name);
    skills->SetLifeSkill(skill);
}

void OnSkillEntry(const RecordReader& r) {
    SkillBook* skills = Skills();
    if (skills == nullptr || !RecordHolds(r, 13, "skill costs")) return;
    SkillCostRecord costs;
    costs.id = r.I32(2);
    costs.manaCost = r.I16(6);
    costs.secondCost = r.I8(8);
    costs.range = r.I8(9);
    costs.localAction = r.I8(10);
    costs.castTime = r.I8(11);
    costs.approachValue = r.I8(12);
    r.Text(13, costs.reagent, sizeof costs.reagent);
    skills->SetSkillEntry(costs);
}

void OnAssistantSkills(const RecordReader& record) {
    // From the count on: the members, the name's length, the name, the description.
    const RecordReader r = record.From(3);
    // Counts are signed on the wire: a negative one spoils the record.
    const int n = r.I8(0);
    // Offsets count from the member count at record byte 3. With n = 3 the ids fill 1 to 12, the
    // name's length is at 13 and nameAt is 14. A negative n is taken as 0 here because casting it
    // to size_t would give a huge offset; the record is refused just below.
    const size_t nameAt = 1 + static_cast<size_t>(n < 0 ? 0 : n) * 4 + 1;
    const int nameLength = r.I8(nameAt - 1);
    if (n < 0 || nameLength < 0) {
        RefuseRecord(record, "assistant skills", "a negative count");
        return;
    }
    // The need is measured on the whole record, so the 3 bytes before the count are added back.
    // With three members and a name of 5 bytes that makes 3 + 14 + 5 = 22.
    if (!RecordHolds(record, 3 + nameAt + static_cast<size_t>(nameLength), "assistant skills")) return;
    SkillBook* skills = Skills();
    if (skills == nullptr) return;
    AssistantSkillRecord list;
    // Ids beyond kMembers are dropped, yet nameAt still counts them, so the name is found behind
    // the full list.
    for (int i = 0; i < n && i < BasicSkillTable::kMembers; ++i) list.members[i] = r.I32(1 + static_cast<size_t>(i) * 4);
    const size_t nameBytes = static_cast<size_t>(nameLength);
    // A long name is cut to leave the last byte of its field free. The description's offset uses
    // the uncut length, so cutting the name does not shift it.
    r.Bytes(nameAt, list.name, nameBytes < sizeof list.name ? nameBytes : sizeof list.name - 1);
    r.Text(nameAt + nameBytes, list.description, sizeof list.description);
    skills->SetAssistantSkillList(list);
}

namespace {

// Message 44 from its byte 2 on (the change, the pet's id, its values) on the hero's data.
PetSheetChoice ApplySummonedPet(HeroData& hero, const RecordReader& r, ListedPets listed) {
    using S = SummonedPetMessage;
    // A pet that goes or arrives changes the hero's list and returns which sheet row to choose.
    // The other changes edit an existing entry and return an empty choice; for an id that is not
    // summoned they do nothing.
    const S change = static_cast<S>(r.U8(0));
    const int32_t id = r.I32(1);
    if (change == S::kGone) {
        return hero.PetGone(id, listed);
    }
    if (change == S::kSummoned) {
        char name[sizeof SummonedPetEntry::name];
        r.Text(5, name, sizeof name);
        ToDisplayTextInPlace(name);
        return hero.PetSummoned(id, name, listed);
    }
    SummonedPetEntry* e = hero.SummonedPet(id);
    if (e == nullptr) return {};
    switch (change) {
    case S::kValues:
        // The six values are 16 bits wide and stand at 5, 7, 9, 11, 13 and 15.
        for (int k = 0; k < 6; ++k) e->values[k] = r.U16(5 + 2 * static_cast<size_t>(k));
        break;
    // The sheet's own list keeps these for its pets.
    case S::kValue3:
        if (!e->listed) e->value3 = r.I8(5);
        break;
    case S::kValue4:
        if (!e->listed) e->value4 = r.I8(5);
        break;
    case S::kOrderState: e->orderState = r.U16(5); break;
    case S::kCombatMode: e->combatMode = r.I8(5); break;
    case S::kValue7:
        e->value7a = r.U16(5);
        e->value7b = r.U16(7);
        break;
    case S::kValue8: e->value8 = r.I32(5); break;
    case S::kGone: case S::kSummoned: break;
    }
    return {};
}

// A summoned pet follows the sheet's record of its id: the hit points of its second bar,
// and the experience it gained rises over it.
void FollowSheetRecord(const PetBook& book, int index, int32_t gain) {
    // The index may come straight from a PetBook result, so it is checked against both the pets
    // held and the book's capacity before At is called.
    if (g_HeroData == nullptr || index < 0 || index >= book.OwnCount() || index >= PetBook::kOwn) return;
    const PetRecord& p = book.At(index);
    SummonedPetEntry* e = p.id != 0 ? g_HeroData->SummonedPet(p.id) : nullptr;
    if (e == nullptr) return;
    e->hp = p.hp;
    e->hpMax = p.hpMax;
    // A gain of 0 leaves the earlier gain standing, so callers that only want the hit points
    // refreshed pass 0.
    if (gain != 0) e->experienceGain = gain;
}

}  // namespace

void SetSkillDescriptionText(int32_t id, const char* text) {
    if (g_WinGame == nullptr || text == nullptr) return;
    g_WinGame->skills.SetSkillText(id, text);
    if (LearnWnd* learn = LearnWindow()) learn->SetFamilyDescription(id, text);
}

void SetSkillLevelDescriptionText(int32_t id, const char* text) {
    if (g_WinGame == nullptr || text == nullptr || id == 0) return;
    // The learning window lists no pet skills.
    if (!SkillBook::IsPetSkill(id))
        if (LearnWnd* learn = LearnWindow()) learn->SetSkillDescription(id, text);
    g_WinGame->skills.SetSkillLevelText(id, text);
}

void ResetSheetAllocation() {
    // Find is used so that a reset does not make the sheet. Without a sheet the allocation is
    // taken directly.
    if (PersonWnd* sheet = g_WinGame != nullptr ? g_WinGame->windows.Find<PersonWnd>() : nullptr)
        sheet->ResetAllocation();
    else
        HeroAllocation::Take();
}

void OnPetList(const RecordReader& r) {
    PersonWnd* sheet = CharacterSheet();
    if (sheet == nullptr) return;
    const RecordReader change = r.From(2);
    // After the shift by 2 the change is at 0 and the pet's id at 1 to 4, hence 5 bytes.
    if (!RecordHolds(change, 5, "summoned pet")) return;
    if (g_HeroData != nullptr) {
        PetsTab& pets = sheet->Pets();
        int32_t ids[PetBook::kOwn] = {};
        // The count is capped at kOwn because ids has just that many places.
        const int listed = pets.book.OwnCount() < PetBook::kOwn ? pets.book.OwnCount() : PetBook::kOwn;
        for (int k = 0; k < listed; ++k) ids[k] = pets.book.At(k).id;
        // The ids copied from the book tell HeroData which pets the sheet lists. The same copy is
        // used again below to find the row of the changed pet.
        const PetSheetChoice choice = ApplySummonedPet(*g_HeroData, change, {ids, listed});
        if (choice.change) pets.SelectPet(choice.row);
        if (static_cast<SummonedPetMessage>(change.U8(0)) == SummonedPetMessage::kSummoned)
            sheet->Pets().PetSummoned(change.I32(1));
        // A pet that is both summoned and listed takes its hit points from the book at once,
        // without waiting for its next sheet record. The gain of 0 keeps its experience figure.
        for (int k = 0; k < listed; ++k)
            if (ids[k] == change.I32(1)) FollowSheetRecord(pets.book, k, 0);
    }
    sheet->Pets().RefreshCommandBar();
}

void OnPetSheet(const RecordReader& r) {
    PersonWnd* sheet = CharacterSheet();
    if (sheet == nullptr || !r.Has(0, 3)) return;
    PetsTab& pets = sheet->Pets();
    // Only a skill text needs to know which description it belongs to, so the tab is asked in that
    // case alone and other records carry -1.
    const int target = static_cast<PetMessage>(r.U8(2)) == PetMessage::kSkillText ? pets.DescriptionTarget() : -1;
    const PetBook::Result res = ApplyPetRecord(pets.book, r, target, g_WinGame->windowContext.character().PetMarkets());
    pets.OnPetChange(res);
    using E = PetBook::Effect;
    // A removal, a refused record and an unknown pet are kept away from the summoned entries;
    // other results copy the row's hit points and a gain that is not 0.
    if (res.effect != E::kRemoved && res.effect != E::kRefused && res.effect != E::kUnknownPet)
        FollowSheetRecord(pets.book, res.index, res.gain);
}

void OnLearnText(const RecordReader& r) {
    if (g_WinGame == nullptr || !RecordHolds(r, 10, "learning")) return;
    LearnWnd& learn = g_WinGame->windows.Get<LearnWnd>();
    // A teacher opens the window with zero where a family's id stands.
    if (r.I32(2) == 0) {
        // The two forms differ after byte 6: a teacher has a 32-bit number there and 16-bit ones
        // at 10 and 12, while a family has 16-bit numbers at 6 and 8 and its text from 10.
        learn.OpenForTeacher(r.I32(6), r.I16(10), r.I16(12));
    } else {
        char name[200];
        r.Text(10, name, sizeof name, 199);
        learn.SetSkillText(r.I32(2), r.I16(6), r.I16(8), name);
    }
}

void OnLearnSecondText(const RecordReader& r) {
    if (!RecordHolds(r, 6, "learning text")) return;
    // The text is dropped when the learning window has not been made; this record does not make
    // it.
    if (LearnWnd* learn = LearnWindow()) {
        char text[500];
        r.Text(6, text, sizeof text);
        learn->SetLearnText(r.I32(2), text);
    }
}

void OnLookData(const RecordReader& r) {
    if (g_WinGame == nullptr || !RecordHolds(r, 3, "equipment view")) return;
    using K = LookMessage;
    const uint8_t sub = r.U8(2);
    // The fields from byte 3 on.
    const RecordReader f = r.From(3);
    if (sub == static_cast<uint8_t>(K::kPlayer)) {
        // The words may fill the record to its end without a terminator.
        char text[1024];
        f.Text(0, text, sizeof text);
        g_WinGame->windows.Get<LookWnd>().SetPlayer(text);
    } else if (sub >= static_cast<uint8_t>(K::kFirstItem) && sub <= static_cast<uint8_t>(K::kLastItem)) {
        // The numbers must be whole; the texts end where the record ends.
        LookWnd& look = g_WinGame->windows.Get<LookWnd>();
        // The window is fetched before this check, so an item record that is too short still makes
        // the window but changes no item in it.
        if (!RecordHolds(f, 7, "equipment view item")) return;
        char name[21], description[500];
        f.Text(7, name, sizeof name, 20);
        // The name's field is 20 bytes from 7, so the description starts at 27 however short the
        // name is.
        f.Text(27, description, sizeof description);
        // The sub-type is also the item's place: kFirstItem gives 0, the next one 1, and so on.
        look.SetItem(sub - static_cast<uint8_t>(K::kFirstItem), f.I32(0), f.I16(4), f.U8(6), name, description);
    } else if (sub == static_cast<uint8_t>(K::kFigure) || sub == static_cast<uint8_t>(K::kFullFigure)) {
        LookWnd& look = g_WinGame->windows.Get<LookWnd>();
        LookWnd::Figure figure;
        figure.full = sub == static_cast<uint8_t>(K::kFullFigure);
        // The need is where the text begins: 28 after the full form's last colour at 26, or 8
        // after the short form's weaponLook at 7.
        if (!RecordHolds(f, figure.full ? 28 : 8, "equipment view figure")) return;
        figure.model = f.I32(0);
        size_t textAt = 8;
        if (!figure.full) {
            // The short form sets one colour and two action bytes; the remaining fields keep what
            // Figure starts with.
            figure.tint[1] = f.U16(4);
            figure.actionBase = f.U8(6);
            figure.weaponLook = f.U8(7);
        } else {
            // From 4 to 21 the colours alternate with the looks they go between, and the tint
            // indexes do not follow the order of the record, so each pair has to be matched by
            // hand.
            figure.tint[6] = f.U16(4);
            figure.hair = f.I16(6);
            figure.tint[5] = f.U16(8);
            figure.equipmentId = f.I16(10);
            figure.tint[7] = f.U16(12);
            figure.equipment2Id = f.I16(14);
            figure.tint[4] = f.U16(16);
            figure.altSet3 = f.I16(18);
            figure.tint[9] = f.U16(20);
            figure.actionBase = f.U8(22);
            figure.weaponLook = f.U8(23);
            figure.tint[1] = f.U16(24);
            figure.tint[3] = f.U16(26);
            textAt = 28;
        }
        f.Text(textAt, figure.text, sizeof figure.text);
        look.SetLook(figure);
    } else {
        // Another sub-type makes the window and changes nothing in it.
        g_WinGame->windows.Get<LookWnd>();
    }
}

void OnHairChange(const RecordReader&) {
    if (g_WinGame == nullptr) return;
    HairChangeWnd& hair = g_WinGame->windows.Get<HairChangeWnd>();
    // The record's content is not read. A window that is already visible is left as it is.
    if (!hair.IsVisible()) hair.Show(true);
}

void OnTribeSheet(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 1)) return;
    const RecordReader tribe = r.From(2);
    // The need counts from the tag, so a member's 19 bytes mean at least 21 in the whole record.
    // The check comes before Get, so a refused record does not make the sheet.
    if (!RecordHolds(tribe, TribeNeed(static_cast<Tribe>(tribe.U8(0))), "tribe tab")) return;
    ApplyTribeRecord(g_WinGame->windows.Get<PersonWnd>().Tribe(), tribe);
}

