#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "net/netclient.h"
#include "net/trace.h"

// The server protocol's numbers by name, and the one table that routes every received
// record to its handler. Record positions and the framing are described in net/netclient.h.

// Short message types (byte 1).
enum class MessageType : uint8_t {
    kCastDone = 1,            // the ground-targeted cast that waited is over
    kOwnPlaced = 7,
    kSoundEffect = 13,
    kNamedPositions = 30,     // and the map name
    kPositionsOnly = 31,
    kBlacklist = 32,
    kNoticeText = 33,         // a text for the notice box
    kSystemNotice = 34,
    kModelChange = 35,
    kLifeByte = 36,
    kRefineState = 37,
    kTradeMessage = 38,
    kAnnouncement = 39,
    kShopGoodsUpdate = 40,
    kShopGoods = 41,
    kAppearanceByte = 42,
    kBagItem = 43,
    kPets = 44,
    kBagItemUsedUp = 45,
    kGroundItem = 46,
    kPersonLeaves = 47,
    kItemCooldown = 48,
    kItemText = 49,
    kShopGoodsText = 51,
    kPawnItemText = 52,
    kSkillText = 53,
    kLearnSecondText = 54,
    kSkillLevelText = 55,
    kRosterEntry = 56,
    kStatusText = 57,
    kTalk = 58,
    kTips = 59,
    kMapChange = 60,
    kHeroAttribute = 61,
    kChatLogText = 62,
    kAnswer = 63,
    kAction = 64,
    kAttack = 65,
    kAttackPerform = 66,
    kChatLine = 67,
    kFlash = 68,
    kItemMall = 69,
    kFriend = 70,
    kWalk = 71,
    kHitEffect = 72,
    kSession = 73,
    kNumber74 = 74,
    kHotkeyBinding = 75,
    kMail = 77,
    kBagItemCount = 78,
    kPerformEffects = 79,
    kSkillData = 80,
    kQuestList = 81,
    kRepairCost = 82,
    kSkillUpdate = 83,
    kTeam = 84,
    kLifeSkill = 85,
    kLookData = 86,
    kTakeTask = 87,
    kOwnIdDropped = 88,
    kServerDialog = 89,
    kProgress = 90,
    kPawnSlot = 91,
    kBagSwap = 92,
    kSecondTextDisplay = 93,
    kTurnOrAct = 94,
    kSitDown = 95,
    kCompound = 96,
    kRepair = 97,
    kMount = 98,
    kTutorialTip = 99,
    kSkillEntry = 100,
    kNameColour = 102,
    kCompactStep = 103,
    kNumber104 = 104,
    kFullPerson = 105,        // the own person (byte 2 < 128) or another
    kTargetByPlayer = 107,
    kNumber109 = 109,
    kAttachedEffects = 111,
    kNumber112 = 112,
    kNpcQuests = 113,
    kOtherNpcQuests = 114,
    kLearnText = 115,
    kServerClock = 116,
    kSteal = 118,
    kDeathOrRemoval = 120,
    kLook = 122,
    kStall = 123,
    kActionBase = 124,
    kVariant = 126,
    kIgnored128 = 128,
    kOwnStates = 129,
    kOwnStateText = 130,
    kPersonStates = 131,
    kPersonStateText = 132,
    kSlide = 135,
    kPassingFigure = 136,
    kWorldMap = 137,
    kMissileAtPerson = 138,
    kMissileAtCell = 139,
    kCastEffect = 140,
    kGiveOpen = 144,          // the give window on a person
    kLottery = 145,
    kConsign = 146,
    kTribe = 149,
    kCompete = 160,
    kPetSheet = 161,
    kTitleAndGroup = 162,
    kBroadcast = 163,
    kGourd = 164,
    kScreenTexts = 165,       // sub-type 4 the dak map, 5 the skill window
    kBook = 166,
    kSignShop = 168,
    kRelations = 169,
    kGoldShop = 170,
    kLifeSkillWindow = 185,
    kStatus = 255,            // a connection status record, made locally or sent
};
// The transport names two types itself: the status records it makes and the session record
// whose login key its trace blanks.
static_assert(static_cast<uint8_t>(MessageType::kStatus) == kStatusType);
static_assert(static_cast<uint8_t>(MessageType::kSession) == kTraceSessionType);


