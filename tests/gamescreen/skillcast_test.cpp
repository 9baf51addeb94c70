// Skill casting by target mode, the checks before a shortcut cast, the melee walk-up, item
// use by name, and the keyboard of the game screen. Every line is read from the network
// client's send queue.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/branding.h"
#include "core/clientconfig.h"
#include "engine/wapp.h"
#include "engine/wmsg.h"
#include "game/keyboard.h"
#include "game/settingwnd.h"
#include "game/skillcast.h"
#include "game/wingame.h"
#include "game/worldmapwnd.h"
#include "gamescreen/gamescreen.h"
#include "model/herodata.h"
#include "model/session.h"
#include "net/netclient.h"
#include "platform/clock.h"
#include "support/netfakes.h"
#include "support/sentlines.h"
#include "support/tempdir.h"
#include "wnd/character/catchpetwnd.h"
#include "support/screenparts.h"
#include "../game/worldscreen.h"
#include "ui/chatedit.h"
#include "ui/chatlog.h"
#include "ui/clipboard.h"
#include "ui/editbox.h"
#include "ui/inputfocus.h"
#include "world/person.h"
#include "world/personaction.h"
#include "wnd/character/skillwnd.h"
#include "wnd/character/petexchangewnd.h"
#include "wnd/character/petqualitywnd.h"
#include "wnd/character/personwnd.h"
#include "wnd/guide/answerwnd.h"

namespace {

using M = CursorMode;

// Clock reading, in milliseconds, that the fixture starts each test at. Tests compare against it
// directly: a slot used before any advance has lastUse 50000, and a next cast time of 50000 + 500
// still lies ahead.
constexpr uint32_t kSkillCastStart = 50000;

using Lines = std::vector<std::string>;

// Fixture that stands a hero in a small world under a real GameScreen and lets a test drive it by
// keys, presses or direct calls. What the game would tell the server collects in the send queue,
// which Commands() drains. Slots and skill entries are filled straight into the skill book, so no
// server data is needed before a cast.
class SkillCast : public WorldScreenFixture<GameScreen> {
protected:
    SkillCast() : WorldScreenFixture(kSkillCastStart) {}
    // The session is reset first because the hero's mana and the screen build on it. The last two
    // steps run after the screen exists, so that whatever setup itself showed or sent does not
    // turn up in a test's first expectation.
    void SetUp() override {
        ResetSession();
        g_ClientConfig.local_action = 0;
        // Enough for the entries made by Bind, which leave the mana cost at its default; the mana
        // check is provoked by a cost of 500.
        hero_.mp = 100;
        MakeScreen();
        PlaceHero();
        ReleaseInputFocus();
        SetChatLineFocus(false);
        window_ = &game_->windows.Get<SkillWnd>();
        skills_ = &game_->skills;
        ForgetShown();
        SentCommandLines().clear();
    }
    // Input focus, chat line focus and the stack of active windows are reached through free
    // functions and outlive a fixture object, so they are put back here before the world goes.
    void TearDown() override {
        ReleaseInputFocus();
        SetChatLineFocus(false);
        ActiveWindowStack().Clear();
        RemoveWorld();
    }
    // A plain creature of the table standing on (x, y).
    Person* Add(int32_t id, int x, int y, int8_t player = 0) { return WorldScreenFixture::Add(id, x, y, 0, player); }
    // The selection lives outside the fixture and stays until replaced, so a test that needs no
    // target after this must assign an empty SelectedTargetRef.
    void Select(Person* p) { SelectedTarget = PersonRef::To(p); }
    // Swaps the queue with an empty list, so a call returns just the lines sent since the previous
    // call. An expectation on an empty result therefore covers everything done since the last
    // Commands(), and a line left undrained shows up in the next one.
    Lines Commands() {
        Lines taken;
        taken.swap(SentCommandLines());
        return taken;
    }
    int Key(uint32_t vk) { return game_->OnKey(vk, 0); }
    // Shortcut slot `slot` holds skill `id` of place `place` of the profession table's first
    // row, with the target mode.
    SkillEntry& Bind(int slot, int place, int32_t id, int32_t mode) {
        // The binding has two halves: the slot names the skill and where it stands, and the table
        // entry holds how it is cast. Binding a second skill to the same place overwrites the
        // entry that an earlier slot points to.
        ShortcutSlot& s = Slot(slot);
        s.skillId = id;
        // Positions in a slot count from one while places in the table count from zero, so place 0
        // is stored as position 1 and place 2 as position 3.
        s.position = place + 1;
        SkillEntry& e = skills_->profession.entries[0][place];
        // Clears cooldown, reagent, mana cost and next cast time left by an earlier Bind of the
        // same place. The returned reference points into the table, so tests can change those
        // values afterwards and the next cast sees them.
        e = SkillEntry();
        e.id = id;
        e.targetMode = mode;
        // Three cells is what the range check under local action measures against: a target on x
        // 110 is too far for the hero on x 100.
        e.range = 3;
        return e;
    }
    // Slots count from zero here, whereas the "key" lines and the dragged slot texts count from
    // one: Slot(1) is "key 2" and Slot(5) is dragged as "6".
    ShortcutSlot& Slot(int slot) { return *skills_->shortcuts.At(slot); }
    // An entry of the basic table, cast with "pf2".
    void BasicSkill(int index, int32_t id) {
        skills_->basic.entries[index] = SkillEntry();
        skills_->basic.entries[index].id = id;
        skills_->basic.entries[index].targetMode = 11;
    }

    SkillWnd* window_ = nullptr;
    SkillBook* skills_ = nullptr;
};

}  // namespace

// ---- the cast line by target mode ----

