// The world's rows of types 162, 165, 168, 129 and 93 through the router, in both programs'
// brandings: titles, the values of the hero record, groups, tribe name colours, the PK
// value, the centre title, the server's target choice, the persons' signs with the
// character sheet's sign box, the counted states and the effect table of state 9002.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/branding.h"
#include "core/unhandled.h"
#include "game/settingwnd.h"
#include "protocol/dispatchfixture.h"
#include "protocol/messagetable.h"
#include "wnd/character/personwnd.h"
#include "wnd/guide/progresswnd.h"
#include "world/personaction.h"

namespace {

std::string Hex(int32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(v));
    return text;
}

class WorldRowsTest : public GameScreenDispatchTest {
public:
    // The cases' checks read the fixture through a reference to it.
    using GameScreenDispatchTest::game_;
    using GameScreenDispatchTest::Hero;
    using GameScreenDispatchTest::Route;

protected:
    void TearDown() override {
        SetCurrentBranding(FirstBranding());
        GameScreenDispatchTest::TearDown();
    }

public:
    // Back to the fixture's world: the hero of tribe "青龙", the own person (1000, player
    // 1), 2001 the player 5001 in view, a shown screen state of its own.
    void Fresh() {
        delete g_HeroData;
        g_HeroData = new HeroData();
        std::strcpy(Hero().tribeName, "青龙 ");
        ReleasePersons();
        OwnPerson = new Person();
        OwnPerson->id = kOwnId;
        OwnPerson->real_id = 1;
        for (int i = 0; i < 3; ++i) {
            Person* p = PersonTable[i] = new Person();
            p->id = 2000 + i;
        }
        Player(2001, 5001);
        game_->frame = GameFrameState();
        game_->roster.Clear();
        game_->tutorialFlag = 1;
        game_->groupChanged = 0;
        if (ProgressWnd* bar = game_->windows.Find<ProgressWnd>()) bar->Show(false);
        StateTypes().Clear();
        if (PersonWnd* sheet = game_->windows.Find<PersonWnd>()) {
            sheet->Character().signShown = 0;
            sheet->Character().signBox.Clear();
        }
        ResetUnhandledCounts();
    }
    Person& P2001() { return *InView(2001); }
    // The record of type 162 in its short or long form.
    std::vector<uint8_t> Title(const Payload& p, bool isLong) {
        return isLong ? Long(LongMessageType::kTitleAndGroup, p) : Short(MessageType::kTitleAndGroup, p);
    }
    std::string SheetSign() {
        PersonWnd* sheet = game_->windows.Find<PersonWnd>();
        if (sheet == nullptr) return "no sheet";
        return std::to_string(sheet->Character().signShown) + " " + sheet->Character().signBox.GetText();
    }
};

struct RowCase {
    const char* name;
    std::function<void(WorldRowsTest&)> before;  // may be empty
    Payload record;                              // sub-type first
    std::function<std::string(WorldRowsTest&)> seen;
    std::string zvmain, vorlek;
};

}  // namespace

