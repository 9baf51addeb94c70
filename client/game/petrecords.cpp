/*
 * Decodes the pet messages (type 161) into a fixed array of records and tells the caller what
 * changed and at which index. PetBook::Apply checks header and length, then routes by sub-type:
 * some build or fill whole records, others change a few fields of an own pet found by its id. Own
 * pets are packed from index 0 without gaps, while pets of the trade partner and the shop have
 * ranges of their own. The summoned index must follow its pet whenever own records shift.
 * Cooldowns arrive as durations; AdvancePetCooldown turns them into end times, which
 * PetCooldownFace needs before it can show anything.
 */
#include "game/petrecords.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "core/textconv.h"
#include "net/recordreader.h"

int PetRecord::UsedSkills() const {
    int n = 0;
    for (const PetSkillBlock& b : skills) n += b.skillId != 0;
    return n;
}

// Number 0 marks an empty slot, so it is refused here; otherwise the search would hand out an
// empty block as a found skill.
PetSkillBlock* PetRecord::FindSkill(int32_t skillId) {
    if (skillId == 0) return nullptr;
    for (PetSkillBlock& b : skills)
        if (b.skillId == skillId) return &b;
    return nullptr;
}

// The first call after a cooldown is set only starts its clock, and later calls clear it once the
// end is reached. A cooldown of 5000 first seen at 1000 ends at 6000.
void AdvancePetCooldown(PetSkillBlock& block, uint32_t now) {
    if (block.cooldown == 0) return;
    if (block.cooldownEnd == 0) {
        block.cooldownEnd = now + static_cast<uint32_t>(block.cooldown);
        // An end of 0 means the clock has not started, so a sum that wraps to exactly 0 is moved
        // to 1.
        if (block.cooldownEnd == 0) block.cooldownEnd = 1;
    } else if (static_cast<int32_t>(now - block.cooldownEnd) >= 0) {
        // The signed difference keeps the test right when the millisecond counter wraps: with end
        // 5 and now 0xFFFFFFFF it is -6, so the cooldown still runs.
        block.cooldown = 0;
        block.cooldownEnd = 0;
    }
}

// Writes seconds and frame only when it returns true. A cooldown whose clock has not been started
// by AdvancePetCooldown gives false.
bool PetCooldownFace(const PetSkillBlock& block, uint32_t now, int* seconds, int* frame) {
    if (block.cooldown <= 0 || block.cooldownEnd == 0) return false;
    // 64-bit values let e - b go below zero and keep the products with 147 from overflowing.
    const int64_t c = block.cooldown, e = block.cooldownEnd, b = int64_t(block.baseCooldown) * 1000, t = now;
    int64_t s = 0, f = 0;
    if (t < e - b && c > b) {
        // A cooldown longer than the base first runs its excess as a sweep of its own. With c
        // 8000, b 5000 and e 10000, this part lasts until 5000; at 3000 it gives 3 seconds and
        // frame 1000 * 147 / 3000 = 49.
        s = (e - b - t) / 1000 + 1;
        f = (t + c - e) * 147 / (c - b);
    } else if (t < e) {
        // The base part, or the whole of a shorter cooldown. Adding 1 makes the last second show
        // 1, not 0. With b 5000 and e 10000, time 6000 gives 5 seconds and frame 29; a cooldown
        // shorter than the base starts partway through the sweep.
        s = (e - t) / 1000 + 1;
        f = b > 0 ? (t + b - e) * 147 / b : 0;
    } else {
        return false;
    }
    // Keeps the frame within 0..146; a time before the cooldown's start would give a negative one.
    if (f > 146) f = 146;
    if (f < 0) f = 0;
    *seconds = static_cast<int>(s);
    *frame = static_cast<int>(f);
    return true;
}

// Never returns null: if the skill's picture fails, a common one is tried, and if that fails too
// the image comes back unloaded. The pattern must take exactly one int.
std::unique_ptr<TcbImage> LoadPetSkillIcon(int32_t skillId, const char* pattern) {
    auto icon = std::make_unique<TcbImage>();
    char path[64];
    std::snprintf(path, sizeof path, pattern, static_cast<int>(skillId));
    if (icon->Load(path) != 0 || !icon->IsLoaded()) {
        std::snprintf(path, sizeof path, "menu/pic/%02d.tcb", 1);
        if (icon->Load(path) != 0) icon->Free();
    }
    return icon;
}

