#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/tcimage.h"

// One skill of a pet.
struct PetSkillBlock {
    int32_t skillId = 0;  // 0 = empty block
    char name[28] = {};
    char text[500] = {};  // the description: empty = not asked, "X<seconds>" = asked
    int32_t baseCooldown = 0;  // seconds
    uint8_t kind = 0;          // 1 needs a target, 2 no target, 3 ground target
    uint8_t flag = 0;
    int32_t cooldown = 0;       // milliseconds of the running cooldown; 0 = none
    uint32_t cooldownEnd = 0;   // timeGetTime when it ends; 0 = clock not started
};

// In the order the records keep them.
struct PetAptitudes {
    int32_t attack = 0, defence = 0, mp = 0, unused = 0, hp = 0, lifespan = 0, magicDefence = 0,
            magicAttack = 0;
};

// One pet as the client knows it.
struct PetRecord {
    static constexpr int kSkills = 10;

    int32_t id = 0;  // 0 = empty record
    int32_t sortKey = 0;
    int32_t summonCountdown = 0;  // seconds
    int32_t level = 0;
    int32_t hp = 0, hpMax = 0, mp = 0, mpMax = 0;
    int32_t attackMin = 0, attackMax = 0, defenceMin = 0, defenceMax = 0;
    int32_t magicAttackMin = 0, magicAttackMax = 0, magicDefenceMin = 0, magicDefenceMax = 0;
    int32_t baseAttackMax = 0, baseDefenceMax = 0, baseMagicAttackMax = 0, baseMagicDefenceMax = 0;
    int32_t dodge = 0, hit = 0;
    int32_t criticalRate = 0;  // hundredths of a percent
    int32_t constitution = 0, spirit = 0, strength = 0, endurance = 0, intellect = 0;
    int32_t freePoints = 0;
    int32_t loyalty = 0;
    int32_t experience = 0, nextExperience = 0;
    int32_t figure = 0;
    int32_t colour = 0;  // RGB565 tint, 0 = none
    int32_t bound = 0;
    uint8_t marked = 0;
    char name[20] = {};
    PetSkillBlock skills[kSkills];
    std::unique_ptr<TcbImage> icons[kSkills];
    int32_t value22 = 0;
    PetAptitudes aptitudes;
    uint8_t out = 0;

    void Clear() { *this = PetRecord(); }
    int UsedSkills() const;
    PetSkillBlock* FindSkill(int32_t skillId);
};

// A running cooldown's clock: a cooldown without an end starts now, a passed end clears it.
void AdvancePetCooldown(PetSkillBlock& block, uint32_t now);
// What a slot with a running cooldown shows: the seconds left and the overlay frame
// (0..146) of the two phases (the extra time above the base cooldown, then the base).
// False when no cooldown runs.
bool PetCooldownFace(const PetSkillBlock& block, uint32_t now, int* seconds, int* frame);

// A gain between two server values, wrapping as the server's counters do.
int32_t PetCounterGain(int32_t now, int32_t before);

// The icon of a pet skill: "menu/pic/petperform/%5d.tcb" with the id, else "menu/pic/01.tcb".
std::unique_ptr<TcbImage> LoadPetSkillIcon(int32_t skillId, const char* pattern = "menu/pic/petperform/%5d.tcb");

// The trade window's and the shop's pet lists as the records of other players' pets need
// them: the pets tab fills it from the windows shown.
struct PetMarketView {
    bool tradeShown = false;
    int tradeCount = 0;         // the partner's pets
    int32_t tradeIds[10] = {};  // their ids by row
    bool buyShown = false;
    int buyCount = 0;
    int buySelected = -1;       // the shop's selected pet row, -1 none
    // The partner's row of a pet, -1 when not offered.
    int FindTradePet(int32_t id) const;
};

// The 30 records: own pets 0..9 kept sorted by key, the trade partner's 10..19 and the
// buy window's 20..29, as message 161 tells them (the protocol reads the records).
class PetBook {
public:
    static constexpr int kOwn = 10, kTradeBase = 10, kBuyBase = 20, kRecords = 30;

    // What a record did, for the views.
    enum class Effect {
        kNone,
        kRefused,       // shorter than its sub-type's fields
        kUnknownPet,    // an own sub-type for a pet not held
        kAdded,         // index: the new row
        kUpdated,       // index: the row's text and colour
        kValues,        // index: values only
        kOutChanged,    // index
        kCountdown,     // index
        kExperience,    // index; gain
        kFullValues,    // index; gain (sub-type 6)
        kLifespan,      // index
        kRenamed,       // index
        kRemoved,       // index: the row that went
        kSkillsChanged, // index
        kDescription,   // the text went into record `index`
        kAutoCast,      // flag
        kOtherPet,      // index: the record 10..29 written
        kOtherAptitudes,
        kOtherSkills,
        kCooldown,      // index: the summoned pet
        kVerdict,       // flag: the catch verdict
    };
    struct Result {
        Effect effect = Effect::kNone;
        int index = -1;
        int32_t gain = 0;
        uint8_t flag = 0;
    };

    PetBook();

    // A listed pet's values (sort key, the values and attributes, figure, mark, name) from
    // read: a known own pet is written over, a new one (id not 0) goes into its place by
    // sort key while fewer than kOwn are held.
    Result KeepOwn(const PetRecord& read);
    Result Remove(int index);
    // A skill the server gave an own pet (kept once, in the first free block, with its
    // icon), or took from it (the later blocks move up).
    Result AddSkill(int index, const PetSkillBlock& skill);
    Result RemoveSkill(int index, int32_t skillId);
    // The trade partner's pet of that id, or the shop's selected one, from read's listed
    // values; nothing while neither window shows it.
    Result KeepOther(const PetRecord& read, const PetMarketView& markets);
    // The aptitudes and the skill ids of a trade partner's or shop pet.
    Result OtherAptitudes(int32_t id, const PetAptitudes& aptitudes, const PetMarketView& markets);
    Result OtherSkills(int32_t id, const int32_t (&skillIds)[PetRecord::kSkills], const PetMarketView& markets);

    int FindOwn(int32_t id) const;
    PetRecord& At(int i) { return records_[i]; }
    const PetRecord& At(int i) const { return records_[i]; }
    int OwnCount() const { return ownCount_; }
    int ScrollRange() const { return ownCount_ > 7 ? ownCount_ - 6 : 0; }
    // Zeroes the trade and buy records.
    void ClearOthers();
    // Zeroes the trade partner's records.
    void ClearTrade();
    void ClearAll();

    int32_t summoned = -1;  // own index of the summoned pet
    int32_t sheetSelected = -1;  // own index the character sheet's pet list selected, -1 none
    int32_t tradeCount = 0, buyCount = 0;

private:
    int OtherTarget(int32_t id, bool needsSelection, const PetMarketView& markets) const;

    PetRecord records_[kRecords];
    int32_t ownCount_ = 0;
};