TEST_F(SkillCast, CastLinesByTargetModeAndTarget) {
    ASSERT_NE(skills_, nullptr);
    Person* monster = Add(0x2A, 102, 101);
    Person* player = Add(77, 101, 100, 1);
    // One row is a cast from a fresh state. Either a line goes out and the cursor stays normal, or
    // no line goes out and the cursor holds the cast until the player picks a target; the unknown
    // mode does neither.
    struct Case {
        const char* what;
        int32_t skill, mode;
        Person* target;
        bool local, alt;
        const char* line;   // "" none sent
        CursorMode cursor;  // cursor mode after
        PendingCommand command;
    };
    // Modes 11, 13 and 14 mirror 1, 3 and 4 but send "pf2" for "pf". A creature is written as its
    // id in hex with a hash, so 0x2A gives 2a#, while the player with id 77 is written 3077.
    const Case cases[] = {
        {"no target needed", 5101, 1, nullptr, false, false, "pf 5101\r\n", M::kNormal, {}},
        {"assistant form", 5101, 11, nullptr, false, false, "pf2 5101\r\n", M::kNormal, {}},
        {"a creature", 5101, 3, monster, false, false, "pf 5101 2a#\r\n", M::kNormal, {}},
        {"a player", 5101, 3, player, false, false, "pf 5101 3077\r\n", M::kNormal, {}},
        {"assistant on a player", 5101, 13, player, false, false, "pf2 5101 3077\r\n", M::kNormal, {}},
        {"alt aims at oneself", 5101, 3, monster, false, true, "pf 5101 1\r\n", M::kNormal, {}},
        {"no target: pick one", 5101, 3, nullptr, false, false, "", M::kTargeted, PendingCast(5101)},
        {"a cell from the target", 5101, 4, monster, false, false, "pf 5101 102,101\r\n", M::kNormal, {}},
        {"a cell to pick", 530210, 4, nullptr, false, false, "", M::kGroundTarget, PendingCast(530210)},
        {"ground cursor skills always pick", 530120, 4, monster, false, false, "", M::kGroundTarget, PendingCast(530120)},
        {"ground cursor skills local", 530120, 4, monster, true, false, "", M::kGroundTarget, PendingLocalCast(530120)},
        {"assistant cell to pick", 530210, 14, nullptr, false, false, "", M::kGroundTarget, PendingAssistCast(530210)},
        {"mode 6 picks a cell", 530070, 6, monster, false, false, "", M::kGroundTarget, PendingCast(530070)},
        {"mode 6 local", 530070, 6, nullptr, true, false, "", M::kGroundTarget, PendingLocalCast(530070)},
        {"self-aimed local skills pick", 550140, 3, monster, true, false, "", M::kTargeted, PendingLocalCast(550140)},
        {"unknown mode", 5101, 9, monster, false, false, "", M::kNormal, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Local action, Alt, the selection and the cursor are all set anew for a row, so rows can
        // be added or reordered without one leaking into the next.
        g_ClientConfig.local_action = c.local ? 1 : 0;
        SetKeyDown(VK_MENU, c.alt);
        SelectedTarget = SelectedTargetRef();
        if (c.target != nullptr) Select(c.target);
        game_->cursor.SetMode(CursorMode::kNormal);
        game_->SendCastCommand(c.skill, c.mode);
        const Lines sent = Commands();
        // An empty line in the row stands for an empty list; comparing whole lists also catches a
        // second line sent by mistake.
        EXPECT_EQ(sent, c.line[0] != 0 ? Lines{c.line} : Lines{});
        EXPECT_EQ(game_->cursor.Mode(), c.cursor);
        // The pending command has meaning only while the cursor waits for a pick, so rows that end
        // in the normal cursor do not check it.
        if (c.cursor != CursorMode::kNormal) {
            EXPECT_EQ(game_->cursor.pending, c.command);
        }
    }
    // The two rows after 530070 pick no cell, so the image chosen for it is still there once the
    // loop ends.
    EXPECT_EQ(game_->cursor.groundTargetImage, 2);  // the last mode-6 skill, 530070
}

TEST_F(SkillCast, LocalCastsCarryTheActionClock) {
    g_ClientConfig.local_action = 1;
    Person* monster = Add(0x2A, 101, 101);
    Select(monster);
    clock_.Advance(1000);
    game_->SendCastCommand(5101, 1);
    // Read right after the first cast, because the second may move the clock on. The second line
    // is compared with the value the session holds after its own cast.
    const int32_t clock = g_Session.actionClock;
    game_->SendCastCommand(5101, 3);
    // With local action the line starts with "pf6" and the action clock, followed by the skill
    // and, for mode 3, the target in the usual form.
    EXPECT_EQ(Commands(), (Lines{"pf6 " + std::to_string(clock) + " 5101\r\n",
                                 "pf6 " + std::to_string(g_Session.actionClock) + " 5101 2a#\r\n"}));
}

// ---- shortcut use and its checks ----

TEST_F(SkillCast, ShortcutChecksRefuseOrDeferTheCast) {
    // Local action is what turns these checks on. The test provokes one refusal at a time and
    // undoes it before the next, so a silent cast can be put down to a single cause.
    g_ClientConfig.local_action = 1;
    Person* far = Add(0x30, 110, 100);
    SkillEntry& e = Bind(0, 0, 5101, 3);
    // Each refusal sends nothing.
    game_->skills.SetCooldown(e, 5000);
    game_->UseSkill(0);
    EXPECT_TRUE(Commands().empty()) << "cooldown running";
    game_->skills.SetCooldown(e, 0);
    // The clock is not moved in this test, so a time 500 ms past the start stays ahead until it is
    // set back to 0.
    e.nextCastTime = kSkillCastStart + 500;
    game_->UseSkill(0);
    EXPECT_TRUE(Commands().empty()) << "next cast time ahead";
    e.nextCastTime = 0;
    // The bag holds nothing of this name, so the reagent check fails; an empty name, set below,
    // means no reagent is needed.
    std::strcpy(e.reagent, "朱砂");
    game_->UseSkill(0);
    EXPECT_TRUE(Commands().empty()) << "reagent missing";
    e.reagent[0] = 0;
    // The hero has 100 mana from SetUp, so a cost of 500 cannot be paid.
    e.manaCost = 500;
    game_->UseSkill(0);
    EXPECT_TRUE(Commands().empty()) << "mana";
    e.manaCost = 0;
    // All earlier obstacles are gone, but mode 3 needs a person and the far creature has been
    // added without being selected.
    game_->UseSkill(0);
    EXPECT_TRUE(Commands().empty()) << "no target";
    // Out of range the cast waits for the hero to walk.
    Select(far);
    // An uncommon value, so that finding 6 in the hero's cast time below shows it was taken from
    // this entry.
    e.approachValue = 6;
    game_->UseSkill(0);
    EXPECT_TRUE(Commands().empty());
    // The deferred cast is remembered as a pointer to the table entry itself, so the entry has to
    // stay in place until the cast is finished or dropped.
    EXPECT_EQ(game_->cast.inProgress, &e);
    EXPECT_EQ(own_->castTime, 6);
    // Without local action none of these checks is made.
    g_ClientConfig.local_action = 0;
    // The target is still ten cells away and the mana still short, yet the line goes out at once:
    // without local action the client leaves both unchecked.
    e.manaCost = 500;
    game_->UseSkill(0);
    EXPECT_EQ(Commands(), Lines{"pf 5101 30#\r\n"});
}

// A cast while the hero is busy waits for it; the second branding's 510010 also makes its
// target the one the hero follows.
TEST_F(SkillCast, ABusyHerosDeferredFirstBlowFollowsItsTargetInTheSecondBranding) {
    g_ClientConfig.local_action = 1;
    Person* monster = Add(0x50, 101, 100);
    // Two brandings with two skills make four rounds. The cast is deferred and autoFollow set in
    // all four, but just one, the second branding with 510010, also sets the target to follow.
    for (const Branding* b : {&FirstBranding(), &SecondBranding()}) {
        SCOPED_TRACE(b->programName);
        SetCurrentBranding(*b);
        for (int32_t id : {510010, 510020}) {
            SCOPED_TRACE(id);
            SkillEntry& e = Bind(0, 0, id, 3);
            Select(monster);
            own_->autoFollow = 0;
            own_->autoTarget.Clear();
            // Bind reuses the same table place in all rounds, so the entry's address does not
            // change. Without this reset the check on inProgress would pass on the pointer left by
            // the round before.
            game_->cast.inProgress = nullptr;
            // One second ahead of the current time keeps the hero busy through the call, as the
            // clock stands still within a round.
            own_->busyUntil = timeGetTime() + 1000;
            game_->UseSkill(0);
            EXPECT_EQ(game_->cast.inProgress, &e);
            EXPECT_EQ(own_->autoFollow, 1);
            const bool follows = b->second && id == 510010;
            EXPECT_EQ(own_->autoTarget.Get(), follows ? monster : nullptr);
        }
    }
    // The branding is set for the whole process, so it is put back along with the hero's busy time
    // once the rounds are over.
    SetCurrentBranding(FirstBranding());
    own_->busyUntil = 0;
}

TEST_F(SkillCast, DigitKeysUseSkillsAndWalkUpForMelee) {
    Person* near = Add(0x40, 101, 100);
    Person* far = Add(0x41, 105, 100);
    Bind(2, 0, 510020, 3);      // set A, on key '3'
    // A page holds ten slots and '1' is its first, so key '4' on page 1 reaches slot 1 * 10 + 3 =
    // 13, and '3' on page 0 reaches slot 2.
    Bind(13, 1, 5101, 1);       // page 1, key '4'
    Select(near);
    EXPECT_EQ(Key('3'), 0);
    // 510020 is a melee skill and the target stands on the next cell, so the cast is followed at
    // once by the blow.
    EXPECT_EQ(Commands(), (Lines{"pf 510020 40#\r\n", "kill 40#\r\n"}));
    EXPECT_EQ(Slot(2).lastUse, kSkillCastStart);
    // A far target: the cast, then a walk line toward it.
    Select(far);
    // The clock has not moved since the first press of '3', and the cast still goes out: digit
    // keys have no once-a-second gate.
    Key('3');
    const Lines sent = Commands();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "pf 510020 41#\r\n");
    // rfind with start 0 tests for a prefix. The cell walked to is left open, since the test is
    // about the hero setting out and not about the path.
    EXPECT_EQ(sent[1].rfind("go ", 0), 0u) << sent[1];
    // The blow itself has to wait for the walk, so the target is kept on the hero.
    EXPECT_EQ(hero_.attackTargetId, 0x41);
    // Page switching by letter reaches the other slots; a running cooldown skips the walk-up.
    game_->OnChar('z', 0);
    EXPECT_EQ(game_->hudState.shortcutPage, 1);
    Key('4');
    // The far creature is still selected, but 5101 brings neither a blow nor a walk line after its
    // cast.
    EXPECT_EQ(Commands(), Lines{"pf 5101\r\n"});
}

