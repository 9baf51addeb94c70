/*
 * Turns one pet record into changes on a PetBook and reports the outcome as a PetBook::Result.
 * ApplyPetRecord takes the sub-type from byte 2, asks NeededLength how far its fields reach and
 * refuses a shorter record before anything is stored. Sub-types that do not look up an own pet by
 * id are settled there; the rest find the pet by the id at byte 3 and go on to ApplyToOwn. The
 * Read helpers decode at fixed offsets without checking, so they depend on that length test having
 * run.
 */
#include "protocol/petmsg.h"

#include <cstring>

#include "core/textconv.h"
#include "net/recordreader.h"
#include "protocol/dispatch.h"
#include "protocol/messagetable.h"

namespace {

using P = PetMessage;
using Effect = PetBook::Effect;

// Sub-types 1, 6 and 23's thirteen values from offset at.
void ReadValues(const RecordReader& r, size_t at, PetRecord& p) {
    // The pointers stand in the record's order, each taking the next four bytes, so moving or
    // inserting one shifts every field after it. Thirteen values fill 52 bytes, which is why
    // ReadListed goes on at at + 52.
    int32_t* v[] = {&p.level, &p.hp, &p.hpMax, &p.mp, &p.mpMax, &p.attackMin, &p.attackMax,
                    &p.defenceMin, &p.defenceMax, &p.magicAttackMin, &p.magicAttackMax,
                    &p.magicDefenceMin, &p.magicDefenceMax};
    for (int32_t* f : v) {
        *f = r.I32(at);
        at += 4;
    }
}

// Critical rate .. next experience (ten values), and the figure when withFigure.
void ReadAttributes(const RecordReader& r, size_t at, PetRecord& p, bool withFigure) {
    // Also in the record's order, with the figure last so that the count alone can leave it out:
    // ten values end at at + 40, eleven at at + 44. When it is left out, p.figure keeps its
    // earlier value.
    int32_t* v[] = {&p.criticalRate, &p.constitution, &p.spirit, &p.strength, &p.endurance, &p.intellect,
                    &p.freePoints, &p.loyalty, &p.experience, &p.nextExperience, &p.figure};
    const int n = withFigure ? 11 : 10;
    for (int i = 0; i < n; ++i) *v[i] = r.I32(at + 4 * static_cast<size_t>(i));
}

PetAptitudes ReadAptitudes(const RecordReader& r) {
    PetAptitudes a;
    a.attack = r.I32(7);
    a.defence = r.I32(11);
    a.magicAttack = r.I32(15);
    a.magicDefence = r.I32(19);
    a.mp = r.I32(23);
    a.unused = r.I32(27);
    a.hp = r.I32(31);
    a.lifespan = r.I32(35);
    return a;
}

// All 20 bytes are cleared first so that nothing of a longer earlier name stays behind, and the
// limit of 19 leaves room for the closing zero. With convert false the text stays as received,
// which is how a rename stores it.
void ReadName(const RecordReader& r, size_t at, char (&name)[20], bool convert) {
    std::memset(name, 0, sizeof name);
    r.Text(at, name, sizeof name, 19);
    if (convert) ToDisplayTextInPlace(name);
}

// A listed pet (sub-type 1 from offset 7 on, 23 from offset 3 on with no sort key).
void ReadListed(const RecordReader& r, PetRecord& p, bool own) {
    p.id = r.I32(3);
    // An own record carries four bytes more, the sort key, so its values start at 11 instead of 7.
    // From there both forms share one layout. An own pet's 19-byte name starts at 11 + 101 = 112
    // and ends the record at 131; the other form ends at 108 + 19 = 127, the two lengths
    // NeededLength gives.
    const size_t at = own ? 11 : 7;
    if (own) p.sortKey = r.I32(7);
    ReadValues(r, at, p);
    p.dodge = r.I32(at + 52);
    ReadAttributes(r, at + 56, p, true);
    p.marked = r.U8(at + 100);
    ReadName(r, at + 101, p.name, true);
}

PetSkillBlock ReadSkill(const RecordReader& r) {
    PetSkillBlock b;
    b.skillId = r.I32(7);
    b.flag = r.U8(11);
    b.kind = r.U8(12);
    b.baseCooldown = r.I16(13);
    // The block keeps a thousand units per second, so 5 becomes 5000, and zero or a negative value
    // becomes 0. baseCooldown stays in seconds and is multiplied only when kSkillCooldown uses it.
    const int16_t seconds = r.I16(15);
    b.cooldown = seconds > 0 ? seconds * 1000 : 0;
    r.Text(17, b.name, sizeof b.name, 19);
    ToDisplayTextInPlace(b.name);
    return b;
}

// The bytes each sub-type's fields reach (the record must hold them all); 0 for a
// sub-type without a meaning.
size_t NeededLength(P sub) {
    // Each figure is the last field's offset plus its size. For kValues that is 7 + 52 for the
    // thirteen values, 4 for dodge and 40 for ten attributes, 103 in all. A sub-type handled
    // further down but absent here would never get there, and a field added to one needs its
    // figure raised too.
    switch (sub) {
    case P::kPet: return 131;
    case P::kAptitudes: case P::kOtherAptitudes: return 39;
    case P::kOut: return 8;
    case P::kSummonCountdown: case P::kExperience: case P::kLifespan: case P::kLoyalty: case P::kDodge:
    case P::kCriticalRate: case P::kColour: case P::kBound: return 11;
    case P::kValues: return 103;
    case P::kName: return 26;
    case P::kRemoved: return 7;
    case P::kHp: case P::kMp: case P::kHitAndDodge: return 15;
    case P::kAttack: case P::kDefence: case P::kMagicAttack: case P::kMagicDefence: return 19;
    case P::kPoints: return 31;
    case P::kSkill: return 36;
    // Reaches only to the end of the skill id; the text from byte 11 on has no required length.
    case P::kSkillText: return 11;
    case P::kAutoCast: return 12;
    case P::kOtherPet: return 127;
    case P::kOtherSkills: return 47;
    case P::kSkillCooldown: return 14;
    case P::kBaseValues: return 23;
    case P::kCatchVerdict: return 4;
    }
    return 0;
}

// The records about one own pet (index i); kValues unless the change says more.
PetBook::Result ApplyToOwn(PetBook& book, P sub, const RecordReader& r, int i) {
    // The caller has checked the record's length and got i from FindOwn; neither is tested again
    // here. p refers into the book, so the assignments below change the stored pet at once.
    PetRecord& p = book.At(i);
    PetBook::Result res{Effect::kValues, i};
    switch (sub) {
    case P::kAptitudes: p.aptitudes = ReadAptitudes(r); break;
    case P::kOut:
        p.out = r.U8(7);
        res.effect = Effect::kOutChanged;
        break;
    case P::kSummonCountdown:
        p.summonCountdown = r.I32(7);
        res.effect = Effect::kCountdown;
        break;
    case P::kExperience: {
        // Saved before it is overwritten, because the gain is worked out from the new and the old
        // counter together.
        const int32_t old = p.experience;
        p.experience = r.I32(7);
        res.effect = Effect::kExperience;
        res.gain = PetCounterGain(p.experience, old);
        break;
    }
    case P::kValues: {
        // ReadAttributes replaces the experience among its ten values, so the old one must be
        // taken before it runs.
        const int32_t old = p.experience;
        ReadValues(r, 7, p);
        p.dodge = r.I32(59);
        ReadAttributes(r, 63, p, false);
        res.effect = Effect::kFullValues;
        res.gain = PetCounterGain(p.experience, old);
        break;
    }
    case P::kLifespan:
        p.aptitudes.lifespan = r.I32(7);
        res.effect = Effect::kLifespan;
        break;
    case P::kLoyalty: p.loyalty = r.I32(7); break;
    case P::kName:
        ReadName(r, 7, p.name, false);
        res.effect = Effect::kRenamed;
        break;
    // Leaves at once with the book's own result, since p and i may no longer stand for this pet
    // after the removal.
    case P::kRemoved: return book.Remove(i);
    case P::kHp: p.hp = r.I32(7); p.hpMax = r.I32(11); break;
    case P::kMp: p.mp = r.I32(7); p.mpMax = r.I32(11); break;
    case P::kAttack: p.attackMin = r.I32(7); p.attackMax = r.I32(11); p.baseAttackMax = r.I32(15); break;
    case P::kDefence: p.defenceMin = r.I32(7); p.defenceMax = r.I32(11); p.baseDefenceMax = r.I32(15); break;
    case P::kMagicAttack:
        p.magicAttackMin = r.I32(7);
        p.magicAttackMax = r.I32(11);
        p.baseMagicAttackMax = r.I32(15);
        break;
    case P::kMagicDefence:
        p.magicDefenceMin = r.I32(7);
        p.magicDefenceMax = r.I32(11);
        p.baseMagicDefenceMax = r.I32(15);
        break;
    case P::kDodge: p.dodge = r.I32(7); break;
    case P::kPoints:
        p.constitution = r.I32(7);
        p.spirit = r.I32(11);
        p.strength = r.I32(15);
        p.endurance = r.I32(19);
        p.intellect = r.I32(23);
        p.freePoints = r.I32(27);
        break;
    case P::kSkill: {
        // A flag of 0 takes the skill away.
        const PetSkillBlock skill = ReadSkill(r);
        return skill.flag != 0 ? book.AddSkill(i, skill) : book.RemoveSkill(i, skill.skillId);
    }
    case P::kCriticalRate: p.criticalRate = r.I32(7); break;
    case P::kColour: p.colour = r.I32(7); break;
    case P::kBound: p.bound = r.I32(7); break;
    case P::kHitAndDodge: p.hit = r.I32(7); p.dodge = r.I32(11); break;
    case P::kBaseValues:
        p.baseAttackMax = r.I32(7);
        p.baseDefenceMax = r.I32(11);
        p.baseMagicAttackMax = r.I32(15);
        p.baseMagicDefenceMax = r.I32(19);
        break;
    default: return {};
    }
    return res;
}

}  // namespace