namespace {

// A gain between two server values, wrapping as the server's counters do.
int32_t Gain(int32_t now, int32_t before) {
    // Subtracting as unsigned avoids signed overflow, which C++ leaves undefined.
    return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(before));
}

// Sub-type 1, 6 and 23's thirteen values from offset at.
void ReadValues(const RecordReader& r, size_t at, PetRecord& p) {
    // The list order is the order in the message, so moving an entry misreads the rest. Thirteen
    // values take 52 bytes, which is why callers read the dodge value 52 bytes after at.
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
    int32_t* v[] = {&p.criticalRate, &p.constitution, &p.spirit, &p.strength, &p.endurance, &p.intellect,
                    &p.freePoints, &p.loyalty, &p.experience, &p.nextExperience, &p.figure};
    // The figure stands last, so leaving it out only shortens the loop.
    const int n = withFigure ? 11 : 10;
    for (int i = 0; i < n; ++i) *v[i] = r.I32(at + 4 * static_cast<size_t>(i));
}

// The offsets are fixed because sub-types 2 and 24 both place these values right after the id.
void ReadAptitudes(const RecordReader& r, PetAptitudes& a) {
    a.attack = r.I32(7);
    a.defence = r.I32(11);
    a.magicAttack = r.I32(15);
    a.magicDefence = r.I32(19);
    a.mp = r.I32(23);
    a.unused = r.I32(27);
    a.hp = r.I32(31);
    a.lifespan = r.I32(35);
}

// The array is cleared first so that nothing of a longer old name stays behind the new one.
void ReadName(const RecordReader& r, size_t at, char (&name)[20], bool convert) {
    std::memset(name, 0, sizeof name);
    r.Text(at, name, sizeof name, 19);
    if (convert) ToDisplayTextInPlace(name);
}

// The bytes each sub-type's fields reach (the record must hold them all).
size_t NeededLength(int sub) {
    // Each length is the end of the last field read: sub-type 18 reads four bytes at 27, so 31,
    // and sub-type 1 a 19-byte name at 112, so 131. For 21 it covers only the skill number, so the
    // text after it may be empty. A new sub-type needs an entry here, since 0 makes Apply ignore
    // it.
    switch (sub) {
    case 1: return 131;
    case 2: case 24: return 39;
    case 3: return 8;
    case 4: case 5: case 7: case 8: case 17: case 20: case 26: case 28: return 11;
    case 6: return 103;
    case 9: return 26;
    case 10: return 7;
    case 11: case 12: case 29: return 15;
    case 13: case 14: case 15: case 16: return 19;
    case 18: return 31;
    case 19: return 36;
    case 21: return 11;
    case 22: return 12;
    case 23: return 127;
    case 25: return 47;
    case 27: return 14;
    case 30: return 23;
    case 31: return 4;
    default: return 0;
    }
}

}  // namespace

PetBook::PetBook() = default;

// Searches the own pets only; pets of the trade partner or the shop are not found here. Id 0 marks
// an empty record and gives -1.
int PetBook::FindOwn(int32_t id) const {
    if (id == 0) return -1;
    for (int i = 0; i < ownCount_; ++i)
        if (records_[i].id == id) return i;
    return -1;
}

// Own pets and the summoned index stay as they are.
void PetBook::ClearOthers() {
    for (int i = kTradeBase; i < kRecords; ++i) records_[i].Clear();
    tradeCount = buyCount = 0;
}

void PetBook::ClearAll() {
    for (PetRecord& p : records_) p.Clear();
    ownCount_ = 0;
    summoned = -1;
    tradeCount = buyCount = 0;
}

