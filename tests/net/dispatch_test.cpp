// Where every short and long server message lands, the session messages (73) and the
// connection statuses (255).
#include <gtest/gtest.h>

#include <set>

#include "net/dispatchfixture.h"
#include "net/fakehooks.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "support/tempdir.h"

namespace {

// The dispatcher's table, written out independently of the code.
const std::set<int> kTextTypes = {33, 34, 37, 39, 40, 41, 43, 45, 48, 49, 51, 52, 53, 54, 55, 57, 62, 69,
                                  78, 82, 91, 92, 93, 96, 97, 118, 123, 130, 132, 144, 145, 146, 163, 168,
                                  170, 185};
// No type stands in both sets, nor in the switch below, so the order of the lookups in
// ExpectedLanding does not affect the answer.
const std::set<int> kFeedTypes = {32, 44, 56, 58, 59, 63, 68, 70, 77, 80, 81, 83, 84, 85, 86, 87, 88, 89, 90,
                                  99, 100, 102, 107, 115, 129, 131, 135, 137, 138, 139, 140, 149, 160, 161,
                                  162, 164, 165, 166, 169};

// Gives the name under which later_ records the call. An empty string means that no later handler
// may be called; a type not listed anywhere belongs to the persons.
std::string ExpectedLanding(int type) {
    if (kTextTypes.count(type)) return "text";
    if (kFeedTypes.count(type)) return "feed";
    switch (type) {
    case 38: return "trade";
    case 75: return "hotkey";
    case 1: case 61: case 67: case 73: case 128: case 255: return "";  // handled here or dropped
    default: return "person";
    }
}

}  // namespace

TEST_F(DispatchTest, EveryShortTypeLandsWhereTheTableSays) {
    for (int type = 0; type < 256; ++type) {
        later_.calls.clear();
        // Sixteen zero bytes make n = 18, above the length thresholds tested below, so no type is
        // dropped here for being short.
        Route(Short(static_cast<uint8_t>(type), Payload().zero(16)));
        std::string expected = ExpectedLanding(type);
        if (expected.empty()) {
            EXPECT_TRUE(later_.calls.empty()) << "type " << type << " went to " << later_.Last();
        } else {
            // Exactly one call: a message handed to two handlers fails as well as a lost one. The
            // ASSERT also protects the calls[0] accesses that follow.
            ASSERT_EQ(later_.calls.size(), 1u) << "type " << type;
            EXPECT_EQ(later_.calls[0].entry, expected) << "type " << type;
            EXPECT_EQ(later_.calls[0].type, type);
        }
    }
}

TEST_F(DispatchTest, TypesWithALengthThresholdAreDroppedWhenShort) {
    // Each threshold is tested from both sides. For type 103 a payload of 8 gives n = 10 and is
    // dropped, while 9 gives n = 11 and lands.
    struct Case {
        int type;
        size_t payload;  // n = payload + 2
        bool lands;
    } cases[] = {
        {47, 3, false}, {47, 4, true},   // above 5
        {60, 1, false}, {60, 2, true},   // above 3
        {94, 4, false}, {94, 5, true},   // at least 7
        {103, 8, false}, {103, 9, true}, // at least 11
        {2, 0, true},                     // unlisted: persons
    };
    for (const Case& c : cases) {
        later_.calls.clear();
        Route(Short(static_cast<uint8_t>(c.type), Payload().zero(c.payload)));
        EXPECT_EQ(!later_.calls.empty(), c.lands) << "type " << c.type << " n " << c.payload + 2;
        if (c.lands) {
            EXPECT_EQ(later_.Last(), "person");
        }
    }
}

TEST_F(DispatchTest, TypeOneClearsThePendingCast) {
    own_.pendingCast = 1;
    Route(Short(1, {}));
    EXPECT_EQ(own_.pendingCast, 0);
    // Nothing is asserted after this; the test passes if the dispatcher does not follow the null
    // pointer.
    OwnPerson = nullptr;
    Route(Short(1, {}));  // no own person: nothing to do
}

