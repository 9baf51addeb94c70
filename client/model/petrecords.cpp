/*
 * Pet values arrive already parsed in a PetRecord or as single fields, and PetBook files them into
 * one array. Own pets fill the first rows without gaps. KeepOwn and Remove shift whole records and
 * move the summoned index along with them. Other players' pets get their row from a PetMarketView,
 * where the trade window goes before the shop. KeepOther has to store a shop pet before its
 * aptitudes or skills can find it by id. Each of these calls returns a Result naming the effect
 * and the row. The cooldown functions work on a single skill block with the time passed in.
 */
#include "model/petrecords.h"

#include <cstdio>
#include <cstring>
#include <utility>


int PetRecord::UsedSkills() const {
    int n = 0;
    for (const PetSkillBlock& b : skills) n += b.skillId != 0;
    return n;
}

// Id 0 is refused because it marks empty blocks; without the check a search for 0 would return the
// first free block. The pointer refers into this record, so it stops naming the skill once blocks
// move up.
PetSkillBlock* PetRecord::FindSkill(int32_t skillId) {
    if (skillId == 0) return nullptr;
    for (PetSkillBlock& b : skills)
        if (b.skillId == skillId) return &b;
    return nullptr;
}

void AdvancePetCooldown(PetSkillBlock& block, uint32_t now) {
    if (block.cooldown == 0) return;
    // The first call only starts the clock, so the cooldown runs from when it is first seen here.
    if (block.cooldownEnd == 0) {
        block.cooldownEnd = now + static_cast<uint32_t>(block.cooldown);
        // 0 means the clock has not started, so a sum that wraps to exactly 0 is moved on by one
        // millisecond.
        if (block.cooldownEnd == 0) block.cooldownEnd = 1;
    } else if (static_cast<int32_t>(now - block.cooldownEnd) >= 0) {
        // The signed difference keeps the test right when the tick counter wraps: started at
        // 0xFFFFFF00 with 1000 ms, the end is 744 and the difference is -1000, so the cooldown
        // still runs.
        block.cooldown = 0;
        block.cooldownEnd = 0;
    }
}

bool PetCooldownFace(const PetSkillBlock& block, uint32_t now, int* seconds, int* frame) {
    if (block.cooldown <= 0 || block.cooldownEnd == 0) return false;
    // 64-bit values keep the products with 147 from overflowing and let e - b go below zero.
    const int64_t c = block.cooldown, e = block.cooldownEnd, b = int64_t(block.baseCooldown) * 1000, t = now;
    int64_t s = 0, f = 0;
    // With a base of 10 s, a cooldown of 15000 and an end at 100000, the extra phase lasts until
    // 90000. At 86000 it shows 4000 / 1000 + 1 = 5 seconds and frame 1000 * 147 / 5000 = 29.
    if (t < e - b && c > b) {
        s = (e - b - t) / 1000 + 1;
        f = (t + c - e) * 147 / (c - b);
    } else if (t < e) {
        // In the same example, time 95000 gives 6 seconds and frame 5000 * 147 / 10000 = 73. A
        // base of 0 skips the division.
        s = (e - t) / 1000 + 1;
        f = b > 0 ? (t + b - e) * 147 / b : 0;
    } else {
        return false;
    }
    if (f > 146) f = 146;
    if (f < 0) f = 0;
    *seconds = static_cast<int>(s);
    *frame = static_cast<int>(f);
    return true;
}

std::unique_ptr<TcbImage> LoadPetSkillIcon(int32_t skillId, const char* pattern) {
    auto icon = std::make_unique<TcbImage>();
    char path[64];
    std::snprintf(path, sizeof path, pattern, static_cast<int>(skillId));
    // The result is never null: if the fallback picture fails too, the caller gets an image object
    // that was freed. RemoveSkill relies on a used block having an icon object.
    if (icon->Load(path) != 0 || !icon->IsLoaded()) {
        std::snprintf(path, sizeof path, "menu/pic/%02d.tcb", 1);
        if (icon->Load(path) != 0) icon->Free();
    }
    return icon;
}

int32_t PetCounterGain(int32_t now, int32_t before) {
    // Subtracting as unsigned avoids signed overflow: from 2147483646 to -2147483647 is a gain of
    // 3.
    return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(before));
}