PetBook::Result ApplyPetRecord(PetBook& book, const RecordReader& r, int descriptionTarget,
                               const PetMarketView& markets) {
    if (!r.Has(0, 3)) return {Effect::kRefused};
    const P sub = static_cast<P>(r.U8(2));
    const size_t need = NeededLength(sub);
    // A sub-type without a length gives an empty result, while a record too short for a known one
    // gives kRefused.
    if (need == 0) return {};
    if (!RecordHolds(r, need, "pet")) return {Effect::kRefused};
    const int32_t id = r.I32(3);
    switch (sub) {
    case P::kCatchVerdict: return {Effect::kVerdict, -1, 0, r.U8(3)};
    case P::kPet: {
        PetRecord read;
        ReadListed(r, read, true);
        return book.KeepOwn(read);
    }
    case P::kSkillText: {
        // The pet is the one the caller names, not the id at byte 3; with -1 or an index past the
        // records the text is dropped.
        if (descriptionTarget < 0 || descriptionTarget >= PetBook::kRecords) return {};
        PetSkillBlock* b = book.At(descriptionTarget).FindSkill(r.I32(7));
        if (b == nullptr) return {};
        std::memset(b->text, 0, sizeof b->text);
        r.Text(11, b->text, sizeof b->text, 499);
        ToDisplayTextInPlace(b->text);
        return {Effect::kDescription, descriptionTarget};
    }
    case P::kAutoCast:
        // With no summoned pet in range nothing is stored, yet the result still carries byte 11.
        if (book.summoned >= 0 && book.summoned < book.OwnCount()) book.At(book.summoned).value22 = r.I32(7);
        return {Effect::kAutoCast, book.summoned, 0, r.U8(11)};
    case P::kOtherPet: {
        PetRecord read;
        ReadListed(r, read, false);
        return book.KeepOther(read, markets);
    }
    case P::kOtherAptitudes: return book.OtherAptitudes(id, ReadAptitudes(r), markets);
    case P::kOtherSkills: {
        int32_t skills[PetRecord::kSkills];
        for (int k = 0; k < PetRecord::kSkills; ++k) skills[k] = r.I32(7 + 4 * static_cast<size_t>(k));
        return book.OtherSkills(id, skills, markets);
    }
    case P::kSkillCooldown: {
        // The summoned pet's skill, marked 255: a positive value is the whole cooldown,
        // otherwise what is added to the skill's own.
        const int s = book.summoned;
        if (id != 0 || s < 0 || s >= book.OwnCount()) return {};
        PetSkillBlock* b = book.At(s).FindSkill(r.I32(7));
        if (b == nullptr || r.U8(11) != 255) return {};
        const int16_t v = r.I16(12);
        // For example 5 gives 5000, -3 with a base of 10 gives (-3 + 10) * 1000 = 7000, and 0
        // gives the plain base.
        b->cooldown = v > 0 ? v * 1000 : (v + b->baseCooldown) * 1000;
        b->cooldownEnd = 0;
        return {Effect::kCooldown, s};
    }
    default: break;
    }
    // What is left concerns an own pet that must already be in the book; an id not found changes
    // nothing.
    const int i = book.FindOwn(id);
    if (i < 0) return {Effect::kUnknownPet};
    return ApplyToOwn(book, sub, r, i);
}