TEST_F(SkillCast, ShortcutBarPressesUseSlotsAtMostOnceASecondAndSetAutoCast) {
    Bind(1, 0, 5101, 1);
    // Slots on the bar are 37 pixels apart from x 374, so this is 374 + 37 + 5 = 416, five pixels
    // into slot 1.
    const int x = 374 + 37 + 5;
    EXPECT_EQ(screen().ShortcutBarPress(x, 0), 1);
    // Same clock reading as the press before, so the gate holds it: the result is 0 and the check
    // below finds one line for both presses.
    EXPECT_EQ(screen().ShortcutBarPress(x, 0), 0);
    EXPECT_EQ(Commands(), Lines{"pf 5101\r\n"});
    EXPECT_EQ(game_->cast.highlightSlot, 1);
    // A full second is enough to open the gate again; it need not be exceeded.
    clock_.Advance(1000);
    screen().ShortcutBarPress(x, 0);
    EXPECT_EQ(Commands(), Lines{"pf 5101\r\n"});
    // The digit key does not wait for the bar's gate.
    Key('2');
    EXPECT_EQ(Commands(), Lines{"pf 5101\r\n"});
    SetKeyDown(VK_CONTROL, true);
    screen().ShortcutBarPress(x, 0);
    // With Ctrl down the press arms the auto-cast in place of casting, and the server is told the
    // slot counted from zero.
    EXPECT_EQ(Commands(), Lines{"key 100 1\r\n"});
    EXPECT_EQ(game_->cast.autoCastSlot, 1);
    // A second Ctrl press on the armed slot disarms it. The queue is not drained here, so the next
    // expectation also shows that disarming sends nothing.
    screen().ShortcutBarPress(x, 0);
    EXPECT_EQ(game_->cast.autoCastOn, 0);
    SetKeyDown(VK_CONTROL, false);
    // A dragged slot dropped on the bar swaps.
    game_->cursor.SetMode(CursorMode::kDragSlotItem, "6");
    screen().ShortcutBarPress(x, 0);
    EXPECT_EQ(Commands(), (Lines{"key 2 0\r\n", "key 6 5101\r\n"}));
    EXPECT_EQ(Slot(5).skillId, 5101);
    EXPECT_TRUE(Slot(1).Empty());
}

TEST_F(SkillCast, TeleportSkillsAskForThePlayerNumberOnceReady) {
    // The prompt below opens with 35 already filled in, the last number of this list.
    hero_.RecentPlayerIds = {8, 35};
    SkillEntry& e = Bind(3, 0, 4091, 1);
    game_->skills.SetCooldown(e, 3000);
    game_->UseSkill(3);
    EXPECT_EQ(game_->windows.Find<AnswerWnd>(), nullptr) << "a running cooldown asks nothing";
    game_->skills.SetCooldown(e, 0);
    game_->UseSkill(3);
    // UseSkill only asks for the prompt; the window is made visible while a frame is drawn, so
    // looking for it before this call would be too early.
    screen().Draw(nullptr);  // the next frame shows the prompt
    AnswerWnd* prompt = game_->windows.Find<AnswerWnd>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->IsVisible());
    EXPECT_STREQ(prompt->Prompt(), "你想移动到哪位玩家身边？请输入对方的数字ID");
    EXPECT_STREQ(prompt->edit.GetText(), "35");
    EXPECT_TRUE(Commands().empty()) << "the line waits for the number";
    prompt->OnOk();
    // The number from the edit box is joined to the skill id with a dot, and the line goes out on
    // confirming, not on the key press.
    EXPECT_EQ(Commands(), Lines{"pf 4091.35\r\n"});
    EXPECT_FALSE(prompt->IsVisible());
}

TEST_F(SkillCast, PetSkillsCastFromTheBasicTable) {
    BasicSkill(2, 570020);
    // Position 3 stands for index 2 of the basic table, not of the profession table, which is left
    // unbound here. The table follows from the skill, and mode 11 of that entry makes the line a
    // "pf2".
    Slot(4).skillId = 570020;
    Slot(4).position = 3;
    game_->UseSkill(4);
    EXPECT_EQ(Commands(), Lines{"pf2 570020\r\n"});
}