// Sub-types that do not need a known own pet are handled first and return by themselves. The rest
// share one FindOwn lookup and then fill in the common result.
PetBook::Result PetBook::Apply(const uint8_t* message, size_t capacity, int descriptionTarget,
                               const PetMarketView& markets) {
    const RecordReader r = RecordReader::ForRecord(message, capacity);
    Result res;
    if (!r.Has(0, 3) || r.U8(1) != 161) return {Effect::kRefused};
    const int sub = r.U8(2);
    const size_t need = NeededLength(sub);
    // An unlisted sub-type is passed over without effect, while a listed one that is too short is
    // refused before any of its fields is read.
    if (need == 0) return res;
    if (r.Length() < need) return {Effect::kRefused};
    // Must come before the id is read: this record may be only 4 bytes long, and the id ends at
    // byte 7.
    if (sub == 31) return {Effect::kVerdict, -1, 0, r.U8(3)};
    const int32_t id = r.I32(3);
    switch (sub) {
    case 1: return AddOrUpdate(r.Data(), r.Length(), id);
    case 21: {
        // The record to describe is the caller's choice and may be an own or another's pet; the id
        // in the message is not consulted.
        if (descriptionTarget < 0 || descriptionTarget >= kRecords) return res;
        PetSkillBlock* b = records_[descriptionTarget].FindSkill(r.I32(7));
        if (b == nullptr) return res;
        std::memset(b->text, 0, sizeof b->text);
        r.Text(11, b->text, sizeof b->text, 499);
        return {Effect::kDescription, descriptionTarget};
    }
    case 22: {
        // The result is returned even with no pet summoned, so its index may be -1.
        if (summoned >= 0 && summoned < ownCount_) records_[summoned].value22 = r.I32(7);
        return {Effect::kAutoCast, summoned, 0, r.U8(11)};
    }
    case 23: return OtherPet(r.Data(), r.Length(), id, markets);
    case 24: case 25: return OtherDetails(sub, r.Data(), r.Length(), id, markets);
    case 27: {
        // Applies to the summoned pet only, and the message must carry id 0 for it.
        if (id != 0 || summoned < 0 || summoned >= ownCount_) return res;
        PetSkillBlock* b = records_[summoned].FindSkill(r.I32(7));
        if (b == nullptr || r.U8(11) != 255) return res;
        const int16_t v = r.I16(12);
        // A positive value is the cooldown in seconds; zero or less is added to the base. With a
        // base of 10, 3 gives 3000, -2 gives 8000 and 0 gives 10000.
        b->cooldown = v > 0 ? v * 1000 : (v + b->baseCooldown) * 1000;
        // Clearing the end makes AdvancePetCooldown start the clock anew on its next call.
        b->cooldownEnd = 0;
        return {Effect::kCooldown, summoned};
    }
    default: break;
    }

    const int i = FindOwn(id);
    if (i < 0) return {Effect::kUnknownPet};
    PetRecord& p = records_[i];
    res.index = i;
    // The default for plain field changes; cases that the caller must tell apart replace it.
    res.effect = Effect::kValues;
    switch (sub) {
    case 2: ReadAptitudes(r, p.aptitudes); break;
    case 3:
        p.out = r.U8(7);
        res.effect = Effect::kOutChanged;
        break;
    case 4:
        p.summonCountdown = r.I32(7);
        res.effect = Effect::kCountdown;
        break;
    case 5: {
        // The old value is taken before it is overwritten, since the gain is the difference: 100
        // to 130 reports 30.
        const int32_t old = p.experience;
        p.experience = r.I32(7);
        res.effect = Effect::kExperience;
        res.gain = Gain(p.experience, old);
        break;
    }
    case 6: {
        const int32_t old = p.experience;
        // The values end at 7 + 52 = 59, where dodge follows, and the attributes start at 63.
        // Experience is among those, so the old one is saved above.
        ReadValues(r, 7, p);
        p.dodge = r.I32(59);
        ReadAttributes(r, 63, p, false);
        res.effect = Effect::kFullValues;
        res.gain = Gain(p.experience, old);
        break;
    }
    case 7:
        p.aptitudes.lifespan = r.I32(7);
        res.effect = Effect::kLifespan;
        break;
    case 8: p.loyalty = r.I32(7); break;
    case 9:
        ReadName(r, 7, p.name, false);
        res.effect = Effect::kRenamed;
        break;
    // Removal moves later pets down, so p no longer stands for this pet and must not be used
    // afterwards.
    case 10: return Remove(i);
    case 11: p.hp = r.I32(7); p.hpMax = r.I32(11); break;
    case 12: p.mp = r.I32(7); p.mpMax = r.I32(11); break;
    case 13: p.attackMin = r.I32(7); p.attackMax = r.I32(11); p.baseAttackMax = r.I32(15); break;
    case 14: p.defenceMin = r.I32(7); p.defenceMax = r.I32(11); p.baseDefenceMax = r.I32(15); break;
    case 15: p.magicAttackMin = r.I32(7); p.magicAttackMax = r.I32(11); p.baseMagicAttackMax = r.I32(15); break;
    case 16:
        p.magicDefenceMin = r.I32(7);
        p.magicDefenceMax = r.I32(11);
        p.baseMagicDefenceMax = r.I32(15);
        break;
    case 17: p.dodge = r.I32(7); break;
    case 18:
        p.constitution = r.I32(7);
        p.spirit = r.I32(11);
        p.strength = r.I32(15);
        p.endurance = r.I32(19);
        p.intellect = r.I32(23);
        p.freePoints = r.I32(27);
        break;
    case 19: return AddSkill(p, i, r.Data(), r.Length());
    case 20: p.criticalRate = r.I32(7); break;
    case 26: p.colour = r.I32(7); break;
    case 28: p.bound = r.I32(7); break;
    case 29: p.hit = r.I32(7); p.dodge = r.I32(11); break;
    case 30:
        p.baseAttackMax = r.I32(7);
        p.baseDefenceMax = r.I32(11);
        p.baseMagicAttackMax = r.I32(15);
        p.baseMagicDefenceMax = r.I32(19);
        break;
    default: return {};
    }
    return res;
}

