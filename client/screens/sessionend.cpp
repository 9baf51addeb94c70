#include "screens/sessionend.h"

#include "core/globals.h"
#include "core/shellscreens.h"
#include "game/screenmessages.h"
#include "model/herodata.h"
#include "net/netclient.h"
#include "screens/gamescreenlink.h"
#include "screens/loginscreens.h"
#include "ui/inputfocus.h"
#include "world/personupdates.h"

uint8_t QuittingFlag = 0;

// After any status that ends the connection (and 17): the waiting cursor goes and the
// shown start screen takes input again.
void ReleaseStartScreens() {
    CancelGameCursorMode(GameScreenOfShell().Game());
    LoginPhase().ClearBusyFlags();
}

void TearDownSession() {
    using S = StartScreens;
    StartScreens& screens = LoginPhase();
    ClearGameChatLog(GameScreenOfShell().Game());
    ShowGameScreen(GameScreenOfShell().Game(), false);
    // Every person loses its id, so that nothing left in view can be acted on.
    ForgetAllServerIds();
    ClearGameScreenPointers();
    ResetGameScreenAfterLoss(GameScreenOfShell().Game());
    // The network thread stops; the server list is made for the return.
    NetStopFlag.store(1);
    screens.Create(S::kServerList);
    if (g_HeroData != nullptr) g_HeroData->Reset();
    ReleaseInputFocus();
    ShellLink& shell = AppShell();
    shell.UpdateTitle();
    shell.ResetViewOrigin();
    // The character selection stays when it is shown (its step lost the connection).
    if (!(screens.Exists(S::kCharacterSelection) && screens.IsShown(S::kCharacterSelection))) {
        screens.Show(S::kServerList, true);
    }
    if (screens.IsShown(S::kNewCharacter)) screens.NewLoginFocusName();
}

void ConnectionLost() {
    if (QuittingFlag) return;
    using S = StartScreens;
    StartScreens& screens = LoginPhase();
    if (screens.IsShown(S::kNewCharacter)) {
        screens.NewLoginClearBusy();
        screens.NewLoginEmptyName();
    } else if (screens.IsShown(S::kLogin)) {
        screens.LoginEmptyPassword();
    } else if (screens.IsShown(S::kCharacterSelection)) {
        CancelGameCursorMode(GameScreenOfShell().Game());
        screens.SelPersonEnterUsable();
    }
    ReleaseStartScreens();
    if (NetStopFlag.load() == 0) TearDownSession();
}

