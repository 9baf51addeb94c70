/*
 * Owns the start screens of the login phase: makes each on demand, registers it with the
 * application shell through a wrapper, and passes calls from the rest of the client on to it. The
 * windows hang in g_LoginScreens and their wrappers in the holders below; both are set and cleared
 * together. A null window pointer means that the screen does not exist, and the forwarding calls
 * then do nothing or give a default answer. The free functions at the end are shared by the
 * screens for connecting, dropping a connection and giving notices.
 */
#include "screens/loginscreens.h"

#include <cstdio>
#include <cstring>

#include "core/logprintf.h"
#include "core/appsound.h"
#include "core/secret.h"
#include "core/shellscreens.h"
#include "game/cursor.h"
#include "model/session.h"
#include "screens/agreementwnd.h"
#include "screens/gamescreenlink.h"
#include "screens/loginwnd.h"
#include "net/netclient.h"
#include "screens/quitwnd.h"
#include "screens/newloginwnd.h"
#include "screens/selpersonwnd.h"
#include "screens/serverlist.h"
#include "screens/serverwnd.h"
#include "screens/staffwnd.h"
#include "net/trace.h"
#include "ui/buttons.h"
#include "ui/cursorstate.h"
#include "ui/noticebox.h"

LoginScreenSet g_LoginScreens;
// NewLoginWnd::SendCreate passes this on with the credentials. The size matches
// LauncherTokens::value, terminator included.
char LauncherValue[200] = {};

namespace {

// Keeps the shell wrapper of one window class, because LoginScreenSet holds only the windows. A
// null shell means that nothing is registered.
template <class W>
struct ShellHolder {
    WindowShellScreen<W>* shell = nullptr;
};

ShellHolder<ServerWnd> g_serverShell;
ShellHolder<LoginWnd> g_loginShell;
ShellHolder<NewLoginWnd> g_newLoginShell;
ShellHolder<SelPersonWnd> g_selPersonShell;
ShellHolder<StaffWnd> g_staffShell;
ShellHolder<AgreementWnd> g_agreementShell;

template <class W>
void Register(W* window, ShellHolder<W>& holder, ShellScreenSlots::Start slot) {
    // A wrapper left from an earlier registration is deleted first. Deleting null does nothing, so
    // the first call needs no test.
    delete holder.shell;
    holder.shell = new WindowShellScreen<W>(window);
    g_ShellScreens.start[slot] = holder.shell;
}

// Undoes Register and deletes the window as well; the reference lets it null the caller's pointer.
// For a screen that was never made both pointers are null and nothing changes, so
// DeleteStartScreens can call it for all six.
template <class W>
void Unregister(W*& window, ShellHolder<W>& holder, ShellScreenSlots::Start slot) {
    // The slot is cleared only while it still holds this wrapper, so another one put there since
    // keeps its place.
    if (g_ShellScreens.start[slot] == holder.shell) g_ShellScreens.start[slot] = nullptr;
    // The wheel handler may still name this wrapper as its receiver, so it is detached before the
    // wrapper is deleted. The null test keeps a handler without a receiver from matching an empty
    // holder.
    if (GetWheelHandler().receiver == holder.shell && holder.shell != nullptr)
        SetWheelHandler(nullptr, nullptr, 0, 0, 0, 0);
    // The window goes before its wrapper: ServerWnd holds a pointer to its wrapper, which
    // therefore outlives it.
    delete window;
    window = nullptr;
    delete holder.shell;
    holder.shell = nullptr;
}

}  // namespace

bool StartScreens::Exists(Screen s) {
    switch (s) {
    case kServerList: return g_LoginScreens.server != nullptr;
    case kLogin: return g_LoginScreens.login != nullptr;
    case kNewCharacter: return g_LoginScreens.newLogin != nullptr;
    case kCharacterSelection: return g_LoginScreens.selPerson != nullptr;
    case kStaffNotice: return g_LoginScreens.staff != nullptr;
    case kAgreement: return g_LoginScreens.agreement != nullptr;
    }
    return false;
}