PetBook::Result PetBook::AddOrUpdate(const uint8_t* m, size_t n, int32_t id) {
    const RecordReader r(m, n);
    // Id 0 marks an empty record: such a pet cannot be kept.
    if (id == 0) return {};
    // Shared by update and insertion so that both read the same layout. It sets neither the id nor
    // skills and aptitudes, so an update keeps those.
    auto fill = [&](PetRecord& p) {
        p.sortKey = r.I32(7);
        ReadValues(r, 11, p);
        p.dodge = r.I32(63);
        ReadAttributes(r, 67, p, true);
        p.marked = r.U8(111);
        ReadName(r, 112, p.name, true);
    };
    int i = FindOwn(id);
    if (i >= 0) {
        const int32_t old = records_[i].experience;
        fill(records_[i]);
        return {Effect::kUpdated, i, Gain(records_[i].experience, old)};
    }
    // With all own places taken the new pet is dropped without effect; updates of known pets were
    // handled above.
    if (ownCount_ >= kOwn) return {};
    const int32_t key = r.I32(7);
    // The new pet goes before the first record whose key is not smaller, or at the end. With keys
    // 10, 20, 30 a new 20 lands at index 1, ahead of the old 20.
    i = ownCount_;
    for (int k = 0; k < ownCount_; ++k)
        if (records_[k].sortKey >= key) {
            i = k;
            break;
        }
    // Shifts from the back so that no record is overwritten before it has moved. Moving also hands
    // over the icons, which have a single owner.
    for (int k = ownCount_; k > i; --k) records_[k] = std::move(records_[k - 1]);
    // Clears what the shifted pet left here, as fill does not touch every field.
    records_[i].Clear();
    records_[i].id = id;
    fill(records_[i]);
    ++ownCount_;
    // Keeps the index on the same summoned pet after the shift; -1 stays -1 because i is never
    // negative.
    if (summoned >= i) ++summoned;
    return {Effect::kAdded, i};
}

// Needs i to be the index of an own pet. Closing the gap keeps the own pets packed, as FindOwn and
// AddOrUpdate expect.
PetBook::Result PetBook::Remove(int i) {
    for (int k = i; k + 1 < ownCount_; ++k) records_[k] = std::move(records_[k + 1]);
    records_[ownCount_ - 1].Clear();
    --ownCount_;
    // With pet 3 summoned, removing pet 1 makes the index 2; removing pet 3 itself leaves none
    // summoned.
    if (summoned == i) summoned = -1;
    else if (summoned > i) --summoned;
    return {Effect::kRemoved, i};
}