TEST_F(WorldRowsTest, TitleRowsInBothBrandings) {
    using T = TitleMessage;
    const std::vector<RowCase> cases = {
        {"a title is added by its key", {}, Payload().u8(T::kTitleSet).field("ab", 4).text("除魔卫道"),
         [](WorldRowsTest& t) { return std::to_string(t.Hero().titleCount) + " " + t.Hero().titles[0].key + " " + t.Hero().titles[0].text; },
         "1 ab 除魔卫道", "1 ab 除魔卫道"},
        {"a title is removed by its key", [](WorldRowsTest& t) { t.Hero().SetTitle("ab", "x"); },
         Payload().u8(T::kTitleRemoved).field("ab", 4), [](WorldRowsTest& t) { return std::to_string(t.Hero().titleCount); },
         "0", "0"},
        {"a title record without its key changes nothing", {}, Payload().u8(T::kTitleSet).u8('a'),
         [](WorldRowsTest& t) { return std::to_string(t.Hero().titleCount); }, "0", "0"},
        {"byte 3 of sub-type 3", {}, Payload().u8(T::kValue3).u8(200),
         [](WorldRowsTest& t) { return std::to_string(t.Hero().markersHidden); }, "200", "200"},
        {"byte 3 of sub-type 4", {}, Payload().u8(T::kValue4).u8(9),
         [](WorldRowsTest& t) { return std::to_string(t.Hero().titleValue4); }, "9", "9"},
        {"the PK mode", {}, Payload().u8(T::kPkMode).u8(1),
         [](WorldRowsTest& t) { return std::to_string(t.Hero().pkMode); }, "1", "1"},
        {"a negative PK value is kept only by the second branding", {}, Payload().u8(T::kPkValue).i32(-5),
         [](WorldRowsTest& t) { return std::to_string(t.Hero().pkValue); }, "0", "-5"},
        {"a PK value", {}, Payload().u8(T::kPkValue).i32(12),
         [](WorldRowsTest& t) { return std::to_string(t.Hero().pkValue); }, "12", "12"},
        {"a short PK record is refused", [](WorldRowsTest& t) { t.Hero().pkValue = 7; }, Payload().u8(T::kPkValue).u8(1).u8(2),
         [](WorldRowsTest& t) { return std::to_string(t.Hero().pkValue); }, "7", "7"},
        {"a person's group by player number", {}, Payload().u8(T::kPersonGroup).i32(5001).u8(4),
         [](WorldRowsTest& t) { return std::to_string(t.P2001().groupValue); }, "4", "4"},
        {"a group for a number nobody has", {}, Payload().u8(T::kPersonGroup).i32(-5001).u8(4),
         [](WorldRowsTest& t) { return std::to_string(t.P2001().groupValue); }, "0", "0"},
        {"the own group", {}, Payload().u8(T::kOwnGroup).u8(3),
         [](WorldRowsTest& t) {
             return std::to_string(t.Hero().groupValue) + " " + std::to_string(OwnPerson->groupValue) + " " +
                    std::to_string(t.game_->groupChanged);
         },
         "3 3 1", "3 3 1"},
        {"sub-type 8 shows no group menu and goes on as the own group", {}, Payload().u8(T::kGroupShown).u8(6),
         [](WorldRowsTest& t) {
             return std::to_string(t.Hero().groupValue) + " " + std::to_string(OwnPerson->groupValue) + " " +
                    std::to_string(t.game_->groupChanged);
         },
         "6 6 1", "6 6 1"},
        {"the same tribe is named in blue", {}, Payload().u8(T::kTribeColour).i32(5001).text("青龙"),
         [](WorldRowsTest& t) { return std::to_string(t.P2001().customNameColour) + " " + Hex(t.P2001().nameColour); },
         "1 ff", "1 ff"},
        {"another tribe is named in red", {}, Payload().u8(T::kTribeColour).i32(5001).text("白虎"),
         [](WorldRowsTest& t) { return std::to_string(t.P2001().customNameColour) + " " + Hex(t.P2001().nameColour); },
         "1 ff0000", "1 ff0000"},
        {"the own person by its number", {}, Payload().u8(T::kTribeColour).i32(1).text("青龙"),
         [](WorldRowsTest& t) { return std::to_string(OwnPerson->customNameColour) + " " + Hex(OwnPerson->nameColour); },
         "1 ff", "1 ff"},
        {"without an own tribe only the colours change", [](WorldRowsTest& t) { std::strcpy(t.Hero().tribeName, "  "); },
         Payload().u8(T::kTribeColour).i32(5001).text("青龙"),
         [](WorldRowsTest& t) {
             return std::to_string(t.P2001().customNameColour) + " " + Hex(t.P2001().nameColour) + " " + Hex(OwnPerson->nameColour);
         },
         "0 ff0000 ff", "0 ff0000 ff"},
        {"sub-type 12 keeps the value on the own person first, apart from the own group",
         [](WorldRowsTest& t) { t.Route(t.Title(Payload().u8(T::kOwnGroup).u8(3), false)); },
         Payload().u8(T::kOwnTribeColour).i32(5001).text("白虎"),
         [](WorldRowsTest& t) {
             return std::to_string(OwnPerson->tribeColourNumber) + " " + Hex(t.P2001().nameColour) + " group " +
                    std::to_string(OwnPerson->groupValue) + " " + std::to_string(t.Hero().groupValue);
         },
         "5001 ff0000 group 3 3", "5001 ff0000 group 3 3"},
        {"a number of 0 names nobody", {}, Payload().u8(T::kTribeColour).i32(0).text("青龙"),
         [](WorldRowsTest& t) { return std::to_string(t.P2001().customNameColour); }, "0", "0"},
    };
    for (const Branding* branding : {&FirstBranding(), &SecondBranding()}) {
        SetCurrentBranding(*branding);
        for (const RowCase& c : cases) {
            SCOPED_TRACE(std::string(branding->programName) + ": " + c.name);
            Fresh();
            if (c.before) c.before(*this);
            Route(Title(c.record, false));
            EXPECT_EQ(c.seen(*this), branding->second ? c.vorlek : c.zvmain);
            EXPECT_EQ(UnhandledCount("TitleAndGroup"), 0);
        }
    }
}

