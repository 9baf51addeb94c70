/*
 * Holds the own character's state and the rules for its small fixed tables. Summoned pets and
 * titles stay packed from the front, so removing one moves the later ones up; marker lists may
 * have holes and are searched to the end. PetGone and PetSummoned take the sheet's listed ids,
 * update the pets and return the row the sheet is to select. The two free functions at the end
 * work through g_HeroData and allow for it being null.
 */
#include "model/herodata.h"

#include <cstdlib>
#include <cstring>

#include "core/textconv.h"
#include "net/recordreader.h"

HeroData* g_HeroData = nullptr;

namespace {
// The pet index the character sheet last listed; one value for the whole program.
int32_t g_rememberedPetIndex = 0;

// The reference keeps an array's type, so sizeof covers the whole array and not a pointer. Only
// for plain data: RecentPlayerIds, a deque, has to be emptied by its own clear.
template <class T>
void Zero(T& field) {
    std::memset(&field, 0, sizeof field);
}
}  // namespace

HeroData::HeroData() {
    // Reset keeps some fields as they are; at construction they start cleared too.
    std::memset(mapName, 0, sizeof mapName);
    sex = 0;
    tribePosition = 0;
    hit = 0;
    spellPoints = maxSpellPoints = 0;
    pkValue = 0;
    occupationLevel = occupationExperience = 0;
    money = 0;
    stamina = 0;
    criticalRate = 0;
    totalExperience = 0;
    troopStrength = equipmentDegree = training = morale = actionPoints = 0;
    targetIsPlayer = 0;
    // Reset sets the remaining fields. A new field without an initialiser needs a line above or in
    // Reset, or it starts with an indeterminate value.
    Reset();
}

HeroData::~HeroData() = default;

void HeroData::Reset() {
    // These survive a lost connection: map name, sex, tribe position, hit, spell points
    // and their maximum, PK value, occupation level and experience, money, stamina,
    // critical rate, total experience, the troop values but the kind, target-is-player.
    heroNumber = 0;
    Zero(name);
    Zero(secondName);
    Zero(country);
    Zero(className);
    Zero(tribeName);
    Zero(occupation);
    Zero(description);
    Zero(pets);
    selectedPet = -1;
    petCount = 0;
    Zero(markers12);
    Zero(title);
    whisperNumber = 0;
    Zero(whisperName);
    Zero(titles);
    titleCount = 0;
    Zero(singleMarker);
    Zero(markers21);
    Zero(markers22);
    Zero(talents);
    hp = maxHp = mp = maxMp = 0;
    attack = defence = dodge = 0;
    magicAttack = magicDefence = 0;
    attackMax = defenceMax = magicAttackMax = magicDefenceMax = 0;
    Zero(virtues);
    attributePoints = 0;
    experience = 0;
    potential = 0;
    deposit = 0;
    level = 0;
    merit = 0;
    faith = 0;
    experienceToNext = 1;
    experienceGainFlag = experienceGain = 0;
    levelUpFlag = 0;
    troopKind = 0;
    mapNumber = 0;
    targetId = 0;
    attackTargetId = 0;
    attackTarget = nullptr;
    pendingTarget = nullptr;
    attackStage = 0;
    Zero(pendingWalk);
    stallOpen = walkPending = instanceFlag = castFlag = 0;
    stateIndex = -1;
    stateStack = 0;
    pkMode = 0;
    vipFlag = 0;
    attackMode = 0;
    walkFlag242 = 0;
    partyFlag = 0;
    titleValue4 = 0;
    groupValue = 0;
    markersHidden = 0;
    stopRequest = 0;
    pickupX = pickupY = 0;
    Zero(QuestFlagBits);
    RecentPlayerIds.clear();
}

int HeroData::FindPet(int32_t id) const {
    for (int i = 0; i < kPets; ++i) {
        if (pets[i].id == 0) break;
        if (pets[i].id == id) return i;
    }
    return -1;
}

int ListedPets::Find(int32_t id) const {
    for (int k = 0; k < count; ++k)
        if (ids[k] == id) return k;
    return -1;
}

namespace {

// The sheet selects a listed row: the remembered entry is the one shown.
void SelectListed(HeroData& hero, PetSheetChoice& choice, int row) {
    choice = {true, row};
    g_rememberedPetIndex = hero.petCount - 1;
}

}  // namespace

// An unknown id changes nothing. If the pet that went was listed, the sheet first gets "no row"; a
// selected pet that remains and is listed then replaces that with its own row.
PetSheetChoice HeroData::PetGone(int32_t id, ListedPets listed) {
    PetSheetChoice choice;
    const int i = FindPet(id);
    if (i < 0) return choice;
    const int j = listed.Find(id);
    // Closes the gap, since FindPet stops at the first id 0. The last entry has no successor and
    // is zeroed, which also ends the scan after a full table.
    for (int k = i; k + 1 < kPets; ++k) pets[k] = pets[k + 1];
    Zero(pets[kPets - 1]);
    if (j >= 0) choice = {true, -1};
    if (petCount > 0) --petCount;
    // Keeps the selection inside the shorter table: with three pets and entry 2 selected, losing
    // one leaves a count of 2 and selects entry 1; losing the only pet gives -1.
    if (selectedPet >= petCount) selectedPet = petCount - 1;
    if (selectedPet >= 0 && selectedPet < kPets) {
        const int k = listed.Find(pets[selectedPet].id);
        if (k >= 0) SelectListed(*this, choice, k);
    }
    return choice;
}