// Sub-types that route a record to a handler of their own.
enum class ScreenTextsMessage : uint8_t {
    kCentreTitle = 1,        // "title|subtitle" over the world
    kTargetChoice = 2,       // a person id and a cell: the auto target, or a walk there
    kDakMap = 4,
    kSkill = 5,
};
// Type 162: titles, the values the hero record keeps, groups and tribe name colours.
enum class TitleMessage : uint8_t {
    kTitleSet = 1,
    kTitleRemoved = 2,
    kValue3 = 3,
    kValue4 = 4,
    kPersonGroup = 6,        // a person in view by player number
    kGroupMember = 7,        // a team group's member text from byte 7: a chat-log line
    kGroupShown = 8,         // no group menu is ever shown: taken as kOwnGroup
    kOwnGroup = 10,
    kHairChange = 11,
    kOwnTribeColour = 12,    // the own person keeps the value, then as kTribeColour
    kTribeColour = 13,
    kBulletin = 15,          // the bulletin's text from byte 3
    kPkMode = 16,
    kPkValue = 17,
};
// Type 58: the NPC dialogue. Sub-types from kOwnText on carry no field: the sub-type byte
// is the dialogue's first byte.
enum class TalkMessage : uint8_t {
    kHide = 0,
    kText = 1,
    kPinnedText = 2,
    kPortraitText = 3,        // a portrait number (u16) before the text
    kPinnedPortraitText = 4,
    kOwnText = 5,
};
// Type 168, sub-types 0 and 1: a person's sign cleared or set; 2 to 4 the sign shop, its
// goods and their descriptions.
enum class SignMessage : uint8_t { kCleared = 0, kSet = 1, kShop = 2, kShopGoods = 3, kShopGoodsText = 4 };

// Type 185, byte 2: the life crafts. 0 opens a window by byte 3 (LifeCraftWindow), 1
// brings a forging recipe.
enum class LifeCraftMessage : uint8_t { kOpen = 0, kRecipe = 1 };
enum class LifeCraftWindow : uint8_t { kForgingOrder = 1, kTailoringOrder = 2, kAlchemyOrder = 3, kCompounding = 5 };

// Type 169, byte 2: the master and apprentice windows' records. The list records carry
// an action byte (RelationsListAction).
enum class RelationsMessage : uint8_t {
    kMasterEntry = 7,
    kMasterList = 8,
    kRookieEntry = 10,
    kRookieList = 11,
};
enum class RelationsListAction : uint8_t { kShow = 1, kClear = 2 };

// Type 32, byte 2: the black list loses or gains the player whose id follows.
enum class BlacklistMessage : uint8_t { kRemove = 0, kAdd = 1 };
// Type 70, byte 2: the friends (and the player search's answer), each about the player
// whose id follows at byte 3.
enum class FriendMessage : uint8_t {
    kRemove = 0,
    kAddOrUpdate = 1,
    kSearchResult = 2,
    kOffline = 8,
    kOnline = 9,
    kMark = 10,
    kUnmark = 11,
    kDetails = 12,
};

// Type 96, byte 2: the recipe book's records; sub-type 10 opens the dismantling window.
enum class CompoundMessage : uint8_t {
    kRemove = 0,
    kProfession = 1,
    kProfessionText = 2,
    kDismantle = 10,
    kDescription = 11
};
// Type 37, byte 2: the refining rate, then the spar and the refining windows opened.
enum class RefineMessage : uint8_t { kRate = 0, kOpenSpar = 2, kOpenRefine = 3 };