TEST_F(WorldRowsTest, CentreTitleTargetChoiceAndSignsInBothBrandings) {
    using S = ScreenTextsMessage;
    auto title = [](WorldRowsTest& t) { return std::string(t.game_->frame.centreTitle) + "/" + t.game_->frame.centreSubtitle; };
    auto target = [](WorldRowsTest& t) {
        const Person* p = OwnPerson->autoTarget.Get();
        return p != nullptr ? std::to_string(p->id) : std::string("none");
    };
    auto leader = [](int32_t number) {
        return [number](WorldRowsTest& t) {
            t.game_->roster.memberId[0] = number;
            OwnPerson->autoTarget = PersonRef::To(InView(2002));
        };
    };
    auto sign = [](WorldRowsTest& t) {
        const Person& p = t.P2001();
        return std::to_string(p.signStyle) + " " + p.sign + " [" + p.signShown + "]";
    };
    const std::string longSign = "一二三四五六七八九十";
    const std::vector<RowCase> cases = {
        {"title and subtitle at the bar", {}, Payload().u8(S::kCentreTitle).text("集合|队长在城东"), title, "集合/队长在城东",
         "集合/队长在城东"},
        {"without a bar the whole is the title", {}, Payload().u8(S::kCentreTitle).text("长安城"), title, "长安城/", "长安城/"},
        {"a title is a text, never a format", {}, Payload().u8(S::kCentreTitle).text("%s%n|%d"), title, "%s%n/%d", "%s%n/%d"},
        {"the leader in view becomes the auto target", leader(5001), Payload().u8(S::kTargetChoice).i32(5001).i32(30).i32(22),
         target, "2001", "2001"},
        {"a player who does not lead is dropped", leader(5009), Payload().u8(S::kTargetChoice).i32(5001).i32(30).i32(22),
         target, "none", "none"},
        {"the own number is dropped", leader(1), Payload().u8(S::kTargetChoice).i32(1).i32(30).i32(22), target, "none", "none"},
        {"the switch of the screen off drops the target",
         [leader](WorldRowsTest& t) {
             leader(5001)(t);
             t.game_->tutorialFlag = 0;
         },
         Payload().u8(S::kTargetChoice).i32(5001).i32(30).i32(22), target, "none", "none"},
        {"a busy hero drops the target",
         [leader](WorldRowsTest& t) {
             leader(5001)(t);
             OwnPerson->iBusy = 1;
         },
         Payload().u8(S::kTargetChoice).i32(5001).i32(30).i32(22), target, "none", "none"},
        {"a walking hero follows the leader",
         [leader](WorldRowsTest& t) {
             leader(5001)(t);
             OwnPerson->action = kStateWalking;
         },
         Payload().u8(S::kTargetChoice).i32(5001).i32(30).i32(22), target, "2001", "2001"},
        {"an attacking hero drops the target",
         [leader](WorldRowsTest& t) {
             leader(5001)(t);
             OwnPerson->action = kStateAttack;
         },
         Payload().u8(S::kTargetChoice).i32(5001).i32(30).i32(22), target, "none", "none"},
        {"a dead hero drops the target",
         [leader](WorldRowsTest& t) {
             leader(5001)(t);
             OwnPerson->action = kStateDead;
         },
         Payload().u8(S::kTargetChoice).i32(5001).i32(30).i32(22), target, "none", "none"},
        {"a hero in the combat stance drops the target",
         [leader](WorldRowsTest& t) {
             leader(5001)(t);
             OwnPerson->action = kStateCombat;
         },
         Payload().u8(S::kTargetChoice).i32(5001).i32(30).i32(22), target, "none", "none"},
        {"the shown casting bar drops the target",
         [leader](WorldRowsTest& t) {
             leader(5001)(t);
             t.game_->windows.Get<ProgressWnd>().Show(true);
         },
         Payload().u8(S::kTargetChoice).i32(5001).i32(30).i32(22), target, "none", "none"},
        {"a short target record drops the target", leader(5001), Payload().u8(S::kTargetChoice).i32(5001).i32(30), target,
         "none", "none"},
    };
    const std::vector<RowCase> signs = {
        {"a sign over a person in view", {}, Payload().u8(SignMessage::kSet).i32(2001).u8(2).text("你好"), sign, "2 你好 [你好]",
         "2 你好 [你好]"},
        {"a long sign shows 8 characters until the mouse rests on it", {},
         Payload().u8(SignMessage::kSet).i32(2001).u8(1).text(longSign), sign, "1 " + longSign + " [一二三四五六七八...]",
         "1 " + longSign + " [一二三四五六七八...]"},
        {"a sign is cut to 49 bytes", {}, Payload().u8(SignMessage::kSet).i32(2001).u8(0).text(std::string(80, 'a')), sign,
         "0 " + std::string(49, 'a') + " [aaaaaaaa...]", "0 " + std::string(49, 'a') + " [aaaaaaaa...]"},
        {"a sign cleared",
         [](WorldRowsTest& t) { std::strcpy(t.P2001().sign, "旧的"), std::strcpy(t.P2001().signShown, "旧的"); },
         Payload().u8(SignMessage::kCleared).i32(2001), sign, "0  []", "0  []"},
        {"a sign without its style byte is refused", {}, Payload().u8(SignMessage::kSet).i32(2001), sign, "0  []", "0  []"},
        {"a sign record makes the settings window when missing",
         [](WorldRowsTest& t) { t.game_->windows.DeleteAll(); },
         Payload().u8(SignMessage::kCleared).i32(2001),
         [](WorldRowsTest& t) { return t.game_->windows.Find<SettingWnd>() != nullptr ? "settings" : "none"; }, "settings",
         "settings"},
        {"the own sign fills the sheet's sign box", {}, Payload().u8(SignMessage::kSet).i32(kOwnId).u8(1).text("一起闯荡"),
         [](WorldRowsTest& t) { return t.SheetSign() + " " + OwnPerson->sign; }, "1 一起闯荡 一起闯荡", "1 一起闯荡 一起闯荡"},
        {"the own sign cleared empties the box",
         [](WorldRowsTest& t) { t.Route(Short(MessageType::kSignShop, Payload().u8(SignMessage::kSet).i32(kOwnId).u8(1).text("旧"))); },
         Payload().u8(SignMessage::kCleared).i32(kOwnId), [](WorldRowsTest& t) { return t.SheetSign() + OwnPerson->sign; }, "0 ",
         "0 "},
    };
    for (const Branding* branding : {&FirstBranding(), &SecondBranding()}) {
        SetCurrentBranding(*branding);
        for (const auto& [type, table] : {std::pair{MessageType::kScreenTexts, &cases}, std::pair{MessageType::kSignShop, &signs}}) {
            for (const RowCase& c : *table) {
                SCOPED_TRACE(std::string(branding->programName) + ": " + c.name);
                Fresh();
                if (c.before) c.before(*this);
                Route(Short(type, c.record));
                EXPECT_EQ(c.seen(*this), branding->second ? c.vorlek : c.zvmain);
                EXPECT_EQ(UnhandledCount("ScreenTexts") + UnhandledCount("SignShop"), 0);
            }
        }
    }
}

