// The start screens without a server: slot records, the screens' rules, the refusals
// and the faults they must not repeat.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "core/shellscreens.h"
#include "core/wordfilter.h"
#include "game/cursor.h"
#include "game/wingame.h"
#include "model/session.h"
#include "screens/agreementwnd.h"
#include "screens/loginscreens.h"
#include "screens/loginwnd.h"
#include "screens/newloginwnd.h"
#include "screens/ping.h"
#include "screens/quitwnd.h"
#include "platform/clock.h"
#include "screens/selpersonwnd.h"
#include "screens/serverlist.h"
#include "screens/serverwnd.h"
#include "commands/gamecommands.h"
#include "ui/chatlog.h"
#include "platform/profile.h"
#include "ui/inputfocus.h"
#include "ui/noticebox.h"
#include "support/tempdir.h"
#include "screens/screenstest.h"

namespace {

// A sub-type 11 slot record.
CharacterSlot FullSlot(int slot, int32_t id, const std::string& name, const std::string& occupation = "刀客") {
    CharacterSlot c = SlotOf(slot, id, name, occupation);
    for (int i = 0; i < 5; ++i) c.colours[i] = 0x1234;
    for (int16_t& look : c.looks) look = 0x1234;
    c.actionValue = 5;
    c.colours[5] = 0xF800;
    c.colours[6] = 0x001F;
    return c;
}

class Screens : public ::testing::Test {
protected:
    void SetUp() override {
        g_WinGame = new WinGame();
        ConnectScreenLinks();
        NetStopFlag.store(0);
        ClearLastLoginNotice();
        InstallLoginScreens();
    }
    void TearDown() override {
        DeleteLoginScreens();
        delete g_WinGame;
        g_WinGame = nullptr;
        g_WordFilter = nullptr;
        g_Session = NetSession();
        NetStopFlag.store(0);
        WaitForPingDrivers(3000);
    }
    SelPersonWnd& Sel() {
        CreateLoginScreen(StartScreens::kCharacterSelection);
        return *g_LoginScreens.selPerson;
    }
    CursorMode PointerMode() const { return g_WinGame->cursor.Mode(); }
    // The application object's side: launch mode and quits.
    RecordingShell& Shell() { return FakeNet().shell; }