// Type 82, byte 2: the repair NPC's cost question, and its two modes that open the window.
enum class RepairMessage : uint8_t { kCost = 0, kOrdinary = 1, kSpecial = 2 };
// Type 97, byte 2: 1 opens the identify layout; any other closes it.
enum class IdentifyMessage : uint8_t { kOpen = 1 };
// Type 169, byte 2: the master's unclaimed apprentice rewards and merit points.
enum class MasterRewardMessage : uint8_t { kReward = 16 };
// Type 160, byte 2: an election's candidate and a candidate's statement.
enum class CompeteMessage : uint8_t { kCandidate = 1, kStatement = 2 };
// Type 69, byte 2: sub-type 7 is the hero's mall currency (the item mall has the others).
enum class ItemMallMessage : uint8_t {
    kShow = 1,
    kHeader = 2,
    kItem = 3,
    kItemDetail = 4,
    kBulletinTitle = 5,
    kBulletinBody = 6,
    kCurrency = 7,
};

// Type 145 (short and long), byte 2: the reward lottery; the server's 6 is taken as 7.
enum class LotteryMessage : uint8_t {
    kPrize = 2,
    kPrizeText = 3,
    kRollStart = 4,
    kResult = 5,
    kOpen = 6,
    kShown = 7,
};

// Type 164, byte 2: the experience gourd and one entry of its claim list.
enum class GourdMessage : uint8_t { kGourd = 1, kClaimEntry = 2 };

// Type 146, byte 2: the point-card consignment.
enum class ConsignMessage : uint8_t { kHide = 0, kShow = 1, kMarketEntry = 2, kOwnEntry = 3 };

// The changes of the summoned pets' list (type 44, byte 2), each about the pet whose id
// follows.
enum class SummonedPetMessage : uint8_t {
    kGone = 0,
    kSummoned = 1,
    kValues = 2,
    kValue3 = 3,
    kValue4 = 4,
    kOrderState = 5,
    kCombatMode = 6,
    kValue7 = 7,
    kValue8 = 8,
};

// Sub-types of the pet records (type 161, byte 2): the own pets, then the trade partner's
// and the shop's, the skills and the catch.
enum class PetMessage : uint8_t {
    kPet = 1,
    kAptitudes = 2,
    kOut = 3,
    kSummonCountdown = 4,
    kExperience = 5,
    kValues = 6,
    kLifespan = 7,
    kLoyalty = 8,
    kName = 9,
    kRemoved = 10,
    kHp = 11,
    kMp = 12,
    kAttack = 13,
    kDefence = 14,
    kMagicAttack = 15,
    kMagicDefence = 16,
    kDodge = 17,
    kPoints = 18,
    kSkill = 19,
    kCriticalRate = 20,
    kSkillText = 21,
    kAutoCast = 22,
    kOtherPet = 23,
    kOtherAptitudes = 24,
    kOtherSkills = 25,
    kColour = 26,
    kSkillCooldown = 27,
    kBound = 28,
    kHitAndDodge = 29,
    kBaseValues = 30,
    kCatchVerdict = 31,
};

// Sub-types of the equipment view records (type 86, byte 2): the player's words, the
// nine items by their tag, the figure (short and full form).
enum class LookMessage : uint8_t {
    kPlayer = 0,
    kFirstItem = 'e',
    kLastItem = 'm',
    kFullFigure = 0xFE,
    kFigure = 0xFF,
};

// The character sheet's tribe tab records of message 149, by their tag (byte 2 of the
// short form); the other tags belong to the tribe window.
enum class TribeSheetMessage : uint8_t {
    kNotice = 'P',
    kStanding = 'Q',
    kMember = '[',
    kMemberDetail = '\\',
    kApplicant = ']',
    kApplicantDetail = '^',
    kMemberGone = '_',
    kApplicantGone = '`',
};

