// Where every short and long server message lands, the session messages (73), the
// connection statuses (255) and the teardown of a lost session.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "game/dakmap.h"
#include "game/worldmapwnd.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "protocol/dispatchfixture.h"
#include "protocol/messagetable.h"
#include "support/tempdir.h"
#include "ui/messagewnd.h"
#include "wnd/character/hairchangewnd.h"
#include "wnd/character/learnwnd.h"
#include "wnd/character/lookwnd.h"
#include "wnd/character/personwnd.h"
#include "wnd/character/skillwnd.h"
#include "wnd/social/orgwnd.h"
#include "world/personmessages.h"
#include "world/worldmap.h"

namespace {

// Every distinct name of the table's rows that are not built yet.
std::set<std::string> NotBuiltNames() {
    std::set<std::string> names;
    for (const MessageRow& row : MessageTable())
        if (row.status == MessageStatus::kNotBuilt) names.insert(row.name);
    return names;
}

// A record of a row's form, type and sub-type (any sub-type: the first that no row of its
// own takes), with room for its fields.
std::vector<uint8_t> RecordOf(RecordForm form, uint8_t type, int subType) {
    int first = 0;
    if (subType == kAnySubType)
        while (first < 255 && FindMessageRow(form, type, static_cast<uint8_t>(first)) != nullptr &&
               FindMessageRow(form, type, static_cast<uint8_t>(first))->subType != kAnySubType)
            ++first;
    const uint8_t sub = static_cast<uint8_t>(subType == kAnySubType ? first : subType);
    return form == RecordForm::kShort ? Short(type, Payload().u8(sub).zero(16)) : Long(type, Payload().u8(sub).zero(16));
}

}  // namespace

class DispatchLandingTest : public GameScreenDispatchTest {
protected:
    void SetUp() override {
        GameScreenDispatchTest::SetUp();
        Mark();
    }
    void Clear() {
        ResetUnhandledCounts();
        ResetUnknownMessageCounts();
        FakeNet() = FakeNetLinks();
        FakeNetJournal() = FakeNetCallJournal();
        ActiveWindowStack().Clear();
        game_->windows.DeleteAll();
        game_->skills.Reset();
        Mark();
    }
    // What the skills show now, to compare the landings with.
    void Mark() { skillsBefore_ = SkillsText(game_->skills); }
    std::string skillsBefore_;
    // Where the records since Clear went: counted entries, then what the handlers reached
    // (the skills, or a character window the record made).
    std::vector<std::string> Landings() {
        std::vector<std::string> landed;
        for (const std::string& entry : NotBuiltNames())
            landed.insert(landed.end(), UnhandledCount(entry.c_str()), entry);
        if (SkillsText(game_->skills) != skillsBefore_) landed.push_back("skill");
        if (game_->windows.Find<PersonWnd>() != nullptr || game_->windows.Find<LookWnd>() != nullptr ||
            game_->windows.Find<LearnWnd>() != nullptr || game_->windows.Find<HairChangeWnd>() != nullptr)
            landed.push_back("character");
        if (game_->windows.Find<WorldMapWnd>() != nullptr || game_->windows.Find<DakMap>() != nullptr)
            landed.push_back("map");
        if (game_->windows.Find<MessageWnd>() != nullptr) landed.push_back("dialog");
        return landed;
    }
    int Unknown() {
        int n = 0;
        for (int t = 0; t < 256; ++t)
            n += UnknownMessageCount(RecordForm::kShort, static_cast<uint8_t>(t)) +
                 UnknownMessageCount(RecordForm::kLong, static_cast<uint8_t>(t));
        return n;
    }
};

TEST_F(DispatchLandingTest, EveryRowLandsWhereTheTableSays) {
    std::set<std::tuple<int, int, int>> seen;
    for (const MessageRow& row : MessageTable()) {
        SCOPED_TRACE(std::string(row.name) + " " + std::to_string(row.type) + "/" + std::to_string(row.subType));
        // One row per form, type and sub-type; a handler exactly where the row is handled.
        EXPECT_TRUE(seen.insert({static_cast<int>(row.form), row.type, row.subType}).second);
        EXPECT_EQ(row.handler != nullptr, row.status == MessageStatus::kHandled);
        // A type's catch-all row does not hide the rows of its sub-types.
        if (row.subType != kAnySubType) {
            EXPECT_EQ(FindMessageRow(row.form, row.type, static_cast<uint8_t>(row.subType)), &row);
        }
        if (row.type == static_cast<uint8_t>(MessageType::kStatus) || row.type == static_cast<uint8_t>(MessageType::kSession))
            continue;  // these end or change the session; their own tests follow
        Clear();
        Route(RecordOf(row.form, row.type, row.subType));
        EXPECT_EQ(Unknown(), 0);
        const std::vector<std::string> landed = Landings();
        switch (row.status) {
        case MessageStatus::kNotBuilt:
            EXPECT_EQ(landed, std::vector<std::string>{row.name});
            break;
        case MessageStatus::kIgnored:
            EXPECT_TRUE(landed.empty());
            break;
        case MessageStatus::kHandled:
            for (const std::string& l : landed) EXPECT_EQ(NotBuiltNames().count(l), 0u) << l;
            break;
        }
    }
}

TEST_F(DispatchLandingTest, ATypeWithoutARowIsCountedAndLandsNowhere) {
    for (int form = 0; form < 2; ++form) {
        for (int type = 0; type < 256; ++type) {
            const RecordForm f = static_cast<RecordForm>(form);
            if (FindMessageRow(f, static_cast<uint8_t>(type), 0) != nullptr) continue;
            SCOPED_TRACE(type);
            Clear();
            Route(RecordOf(f, static_cast<uint8_t>(type), 0));
            Route(RecordOf(f, static_cast<uint8_t>(type), 0));
            EXPECT_EQ(UnknownMessageCount(f, static_cast<uint8_t>(type)), 2);
            EXPECT_TRUE(Landings().empty()) << Landings().front();
        }
    }
}

TEST_F(DispatchLandingTest, SubTypesAndMinimumLengthsDecideTheLanding) {
    // Sub-type 5 of 165 is a category of the basic skills.
    Clear();
    Route(Short(MessageType::kScreenTexts, Payload().u8(ScreenTextsMessage::kSkill).u8(0).u8(1).text("a")));
    EXPECT_EQ(Landings(), std::vector<std::string>{"skill"});
    // Sub-type 11 of 162 opens the hair change window; a neighbour without a row is dropped.
    Clear();
    Route(Short(MessageType::kTitleAndGroup, Payload().u8(TitleMessage::kHairChange).zero(8)));
    EXPECT_EQ(Landings(), std::vector<std::string>{"character"});
    Clear();
    Route(Short(MessageType::kTitleAndGroup, Payload().u8(9).zero(8)));
    EXPECT_TRUE(Landings().empty());
    EXPECT_EQ(Unknown(), 0);
    // Sub-type 4 is the dak map's: the payload from byte 3 (the prefix and what follows).
    Clear();
    Route(Short(MessageType::kScreenTexts, Payload().u8(ScreenTextsMessage::kDakMap).text("say ").u8(0)));
    const DakMap* dak = game_->windows.Find<DakMap>();
    ASSERT_NE(dak, nullptr);
    EXPECT_TRUE(game_->windows.Get<DakMap>().IsVisible());
    EXPECT_STREQ(dak->prefix, "say ");
    // Counting goes on over records: nothing is counted once only.
    for (int type = 0; type < 256; ++type) {
        const MessageRow* row = FindMessageRow(RecordForm::kShort, static_cast<uint8_t>(type), 0);
        if (row == nullptr || row->status != MessageStatus::kNotBuilt) continue;
        Clear();
        Route(Short(static_cast<MessageType>(type), Payload().zero(4)));
        Route(Short(static_cast<MessageType>(type), Payload().zero(4)));
        EXPECT_EQ(UnhandledCount(row->name), 2) << type;
        break;
    }
}

