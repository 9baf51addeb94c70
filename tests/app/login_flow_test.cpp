// The login phase against the scripted test server (tools/server/login.script), with the
// program's own wiring: the real start screens, the network client, the frame's receive
// step, the dispatcher and the game screen's notice box.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/clientapp.h"
#include "app/serverfixture.h"
#include "model/herodata.h"
#include "screens/newloginwnd.h"
#include "screens/serverlist.h"
#include "world/previewfigure.h"

namespace {

using LoginFlow = ProgramWithServer;

TEST_F(LoginFlow, LogInSeeTheSlotsAndEnter) {
    LogIn("demo", "demo123");
    ASSERT_TRUE(Pump([&] { return SelectionShown() && g_LoginScreens.selPerson->SlotFilled(1); })) << server.Log() << SelectedServer.host << ":" << SelectedServer.port;
    EXPECT_EQ(server.ClientLines().front(), std::string("LOGIN 1.01.40 demo ") + kDemoPassword);
    SelPersonWnd& sel = *g_LoginScreens.selPerson;
    EXPECT_STREQ(sel.slots[0].name, "小龙");
    EXPECT_STREQ(sel.slots[0].occupation, "刀客");
    EXPECT_EQ(sel.slots[0].id, 1001);
    EXPECT_EQ(sel.slots[0].level, 10);
    EXPECT_EQ(sel.slots[1].preview.actionBase, 70);
    EXPECT_FALSE(sel.SlotFilled(2));
    EXPECT_FALSE(g_LoginScreens.login->IsVisible());
    EXPECT_FALSE(g_LoginScreens.server->IsVisible());
    EXPECT_EQ(sel.FirstFreeSlot(), 3);
    // The login window does not keep the password; the accepted login was remembered.
    EXPECT_STREQ(g_LoginScreens.login->passwordField->GetText(), "");
    std::ifstream ini(dir.path() / "kq.ini");
    std::stringstream text;
    text << ini.rdbuf();
    EXPECT_NE(text.str().find("name=demo"), std::string::npos);
    EXPECT_NE(text.str().find("1=Test Local 127.0.0.1"), std::string::npos);
    EXPECT_EQ(text.str().find("demo123"), std::string::npos);

    sel.SelectSlot(1);
    sel.EnterGame();
    EXPECT_EQ(sel.busy, 1);
    ASSERT_TRUE(WaitEvent("E entered"));
    EXPECT_EQ(LastLine(), std::string("LOGIN 1.01.40 demo ") + kDemoPassword + " 2");
}

TEST_F(LoginFlow, WrongPasswordLeavesAUsableScreen) {
    LogIn("demo", "wrong");
    ASSERT_TRUE(Pump([&] { return NoticeShown() && PointerMode() != Cursor::kWaitingMode; }));
    EXPECT_EQ(NoticeText(), "帐号或密码错误");
    EXPECT_TRUE(g_LoginScreens.login->IsVisible());
    EXPECT_EQ(g_LoginScreens.login->loginButton->state, kButtonNormal);
    EXPECT_FALSE(SelectionShown());
    // The same screen logs in at once with the right password.
    g_LoginScreens.login->passwordField->SetText("demo123");
    g_LoginScreens.login->Submit();
    ASSERT_TRUE(Pump([&] { return SelectionShown(); }));
}

TEST_F(LoginFlow, AccountLengthIsCheckedBeforeConnecting) {
    g_LoginScreens.server->Enter();
    g_LoginScreens.login->accountField->SetText("ab");
    g_LoginScreens.login->Submit();
    EXPECT_STREQ(LastLoginNotice(), "您的帐号必须是3至20位");
    EXPECT_EQ(PointerMode(), CursorMode::kNormal);
    EXPECT_FALSE(client->ThreadRunning());  // no connection was opened
    EXPECT_TRUE(server.ClientLines().empty());
}

TEST_F(LoginFlow, NoCharacterOpensCreationAndCreateSendsItsLines) {
    LogIn("guest", "guest123");
    ASSERT_TRUE(Pump([&] { return g_LoginScreens.newLogin->IsVisible(); }));
    NewLoginWnd& nw = *g_LoginScreens.newLogin;
    EXPECT_EQ(nw.targetSlot, 1);
    nw.SelectOccupation(2);
    nw.SelectSex(2);
    nw.StepFace(1);
    nw.StepColour(1);
    nw.nameField->SetText("阿雪");
    nw.Create();
    EXPECT_EQ(nw.busy, 1);
    ASSERT_TRUE(WaitEvent("E created"));
    auto lines = server.ClientLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 2], "version 0");
    EXPECT_EQ(lines.back(), std::string("LOGIN 1.01.40 guest ") + kGuestPassword + " 阿雪 2 1001 1002 14823 1 3");
    // The character comes back as it was made: in the slot chosen, with the name typed, the
    // occupation chosen (法师), a woman's figure of it and the colour chosen.
    ASSERT_TRUE(Pump([&] { return SelectionShown() && g_LoginScreens.selPerson->SlotFilled(0); }));
    EXPECT_EQ(nw.busy, 0);
    SelPersonWnd& sel = *g_LoginScreens.selPerson;
    EXPECT_STREQ(sel.slots[0].name, "阿雪");
    EXPECT_STREQ(sel.slots[0].occupation, "法师");
    EXPECT_EQ(sel.slots[0].preview.actionBase, 70);
    EXPECT_EQ(sel.slots[0].preview.tint[5], Rgb565ToRgb888(14823));
    EXPECT_FALSE(sel.SlotFilled(2));
    const int level = sel.slots[0].level;
    EXPECT_EQ(level, 1);
    // Entered, the hero has that name and the level the selection screen showed.
    sel.SelectSlot(0);
    sel.EnterGame();
    ASSERT_TRUE(WaitEvent("E entered"));
    EXPECT_EQ(LastLine(), std::string("LOGIN 1.01.40 guest ") + kGuestPassword + " 1");
    ASSERT_TRUE(Pump([&] { return g_HeroData != nullptr && std::string(g_HeroData->name) == "阿雪"; })) << server.Log();
    ASSERT_TRUE(Pump([&] { return g_HeroData->level != 0; })) << server.Log();
    EXPECT_EQ(g_HeroData->level, level);
}