TEST_F(DispatchTest, LongTypesLandWhereTheRouterSays) {
    struct Case {
        int type;
        std::string landing;
    } windows[] = {{49, "longwindow"}, {51, "longwindow"}, {52, "longwindow"}, {53, "longwindow"},
                   {54, "longwindow"}, {55, "longwindow"}, {58, "longwindow"}, {59, "longwindow"},
                   {77, "longwindow"}, {81, "longwindow"}, {86, "longwindow"}, {87, "longwindow"},
                   {145, "longwindow"}, {149, "longwindow"}, {162, "longwindow"}, {166, "longwindow"},
                   {38, "trade"}};
    for (const Case& c : windows) {
        later_.calls.clear();
        // The 7 is the sub-type byte of the long form. The trade row comes last in the table, so
        // tradeSubType can be checked after the loop.
        Route(Long(static_cast<uint8_t>(c.type), Payload().u8(7).text("abc")));
        ASSERT_EQ(later_.calls.size(), 1u) << c.type;
        EXPECT_EQ(later_.calls[0].entry, c.landing) << c.type;
    }
    // The trade handler sees the long form's sub-type at its byte 2.
    EXPECT_EQ(later_.tradeSubType, 7);

    // Unknown long types are ignored, short types are never mistaken for long ones.
    later_.calls.clear();
    Route(Long(200, Payload().text("x")));
    Route(Long(1, Payload().text("x")));
    EXPECT_TRUE(later_.calls.empty());
    EXPECT_EQ(ChatLog().Count(), 0u);
}

TEST_F(DispatchTest, LongTextTypesFillTheGameScreenAndLogs) {
    // One message has two effects: it fills the notice field of the game screen and adds an entry
    // to the system window.
    Route(Long(34, Payload().text("公告正文")));
    EXPECT_STREQ(g_WinGame->systemNotice, "公告正文");
    ASSERT_NE(g_WinGame->windows.sysMsg, nullptr);
    ASSERT_EQ(g_WinGame->windows.sysMsg->Notices().size(), 1u);
    // The notice is the text alone, without the length and type bytes.
    EXPECT_EQ(g_WinGame->windows.sysMsg->Notices()[0], "公告正文");

    Route(Long(39, Payload().text("announcement")));
    EXPECT_STREQ(g_WinGame->announcement, "announcement");

    // Type 57 carries a 4-byte number before its text, and those bytes must not turn up in
    // statusText.
    Route(Long(57, Payload().i32(5).text("status")));
    EXPECT_STREQ(g_WinGame->statusText, "status");

    Route(Long(62, Payload().text("long chat")));
    EXPECT_EQ(ChatLog().Last(), "long chat");

    // Long 93 goes to the second text display and the system window, not the chat log.
    size_t chatLines = ChatLog().Count();
    // The chat line count taken just before is compared at the end, because the log already holds
    // the line from type 62.
    Route(Long(93, Payload().text("second")));
    ASSERT_EQ(later_.secondDisplay.size(), 1u);
    EXPECT_EQ(later_.secondDisplay[0], "second");
    EXPECT_EQ(g_WinGame->windows.sysMsg->Notices().back(), "second");
    EXPECT_EQ(ChatLog().Count(), chatLines);
}

TEST_F(DispatchTest, LongTextsAreCutToTheirFields) {
    // Longer than each of the three destination fields, so all of them have to cut.
    std::string huge(3000, 'a');
    Route(Long(57, Payload().i32(0).text(huge)));
    EXPECT_EQ(std::strlen(g_WinGame->statusText), sizeof g_WinGame->statusText - 1);
    Route(Long(34, Payload().text(huge)));
    // The notice keeps one character fewer than the announcement below, 2046 against 2047. The two
    // limits are separate and should not be merged.
    EXPECT_EQ(std::strlen(g_WinGame->systemNotice), 2046u);
    Route(Long(39, Payload().text(huge)));
    EXPECT_EQ(std::strlen(g_WinGame->announcement), 2047u);
}

