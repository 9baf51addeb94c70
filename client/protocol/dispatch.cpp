/*
 * Routes a server message to its row in the message table, runs the row's handler and keeps counts
 * by form and type. DispatchServerMessage finds the row and RunMessageRow acts on its status. The
 * session handlers move the start screens forward, with the screen now shown deciding what is sent
 * next, and the status handler turns network codes into notices and screen changes. RecordHolds
 * and RefuseRecord give handlers a common way to skip a bad record and log why.
 */
#include "protocol/dispatch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/clientconfig.h"
#include "core/logprintf.h"
#include "core/shellscreens.h"
#include "core/unhandled.h"
#include "game/screenmessages.h"
#include "model/herodata.h"
#include "model/session.h"
#include "net/netclient.h"
#include "net/recordreader.h"
#include "net/trace.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "protocol/messagetable.h"
#include "screens/characterslot.h"
#include "screens/loginscreens.h"
#include "screens/sessionend.h"
#include "ui/inputfocus.h"
#include "ui/noticebox.h"
#include "world/personupdates.h"

namespace {

void ShowNotice(const char* text) { TimedNotice(text); }

// This destroys the message, so whatever a handler needs from it must be read first. The text is
// limited by the buffer or by kRouteTextBytes, whichever is smaller.
void WriteOver(uint8_t* message, size_t capacity, const char* text) {
    CopyField(reinterpret_cast<char*>(message), std::min(capacity, kRouteTextBytes), text);
}

// --- type 73 ---

void OnLoginKey(const RecordReader& r) {
    StartScreens& screens = LoginPhase();
    r.Bytes(5, g_Session.login.key, sizeof g_Session.login.key);
    g_Session.SetServerClock(r.I32(37));
    uint32_t now = timeGetTime();
    g_Session.loginTime = now;
    g_Session.walkTimer = now;
    using S = StartScreens;
    // The key's arrival triggers the request that belongs to the screen in view: delete or enter,
    // create, login, or launcher login. The order of the tests decides when more than one would
    // match.
    if (screens.Exists(S::kCharacterSelection) && screens.IsShown(S::kCharacterSelection)) {
        switch (screens.SelPersonPurpose()) {
        case S::kDelete: screens.SelPersonSendDelete(1); break;
        // The numbers sent do not follow the order of the purposes: the second sends 3 and the
        // third sends 2.
        case S::kSecondPurpose: screens.SelPersonSendDelete(3); break;
        case S::kThirdPurpose: screens.SelPersonSendDelete(2); break;
        default: screens.SelPersonSendEnter(); break;
        }
    } else if (screens.IsShown(S::kNewCharacter)) {
        screens.NewLoginSendCreate();
    } else if (AppShell().LaunchMode() == 0) {
        // With the game screen already up no login is sent; only the key, the clocks and the emote
        // table are renewed.
        if (!GameScreenShown(g_WinGame)) {
            screens.Create(S::kLogin);
            screens.LoginSendLogin();
        }
    } else if (!GameScreenShown(g_WinGame) && screens.Exists(S::kServerList) && screens.IsShown(S::kServerList)) {
        screens.ServerSendLauncherLogin();
    }
    LoadEmoteTable(g_WinGame);
}

void OnLoginAccepted() {
    ShowWaitingCursor(g_WinGame);
    // In this mode the function ends here, so neither the account name nor the recent server is
    // saved.
    if (g_ClientConfig.PlayMode > 0) {
        ForgetOwnServerId();
        return;
    }
    StartScreens& screens = LoginPhase();
    // The account and the recent servers go into "kq.ini" in one rewrite.
    const ProfileWriteBatch loginWrites;
    if (screens.Exists(StartScreens::kLogin) && screens.LoginRemembersName()) {
        char account[sizeof g_Session.login.account];
        CopyField(account, sizeof account, g_Session.login.account);
        WritePrivateProfileStringA("USER", "name", account, "\\kq.ini");
    }
    if (screens.Exists(StartScreens::kServerList)) screens.ServerAddRecentServer();
}

// The slot records: slot, id, level, model, then the full layout's colours and looks
// before the name and occupation fields. A record too short for its layout fills nothing.
bool ReadCharacterSlot(const RecordReader& r, bool alternate, CharacterSlot& c) {
    // The alternate layout has no colours or looks, so its name follows the model directly at 13.
    // With 12 bytes of name and 6 of occupation a record needs 31 bytes, or 55 in the full layout.
    const size_t nameAt = alternate ? 13 : 37;
    if (!r.Has(0, nameAt + 12 + 6)) return false;
    c.slot = r.U8(3);
    c.id = r.I32(4);
    c.level = r.U8(8);
    c.model = r.I32(9);
    r.Text(nameAt, c.name, sizeof c.name, 12);
    r.Text(nameAt + 12, c.occupation, sizeof c.occupation, 6);
    c.hasLook = !alternate;
    if (c.hasLook) {
        // Colours and looks alternate from 13 to 30: colours at 13, 17, 21, 25 and 29, looks at
        // 15, 19, 23 and 27. The two action bytes at 31 and 32 come before the last two colours.
        constexpr size_t kColourAt[7] = {13, 17, 21, 25, 29, 33, 35};
        for (int i = 0; i < 7; ++i) c.colours[i] = r.U16(kColourAt[i]);
        for (int i = 0; i < 4; ++i) c.looks[i] = r.I16(15 + 4 * static_cast<size_t>(i));
        c.actionBase = r.U8(31);
        c.actionValue = r.U8(32);
    }
    return true;
}

void OnCharacterSlot(const RecordReader& r, bool alternate) {
    using S = StartScreens;
    StartScreens& screens = LoginPhase();
    screens.Create(S::kCharacterSelection);
    // A record that is too short sets no slot, but the switch to the selection screen below still
    // takes place.
    if (CharacterSlot slot; ReadCharacterSlot(r, alternate, slot)) screens.SelPersonSetSlot(slot);
    CancelGameCursorMode(g_WinGame);
    screens.Show(S::kCharacterSelection, true);
    screens.Show(S::kLogin, false);
    screens.Show(S::kNewCharacter, false);
    ShowGameScreen(g_WinGame, false);
    screens.Show(S::kServerList, false);
    screens.Show(S::kStaffNotice, false);
    screens.Show(S::kAgreement, false);
    // Only the full layout runs this check, and only after the screens have been switched, since
    // it depends on the selection being shown.
    if (!alternate && screens.IsShown(S::kCharacterSelection)) screens.SelPersonCheckEmpty();
}

void OnSession(const RecordReader& r) {
    if (!r.Has(2, 1)) return;
    using M = SessionMessage;
    switch (static_cast<M>(r.U8(2))) {
    case M::kLoginKey:
        // The clock is the last field read, so the record must reach byte 41 before OnLoginKey
        // runs.
        if (r.Has(37, 4)) OnLoginKey(r);
        break;
    case M::kLoginAccepted:
        OnLoginAccepted();
        break;
    case M::kServerClock:
        if (r.Has(3, 4)) g_Session.SetServerClock(r.I32(3));
        break;
    case M::kCharacterSlotAlt:
        OnCharacterSlot(r, true);
        break;
    case M::kCharacterSlot:
        OnCharacterSlot(r, false);
        break;
    case M::kActionClock:
        if (r.Has(3, 4)) {
            g_Session.actionClock = r.I32(3);
            // The local tick is stored with the server's value to mark when it arrived.
            g_Session.actionClockTick = timeGetTime();
        }
        break;
    case M::kSlotFlag:
        // The flag belongs to an existing slot display, so this record does not make the selection
        // screen.
        if (LoginPhase().Exists(StartScreens::kCharacterSelection)) {
            if (r.Has(0, 12)) LoginPhase().SelPersonSetSlotFlag(r.U8(3), r.I32(4), r.I32(8));
        }
        break;
    case M::kQuit:
        AppShell().PostQuit();
        break;
    }
}

// --- type 255 ---

void OnStatus(uint8_t* message, size_t capacity, const RecordReader& r) {
    if (r.U8(0) < 3 || !r.Has(2, 1)) return;
    using S = StartScreens;
    StartScreens& screens = LoginPhase();
    // The code is taken out before WriteOver replaces the message with its text. That text is a
    // constant string, so it stays valid for the notices below.
    uint8_t code = r.U8(2);
    const char* text = NetStatusText(code);
    if (text != nullptr) WriteOver(message, capacity, text);
    switch (code) {
    case kNetSocketFailed:
    case kNetConnectFailed:
    case kNetTimeoutFailed:
        ShowNotice(text);
        NetStopFlag.store(1);
        // The login form can be submitted again after a failed connection; the kNetNotConnected
        // case does not do this.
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
    // These codes show no notice from here and leave the whole reaction to ConnectionLost.
    case kNetServerClosed:
    case kNetResyncBytes:
        ConnectionLost();
        break;
    case static_cast<uint8_t>(ServerStatus::kStepRefused):
        // The refused step is judged by the screen in view. A new character loses its name and can
        // be submitted again, while a login has its text boxes emptied.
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

}  // namespace

// Null means the code has no text, as with 4 or 7; OnStatus then leaves the message as it was.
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

namespace {
// Main thread only, like every handler.
int g_unknownCounts[2][256];
// The first index is the record form and the second the type byte, so 256 places cover each
// possible type.
uint64_t g_handledCounts[2][256];
}  // namespace

void RunMessageRow(const MessageRow* row, RecordForm form, uint8_t type, uint8_t* message, size_t capacity) {
    if (row == nullptr) {
        int& count = g_unknownCounts[static_cast<size_t>(form)][type];
        // Counting goes on while logging is off, so a type first met then is not logged later
        // unless the counts are reset.
        if (++count == 1 && g_ClientConfig.WriteLog) {
            LogPrintf("\\log.txt", "unknown %s message type %d (logged once and ignored)\n",
                      form == RecordForm::kLong ? "long" : "short", type);
        }
        return;
    }
    switch (row->status) {
    case MessageStatus::kHandled:
        // A row may be marked handled without a handler; its messages are still counted below.
        if (row->handler != nullptr) row->handler(message, capacity);
        ++g_handledCounts[static_cast<size_t>(form)][type];
        return;
    case MessageStatus::kNotBuilt:
        NoteUnhandled(row->name);
        return;
    case MessageStatus::kIgnored:
        return;
    }
}

// Both lengths count from where the reader starts. For a reader made with From, the need must
// leave out the skipped bytes, and the log shows the shortened length.
bool RecordHolds(const RecordReader& r, size_t need, const char* record) {
    if (r.Length() >= need) return true;
    if (g_ClientConfig.WriteLog) {
        LogPrintf("\\log.txt", "%s record of %zu bytes skipped: its fields need %zu\n", record, r.Length(), need);
    }
    return false;
}

// For records that are long enough but hold impossible values. It only logs, so the caller must
// return by itself.
void RefuseRecord(const RecordReader& r, const char* record, const char* why) {
    if (g_ClientConfig.WriteLog) LogPrintf("\\log.txt", "%s record of %zu bytes skipped: %s\n", record, r.Length(), why);
}

int UnknownMessageCount(RecordForm form, uint8_t type) { return g_unknownCounts[static_cast<size_t>(form)][type]; }

uint64_t HandledMessageCount(RecordForm form, uint8_t type) {
    return g_handledCounts[static_cast<size_t>(form)][type];
}

// Only the unknown counts are cleared, so each unknown type can be logged once more; the handled
// counts run on.
void ResetUnknownMessageCounts() { std::memset(g_unknownCounts, 0, sizeof g_unknownCounts); }

void HandleSession(uint8_t* message, size_t capacity) { OnSession(RecordReader::ForRecord(message, capacity)); }

void HandleStatus(uint8_t* message, size_t capacity) {
    OnStatus(message, capacity, RecordReader::ForRecord(message, capacity));
}

void HandleNoticeText(uint8_t* message, size_t capacity) {
    // A text for the player (a refused login, a name already taken): the notice box,
    // which converts it for display.
    const RecordReader r = RecordReader::ForRecord(message, capacity);
    char text[256];
    r.Text(2, text, sizeof text);
    ShowNotice(text);
}

void DispatchServerMessage(uint8_t* message, size_t capacity) {
    const RecordReader r = RecordReader::ForRecord(message, capacity);
    if (!r.Has(1, 1)) return;
    // Byte 2 goes into the lookup along with the type, so the row can depend on the sub-type. A
    // null row is passed on as well, because RunMessageRow counts it as unknown.
    RunMessageRow(FindMessageRow(RecordForm::kShort, r.U8(1), r.U8(2)), RecordForm::kShort, r.U8(1), message,
                  capacity);
}