TEST_F(DispatchLandingTest, ServerDialogsReachTheMessageBoxInsideTheirRecord) {
    // The dialog record runs from byte 2 to the record's end; the bytes beyond the length
    // byte are never handed on, and a record of the type alone hands on an empty dialog.
    struct Case {
        std::vector<uint8_t> record;
        bool shown;
        std::string text, ok;
    } cases[] = {
        {Short(MessageType::kServerDialog, Payload().u8(0).text("ok?\n\x1b\x01xxyes")), true, "ok?", "yes"},
        {Short(MessageType::kServerDialog, Payload()), false, "", ""},
        {Short(MessageType::kServerDialog, Payload().u8(0)), false, "", ""},
        // A command block cut by the record's end: no command.
        {Short(MessageType::kServerDialog, Payload().u8(0).text("ok?\n\x1b\x01x")), true, "ok?", ""},
    };
    for (const Case& c : cases) {
        Clear();
        std::vector<uint8_t> tail = c.record;
        tail.back() = 'Z';  // no terminator: the record still ends at its length byte
        tail.insert(tail.end(), {'Q', 'Q'});
        Route(tail);
        const MessageWnd* box = game_->windows.Find<MessageWnd>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(game_->windows.Get<MessageWnd>().IsVisible(), c.shown);
        EXPECT_EQ(box->Text(), c.text);
        EXPECT_STREQ(box->OkCommand(), c.ok.c_str());
        EXPECT_EQ(Landings(), std::vector<std::string>{"dialog"});
    }
}