namespace {

// The values a pet record lists (message 161 sub-types 1 and 23).
void CopyListed(PetRecord& to, const PetRecord& from) {
    // The id, skills, icons, aptitudes and countdown are not copied, so updating a known pet keeps
    // them.
    to.sortKey = from.sortKey;
    to.level = from.level;
    to.hp = from.hp;
    to.hpMax = from.hpMax;
    to.mp = from.mp;
    to.mpMax = from.mpMax;
    to.attackMin = from.attackMin;
    to.attackMax = from.attackMax;
    to.defenceMin = from.defenceMin;
    to.defenceMax = from.defenceMax;
    to.magicAttackMin = from.magicAttackMin;
    to.magicAttackMax = from.magicAttackMax;
    to.magicDefenceMin = from.magicDefenceMin;
    to.magicDefenceMax = from.magicDefenceMax;
    to.dodge = from.dodge;
    to.criticalRate = from.criticalRate;
    to.constitution = from.constitution;
    to.spirit = from.spirit;
    to.strength = from.strength;
    to.endurance = from.endurance;
    to.intellect = from.intellect;
    to.freePoints = from.freePoints;
    to.loyalty = from.loyalty;
    to.experience = from.experience;
    to.nextExperience = from.nextExperience;
    to.figure = from.figure;
    to.marked = from.marked;
    std::memcpy(to.name, from.name, sizeof to.name);
}

}  // namespace

PetBook::PetBook() = default;

int PetBook::FindOwn(int32_t id) const {
    // Empty records carry id 0, so 0 must not match one.
    if (id == 0) return -1;
    for (int i = 0; i < ownCount_; ++i)
        if (records_[i].id == id) return i;
    return -1;
}

void PetBook::ClearOthers() {
    for (int i = kTradeBase; i < kRecords; ++i) records_[i].Clear();
    tradeCount = buyCount = 0;
}

void PetBook::ClearTrade() {
    for (int i = kTradeBase; i < kBuyBase; ++i) records_[i].Clear();
    tradeCount = 0;
}

void PetBook::ClearAll() {
    for (PetRecord& p : records_) p.Clear();
    ownCount_ = 0;
    summoned = -1;
    tradeCount = buyCount = 0;
}

PetBook::Result PetBook::KeepOwn(const PetRecord& read) {
    // Id 0 marks an empty record: such a pet cannot be kept.
    if (read.id == 0) return {};
    int i = FindOwn(read.id);
    if (i >= 0) {
        // The old experience has to be read before CopyListed overwrites it, or the gain would be
        // 0.
        const int32_t old = records_[i].experience;
        CopyListed(records_[i], read);
        return {Effect::kUpdated, i, PetCounterGain(records_[i].experience, old)};
    }
    if (ownCount_ >= kOwn) return {};
    i = ownCount_;
    // The new pet goes before the first key that is not smaller: with keys 10, 20, 30 a new 20
    // takes row 1.
    for (int k = 0; k < ownCount_; ++k)
        if (records_[k].sortKey >= read.sortKey) {
            i = k;
            break;
        }
    // Going from the end down, each record is moved out before its row is overwritten.
    for (int k = ownCount_; k > i; --k) records_[k] = std::move(records_[k - 1]);
    // Moving takes only the icons away; the plain values stay behind, and without this the new pet
    // would inherit the skills and aptitudes of the one shifted down.
    records_[i].Clear();
    records_[i].id = read.id;
    CopyListed(records_[i], read);
    ++ownCount_;
    if (summoned >= i) ++summoned;
    return {Effect::kAdded, i};
}

// The index must be a held row, from 0 to ownCount_ - 1.
PetBook::Result PetBook::Remove(int i) {
    for (int k = i; k + 1 < ownCount_; ++k) records_[k] = std::move(records_[k + 1]);
    records_[ownCount_ - 1].Clear();
    --ownCount_;
    // The summoned index follows its pet: with row 3 summoned, removing row 1 makes it 2.
    if (summoned == i) summoned = -1;
    else if (summoned > i) --summoned;
    return {Effect::kRemoved, i};
}