bool StartScreens::IsShown(Screen s) {
    switch (s) {
    case kServerList: return g_LoginScreens.server && g_LoginScreens.server->IsVisible();
    case kLogin: return g_LoginScreens.login && g_LoginScreens.login->IsVisible();
    case kNewCharacter: return g_LoginScreens.newLogin && g_LoginScreens.newLogin->IsVisible();
    case kCharacterSelection: return g_LoginScreens.selPerson && g_LoginScreens.selPerson->IsVisible();
    case kStaffNotice: return g_LoginScreens.staff && g_LoginScreens.staff->IsVisible();
    case kAgreement: return g_LoginScreens.agreement && g_LoginScreens.agreement->IsVisible();
    }
    return false;
}

void StartScreens::Create(Screen s) { CreateLoginScreen(s); }

void StartScreens::Show(Screen s, bool on) {
    switch (s) {
    case kServerList: if (g_LoginScreens.server) g_LoginScreens.server->Show(on); break;
    case kLogin: if (g_LoginScreens.login) g_LoginScreens.login->Show(on); break;
    case kNewCharacter: if (g_LoginScreens.newLogin) g_LoginScreens.newLogin->Show(on); break;
    case kCharacterSelection: if (g_LoginScreens.selPerson) g_LoginScreens.selPerson->Show(on); break;
    case kStaffNotice: if (g_LoginScreens.staff) g_LoginScreens.staff->Show(on); break;
    case kAgreement: if (g_LoginScreens.agreement) g_LoginScreens.agreement->Show(on); break;
    }
}

// Without a selection screen the answer is kEnter, the same as for a screen that is not there to
// delete.
StartScreens::Purpose StartScreens::SelPersonPurpose() {
    return g_LoginScreens.selPerson && g_LoginScreens.selPerson->deletePurpose ? kDelete : kEnter;
}

void StartScreens::SelPersonSendDelete(int mode) {
    if (g_LoginScreens.selPerson) g_LoginScreens.selPerson->SendDelete(mode);
}

void StartScreens::SelPersonSendEnter() {
    if (g_LoginScreens.selPerson) g_LoginScreens.selPerson->SendEnter();
}

void StartScreens::NewLoginSendCreate() {
    if (g_LoginScreens.newLogin) g_LoginScreens.newLogin->SendCreate();
}

void StartScreens::LoginSendLogin() {
    if (g_LoginScreens.login) g_LoginScreens.login->SendLogin();
}

void StartScreens::ServerSendLauncherLogin() {
    if (g_LoginScreens.server) g_LoginScreens.server->SendLauncherLogin();
}

bool StartScreens::LoginRemembersName() { return g_LoginScreens.login && g_LoginScreens.login->remember; }

// Reads the current choice from SelectedServer. The list is saved after the entry is added, so
// that the stored list contains it.
void StartScreens::ServerAddRecentServer() {
    if (!g_LoginScreens.server) return;
    g_LoginScreens.server->AddRecentServer(SelectedServer.group, SelectedServer.server, SelectedServer.host,
                                           SelectedServer.port);
    g_LoginScreens.server->SaveRecentServers();
}

void StartScreens::SelPersonSetSlot(const CharacterSlot& slot) {
    if (g_LoginScreens.selPerson) g_LoginScreens.selPerson->SetSlot(slot);
}

void StartScreens::SelPersonCheckEmpty() {
    if (g_LoginScreens.selPerson) g_LoginScreens.selPerson->CheckEmpty();
}

void StartScreens::SelPersonSetSlotFlag(int slot, int32_t id, int32_t blocked) {
    if (g_LoginScreens.selPerson) g_LoginScreens.selPerson->SetSlotFlag(slot, id, blocked);
}

void StartScreens::LoginSubmitUsable() {
    if (g_LoginScreens.login) g_LoginScreens.login->SubmitUsable();
}

// True empties the account and the password. LoginEmptyPassword passes false, which leaves the
// account standing so that only the password has to be typed again.
void StartScreens::LoginEmptyTextBoxes() {
    if (g_LoginScreens.login) g_LoginScreens.login->EmptyFields(true);
}