TEST_F(DispatchLandingTest, TheDakMapPrefixIsTheTextInsideItsRecord) {
    struct Case {
        const char* what;
        std::vector<uint8_t> record;
        size_t capacity;  // the buffer it arrives in; 0: the frame's whole buffer
        const char* prefix;
    };
    std::vector<uint8_t> unterminated = Short(MessageType::kScreenTexts, Payload().u8(ScreenTextsMessage::kDakMap)
                                                  .text("say "));
    unterminated.back() = 'Z';  // the record ends at its length byte, not at a terminator
    const Case cases[] = {
        {"terminated",
         Short(MessageType::kScreenTexts, Payload().u8(ScreenTextsMessage::kDakMap).text("say ").u8(0).text("more")),
         0, "say "},
        {"without a terminator", unterminated, 0, "say "},
        {"no text", Short(MessageType::kScreenTexts, Payload().u8(ScreenTextsMessage::kDakMap)), 0, ""},
        {"cut by its buffer",
         Short(MessageType::kScreenTexts, Payload().u8(ScreenTextsMessage::kDakMap).text("say hello")), 6, "say"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        RouteCut(c.record, c.capacity);
        const DakMap* dak = game_->windows.Find<DakMap>();
        ASSERT_NE(dak, nullptr);
        EXPECT_TRUE(game_->windows.Get<DakMap>().IsVisible());
        EXPECT_STREQ(dak->prefix, c.prefix);
    }
}

TEST_F(DispatchLandingTest, TribeTabRecordsOf149GoToTheCharacterWindows) {
    // The tags of the character sheet's tribe tab, short (tag at 2) and long (tag at 5),
    // reach the sheet and never make the tribe window; the tribe window's own tags make it.
    // Each record holds every tag's fields.
    for (int tag = 0; tag < 256; ++tag) {
        SCOPED_TRACE(tag);
        const bool sheet = std::string("PQ[\\]^_`").find(static_cast<char>(tag)) != std::string::npos && tag != 0;
        const std::vector<std::string> none;
        for (bool isLong : {false, true}) {
            Clear();
            if (isLong)
                Route(Long(LongMessageType::kTribe, Payload().u8(static_cast<uint8_t>(tag)).zero(48)));
            else
                Route(Short(MessageType::kTribe, Payload().u8(static_cast<uint8_t>(tag)).zero(48)));
            EXPECT_EQ(Landings(), sheet ? std::vector<std::string>{"character"} : none);
            if (sheet || tag == 0x0A || tag == 0x0B) {
                EXPECT_EQ(game_->windows.Find<OrgWnd>() != nullptr, !sheet);
            }
        }
    }
}

TEST_F(DispatchLandingTest, TypesWithALengthThresholdAreDroppedWhenShort) {
    struct Case {
        int type;
        size_t payload;  // n = payload + 2
        bool lands;
    } cases[] = {
        {47, 3, false}, {47, 4, true},   // above 5
        {60, 1, false}, {60, 2, true},   // above 3
        {94, 4, false}, {94, 5, true},   // at least 7
        {103, 8, false}, {103, 9, true}, // at least 11
        {71, 0, true},                    // no threshold
    };
    // With the map check on, every scene record that reaches the world ends the pending walk.
    g_ClientConfig.CheckMap = 1;
    for (const Case& c : cases) {
        Clear();
        Hero().walkPending = 1;
        Route(Short(static_cast<uint8_t>(c.type), Payload().zero(c.payload)));
        EXPECT_EQ(Hero().walkPending == 0, c.lands) << "type " << c.type << " n " << c.payload + 2;
        EXPECT_TRUE(Landings().empty());
    }
}

TEST_F(DispatchLandingTest, TypeOneEndsThePendingCast) {
    OwnPerson->pendingCast = 1;
    Route(Short(MessageType::kCastDone, {}));
    EXPECT_EQ(OwnPerson->pendingCast, 0);
    EXPECT_TRUE(Landings().empty());
}

TEST_F(DispatchLandingTest, LongTypesLandWhereTheRouterSays) {
    struct Case {
        int type;
        const char* landing;
    } cases[] = {{53, "skill"}, {55, "skill"}, {86, "character"}};
    // Long 49 lands in the bag and the trade windows of a game screen (textinventory_test).
    for (const Case& c : cases) {
        Clear();
        // A family and a skill of id 0x63626107 ("\x07abc"), whose texts the records carry.
        SkillFamilyRecord family;
        family.id = 0x63626107;
        game_->skills.UpdateSkill(family);
        game_->skills.profession.entries[0][0].id = 0x63626107;
        Mark();
        Route(Long(static_cast<uint8_t>(c.type), Payload().u8(7).text("abcdef")));
        EXPECT_EQ(Landings(), std::vector<std::string>{c.landing}) << c.type;
    }
    // Long 54 is a row's learning text for the open learning window, and nothing without it.
    Clear();
    Route(Long(LongMessageType::kLearnSecondText, Payload().i32(7).text("abc")));
    EXPECT_TRUE(Landings().empty());
    LearnWnd& learn = game_->windows.Get<LearnWnd>();
    learn.rows[0].id = 7;
    Route(Long(LongMessageType::kLearnSecondText, Payload().i32(7).text("abc")));
    EXPECT_STREQ(learn.rows[0].learnText, "abc");

    // Unknown long types are counted and go nowhere; a long type is never taken for the short one.
    Clear();
    Route(Long(200, Payload().text("x")));
    Route(Long(1, Payload().text("x")));
    Route(Long(2, Payload().text("x")));
    EXPECT_TRUE(Landings().empty());
    EXPECT_EQ(Unknown(), 3);
    EXPECT_TRUE(FakeNetJournal().entries.empty());
    EXPECT_TRUE(ChatLog().empty());
}

TEST_F(GameScreenDispatchTest, LongTextTypesFillTheGameScreenAndLogs) {
    Route(Long(LongMessageType::kSystemNotice, Payload().text("公告正文")));
    EXPECT_EQ(PendingNotice(), "公告正文");
    // The notice is the text alone, without the length and type bytes.
    EXPECT_EQ(SystemNotices(), std::vector<std::string>{"公告正文"});

    Route(Long(LongMessageType::kAnnouncement, Payload().text("announcement")));
    EXPECT_EQ(Announcement(), "announcement");

    Route(Long(LongMessageType::kChatLogText, Payload().text("long chat")));
    ASSERT_EQ(ChatLog().size(), 1u);
    EXPECT_EQ(ChatLog()[0], std::make_pair(std::string("long chat"), 0));

    // Long 93 goes to the second text display (the chat log, as a line not from a player)
    // and the system window.
    Route(Long(LongMessageType::kSecondTextDisplay, Payload().text("second")));
    EXPECT_EQ(ChatLog().back(), std::make_pair(std::string("second"), 0));
    EXPECT_EQ(SystemNotices().back(), "second");
    EXPECT_EQ(ChatLog().size(), 2u);
    EXPECT_TRUE(Banners().empty());
}

TEST_F(GameScreenDispatchTest, LongTextsEndAtTheirRecordsEnd) {
    // Without a terminator the record's length ends the text; a buffer shorter than the
    // record claims cuts it. The bytes past either are never shown.
    struct Case {
        const char* what;
        size_t capacity;  // 0: the frame's whole buffer
        const char* shown;
    } cases[] = {{"without a terminator", 0, "long chat"}, {"cut by its buffer", 9, "long"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int type : {34, 62, 93}) {
            std::vector<uint8_t> record = Long(static_cast<uint8_t>(type), Payload().text("long chat"));
            record.back() = 'Z';
            record.insert(record.end(), {'Q', 'Q'});
            RouteCut(record, c.capacity);
        }
        EXPECT_EQ(PendingNotice(), c.shown);
        ASSERT_GE(SystemNotices().size(), 2u);
        EXPECT_EQ(SystemNotices()[SystemNotices().size() - 2], c.shown);
        EXPECT_EQ(SystemNotices().back(), c.shown);
        ASSERT_GE(ChatLog().size(), 2u);
        EXPECT_EQ(ChatLog()[ChatLog().size() - 2].first, c.shown);
        EXPECT_EQ(ChatLog().back().first, c.shown);
    }
}

TEST_F(DispatchTest, TheOwnPersonPlacedOrAMapEnteredShowsTheGameScreen) {
    Route(Short(MessageType::kOwnPlaced, Payload().u16(5).u16(6)));
    EXPECT_TRUE(ScreenShown());
    EXPECT_EQ(Shell().calls, std::vector<std::string>{"place-view"});
    game_->Show(false);
    Route(Short(MessageType::kMapChange, Payload().u16(100).u16(40).u16(45).text("村庄")));
    EXPECT_EQ(Hero().mapNumber, 100);
    EXPECT_TRUE(ScreenShown());
    EXPECT_FALSE(game_->deerCar);
    // Map 104 in the last week of the year shows its winter scene.
    TestClock clock(1000);
    clock.SetCalendar(1703505600);  // 25 December 2023, noon
    game_->Show(false);
    Route(Short(MessageType::kMapChange, Payload().u16(104).u16(40).u16(45).text("雪原")));
    EXPECT_EQ(Hero().mapNumber, 104);
    EXPECT_TRUE(ScreenShown());
    EXPECT_TRUE(game_->deerCar);
    EXPECT_EQ(game_->emitterCount, 6);
}

TEST_F(DispatchTest, AMapEnteredOnARouteOfMapsWalksOnTowardTheNextExit) {
    // The sample game's field maps 101 - 102 - 109; the hero walks from 101 to map 109.
    ScopedCwd gameFolder(ZV_GAME_DIR);
    TestClock clock(50000);
    g_ClientConfig.local_action = 0;  // "go" lines
    Route(Short(MessageType::kMapChange, Payload().u16(101).u16(10).u16(25).text("南郊")));
    game_->NavigateTo(109, 30, 25);
    ASSERT_FALSE(SentCommandLines().empty()) << "the walk toward map 102's exit";
    EXPECT_EQ(SentCommandLines()[0].rfind("go 10,25 ", 0), 0u) << SentCommandLines()[0];
    SentCommandLines().clear();
    Hero().walkPending = 0;
    clock.Advance(1000);

    // The server puts the hero on map 102 beside its exit back: the walk goes on toward
    // the exit to map 109 at once.
    Route(Short(MessageType::kMapChange, Payload().u16(102).u16(6).u16(25).text("西岭")));
    EXPECT_EQ(Hero().mapNumber, 102);
    ASSERT_FALSE(SentCommandLines().empty());
    EXPECT_EQ(SentCommandLines()[0].rfind("go 6,25 ", 0), 0u) << SentCommandLines()[0];
    EXPECT_EQ(game_->Navigation().target.x, 60);
    EXPECT_EQ(game_->Navigation().target.y, 25);
    game_->Navigation().CancelSearch();
    game_->Navigation().JoinWorker();
}

TEST_F(GameScreenDispatchTest, TeamRecordsGoToTheSocialWindowsWhole) {
    // A marker record reads its id and cell from the whole record.
    Route(Short(MessageType::kTeam, Payload().u8(TeamMessage::kSingleMarker).i32(7).u16(30).u16(40)));
    EXPECT_EQ(Hero().singleMarker.id, 7);
    EXPECT_EQ(Hero().singleMarker.x, 30);
    EXPECT_EQ(Hero().singleMarker.y, 40);
    // A record of the type alone: a team request waits for the player.
    EXPECT_EQ(PendingDialogFlag, 0);
    Route({2, 84, 0});
    EXPECT_EQ(PendingDialogFlag, 1);
}

TEST_F(DispatchTest, BroadcastGoesToTheMarqueeAsText) {
    Route(Short(MessageType::kBroadcast, Payload().text("全服广播 %s%n")));
    ASSERT_EQ(game_->marquee.Count(), 1u);
    EXPECT_EQ(*game_->marquee.Front(), "全服广播 %s%n");
}

TEST_F(GameScreenDispatchTest, LongTextsAreCutToTheirFields) {
    std::string huge(3000, 'a');
    // The screen keeps 2046 bytes of a notice; the system window drops a notice of 1600
    // bytes or more whole.
    Route(Long(LongMessageType::kSystemNotice, Payload().text(huge)));
    EXPECT_EQ(PendingNotice(), std::string(2046, 'a'));
    EXPECT_TRUE(SystemNotices().empty());
    Route(Long(LongMessageType::kAnnouncement, Payload().text(huge)));
    EXPECT_EQ(Announcement(), std::string(2047, 'a'));
}

TEST_F(DispatchTest, LongQuestFlagsFillAtMostAThousandBytes) {
    // N = 2000: bytes 6 .. 1999 are offered, 1000 are taken.
    Payload p;
    p.u8(32);
    for (int i = 0; i < 1994; ++i) p.u8(0x80 | (i & 0x7F));
    std::vector<uint8_t> record = Long(LongMessageType::kQuestFlags, p);
    ASSERT_EQ(record[2] | record[3] << 8, 1998);
    record = Long(LongMessageType::kQuestFlags, Payload(p).zero(2));
    ASSERT_EQ(record[2] | record[3] << 8, 2000);
    Route(record);
    EXPECT_EQ(Hero().QuestFlagBits[0], 0x80 | 0);
    EXPECT_EQ(Hero().QuestFlagBits[999], 0x80 | (999 & 0x7F));

    // Another byte 5 changes nothing; a short form stops at its own length.
    Hero().Reset();
    Route(Long(LongMessageType::kQuestFlags, Payload().u8(31).u8(1).u8(2)));
    EXPECT_EQ(Hero().QuestFlagBits[0], 0);
    // Bytes 6 .. N-1: with N = 8 two flag bytes.
    Route(Long(LongMessageType::kQuestFlags, Payload().u8(kQuestFlagRecord).u8(9).u8(8).u8(7).u8(6)));
    EXPECT_EQ(Hero().QuestFlagBits[0], 9);
    EXPECT_EQ(Hero().QuestFlagBits[1], 8);
    EXPECT_EQ(Hero().QuestFlagBits[2], 0);
}

// ------------------------------------------------------------------ message 73

TEST_F(DispatchTest, LoginKeyStoresTheKeyAndClocks) {
    TestClock clock(5000);
    clock.SetCalendar(1700000000);
    Payload p;
    p.u8(1).u8(0xEE).u8(0xEE);
    for (int i = 0; i < 32; ++i) p.u8(i + 1);
    p.i32(123456);
    Route(Short(MessageType::kSession, p));
    for (int i = 0; i < 32; ++i) EXPECT_EQ(g_Session.login.key[i], i + 1);
    EXPECT_EQ(g_Session.serverClock, 123456);
    EXPECT_EQ(g_Session.serverClockTick, 5000u);
    EXPECT_EQ(g_Session.serverClockTime, 1700000000);
    EXPECT_EQ(g_Session.loginTime, 5000u);
    EXPECT_EQ(g_Session.walkTimer, 5000u);
    // The emote table comes with the key.
    EXPECT_TRUE(game_->emotesLoaded);
}

TEST_F(DispatchTest, LoginKeyActsOnTheStepThatOpenedTheConnection) {
    using S = StartScreens;
    TempDir dir;
    ScopedCwd cwd(dir.path());
    struct Case {
        std::initializer_list<S::Screen> shown;
        bool deleting;
        int launchMode;
        bool gameShown;
        std::vector<std::string> expected;  // the lines sent
    } cases[] = {
        {{S::kCharacterSelection}, false, 0, false, {"LOGIN 1.01.40 player1 E34D1A424CC72FDDA880B06F1CA5661D 1\r\n"}},
        {{S::kCharacterSelection},
         true,
         0,
         false,
         {"DELETE_USER 1.01.40 player1 E34D1A424CC72FDDA880B06F1CA5661D 501 1\r\n"}},
        {{S::kCharacterSelection}, false, 1, true, {"LOGIN3 1.01.40 player1  1\r\n"}},
        {{S::kNewCharacter},
         false,
         0,
         false,
         {"version 0\r\n", "LOGIN 1.01.40 player1 E34D1A424CC72FDDA880B06F1CA5661D hero 1 1 1 32999 -1 1\r\n"}},
        // The login screen is made for the step: its fields are empty.
        {{}, false, 0, false, {"LOGIN 1.01.40  DC95C078A2408989AD48A21492842087\r\n"}},
        {{}, false, 0, true, {}},
        {{S::kServerList}, false, 1, false, {"LOGIN3 1.01.40 player1 \r\n"}},
        {{S::kServerList}, false, 2, true, {}},
        {{}, false, 1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.launchMode << " " << c.gameShown << " " << c.deleting);
        DeleteLoginScreens();
        ShowOnly(c.shown);
        std::strcpy(g_Session.login.account, "player1");
        std::strcpy(g_Session.login.password, "pw");
        if (SelPersonWnd* w = g_LoginScreens.selPerson) {
            w->SetSlot(FullSlotRead(1, 501));
            w->SelectSlot(0);
            w->deletePurpose = c.deleting;
        }
        if (NewLoginWnd* w = g_LoginScreens.newLogin) w->nameField->SetText("hero");
        if (g_LoginScreens.login != nullptr) g_LoginScreens.login->accountField->SetText("player1");
        Shell().launchMode = c.launchMode;
        game_->Show(c.gameShown);
        game_->emotesLoaded = false;
        SentCommandLines().clear();
        const bool loginMade = g_LoginScreens.login != nullptr;
        Route(Short(MessageType::kSession, Payload().u8(SessionMessage::kLoginKey).zero(38)));
        EXPECT_EQ(SentCommandLines(), c.expected);
        // The login is sent from the login screen, made first when missing.
        EXPECT_EQ(!loginMade && g_LoginScreens.login != nullptr, c.shown.size() == 0 && !c.gameShown && c.launchMode == 0);
        EXPECT_TRUE(game_->emotesLoaded);
    }
    DeleteLoginScreens();
}

TEST_F(DispatchTest, LoginKeyShorterThanItsFieldsIsRefused) {
    g_Session.serverClock = 99;
    Route(Short(MessageType::kSession, Payload().u8(SessionMessage::kLoginKey).zero(37)));  // the clock's last byte is missing
    EXPECT_EQ(g_Session.serverClock, 99);
    EXPECT_TRUE(FakeNetJournal().entries.empty());
}

TEST_F(DispatchTest, LoginAcceptedShowsTheWaitingCursorAndRemembersTheServer) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    LoginPhase().Create(StartScreens::kLogin);
    LoginPhase().Create(StartScreens::kServerList);
    SetSelectedServer("10.0.0.7", 7000, "east", "dawn");
    std::strcpy(g_Session.login.account, "player1");
    char name[32] = {};

    // Without "remember the name" only the server is remembered.
    g_LoginScreens.login->remember = 0;
    Route(Short(MessageType::kSession, Payload().u8(SessionMessage::kLoginAccepted)));
    EXPECT_EQ(game_->cursor.Mode(), Cursor::kWaitingMode);
    const RecentServerList& recent = g_LoginScreens.server->recent;
    ASSERT_EQ(recent.count, 1);
    EXPECT_STREQ(recent.entries[0].host, "10.0.0.7");
    EXPECT_EQ(recent.entries[0].port, 7000);
    RecentServerList saved;
    saved.Load("\\kq.ini");
    EXPECT_EQ(saved.count, 1);
    GetPrivateProfileStringA("USER", "name", "", name, sizeof name, "\\kq.ini");
    EXPECT_STREQ(name, "");

    g_LoginScreens.login->remember = 1;
    Route(Short(MessageType::kSession, Payload().u8(SessionMessage::kLoginAccepted)));
    GetPrivateProfileStringA("USER", "name", "", name, sizeof name, "\\kq.ini");
    EXPECT_STREQ(name, "player1");

    // While replaying only the own person's id is forgotten.
    game_->cursor.SetMode(CursorMode::kNormal);
    g_LoginScreens.server->recent.Clear();
    g_ClientConfig.PlayMode = 1;
    Route(Short(MessageType::kSession, Payload().u8(SessionMessage::kLoginAccepted)));
    EXPECT_EQ(game_->cursor.Mode(), Cursor::kWaitingMode);
    EXPECT_EQ(OwnPerson->id, -1);
    EXPECT_EQ(InView(2000)->id, 2000);
    EXPECT_EQ(g_LoginScreens.server->recent.count, 0);
}

