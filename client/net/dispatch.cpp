#include "net/dispatch.h"

#include <bitset>
#include <cstdio>
#include <cstring>

#include "app/clientconfig.h"
#include "game/cursor.h"
#include "game/wingame.h"
#include "net/attributemsg.h"
#include "net/herodata.h"
#include "net/laterhandlers.h"
#include "net/netclient.h"
#include "net/nethooks.h"
#include "net/recordreader.h"
#include "net/startscreens.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "ui/chatlog.h"
#include "world/person.h"

uint8_t QuittingFlag = 0;

namespace {

constexpr uint8_t kSessionType = 73;

std::bitset<256> TypeSet(std::initializer_list<int> types) {
    std::bitset<256> set;
    for (int t : types) set.set(static_cast<size_t>(t));
    return set;
}

// Texts, descriptions, inventory, goods and trade windows.
const std::bitset<256> kTextInventoryTypes =
    TypeSet({33, 34, 37, 39, 40, 41, 43, 45, 48, 49, 51, 52, 53, 54, 55, 57, 62, 69, 78, 82, 91,
             92, 93, 96, 97, 118, 123, 130, 132, 144, 145, 146, 163, 168, 170, 185});
// Skill, quest, dialogue and social windows, mail, persons.
const std::bitset<256> kWindowFeedTypes =
    TypeSet({32, 44, 56, 58, 59, 63, 68, 70, 77, 80, 81, 83, 84, 85, 86, 87, 88, 89, 90, 99, 100,
             102, 107, 115, 129, 131, 135, 137, 138, 139, 140, 149, 160, 161, 162, 164, 165, 166, 169});

Cursor* GameCursor() { return g_WinGame ? g_WinGame->windows.cursor : nullptr; }

void CancelCursorMode() {
    if (Cursor* cursor = GameCursor()) cursor->CancelMode();
}

void ShowNotice(const char* text) { GetNetGameHooks().ShowNotice(text); }

void WriteOver(uint8_t* message, size_t capacity, const char* text) {
    CopyField(reinterpret_cast<char*>(message), capacity, text);
}

// --- type 73 ---

void SetServerClock(int32_t seconds) {
    if (g_WinGame == nullptr) return;
    g_WinGame->serverClock = seconds;
    g_WinGame->serverClockTick = timeGetTime();
    g_WinGame->serverClockTime = CalendarTime();
}

void OnLoginKey(const RecordReader& r) {
    StartScreens& screens = GetStartScreens();
    if (g_WinGame != nullptr) {
        r.Bytes(5, g_WinGame->session.key, sizeof g_WinGame->session.key);
        SetServerClock(r.I32(37));
        uint32_t now = timeGetTime();
        g_WinGame->loginTime = now;
        g_WinGame->walkTimer = now;
    }
    using S = StartScreens;
    if (screens.Exists(S::kCharacterSelection) && screens.IsShown(S::kCharacterSelection)) {
        switch (screens.SelPersonPurpose()) {
        case S::kDelete: screens.SelPersonSendDelete(1); break;
        case S::kSecondPurpose: screens.SelPersonSendDelete(3); break;
        case S::kThirdPurpose: screens.SelPersonSendDelete(2); break;
        default: screens.SelPersonSendEnter(); break;
        }
    } else if (screens.IsShown(S::kNewCharacter)) {
        screens.NewLoginSendCreate();
    } else if (GetLaterHandlers().LaunchMode() == 0) {
        if (g_WinGame != nullptr && !g_WinGame->IsVisible()) {
            screens.Create(S::kLogin);
            screens.LoginSendLogin();
        }
    } else if (g_WinGame != nullptr && !g_WinGame->IsVisible() && screens.Exists(S::kServerList) &&
               screens.IsShown(S::kServerList)) {
        screens.ServerSendLauncherLogin();
    }
    GetLaterHandlers().LoadEmoteTable();
}

void OnLoginAccepted() {
    if (Cursor* cursor = GameCursor()) {
        cursor->mode = Cursor::kWaitingMode;
        cursor->modeTimer = 0;
    }
    if (g_ClientConfig.PlayMode > 0) {
        if (OwnPerson != nullptr) OwnPerson->serverId = -1;
        return;
    }
    StartScreens& screens = GetStartScreens();
    if (screens.Exists(StartScreens::kLogin) && screens.LoginRemembersName() && g_WinGame != nullptr) {
        char account[sizeof g_WinGame->session.account];
        CopyField(account, sizeof account, g_WinGame->session.account);
        WritePrivateProfileStringA("USER", "name", account, "\\kq.ini");
    }
    if (screens.Exists(StartScreens::kServerList)) screens.ServerAddRecentServer();
}

void OnCharacterSlot(const RecordReader& r, bool alternate) {
    using S = StartScreens;
    StartScreens& screens = GetStartScreens();
    screens.Create(S::kCharacterSelection);
    screens.SelPersonSetSlot(alternate, r.Data(), r.Length());
    CancelCursorMode();
    screens.Show(S::kCharacterSelection, true);
    screens.Show(S::kLogin, false);
    screens.Show(S::kNewCharacter, false);
    if (g_WinGame != nullptr) g_WinGame->Show(false);
    screens.Show(S::kServerList, false);
    screens.Show(S::kStaffNotice, false);
    screens.Show(S::kAgreement, false);
    if (!alternate && screens.IsShown(S::kCharacterSelection)) screens.SelPersonCheckEmpty();
}

void HandleSession(const RecordReader& r) {
    if (!r.Has(2, 1)) return;
    switch (r.U8(2)) {
    case 1:
        if (r.Has(37, 4)) OnLoginKey(r);
        break;
    case 2:
        OnLoginAccepted();
        break;
    case 3:
        if (r.Has(3, 4)) SetServerClock(r.I32(3));
        break;
    case 9:
        OnCharacterSlot(r, true);
        break;
    case 11:
        OnCharacterSlot(r, false);
        break;
    case 10:
        if (r.Has(3, 4) && g_WinGame != nullptr) {
            g_WinGame->actionClock = r.I32(3);
            g_WinGame->actionClockTick = timeGetTime();
        }
        break;
    case 12:
        if (GetStartScreens().Exists(StartScreens::kCharacterSelection)) {
            GetStartScreens().SelPersonSetSlotFlag(r.Data(), r.Length());
        }
        break;
    case 255:
        GetLaterHandlers().PostQuit();
        break;
    default:
        break;
    }
}

// --- type 255 ---

// After any status that ends the connection (and 17): the waiting cursor goes and the
// shown start screen takes input again.
void ReleaseStartScreens() {
    CancelCursorMode();
    GetStartScreens().ClearBusyFlags();
}

void TearDownSession() {
    using S = StartScreens;
    StartScreens& screens = GetStartScreens();
    // 1.
    if (g_WinGame != nullptr) {
        if (g_WinGame->windows.chatLog) g_WinGame->windows.chatLog->Clear();
        g_WinGame->Show(false);
    }
    // 2.
    if (OwnPerson != nullptr) OwnPerson->serverId = -1;
    for (Person* p : PersonTable) {
        if (p != nullptr) p->serverId = -1;
    }
    g_GameScreenPointers.second = nullptr;
    g_GameScreenPointers.third = 0;
    // 3.
    if (g_WinGame != nullptr) g_WinGame->ResetGameScreen();
    // 4.
    NetStopFlag.store(1);
    screens.Create(S::kServerList);
    // 5.
    if (g_HeroData != nullptr) g_HeroData->Reset();
    g_GameScreenPointers = {};
    // 6.
    LaterHandlers& later = GetLaterHandlers();
    later.ReleaseInputFocus();
    later.UpdateTitle();
    later.ResetViewOrigin();
    // 7.
    if (!(screens.Exists(S::kCharacterSelection) && screens.IsShown(S::kCharacterSelection))) {
        screens.Show(S::kServerList, true);
    }
    // 8.
    if (screens.IsShown(S::kNewCharacter)) screens.NewLoginFocusName();
}

void ConnectionLost() {
    if (QuittingFlag) return;
    using S = StartScreens;
    StartScreens& screens = GetStartScreens();
    if (screens.IsShown(S::kNewCharacter)) {
        screens.NewLoginClearBusy();
        screens.NewLoginEmptyName();
    } else if (screens.IsShown(S::kLogin)) {
        screens.LoginEmptyPassword();
    } else if (screens.IsShown(S::kCharacterSelection)) {
        CancelCursorMode();
        screens.SelPersonEnterUsable();
    }
    ReleaseStartScreens();
    if (NetStopFlag.load() == 0) TearDownSession();
}

void HandleStatus(uint8_t* message, size_t capacity, const RecordReader& r) {
    if (r.U8(0) < 3 || !r.Has(2, 1)) return;
    using S = StartScreens;
    StartScreens& screens = GetStartScreens();
    uint8_t code = r.U8(2);
    const char* text = NetStatusText(code);
    if (text != nullptr) WriteOver(message, capacity, text);
    switch (code) {
    case kNetSocketFailed:
    case kNetConnectFailed:
    case kNetTimeoutFailed:
        ShowNotice(text);
        NetStopFlag.store(1);
        if (screens.Exists(S::kLogin)) screens.LoginSubmitUsable();
        ReleaseStartScreens();
        break;
    case kNetNotConnected:
        ShowNotice(text);
        NetStopFlag.store(1);
        ReleaseStartScreens();
        break;
    case kNetWriteFailed:
        // A failed write leaves the session unusable: close it and go back to the
        // server list as for a lost connection.
        ShowNotice(text);
        if (g_NetClient != nullptr) g_NetClient->Disconnect();
        ConnectionLost();
        break;
    case kNetReadFailed:
    case kNetServerClosed:
    case kNetResyncBytes:
        ConnectionLost();
        break;
    case 17:
        if (screens.IsShown(S::kNewCharacter)) {
            screens.NewLoginClearBusy();
            screens.NewLoginEmptyName();
            screens.NewLoginSubmitUsable();
        } else if (screens.IsShown(S::kLogin)) {
            screens.LoginEmptyTextBoxes();
        }
        ReleaseStartScreens();
        break;
    default:
        break;
    }
}

void ToLater(void (LaterHandlers::*entry)(uint8_t*, size_t), uint8_t* message, size_t capacity) {
    (GetLaterHandlers().*entry)(message, capacity);
}

}  // namespace