// A pet already present only gets its name and map number renewed. A new one takes the first free
// entry, and with all four taken it is dropped without a change.
PetSheetChoice HeroData::PetSummoned(int32_t id, const char* name, ListedPets listed) {
    PetSheetChoice choice;
    const int i = FindPet(id);
    const int j = listed.Find(id);
    SummonedPetEntry* e;
    if (i >= 0) {
        e = &pets[i];
    } else {
        int free = -1;
        for (int k = 0; k < kPets && free < 0; ++k) {
            if (pets[k].id == 0) free = k;
        }
        if (free < 0) return choice;
        e = &pets[free];
        e->id = id;
    }
    std::memset(e->name, 0, sizeof e->name);
    CopyField(e->name, sizeof e->name, name);
    e->mapNumber = mapNumber;
    // Only a new arrival counts and may move the sheet's selection; a rename must not, or petCount
    // would outgrow the entries in use.
    if (i < 0) {
        ++petCount;
        if (j >= 0) {
            e->listed = 1;
            SelectListed(*this, choice, j);
        }
    }
    if (selectedPet == -1) selectedPet = 0;
    return choice;
}

SummonedPetEntry* HeroData::SummonedPet(int32_t id) {
    const int i = FindPet(id);
    return i >= 0 ? &pets[i] : nullptr;
}

void HeroData::SetTitle(const char* key, const char* text) {
    if (key == nullptr || titleCount >= kTitles) return;
    if (titleCount < 0) titleCount = 0;
    HeroTitleEntry* row = nullptr;
    for (int i = 0; i < titleCount; ++i) {
        if (std::strncmp(titles[i].key, key, sizeof titles[i].key) == 0) {
            row = &titles[i];
            break;
        }
    }
    if (row == nullptr) {
        row = &titles[titleCount++];
        std::memset(row->key, 0, sizeof row->key);
        CopyField(row->key, sizeof row->key, key);
    }
    // A null text leaves the title in place with an empty text; taking the row out is
    // RemoveTitle's work.
    std::memset(row->text, 0, sizeof row->text);
    CopyField(row->text, sizeof row->text, text ? text : "");
    ToDisplayTextInPlace(row->text);
}

void HeroData::RemoveTitle(const char* key) {
    if (key == nullptr) return;
    int count = titleCount < kTitles ? titleCount : kTitles;
    for (int i = 0; i < count; ++i) {
        if (std::strncmp(titles[i].key, key, sizeof titles[i].key) != 0) continue;
        // Later titles move up in order, because the rows in use are 0 to titleCount - 1. Removing
        // row 1 of 5 moves rows 2 to 4 to 1 to 3, zeroes row 4 and leaves a count of 4.
        for (int k = i; k + 1 < count; ++k) titles[k] = titles[k + 1];
        Zero(titles[count - 1]);
        titleCount = count - 1;
        return;
    }
}

// Swapping with an empty temporary also gives up the old queue's memory, which clear() need not
// do.
void HeroData::ClearQueue() { std::deque<int32_t>().swap(RecentPlayerIds); }

bool HeroData::QuestFlag(int32_t flag) const {
    if (flag < 0 || flag >= kQuestFlagBytes * 8) return false;
    return (QuestFlagBits[flag / 8] >> (flag % 8)) & 1;
}

void HeroData::SetQuestFlag(int32_t flag, bool on) {
    if (flag < 0 || flag >= kQuestFlagBytes * 8) return;
    // Flag 19 is byte 2, bit 3, so the mask is 8. The last valid flag is 7999.
    uint8_t bit = uint8_t(1u << (flag % 8));
    if (on) {
        QuestFlagBits[flag / 8] |= bit;
    } else {
        QuestFlagBits[flag / 8] &= uint8_t(~bit);
    }
}

void HeroData::UpdateMarker(PositionMarker* list, int count, int32_t id, int32_t x, int32_t y,
                            bool removeOnEither) {
    // With x -1 and y 5, removeOnEither removes the marker; without it, -1 is stored as a
    // coordinate.
    bool remove = removeOnEither ? (x == -1 || y == -1) : (x == -1 && y == -1);
    PositionMarker* freeEntry = nullptr;
    for (int i = 0; i < count; ++i) {
        if (list[i].id == id && id != 0) {
            if (remove) {
                list[i].id = 0;
            } else {
                list[i].x = x;
                list[i].y = y;
            }
            return;
        }
        // The first hole is only remembered here: the id may still stand further back, and filling
        // the hole at once would list it twice.
        if (list[i].id == 0 && freeEntry == nullptr) freeEntry = &list[i];
    }
    if (remove || freeEntry == nullptr || id == 0) return;
    *freeEntry = {id, x, y};
}

void AddRecentPlayerId(const char* text) {
    if (text == nullptr || g_HeroData == nullptr) return;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    // No digits at the start means no id. Digits followed by other text still count: "12abc" gives
    // 12.
    if (end == text) return;
    int32_t id = static_cast<int32_t>(value);
    auto& list = g_HeroData->RecentPlayerIds;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it == id) {
            list.erase(it);
            break;
        }
    }
    // An id already held was erased above, so it moves to the newest end: 5, 7, 9 with 5 added
    // becomes 7, 9, 5.
    list.push_back(id);
    while (list.size() > size_t(HeroData::kRecentIds)) list.pop_front();
}

int32_t OwnMapNumber() { return g_HeroData != nullptr ? g_HeroData->mapNumber : 0; }