TEST_F(DispatchTest, LongQuestFlagsFillAtMostAThousandBytes) {
    // N = 2000: bytes 6 .. 1999 are offered, 1000 are taken.
    Payload p;
    p.u8(32);
    // The high bit is set in each value, so a copied byte is never zero and cannot be confused
    // with a flag left at its reset value.
    for (int i = 0; i < 1994; ++i) p.u8(0x80 | (i & 0x7F));
    std::vector<uint8_t> record = Long(61, p);
    // The length word counts the payload plus 3: 1 + 1994 + 3 = 1998. The two zero bytes added
    // next bring it to the wanted 2000.
    ASSERT_EQ(record[2] | record[3] << 8, 1998);
    record = Long(61, Payload(p).zero(2));
    ASSERT_EQ(record[2] | record[3] << 8, 2000);
    Route(record);
    EXPECT_EQ(Hero().QuestFlagBits[0], 0x80 | 0);
    // The last byte taken: 999 & 0x7F is 103, or 0x67, so the flag byte is 0xE7. The other 994
    // offered bytes are left out.
    EXPECT_EQ(Hero().QuestFlagBits[999], 0x80 | (999 & 0x7F));

    // Another byte 5 changes nothing; a short form stops at its own length.
    Hero().Reset();
    Route(Long(61, Payload().u8(31).u8(1).u8(2)));
    EXPECT_EQ(Hero().QuestFlagBits[0], 0);
    // Bytes 6 .. N-1: with N = 8 two flag bytes.
    Route(Long(61, Payload().u8(32).u8(9).u8(8).u8(7).u8(6)));
    // The payload of 5 bytes gives N = 8, so bytes 6 and 7 hold 9 and 8. The 7 and 6 behind them
    // lie beyond N and must not be copied.
    EXPECT_EQ(Hero().QuestFlagBits[0], 9);
    EXPECT_EQ(Hero().QuestFlagBits[1], 8);
    EXPECT_EQ(Hero().QuestFlagBits[2], 0);
}

// ------------------------------------------------------------------ message 73

TEST_F(DispatchTest, LoginKeyStoresTheKeyAndClocks) {
    TestClock clock(5000);
    Payload p;
    // Sub-type 1, then two bytes that are skipped. The value 0xEE would show up in the key if the
    // copy started too early.
    p.u8(1).u8(0xEE).u8(0xEE);
    for (int i = 0; i < 32; ++i) p.u8(i + 1);
    p.i32(123456);
    Route(Short(73, p));
    for (int i = 0; i < 32; ++i) EXPECT_EQ(g_WinGame->session.key[i], i + 1);
    EXPECT_EQ(g_WinGame->serverClock, 123456);
    // The tick is stored next to the server's value so that later readings can be worked out from
    // the time passed since. The fixed test clock makes it exactly 5000.
    EXPECT_EQ(g_WinGame->serverClockTick, 5000u);
    EXPECT_EQ(g_WinGame->loginTime, 5000u);
    EXPECT_EQ(g_WinGame->walkTimer, 5000u);
}

TEST_F(DispatchTest, LoginKeyActsOnTheStepThatOpenedTheConnection) {
    using S = StartScreens;
    // What is sent depends on the screens shown, the purpose recorded for character selection, the
    // launch mode and whether the game is already visible. The second and third purposes map to
    // delete 3 and delete 2 in that order; the numbers do not follow the names. With the game
    // shown, or in launch mode 1 without the server list, nothing is sent.
    struct Case {
        std::set<S::Screen> shown;
        S::Purpose purpose;
        int launchMode;
        bool gameShown;
        std::string expected;
    } cases[] = {
        {{S::kCharacterSelection}, S::kEnter, 0, false, "enter"},
        {{S::kCharacterSelection}, S::kDelete, 0, false, "delete 1"},
        {{S::kCharacterSelection}, S::kSecondPurpose, 0, false, "delete 3"},
        {{S::kCharacterSelection}, S::kThirdPurpose, 0, false, "delete 2"},
        {{S::kNewCharacter}, S::kEnter, 0, false, "create-character"},
        {{}, S::kEnter, 0, false, "login"},
        {{}, S::kEnter, 0, true, ""},
        {{S::kServerList}, S::kEnter, 1, false, "launcher-login"},
        {{}, S::kEnter, 1, false, ""},
    };
    for (const Case& c : cases) {
        // A fresh recorder for each case, otherwise calls and shown screens of the previous row
        // would leak into this one.
        screens_ = RecordingScreens();
        screens_.shown = c.shown;
        screens_.purpose = c.purpose;
        later_.launchMode = c.launchMode;
        g_WinGame->Show(c.gameShown);
        Route(Short(73, Payload().u8(1).zero(38)));
        std::vector<std::string> sent;
        for (const auto& call : screens_.calls) {
            // Drops the records of screens being made, which start with "create " and a space. The
            // "create-character" request has a hyphen there and is kept.
            if (call.rfind("create ", 0) != 0) sent.push_back(call);
        }
        if (c.expected.empty()) {
            // sent.front() is evaluated only when the check fails, and then the list has an
            // element, so the empty list is not touched.
            EXPECT_TRUE(sent.empty()) << sent.front();
        } else {
            ASSERT_EQ(sent.size(), 1u) << c.expected;
            EXPECT_EQ(sent[0], c.expected);
        }
    }
}

