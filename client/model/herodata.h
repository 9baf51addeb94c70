#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

#include "core/globals.h"

class Person;

// One summoned pet, filled from the front of HeroData's four entries; id 0 = free.
struct SummonedPetEntry {
    int32_t id;
    char name[40];
    int32_t value8;
    int32_t value7a, value7b;
    int32_t values[6];       // [1] attack order code, [2] follow order code
    int32_t value3, value4;
    int32_t combatMode;      // 0 passive, 1 attack, 2 defence
    int32_t orderState;
    int32_t mapNumber;
    int32_t personValue;
    uint8_t listed;          // also in the character sheet's pet list
    // From the character sheet's record of the same id: the experience gained, rising over
    // the pet until drawn (0 none), and the hit points of its second bar.
    int32_t experienceGain;
    int32_t hp, hpMax;
};

struct HeroTitleEntry {
    char key[6];
    char text[40];
};

// A walking-grid cell shown on the maps; id 0 = free entry.
struct PositionMarker {
    int32_t id;
    int32_t x, y;
};

// The ids of the own pets in the character sheet's list, row by row: summoned pets that
// are listed there take the sheet's selection with them.
struct ListedPets {
    const int32_t* ids = nullptr;
    int count = 0;
    int Find(int32_t id) const;  // the row, -1 when not listed
};

// The row the character sheet selects after a summoned pet's update (-1: none).
struct PetSheetChoice {
    bool change = false;
    int row = -1;
};

// The own character as the server reports it. One instance lives from start-up to exit
// (g_HeroData); it is reset when the connection is lost, not when another character
// enters. Texts are fixed fields holding at most size - 1 bytes.
class HeroData {
public:
    static constexpr int kPets = 4;
    static constexpr int kTitles = 20;
    static constexpr int kQuestFlagBytes = 1000;
    static constexpr int kRecentIds = 10;

    HeroData();
    ~HeroData();

    // Back to the state of a client that has not entered the game; see the .cpp for the
    // fields that keep their values.
    void Reset();
    // Index 0..3 of the summoned pet with that id; the scan stops at the first free entry.
    int FindPet(int32_t id) const;
    // Message 44's payload: operation byte, pet id (int32) and data from byte 5.
    // What message 44 says of the summoned pets (the protocol reads it): a pet went, or
    // came or was renamed (the name display-converted); the sheet's selection follows.
    PetSheetChoice PetGone(int32_t id, ListedPets listed = {});
    PetSheetChoice PetSummoned(int32_t id, const char* name, ListedPets listed = {});
    // The entry of a summoned pet, for its values; null when the pet is not summoned.
    SummonedPetEntry* SummonedPet(int32_t id);
    void SetTitle(const char* key, const char* text);
    void RemoveTitle(const char* key);
    void ClearQueue();

    // Quest flag n is bit n % 8 of byte n / 8; out-of-range flags read as clear and are
    // never written.
    bool QuestFlag(int32_t flag) const;
    void SetQuestFlag(int32_t flag, bool on);

    // Marker list updates of message 84 (list 12: both coordinates -1 removes; lists 21
    // and 22: either does). A full list ignores new ids.
    static void UpdateMarker(PositionMarker* list, int count, int32_t id, int32_t x, int32_t y,
                             bool removeOnEither);

    int32_t heroNumber;
    char name[20];
    char secondName[20];
    char mapName[20];
    char country[20];
    char className[40];
    char tribeName[40];
    char occupation[20];
    char description[200];
    int32_t sex;
    SummonedPetEntry pets[kPets];
    int32_t selectedPet;     // 0..3, 99 all, -1 none
    int32_t petCount;
    PositionMarker markers12[10];
    char title[20];
    uint8_t tribePosition;
    int32_t whisperNumber;
    char whisperName[20];
    HeroTitleEntry titles[kTitles];
    int32_t titleCount;
    PositionMarker singleMarker;
    PositionMarker markers21[100];
    PositionMarker markers22[100];
    int32_t talents[5];
    int32_t hp, maxHp;
    int32_t mp, maxMp;
    int32_t attack, defence;
    int32_t dodge;
    int32_t magicAttack, magicDefence;
    int32_t attackMax, defenceMax, magicAttackMax, magicDefenceMax;
    int32_t hit;
    int32_t spellPoints, maxSpellPoints;
    int32_t pkValue;
    int32_t virtues[8];
    int32_t occupationLevel, occupationExperience;
    int32_t attributePoints;
    int32_t experience;
    int32_t potential;
    int32_t money;
    int32_t mallCurrency = 0;  // the item mall's currency, in hundredths of a 元宝
    int32_t stamina;
    int32_t deposit;
    int32_t level;
    int32_t merit;
    int32_t faith;
    int32_t criticalRate;
    int32_t experienceToNext;
    int64_t totalExperience;
    int32_t experienceGainFlag, experienceGain;
    int32_t levelUpFlag;
    int32_t troopKind, troopStrength, equipmentDegree, training, morale, actionPoints;
    int32_t mapNumber;
    int32_t targetId;
    int32_t targetIsPlayer;
    int32_t attackTargetId;
    Person* attackTarget;
    Person* pendingTarget;  // approached to 3 cells without an attack line (the casters' bot)
    int32_t attackStage;    // 2 attack sent and following, 1 following again
    int32_t pendingWalk[3];
    uint8_t stallOpen;
    uint8_t walkPending;
    uint8_t instanceFlag;
    uint8_t castFlag;
    int32_t stateIndex;
    int32_t stateStack;  // the counted state's stack count, drawn on its icon for a VIP
    uint8_t pkMode;
    // The chat line's colour prefix is offered to a VIP character; the attack mode 0..3 names
    // the party menu's first entry.
    uint8_t vipFlag;
    int32_t attackMode;
    uint8_t walkFlag242;
    uint8_t partyFlag;
    // Message 162: the value of sub-type 4 and the own group value (sub-type 10).
    int32_t titleValue4;
    int32_t groupValue;
    // Message 162 sub-type 3: while set, the maps leave out the named positions of the
    // hero's own map (the world map's markers, the minimap's exits and people).
    uint8_t markersHidden;
    // Path following: drop the attack and the walk at the next frame; an item's cell to walk
    // to and pick up (0 none).
    uint8_t stopRequest;
    int32_t pickupX, pickupY;
    uint8_t QuestFlagBits[kQuestFlagBytes];
    std::deque<int32_t> RecentPlayerIds;  // newest last
};

// The answer dialog's callback of the move-to-player skills: remembers the number read
// from the text (newest last, at most 10, no duplicates).
void AddRecentPlayerId(const char* text);

// The own character's map number (0 before its record exists).
int32_t OwnMapNumber();