// The byte at 11 decides: nonzero adds the skill and is kept as its flag, zero removes it.
PetBook::Result PetBook::AddSkill(PetRecord& p, int index, const uint8_t* m, size_t n) {
    const RecordReader r(m, n);
    const int32_t skill = r.I32(7);
    if (r.U8(11) != 0) {
        // A skill the pet already has is left untouched, running cooldown included.
        if (p.FindSkill(skill) != nullptr) return {Effect::kValues, index};
        for (int k = 0; k < PetRecord::kSkills; ++k) {
            PetSkillBlock& b = p.skills[k];
            if (b.skillId != 0) continue;
            b = PetSkillBlock();
            b.skillId = skill;
            b.flag = r.U8(11);
            b.kind = r.U8(12);
            b.baseCooldown = r.I16(13);
            const int16_t seconds = r.I16(15);
            // The fresh block has no end time yet, so the clock starts with the next
            // AdvancePetCooldown. Zero or negative seconds mean ready at once.
            b.cooldown = seconds > 0 ? seconds * 1000 : 0;
            r.Text(17, b.name, sizeof b.name, 19);
            ToDisplayTextInPlace(b.name);
            if (!p.icons[k]) p.icons[k] = LoadPetSkillIcon(skill);
            break;
        }
    } else {
        int k = 0;
        while (k < PetRecord::kSkills && !(p.skills[k].skillId == skill && p.icons[k])) ++k;
        if (k < PetRecord::kSkills) {
            // Closes the gap by moving later skills and their icons down together, up to the first
            // empty slot. Removing B from A, B, C leaves A, C, and the slot C came from is emptied
            // below.
            for (; k + 1 < PetRecord::kSkills && p.skills[k + 1].skillId != 0; ++k) {
                p.skills[k] = p.skills[k + 1];
                p.icons[k] = std::move(p.icons[k + 1]);
            }
            p.skills[k] = PetSkillBlock();
            p.icons[k].reset();
        }
    }
    return {Effect::kSkillsChanged, index};
}

// Looks at no more than ten ids even if the trade reports more; the callers use the result as an
// offset into the trade records.
int PetMarketView::FindTradePet(int32_t id) const {
    const int count = tradeCount < 10 ? tradeCount : 10;
    for (int k = 0; k < count; ++k)
        if (tradeIds[k] == id) return k;
    return -1;
}

// An open trade window takes precedence over the shop. The pet's row there picks the record, so
// records and rows correspond by index; with neither window shown the message has no effect.
PetBook::Result PetBook::OtherPet(const uint8_t* m, size_t n, int32_t id, const PetMarketView& markets) {
    const RecordReader r(m, n);
    auto fill = [&](PetRecord& p) {
        p.id = id;
        p.sortKey = 0;
        ReadValues(r, 7, p);
        p.dodge = r.I32(59);
        ReadAttributes(r, 63, p, true);
        p.marked = r.U8(107);
        ReadName(r, 108, p.name, true);
    };
    if (markets.tradeShown) {
        tradeCount = markets.tradeCount;
        const int k = markets.FindTradePet(id);
        if (k < 0 || k >= 10) return {};
        fill(records_[kTradeBase + k]);
        return {Effect::kOtherPet, kTradeBase + k};
    }
    if (markets.buyShown) {
        buyCount = markets.buyCount;
        const int k = markets.buySelected;
        if (k < 0 || k >= 10) return {};
        // The shop row may have held another pet, and fill would leave that pet's skills and
        // aptitudes in place.
        records_[kBuyBase + k].Clear();
        fill(records_[kBuyBase + k]);
        return {Effect::kOtherPet, kBuyBase + k};
    }
    return {};
}

// A trade pet is located through the window's ids, a shop pet by the id that OtherPet stored, so
// for the shop sub-type 23 must have come first.
PetBook::Result PetBook::OtherDetails(int sub, const uint8_t* m, size_t n, int32_t id, const PetMarketView& markets) {
    const RecordReader r(m, n);
    int target = -1;
    if (markets.tradeShown) {
        const int k = markets.FindTradePet(id);
        if (k >= 0 && k < 10) target = kTradeBase + k;
    } else if (markets.buyShown) {
        // Aptitudes need a selected shop pet; the skill list (25) is matched by id alone.
        if (sub == 24 && (markets.buyCount <= 0 || markets.buySelected < 0)) return {};
        const int count = buyCount < 10 ? buyCount : 10;
        for (int k = 0; k < count; ++k)
            if (records_[kBuyBase + k].id == id) target = kBuyBase + k;
    }
    if (target < 0) return {};
    PetRecord& p = records_[target];
    // A trade record may not have been filled yet, so the id is set here too.
    p.id = id;
    if (sub == 24) {
        ReadAptitudes(r, p.aptitudes);
        return {Effect::kOtherAptitudes, target};
    }
    // Only the numbers arrive, four bytes each from offset 7, so the second is at 11. A 0 marks an
    // empty slot and loads no icon.
    for (int k = 0; k < PetRecord::kSkills; ++k) {
        p.skills[k].skillId = r.I32(7 + 4 * static_cast<size_t>(k));
        if (p.skills[k].skillId != 0 && !p.icons[k]) p.icons[k] = LoadPetSkillIcon(p.skills[k].skillId);
    }
    return {Effect::kOtherSkills, target};
}
