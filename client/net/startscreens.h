#pragma once
#include <cstddef>
#include <cstdint>

// What the dispatcher needs of the start screens (server list, login, new character,
// character selection, staff notice, agreement). Those screens live in process-wide
// references owned by the login phase, which installs its own implementation at start
// (SetStartScreens). The default set has no screen: none exists, none is shown, and every
// operation does nothing.
class StartScreens {
public:
    enum Screen { kServerList, kLogin, kNewCharacter, kCharacterSelection, kStaffNotice, kAgreement };
    // Purposes of the connection the character selection opened (message 73 sub-type 1).
    enum Purpose { kEnter = 0, kDelete = 1, kSecondPurpose = 2, kThirdPurpose = 3 };

    virtual ~StartScreens() = default;

    virtual bool Exists(Screen screen) { return false; }
    virtual bool IsShown(Screen screen) { return false; }
    // Makes the screen when it does not exist yet.
    virtual void Create(Screen screen) {}
    // Shows or hides the screen when it exists.
    virtual void Show(Screen screen, bool on) {}

    // The login key has arrived: the step that opened this connection sends its line.
    virtual Purpose SelPersonPurpose() { return kEnter; }
    virtual void SelPersonSendDelete(int mode) {}
    virtual void SelPersonSendEnter() {}
    virtual void NewLoginSendCreate() {}
    virtual void LoginSendLogin() {}
    virtual void ServerSendLauncherLogin() {}

    // Login accepted.
    virtual bool LoginRemembersName() { return false; }
    // Adds the current server to the recent servers and saves them.
    virtual void ServerAddRecentServer() {}

    // Character slots (message 73 sub-types 9, 11, 12): the whole message, bounded.
    virtual void SelPersonSetSlot(bool alternateLayout, const uint8_t* message, size_t length) {}
    virtual void SelPersonCheckEmpty() {}
    virtual void SelPersonSetSlotFlag(const uint8_t* message, size_t length) {}

    // Recovery after a connection status.
    virtual void LoginSubmitUsable() {}
    virtual void LoginEmptyTextBoxes() {}
    virtual void LoginEmptyPassword() {}
    virtual void NewLoginClearBusy() {}
    virtual void NewLoginEmptyName() {}
    virtual void NewLoginSubmitUsable() {}
    virtual void NewLoginFocusName() {}
    virtual void SelPersonEnterUsable() {}
    // Clears the busy flags of whichever screen is shown, so that it takes input again
    // after the connection ended.
    virtual void ClearBusyFlags() {}
};

// The screens in use; never null.
StartScreens& GetStartScreens();
// Installs an implementation (null: back to the default set). The caller keeps it alive.
void SetStartScreens(StartScreens* screens);