// The tribe window's records of message 149 (and of the status window, the join and visit
// lists and the tribe table it hands on), by their tag (byte 2 of the short form).
enum class TribeMessage : uint8_t {
    kRosterHeader = 0x0A,
    kMemberRow = 0x0B,
    kMemberDetail = 0x0C,
    kMemberGone = 0x0D,
    kStateValues = 0x0E,
    kApplicantHeader = 0x14,
    kApplicantRow = 0x15,
    kApplicantDetail = 0x16,
    kApplicantGone = 0x17,
    kSkillHeader = 0x1E,
    kSkillRow = 0x1F,
    kResearch = 0x20,
    kResearchCleared = 0x21,
    kNoticeHeader = 0x28,
    kEventsHeader = 0x29,
    kWarHeader = 0x32,
    kWarRow = 0x33,
    kWarText = 0x34,
    kJoinList = 0x35,
    kVisitList = 0x36,
    kFundsHeader = 0x3C,
    kFunds = 0x3D,
    kOwnDonation = 0x3E,
    kStateHeader = 0x46,
    kStateFigures = 0x47,
    kTribeTableRow = 0x61,
    kHide = 0xFF,
};

// The kinds of a tribe join or visit list record (the byte after the tag).
enum class TribeListMessage : uint8_t {
    kStart = 1,
    kRow = 2,
};

// Sub-types of the team message (type 84, byte 2).
enum class TeamMessage : uint8_t {
    kMemberLeft = 0,
    kLeader = 1,
    kMemberJoined = 2,
    kHitPoints = 3,
    kSecondGauge = 4,
    kLevel = 5,
    kPosition = 10,
    kMarkers12 = 12,         // the marker lists of the maps
    kSingleMarker = 20,
    kMarkers21 = 21,
    kMarkers22 = 22,
    kLootMode = 23,          // the loot mode table's index
    kLootQuality = 24,       // the loot quality table's index
    kDice = 25,              // a loot item the team throws dice for
    kDistribute = 26,        // a loot item the leader hands out
    kPet = 27,
    kPetGauge = 28,
    kProfession = 29,
    kDissolved = 255,
};

// Sub-types of message 169 for a master's own windows: the star window, the declaration
// editor and the separation list with its show and clear actions.
enum class MasterStarMessage : uint8_t {
    kStarLevel = 12,
    kDeclaration = 13,
    kRelation = 14,
    kRelationAction = 15,
};

// Long message types (byte 4 of FF FF N N type ...).
enum class LongMessageType : uint8_t {
    kSystemNotice = 34,
    kTrade = 38,
    kAnnouncement = 39,
    kItemText = 49,
    kShopGoodsText = 51,
    kPawnItemText = 52,
    kSkillText = 53,
    kLearnSecondText = 54,
    kSkillLevelText = 55,
    kStatusText = 57,
    kTalk = 58,
    kTips = 59,
    kQuestFlags = 61,
    kChatLogText = 62,
    kMail = 77,
    kQuestList = 81,
    kLookData = 86,
    kTakeTask = 87,
    kSecondTextDisplay = 93,
    kLottery = 145,
    kTribe = 149,
    kTitleAndGroup = 162,
    kBook = 166,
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

// --- the message table ---

// What this client does with a row's records.
enum class MessageStatus : uint8_t {
    kHandled,     // the handler acts on them
    kNotBuilt,    // the window or model they feed does not exist yet: counted, logged once
    kIgnored,     // dropped on purpose
};

enum class RecordForm : uint8_t { kShort, kLong };

// Every sub-type of a type that has no row of its own.
constexpr int kAnySubType = -1;

// The whole record (short: length, type, payload; long: FF FF, 16-bit length, type,
// payload) in the caller's writable buffer of capacity bytes.
using MessageHandler = void (*)(uint8_t* message, size_t capacity);

struct MessageRow {
    RecordForm form;
    uint8_t type;
    int subType;              // byte 2 of a short record, byte 5 of a long one; or kAnySubType
    const char* name;
    MessageHandler handler;   // null unless handled
    MessageStatus status;
};

// Every row, short records first, each type's sub-type rows before its catch-all row.
std::span<const MessageRow> MessageTable();

// The row for a record: its sub-type's row, else its type's catch-all row; null when the
// type has no row at all.
const MessageRow* FindMessageRow(RecordForm form, uint8_t type, uint8_t subType);

// A short map change record (message) that the one right behind it (next, nextLength
// bytes) replaces, in place of its row: true when both load a map, and then only what
// the next does not do again is done.
bool PassReplacedMapChange(uint8_t* message, size_t capacity, const uint8_t* next, size_t nextLength);