TEST_F(DispatchTest, ClockSubTypes) {
    TestClock clock(7000);
    Route(Short(MessageType::kSession, Payload().u8(SessionMessage::kServerClock).i32(-5)));
    EXPECT_EQ(g_Session.serverClock, -5);
    EXPECT_EQ(g_Session.serverClockTick, 7000u);
    Route(Short(MessageType::kSession, Payload().u8(SessionMessage::kActionClock).i32(4321)));
    EXPECT_EQ(g_Session.actionClock, 4321);
    EXPECT_EQ(g_Session.actionClockTick, 7000u);
    clock.Advance(1250);
    EXPECT_EQ(g_Session.UpdateActionClock(), 4333);
    // A clock the server set near its limit wraps instead of overflowing.
    Route(Short(MessageType::kSession, Payload().u8(SessionMessage::kActionClock).i32(0x7FFFFFFF)));
    clock.Advance(200);
    EXPECT_EQ(g_Session.UpdateActionClock(), -2147483647);
    Route(Short(MessageType::kSession, Payload().u8(SessionMessage::kActionClock).i32(4333)));
    // Cut records change nothing.
    Route(Short(MessageType::kSession, Payload().u8(SessionMessage::kServerClock).u16(1)));
    Route(Short(MessageType::kSession, Payload().u8(SessionMessage::kActionClock).u16(1)));
    EXPECT_EQ(g_Session.serverClock, -5);
    EXPECT_EQ(g_Session.actionClock, 4333);
}