TEST_F(DispatchTest, LoginKeyShorterThanItsFieldsIsRefused) {
    g_WinGame->serverClock = 99;
    // One sub-type byte and 37 more make 38, one less than the 39 needed for 1 + 2 + 32 + 4. The
    // message is refused as a whole, so neither the clock nor the login step may react.
    Route(Short(73, Payload().u8(1).zero(37)));  // the clock's last byte is missing
    EXPECT_EQ(g_WinGame->serverClock, 99);
    EXPECT_FALSE(screens_.Called("login"));
}

TEST_F(DispatchTest, LoginAcceptedShowsTheWaitingCursorAndRemembersTheServer) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    screens_.existing = {StartScreens::kLogin, StartScreens::kServerList};
    // With this set, accepting the login must write the account name to the profile, where it is
    // read back below.
    screens_.rememberName = true;
    std::strcpy(g_WinGame->session.account, "player1");
    Route(Short(73, Payload().u8(2)));
    EXPECT_EQ(g_WinGame->windows.cursor->mode, 49);
    EXPECT_EQ(g_WinGame->windows.cursor->modeTimer, 0u);
    EXPECT_TRUE(screens_.Called("recent-server"));
    char name[32] = {};
    // The default is an empty string, so a name that was never written fails the comparison
    // instead of passing unnoticed.
    GetPrivateProfileStringA("USER", "name", "", name, sizeof name, "\\kq.ini");
    EXPECT_STREQ(name, "player1");

    // While replaying only the own person's id is forgotten.
    screens_.calls.clear();
    // In play mode 1 the same message takes another path: the own id becomes -1 and the server is
    // not remembered. The recorded calls were cleared first so that the earlier "recent-server"
    // does not count.
    g_ClientConfig.PlayMode = 1;
    Route(Short(73, Payload().u8(2)));
    EXPECT_EQ(own_.serverId, -1);
    EXPECT_FALSE(screens_.Called("recent-server"));
}

TEST_F(DispatchTest, ClockSubTypes) {
    TestClock clock(7000);
    // A negative value shows that the four bytes are read as a signed number.
    Route(Short(73, Payload().u8(3).i32(-5)));
    EXPECT_EQ(g_WinGame->serverClock, -5);
    EXPECT_EQ(g_WinGame->serverClockTick, 7000u);
    Route(Short(73, Payload().u8(10).i32(4321)));
    EXPECT_EQ(g_WinGame->actionClock, 4321);
    EXPECT_EQ(g_WinGame->actionClockTick, 7000u);
    clock.Advance(1250);
    // The action clock advances by one for each full 100 ms: 1250 ms add 12 to 4321, and the
    // remaining 50 ms do not count yet.
    EXPECT_EQ(g_WinGame->UpdateActionClock(), 4333);
    // A clock the server set near its limit wraps instead of overflowing.
    Route(Short(73, Payload().u8(10).i32(0x7FFFFFFF)));
    clock.Advance(200);
    // 200 ms add 2 to 0x7FFFFFFF, which wraps to 0x80000001, or -2147483647. Signed addition would
    // be undefined behaviour here, so the sum has to be made in unsigned arithmetic or a wider
    // type.
    EXPECT_EQ(g_WinGame->UpdateActionClock(), -2147483647);
    // Puts back a known value, so the check after the cut records can tell whether one of them
    // changed it.
    Route(Short(73, Payload().u8(10).i32(4333)));
    // Cut records change nothing.
    Route(Short(73, Payload().u8(3).u16(1)));
    // Two of the clock's four bytes are present. Both sub-types must check the length before
    // reading, or they would take in bytes from behind the record.
    Route(Short(73, Payload().u8(10).u16(1)));
    EXPECT_EQ(g_WinGame->serverClock, -5);
    EXPECT_EQ(g_WinGame->actionClock, 4333);
}