TEST_F(LoginFlow, DeleteNeedsTheNameAndConfirmation) {
    LogIn("demo", "demo123");
    ASSERT_TRUE(Pump([&] { return SelectionShown() && g_LoginScreens.selPerson->SlotFilled(1); }));
    SelPersonWnd& sel = *g_LoginScreens.selPerson;
    sel.SelectSlot(1);
    sel.AskDelete();
    EXPECT_EQ(sel.DeletePrompt(), SelPersonWnd::kAskName);
    sel.ConfirmDelete("青");  // a shorter prefix is refused
    EXPECT_STREQ(LastLoginNotice(), "输入名称不符，请重新输入！");
    EXPECT_EQ(sel.DeletePrompt(), SelPersonWnd::kNoPrompt);
    sel.AskDelete();
    ClearLastLoginNotice();
    sel.ConfirmDelete("青青abc");  // and so is the name followed by more
    EXPECT_STREQ(LastLoginNotice(), "输入名称不符，请重新输入！");
    EXPECT_EQ(sel.DeletePrompt(), SelPersonWnd::kNoPrompt);
    sel.AskDelete();
    sel.ConfirmDelete("青青");
    EXPECT_EQ(sel.DeletePrompt(), SelPersonWnd::kConfirm);
    sel.ReconnectForDelete(1);
    EXPECT_EQ(sel.deletePurpose, 1);
    ASSERT_TRUE(WaitEvent("E deleted"));
    EXPECT_EQ(LastLine(), std::string("DELETE_USER 1.01.40 demo ") + kDemoPassword + " 1002 1");
    // The slot shows empty at once; the server's new slot list agrees.
    EXPECT_FALSE(sel.SlotFilled(1));
    ASSERT_TRUE(Pump([&] { return sel.SlotFilled(0) && !sel.SlotFilled(1) && PointerMode() != Cursor::kWaitingMode; }));
}

// A server that takes the entering line and never answers it.
class SilentEntry : public ProgramWithServer {
protected:
    SilentEntry()
        : ProgramWithServer("match \"LOGIN 1\\.01\\.\\d+ demo " + std::string(kDemoPassword) +
                            " [12]\": event entered\n" + LoginScript()) {}
};

TEST_F(SilentEntry, ConnectionLostAtTheSelectionKeepsItUsable) {
    LogIn("demo", "demo123");
    ASSERT_TRUE(Pump([&] { return SelectionShown() && g_LoginScreens.selPerson->SlotFilled(1); }));
    SelPersonWnd& sel = *g_LoginScreens.selPerson;
    sel.SelectSlot(0);
    sel.EnterGame();
    ASSERT_TRUE(WaitEvent("E entered"));
    ASSERT_TRUE(server.Command("close"));
    ASSERT_TRUE(Pump([&] { return NetStopFlag.load() == 1; }));
    ASSERT_TRUE(Pump([&] { return sel.busy == 0; }));
    EXPECT_TRUE(SelectionShown());
    EXPECT_NE(PointerMode(), Cursor::kWaitingMode);
}

TEST_F(LoginFlow, LauncherModesSendTheirLines) {
    // The launch mode is the application object's: the dispatcher asks it through the shell.
    auto app = std::make_unique<ClientApp>(nullptr, 0, 0, ClientApp::kCanvasWidth, ClientApp::kCanvasHeight);
    g_App = app.get();
    app->LaunchMode = 2;
    SetLaunchArgument("efghij");
    g_LoginScreens.server->Enter();
    EXPECT_FALSE(g_LoginScreens.login->IsVisible());
    ASSERT_TRUE(WaitEvent("C LOGIN2"));
    EXPECT_EQ(LastLine(), "LOGIN2 1.01.40 efghij");
    EXPECT_EQ(g_LoginScreens.server->enterButton->state, kButtonPressed);
}

}  // namespace