void StartScreens::LoginEmptyPassword() {
    if (g_LoginScreens.login) g_LoginScreens.login->EmptyFields(false);
}

void StartScreens::NewLoginClearBusy() {
    if (g_LoginScreens.newLogin) g_LoginScreens.newLogin->busy = 0;
}

void StartScreens::NewLoginEmptyName() {
    if (g_LoginScreens.newLogin) g_LoginScreens.newLogin->nameField->Clear();
}

// Only puts the create button back to its normal look. The busy flag is separate: until
// NewLoginClearBusy or ClearBusyFlags resets it, NewLoginWnd::Create returns at once.
void StartScreens::NewLoginSubmitUsable() {
    if (g_LoginScreens.newLogin) g_LoginScreens.newLogin->CreateUsable();
}

void StartScreens::NewLoginFocusName() {
    if (g_LoginScreens.newLogin) g_LoginScreens.newLogin->FocusName();
}

void StartScreens::SelPersonEnterUsable() {
    if (g_LoginScreens.selPerson) g_LoginScreens.selPerson->EnterUsable();
}

// Lets the player act again on whichever of these screens exist. The login screen has no busy
// flag, so its button is released instead.
void StartScreens::ClearBusyFlags() {
    if (g_LoginScreens.newLogin) g_LoginScreens.newLogin->busy = 0;
    if (g_LoginScreens.selPerson) g_LoginScreens.selPerson->busy = 0;
    if (g_LoginScreens.login) g_LoginScreens.login->SubmitUsable();
}

void StartScreens::DeleteAll() { DeleteStartScreens(true); }

// Leaves an existing screen as it is, so callers can ask for a screen each time before they show
// it. A new window covers the whole view and is registered straight away.
void CreateLoginScreen(StartScreens::Screen s) {
    using S = StartScreens;
    switch (s) {
    case S::kServerList:
        if (!g_LoginScreens.server) {
            g_LoginScreens.server = new ServerWnd(nullptr, 0, 0, WCanvas::kViewWidth, WCanvas::kViewHeight);
            Register(g_LoginScreens.server, g_serverShell, ShellScreenSlots::kServerList);
            // Register must run first, since it fills the holder; before that the window would get
            // a null or outdated wrapper.
            g_LoginScreens.server->shell = g_serverShell.shell;
        }
        break;
    case S::kLogin:
        if (!g_LoginScreens.login) {
            g_LoginScreens.login = new LoginWnd(nullptr, 0, 0, WCanvas::kViewWidth, WCanvas::kViewHeight);
            Register(g_LoginScreens.login, g_loginShell, ShellScreenSlots::kLogin);
        }
        break;
    case S::kNewCharacter:
        if (!g_LoginScreens.newLogin) {
            g_LoginScreens.newLogin = new NewLoginWnd(nullptr, 0, 0, WCanvas::kViewWidth, WCanvas::kViewHeight);
            Register(g_LoginScreens.newLogin, g_newLoginShell, ShellScreenSlots::kNewCharacter);
        }
        break;
    case S::kCharacterSelection:
        if (!g_LoginScreens.selPerson) {
            g_LoginScreens.selPerson = new SelPersonWnd(nullptr, 0, 0, WCanvas::kViewWidth, WCanvas::kViewHeight);
            Register(g_LoginScreens.selPerson, g_selPersonShell, ShellScreenSlots::kCharacterSelection);
        }
        break;
    case S::kStaffNotice:
        if (!g_LoginScreens.staff) {
            g_LoginScreens.staff = new StaffWnd(nullptr, 0, 0, WCanvas::kViewWidth, WCanvas::kViewHeight);
            Register(g_LoginScreens.staff, g_staffShell, ShellScreenSlots::kStaffNotice);
        }
        break;
    case S::kAgreement:
        if (!g_LoginScreens.agreement) {
            g_LoginScreens.agreement = new AgreementWnd(nullptr, 0, 0, WCanvas::kViewWidth, WCanvas::kViewHeight);
            Register(g_LoginScreens.agreement, g_agreementShell, ShellScreenSlots::kAgreement);
        }
        break;
    }
}