TEST_F(DispatchTest, CharacterSlotsShowTheSelectionAndHideTheRest) {
    using S = StartScreens;
    for (int sub : {9, 11}) {
        screens_ = RecordingScreens();
        screens_.shown = {S::kLogin, S::kServerList, S::kNewCharacter, S::kStaffNotice, S::kAgreement};
        g_WinGame->Show(true);
        g_WinGame->windows.cursor->mode = 49;
        // The payload is 21 bytes; with the length and type bytes the record is 23 long, which is
        // the slotLength expected below.
        Route(Short(73, Payload().u8(sub).zero(20)));
        // Comparing the whole set checks both halves at once: the selection is shown and each of
        // the five other screens is hidden.
        EXPECT_EQ(screens_.shown, std::set<S::Screen>{S::kCharacterSelection}) << sub;
        EXPECT_FALSE(g_WinGame->IsVisible());
        EXPECT_EQ(g_WinGame->windows.cursor->mode, 0);
        EXPECT_TRUE(screens_.Called(sub == 9 ? "slot-alt" : "slot"));
        // Sub-types 9 and 11 share the screen change but not the slot handler, and the check for
        // empty slots belongs to 11 alone.
        EXPECT_EQ(screens_.Called("check-empty"), sub == 11);
        EXPECT_EQ(screens_.slotLength, 23u);  // the record up to its terminator
    }
    screens_.calls.clear();
    Route(Short(73, Payload().u8(12).u8(1)));
    EXPECT_TRUE(screens_.Called("slot-flag"));
    Route(Short(73, Payload().u8(255)));
    EXPECT_EQ(later_.quits, 1);
    // Has no check of its own; an unknown sub-type just has to pass without a crash.
    Route(Short(73, Payload().u8(77)));  // unknown sub-type
}

// ------------------------------------------------------------------ statuses

struct StatusTest : DispatchTest {
    // Records the notices shown to the user. The test framework builds a new fixture for each
    // test, so the list starts empty every time.
    FakeHooks hooks;
};

TEST_F(StatusTest, TextsAreWrittenOverTheRecord) {
    struct Case {
        int code;
        const char* text;
    } cases[] = {{0, "连接成功"}, {1, "连接错误"}, {2, "连接错误"}, {3, "连接错误"}, {5, "无效连接"},
                 {6, "传送失败"}, {8, "接受失败"}, {10, "数据校验错误"}, {16, "走路错误"},
                 {254, "无此命令"}, {255, "系统出错！！"}};
    for (const Case& c : cases) {
        // Some of these codes set the stop flag, so it is cleared before each one to give them all
        // the same starting state.
        NetStopFlag.store(0);
        EXPECT_STREQ(Route(Status(static_cast<uint8_t>(c.code))), c.text) << c.code;
    }
    // Codes without a text leave the record as it was; records shorter than 3 are dropped.
    NetStopFlag.store(1);
    const char* kept = Route(Status(9));
    // The type byte is still 255, so no text was written over the record.
    EXPECT_EQ(static_cast<uint8_t>(kept[1]), 255);
    NetStopFlag.store(0);
    size_t notices = hooks.notices.size();
    // The length byte says 2, so the code 1 behind it is outside the record. Reading it anyway
    // would report a connection error and set the stop flag, which the two checks below rule out.
    Route({2, 255, 1});
    EXPECT_EQ(hooks.notices.size(), notices);
    EXPECT_EQ(NetStopFlag.load(), 0);
}

TEST_F(StatusTest, ConnectErrorsStopTheNetworkAndReleaseTheScreens) {
    for (int code : {1, 2, 3, 5}) {
        NetStopFlag.store(0);
        hooks.notices.clear();
        screens_ = RecordingScreens();
        // The login screen exists but is not shown; its button has to become usable again all the
        // same.
        screens_.existing = {StartScreens::kLogin};
        g_WinGame->windows.cursor->mode = 49;
        Route(Status(static_cast<uint8_t>(code)));
        EXPECT_EQ(NetStopFlag.load(), 1) << code;
        ASSERT_EQ(hooks.notices.size(), 1u);
        EXPECT_EQ(hooks.notices[0], code == 5 ? "无效连接" : "连接错误");
        EXPECT_EQ(g_WinGame->windows.cursor->mode, 0) << code;
        EXPECT_TRUE(screens_.Called("clear-busy")) << code;
        // Codes 1 to 3 free the login button; code 5 stops the network and clears the busy state
        // but leaves the button alone.
        EXPECT_EQ(screens_.Called("login-submit-usable"), code != 5);
    }
}