const char* NetStatusText(uint8_t code) {
    switch (code) {
    case 0: return "连接成功";
    case 1:
    case 2:
    case 3: return "连接错误";
    case 5: return "无效连接";
    case 6: return "传送失败";
    case 8: return "接受失败";
    case 10: return "数据校验错误";
    case 16: return "走路错误";
    case 254: return "无此命令";
    case 255: return "系统出错！！";
    default: return nullptr;
    }
}

void DispatchServerMessage(uint8_t* message, size_t capacity) {
    RecordReader r = RecordReader::ForRecord(message, capacity);
    if (!r.Has(1, 1)) return;
    uint8_t n = r.U8(0);
    uint8_t type = r.U8(1);
    if (kTextInventoryTypes.test(type)) {
        ToLater(&LaterHandlers::TextInventoryMessage, message, capacity);
        return;
    }
    if (kWindowFeedTypes.test(type)) {
        ToLater(&LaterHandlers::WindowFeedMessage, message, capacity);
        return;
    }
    switch (type) {
    case 1:
        if (OwnPerson != nullptr) OwnPerson->pendingCast = 0;
        return;
    case 38:
        ToLater(&LaterHandlers::TradeMessage, message, capacity);
        return;
    case 75:
        ToLater(&LaterHandlers::HotkeyBinding, message, capacity);
        return;
    case 61:
        HandleHeroAttribute(message, capacity);
        return;
    case 67:
        HandleChatLine(message, capacity);
        return;
    case kSessionType:
        HandleSession(r);
        return;
    case kStatusType:
        HandleStatus(message, capacity, r);
        return;
    case 128:
        return;
    case 47:
        if (n <= 5) return;
        break;
    case 60:
        if (n <= 3) return;
        break;
    case 94:
        if (n < 7) return;
        break;
    case 103:
        if (n < 11) return;
        break;
    default:
        break;
    }
    ToLater(&LaterHandlers::PersonMessage, message, capacity);
}