    TempDir dir;
    ScopedCwd cwd{dir.path()};
};

TEST_F(Screens, SlotRecordsFillTheSlots) {
    SelPersonWnd& sel = Sel();
    sel.SetSlot(FullSlot(2, 501, "阿飞 extra", "剑客"));
    EXPECT_EQ(sel.slots[1].id, 501);
    EXPECT_STREQ(sel.slots[1].name, "阿飞");  // cut at the first blank
    EXPECT_STREQ(sel.slots[1].occupation, "剑客");
    EXPECT_EQ(sel.slots[1].level, 20);
    EXPECT_EQ(sel.slots[1].preview.model, 10002);
    EXPECT_EQ(sel.slots[1].preview.actionBase, 60);  // 0 sent
    EXPECT_EQ(sel.slots[1].preview.actionValue, 5);
    EXPECT_EQ(sel.slots[1].preview.tint[1], 0xF80000u);
    EXPECT_EQ(sel.slots[1].preview.tint[3], 0x0000F8u);
    EXPECT_EQ(sel.slots[1].preview.tint[0], 0u);
    // Id 0 or less and slot numbers outside 1..6 change nothing.
    for (const CharacterSlot& bad : {FullSlot(3, 0, "x"), FullSlot(3, -5, "x"), FullSlot(0, 9, "x"), FullSlot(7, 9, "x")})
        sel.SetSlot(bad);
    for (int k : {0, 2, 3, 4, 5}) EXPECT_FALSE(sel.SlotFilled(k)) << k;
    // The short form: no look, the default action base.
    CharacterSlot alt = SlotOf(1, 77, "小红", "法师", 3, 11002);
    alt.hasLook = false;
    alt.actionBase = 70;
    sel.SetSlot(alt);
    EXPECT_STREQ(sel.slots[0].name, "小红");
    EXPECT_EQ(sel.slots[0].preview.model, 11002);
    EXPECT_EQ(sel.slots[0].preview.actionBase, 60);
    // The blocked flag: such a slot cannot be entered.
    sel.SetSlotFlag(1, 1, 1);
    sel.SelectSlot(0);
    EXPECT_EQ(sel.enterButton->state, kButtonDisabled);
    sel.EnterGame();
    EXPECT_EQ(sel.busy, 0);
}

TEST_F(Screens, SixEmptySlotsOpenCreationAndSixFullDisableCreate) {
    SelPersonWnd& sel = Sel();
    CreateLoginScreen(StartScreens::kNewCharacter);
    for (int k = 1; k <= 5; ++k) sel.CheckEmpty();
    EXPECT_FALSE(g_LoginScreens.newLogin->IsVisible());
    sel.CheckEmpty();
    EXPECT_TRUE(g_LoginScreens.newLogin->IsVisible());
    EXPECT_EQ(g_LoginScreens.newLogin->targetSlot, 1);

    for (int k = 1; k <= 6; ++k) {
        sel.SetSlot(FullSlot(k, 100 + k, "n" + std::to_string(k)));
    }
    EXPECT_EQ(sel.createButton->state, kButtonDisabled);
    EXPECT_EQ(sel.FirstFreeSlot(), -1);
}

TEST_F(Screens, OverlappingSlotRectanglesGoToTheLowerSlot) {
    SelPersonWnd& sel = Sel();
    EXPECT_EQ(sel.SlotAt(400, 150), 0);
    EXPECT_EQ(sel.SlotAt(560, 150), 1);
    EXPECT_EQ(sel.SlotAt(700, 300), 5);
    EXPECT_EQ(sel.SlotAt(100, 100), -1);
}

TEST_F(Screens, LauncherModeDeleteEmptiesTheSlotWithoutALine) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        Shell().launchMode = mode;
        SelPersonWnd& sel = Sel();
        sel.SetSlot(FullSlot(1, 55, "老王"));
        sel.Show(true);
        sel.AskDelete();
        sel.ConfirmDelete("老王");
        sel.ReconnectForDelete(1);
        EXPECT_EQ(PointerMode(), Cursor::kWaitingMode);
        sel.SendDelete(1);
        // The slot shows empty at once and the screen takes input again.
        EXPECT_FALSE(sel.SlotFilled(0));
        EXPECT_EQ(sel.selected, -1);
        EXPECT_EQ(sel.enterButton->state, kButtonDisabled);
        EXPECT_EQ(sel.deleteButton->state, kButtonDisabled);
        EXPECT_EQ(sel.deletePurpose, 0);
        EXPECT_NE(PointerMode(), Cursor::kWaitingMode);
        EXPECT_STREQ(LastLoginNotice(), "");
        DeleteLoginScreens();
    }
}

// A word list as the game stores it: every byte complemented, at least 1000 bytes.
std::string WordList(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& w : words) text += w + "\r\n";
    for (int i = 0; text.size() < 1200; ++i) text += "qqqqqqqqqq" + std::to_string(i) + "\r\n";
    for (auto& c : text) c = static_cast<char>(~c);
    return text;
}

TEST_F(Screens, RefusedCreateLineReleasesTheScreen) {
    auto filter = std::make_unique<WordFilter>(500);
    ASSERT_TRUE(filter->Load(dir.Write("words.txt", WordList({"badname"})).c_str()));
    g_WordFilter = filter.get();
    CreateLoginScreen(StartScreens::kNewCharacter);
    NewLoginWnd& nw = *g_LoginScreens.newLogin;
    nw.Show(true);
    nw.nameField->SetText("badname");
    nw.Create();
    EXPECT_EQ(nw.busy, 1);
    g_WinGame->cursor.SetMode(Cursor::kWaitingMode);
    nw.SendCreate();
    EXPECT_EQ(nw.busy, 0);
    // The player learns why: the notice box and the chat log say it.
    EXPECT_TRUE(g_WinGame->chat.notice->IsShown());
    EXPECT_STREQ(g_WinGame->chat.notice->text, kSensitiveWordNotice);
    EXPECT_EQ(g_WinGame->chat.log->Last(), kSensitiveWordNotice);
    EXPECT_EQ(NetStopFlag.load(), 1);  // the connection is dropped without a lost-session teardown
    EXPECT_NE(PointerMode(), Cursor::kWaitingMode);
    EXPECT_EQ(nw.buttons[1]->state, kButtonNormal);
}

