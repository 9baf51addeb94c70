#include "protocol/attributemsg.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/appsound.h"
#include "core/clientconfig.h"
#include "core/formulas.h"
#include "core/shellscreens.h"
#include "core/textconv.h"
#include "core/textfile.h"
#include "game/inventorylinks.h"
#include "game/screenmessages.h"
#include "model/herodata.h"
#include "net/recordreader.h"
#include "net/trace.h"
#include "protocol/charactermsg.h"
#include "protocol/messagetable.h"
#include "protocol/stallshopcalls.h"
#include "ui/linktag.h"
#include "protocol/socialnotices.h"
#include "world/personaction.h"
#include "world/personupdates.h"


namespace {

constexpr char kFullWidthColon[] = "：";

// Writes the readable description of what a handler set over the message buffer.
void Describe(uint8_t* message, size_t capacity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void Describe(uint8_t* message, size_t capacity, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    CopyField(reinterpret_cast<char*>(message), std::min(capacity, kRouteTextBytes), text);
}

// A received text into a field: bounded, terminated, display-converted.
void TakeText(const RecordReader& r, size_t offset, char* field, size_t size, size_t maxChars = SIZE_MAX) {
    std::memset(field, 0, size);
    r.Text(offset, field, size, maxChars);
    ToDisplayTextInPlace(field);
}

void RebuildExpBar(HeroData& hero) {
    if (hero.experienceToNext == 0) hero.experienceToNext = 1;
    RefreshExpBar(g_WinGame);
}

int32_t StaminaFromByte(uint8_t value) { return value > 200 ? int32_t(value) - 256 : value; }

// The own person died: the hero's attack ends, the screen shows and asks for its description.
void OwnDeath(HeroData& hero) {
    PlaySoundEffect(hero.sex == 1 ? 2001 : 2044);
    hero.attackTargetId = 0;
    hero.attackTarget = nullptr;
    ShowGameScreen(g_WinGame, true);
    SendDescribeSelf();
}

// The attributes that only store a number of the record at byte 3 in a field of
// HeroData, optionally described for the trace and followed by a window update.
enum class Width { kU8, kU16, kI32 };
struct NumberAttribute {
    HeroAttribute id;
    Width width;
    int32_t* (*field)(HeroData&);  // null: the number is taken and kept nowhere
    const char* describe;       // printf format with the value; null: no description
    void (*after)(HeroData&);   // null: nothing further
};

void AllocationChanged(HeroData&) { ResetSheetAllocation(); }
void MoneyChanged(HeroData& hero) { ShopMoneyChanged(hero.money); }

#define ZV_FIELD(member) [](HeroData& h) { return &h.member; }
constexpr NumberAttribute kNumberAttributes[] = {
    {HeroAttribute::kTalentFirst, Width::kU16, ZV_FIELD(talents[0]), "体魄天赋 %d", AllocationChanged},
    {HeroAttribute{11}, Width::kU16, ZV_FIELD(talents[1]), "精神天赋 %d", AllocationChanged},
    {HeroAttribute{12}, Width::kU16, ZV_FIELD(talents[2]), "力量天赋 %d", AllocationChanged},
    {HeroAttribute{13}, Width::kU16, ZV_FIELD(talents[3]), "耐力天赋 %d", AllocationChanged},
    {HeroAttribute::kTalentLast, Width::kU16, ZV_FIELD(talents[4]), "敏捷天赋 %d", AllocationChanged},
    {HeroAttribute::kCriticalRate, Width::kU16, ZV_FIELD(criticalRate), nullptr, nullptr},
    {HeroAttribute::kPotential, Width::kI32, ZV_FIELD(potential), "潜能 %d", nullptr},
    {HeroAttribute::kMerit, Width::kI32, ZV_FIELD(merit), "功德 %d", nullptr},
    {HeroAttribute::kAttributePoints, Width::kU16, ZV_FIELD(attributePoints), "属性点 %d", AllocationChanged},
    {HeroAttribute::kAttribute46, Width::kI32, nullptr, nullptr, nullptr},
    {HeroAttribute::kOccupationLevel, Width::kI32, ZV_FIELD(occupationLevel), "职业等级 %d", nullptr},
    {HeroAttribute::kOccupationExperience, Width::kI32, ZV_FIELD(occupationExperience), "职业经验 %d", nullptr},
    {HeroAttribute::kVirtueFirst, Width::kI32, ZV_FIELD(virtues[0]), "仁爱 %d", nullptr},
    {HeroAttribute{61}, Width::kI32, ZV_FIELD(virtues[1]), "正义 %d", nullptr},
    {HeroAttribute{62}, Width::kI32, ZV_FIELD(virtues[2]), "忠实 %d", nullptr},
    {HeroAttribute{63}, Width::kI32, ZV_FIELD(virtues[3]), "诚信 %d", nullptr},
    {HeroAttribute{64}, Width::kI32, ZV_FIELD(virtues[4]), "勇敢 %d", nullptr},
    {HeroAttribute{65}, Width::kI32, ZV_FIELD(virtues[5]), "智谋 %d", nullptr},
    {HeroAttribute{66}, Width::kI32, ZV_FIELD(virtues[6]), "信仰 %d", nullptr},
    {HeroAttribute::kVirtueLast, Width::kI32, ZV_FIELD(virtues[7]), "贡献 %d", nullptr},
    {HeroAttribute::kMoney, Width::kI32, ZV_FIELD(money), "现金 %d", MoneyChanged},
    {HeroAttribute::kDeposit, Width::kI32, ZV_FIELD(deposit), "存款 %d", nullptr},
    {HeroAttribute::kTroopKind, Width::kU8, ZV_FIELD(troopKind), "兵种 %d", nullptr},
    {HeroAttribute::kTroopStrength, Width::kU16, ZV_FIELD(troopStrength), "兵力 %d", nullptr},
    {HeroAttribute{202}, Width::kU8, ZV_FIELD(equipmentDegree), "装备度 %d", nullptr},
    {HeroAttribute{203}, Width::kU8, ZV_FIELD(training), "训练度 %d", nullptr},
    {HeroAttribute{204}, Width::kU8, ZV_FIELD(morale), "士气 %d", nullptr},
    {HeroAttribute::kActionPoints, Width::kU8, ZV_FIELD(actionPoints), "行动力 %d", nullptr},
    {HeroAttribute::kDodge, Width::kI32, ZV_FIELD(dodge), nullptr, nullptr},
    {HeroAttribute::kHit, Width::kI32, ZV_FIELD(hit), nullptr, nullptr},
};

// The attributes that only store a received text (display-converted) in a field.
struct TextAttribute {
    HeroAttribute id;
    char* (*field)(HeroData&);
    size_t size;
    size_t maxChars;
    const char* describe;       // printf format with the text; null: no description
};
constexpr TextAttribute kTextAttributes[] = {
    {HeroAttribute::kDescription, ZV_FIELD(description[0]), sizeof HeroData::description, SIZE_MAX, nullptr},
    {HeroAttribute::kClassName, ZV_FIELD(className[0]), sizeof HeroData::className, 39, nullptr},
    {HeroAttribute::kSecondName, ZV_FIELD(secondName[0]), sizeof HeroData::secondName, 19, nullptr},
    {HeroAttribute::kCountry, ZV_FIELD(country[0]), sizeof HeroData::country, 19, "国家 %s"},
    {HeroAttribute::kOccupation, ZV_FIELD(occupation[0]), sizeof HeroData::occupation, 19, "职业 %s"},
    {HeroAttribute::kTitle, ZV_FIELD(title[0]), sizeof HeroData::title, 19, "头衔 %s"},
};
#undef ZV_FIELD

// Stores a table attribute; false when the id is not in the tables or the record is short.
bool StoreTableAttribute(HeroAttribute id, const RecordReader& r, HeroData& hero, uint8_t* message,
                         size_t capacity) {
    for (const NumberAttribute& a : kNumberAttributes) {
        if (a.id != id) continue;
        static constexpr size_t kBytes[] = {1, 2, 4};
        if (!r.Has(3, kBytes[static_cast<int>(a.width)])) return true;
        const int32_t value = a.width == Width::kU8 ? r.U8(3) : a.width == Width::kU16 ? r.U16(3) : r.I32(3);
        if (a.field != nullptr) *a.field(hero) = value;
        if (a.after != nullptr) a.after(hero);
        if (a.describe != nullptr) Describe(message, capacity, a.describe, value);
        return true;
    }
    for (const TextAttribute& a : kTextAttributes) {
        if (a.id != id) continue;
        char* field = a.field(hero);
        TakeText(r, 3, field, a.size, a.maxChars);
        if (a.describe != nullptr) Describe(message, capacity, a.describe, field);
        return true;
    }
    return false;
}

struct Toggle {
    int id;
    int toggle;
};
// Settings toggles of attributes 121-127 and the channel toggles of 130-137.
constexpr Toggle kSettingToggles[] = {{121, 5}, {122, 7}, {123, 4}, {124, 10}, {125, 8}, {126, 9}, {127, 6},
                                      {130, 19}, {131, 15}, {132, 14}, {133, 13}, {134, 18}, {135, 16},
                                      {136, 17}, {137, 20}};
// Attribute 166: the toggle each of bytes 3..17 sets.
constexpr int kInitialToggles[15] = {4, 5, 6, 7, 8, 9, 10, 15, 20, 13, 16, 18, 19, 17, 14};

// What an attribute's setter gets: the record, the hero, and the message buffer that its
// description replaces for the trace.
struct AttributeRecord {
    const RecordReader& r;
    HeroData& hero;
    uint8_t* message;
    size_t capacity;
    HeroAttribute id;

    // The record holds count bytes after the id.
    bool Need(size_t count) const { return r.Has(3, count); }
    template <class... Values>
    void Describe(const char* format, Values... values) const {
        ::Describe(message, capacity, format, values...);
    }
};

// A person's byte (class, death, attribute 245) by the person's id.
void SetPersonByte(AttributeRecord& a) {
    if (!a.Need(5)) return;
    const int32_t who = a.r.I32(3);
    const uint8_t value = a.r.U8(7);
    if (a.id == HeroAttribute::kPersonClass)
        SetPersonClass(who, value);
    else if (a.id == HeroAttribute::kPersonAttribute245)
        SetPersonAttribute245(who, value);
    else if (SetPersonDead(who, value != 0) && value != 0)
        OwnDeath(a.hero);
}

void SetHeroName(AttributeRecord& a) {
    HeroData& hero = a.hero;
    TakeText(a.r, 3, hero.name, sizeof hero.name, 19);
    AppShell().UpdateTitle();
    a.Describe("中文名字:%s", hero.name);
}

void SetPersonNameAttribute(AttributeRecord& a) {
    if (!a.Need(4)) return;
    char name[40];
    TakeText(a.r, 7, name, sizeof name, 39);
    SetPersonName(a.r.I32(3), name);
}

void SetBagItemName(AttributeRecord& a) {
    if (!a.Need(35)) return;
    uint8_t record[31];
    a.r.Bytes(7, record, sizeof record);
    RenameBagItem(g_WinGame, a.r.I32(3), record);
}

void SetHp(AttributeRecord& a) {
    if (!a.Need(2)) return;
    if (OwnPersonDead()) return;
    HeroData& hero = a.hero;
    hero.hp = a.r.U16(3);
    if (hero.hp > hero.maxHp) hero.hp = hero.maxHp;
    RefreshHpBar(g_WinGame);
    a.Describe("ＨＰ %d", hero.hp);
}

void SetMaxHp(AttributeRecord& a) {
    if (!a.Need(2)) return;
    HeroData& hero = a.hero;
    hero.maxHp = a.r.U16(3);
    if (hero.hp > hero.maxHp) hero.hp = hero.maxHp;
    if (hero.maxHp > 0) {
        a.Describe("最大ＨＰ %d", hero.maxHp);
        RefreshHpBar(g_WinGame);
    }
}

// MP and its maximum.
void SetMp(AttributeRecord& a) {
    if (!a.Need(2)) return;
    HeroData& hero = a.hero;
    const bool current = a.id == HeroAttribute::kMp;
    if (current) {
        hero.mp = a.r.U16(3);
    } else {
        hero.maxMp = a.r.U16(3);
    }
    if (hero.mp > hero.maxMp) hero.mp = hero.maxMp;
    if (hero.maxMp > 0) {
        if (current) {
            a.Describe("ＭＰ %d", hero.mp);
        } else {
            a.Describe("最大ＭＰ %d", hero.maxMp);
        }
        RefreshMpBar(g_WinGame, false);
    }
}

// Attack, defence and their magic forms: the low and the high value.
void SetCombatPair(AttributeRecord& a) {
    if (!a.Need(4)) return;
    HeroData& hero = a.hero;
    int32_t* low[4] = {&hero.attack, &hero.defence, &hero.magicAttack, &hero.magicDefence};
    int32_t* high[4] = {&hero.attackMax, &hero.defenceMax, &hero.magicAttackMax, &hero.magicDefenceMax};
    static const char* const kTexts[4] = {"攻击力 %d", "防御力 %d", "法攻 %d", "法防 %d"};
    const int which = static_cast<int>(a.id) - static_cast<int>(HeroAttribute::kAttack);
    *low[which] = a.r.U16(3);
    *high[which] = a.r.U16(5);
    a.Describe(kTexts[which], *low[which]);
}

void SetSpellPoints(AttributeRecord& a) {
    if (!a.Need(1)) return;
    HeroData& hero = a.hero;
    hero.spellPoints = a.r.U8(3);
    if (hero.spellPoints > hero.maxSpellPoints) hero.spellPoints = hero.maxSpellPoints;
    a.Describe("法力 %d", hero.spellPoints);
}

void SetMaxSpellPoints(AttributeRecord& a) {
    if (!a.Need(1)) return;
    HeroData& hero = a.hero;
    hero.maxSpellPoints = a.r.U8(3);
    if (hero.spellPoints > hero.maxSpellPoints) hero.spellPoints = hero.maxSpellPoints;
    TheHeroView().hideSecondBar = hero.maxSpellPoints > 1 ? 1 : 0;
    a.Describe("最大法力 %d", hero.maxSpellPoints);
}

void SetQuestFlagBits(AttributeRecord& a) {
    // Bytes 3 .. n-1: the record's terminator is not a flag byte.
    HeroData& hero = a.hero;
    size_t n = a.r.U8(0);
    for (size_t i = 3; i < n && i - 3 < sizeof hero.QuestFlagBits && a.r.Has(i, 1); ++i) {
        hero.QuestFlagBits[i - 3] = a.r.U8(i);
    }
}

void SetQuestFlagAttribute(AttributeRecord& a) {
    if (!a.Need(5)) return;
    int32_t flag = a.r.I32(3);
    if (flag < 0 || flag >= HeroData::kQuestFlagBytes * 8) return;
    a.hero.SetQuestFlag(flag, a.r.U8(7) != 0);
    RefreshQuestMarkers(flag);
}

void SetExperience(AttributeRecord& a) {
    if (!a.Need(10)) return;
    HeroData& hero = a.hero;
    hero.totalExperience = int64_t(a.r.U16(3)) * 10000000000LL + a.r.I32(5);
    int32_t levelExperience = a.r.I32(9);
    if (levelExperience != hero.experience) {
        hero.experienceGain = static_cast<int32_t>(int64_t(levelExperience) - hero.experience);
        hero.experienceGainFlag = 1;
    }
    hero.experience = levelExperience;
    RebuildExpBar(hero);
    a.Describe("经验 %d", a.r.I32(3));
}

void SetLevel(AttributeRecord& a) {
    if (!a.Need(6)) return;
    HeroData& hero = a.hero;
    int32_t level = a.r.U16(3);
    if (level > hero.level) hero.levelUpFlag = 1;
    hero.level = level;
    hero.experienceToNext = a.r.I32(5);
    RefreshQuestMarkers(-1);
    RebuildExpBar(hero);
    a.Describe("等级 %d", hero.level);
}

void SetTribe(AttributeRecord& a) {
    if (!a.Need(1)) return;
    a.hero.tribePosition = a.r.U8(3);
    TakeText(a.r, 4, a.hero.tribeName, sizeof a.hero.tribeName, 39);
}

void SetStamina(AttributeRecord& a) {
    if (!a.Need(1)) return;
    a.hero.stamina = StaminaFromByte(a.r.U8(3));
    a.Describe("体力 %d", a.hero.stamina);
}

void SetBagPages(AttributeRecord& a) {
    if (!a.Need(4)) return;
    SetBagPageFlags(a.r.I32(3));
}

void SetStallNameAttribute(AttributeRecord& a) {
    char name[256];
    TakeText(a.r, 3, name, sizeof name);
    SetStallName(name);
}

void SetPersonStallAttribute(AttributeRecord& a) {
    if (!a.Need(4)) return;
    char title[20] = {};
    a.r.Text(7, title, sizeof title, 19);
    TrimBrokenDbcsTail(title);
    ToDisplayTextInPlace(title);
    SetPersonStall(a.r.I32(3), title);
}

void SetMouseButtons(AttributeRecord& a) {
    if (!a.Need(1)) return;
    if (a.r.U8(3) <= 1) MouseButtonConvention = a.r.U8(3);
}

void SetScreenMode(AttributeRecord& a) {
    if (!a.Need(1)) return;
    uint8_t mode = a.r.U8(3);
    ShellLink& shell = AppShell();
    bool full = shell.IsFullScreen();
    if (mode == 1 && !full) shell.ApplyScreenMode(true);
    if (mode == 0 && full) shell.ApplyScreenMode(false);
}

void SetCastFlag(AttributeRecord& a) {
    if (!a.Need(1)) return;
    a.hero.castFlag = a.r.U8(3) != 0 ? 1 : 0;
}

void SetHeroNumber(AttributeRecord& a) {
    if (!a.Need(4)) return;
    HeroData& hero = a.hero;
    hero.heroNumber = a.r.I32(3);
    TakeText(a.r, 7, hero.name, sizeof hero.name, 19);
    AppShell().UpdateTitle();
}

void SetInitialPerson(AttributeRecord& a) {
    if (!a.Need(43)) return;
    HeroData& hero = a.hero;
    const RecordReader& r = a.r;
    hero.sex = r.U8(3);
    TakeText(r, 4, hero.className, sizeof hero.className, 8);
    if (char* blank = std::strchr(hero.className, ' ')) *blank = 0;
    TakeText(r, 12, hero.secondName, sizeof hero.secondName, 8);
    TakeText(r, 20, hero.tribeName, sizeof hero.tribeName, 10);
    TakeText(r, 30, hero.country, sizeof hero.country, 8);
    std::memset(hero.occupation, 0, sizeof hero.occupation);
    std::memset(hero.titles, 0, sizeof hero.titles);  // the count keeps its value
    TakeText(r, 38, hero.occupation, sizeof hero.occupation, 8);
    TakeText(r, 46, hero.title, sizeof hero.title, 19);
    a.Describe("初始化1:性别:%d, 国家:%s, 职业:%s, 头衔:%s", hero.sex, hero.country, hero.occupation, hero.title);
}

void SetInitialTalents(AttributeRecord& a) {
    if (!a.Need(10)) return;
    HeroData& hero = a.hero;
    for (int i = 0; i < 5; ++i) hero.talents[i] = a.r.U16(3 + 2 * i);
    a.Describe("初始化2:体魄 %d, 灵性 %d, 力量 %d, 耐力 %d, 速度 %d", hero.talents[0], hero.talents[1],
               hero.talents[2], hero.talents[3], hero.talents[4]);
}

void SetInitialVitals(AttributeRecord& a) {
    if (!a.Need(28)) return;
    HeroData& hero = a.hero;
    const RecordReader& r = a.r;
    hero.hp = r.U16(3);
    hero.maxHp = r.U16(5);
    hero.mp = r.U16(7);
    hero.maxMp = r.U16(9);
    hero.attack = r.U16(11);
    hero.attackMax = r.U16(13);
    hero.defence = r.U16(15);
    hero.defenceMax = r.U16(17);
    hero.magicAttack = r.U16(19);
    hero.magicAttackMax = r.U16(21);
    hero.magicDefence = r.U16(23);
    hero.magicDefenceMax = r.U16(25);
    hero.spellPoints = r.U8(29);
    hero.maxSpellPoints = r.U8(30);
    TheHeroView().hideSecondBar = hero.maxSpellPoints > 1 ? 1 : 0;
    TakeText(r, 31, hero.description, sizeof hero.description);
    RefreshHpBar(g_WinGame);
    RefreshMpBar(g_WinGame, hero.maxMp < 1 || hero.maxMp < hero.mp);
    a.Describe("初始化3:HP:%d/%d, MP:%d/%d, 攻击:%d, 防御:%d, 法攻:%d, 法防:%d, 躲闪:%d", hero.hp, hero.maxHp,
               hero.mp, hero.maxMp, hero.attack, hero.defence, hero.magicAttack, hero.magicDefence, hero.dodge);
}

void SetInitialExperience(AttributeRecord& a) {
    if (!a.Need(34)) return;
    HeroData& hero = a.hero;
    const RecordReader& r = a.r;
    hero.totalExperience = int64_t(r.U16(3)) * 10000000000LL + r.I32(5);
    hero.potential = r.I32(9);
    hero.merit = r.I32(13);
    hero.attributePoints = r.U16(17);
    hero.level = r.U16(19);
    hero.experience = r.I32(21);
    hero.experienceToNext = r.I32(25);
    hero.money = r.I32(29);
    hero.deposit = r.I32(33);
    RebuildExpBar(hero);
    ResetSheetAllocation();
    ShopMoneyChanged(hero.money);
    a.Describe("初始化4:经验:%d, 潜能:%d, 属性:%d, 等级:%d,  金钱:%d", hero.experience, hero.potential,
               hero.attributePoints, hero.level, hero.money);
}

void SetInitialVirtues(AttributeRecord& a) {
    if (!a.Need(39)) return;
    HeroData& hero = a.hero;
    const RecordReader& r = a.r;
    for (int i = 0; i < 8; ++i) hero.virtues[i] = r.I32(3 + 4 * i);
    hero.stamina = StaminaFromByte(r.U8(35));
    hero.occupationLevel = r.U16(36);
    hero.occupationExperience = r.I32(38);
    a.Describe("初始化5:仁爱:%d, 正义:%d, 忠实:%d, 诚信:%d, 勇敢:%d, 智谋:%d, 信仰:%d, 贡献:%d, 体力:%d",
               hero.virtues[0], hero.virtues[1], hero.virtues[2], hero.virtues[3], hero.virtues[4],
               hero.virtues[5], hero.virtues[6], hero.virtues[7], hero.stamina);
}

void SetInitialToggles(AttributeRecord& a) {
    if (!a.Need(15)) return;
    for (int i = 0; i < 15; ++i) SetSettingToggle(g_WinGame, kInitialToggles[i], a.r.U8(3 + i));
}

void SetAttribute177(AttributeRecord& a) {
    if (!a.Need(1)) return;
    SetOwnAttribute177(a.r.U8(3) != 0);
    if (a.r.U8(3) != 0) {
        HeroData& hero = a.hero;
        hero.targetId = 0;
        hero.targetIsPlayer = 0;
        hero.attackTargetId = 0;
        hero.attackTarget = nullptr;
    }
}

void SetPersonAttribute209Attribute(AttributeRecord& a) {
    if (!a.Need(7)) return;
    SetPersonAttribute209(a.r.I32(3), a.r.U8(7), a.r.U16(8));
}

void SetRunMode(AttributeRecord& a) {
    if (!a.Need(1)) return;
    g_ClientConfig.RunMode = a.r.U8(3) != 0 ? 1 : 0;
}

void SetHeroMode(AttributeRecord& a) {
    if (!a.Need(1)) return;
    if (a.r.U8(3) == 1) {
        SetOwnMarked(true);
    } else {
        SetOwnMarked(false);
        StartSkillWindowCooldown(9000);
    }
}

void SetWalkFlag(AttributeRecord& a) {
    if (!a.Need(1)) return;
    if (a.r.U8(3) <= 1) a.hero.walkFlag242 = a.r.U8(3);
}

// The attributes with a setter of their own; an id in none of the tables is ignored.
struct AttributeSetter {
    HeroAttribute id;
    void (*set)(AttributeRecord&);
};
constexpr AttributeSetter kAttributeSetters[] = {
    {HeroAttribute::kPersonClass, SetPersonByte},
    {HeroAttribute::kPersonDead, SetPersonByte},
    {HeroAttribute::kPersonAttribute245, SetPersonByte},
    {HeroAttribute::kHeroName, SetHeroName},
    {HeroAttribute::kPersonName, SetPersonNameAttribute},
    {HeroAttribute::kBagItemName, SetBagItemName},
    {HeroAttribute::kHp, SetHp},
    {HeroAttribute::kMaxHp, SetMaxHp},
    {HeroAttribute::kMp, SetMp},
    {HeroAttribute::kMaxMp, SetMp},
    {HeroAttribute::kAttack, SetCombatPair},
    {HeroAttribute::kDefence, SetCombatPair},
    {HeroAttribute::kMagicAttack, SetCombatPair},
    {HeroAttribute::kMagicDefence, SetCombatPair},
    {HeroAttribute::kSpellPoints, SetSpellPoints},
    {HeroAttribute::kMaxSpellPoints, SetMaxSpellPoints},
    {HeroAttribute::kQuestFlagBits, SetQuestFlagBits},
    {HeroAttribute::kQuestFlag, SetQuestFlagAttribute},
    {HeroAttribute::kExperience, SetExperience},
    {HeroAttribute::kLevel, SetLevel},
    {HeroAttribute::kTribe, SetTribe},
    {HeroAttribute::kStamina, SetStamina},
    {HeroAttribute::kBagPages, SetBagPages},
    {HeroAttribute::kStallName, SetStallNameAttribute},
    {HeroAttribute::kPersonStall, SetPersonStallAttribute},
    {HeroAttribute::kMouseButtons, SetMouseButtons},
    {HeroAttribute::kScreenMode, SetScreenMode},
    {HeroAttribute::kCastFlag, SetCastFlag},
    {HeroAttribute::kHeroNumber, SetHeroNumber},
    {HeroAttribute::kInitialPerson, SetInitialPerson},
    {HeroAttribute::kInitialTalents, SetInitialTalents},
    {HeroAttribute::kInitialVitals, SetInitialVitals},
    {HeroAttribute::kInitialExperience, SetInitialExperience},
    {HeroAttribute::kInitialVirtues, SetInitialVirtues},
    {HeroAttribute::kInitialToggles, SetInitialToggles},
    {HeroAttribute::kAttribute177, SetAttribute177},
    {HeroAttribute::kPersonAttribute209, SetPersonAttribute209Attribute},
    {HeroAttribute::kRunMode, SetRunMode},
    {HeroAttribute::kHeroMode, SetHeroMode},
    {HeroAttribute::kWalkFlag, SetWalkFlag},
};

}  // namespace

void HandleHeroAttribute(uint8_t* message, size_t capacity) {
    RecordReader r = RecordReader::ForRecord(message, capacity);
    if (!r.Has(2, 1) || g_HeroData == nullptr) return;
    HeroData& hero = *g_HeroData;
    const int id = r.U8(2);
    using A = HeroAttribute;
    if (StoreTableAttribute(A(id), r, hero, message, capacity)) return;
    const bool channel = A(id) >= A::kChannelFirst && A(id) <= A::kChannelLast;
    if ((A(id) >= A::kSettingFirst && A(id) <= A::kSettingLast) || channel) {
        if (!r.Has(3, 1)) return;
        for (const Toggle& t : kSettingToggles) {
            if (t.id == id) SetSettingToggle(g_WinGame, t.toggle, r.U8(3));
        }
        return;
    }
    for (const AttributeSetter& s : kAttributeSetters) {
        if (s.id != A(id)) continue;
        AttributeRecord record{r, hero, message, capacity, A(id)};
        s.set(record);
        return;
    }
}

// ---------------------------------------------------------------- chat lines

void RemoveChannelPictures(char* text, size_t size) {
    if (text == nullptr || size == 0) return;
    char code[4];
    char out[512];
    for (int picture = 88; picture <= 99; ++picture) {
        std::snprintf(code, sizeof code, "#%d", picture);
        if (std::strstr(text, code) == nullptr) continue;
        size_t room = size < sizeof out ? size : sizeof out;
        std::memset(out, 0, room);
        StringReplace(text, code, "", out, room);
        CopyField(text, size, out);
    }
}


namespace {

// Channel 11: the partner's name lies between the "," after a "+digit" player link and
// the first "=" after it.
void TakeWhisperPartner(const char* text, int32_t sender) {
    if (g_HeroData == nullptr) return;
    const char* link = text;
    while ((link = std::strchr(link, '+')) != nullptr) {
        if (link[1] >= '0' && link[1] <= '9') break;
        ++link;
    }
    if (link == nullptr) return;
    const char* comma = std::strchr(link, ',');
    const char* equals = comma ? std::strchr(comma + 1, '=') : nullptr;
    if (equals == nullptr) return;
    std::memset(g_HeroData->whisperName, 0, sizeof g_HeroData->whisperName);
    CopyField(g_HeroData->whisperName, sizeof g_HeroData->whisperName, comma + 1,
              std::min<size_t>(size_t(equals - comma - 1), 19));
    g_HeroData->whisperNumber = sender;
    AddWhisperPartner(g_WinGame, g_HeroData->whisperName, sender);
}

}  // namespace

void HandleChatLine(uint8_t* message, size_t capacity) {
    RecordReader r = RecordReader::ForRecord(message, capacity);
    if (!r.Has(3, 4)) return;
    int channel = r.I8(2);
    const int32_t sender = r.I32(3);

    // Switched-off channels and black-listed senders are not shown.
    if (IsChatChannelOff(g_WinGame, channel)) return;
    if (sender > 0 && IsBlacklisted(sender)) return;

    // A line ending in a full-width colon gets a "_" so the speaker mark stays visible.
    char text[300] = {};
    r.Text(7, text, sizeof text, 299);
    RemoveChannelPictures(text, sizeof text);
    size_t length = std::strlen(text);
    if (length >= 3 && length <= 298 && std::strcmp(text + length - 2, kFullWidthColon) == 0) {
        text[length] = '_';
        text[length + 1] = 0;
    }
    if (channel != 10 && sender != 0) MaskChatText(g_WinGame, text);
    // Nearby speech shows above the speaker.
    if (sender > 0 && (channel == 6 || channel == 7 || channel == 16)) ShowSpeech(sender, text);
    if (channel == 16) channel = 6;

    // Whispers keep their text; banners go to the banner list; others get the channel picture.
    char line[512];
    if (channel == 11) {
        TakeWhisperPartner(text, sender);
        CopyField(line, sizeof line, text);
    } else if (channel == 17) {
        AddChatBanner(g_WinGame, text);
        return;
    } else {
        std::snprintf(line, sizeof line, "#%d%s", channel + 88, text);
    }
    // "#9" of the channel pictures reads as "#0" after the first character.
    ToDisplayTextInPlace(line);
    for (size_t i = 1; line[i] != 0; ++i) {
        if (line[i] == '#' && line[i + 1] == '9') line[i] = '0';
    }
    AddChatLogMessage(g_WinGame, line, sender);
    char copy[401];
    CopyField(copy, sizeof copy, text);
    StripChatLinks(copy);
    AddSystemMessage(channel, ToDisplayText(copy));
}