// ---- items ----

TEST_F(SkillCast, UseItemByNamePrefersTheSmallerStackAndAimsTypedItems) {
    Bag& bag = *game_->bag;
    // Fills a bag slot in place. Calling it again for the same slot replaces the item, which is
    // how the stack sizes are varied below.
    auto put = [&](int slot, int32_t id, const char* name, int count, uint8_t type) {
        bag.slots[slot].itemId = id;
        bag.slots[slot].count = count;
        std::snprintf(bag.slots[slot].name, sizeof bag.slots[slot].name, "%s", name);
        bag.slots[slot].type = type;
    };
    // Ids are chosen to tell the stacks apart in the sent line: the item is named by its id in
    // hex, so 0x103 in slot 3 gives "use 103#".
    put(3, 0x103, "金疮药", 12, 1);
    put(20, 0x120, "金疮药", 30, 1);
    EXPECT_EQ(screen().UseItemByName("金疮药"), 1);
    EXPECT_EQ(Commands(), Lines{"use 103#\r\n"});
    // Both stacks now hold 30, so size no longer decides and the lower slot, 3 before 20, is
    // taken.
    put(3, 0x103, "金疮药", 30, 1);
    screen().UseItemByName("金疮药");
    EXPECT_EQ(Commands(), Lines{"use 103#\r\n"}) << "all full: the lowest slot";
    EXPECT_EQ(screen().UseItemByName("无此物"), 0);
    EXPECT_EQ(screen().UseItemByName("金疮"), 0) << "a shorter name is another item";
    // Two names equal in their first 28 bytes are two items.
    const std::string stem(28, 'a');
    // The names differ only from byte 29 on. If the comparison stopped earlier, either stack could
    // be taken for the other.
    put(40, 0x140, (stem + "XY").c_str(), 5, 1);
    put(41, 0x141, (stem + "ZW").c_str(), 5, 1);
    EXPECT_EQ(screen().UseItemByName((stem + "XY").c_str()), 1);
    EXPECT_EQ(Commands(), Lines{"use 140#\r\n"});
    put(7, 0x107, "符", 1, 24);
    screen().UseItemByName("符");
    EXPECT_TRUE(Commands().empty()) << "type 24 needs a target";
    Select(Add(55, 101, 101, 1));
    screen().UseItemByName("符");
    Select(Add(0x66, 102, 101));
    screen().UseItemByName("符");
    // Both uses are drained together, so the order matters: first the player, id 55 written 3055,
    // then the creature 0x66 in hex with a hash.
    EXPECT_EQ(Commands(), (Lines{"use 107# for 3055\r\n", "use 107# for 66#\r\n"}));
    // The catching net on a creature opens the catch window at the next frame, sending nothing.
    bag.slots[7].pictureId = 150010;
    // The result is 1 although no line is sent: opening the window counts as using the item. The
    // creature selected last is still the target.
    EXPECT_EQ(screen().UseItemByName("符"), 1);
    EXPECT_TRUE(Commands().empty());
    screen().Draw(nullptr);
    ASSERT_NE(game_->windows.Find<CatchPetWnd>(), nullptr);
    EXPECT_TRUE(game_->windows.Find<CatchPetWnd>()->IsVisible());
    bag.slots[7].pictureId = 0;
    // Through a shortcut slot.
    std::strcpy(Slot(0).itemName, "金疮药");
    Slot(0).picture = 9100;
    Key('1');
    EXPECT_EQ(Commands(), Lines{"use 103#\r\n"});
}

// A map item opens the world map on the view last left, telling the server nothing.
TEST_F(SkillCast, AMapItemOpensTheWorldMapAsLastLeft) {
    Bag& bag = *game_->bag;
    bag.slots[5].itemId = 0x105;
    bag.slots[5].count = 1;
    std::snprintf(bag.slots[5].name, sizeof bag.slots[5].name, "%s", "藏宝图");
    bag.slots[5].type = 25;
    // Get makes the window before the item is used, so that its region can be set beforehand and
    // compared afterwards.
    WorldMapWnd& world = game_->windows.Get<WorldMapWnd>();
    world.selectedRegion = 2;  // where the player left it, not the hero's region
    EXPECT_EQ(screen().UseItemByName("藏宝图"), 1);
    EXPECT_TRUE(world.IsVisible());
    EXPECT_EQ(world.selectedRegion, 2);
    EXPECT_TRUE(Commands().empty());
    world.Show(false);
}

// ---- the keyboard ----

TEST_F(SkillCast, FunctionKeysAndTheirGates) {
    EXPECT_EQ(Key(VK_F1 + 4), 1);
    // F6 comes at the same clock reading as F5. It returns 1 like a used key but sends nothing,
    // which is why the list below goes from "act 1" to "act 3".
    EXPECT_EQ(Key(VK_F1 + 5), 1);
    clock_.Advance(1001);
    Key(VK_F1 + 6);
    EXPECT_EQ(Commands(), (Lines{"act 1\r\n", "act 3\r\n"}));
    Key(VK_F1 + 10);
    EXPECT_EQ(game_->hudState.playersShown, 0);
    SetKeyDown(VK_SHIFT, true);
    Key(VK_F1 + 8);
    EXPECT_EQ(game_->hudState.monsterLabels, 0);
    SetKeyDown(VK_SHIFT, false);
    EXPECT_EQ(Key(VK_F1), 1);
}

TEST_F(SkillCast, AltFunctionKeysCtrlReleaseAndCtrlCOnAChatLine) {
    // Alt+F5 works as F5; other Alt keys go on.
    clock_.Advance(1001);
    // A result of -1 means the key was taken here, while 0, as for 'Q' below, lets it go on to
    // further handling.
    EXPECT_EQ(game_->OnSysKeyDown(VK_F1 + 4, 0), -1);
    EXPECT_EQ(Commands(), (Lines{"act 1\r\n"}));
    EXPECT_EQ(game_->OnSysKeyDown('Q', 0), 0);
    // Releasing Ctrl ends the inspect modes only.
    for (const CursorMode mode : {M::kInspect, M::kInspectStart, M::kWalkMarker}) {
        game_->cursor.SetMode(mode);
        game_->OnKeyUp(VK_CONTROL, 0);
        // Both inspect modes change to kInspectEnd on the release and not straight to normal; the
        // walk marker has nothing to do with Ctrl and stays.
        EXPECT_EQ(game_->cursor.Mode(), mode == M::kWalkMarker ? M::kWalkMarker : M::kInspectEnd) << ToInt(mode);
    }
    // Ctrl+C over a chat line a player said copies the player's number.
    ASSERT_TRUE(game_->chat.log);
    game_->chat.log->AddMessage("路人5：你好", 4321);
    int line = 0;
    int y = game_->chat.log->rect.y;
    // Steps down one pixel at a time until the log reports a line under the point, so the test
    // does not depend on the line height or on where the log begins to draw.
    while (y < game_->chat.log->rect.y + game_->chat.log->rect.height && !game_->chat.log->LineAt(game_->chat.log->rect.x + 5, y, &line, nullptr))
        ++y;
    game_->mouse.lastX = game_->chat.log->rect.x + 5;
    game_->mouse.lastY = y;
    // Overwrites whatever the clipboard held, so that an earlier copy cannot satisfy the check.
    ClipboardSetGbk("");
    // Character 3 is the control code that Ctrl+C produces. The line is looked up at the last
    // mouse position, set just above.
    EXPECT_EQ(game_->OnChar(3, 0), -1);
    EXPECT_EQ(ClipboardGetGbk(), "4321");
    EXPECT_EQ(game_->chat.log->Last(), "你复制了4321玩家的信息");
}

