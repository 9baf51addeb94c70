#pragma once
#include <cstddef>
#include <cstdint>

// What the dispatcher needs of the start screens (server list, login, new character,
// character selection, staff notice, agreement). The login phase implements it; the
// application connects it (ConnectNet).
class StartScreens {
public:
    enum Screen { kServerList, kLogin, kNewCharacter, kCharacterSelection, kStaffNotice, kAgreement };
    // Purposes of the connection the character selection opened (message 73 sub-type 1).
    enum Purpose { kEnter = 0, kDelete = 1, kSecondPurpose = 2, kThirdPurpose = 3 };

    virtual ~StartScreens() = default;

    virtual bool Exists(Screen screen) = 0;
    virtual bool IsShown(Screen screen) = 0;
    // Makes the screen when it does not exist yet.
    virtual void Create(Screen screen) = 0;
    // Shows or hides the screen when it exists.
    virtual void Show(Screen screen, bool on) = 0;

    // The login key has arrived: the step that opened this connection sends its line.
    virtual Purpose SelPersonPurpose() = 0;
    virtual void SelPersonSendDelete(int mode) = 0;
    virtual void SelPersonSendEnter() = 0;
    virtual void NewLoginSendCreate() = 0;
    virtual void LoginSendLogin() = 0;
    virtual void ServerSendLauncherLogin() = 0;

    // Login accepted.
    virtual bool LoginRemembersName() = 0;
    // Adds the current server to the recent servers and saves them.
    virtual void ServerAddRecentServer() = 0;

    // Character slots (message 73 sub-types 9, 11, 12): the whole message, bounded.
    virtual void SelPersonSetSlot(bool alternateLayout, const uint8_t* message, size_t length) = 0;
    virtual void SelPersonCheckEmpty() = 0;
    virtual void SelPersonSetSlotFlag(const uint8_t* message, size_t length) = 0;

    // Recovery after a connection status.
    virtual void LoginSubmitUsable() = 0;
    virtual void LoginEmptyTextBoxes() = 0;
    virtual void LoginEmptyPassword() = 0;
    virtual void NewLoginClearBusy() = 0;
    virtual void NewLoginEmptyName() = 0;
    virtual void NewLoginSubmitUsable() = 0;
    virtual void NewLoginFocusName() = 0;
    virtual void SelPersonEnterUsable() = 0;
    // Clears the busy flags of whichever screen is shown, so that it takes input again
    // after the connection ended.
    virtual void ClearBusyFlags() = 0;

    // The game started: every start screen is deleted (the session's password with them).
    // Without screens it does nothing.
    virtual void DeleteAll() = 0;
};
