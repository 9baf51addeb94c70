#pragma once
#include <cstddef>
#include <cstdint>

#include "screens/characterslot.h"

// The start screens (server list, login, new character, character selection, staff
// notice, agreement) as the dispatcher and the session's end act on them. Each call
// acts on the screen only while it exists.
class StartScreens {
public:
    enum Screen { kServerList, kLogin, kNewCharacter, kCharacterSelection, kStaffNotice, kAgreement };
    // Purposes of the connection the character selection opened (message 73 sub-type 1).
    enum Purpose { kEnter = 0, kDelete = 1, kSecondPurpose = 2, kThirdPurpose = 3 };

    bool Exists(Screen screen);
    bool IsShown(Screen screen);
    // Makes the screen when it does not exist yet.
    void Create(Screen screen);
    // Shows or hides the screen when it exists.
    void Show(Screen screen, bool on);

    // The login key has arrived: the step that opened this connection sends its line.
    Purpose SelPersonPurpose();
    void SelPersonSendDelete(int mode);
    void SelPersonSendEnter();
    void NewLoginSendCreate();
    void LoginSendLogin();
    void ServerSendLauncherLogin();

    // Login accepted.
    bool LoginRemembersName();
    // Adds the current server to the recent servers and saves them.
    void ServerAddRecentServer();

    // Character slots (message 73 sub-types 9, 11, 12), as read by the dispatcher.
    void SelPersonSetSlot(const CharacterSlot& slot);
    void SelPersonCheckEmpty();
    void SelPersonSetSlotFlag(int slot, int32_t id, int32_t blocked);

    // Recovery after a connection status.
    void LoginSubmitUsable();
    void LoginEmptyTextBoxes();
    void LoginEmptyPassword();
    void NewLoginClearBusy();
    void NewLoginEmptyName();
    void NewLoginSubmitUsable();
    void NewLoginFocusName();
    void SelPersonEnterUsable();
    // Clears the busy flags of whichever screen is shown, so that it takes input again
    // after the connection ended.
    void ClearBusyFlags();

    // The game started: every start screen is deleted (the session's password with them).
    // Without screens it does nothing.
    void DeleteAll();
};