// An open stall locks the shortcut keys and the bar's auto-cast, but for skill 12.
TEST_F(SkillCast, AnOpenStallLocksTheShortcutsButForSkill12) {
    Bind(1, 0, 5101, 1);
    Bind(2, 1, 12, 1);
    const int barX = 374 + 37 + 5;
    hero_.stallOpen = 1;
    struct Case {
        uint32_t key;
        Lines sent;
    };
    // Both keys lead to a bound slot, so the silence of '2' comes from the open stall and not from
    // an empty slot.
    const Case keys[] = {{'2', {}}, {'3', {"pf 12\r\n"}}};
    for (const Case& c : keys) {
        Key(c.key);
        EXPECT_EQ(Commands(), c.sent) << static_cast<char>(c.key);
    }
    // The refusal comes before the time of use is stamped, so the slot is not held by its gate
    // when the stall closes.
    EXPECT_EQ(Slot(1).lastUse, 0u) << "a locked slot keeps its last use";
    SetKeyDown(VK_CONTROL, true);
    // The press still counts as used, so it does not fall through to the world behind the bar, but
    // nothing is armed.
    EXPECT_EQ(screen().ShortcutBarPress(barX, 0), 1);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(game_->cast.autoCastOn, 0);
    EXPECT_EQ(screen().ShortcutBarRightPress(barX), 1);
    EXPECT_EQ(game_->cast.autoCastOn, 0);
    // The stall closed, the same press arms the auto-cast.
    hero_.stallOpen = 0;
    screen().ShortcutBarPress(barX, 0);
    EXPECT_EQ(Commands(), Lines{"key 100 1\r\n"});
    EXPECT_EQ(game_->cast.autoCastOn, 1);
    SetKeyDown(VK_CONTROL, false);
}

// The grave accent approaches the lock target before the person under the pointer; with
// neither, nothing changes.
TEST_F(SkillCast, GraveAccentApproachesTheLockTargetElseTheHovered) {
    Person* locked = Add(0x61, 103, 100);
    Person* hovered = Add(0x62, 104, 100);
    struct Case {
        Person* lock;
        Person* hover;
        Person* approached;
    };
    // Each row must name an expected person, because the loop reads its id. In the first row both
    // are present and the lock target wins.
    const Case cases[] = {{locked, hovered, locked}, {nullptr, hovered, hovered}, {locked, nullptr, locked}};
    for (const Case& c : cases) {
        // Cleared for each row, as two rows expect the same person and the second could otherwise
        // pass on the first one's result.
        hero_.attackTarget = nullptr;
        hero_.attackTargetId = 0;
        game_->walk.lockTarget = c.lock != nullptr ? PersonRef::To(c.lock) : PersonRef();
        TheHeroView().hovered = c.hover != nullptr ? PersonRef::To(c.hover) : PersonRef();
        game_->OnChar('`', 0);
        EXPECT_EQ(hero_.attackTarget, c.approached);
        EXPECT_EQ(hero_.attackTargetId, c.approached->id);
    }
    // The approach only sets the hero's target here; in all three rows no line is sent by the key
    // itself.
    EXPECT_TRUE(Commands().empty());
}

TEST_F(SkillCast, TabWalksCandidatesNearestFirstWithTiesByFacing) {
    // Facing 1: of two below the hero the larger x first.
    own_->cur_dir = 1;
    // Distances are sums of squares: from (100, 100) to (99, 98) is 1 + 4 = 5, the same as to
    // (101, 98), so facing has to break the tie.
    Person* a = Add(0x51, 99, 98);   // distance 5
    Person* b = Add(0x52, 101, 98);  // distance 5, larger x
    Person* c = Add(0x53, 101, 100); // distance 1
    Add(0x54, 120, 100);             // too far
    std::vector<Person*> order;
    // Three candidates and four presses: the last one shows that the walk wraps round to the
    // nearest.
    for (int i = 0; i < 4; ++i) {
        Key(VK_TAB);
        order.push_back(SelectedTarget.Get());
    }
    EXPECT_EQ(order, (std::vector<Person*>{c, b, a, c}));
    // Turning rebuilds the list at the next Tab (the selected one is left out then).
    own_->cur_dir = 5;
    // The third candidate is still selected from the wrap above, so the rebuilt list starts with
    // the next nearest, and the two at distance 5 are ordered by the new facing.
    Key(VK_TAB);
    EXPECT_EQ(SelectedTarget.Get(), b) << "both below the hero: the larger x first";
    // The x values are equal in this call and the next, so y decides: facing 3 puts y 104 before
    // 96, facing 7 puts 96 before 104.
    EXPECT_TRUE(TabTieBefore(3, 100, 100, 102, 104, 102, 96));
    EXPECT_TRUE(TabTieBefore(7, 100, 100, 97, 96, 97, 104));
    EXPECT_FALSE(TabTieBefore(2, 100, 100, 1, 1, 2, 2));
}

// Esc undoes one thing per press. The target is dropped only when no window, chat text or held
// cursor mode claims the key first, so the selection is checked after the steps that must leave it
// alone.
TEST_F(SkillCast, EscapeHidesTheFrontWindowThenDropsTheTarget) {
    SettingWnd* settings = &game_->windows.Get<SettingWnd>();
    settings->Show(true);
    Person* p = Add(0x60, 101, 100);
    Select(p);
    Key(VK_ESCAPE);
    EXPECT_FALSE(settings->IsVisible());
    EXPECT_EQ(SelectedTarget.Get(), p);
    Key(VK_ESCAPE);
    EXPECT_EQ(SelectedTarget.Get(), nullptr);
    // With the chat line holding text Esc only clears it.
    SetChatLineFocus(true);
    game_->chat.edit->SetText("hello");
    Select(p);
    Key(VK_ESCAPE);
    EXPECT_STREQ(game_->chat.edit->text, "");
    EXPECT_EQ(SelectedTarget.Get(), p);
    SetChatLineFocus(false);
    // In a held cursor mode Esc cancels it.
    game_->cursor.SetMode(CursorMode::kGroundTarget, PendingCast(1));
    // Set by hand to stand for a shown area; cancelling the mode has to take it down as well, or
    // it would stay without a cast behind it.
    game_->targetArea.active = 1;
    Key(VK_ESCAPE);
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kNormal);
    EXPECT_EQ(game_->targetArea.active, 0);
}