TEST_F(DispatchTest, CharacterSlotsShowTheSelectionAndHideTheRest) {
    using S = StartScreens;
    for (int sub : {9, 11}) {
        SCOPED_TRACE(sub);
        const int cancels = CursorCancels();
        DeleteLoginScreens();
        ShowOnly({S::kLogin, S::kServerList, S::kNewCharacter, S::kStaffNotice, S::kAgreement});
        game_->Show(true);
        std::vector<uint8_t> record = FullSlot(2, 777, "warrior");
        if (sub == 9) {  // the short layout: name and occupation right after the model
            Payload p;
            p.u8(31).u8(73).u8(9).u8(2).i32(777).u8(20).i32(10002).field("warrior", 12).field("刀客", 6);
            record = p.bytes;
        }
        Route(record);
        EXPECT_EQ(ShownScreens(), std::vector<S::Screen>{S::kCharacterSelection});
        EXPECT_FALSE(ScreenShown());
        EXPECT_EQ(CursorCancels(), cancels + 1);
        EXPECT_EQ(g_LoginScreens.selPerson->slots[1].id, 777);
        EXPECT_STREQ(g_LoginScreens.selPerson->slots[1].name, "warrior");
    }
    // The slot flag needs the selection.
    Route(Short(MessageType::kSession, Payload().u8(SessionMessage::kSlotFlag).u8(2).i32(777).i32(3)));
    EXPECT_EQ(g_LoginScreens.selPerson->slots[1].blocked, 3);
    DeleteLoginScreens();
    Route(Short(MessageType::kSession, Payload().u8(SessionMessage::kSlotFlag).u8(2).i32(777).i32(3)));
    EXPECT_FALSE(LoginPhase().Exists(S::kCharacterSelection));

    Route(Short(MessageType::kSession, Payload().u8(SessionMessage::kQuit)));
    EXPECT_EQ(Shell().quits, 1);
    FakeNetJournal().entries.clear();
    Route(Short(MessageType::kSession, Payload().u8(77)));  // unknown sub-type
    EXPECT_TRUE(FakeNetJournal().entries.empty());
    EXPECT_EQ(Shell().quits, 1);
}