TEST_F(Screens, NewCharacterNameRules) {
    CreateLoginScreen(StartScreens::kNewCharacter);
    NewLoginWnd& nw = *g_LoginScreens.newLogin;
    nw.Show(true);
    struct Case { const char* name; const char* notice; };
    const Case cases[] = {
        {"", "请输入角色的名字"},
        {"abcdefghijklm", "你设定的角色名字太长了。"},
        {"ab cd", "名字不能有空格！"},
    };
    for (const Case& c : cases) {
        ClearLastLoginNotice();
        nw.nameField->SetText(c.name);
        nw.Create();
        EXPECT_STREQ(LastLoginNotice(), c.notice) << c.name;
        // The game screen's notice box shows it, on the start screens too.
        EXPECT_TRUE(g_WinGame->chat.notice->IsShown()) << c.name;
        EXPECT_STREQ(g_WinGame->chat.notice->text, c.notice) << c.name;
        EXPECT_EQ(nw.busy, 0);
    }
    ClearLastLoginNotice();
    nw.nameField->SetText("abcdefghijkl");  // 12 bytes: accepted
    nw.Create();
    EXPECT_STREQ(LastLoginNotice(), "");
    EXPECT_EQ(nw.busy, 1);
    EXPECT_EQ(g_Session.newCharacter, 1);
    g_Session.newCharacter = 0;
}

TEST_F(Screens, NewCharacterChoicesWrap) {
    CreateLoginScreen(StartScreens::kNewCharacter);
    NewLoginWnd& nw = *g_LoginScreens.newLogin;
    nw.StepFace(1);  // no choices before the window is shown
    EXPECT_EQ(nw.face, 0);
    nw.Show(true);
    nw.StepFace(-1);
    EXPECT_EQ(nw.face, 4);
    nw.StepColour(-1);
    EXPECT_EQ(nw.colour, 4);
    nw.SelectSex(2);
    EXPECT_EQ(nw.face, 0);
    nw.StepFace(1);
    EXPECT_EQ(nw.female.subId, 1002);
    nw.SelectOccupation(4);
    EXPECT_EQ(nw.male.model, 10006);
    EXPECT_EQ(nw.female.model, 11006);
    nw.CurrentPreview().direction = 7;
    nw.CurrentPreview().Turn(1);
    EXPECT_EQ(nw.CurrentPreview().direction, 0);
}

TEST_F(Screens, LoginFocusAndEnter) {
    CreateLoginScreen(StartScreens::kLogin);
    LoginWnd& lw = *g_LoginScreens.login;
    lw.Show(true);
    EXPECT_EQ(InputFocusTarget(), lw.accountField);  // no remembered name
    lw.OnChar(13, 0);
    EXPECT_EQ(InputFocusTarget(), lw.passwordField);
    lw.OnKey(9, 0);
    EXPECT_EQ(InputFocusTarget(), lw.accountField);
    lw.Show(false);
    WritePrivateProfileStringA("USER", "name", "alice", "\\kq.ini");
    lw.Show(true);
    EXPECT_STREQ(lw.accountField->GetText(), "alice");
    EXPECT_EQ(InputFocusTarget(), lw.passwordField);
    // The remember mark toggles; a press while waiting does nothing.
    lw.OnLButtonDown(0, MakePackedPoint(325, 306));
    EXPECT_EQ(lw.remember, 0);
    g_WinGame->cursor.SetMode(Cursor::kWaitingMode);
    lw.OnLButtonDown(0, MakePackedPoint(325, 306));
    EXPECT_EQ(lw.remember, 0);
    ReleaseInputFocus();
}

TEST_F(Screens, LoginKeepsThePasswordOnlyInTheSession) {
    CreateLoginScreen(StartScreens::kLogin);
    LoginWnd& lw = *g_LoginScreens.login;
    lw.Show(true);
    lw.accountField->SetText("alice");
    lw.passwordField->SetText("hunter2");
    lw.SendLogin();
    EXPECT_STREQ(lw.passwordField->GetText(), "");
    EXPECT_STREQ(g_Session.login.password, "hunter2");
    EXPECT_STREQ(g_Session.login.account, "alice");
    // The game starts: the screens go and the password with them.
    DeleteLoginScreens();
    EXPECT_STREQ(g_Session.login.password, "");
    ReleaseInputFocus();
}

