#pragma once
#include <cstdint>

#include "core/globals.h"
#include "screens/startscreens.h"

class ServerWnd;
class LoginWnd;
class NewLoginWnd;
class SelPersonWnd;
class StaffWnd;
class AgreementWnd;
class Cursor;
class AppFonts;

// The start screens of the login phase, one of each at a time. Each registers itself with
// the application's shell screens while it exists.
struct LoginScreenSet {
    ServerWnd* server = nullptr;
    LoginWnd* login = nullptr;
    NewLoginWnd* newLogin = nullptr;
    SelPersonWnd* selPerson = nullptr;
    StaffWnd* staff = nullptr;
    AgreementWnd* agreement = nullptr;
};

// The start screens, for the dispatcher and the session's end.
StartScreens& LoginPhase();
// Resets the chosen server; call before the entry point makes the first screens.
void InstallLoginScreens();
// Makes the screen when it does not exist (and registers it with the shell).
void CreateLoginScreen(StartScreens::Screen screen);
// Deletes every start screen (the game started, or exit). The session's password is
// wiped: nothing after the game start needs it.
void DeleteLoginScreens();
// The same; with progress, as the game starts, each deletion leaves its line in "log.txt".
void DeleteStartScreens(bool progress);

// At exit: the start screens and the quit window.
void ReleaseLoginPhase();


// Helpers shared by the screens.
int CurrentLaunchMode();
Cursor* GameCursorObject();
// Cursor mode 49 (waiting), its animation restarted.
void SetWaitingCursor();
// Connects the network client to SelectedServer; with trace, the address also goes to
// the traffic record as a sent line.
void ConnectSelectedServer(bool trace);
// The shared `ConnectToServer`: resets the selection's previews and connects (traced).
void ConnectToServer();
// After a line was refused: the connection is dropped without taking the client back to
// the server list (the stop flag first, so that the close is not a lost session).
void AbandonConnection();
// A notice for the player (the timed notice box).
void LoginNotice(const char* text);
// The last notice the screens gave (tests and diagnostics).
const char* LastLoginNotice();
void ClearLastLoginNotice();
void PlayLoginSound(int id);
// The fonts the screens draw their texts with (g_AppFonts); null draws no text.
AppFonts* LoginScreenFonts();
