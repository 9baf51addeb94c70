/*
 * Raises one-time hints for a new player and remembers across runs which were given. The ShowTip
 * functions supply the flag, id and wording; GiveTip does the shared work of testing the flag,
 * saving it and queueing a record in game.tips.given. LoadTutorialFlags has to run before the
 * first event, or the flags stand at zero and old hints come again.
 */
#include "game/firsttips.h"

#include <cstdio>
#include <cstring>

#include "game/wingame.h"
#include "model/herodata.h"
#include "platform/profile.h"

namespace {
constexpr const char* kFirstTipsConfig = "\\kq.ini";
constexpr char kFirstTipsEsc = 0x1B;

const char* const kTokenText =
    "点击\x1bR门派信物\x1bN或者使用基础技能里面的使用信物技能，就可以把你传送回新手村或者你所在的门派。使用信物会消耗你50金钱。";

// Sets the flag once, remembers it in the file and leaves the tip for the helper.
void GiveTip(WinGame& game, int32_t FirstTipFlags::*flag, const char* key, uint16_t id, const char* title, const char* text) {
    // Any nonzero value read from the file also counts as given.
    if (game.tips.*flag != 0) return;
    game.tips.*flag = 1;
    char value[16];
    std::snprintf(value, sizeof value, "%d", game.tips.*flag);
    WritePrivateProfileStringA("TUTORIAL", key, value, kFirstTipsConfig);
    game.tips.given.push_back(BuildTipRecord(id, title, text));
}
}  // namespace

// Bytes 0 and 1 hold the id, 2 to 21 the title, and the text starts at 22. Id 39 gives 0x27, 0x00;
// a null text leaves just the closing zero.
std::string BuildTipRecord(uint16_t id, const char* title, const char* text) {
    std::string r;
    r.push_back(static_cast<char>(id & 0xFF));
    r.push_back(static_cast<char>(id >> 8));
    std::string t(20, ' ');
    size_t n = title != nullptr ? std::strlen(title) : 0;
    // Counts bytes, not characters: a longer title is cut to 20, and a null one replaces nothing,
    // leaving 20 blanks.
    t.replace(0, n < 20 ? n : 20, title != nullptr ? title : "", n < 20 ? n : 20);
    r += t;
    if (text != nullptr) r += text;
    r.push_back('\0');
    return r;
}

void ShowTipFirstMove(WinGame& game) {
    GiveTip(game, &FirstTipFlags::FirstMove, "FirstMove", 2, "移动", "用鼠标左键点击可移动的地面，就可以移动你的人物了。");
}

void ShowTipFirstLock(WinGame& game) {
    GiveTip(game, &FirstTipFlags::FirstLock, "FirstLock", 3, "锁定目标", "你可以用鼠标右键点击一个目标以锁定该目标。");
}

void ShowTipFirstClickPlayer(WinGame& game) {
    char text[256];
    std::snprintf(text, sizeof text, "%s%c%s%c%s", "锁定一个玩家后，右键点击屏幕", kFirstTipsEsc, "R正上方的玩家小头像", kFirstTipsEsc,
                  "N可以打开与该玩家的交互菜单。");
    GiveTip(game, &FirstTipFlags::FirstClickPlayer, "FirstClickPlayer", 5, "选定玩家", text);
}

void ShowTipFirstSeeBugbear(WinGame& game) {
    GiveTip(game, &FirstTipFlags::FirstSeeBugbear, "FirstSeeBugbear", 5, "战斗",
            "把鼠标移到怪物身上点击左键，就可以对怪物发动攻击，同时自己进入战斗状态。");
}

// Same id and text as ShowTipSkillWindow but a flag of its own, so this hint can come once for
// each window.
void ShowTipPersonWindow(WinGame& game) { GiveTip(game, &FirstTipFlags::PersonWindow, "PersonWindow", 39, "使用信物", kTokenText); }

void ShowTipSkillWindow(WinGame& game) { GiveTip(game, &FirstTipFlags::SkillWindow, "SkillWindow", 39, "使用信物", kTokenText); }

void LoadTutorialFlags(WinGame& game) {
    struct Key {
        const char* name;
        int32_t FirstTipFlags::*flag;
    } keys[] = {{"FirstMove", &FirstTipFlags::FirstMove},       {"FirstLock", &FirstTipFlags::FirstLock},
                {"FirstClickPlayer", &FirstTipFlags::FirstClickPlayer}, {"FirstSeeBugbear", &FirstTipFlags::FirstSeeBugbear},
                {"PersonWindow", &FirstTipFlags::PersonWindow}, {"SkillWindow", &FirstTipFlags::SkillWindow},
                {"Show", &FirstTipFlags::show}};
    for (const Key& k : keys) {
        char buf[16];
        GetPrivateProfileStringA("TUTORIAL", k.name, "0", buf, sizeof buf, kFirstTipsConfig);
        // Stays 0 when the value is not a number, so that flag counts as unset.
        int v = 0;
        std::sscanf(buf, "%d", &v);
        game.tips.*(k.flag) = v;
    }
}

bool CanInviteToTribe() { return g_HeroData != nullptr && g_HeroData->tribePosition >= 5; }