TEST_F(DispatchTest, SlotRecordsShowOnlyTheFieldsInsideThem) {
    // A record's length byte set to n, the bytes after it left in the buffer.
    auto claiming = [](std::vector<uint8_t> record, uint8_t n) {
        record[0] = n;
        return record;
    };
    const std::vector<uint8_t> full = FullSlot(2, 777, "warrior");
    const std::vector<uint8_t> alt =
        Payload().u8(31).u8(73).u8(9).u8(2).i32(777).u8(20).i32(10002).field("warrior", 12).field("刀客", 6).u8(0);
    // Texts that fill their fields leave no terminator inside them.
    const std::vector<uint8_t> unterminated =
        Payload().u8(31).u8(73).u8(9).u8(2).i32(777).u8(20).i32(10002).text("abcdefghijkl").text("uvwxyz").u8(0);
    struct Case {
        const char* what;
        std::vector<uint8_t> record;
        size_t capacity;  // the buffer it arrives in; 0: the frame's whole buffer
        int32_t id;       // 0: the slot stays empty
        const char* name;
        const char* occupation;
        uint32_t tint1;
        int16_t look0;
        int32_t actionBase;
    };
    const Case cases[] = {
        {"full layout", full, 0, 777, "warrior", "刀客", 0xF80000, 0x1234, 60},
        {"short layout", alt, 0, 777, "warrior", "刀客", 0, 0, 60},
        {"fields without terminators", unterminated, 0, 777, "abcdefghijkl", "uvwxyz", 0, 0, 60},
        {"full layout a byte short", claiming(full, 54), 0, 0, "", "", 0, 0, 0},
        {"short layout a byte short", claiming(alt, 30), 0, 0, "", "", 0, 0, 0},
        {"full layout cut by its buffer", full, 40, 0, "", "", 0, 0, 0},
        {"short layout cut by its buffer", alt, 30, 0, "", "", 0, 0, 0},
        {"only the header", claiming(full, 3), 0, 0, "", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteLoginScreens();
        RouteCut(c.record, c.capacity);
        ASSERT_NE(g_LoginScreens.selPerson, nullptr);
        const SelPersonWnd::Slot& shown = g_LoginScreens.selPerson->slots[1];
        EXPECT_EQ(g_LoginScreens.selPerson->SlotFilled(1), c.id != 0);
        if (c.id == 0) continue;
        EXPECT_EQ(shown.id, c.id);
        EXPECT_EQ(shown.level, 20);
        EXPECT_EQ(shown.preview.model, 10002);
        EXPECT_STREQ(shown.name, c.name);
        EXPECT_STREQ(shown.occupation, c.occupation);
        EXPECT_EQ(shown.preview.tint[1], c.tint1);
        EXPECT_EQ(shown.preview.look[0], c.look0);
        EXPECT_EQ(shown.preview.actionBase, c.actionBase);
    }
    // A flag record without its flag locks nothing.
    Route(full);
    Route(Short(MessageType::kSession, Payload().u8(SessionMessage::kSlotFlag).u8(2).i32(777).u8(1)));
    EXPECT_EQ(g_LoginScreens.selPerson->slots[1].blocked, 0);
    Route(Short(MessageType::kSession, Payload().u8(SessionMessage::kSlotFlag).u8(2).i32(777).i32(1)));
    EXPECT_EQ(g_LoginScreens.selPerson->slots[1].blocked, 1);
}

// ------------------------------------------------------------------ statuses

// The start screens' fields filled and their buttons waiting, as during a login step.
class StatusTest : public DispatchTest {
protected:
    static void FillStartScreens() {
        if (LoginWnd* w = g_LoginScreens.login) {
            w->accountField->SetText("player1");
            w->passwordField->SetText("secret");
            w->loginButton->state = kButtonDisabled;
        }
        if (NewLoginWnd* w = g_LoginScreens.newLogin) {
            w->nameField->SetText("hero");
            w->busy = 1;
            w->buttons[1]->state = kButtonDisabled;
        }
        if (SelPersonWnd* w = g_LoginScreens.selPerson) {
            w->SetSlot(FullSlotRead(1, 501));
            w->SelectSlot(0);
            w->enterButton->state = kButtonDisabled;
            w->busy = 1;
        }
    }
};

TEST_F(StatusTest, TextsAreWrittenOverTheRecord) {
    struct Case {
        int code;
        const char* text;
    } cases[] = {{0, "连接成功"}, {1, "连接错误"}, {2, "连接错误"}, {3, "连接错误"}, {5, "无效连接"},
                 {6, "传送失败"}, {8, "接受失败"}, {10, "数据校验错误"}, {16, "走路错误"},
                 {254, "无此命令"}, {255, "系统出错！！"}};
    for (const Case& c : cases) {
        NetStopFlag.store(0);
        EXPECT_STREQ(Route(Status(static_cast<uint8_t>(c.code))), c.text) << c.code;
    }
    // Codes without a text leave the record as it was; records shorter than 3 are dropped.
    NetStopFlag.store(1);
    const char* kept = Route(Status(kNetServerClosed));
    EXPECT_EQ(static_cast<uint8_t>(kept[1]), 255);
    NetStopFlag.store(0);
    HideNotice();
    Route({2, 255, 1});
    EXPECT_EQ(ShownNotice(), "");
    EXPECT_EQ(NetStopFlag.load(), 0);
}

// Type 33 is a text for the player: the notice box shows it, cut at the record's end.
TEST_F(StatusTest, NoticeTextsReachTheNoticeBox) {
    HideNotice();
    Route(Short(MessageType::kNoticeText, Payload().text("帐号或密码错误").u8(0)));
    EXPECT_EQ(ShownNotice(), "帐号或密码错误");
    std::vector<uint8_t> unterminated = {7, static_cast<uint8_t>(MessageType::kNoticeText), 'a', 'b', 'c', 'd', 'e'};
    Route(unterminated);
    EXPECT_EQ(ShownNotice(), "abcde");
}

TEST_F(StatusTest, ConnectErrorsStopTheNetworkAndReleaseTheScreens) {
    for (int code : {1, 2, 3, 5}) {
        SCOPED_TRACE(code);
        NetStopFlag.store(0);
        HideNotice();
        const int cancels = CursorCancels();
        game_->Show(true);
        game_->chat.log->Clear();
        game_->chat.log->AddMessage("kept", 0);
        ShowOnly({StartScreens::kNewCharacter, StartScreens::kCharacterSelection});
        LoginPhase().Create(StartScreens::kLogin);
        g_LoginScreens.login->loginButton->state = kButtonDisabled;
        g_LoginScreens.newLogin->busy = 1;
        g_LoginScreens.selPerson->busy = 1;
        Route(Status(static_cast<uint8_t>(code)));
        EXPECT_EQ(NetStopFlag.load(), 1);
        EXPECT_EQ(ShownNotice(), code == 5 ? "无效连接" : "连接错误");
        EXPECT_EQ(CursorCancels(), cancels + 1);
        // Every screen takes input again.
        EXPECT_EQ(g_LoginScreens.login->loginButton->state, kButtonNormal);
        EXPECT_EQ(g_LoginScreens.newLogin->busy, 0);
        EXPECT_EQ(g_LoginScreens.selPerson->busy, 0);
        // The session was not torn down: the game keeps its state.
        EXPECT_TRUE(ScreenShown());
        EXPECT_EQ(ChatLog(), (std::vector<std::pair<std::string, int32_t>>{{"kept", 0}}));
        EXPECT_TRUE(Shell().calls.empty());
        EXPECT_EQ(OwnPerson->id, kOwnId);
    }
}

TEST_F(StatusTest, LostConnectionTearsTheSessionDown) {
    for (int code : {8, 9, 20, 6}) {
        SCOPED_TRACE(code);
        NetStopFlag.store(0);
        HideNotice();
        FakeNet() = FakeNetLinks();
        FakeNetJournal() = FakeNetCallJournal();
        // Made before: without a server list file it gives a notice of its own.
        LoginPhase().Create(StartScreens::kServerList);
        HideNotice();
        game_->Show(true);
        game_->chat.log->AddMessage("old line", 0);
        game_->AddBanner(1, 255, 0, "banner");
        game_->cursor.SetMode(Cursor::kWaitingMode);
        int person = 0;
        g_GameScreenPointers.highlighted = reinterpret_cast<Person*>(&person);
        Hero().hp = 50;
        Hero().money = 1234;
        Hero().selectedPet = 2;
        Route(Status(static_cast<uint8_t>(code)));
        EXPECT_EQ(NetStopFlag.load(), 1);
        // The game screen hides, emptied, and forgets what the pointer held.
        EXPECT_FALSE(ScreenShown());
        EXPECT_TRUE(ChatLog().empty());
        EXPECT_TRUE(Banners().empty());
        EXPECT_EQ(game_->cursor.Mode(), CursorMode::kNormal);
        EXPECT_EQ(g_GameScreenPointers.highlighted, nullptr);
        EXPECT_EQ(Hero().hp, 0);
        EXPECT_EQ(Hero().money, 1234);  // kept by the reset
        EXPECT_EQ(Hero().selectedPet, -1);
        EXPECT_EQ(Shell().titleUpdates, 1);
        // The server list is made and shown: a screen is always left to use.
        EXPECT_EQ(ShownScreens(), std::vector<StartScreens::Screen>{StartScreens::kServerList});
        EXPECT_EQ(FakeNetJournal().entries, (std::vector<std::string>{"update-title", "reset-view"}));
        DeleteLoginScreens();
        // Every person, the own one too, lost its id: nothing left in view can be acted on.
        EXPECT_EQ(OwnPerson->id, -1);
        EXPECT_EQ(InView(-1), PersonTable[0]);
        // Only a failed write says so; a closed or broken connection is silent.
        EXPECT_EQ(ShownNotice(), code == 6 ? "传送失败" : "");
    }
}

TEST_F(StatusTest, TeardownOrderAroundTheLinks) {
    // What had happened by each call of the application object in the teardown (the
    // new-character screen shown).
    struct Seen {
        std::string call;
        bool screenEmptied;
        bool stopped;
        bool heroReset;
        bool focusReleased;
        bool serverListMade;
        bool idsForgotten;
        bool nameEmptied;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    ShowOnly({StartScreens::kNewCharacter});
    g_LoginScreens.newLogin->nameField->SetText("hero");
    g_LoginScreens.newLogin->busy = 1;
    SetInputFocus(g_LoginScreens.newLogin->nameField);
    game_->Show(true);
    game_->chat.log->AddMessage("old line", 0);
    Hero().hp = 50;
    FakeNetJournal().onCall = [&](const std::string& call) {
        seen.push_back({call, !ScreenShown() && ChatLog().empty(), NetStopFlag.load() == 1, Hero().hp == 0, InputFocusTarget() == nullptr,
                        LoginPhase().Exists(StartScreens::kServerList), OwnPerson->id == -1,
                        g_LoginScreens.newLogin->nameField->GetText()[0] == '\0' && g_LoginScreens.newLogin->busy == 0});
    };
    Route(Status(kNetServerClosed));
    FakeNetJournal().onCall = nullptr;
    // The new-character screen is emptied before the teardown and the game screen first
    // in it; the server list is made once the network stopped.
    const std::vector<Seen> expected = {
        {"update-title", true, true, true, true, true, true, true},
        {"reset-view", true, true, true, true, true, true, true},
    };
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_TRUE(seen[i] == expected[i]) << i << ": " << seen[i].call << " emptied " << seen[i].screenEmptied
                                            << " stopped " << seen[i].stopped
                                            << " reset " << seen[i].heroReset << " focus " << seen[i].focusReleased
                                            << " list " << seen[i].serverListMade << " ids " << seen[i].idsForgotten
                                            << " name " << seen[i].nameEmptied;
    }
    // Last the name field takes the keys again, with the server list shown behind.
    EXPECT_TRUE(Shown(StartScreens::kServerList));
    EXPECT_EQ(g_LoginScreens.newLogin->nameField->focus, 1);
}

TEST_F(StatusTest, LostConnectionRecoversTheShownStartScreen) {
    using S = StartScreens;
    struct Case {
        S::Screen shown;
        bool serverListShown;
    } cases[] = {
        {S::kNewCharacter, true},
        {S::kLogin, true},
        // The character selection stays: its step lost the connection.
        {S::kCharacterSelection, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        NetStopFlag.store(0);
        const int cancels = CursorCancels();
        ShowOnly({c.shown});
        FillStartScreens();
        Route(Status(kNetServerClosed));
        EXPECT_GE(CursorCancels(), cancels + 1);
        EXPECT_EQ(Shown(S::kServerList), c.serverListShown);
        EXPECT_TRUE(Shown(c.shown));
        // Only the shown screen is emptied, and it takes input again.
        if (c.shown == S::kNewCharacter) {
            EXPECT_STREQ(g_LoginScreens.newLogin->nameField->GetText(), "");
            EXPECT_EQ(g_LoginScreens.newLogin->busy, 0);
            EXPECT_EQ(g_LoginScreens.newLogin->nameField->focus, 1);
        }
        if (c.shown == S::kLogin) {
            EXPECT_STREQ(g_LoginScreens.login->accountField->GetText(), "player1");
            EXPECT_STREQ(g_LoginScreens.login->passwordField->GetText(), "");
            EXPECT_EQ(g_LoginScreens.login->loginButton->state, kButtonNormal);
        }
        if (c.shown == S::kCharacterSelection) {
            EXPECT_EQ(g_LoginScreens.selPerson->enterButton->state, kButtonNormal);
            EXPECT_EQ(g_LoginScreens.selPerson->busy, 0);
        }
        DeleteLoginScreens();
    }
}

TEST_F(StatusTest, WhileStoppedOnlyTheScreenRecovers) {
    NetStopFlag.store(1);
    ShowOnly({StartScreens::kLogin});
    FillStartScreens();
    game_->Show(true);
    game_->chat.log->AddMessage("kept", 0);
    Hero().hp = 10;
    Route(Status(kNetResyncBytes));
    EXPECT_STREQ(g_LoginScreens.login->accountField->GetText(), "player1");
    EXPECT_STREQ(g_LoginScreens.login->passwordField->GetText(), "");
    EXPECT_EQ(g_LoginScreens.login->loginButton->state, kButtonNormal);
    EXPECT_TRUE(ScreenShown());
    EXPECT_EQ(ChatLog().size(), 1u);
    EXPECT_TRUE(Shell().calls.empty());
    EXPECT_EQ(OwnPerson->id, kOwnId);
    EXPECT_EQ(Hero().hp, 10);
    EXPECT_FALSE(LoginPhase().Exists(StartScreens::kServerList));
}

TEST_F(StatusTest, QuittingIgnoresTheClosedConnection) {
    QuittingFlag = 1;
    ShowOnly({StartScreens::kLogin});
    FillStartScreens();
    game_->Show(true);
    Route(Status(kNetServerClosed));
    EXPECT_TRUE(FakeNetJournal().entries.empty());
    EXPECT_STREQ(g_LoginScreens.login->passwordField->GetText(), "secret");
    EXPECT_EQ(g_LoginScreens.login->loginButton->state, kButtonDisabled);
    EXPECT_EQ(CursorCancels(), 0);
    EXPECT_TRUE(ScreenShown());
    EXPECT_EQ(NetStopFlag.load(), 0);
}

TEST_F(StatusTest, Status17EmptiesTheLoginScreens) {
    ShowOnly({StartScreens::kNewCharacter});
    FillStartScreens();
    Route(Status(ServerStatus::kStepRefused));
    EXPECT_STREQ(g_LoginScreens.newLogin->nameField->GetText(), "");
    EXPECT_EQ(g_LoginScreens.newLogin->busy, 0);
    EXPECT_EQ(g_LoginScreens.newLogin->buttons[1]->state, kButtonNormal);
    EXPECT_EQ(CursorCancels(), 1);

    ShowOnly({StartScreens::kLogin});
    FillStartScreens();
    Route(Status(ServerStatus::kStepRefused));
    EXPECT_STREQ(g_LoginScreens.login->accountField->GetText(), "");
    EXPECT_STREQ(g_LoginScreens.login->passwordField->GetText(), "");
    // The hidden new-character screen keeps its name.
    EXPECT_STREQ(g_LoginScreens.newLogin->nameField->GetText(), "hero");
    EXPECT_EQ(NetStopFlag.load(), 0);
    EXPECT_TRUE(Shell().calls.empty());
}

TEST_F(StatusTest, InformationalCodesChangeNothing) {
    game_->Show(true);
    for (int code : {0, 10, 16, 254, 255, 77}) {
        Route(Status(static_cast<uint8_t>(code)));
        EXPECT_EQ(NetStopFlag.load(), 0) << code;
    }
    EXPECT_TRUE(ScreenShown());
    EXPECT_TRUE(FakeNetJournal().entries.empty());
    EXPECT_EQ(CursorCancels(), 0);
    EXPECT_TRUE(ShownNotice().empty());
}

// ------------------------------------------------------------------ trace

TEST_F(DispatchTest, TraceEchoesShortMessagesOnly) {
    Route(Status(kNetConnected));
    EXPECT_TRUE(ChatLog().empty());
    MessageTraceFlag = 1;
    Route(Status(kNetConnected));
    ASSERT_EQ(ChatLog().size(), 1u);
    EXPECT_EQ(ChatLog().back(), std::make_pair(std::string("3 ff 0 0 连接成功"), 0));
    // An attribute shows its readable description after the bytes.
    Attribute(HeroAttribute::kHp, Payload().u16(0));
    EXPECT_EQ(LastChat(), "5 3d 14 0 0 0 ＨＰ 0");
    EXPECT_EQ(LastChatSender(), 0);
    size_t lines = ChatLog().size();
    Route(Long(LongMessageType::kAnnouncement, Payload().text("x")));
    EXPECT_EQ(ChatLog().size(), lines);
}

TEST_F(DispatchLandingTest, TheWorldsRowsAreHandledAndNeverCounted) {
    using T = TitleMessage;
    struct Row {
        RecordForm form;
        uint8_t type;
        int subType;
    };
    auto shortRow = [](MessageType type, int sub) { return Row{RecordForm::kShort, static_cast<uint8_t>(type), sub}; };
    std::vector<Row> rows;
    for (T sub : {T::kTitleSet, T::kTitleRemoved, T::kValue3, T::kValue4, T::kPersonGroup, T::kOwnGroup,
                  T::kOwnTribeColour, T::kTribeColour, T::kPkMode, T::kPkValue}) {
        rows.push_back(shortRow(MessageType::kTitleAndGroup, static_cast<int>(sub)));
    }
    for (ScreenTextsMessage sub : {ScreenTextsMessage::kCentreTitle, ScreenTextsMessage::kTargetChoice})
        rows.push_back(shortRow(MessageType::kScreenTexts, static_cast<int>(sub)));
    for (SignMessage sub : {SignMessage::kCleared, SignMessage::kSet, SignMessage::kShop, SignMessage::kShopGoods,
                            SignMessage::kShopGoodsText})
        rows.push_back(shortRow(MessageType::kSignShop, static_cast<int>(sub)));
    rows.push_back(shortRow(MessageType::kSecondTextDisplay, kAnySubType));
    rows.push_back({RecordForm::kLong, static_cast<uint8_t>(LongMessageType::kSecondTextDisplay), kAnySubType});
    rows.push_back(shortRow(MessageType::kOwnStates, kAnySubType));
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + "/" + std::to_string(row.subType));
        const MessageRow* found = FindMessageRow(row.form, row.type, static_cast<uint8_t>(row.subType == kAnySubType ? 0 : row.subType));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->status, MessageStatus::kHandled);
        Clear();
        Route(RecordOf(row.form, row.type, row.subType));
        EXPECT_EQ(Unknown(), 0);
        for (const char* counted : {"TitleAndGroup", "ScreenTexts", "SignShop"}) EXPECT_EQ(UnhandledCount(counted), 0) << counted;
    }
    // Sub-types without a row of their own are dropped, never counted.
    for (MessageType type : {MessageType::kTitleAndGroup, MessageType::kScreenTexts}) {
        for (int sub = 0; sub < 256; ++sub) {
            const MessageRow* row = FindMessageRow(RecordForm::kShort, static_cast<uint8_t>(type), static_cast<uint8_t>(sub));
            ASSERT_NE(row, nullptr);
            if (row->subType != kAnySubType) continue;
            SCOPED_TRACE(std::to_string(static_cast<int>(type)) + "/" + std::to_string(sub));
            EXPECT_EQ(row->status, MessageStatus::kIgnored);
            Clear();
            Route(Short(type, Payload().u8(static_cast<uint8_t>(sub)).i32(1).text("x")));
            EXPECT_TRUE(Landings().empty());
            EXPECT_EQ(Unknown(), 0);
            EXPECT_TRUE(ChatLog().empty());
        }
    }
    // The sign records past the shop's are dropped, not counted.
    for (int sub : {5, 6, 255}) {
        Clear();
        Route(RecordOf(RecordForm::kShort, static_cast<uint8_t>(MessageType::kSignShop), sub));
        EXPECT_EQ(Unknown(), 0) << sub;
        EXPECT_EQ(UnhandledCount("SignOther"), 0) << sub;
    }
}