// The object is built on the first call, so it does not depend on the order in which globals are
// initialised.
StartScreens& LoginPhase() {
    static StartScreens screens;
    return screens;
}

void InstallLoginScreens() {
    ResetSelectedServer();
}

void ReleaseLoginPhase() {
    DeleteLoginScreens();
    DeleteQuitWnd();
}

void DeleteLoginScreens() { DeleteStartScreens(false); }

// In the order the game start deletes them; with progress each step goes to "log.txt".
void DeleteStartScreens(bool progress) {
    // Each line is written before the deletion it names, so the log shows which screen is about to
    // go. The agreement screen is deleted first and has no line of its own.
    const auto step = [progress](const char* line) {
        if (progress) ProgressLog(line);
    };
    Unregister(g_LoginScreens.agreement, g_agreementShell, ShellScreenSlots::kAgreement);
    step("delete selperson menu");
    Unregister(g_LoginScreens.selPerson, g_selPersonShell, ShellScreenSlots::kCharacterSelection);
    step("delete server menu");
    Unregister(g_LoginScreens.server, g_serverShell, ShellScreenSlots::kServerList);
    step("delete staff menu");
    Unregister(g_LoginScreens.staff, g_staffShell, ShellScreenSlots::kStaffNotice);
    step("delete login menu");
    Unregister(g_LoginScreens.login, g_loginShell, ShellScreenSlots::kLogin);
    step("delete newlogin menu");
    Unregister(g_LoginScreens.newLogin, g_newLoginShell, ShellScreenSlots::kNewCharacter);
    // Comes after the deletions, so that no hover pointer is left on a button that went with its
    // window.
    ClearHoveredButtons();
    // SendCreate enciphers this password again in mode 0, so after a sent login it has to stay in
    // the session until the screens are gone.
    WipeSecret(g_Session.login.password, sizeof g_Session.login.password);
}

int CurrentLaunchMode() { return AppShell().LaunchMode(); }

Cursor* GameCursorObject() { return GameScreenOfShell().GameCursor(); }

// Does nothing while there is no cursor object.
void SetWaitingCursor() {
    if (Cursor* c = GameCursorObject()) c->SetMode(CursorMode::kWaitingStart);
}

// Turns SelectedServer into a text address for the client. Without a network client only the trace
// line, if asked for, is made.
void ConnectSelectedServer(bool trace) {
    char address[64];
    SelectedServerAddress(address, sizeof address);
    if (trace) TraceCommand(address);
    if (g_NetClient != nullptr) g_NetClient->Connect(address);
}

// The way in for LoginWnd::Submit. NewLoginWnd::Create calls ConnectSelectedServer(false) instead,
// which leaves the previews alone and records nothing.
void ConnectToServer() {
    if (g_LoginScreens.selPerson) g_LoginScreens.selPerson->ResetPreviews();
    ConnectSelectedServer(true);
}

// LoginWnd::SendLogin and NewLoginWnd::SendCreate come here when their command was not sent. The
// last step ends the cursor's special mode; as long as the cursor has its waiting look, the login
// screen ignores presses and starts no connection.
void AbandonConnection() {
    NetStopFlag.store(1);
    if (g_NetClient != nullptr) g_NetClient->Disconnect();
    CancelScreenCursorMode();
}

namespace {
char g_lastNotice[72] = {};
}  // namespace

// Keeps a copy for LastLoginNotice, which can thus be asked after the box has gone. The copy is
// limited to 72 bytes, while the box gets the text as passed.
void LoginNotice(const char* text) {
    CopyServerText(g_lastNotice, sizeof g_lastNotice, text);
    TimedNotice(text);
}

const char* LastLoginNotice() { return g_lastNotice; }
void ClearLastLoginNotice() { g_lastNotice[0] = '\0'; }

void PlayLoginSound(int id) { PlaySoundEffect(id); }

AppFonts* LoginScreenFonts() { return g_AppFonts; }