TEST_F(Screens, MalformedServerListStillLetsThePlayerLeave) {
    dir.Write("server.lst", "Alpha 1.1.1.1 1 0 1\n");
    CreateLoginScreen(StartScreens::kServerList);
    ServerWnd& sw = *g_LoginScreens.server;
    EXPECT_NE(sw.ProblemText(), nullptr);
    // The exit button's area (the button has no picture here: give it one).
    sw.exitButton->rect.width = sw.exitButton->rect.height = 30;
    sw.exitButton->state = kButtonNormal;
    sw.OnLButtonDown(0, MakePackedPoint(435, 480));
    EXPECT_EQ(Shell().quits, 1);
    DeleteLoginScreens();
    // No list at all: the same.
    std::remove((dir.path() / "server.lst").c_str());
    CreateLoginScreen(StartScreens::kServerList);
    ServerWnd& none = *g_LoginScreens.server;
    EXPECT_FALSE(none.list.Loaded());
    none.exitButton->rect.width = none.exitButton->rect.height = 30;
    EXPECT_EQ(none.OnLButtonDown(0, MakePackedPoint(435, 480)), 1);
    EXPECT_EQ(Shell().quits, 2);
    EXPECT_EQ(none.OnLButtonDown(0, MakePackedPoint(200, 200)), 1);  // taken, nothing else
}

TEST_F(Screens, ServerListChoiceAndClicks) {
    dir.Write("server.lst", "[A]\nh\nx 1.1.1.1 1 0 1\n[B]\nh\nup 2.2.2.2 2 0 1\ndown 3.3.3.3 3 0 0\n[END]\n");
    WritePrivateProfileStringA("LOGIN", "ServerGroup", "9", "\\kq.ini");
    WritePrivateProfileStringA("LOGIN", "SelServer", "9", "\\kq.ini");
    CreateLoginScreen(StartScreens::kServerList);
    ServerWnd& sw = *g_LoginScreens.server;
    EXPECT_EQ(sw.selectedGroup, 1);
    EXPECT_EQ(sw.selectedServer, 1);
    // A click on the "维护" server neither selects nor takes it.
    sw.selectedServer = 0;
    EXPECT_EQ(sw.OnLButtonDown(0, MakePackedPoint(400, 175 + 22 + 5)), 1);
    EXPECT_EQ(sw.selectedServer, 0);
    // A click on a group row selects it; then its server row.
    sw.OnLButtonDown(0, MakePackedPoint(200, 175));
    EXPECT_EQ(sw.selectedGroup, 0);
    sw.selectedServer = -1;
    sw.OnLButtonDown(0, MakePackedPoint(400, 180));
    EXPECT_EQ(sw.selectedServer, 0);
    // A double click takes it (launch mode 0: the login window).
    g_DoubleClick = 1;
    sw.OnLButtonDown(0, MakePackedPoint(400, 180));
    g_DoubleClick = 0;
    EXPECT_STREQ(SelectedServer.host, "1.1.1.1");
    ASSERT_NE(g_LoginScreens.login, nullptr);
    EXPECT_TRUE(g_LoginScreens.login->IsVisible());
    // Nothing selected and no recent entry: Enter does nothing.
    g_LoginScreens.login->Show(false);
    sw.selectedServer = -1;
    sw.selectedRecent = -1;
    sw.Enter();
    EXPECT_FALSE(g_LoginScreens.login->IsVisible());
    ReleaseInputFocus();
}