TEST_F(WorldRowsTest, TheSignOnTheScreenOpensUnderThePointerAndPicksNobody) {
    Fresh();
    Person& p = P2001();
    Route(Short(MessageType::kSignShop, Payload().u8(SignMessage::kSet).i32(2001).u8(1).text("一二三四五六七八九十")));
    p.signBoxX = 100, p.signBoxY = 50, p.signBoxW = 80, p.signBoxH = 48;
    EXPECT_TRUE(HitTestSign(p, 100, 98));
    EXPECT_STREQ(p.signShown, "一二三四五六七八九十");
    EXPECT_FALSE(HitTestSign(p, 99, 98));
    EXPECT_STREQ(p.signShown, "一二三四五六七八...");
}

TEST_F(WorldRowsTest, OwnStatesKeepTheCountedIconAndTheEffectTable) {
    for (const Branding* branding : {&FirstBranding(), &SecondBranding()}) {
        SetCurrentBranding(*branding);
        SCOPED_TRACE(branding->programName);
        for (int32_t counted : {810032, 11}) {
            Fresh();
            Route(Short(MessageType::kOwnStates, Payload().i32(810001).u16(30).i32(counted).u16(5).u8(0)));
            ASSERT_EQ(OwnPerson->stateCount, 2);
            EXPECT_EQ(Hero().stateIndex, OwnPerson->states[1].typeIndex);
            EXPECT_EQ(StateTypes().IdOf(Hero().stateIndex), counted);
        }
        Fresh();
        Hero().targetId = 2001;
        Hero().attackTargetId = 2001;
        Hero().attackTarget = &P2001();
        Route(Short(MessageType::kOwnStates, Payload().i32(9002).u16(3).u8(0)));
        EXPECT_EQ(OwnPerson->stateEffects[0], (StateEffectEntry{9002, {1, 10, 2}}));
        EXPECT_EQ(Hero().targetId, 0);
        EXPECT_EQ(Hero().attackTargetId, 0);
        EXPECT_EQ(Hero().attackTarget, nullptr);
        Route(Short(MessageType::kOwnStates, Payload().i32(9002).u16(0).u8(0)));
        EXPECT_EQ(OwnPerson->stateEffects[0], StateEffectEntry());
        EXPECT_EQ(OwnPerson->stateCount, 0);
    }
}