PetBook::Result PetBook::AddSkill(int index, const PetSkillBlock& skill) {
    PetRecord& p = records_[index];
    // A skill already held is left as it is, including its running cooldown.
    if (p.FindSkill(skill.skillId) != nullptr) return {Effect::kValues, index};
    for (int k = 0; k < PetRecord::kSkills; ++k) {
        PetSkillBlock& b = p.skills[k];
        if (b.skillId != 0) continue;
        b = skill;
        if (!p.icons[k]) p.icons[k] = LoadPetSkillIcon(skill.skillId);
        break;
    }
    return {Effect::kSkillsChanged, index};
}

PetBook::Result PetBook::RemoveSkill(int index, int32_t skillId) {
    PetRecord& p = records_[index];
    int k = 0;
    while (k < PetRecord::kSkills && !(p.skills[k].skillId == skillId && p.icons[k])) ++k;
    if (k < PetRecord::kSkills) {
        // Skills 5, 7, 9 without 7 become 5, 9. The shift ends at the first empty block, and the
        // last used block is then emptied with its icon, so no gap is left.
        for (; k + 1 < PetRecord::kSkills && p.skills[k + 1].skillId != 0; ++k) {
            p.skills[k] = p.skills[k + 1];
            p.icons[k] = std::move(p.icons[k + 1]);
        }
        p.skills[k] = PetSkillBlock();
        p.icons[k].reset();
    }
    return {Effect::kSkillsChanged, index};
}

int PetMarketView::FindTradePet(int32_t id) const {
    // The window's count may exceed the ten ids kept, so the search is capped at the array.
    const int count = tradeCount < 10 ? tradeCount : 10;
    for (int k = 0; k < count; ++k)
        if (tradeIds[k] == id) return k;
    return -1;
}

PetBook::Result PetBook::KeepOther(const PetRecord& read, const PetMarketView& markets) {
    auto fill = [&](PetRecord& p) {
        p.id = read.id;
        CopyListed(p, read);
        p.sortKey = 0;
    };
    if (markets.tradeShown) {
        tradeCount = markets.tradeCount;
        const int k = markets.FindTradePet(read.id);
        if (k < 0 || k >= 10) return {};
        fill(records_[kTradeBase + k]);
        return {Effect::kOtherPet, kTradeBase + k};
    }
    if (markets.buyShown) {
        buyCount = markets.buyCount;
        const int k = markets.buySelected;
        if (k < 0 || k >= 10) return {};
        // The selected shop row may hold a different pet from before, whose skills and icons must
        // not remain under the new id.
        records_[kBuyBase + k].Clear();
        fill(records_[kBuyBase + k]);
        return {Effect::kOtherPet, kBuyBase + k};
    }
    return {};
}

int PetBook::OtherTarget(int32_t id, bool needsSelection, const PetMarketView& markets) const {
    int target = -1;
    if (markets.tradeShown) {
        // A trade pet's row comes from the window's ids, so it is found even before its values
        // were kept. A shop pet is looked up in the stored records instead, up to the count
        // KeepOther last took.
        const int k = markets.FindTradePet(id);
        if (k >= 0 && k < 10) target = kTradeBase + k;
    } else if (markets.buyShown) {
        if (needsSelection && (markets.buyCount <= 0 || markets.buySelected < 0)) return -1;
        const int count = buyCount < 10 ? buyCount : 10;
        for (int k = 0; k < count; ++k)
            if (records_[kBuyBase + k].id == id) target = kBuyBase + k;
    }
    return target;
}

PetBook::Result PetBook::OtherAptitudes(int32_t id, const PetAptitudes& aptitudes, const PetMarketView& markets) {
    const int target = OtherTarget(id, true, markets);
    if (target < 0) return {};
    // A trade row may not have been filled yet, so the id is written along with the aptitudes.
    records_[target].id = id;
    records_[target].aptitudes = aptitudes;
    return {Effect::kOtherAptitudes, target};
}

PetBook::Result PetBook::OtherSkills(int32_t id, const int32_t (&skillIds)[PetRecord::kSkills], const PetMarketView& markets) {
    const int target = OtherTarget(id, false, markets);
    if (target < 0) return {};
    PetRecord& p = records_[target];
    p.id = id;
    for (int k = 0; k < PetRecord::kSkills; ++k) {
        p.skills[k].skillId = skillIds[k];
        if (p.skills[k].skillId != 0 && !p.icons[k]) p.icons[k] = LoadPetSkillIcon(p.skills[k].skillId);
    }
    return {Effect::kOtherSkills, target};
}