// The agreement's text box: the text from its first line, the slider's maximum the lines
// held less the lines shown; "agree" stays disabled until the slider reports its maximum
// and stays usable when scrolled back. A text of one page waits for the slider's report
// too. Long lines wrap without splitting a character; a text longer than the box holds
// keeps its start.
TEST_F(Screens, AgreementUnlocksAtTheEnd) {
    CreateLoginScreen(StartScreens::kAgreement);
    AgreementWnd& aw = *g_LoginScreens.agreement;
    std::string text;
    for (int i = 0; i < 40; ++i) text += "第" + std::to_string(i) + "条\n";
    aw.SetText(text.c_str());
    const int rows = aw.text.Rows();
    ASSERT_GT(rows, 0);
    ASSERT_EQ(aw.text.LineCount(), 40);
    const int last = 40 - rows;
    EXPECT_EQ(aw.slider.maximum, last);
    EXPECT_EQ(aw.text.GetFirstVisibleLine(), 0);
    EXPECT_EQ(aw.agreeButton->state, kButtonDisabled);
    aw.slider.SetValue(last - 1);
    EXPECT_EQ(aw.text.GetFirstVisibleLine(), last - 1);
    EXPECT_EQ(aw.agreeButton->state, kButtonDisabled);
    aw.slider.SetValue(last);
    EXPECT_STREQ(aw.text.HeldLine(aw.text.GetFirstVisibleLine()), ("第" + std::to_string(last) + "条").c_str());
    EXPECT_EQ(aw.agreeButton->state, kButtonNormal);
    aw.slider.SetValue(0);  // back up: stays usable
    EXPECT_EQ(aw.text.GetFirstVisibleLine(), 0);
    EXPECT_EQ(aw.agreeButton->state, kButtonNormal);

    AgreementWnd shortText(nullptr, 0, 0, 800, 600);
    shortText.SetText("一页就完\n");
    EXPECT_EQ(shortText.slider.maximum, 0);
    EXPECT_EQ(shortText.agreeButton->state, kButtonDisabled);
    shortText.slider.SetValue(0);
    EXPECT_EQ(shortText.agreeButton->state, kButtonNormal);

    aw.SetText(std::string(100, 'a').append("中文").c_str());
    ASSERT_GE(aw.text.LineCount(), 2);
    std::string joined;
    for (int k = 0; k < aw.text.LineCount(); ++k) {
        EXPECT_LT(std::strlen(aw.text.HeldLine(k)), static_cast<size_t>(aw.text.Columns())) << k;
        joined += aw.text.HeldLine(k);
    }
    EXPECT_EQ(joined, std::string(100, 'a').append("中文"));

    text.clear();
    for (int i = 0; i < 400; ++i) text += "第" + std::to_string(i) + "条\n";
    aw.SetText(text.c_str());
    EXPECT_STREQ(aw.text.HeldLine(0), "第0条");
    EXPECT_EQ(aw.slider.maximum, aw.text.LineCount() - rows);
}

}  // namespace

namespace {

TEST_F(Screens, QuitWindowButtonsAndReturnToServers) {
    TestClock clock;  // the 800 ms waits advance the test clock
    QuitWnd& q = *GetQuitWnd();
    q.width = 200;
    q.height = 150;
    q.Reset(0);
    EXPECT_EQ(q.x, 300);
    EXPECT_EQ(q.y, 200);
    for (ImageButton* b : {q.quitButton, q.cancelButton, q.backButton, q.settingsButton}) {
        b->rect.width = 100;
        b->rect.height = 20;
    }
    q.Show(true);
    // A right click on a button keeps it open; elsewhere it closes.
    EXPECT_EQ(q.OnRButtonDown(0, MakePackedPoint(300 + 50, 200 + 95 + 5)), 1);
    EXPECT_TRUE(q.IsVisible());
    EXPECT_EQ(q.OnRButtonDown(0, MakePackedPoint(300 + 150, 200 + 5)), 0);
    EXPECT_FALSE(q.IsVisible());
    // A waiting cursor leaves its mode over the dialog; a trade cursor keeps it.
    g_WinGame->cursor.SetMode(Cursor::kWaitingMode);
    q.OnMouseMove(0, MakePackedPoint(305, 205));
    EXPECT_EQ(PointerMode(), CursorMode::kNormal);
    g_WinGame->cursor.SetMode(CursorMode::kTrade);
    q.OnMouseMove(0, MakePackedPoint(305, 205));
    EXPECT_EQ(PointerMode(), CursorMode::kTrade);

    // Back to the servers: the start screens exist again, hidden, then the lost-connection
    // handling shows the server list.
    RecentServerList saved;
    saved.Add("G", "S", "1.2.3.4", 5);
    saved.Save("\\kq.ini");
    g_WinGame->Show(true);
    ReturnToServerList();
    ASSERT_NE(g_LoginScreens.server, nullptr);
    EXPECT_EQ(g_LoginScreens.server->recent.count, 1);
    EXPECT_TRUE(g_LoginScreens.server->IsVisible());
    EXPECT_FALSE(g_LoginScreens.login->IsVisible());
    EXPECT_FALSE(g_WinGame->IsVisible());
    EXPECT_EQ(QuittingFlag, 0);
    EXPECT_EQ(NetStopFlag.load(), 1);
    DeleteQuitWnd();
}

TEST_F(Screens, QuitGameEndsTheLoop) {
    TestClock clock;
    g_WinGame->Show(true);
    QuitGame();
    EXPECT_EQ(Shell().quits, 1);
    EXPECT_EQ(QuittingFlag, 1);
    EXPECT_FALSE(g_WinGame->IsVisible());
    QuittingFlag = 0;
}

}  // namespace
