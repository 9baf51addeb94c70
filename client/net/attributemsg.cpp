/*
 * Applies two kinds of received record to the client's state. HandleHeroAttribute switches on the
 * id in byte 2, checks the payload length, stores the values in g_HeroData or in a Person,
 * refreshes the dependent bars and windows, and for many ids finally replaces the message buffer
 * with a readable line. HandleChatLine passes a line through channel and blacklist checks,
 * cleaning and word masking, then hands it to speech bubbles, a banner, the chat log and the
 * system message window. Both work through the shared globals g_HeroData, OwnPerson, PersonTable
 * and g_WinGame, and through LaterHandlers for effects outside the hero's own data.
 */
#include "net/attributemsg.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/clientconfig.h"
#include "app/formulas.h"
#include "app/textconv.h"
#include "app/textfile.h"
#include "app/wordfilter.h"
#include "game/wingame.h"
#include "net/herodata.h"
#include "net/laterhandlers.h"
#include "net/recordreader.h"
#include "net/sendcommand.h"
#include "platform/clock.h"
#include "ui/chatlog.h"
#include "wnd/social/sysmsgwnd.h"
#include "world/person.h"

namespace {

constexpr char kFullWidthColon[] = "：";

// Writes the readable description of what a handler set over the message buffer.
void Describe(uint8_t* message, size_t capacity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Formats into a local buffer first and copies over the message afterwards, so the arguments are
// used up before the record is overwritten. Handlers must take what they need from the record
// before calling this. Text beyond 511 bytes is cut.
void Describe(uint8_t* message, size_t capacity, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    CopyField(reinterpret_cast<char*>(message), capacity, text);
}

// A received text into a field: bounded, terminated, display-converted.
void TakeText(const RecordReader& r, size_t offset, char* field, size_t size, size_t maxChars = SIZE_MAX) {
    // The field is cleared before the copy, so a shorter text leaves no remains of the old one.
    // The conversion then works inside the field itself.
    std::memset(field, 0, size);
    r.Text(offset, field, size, maxChars);
    ToDisplayTextInPlace(field);
}

// Callers must pass a maximum above zero, because it is the divisor. With full 120, current 30 and
// maximum 40 the width is 120 * 30 / 40 = 90; a current value above the maximum gives the full
// width instead of overshooting.
int Bar(int full, int64_t current, int64_t maximum) {
    if (current > maximum) return full;
    return static_cast<int>(full * current / maximum);
}

// A maximum of zero or less leaves the bar as it was, which also keeps Bar from dividing by zero.
void RebuildHpBar(const HeroData& hero) {
    if (g_WinGame == nullptr || hero.maxHp <= 0) return;
    g_WinGame->SetBarWidth(WinGame::kHpBar, Bar(g_WinGame->barFullWidth[WinGame::kHpBar], hero.hp, hero.maxHp));
}

void RebuildMpBar(const HeroData& hero) {
    if (g_WinGame == nullptr || hero.maxMp <= 0) return;
    g_WinGame->SetBarWidth(WinGame::kMpBar, Bar(g_WinGame->barFullWidth[WinGame::kMpBar], hero.mp, hero.maxMp));
}

void RebuildExpBar(HeroData& hero) {
    // A zero requirement is stored as 1 in the hero data itself, so the divisions below have a
    // non-zero divisor even when the window does not exist yet.
    if (hero.experienceToNext == 0) hero.experienceToNext = 1;
    if (g_WinGame == nullptr) return;
    int full = g_WinGame->barFullWidth[WinGame::kExpBar];
    int64_t e = hero.experience;
    int64_t m = hero.experienceToNext;
    int width;
    if (e >= m) {
        width = full;
    } else if (e <= 99999) {
        width = static_cast<int>(full * e / m);
    } else {
        // From 100000 experience on, both sides are divided by 100 before the ratio is taken. With
        // full 100, e 250000 and m 1000000 this gives 100 * 2500 / 10000 = 25. The product is
        // computed in 64 bits in both branches.
        int64_t m100 = m / 100;
        width = m100 > 0 ? static_cast<int>(full * (e / 100) / m100) : full;
    }
    g_WinGame->SetBarWidth(WinGame::kExpBar, width);
}

void SetSpellReady(int32_t maximum) {
    if (g_WinGame != nullptr) g_WinGame->spellReady = maximum > 1 ? 1 : 0;
}

// Values up to 200 are taken as they are and higher ones as negative numbers: 200 stays 200, 201
// becomes -55 and 255 becomes -1.
int32_t StaminaFromByte(uint8_t value) { return value > 200 ? int32_t(value) - 256 : value; }

// Every NPC with quests in view, in slot order up to the first empty slot.
void RefreshQuestNpcs(int32_t promotedFlag) {
    for (Person* p : PersonTable) {
        // The scan ends at the first empty slot, whereas ShowSpeech skips empty slots and searches
        // on.
        if (p == nullptr) break;
        if (p->serverId >= 0 && p->classByte == 128) GetLaterHandlers().RefreshQuestMarker(p, promotedFlag);
    }
}

// Recomputes the flag from the current state of all channels, so it must run after the toggles
// have been set, not before.
void UpdateChatEnabled() {
    if (g_WinGame != nullptr) g_WinGame->chatEnabled = GetLaterHandlers().AreAllChannelsOff() ? 0 : 1;
}

// Death of the player's own person: besides the dead flag and action state that other persons get,
// it plays a sound chosen by sex, drops the attack target, shows the game window, queues the stand
// action and sends a command.
void OwnDeath(HeroData& hero, Person* own) {
    LaterHandlers& later = GetLaterHandlers();
    later.PlaySoundEffect(hero.sex == 1 ? 2001 : 2044);
    own->dead = 1;
    hero.attackTargetId = 0;
    hero.attackTarget = nullptr;
    own->actionState = 3;
    if (g_WinGame != nullptr) g_WinGame->Show(true);
    own->QueueAction(own->StandAction(), 0);
    char line[] = "desc me\r\n";
    // The length sent is that of the string with its line end, 9 bytes, without the terminating
    // zero.
    SendCommand(line, static_cast<int>(std::strlen(line)));
}

// Maps an attribute id to the toggle number it sets. The numbers follow no arithmetic rule, so the
// handler searches the table instead of computing them.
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

}  // namespace

// Layout of the record: byte 0 is used as its length, byte 2 is the attribute id and the payload
// starts at byte 3. A record too short for its id is dropped by an early return, before any field
// is changed. Cases that call desc have taken their values from the record by then, because desc
// overwrites the buffer.
void HandleHeroAttribute(uint8_t* message, size_t capacity) {
    RecordReader r = RecordReader::ForRecord(message, capacity);
    if (!r.Has(2, 1) || g_HeroData == nullptr) return;
    HeroData& hero = *g_HeroData;
    LaterHandlers& later = GetLaterHandlers();
    const int id = r.U8(2);
    // Counts payload bytes from offset 3, so need(4) covers bytes 3 to 6, exactly one I32(3).
    auto need = [&](size_t count) { return r.Has(3, count); };
    auto desc = [&](const char* format, auto... values) {
        Describe(message, capacity, format, values...);
    };

    switch (id) {
    case 1:
    case 2:
    case 245: {
        if (!r.Has(3, 5)) return;
        Person* p = FindPersonById(r.I32(3));
        if (p == nullptr) return;
        uint8_t value = r.U8(7);
        if (id == 1) {
            p->classByte = value;
        } else if (id == 245) {
            p->attribute245 = value;
        } else if (p == OwnPerson) {
            // For the own person a non-zero value runs the whole death sequence, while zero only
            // resets the two state fields. Other persons just get the matching flag and action
            // state.
            if (value != 0) {
                OwnDeath(hero, p);
            } else {
                p->dead = 0;
                p->actionState = 0;
            }
        } else {
            p->dead = value != 0 ? 1 : 0;
            p->actionState = value != 0 ? 3 : 0;
        }
        return;
    }
    case 4:
        TakeText(r, 3, hero.name, sizeof hero.name, 19);
        later.UpdateTitle();
        desc("中文名字:%s", hero.name);
        return;
    case 5: {
        if (!r.Has(3, 4)) return;
        Person* p = FindTablePersonById(r.I32(3));
        if (p != nullptr) TakeText(r, 7, p->name, sizeof p->name, 39);
        return;
    }
    case 6: {
        if (!r.Has(3, 35)) return;
        uint8_t record[31];
        r.Bytes(7, record, sizeof record);
        later.RenameBagItem(r.I32(3), record);
        return;
    }
    case 10: case 11: case 12: case 13: case 14: {
        if (!need(2)) return;
        static const char* const kTexts[5] = {"体魄天赋 %d", "精神天赋 %d", "力量天赋 %d", "耐力天赋 %d",
                                              "敏捷天赋 %d"};
        // The id selects the slot directly: 10 is talent 0 and 14 is talent 4. The same offset
        // picks the text below.
        hero.talents[id - 10] = r.U16(3);
        later.ResetAllocation();
        desc(kTexts[id - 10], hero.talents[id - 10]);
        return;
    }
    case 20:
        if (!need(2)) return;
        // Hit points that arrive while the own person is dead are ignored; attribute 2 with value
        // 0 has to clear the flag first.
        if (OwnPerson != nullptr && OwnPerson->dead) return;
        hero.hp = r.U16(3);
        // The clamp uses the maximum known at this moment, so order matters: 500 points against a
        // maximum of 300 are stored as 300, and a later maximum of 600 does not bring back the
        // rest.
        if (hero.hp > hero.maxHp) hero.hp = hero.maxHp;
        RebuildHpBar(hero);
        desc("ＨＰ %d", hero.hp);
        return;
    case 21:
        if (!need(2)) return;
        hero.maxHp = r.U16(3);
        if (hero.hp > hero.maxHp) hero.hp = hero.maxHp;
        if (hero.maxHp > 0) {
            desc("最大ＨＰ %d", hero.maxHp);
            RebuildHpBar(hero);
        }
        return;
    case 22:
    case 23:
        if (!need(2)) return;
        if (id == 22) {
            hero.mp = r.U16(3);
        } else {
            hero.maxMp = r.U16(3);
        }
        if (hero.mp > hero.maxMp) hero.mp = hero.maxMp;
        // With a maximum of zero the values are still stored and clamped, but there is no
        // description and the bar keeps its width.
        if (hero.maxMp > 0) {
            if (id == 22) {
                desc("ＭＰ %d", hero.mp);
            } else {
                desc("最大ＭＰ %d", hero.maxMp);
            }
            RebuildMpBar(hero);
        }
        return;
    case 24: case 25: case 26: case 27: {
        if (!need(4)) return;
        // The two tables run in parallel, so one index picks a matching pair: id 25 gives index 1
        // and fills defence from bytes 3-4 and defenceMax from bytes 5-6. The description shows
        // the low value only.
        int32_t* low[4] = {&hero.attack, &hero.defence, &hero.magicAttack, &hero.magicDefence};
        int32_t* high[4] = {&hero.attackMax, &hero.defenceMax, &hero.magicAttackMax, &hero.magicDefenceMax};
        static const char* const kTexts[4] = {"攻击力 %d", "防御力 %d", "法攻 %d", "法防 %d"};
        *low[id - 24] = r.U16(3);
        *high[id - 24] = r.U16(5);
        desc(kTexts[id - 24], *low[id - 24]);
        return;
    }
    case 29:
        if (!need(2)) return;
        hero.criticalRate = r.U16(3);
        return;
    case 30:
        if (!need(1)) return;
        hero.spellPoints = r.U8(3);
        if (hero.spellPoints > hero.maxSpellPoints) hero.spellPoints = hero.maxSpellPoints;
        desc("法力 %d", hero.spellPoints);
        return;
    case 31:
        if (!need(1)) return;
        hero.maxSpellPoints = r.U8(3);
        SetSpellReady(hero.maxSpellPoints);
        if (hero.spellPoints > hero.maxSpellPoints) hero.spellPoints = hero.maxSpellPoints;
        desc("最大法力 %d", hero.maxSpellPoints);
        return;
    case 32: {
        // Bytes 3 .. n-1: the record's terminator is not a flag byte.
        size_t n = r.U8(0);
        // Three limits hold at once: the declared length, the size of the flag array and the bytes
        // really present. With n = 10, bytes 3 to 9 fill flag bytes 0 to 6, and later flag bytes
        // keep their old values.
        for (size_t i = 3; i < n && i - 3 < sizeof hero.QuestFlagBits && r.Has(i, 1); ++i) {
            hero.QuestFlagBits[i - 3] = r.U8(i);
        }
        return;
    }
    case 33: {
        if (!need(5)) return;
        int32_t flag = r.I32(3);
        // The flag number comes from the record, so it is checked against the number of bits in
        // the array before it is used as an index.
        if (flag < 0 || flag >= HeroData::kQuestFlagBytes * 8) return;
        hero.SetQuestFlag(flag, r.U8(7) != 0);
        // Runs after the flag is stored, so that quest markers are worked out from the new state.
        RefreshQuestNpcs(flag);
        return;
    }
    case 35:
        TakeText(r, 3, hero.description, sizeof hero.description);
        return;
    case 40: {
        if (!need(10)) return;
        // The total is sent in two parts, the first counting units of ten billion: parts 2 and 5
        // give 20000000005.
        hero.totalExperience = int64_t(r.U16(3)) * 10000000000LL + r.I32(5);
        int32_t levelExperience = r.I32(9);
        if (levelExperience != hero.experience) {
            // The gain is the difference to the old value, so it must be computed before
            // hero.experience is replaced below. It is negative when the experience went down:
            // from 500 to 420 gives -80.
            hero.experienceGain = static_cast<int32_t>(int64_t(levelExperience) - hero.experience);
            hero.experienceGainFlag = 1;
        }
        hero.experience = levelExperience;
        RebuildExpBar(hero);
        desc("经验 %d", r.I32(3));
        return;
    }
    case 41:
        if (!need(4)) return;
        hero.potential = r.I32(3);
        desc("潜能 %d", hero.potential);
        return;
    case 42:
        if (!need(4)) return;
        hero.merit = r.I32(3);
        desc("功德 %d", hero.merit);
        return;
    case 43:
        if (!need(2)) return;
        hero.attributePoints = r.U16(3);
        later.ResetAllocation();
        desc("属性点 %d", hero.attributePoints);
        return;
    case 44: {
        if (!need(6)) return;
        int32_t level = r.U16(3);
        // Compared before the new level is stored. Only a rise sets the flag; an equal or lower
        // level leaves it untouched.
        if (level > hero.level) hero.levelUpFlag = 1;
        hero.level = level;
        hero.experienceToNext = r.I32(5);
        // Here -1 stands in for a flag number, since a level change can affect the quest markers
        // without any flag having changed.
        RefreshQuestNpcs(-1);
        RebuildExpBar(hero);
        desc("等级 %d", hero.level);
        return;
    }
    case 46:
        if (!need(4)) return;
        hero.attribute46 = r.I32(3);
        return;
    case 47:
        TakeText(r, 3, hero.className, sizeof hero.className, 39);
        return;
    case 48:
        TakeText(r, 3, hero.secondName, sizeof hero.secondName, 19);
        return;
    case 49:
        if (!need(1)) return;
        hero.tribePosition = r.U8(3);
        TakeText(r, 4, hero.tribeName, sizeof hero.tribeName, 39);
        return;
    case 50:
        TakeText(r, 3, hero.country, sizeof hero.country, 19);
        desc("国家 %s", hero.country);
        return;
    case 51:
        TakeText(r, 3, hero.occupation, sizeof hero.occupation, 19);
        desc("职业 %s", hero.occupation);
        return;
    case 52:
        TakeText(r, 3, hero.title, sizeof hero.title, 19);
        desc("头衔 %s", hero.title);
        return;
    case 53:
        if (!need(4)) return;
        hero.occupationLevel = r.I32(3);
        desc("职业等级 %d", hero.occupationLevel);
        return;
    case 54:
        if (!need(4)) return;
        hero.occupationExperience = r.I32(3);
        desc("职业经验 %d", hero.occupationExperience);
        return;
    case 60: case 61: case 62: case 63: case 64: case 65: case 66: case 67: {
        if (!need(4)) return;
        static const char* const kTexts[8] = {"仁爱 %d", "正义 %d", "忠实 %d", "诚信 %d",
                                              "勇敢 %d", "智谋 %d", "信仰 %d", "贡献 %d"};
        hero.virtues[id - 60] = r.I32(3);
        desc(kTexts[id - 60], hero.virtues[id - 60]);
        return;
    }
    case 68:
        if (!need(1)) return;
        hero.stamina = StaminaFromByte(r.U8(3));
        desc("体力 %d", hero.stamina);
        return;
    case 70:
        if (!need(4)) return;
        hero.money = r.I32(3);
        later.ShopMoneyChanged(hero.money);
        desc("现金 %d", hero.money);
        return;
    case 71:
        if (!need(4)) return;
        hero.deposit = r.I32(3);
        desc("存款 %d", hero.deposit);
        return;
    case 72:
        if (!need(4)) return;
        later.SetBagPageFlags(r.I32(3));
        return;
    case 80: {
        char name[256];
        TakeText(r, 3, name, sizeof name);
        later.SetStallName(name);
        return;
    }
    case 81: {
        if (!r.Has(3, 4)) return;
        Person* p = FindPersonById(r.I32(3));
        if (p == nullptr) return;
        std::memset(p->stallTitle, 0, sizeof p->stallTitle);
        // An empty title closes the stall. The old title has already been cleared, so both
        // outcomes start from an empty field.
        if (r.TextLength(7) == 0) {
            p->stall = 0;
            return;
        }
        p->stall = 1;
        r.Text(7, p->stallTitle, sizeof p->stallTitle, 19);
        // Cutting at 19 can leave half of a two-byte character at the end, so the tail is trimmed
        // before the text is converted for display.
        TrimBrokenDbcsTail(p->stallTitle);
        ToDisplayTextInPlace(p->stallTitle);
        return;
    }
    case 121: case 122: case 123: case 124: case 125: case 126: case 127:
    case 130: case 131: case 132: case 133: case 134: case 135: case 136: case 137: {
        if (!need(1)) return;
        for (const Toggle& t : kSettingToggles) {
            if (t.id == id) later.SetSettingToggle(t.toggle, r.U8(3));
        }
        // Ids from 130 on are the channel toggles, and only these can change whether all channels
        // are off.
        if (id >= 130) UpdateChatEnabled();
        return;
    }
    case 143:
        if (!need(1)) return;
        if (r.U8(3) <= 1) MouseButtonConvention = r.U8(3);
        return;
    case 144: {
        if (!need(1)) return;
        uint8_t mode = r.U8(3);
        bool full = later.IsFullScreen();
        // The mode is applied only when it differs from the current one, so a repeated message
        // causes no switch. Values other than 0 and 1 do nothing.
        if (mode == 1 && !full) later.ApplyScreenMode(true);
        if (mode == 0 && full) later.ApplyScreenMode(false);
        return;
    }
    case 145:
        if (!need(1)) return;
        hero.castFlag = r.U8(3) != 0 ? 1 : 0;
        return;
    case 160:
        if (!need(4)) return;
        hero.heroNumber = r.I32(3);
        TakeText(r, 7, hero.name, sizeof hero.name, 19);
        later.UpdateTitle();
        return;
    case 161: {
        if (!need(43)) return;
        hero.sex = r.U8(3);
        // The texts sit in fixed columns, and each limit is the column width: 4 + 8 = 12, 12 + 8 =
        // 20, 20 + 10 = 30, 30 + 8 = 38, 38 + 8 = 46. A larger limit would let a text run on into
        // its neighbour. The length check ends at byte 45, so the title may be absent.
        TakeText(r, 4, hero.className, sizeof hero.className, 8);
        if (char* blank = std::strchr(hero.className, ' ')) *blank = 0;
        TakeText(r, 12, hero.secondName, sizeof hero.secondName, 8);
        TakeText(r, 20, hero.tribeName, sizeof hero.tribeName, 10);
        TakeText(r, 30, hero.country, sizeof hero.country, 8);
        std::memset(hero.occupation, 0, sizeof hero.occupation);
        std::memset(hero.titles, 0, sizeof hero.titles);  // the count keeps its value
        TakeText(r, 38, hero.occupation, sizeof hero.occupation, 8);
        TakeText(r, 46, hero.title, sizeof hero.title, 19);
        desc("初始化1:性别:%d, 国家:%s, 职业:%s, 头衔:%s", hero.sex, hero.country, hero.occupation, hero.title);
        return;
    }
    case 162:
        if (!need(10)) return;
        for (int i = 0; i < 5; ++i) hero.talents[i] = r.U16(3 + 2 * i);
        desc("初始化2:体魄 %d, 灵性 %d, 力量 %d, 耐力 %d, 速度 %d", hero.talents[0], hero.talents[1],
             hero.talents[2], hero.talents[3], hero.talents[4]);
        return;
    case 163: {
        if (!need(28)) return;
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
        // Bytes 27 and 28 are passed over; the two spell point bytes are 29 and 30, the last ones
        // the length check covers. The description after them may be empty.
        hero.spellPoints = r.U8(29);
        hero.maxSpellPoints = r.U8(30);
        SetSpellReady(hero.maxSpellPoints);
        TakeText(r, 31, hero.description, sizeof hero.description);
        RebuildHpBar(hero);
        if (g_WinGame != nullptr) {
            int full = g_WinGame->barFullWidth[WinGame::kMpBar];
            // Unlike RebuildMpBar, this draws a full bar when the maximum is below 1, and so also
            // keeps Bar from dividing by zero.
            bool whole = hero.maxMp < 1 || hero.maxMp < hero.mp;
            g_WinGame->SetBarWidth(WinGame::kMpBar, whole ? full : Bar(full, hero.mp, hero.maxMp));
        }
        desc("初始化3:HP:%d/%d, MP:%d/%d, 攻击:%d, 防御:%d, 法攻:%d, 法防:%d, 躲闪:%d", hero.hp, hero.maxHp,
             hero.mp, hero.maxMp, hero.attack, hero.defence, hero.magicAttack, hero.magicDefence, hero.dodge);
        return;
    }
    case 164:
        if (!need(34)) return;
        hero.totalExperience = int64_t(r.U16(3)) * 10000000000LL + r.I32(5);
        hero.potential = r.I32(9);
        hero.merit = r.I32(13);
        hero.attributePoints = r.U16(17);
        hero.level = r.U16(19);
        // Sets experience and level without touching the gain and level-up flags, so this block of
        // values is not announced as progress the way attributes 40 and 44 are.
        hero.experience = r.I32(21);
        hero.experienceToNext = r.I32(25);
        hero.money = r.I32(29);
        hero.deposit = r.I32(33);
        RebuildExpBar(hero);
        later.ResetAllocation();
        later.ShopMoneyChanged(hero.money);
        desc("初始化4:经验:%d, 潜能:%d, 属性:%d, 等级:%d,  金钱:%d", hero.experience, hero.potential,
             hero.attributePoints, hero.level, hero.money);
        return;
    case 165:
        if (!need(39)) return;
        for (int i = 0; i < 8; ++i) hero.virtues[i] = r.I32(3 + 4 * i);
        hero.stamina = StaminaFromByte(r.U8(35));
        // Two bytes here, while attribute 53 carries the same value in four.
        hero.occupationLevel = r.U16(36);
        hero.occupationExperience = r.I32(38);
        desc("初始化5:仁爱:%d, 正义:%d, 忠实:%d, 诚信:%d, 勇敢:%d, 智谋:%d, 信仰:%d, 贡献:%d, 体力:%d",
             hero.virtues[0], hero.virtues[1], hero.virtues[2], hero.virtues[3], hero.virtues[4], hero.virtues[5],
             hero.virtues[6], hero.virtues[7], hero.stamina);
        return;
    case 166:
        if (!need(15)) return;
        for (int i = 0; i < 15; ++i) later.SetSettingToggle(kInitialToggles[i], r.U8(3 + i));
        // Once after all fifteen toggles is enough, because the flag depends only on the final
        // state.
        UpdateChatEnabled();
        return;
    case 177:
        if (!need(1)) return;
        if (OwnPerson != nullptr) OwnPerson->attribute177 = r.U8(3) != 0 ? 1 : 0;
        // A non-zero value also drops the selected target and the attack target; zero leaves both
        // alone.
        if (r.U8(3) != 0) {
            hero.targetId = 0;
            hero.targetIsPlayer = 0;
            hero.attackTargetId = 0;
            hero.attackTarget = nullptr;
        }
        return;
    case 200: case 202: case 203: case 204: case 205: {
        if (!need(1)) return;
        static const char* const kTexts[6] = {"兵种 %d", "兵力 %d", "装备度 %d", "训练度 %d", "士气 %d", "行动力 %d"};
        // Index 1 keeps the tables aligned with id - 200. Id 201 does not come here: its own case
        // below reads the same field as a 16-bit value.
        int32_t* fields[6] = {&hero.troopKind, &hero.troopStrength, &hero.equipmentDegree,
                              &hero.training, &hero.morale, &hero.actionPoints};
        *fields[id - 200] = r.U8(3);
        desc(kTexts[id - 200], *fields[id - 200]);
        return;
    }
    case 201:
        if (!need(2)) return;
        hero.troopStrength = r.U16(3);
        desc("兵力 %d", hero.troopStrength);
        return;
    case 209: {
        if (!need(7)) return;
        Person* p = FindTablePersonById(r.I32(3));
        if (p == nullptr) return;
        p->attribute209Byte = r.U8(7);
        p->attribute209Word = r.U16(8);
        return;
    }
    case 240:
        if (!need(1)) return;
        g_ClientConfig.RunMode = r.U8(3) != 0 ? 1 : 0;
        return;
    case 241:
        if (!need(1)) return;
        // Exactly 1 selects hero mode 1 and marks the own person. Any other value, not just 0,
        // selects mode 2, removes the mark and starts the cooldown.
        if (r.U8(3) == 1) {
            if (OwnPerson != nullptr) OwnPerson->SetMarked(true);
            hero.heroMode = 1;
        } else {
            if (OwnPerson != nullptr) OwnPerson->SetMarked(false);
            hero.heroMode = 2;
            later.StartSkillCooldown(9000);
        }
        return;
    case 242:
        if (!need(1)) return;
        if (r.U8(3) <= 1) hero.walkFlag242 = r.U8(3);
        return;
    case 246:
        if (!need(4)) return;
        hero.dodge = r.I32(3);
        return;
    case 247:
        if (!need(4)) return;
        hero.hit = r.I32(3);
        return;
    default:
        return;
    }
}

// ---------------------------------------------------------------- chat lines

void RemoveChannelPictures(char* text, size_t size) {
    // Removes the codes "#88" to "#99" from a received line. HandleChatLine later puts such a code
    // in front of the text, channel + 88, so channels 0 to 11 use this same range and a code
    // inside the text could be mistaken for it.
    if (text == nullptr || size == 0) return;
    // Exactly large enough for "#", two digits and the terminating zero.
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

// Replaces each link by its visible name, in place. A link is a tab, "+" or "*", some data, a
// comma, the name, "=", more data and a closer, "-" for "+" and "/" for "*". With a tab before it,
// "+5,Ann=x-hi" becomes "Annhi". The text never grows, so the buffer always suffices.
void StripChatLinks(char* text) {
    if (text == nullptr) return;
    size_t i = 0;
    while (text[i] != 0) {
        if (text[i] != '\t' || (text[i + 1] != '+' && text[i + 1] != '*')) {
            ++i;
            continue;
        }
        char closer = text[i + 1] == '+' ? '-' : '/';
        char* start = text + i + 2;
        char* end = std::strchr(start, closer);
        char* comma = std::strchr(start, ',');
        char* equals = comma ? std::strchr(comma + 1, '=') : nullptr;
        // The comma and the equals sign must both lie before the first closer. If the link is
        // incomplete or out of order, the text is cut at its tab and the rest is dropped.
        if (end == nullptr || comma == nullptr || equals == nullptr || comma > end || equals > end) {
            text[i] = 0;
            return;
        }
        size_t nameLength = size_t(equals - comma - 1);
        // The name moves first, then the tail closes the gap behind it. The name ends before the
        // closer, so the tail is still intact when it is moved; memmove is needed because the
        // ranges can overlap.
        std::memmove(text + i, comma + 1, nameLength);
        std::memmove(text + i + nameLength, end + 1, std::strlen(end + 1) + 1);
        // Scanning goes on after the inserted name, so the name itself is not searched for links.
        i += nameLength;
    }
}

namespace {

// Where the speech of a chat line begins: after the first ESC "]" "：", or (when allowed)
// after the first "-" followed by "：", or at the start.
const char* SpeechStart(const char* text, bool afterDash) {
    const char kSpeaker[] = "\x1b]：";
    if (const char* p = std::strstr(text, kSpeaker)) return p + std::strlen(kSpeaker);
    if (afterDash) {
        if (const char* p = std::strstr(text, "-：")) return p + std::strlen("-：");
    }
    return text;
}

void GiveSpeech(Person* p, const char* speech, size_t maxBytes) {
    std::memset(p->speech, 0, sizeof p->speech);
    CopyField(p->speech, sizeof p->speech, speech, maxBytes);
    // An empty speech has already wiped the old text, but it neither sets speechShown nor triggers
    // a new layout.
    if (p->speech[0] == 0) return;
    StripChatLinks(p->speech);
    p->speechShown = 1;
    // The layout gets the text with its links stripped but not yet converted for display, so these
    // steps must keep their order.
    GetLaterHandlers().LayoutSpeech(p);
    ToDisplayTextInPlace(p->speech);
}

// Gives the line to one person at most: the own person first, then the first match in the table.
void ShowSpeech(const char* text, int32_t sender) {
    if (OwnPerson != nullptr && OwnPerson->playerNumber == sender) {
        // The own speech takes the 252-byte speech and the three bytes after it.
        GiveSpeech(OwnPerson, SpeechStart(text, true), 255);
        return;
    }
    for (Person* p : PersonTable) {
        if (p == nullptr) continue;
        // The player number counts only for persons with a non-zero relation. The others, and
        // those whose number differs, are still compared by serverId, and for them the dash form
        // of the speaker prefix is not recognised.
        if (p->relation != 0 && p->playerNumber == sender) {
            GiveSpeech(p, SpeechStart(text, true), sizeof p->speech - 1);
            return;
        }
        if (p->serverId == sender) {
            GiveSpeech(p, SpeechStart(text, false), sizeof p->speech - 1);
            return;
        }
    }
}

// Channel 11: the partner's name lies between the "," after a "+digit" player link and
// the first "=" after it.
void TakeWhisperPartner(const char* text, int32_t sender) {
    if (g_HeroData == nullptr) return;
    const char* link = text;
    while ((link = std::strchr(link, '+')) != nullptr) {
        // A "+" without a digit after it is ordinary text, so the search moves on to the next one.
        if (link[1] >= '0' && link[1] <= '9') break;
        ++link;
    }
    if (link == nullptr) return;
    const char* comma = std::strchr(link, ',');
    const char* equals = comma ? std::strchr(comma + 1, '=') : nullptr;
    // Without a complete link the function leaves early, so the previous partner's name and number
    // stay together as a pair.
    if (equals == nullptr) return;
    std::memset(g_HeroData->whisperName, 0, sizeof g_HeroData->whisperName);
    CopyField(g_HeroData->whisperName, sizeof g_HeroData->whisperName, comma + 1,
              std::min<size_t>(size_t(equals - comma - 1), 19));
    g_HeroData->whisperNumber = sender;
}

}  // namespace

// The order of the steps matters: the switches are checked before any work is done, and the text
// is cleaned and masked before it is shown anywhere, so bubbles, banner, log and system window all
// get the masked form.
void HandleChatLine(uint8_t* message, size_t capacity) {
    RecordReader r = RecordReader::ForRecord(message, capacity);
    if (!r.Has(3, 4)) return;
    LaterHandlers& later = GetLaterHandlers();
    int channel = r.I8(2);
    const int32_t sender = r.I32(3);

    // 1, 2.
    if (later.IsChannelOff(channel)) return;
    // Only positive senders are looked up in the blacklist; lines with sender 0 or a negative one
    // pass.
    if (sender > 0 && later.IsBlacklisted(sender)) return;

    // 3.
    char text[300] = {};
    r.Text(7, text, sizeof text, 299);
    RemoveChannelPictures(text, sizeof text);
    size_t length = std::strlen(text);
    // The upper limit leaves room for the extra character: at length 298 the "_" goes to index 298
    // and the zero to 299, the last byte of the buffer.
    if (length >= 3 && length <= 298 && std::strcmp(text + length - 2, kFullWidthColon) == 0) {
        text[length] = '_';
        text[length + 1] = 0;
    }
    // 4.
    if (channel != 10 && sender != 0 && g_WinGame != nullptr && g_WinGame->chatFilter != nullptr) {
        g_WinGame->chatFilter->Mask(text);
    }
    // 5.
    if (sender > 0 && (channel == 6 || channel == 7 || channel == 16)) ShowSpeech(text, sender);
    // Channel 16 is folded into 6 only now, after its own switch was checked and its speech shown.
    // From here on it is displayed as channel 6.
    if (channel == 16) channel = 6;

    // 6.
    char line[512];
    if (channel == 11) {
        TakeWhisperPartner(text, sender);
        CopyField(line, sizeof line, text);
    } else if (channel == 17) {
        // A banner line ends here and reaches neither the chat log nor the system message window.
        if (g_WinGame != nullptr) g_WinGame->AddBanner(1, 255, timeGetTime(), text);
        return;
    } else {
        // The prefix carries the channel as a picture code: channel 6 with the text "hi" gives
        // "#94hi". Channel 11 above goes without a prefix.
        std::snprintf(line, sizeof line, "#%d%s", channel + 88, text);
    }
    // 7.
    ToDisplayTextInPlace(line);
    // Starts at index 1 so that a leading code such as "#94" survives. Any later "#9" becomes "09"
    // and can no longer act as a code.
    for (size_t i = 1; line[i] != 0; ++i) {
        if (line[i] == '#' && line[i + 1] == '9') line[i] = '0';
    }
    // 8.
    if (g_WinGame != nullptr && g_WinGame->windows.chatLog != nullptr) {
        g_WinGame->windows.chatLog->AddMessage(line, sender);
    }
    // 9.
    if (g_WinGame != nullptr) {
        char copy[401];
        CopyField(copy, sizeof copy, text);
        // Links are stripped from a separate copy made from the text without prefix. The chat log
        // above received the line with its links still in it, and the channel is passed here as a
        // number instead.
        StripChatLinks(copy);
        MakeWindow(g_WinGame->windows.sysMsg)->AddMessage(channel, ToDisplayText(copy));
    }
    // 10. The chat-line log files under "txt\" are never written: their switch is off.
}