// Every type the dispatcher feeds the windows and the world with, short and long, reaches a
// handler or is dropped on purpose: none is left to the registry of rows not built.
TEST(MessageTableRows, NoWindowTypeIsLeftToTheRegistry) {
    const int windowTypes[] = {
        // texts and notices; descriptions; the inventory, goods and trade windows
        33, 34, 39, 57, 62, 93, 163, 49, 51, 52, 53, 54, 55, 130, 132, 37, 40, 41, 170, 168, 43, 45, 48, 92, 78, 69,
        82, 97, 91, 96, 118, 123, 145, 146, 185, 144, 38, 75,
        // skills, quests, dialogue and the social windows; mail; the persons
        44, 56, 58, 59, 63, 80, 81, 83, 85, 86, 87, 89, 90, 99, 100, 115, 137, 149, 160, 161, 164, 166, 169, 32, 70,
        84, 162, 165, 77, 68, 88, 102, 107, 135, 138, 139, 140, 129, 131};
    for (int type : windowTypes) {
        for (int sub = 0; sub < 256; ++sub) {
            const MessageRow* row = FindMessageRow(RecordForm::kShort, static_cast<uint8_t>(type), static_cast<uint8_t>(sub));
            ASSERT_NE(row, nullptr) << type << "/" << sub;
            EXPECT_NE(row->status, MessageStatus::kNotBuilt) << type << "/" << sub << " " << row->name;
        }
    }
    for (const MessageRow& row : MessageTable()) {
        SCOPED_TRACE(row.name);
        EXPECT_NE(row.status, MessageStatus::kNotBuilt);
        for (const char* gone : {"TextInventoryMessage", "WindowFeedMessage", "HandleTradeMessage", "LongWindowMessage"})
            EXPECT_STRNE(row.name, gone);
    }
}