TEST_F(SkillCast, LettersReachTheGameOnlyWhenNothingTakesTyping) {
    struct Case {
        const char* what;
        bool chatFocus, chatFirst, editFocus;
        bool sent;
    };
    const Case cases[] = {
        {"free keys", false, false, false, true},
        {"chat line focused", true, false, false, false},
        {"chat-first mode", false, true, false, false},
        {"an edit box focused", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whisper target box serves as an example of an edit box with the input focus, apart
        // from the chat line, which has a focus flag of its own.
        if (c.editFocus) SetInputFocus(game_->chat.whisperTarget.get());
        else ReleaseInputFocus();
        SetChatLineFocus(c.chatFocus);
        game_->chat.edit->focus = c.chatFocus ? 1 : 0;
        game_->switches.useChatFirst = c.chatFirst ? 1 : 0;
        // Emptied for each row, so that a "k" found afterwards was typed in that row.
        game_->chat.edit->SetText("");
        game_->OnChar('k', 0);
        // With nothing taking the typing, 'k' is a game key and sends "store"; in the other rows
        // the same character must not reach the server.
        EXPECT_EQ(Commands(), c.sent ? Lines{"store\r\n"} : Lines{});
        if (c.chatFocus) {
            EXPECT_STREQ(game_->chat.edit->text, "k");
        }
    }
    // Ctrl+S with the chat line focused sends the fixed line.
    ReleaseInputFocus();
    SetChatLineFocus(true);
    game_->switches.useChatFirst = 0;
    // Character 19 is the control code of Ctrl+S, so the focused chat line does not take it as
    // text.
    game_->OnChar(19, 0);
    EXPECT_EQ(Commands(), Lines{"jd 3425.@\r\n"});
    // Digits go to the chat line too.
    Bind(0, 0, 5101, 1);
    Key('1');
    EXPECT_TRUE(Commands().empty());
}

TEST_F(SkillCast, SpacePicksUpAroundTheHeroOnceASecond) {
    // An item on the ground is a person record marked by its flag. Its cell is set, current and
    // end position alike, before it is filed in the map, since filing goes by where it stands.
    Person* item = TakeFreePersonSlot();
    item->id = 0x70;
    item->iFlag = kPersonGroundItem;
    item->x = item->end_x = 102;
    item->y = item->end_y = 99;
    FilePersonInMap(item, 2);
    Key(VK_SPACE);
    const Lines first = Commands();
    // Checked on its own because the loop below passes on an empty list. How many "get" lines go
    // out is left open, only their form is fixed.
    EXPECT_FALSE(first.empty());
    for (const std::string& l : first) EXPECT_EQ(l.rfind("get ", 0), 0u) << l;
    // Still the same clock reading, so the second press falls within the gate although the item is
    // still lying there.
    Key(VK_SPACE);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(SkillCast, WhisperRingStepsOnlyWithACaretPastTheSlash) {
    // With head and cursor on 1, the step below arrives at entry 2, the one filled here.
    game_->chat.whisperRing[2] = {"阿甲", 501};
    game_->chat.whisperHead = 1;
    game_->chat.whisperCursor = 1;
    SetChatLineFocus(true);
    game_->chat.edit->SetText("/x hi");
    // A caret at the start is not past the slash, so Up must leave both the ring and the text
    // alone.
    game_->chat.edit->caret = 0;
    Key(VK_UP);
    EXPECT_STREQ(game_->chat.edit->text, "/x hi");
    game_->chat.edit->caret = 3;
    EXPECT_EQ(game_->chat.StepWhisperRing(0), 0);
    // The step replaces what stands between the slash and the first blank with name and number,
    // and keeps the message after it: "/x hi" becomes the new name followed by " hi".
    EXPECT_STREQ(game_->chat.edit->text, "/阿甲(501) hi");
    SetChatLineFocus(false);
}

// ---- the hotkey bar's uses and the drops of the skill window's skills ----

namespace {

// Packs a point the way mouse messages carry it, x in the low 16 bits and y above: (10, 2) gives 2
// * 65536 + 10 = 131082. Both must be non-negative and x below 65536, or x would spill into y.
PackedPoint PointAt(int x, int y) { return static_cast<PackedPoint>(x | y << 16); }

// A point 18 pixels in from the slot's corner both ways, read from the bar's own layout so the
// tests hold if the bar moves.
PackedPoint OnHotkey(const HotkeyBar& bar, int slot) {
    return PointAt(bar.slots[slot].x + 18, bar.slots[slot].y + 18);
}

void PutItem(Bag& bag, int slot, int32_t id, int32_t count, const char* name, int32_t picture = 5) {
    BagSlot& s = bag.slots[slot];
    s.itemId = id;
    s.count = count;
    s.pictureId = picture;
    // Copies at most one byte less than the field and pads the rest with zeros; the very last byte
    // is left as it was, so this is meant for slots not yet used. The item type is not touched
    // either.
    std::strncpy(s.name, name, sizeof s.name - 1);
}

}  // namespace

TEST_F(SkillCast, HotkeySlotsCastUseItemsAndWalkUpAfterMeleeSkills) {
    HotkeyBar& bar = game_->hotkeys;
    bar.letterMode = 1;  // slots 0..9 shown
    // The shortcut slots 20 to 22 do not matter here; Bind is called to fill entries 2 to 4 of the
    // profession table, which the hotkey slots point to.
    Bind(20, 2, 5101, 1);
    Bind(21, 3, 2110, 3);
    Bind(22, 4, 5102, 0);  // passive
    auto skill = [&](int slot, int32_t id, int entry) {
        bar.slots[slot].kind = HotkeyBar::kSkill;
        bar.slots[slot].skillId = id;
        bar.slots[slot].entry = entry;
    };
    skill(0, 5101, 2);
    skill(1, 2110, 3);
    skill(2, 5102, 4);
    bar.slots[3].kind = HotkeyBar::kThirdSkill;
    // For this kind of slot the category is the index in the basic table, so it must match the
    // entry filled on the next line.
    bar.slots[3].category = 6;
    BasicSkill(6, 570080);
    bar.slots[4].kind = HotkeyBar::kItem;
    std::strcpy(bar.slots[4].itemName, "回春丹");
    PutItem(*game_->bag, 7, 0x64, 3, "回春丹");
    Select(Add(0x2A, 101, 100));

    // Using a hotkey takes two steps: Activate works out what the slot stands for, and
    // FinishHotkeyUse lets the screen carry it out and send the line.
    screen().FinishHotkeyUse(bar.Activate(0));
    EXPECT_EQ(Commands(), Lines{"pf 5101\r\n"});
    EXPECT_EQ(game_->cast.hotkeySkill, 5101);
    EXPECT_EQ(game_->cast.hotkeyTargetMode, 1);
    screen().FinishHotkeyUse(bar.Activate(1));  // a melee skill next to its target strikes at once
    EXPECT_EQ(Commands(), (Lines{"pf 2110 2a#\r\n", "kill 2a#\r\n"}));
    screen().FinishHotkeyUse(bar.Activate(2));
    EXPECT_TRUE(Commands().empty()) << "a passive skill casts nothing";
    screen().FinishHotkeyUse(bar.Activate(3));
    EXPECT_EQ(Commands(), Lines{"pf2 570080\r\n"});
    screen().FinishHotkeyUse(bar.Activate(4));
    EXPECT_EQ(Commands(), Lines{"use 64#\r\n"});
    // A press casts without the walk-up.
    HotkeyUse use;
    EXPECT_EQ(bar.OnLButtonDown(0, OnHotkey(bar, 1), use), 1);
    screen().FinishHotkeyUse(use);
    // The same slot through a mouse press: the cast goes out, but the "kill" line that Activate(1)
    // brought is absent.
    EXPECT_EQ(Commands(), Lines{"pf 2110 2a#\r\n"});
    EXPECT_EQ(bar.OnRButtonDown(0, OnHotkey(bar, 4), use), 1);
    screen().FinishHotkeyUse(use);
    EXPECT_EQ(Commands(), Lines{"use 64#\r\n"});
    // Through the screen the bar's right press is used and not taken.
    EXPECT_EQ(screen().OnRButtonDown(0, OnHotkey(bar, 4)), 0);
    EXPECT_EQ(Commands(), Lines{"use 64#\r\n"});
    // Hidden slots are not used.
    bar.letterMode = 0;
    screen().FinishHotkeyUse(bar.Activate(0));
    // Slot 0 cast 5101 at the start of this test, so the silence now comes from the slot being
    // hidden.
    EXPECT_TRUE(Commands().empty());
}

TEST_F(SkillCast, SkillsDraggedFromTheSkillWindowBindHotkeySlots) {
    HotkeyBar& bar = game_->hotkeys;
    bar.letterMode = 1;
    Bind(20, 2, 5101, 1);
    // The life table gets a copy of the same skill at the same index, so the two rows differ only
    // in the table that the bound slot records.
    skills_->life.entries[0][2] = skills_->profession.entries[0][2];
    BasicSkill(3, 570010);
    struct Case {
        const char* what;
        CursorMode mode;
        int32_t dragValue, table;
        int slot;
        Lines sent;
        uint8_t kind;
        int32_t category, entry, tableAfter;
        CursorMode cursorAfter;
    } cases[] = {
        {"a profession skill", M::kDragSkill, 2, 0, 0, {"key 41 5101\r\n"}, HotkeyBar::kSkill, 0, 2, 0, M::kNormal},
        {"a life skill", M::kDragSkill, 2, 1, 1, {"key 42 5101\r\n"}, HotkeyBar::kSkill, 0, 2, 1, M::kNormal},
        {"an empty entry", M::kDragSkill, 5, 0, 2, {}, HotkeyBar::kEmpty, 0, 0, 0, M::kNormal},
        {"not on a pet slot", M::kDragSkill, 2, 0, 8, {}, HotkeyBar::kEmpty, 0, 0, 0, M::kDragSkill},
        {"a basic skill", M::kDragThirdSkill, 3, 0, 5, {"key 46 570010\r\n"}, HotkeyBar::kThirdSkill, 3, 0, 0, M::kNormal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The drag carries just an index; the tab shown decides whether it is looked up in the
        // profession or the life table, so it is chosen before the drop.
        window_->SelectTab(c.table == 1 ? SkillWnd::kLifeTab : SkillWnd::kProfessionTab);
        game_->cursor.SetMode(c.mode);
        game_->cursor.dragValue = c.dragValue;
        HotkeyUse use;
        EXPECT_EQ(bar.OnLButtonDown(0, OnHotkey(bar, c.slot), use), 1);
        EXPECT_EQ(use.itemName, nullptr) << "a drop uses nothing";
        // Hotkey slots follow the shortcut slots in the server's numbering, starting at 41: slot 0
        // is "key 41" and slot 5 is "key 46".
        EXPECT_EQ(Commands(), c.sent);
        const HotkeyBar::Slot& s = bar.slots[c.slot];
        EXPECT_EQ(s.kind, c.kind);
        if (c.kind != HotkeyBar::kEmpty) {
            EXPECT_EQ(s.category, c.category);
            EXPECT_EQ(s.entry, c.entry);
            EXPECT_EQ(s.table, c.tableAfter);
        }
        // Dropping an empty entry ends the drag with nothing bound, while a pet slot refuses the
        // skill and leaves it on the cursor for another try.
        EXPECT_EQ(game_->cursor.Mode(), c.cursorAfter);
    }
}

TEST_F(SkillCast, DropsOnTheShortcutBarBindItsSlots) {
    Bind(20, 2, 5101, 1);
    BasicSkill(3, 570010);
    PutItem(*game_->bag, 9, 0x64, 3, "回春 丹", 9100);
    const int y = 570;
    auto slotX = [](int k) { return 374 + 37 * k + 5; };
    // Through the press routing of the game screen.
    game_->cursor.SetMode(CursorMode::kDragSkill);
    game_->cursor.dragValue = 2;
    EXPECT_EQ(game_->OnLButtonDown(0, PointAt(slotX(0), y)), 1);
    EXPECT_EQ(Commands(), Lines{"key 1 5101\r\n"});
    EXPECT_EQ(Slot(0).skillId, 5101);
    // The dragged index 2 becomes position 3, as positions in a slot count from one.
    EXPECT_EQ(Slot(0).position, 3);
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kNormal);
    game_->cursor.SetMode(CursorMode::kDragThirdSkill);
    game_->cursor.dragValue = 3;
    game_->OnLButtonDown(0, PointAt(slotX(1), y));
    EXPECT_EQ(Commands(), Lines{"key 2 570010\r\n"});
    EXPECT_EQ(Slot(1).position, 4);
    // A carried item: its picture must be in the bag; the name may hold blanks.
    game_->cursor.SetMode(CursorMode::kCarryItem, "9100 回春 丹 100");
    game_->OnLButtonDown(0, PointAt(slotX(2), y));
    EXPECT_EQ(Commands(), Lines{"key 3 回春 丹\r\n"});
    EXPECT_STREQ(Slot(2).itemName, "回春 丹");
    // The count comes from the stack in the bag, which holds 3, and not from the 100 in the
    // carried text.
    EXPECT_EQ(Slot(2).count, 3);
    // No bag item has picture 9999, so nothing is bound, yet the drag still ends.
    game_->cursor.SetMode(CursorMode::kCarryItem, "9999 别的 7");
    game_->OnLButtonDown(0, PointAt(slotX(2), y));
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kNormal);
    // A hotkey slot moves onto the shortcut slot.
    HotkeyBar& bar = game_->hotkeys;
    bar.slots[8].kind = HotkeyBar::kSkill;
    bar.slots[8].skillId = 5101;
    bar.slots[8].entry = 2;
    game_->cursor.SetMode(CursorMode::kDragHotkeySkill);
    game_->cursor.dragValue = 8;
    game_->OnLButtonDown(0, PointAt(slotX(3), y));
    // A move is two lines: the shortcut slot takes the skill, then hotkey slot 8, numbered 41 + 8
    // = 49, is emptied.
    EXPECT_EQ(Commands(), (Lines{"key 4 5101\r\n", "key 49 0\r\n"}));
    EXPECT_EQ(bar.slots[8].kind, HotkeyBar::kEmpty);
    EXPECT_EQ(Slot(3).skillId, 5101);
    EXPECT_EQ(Slot(3).position, 3);
    // A shortcut slot dragged off onto the world is emptied, at the server and here.
    Slot(5) = Slot(2);
    game_->cursor.SetMode(CursorMode::kDragSlotItem, "6");
    EXPECT_EQ(screen().WorldLeftClick(400, 300), 0);
    const Lines sent = Commands();
    ASSERT_FALSE(sent.empty());
    // Only the last line is fixed, and only by its start, because the click on the world may send
    // other lines before it.
    EXPECT_EQ(sent.back().rfind("key 6 0", 0), 0u) << sent.back();
    EXPECT_TRUE(Slot(5).Empty());
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kNormal);
}