TEST_F(WorldRowsTest, ALineOfType93JoinsTheChatDisplayAsData) {
    for (const Branding* branding : {&FirstBranding(), &SecondBranding()}) {
        SetCurrentBranding(*branding);
        SCOPED_TRACE(branding->programName);
        Fresh();
        Route(Short(MessageType::kSecondTextDisplay, Payload().text("【队伍】%s%n集合！")));
        EXPECT_EQ(LastChat(), "【队伍】%s%n集合！");
        Route(Long(LongMessageType::kSecondTextDisplay, Payload().text("长的一行")));
        EXPECT_EQ(LastChat(), "长的一行");
    }
}

TEST_F(WorldRowsTest, AGroupMembersTextBecomesOneCleanChatLine) {
    using T = TitleMessage;
    const std::string lead = "\xb0";  // the first byte of a two-byte character
    struct Case {
        const char* name;
        Payload record;
        std::string line;  // the chat log afterwards (a long line wraps into several); "": none
    };
    const std::vector<Case> cases = {
        {"the text from byte 7", Payload().u8(T::kGroupMember).i32(5001).text("张三加入了队伍"), "张三加入了队伍"},
        {"no format is read, control bytes go",
         Payload().u8(T::kGroupMember).i32(1).text("a\r\nb\x1b" "Rc%n%s$1\x7f"), "abRc%n%s$1"},
        {"a half character at the record's end goes", Payload().u8(T::kGroupMember).i32(1).text("队" + lead), "队"},
        {"the longest text", Payload().u8(T::kGroupMember).i32(1).text(std::string(246, 'a') + lead + "x"),
         std::string(246, 'a') + lead + "x"},
        {"no text adds nothing", Payload().u8(T::kGroupMember).i32(1), ""},
        {"only control bytes add nothing", Payload().u8(T::kGroupMember).i32(1).text("\r\n"), ""},
        {"a record cut inside its value adds nothing", Payload().u8(T::kGroupMember).u8(1).u8(2), ""},
    };
    for (const Branding* branding : {&FirstBranding(), &SecondBranding()}) {
        SetCurrentBranding(*branding);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(branding->programName) + ": " + c.name);
            Fresh();
            game_->chat.log->Clear();
            std::vector<uint8_t> record = Short(MessageType::kTitleAndGroup, c.record);
            record.back() = 'Z';  // without its terminator the text still ends with the record
            Route(record);
            std::string line;
            for (const auto& part : ChatLog()) line += part.first;
            EXPECT_EQ(line, c.line);
            EXPECT_EQ(ChatLog().empty(), c.line.empty());
            EXPECT_EQ(UnhandledCount("TitleAndGroup"), 0);
        }
    }
}