TEST_F(StatusTest, LostConnectionTearsTheSessionDown) {
    for (int code : {8, 9, 20, 6}) {
        SCOPED_TRACE(code);
        // The teardown happens only while the network still counts as running, so the flag set by
        // the previous code must be cleared for each round.
        NetStopFlag.store(0);
        screens_ = RecordingScreens();
        g_WinGame->Show(true);
        ChatLog().AddMessage("old line");
        Hero().hp = 50;
        Hero().money = 1234;
        Hero().selectedPet = 2;
        others_[1].serverId = 2001;
        // Points into the persons that the teardown empties, so the pointer has to be cleared
        // together with them.
        g_GameScreenPointers.highlighted = &others_[1];
        later_.focusReleases = 0;
        Route(Status(static_cast<uint8_t>(code)));
        EXPECT_EQ(NetStopFlag.load(), 1);
        EXPECT_FALSE(g_WinGame->IsVisible());
        EXPECT_EQ(ChatLog().Count(), 0u);
        EXPECT_EQ(own_.serverId, -1);
        EXPECT_EQ(others_[1].serverId, -1);
        EXPECT_EQ(g_GameScreenPointers.highlighted, nullptr);
        // The reset is selective: hp goes to 0 and the chosen pet to -1, while money survives.
        EXPECT_EQ(Hero().hp, 0);
        EXPECT_EQ(Hero().money, 1234);  // kept by the reset
        EXPECT_EQ(Hero().selectedPet, -1);
        EXPECT_EQ(later_.focusReleases, 1);
        // The server list is made and shown: a screen is always left to use.
        EXPECT_TRUE(screens_.IsShown(StartScreens::kServerList));
        // The teardown set the id to -1. Without restoring it the next round would pass that check
        // even if nothing had been reset.
        own_.serverId = 1000;
    }
}

TEST_F(StatusTest, LostConnectionRecoversTheShownStartScreen) {
    using S = StartScreens;
    // Each row names the screen that was open when the connection broke, the calls that make it
    // usable again, and whether the server list must come up. Character selection stays open by
    // itself, so the list is not shown there.
    struct Case {
        S::Screen shown;
        std::vector<std::string> calls;
        bool serverListShown;
    } cases[] = {
        {S::kNewCharacter, {"newlogin-clear-busy", "newlogin-empty-name", "newlogin-focus"}, true},
        {S::kLogin, {"login-empty-password"}, true},
        {S::kCharacterSelection, {"selperson-enter-usable"}, false},
    };
    for (const Case& c : cases) {
        NetStopFlag.store(0);
        screens_ = RecordingScreens();
        screens_.shown = {c.shown};
        g_WinGame->windows.cursor->mode = 49;
        Route(Status(9));
        for (const auto& call : c.calls) EXPECT_TRUE(screens_.Called(call)) << call;
        EXPECT_TRUE(screens_.Called("clear-busy"));
        EXPECT_EQ(g_WinGame->windows.cursor->mode, 0);
        EXPECT_EQ(screens_.IsShown(S::kServerList), c.serverListShown);
    }
}

TEST_F(StatusTest, WhileStoppedOnlyTheScreenRecovers) {
    // The flag says that the network was already stopped. A further status may free the input
    // screen but must not run the teardown again, so the visible game and hp stay as they are.
    NetStopFlag.store(1);
    screens_.shown = {StartScreens::kLogin};
    g_WinGame->Show(true);
    Hero().hp = 10;
    Route(Status(20));
    EXPECT_TRUE(screens_.Called("login-empty-password"));
    EXPECT_TRUE(g_WinGame->IsVisible());
    EXPECT_EQ(Hero().hp, 10);
    EXPECT_FALSE(screens_.IsShown(StartScreens::kServerList));
}

TEST_F(StatusTest, QuittingIgnoresTheClosedConnection) {
    // When the program is quitting, a closed connection is expected. The status must then leave
    // the screens, the game window and the stop flag untouched.
    QuittingFlag = 1;
    screens_.shown = {StartScreens::kLogin};
    g_WinGame->Show(true);
    Route(Status(9));
    EXPECT_TRUE(screens_.calls.empty());
    EXPECT_TRUE(g_WinGame->IsVisible());
    EXPECT_EQ(NetStopFlag.load(), 0);
}