TEST_F(SkillCast, RightPressesOnTheShortcutBarUseSlotsAndArmAutoCastSilently) {
    Bind(1, 0, 2110, 3);
    PutItem(*game_->bag, 9, 0x64, 3, "回春丹");
    std::strcpy(Slot(2).itemName, "回春丹");
    Slot(2).picture = 5;
    Select(Add(0x2A, 101, 100));
    const int y = 570;
    auto slotX = [](int k) { return 374 + 37 * k + 5; };
    EXPECT_EQ(game_->OnRButtonDown(0, PointAt(slotX(2), y)), 1);
    EXPECT_EQ(Commands(), Lines{"use 64#\r\n"});
    // A skill of the second melee set walks up after its cast; the gate holds a second press.
    EXPECT_EQ(game_->OnRButtonDown(0, PointAt(slotX(1), y)), 0);
    EXPECT_EQ(Commands(), (Lines{"pf 2110 2a#\r\n", "kill 2a#\r\n"}));
    EXPECT_EQ(game_->cast.highlightSlot, 1);
    game_->OnRButtonDown(0, PointAt(slotX(1), y));
    EXPECT_TRUE(Commands().empty());
    // Ctrl arms the auto-cast without telling the server, and disarms it again.
    SetKeyDown(VK_CONTROL, true);
    EXPECT_EQ(game_->OnRButtonDown(0, PointAt(slotX(1), y)), 1);
    // This is where the right press differs from the left one, which sends "key 100 1" when it
    // arms the auto-cast.
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(game_->cast.autoCastOn, 1);
    EXPECT_EQ(game_->cast.autoCastSlot, 1);
    EXPECT_EQ(game_->OnRButtonDown(0, PointAt(slotX(1), y)), 0);
    EXPECT_EQ(game_->cast.autoCastOn, 0);
    SetKeyDown(VK_CONTROL, false);
}

