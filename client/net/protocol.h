#pragma once
#include <cstdint>

// The numbers of the server protocol that the dispatcher and the router act on by name.
// Record positions and the framing are described in netclient.h.

// Short message types (byte 1).
enum class MessageType : uint8_t {
    kCastDone = 1,            // the ground-targeted cast that waited is over
    kPersonLeaves = 47,       // taken only above 5 bytes
    kMapChange = 60,          // taken only above 3 bytes
    kHeroAttribute = 61,
    kChatLine = 67,
    kSession = 73,
    kTradeMessage = 38,
    kHotkeyBinding = 75,
    kTurnOrAct = 94,          // taken only from 7 bytes
    kCompactStep = 103,       // taken only from 11 bytes
    kIgnored128 = 128,
    kStatus = 255,            // a connection status record, made locally or sent
};

// The person and scene records the world handles (byte 1; the payload starts at byte 2).
enum class PersonMessage : uint8_t {
    kOwnPlaced = 7,
    kSoundEffect = 13,
    kNamedPositions = 30,      // and the map name
    kPositionsOnly = 31,
    kModelChange = 35,
    kLifeByte = 36,
    kAppearanceByte = 42,
    kGroundItem = 46,
    kPersonLeaves = 47,
    kMapChange = 60,
    kAction = 64,
    kAttack = 65,
    kAttackPerform = 66,
    kFloatingValue = 68,       // reaches the world only when replayed
    kWalk = 71,
    kHitEffect = 72,
    kNumber74 = 74,
    kPerformEffects = 79,
    kTurnOrAct = 94,
    kSitDown = 95,
    kMount = 98,
    kCompactStep = 103,
    kNumber104 = 104,
    kFullPerson = 105,
    kNumber109 = 109,
    kAttachedEffects = 111,
    kNumber112 = 112,
    kNpcQuests = 113,
    kOtherNpcQuests = 114,
    kServerClock = 116,
    kDeathOrRemoval = 120,
    kLook = 122,
    kActionBase = 124,
    kVariant = 126,
    kPassingFigure = 136,
};

// Long message types (byte 4 of FF FF N N type ...).
enum class LongMessageType : uint8_t {
    kSystemNotice = 34,
    kTrade = 38,
    kAnnouncement = 39,
    kStatusText = 57,
    kQuestFlags = 61,
    kChatLogText = 62,
    kSecondTextDisplay = 93,
};

// Sub-types of the session message (type 73, byte 2).
enum class SessionMessage : uint8_t {
    kLoginKey = 1,
    kLoginAccepted = 2,
    kServerClock = 3,
    kCharacterSlotAlt = 9,   // the second slot layout
    kActionClock = 10,
    kCharacterSlot = 11,
    kSlotFlag = 12,
    kQuit = 255,
};

// Status codes of type 255 (byte 2) that the server sends besides the local ones.
enum class ServerStatus : uint8_t {
    kWalkError = 16,
    kStepRefused = 17,       // a login or create step was refused
    kNoSuchCommand = 254,
    kSystemError = 255,
};

// The sub-type of long message 61 that carries the quest flag bits.
constexpr uint8_t kQuestFlagRecord = 32;

// Attribute ids of the hero attribute message (type 61, byte 2).
enum class HeroAttribute : uint8_t {
    kPersonClass = 1,
    kPersonDead = 2,
    kHeroName = 4,
    kPersonName = 5,
    kBagItemName = 6,
    kTalentFirst = 10,       // 10..14: the five talents
    kTalentLast = 14,
    kHp = 20,
    kMaxHp = 21,
    kMp = 22,
    kMaxMp = 23,
    kAttack = 24,            // each with its low and high value
    kDefence = 25,
    kMagicAttack = 26,
    kMagicDefence = 27,
    kCriticalRate = 29,
    kSpellPoints = 30,
    kMaxSpellPoints = 31,
    kQuestFlagBits = 32,
    kQuestFlag = 33,
    kDescription = 35,
    kExperience = 40,
    kPotential = 41,
    kMerit = 42,
    kAttributePoints = 43,
    kLevel = 44,
    kAttribute46 = 46,
    kClassName = 47,
    kSecondName = 48,
    kTribe = 49,
    kCountry = 50,
    kOccupation = 51,
    kTitle = 52,
    kOccupationLevel = 53,
    kOccupationExperience = 54,
    kVirtueFirst = 60,       // 60..67: the eight virtues
    kVirtueLast = 67,
    kStamina = 68,
    kMoney = 70,
    kDeposit = 71,
    kBagPages = 72,
    kStallName = 80,
    kPersonStall = 81,
    kSettingFirst = 121,     // 121..127: settings toggles
    kSettingLast = 127,
    kChannelFirst = 130,     // 130..137: chat channel toggles
    kChannelLast = 137,
    kMouseButtons = 143,
    kScreenMode = 144,
    kCastFlag = 145,
    kHeroNumber = 160,
    kInitialPerson = 161,
    kInitialTalents = 162,
    kInitialVitals = 163,
    kInitialExperience = 164,
    kInitialVirtues = 165,
    kInitialToggles = 166,
    kAttribute177 = 177,
    kTroopKind = 200,        // 200..205: troop values
    kTroopStrength = 201,
    kActionPoints = 205,
    kPersonAttribute209 = 209,
    kRunMode = 240,
    kHeroMode = 241,
    kWalkFlag = 242,
    kPersonAttribute245 = 245,
    kDodge = 246,
    kHit = 247,
};