TEST_F(StatusTest, Status17EmptiesTheLoginScreens) {
    screens_.shown = {StartScreens::kNewCharacter};
    g_WinGame->windows.cursor->mode = 49;
    // Code 17 frees the entry screens like a lost connection does, but the network goes on: the
    // stop flag is still 0 at the end.
    Route(Status(17));
    EXPECT_TRUE(screens_.Called("newlogin-clear-busy"));
    EXPECT_TRUE(screens_.Called("newlogin-empty-name"));
    EXPECT_TRUE(screens_.Called("newlogin-submit-usable"));
    EXPECT_TRUE(screens_.Called("clear-busy"));
    EXPECT_EQ(g_WinGame->windows.cursor->mode, 0);

    screens_ = RecordingScreens();
    screens_.shown = {StartScreens::kLogin};
    Route(Status(17));
    EXPECT_TRUE(screens_.Called("login-empty-boxes"));
    EXPECT_EQ(NetStopFlag.load(), 0);
}

TEST_F(StatusTest, InformationalCodesChangeNothing) {
    // The list includes 77, which has no meaning here, to show that an unknown code is treated
    // like the informational ones.
    for (int code : {0, 10, 16, 254, 255, 77}) {
        g_WinGame->Show(true);
        Route(Status(static_cast<uint8_t>(code)));
        EXPECT_EQ(NetStopFlag.load(), 0) << code;
        EXPECT_TRUE(g_WinGame->IsVisible());
    }
    // Checked once after the loop, because screens_ is not renewed between the codes and therefore
    // covers all of them.
    EXPECT_TRUE(screens_.calls.empty());
}

// ------------------------------------------------------------------ trace

TEST_F(DispatchTest, TraceEchoesShortMessagesOnly) {
    Route(Status(0));
    EXPECT_EQ(ChatLog().Count(), 0u);
    MessageTraceFlag = 1;
    Route(Status(0));
    // The bytes are printed in hex, up to and including the one after the record: n = 3 gives four
    // values. They show the record as it arrived although the status text is written over it, so
    // they have to be taken before the handler runs.
    EXPECT_EQ(ChatLog().Last(), "3 ff 0 0 连接成功");
    // An attribute shows its readable description after the bytes.
    Attribute(20, Payload().u16(0));
    // Length 5, type 0x3d (61) and attribute 0x14 (20), then the two value bytes and the byte
    // after the record.
    EXPECT_EQ(ChatLog().Last(), "5 3d 14 0 0 0 ＨＰ 0");
    size_t lines = ChatLog().Count();
    Route(Long(39, Payload().text("x")));
    EXPECT_EQ(ChatLog().Count(), lines);
}

TEST_F(DispatchTest, GameNetHooksRouteIntoTheDispatcher) {
    GameNetHooks hooks;
    // RouteMessage gets a bare pointer and no size, so the record is placed in a buffer of the
    // full size instead of one that just fits it.
    std::vector<uint8_t> buffer(kRecordBufferBytes, 0);
    std::vector<uint8_t> record = Short(61, Payload().u8(41).i32(321));
    std::memcpy(buffer.data(), record.data(), record.size());
    hooks.RouteMessage(buffer.data());
    // Shows that the record passed through the hook reached the attribute handler: sub-type 41
    // sets potential.
    EXPECT_EQ(Hero().potential, 321);
    hooks.AddChatLog("notice");
    EXPECT_EQ(ChatLog().Last(), "notice");
    g_WinGame->serverClock = 42;
    EXPECT_EQ(hooks.ServerClock(), 42);
}

TEST_F(DispatchTest, UnbuiltHandlersAreCountedAndIgnored) {
    SetLaterHandlers(nullptr);
    // The counts are kept outside the fixture, so they are cleared before this test relies on
    // exact numbers.
    ResetHandledLaterCounts();
    Route(Short(2, Payload().zero(4)));
    Route(Short(2, Payload().zero(4)));
    Route(Short(43, Payload().zero(4)));
    Route(Long(58, Payload().u8(5).text("talk")));
    EXPECT_EQ(HandledLaterCount("HandlePersonMessage"), 2);
    EXPECT_EQ(HandledLaterCount("TextInventoryMessage"), 1);
    EXPECT_EQ(HandledLaterCount("LongWindowMessage"), 1);
    // None of the four messages belongs to the window feed, so its count must stay 0 rather than
    // catch messages of others.
    EXPECT_EQ(HandledLaterCount("WindowFeedMessage"), 0);
    // Queries of windows not built yet answer as if nothing were set.
    Chat(1, 5, "shown");
    EXPECT_EQ(ChatLog().Last(), "#89shown");
    // The chat line asked once whether its channel is switched off. With no handler to answer, the
    // reply counts as no, which is why the line above was shown.
    EXPECT_EQ(HandledLaterCount("SettingWnd::IsChannelOff"), 1);
}