TEST_F(SkillCast, AutoCastUsesItsSlotOnTheSelectedTargetAfterTheGate) {
    Bind(1, 0, 2110, 3);
    Bind(2, 1, 2216, 1);
    Person* monster = Add(0x2A, 101, 100);
    game_->cast.autoCastOn = 1;
    game_->cast.autoCastSlot = 1;
    // Set by hand so that the failed press below can be seen to clear it.
    game_->cast.highlight = 1;
    EXPECT_FALSE(screen().AutoCastOnPress()) << "no target";
    EXPECT_EQ(game_->cast.highlight, 0);
    Select(monster);
    EXPECT_TRUE(screen().AutoCastOnPress());
    EXPECT_EQ(Commands(), (Lines{"pf 2110 2a#\r\n", "kill 2a#\r\n"}));
    // The press is still taken while the slot waits for its second, so it returns true although
    // nothing is sent.
    EXPECT_TRUE(screen().AutoCastOnPress());
    EXPECT_TRUE(Commands().empty()) << "within the slot's second";
    clock_.Advance(1000);
    // With the lock flag a hovered person is only locked.
    game_->walk.lockFlag = 1;
    TheHeroView().hovered = PersonRef::To(monster);
    // The clock has just been advanced, so the gate is open and it is the lock flag that keeps the
    // skill from being cast.
    EXPECT_FALSE(screen().AutoCastOnPress());
    EXPECT_TRUE(Commands().empty());
    TheHeroView().hovered.Clear();
    game_->walk.lockFlag = 0;
    // The free-use skill is used whatever the target.
    game_->cast.autoCastSlot = 2;
    SelectedTarget = SelectedTargetRef();
    EXPECT_TRUE(screen().AutoCastOnPress());
    EXPECT_EQ(Commands(), Lines{"pf 2216\r\n"});
    // Off: nothing.
    game_->cast.autoCastOn = 0;
    // Opens the gate first, so that the refusal below can come only from the auto-cast being off.
    clock_.Advance(1000);
    EXPECT_FALSE(screen().AutoCastOnPress());
    EXPECT_TRUE(Commands().empty());
}

// The trade's asks reach the character windows before the next frame: the partner's pet
// chosen goes to the shown aptitude window with the attribute panel beside it once its
// record is there, and a cancelled trade closes both.
TEST_F(SkillCast, TradeAsksReachThePetWindows) {
    GameScreen& g = static_cast<GameScreen&>(*game_);
    g.windows.Get<PersonWnd>();
    PetQualityWnd& quality = g.windows.Get<PetQualityWnd>();
    // The aptitude window has to be visible for the ask to lead anywhere; the panel is opened
    // beside it.
    quality.Show(true);
    g.windowAsks.tradePetQuality = 1;
    g.HandOverWindowAsks();
    EXPECT_EQ(g.windows.Find<PetExchangeWnd>(), nullptr) << "no record of that pet yet";
    // The partner's pets are kept in the shared pet store from kTradeBase on, so ask 1 means this
    // record, and its id marks it as present.
    g.stores.pets.At(PetBook::kTradeBase + 1).id = 0x7531;
    g.windowAsks.tradePetQuality = 1;
    g.HandOverWindowAsks();
    PetExchangeWnd* panel = g.windows.Find<PetExchangeWnd>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsVisible());
    // The panel points at the record in the store and holds no copy, so the record must stay in
    // place while the panel is shown.
    EXPECT_EQ(panel->record, &g.stores.pets.At(PetBook::kTradeBase + 1));
    EXPECT_EQ(g.windowAsks.tradePetQuality, -1) << "asked once";
    g.windowAsks.hideTradePetViews = true;
    g.HandOverWindowAsks();
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_FALSE(quality.IsVisible());
}
