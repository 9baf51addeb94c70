/*
 * Routes one short server message, or a local status record of type 255, to the code that acts on
 * it. DispatchServerMessage tries the text and dialogue handlers first, then tests on type and
 * sub-type, two type sets whose remaining members are merely counted, and at last a switch; what
 * is left goes to the persons' handler. Session messages move the player through the start
 * screens, and status records release those screens or end the session, with NetStopFlag as the
 * guard against a second teardown. The tests overlap, so their order decides who gets a message.
 */
#include "net/dispatch.h"

#include <bitset>
#include <cstdio>
#include <cstring>

#include "core/clientconfig.h"
#include "net/attributemsg.h"
#include "net/herodata.h"
#include "net/laterhandlers.h"
#include "net/netclient.h"
#include "net/netlinks.h"
#include "net/protocol.h"
#include "net/recordreader.h"
#include "net/serverdialog.h"
#include "net/session.h"
#include "net/startscreens.h"
#include "net/textinventory.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "ui/inputfocus.h"
#include "ui/noticebox.h"

// While this is nonzero, ConnectionLost returns at once and leaves the screens and the session
// state as they are.
uint8_t QuittingFlag = 0;

namespace {

// Types must lie in 0 to 255: bitset::set throws for a larger position, and the sets below are
// built during static initialisation, where nothing can catch it.
std::bitset<256> TypeSet(std::initializer_list<int> types) {
    std::bitset<256> set;
    for (int t : types) set.set(static_cast<size_t>(t));
    return set;
}

// Texts, descriptions, inventory, goods and trade windows.
constexpr uint8_t kNoticeTextType = 33;
// The scrolling broadcast line.
constexpr uint8_t kBroadcastType = 163;
// Team records: the marker lists and the party roster.
constexpr uint8_t kTeamType = 84;
// 33, 54 and 163 are listed here too but do not get as far as this set's test, since
// DispatchServerMessage takes them earlier. Without those earlier tests their messages would
// merely be counted.
const std::bitset<256> kTextInventoryTypes =
    TypeSet({33, 34, 37, 39, 40, 41, 43, 45, 48, 49, 51, 52, 53, 54, 55, 57, 62, 69, 78, 82, 91,
             92, 93, 96, 97, 118, 123, 130, 132, 144, 145, 146, 163, 168, 170, 185});
// Skill, quest, dialogue and social windows, mail, persons.
const std::bitset<256> kWindowFeedTypes =
    TypeSet({32, 44, 56, 58, 59, 63, 70, 77, 80, 81, 83, 84, 85, 86, 87, 90, 99, 100,
             115, 137, 149, 160, 161, 162, 164, 165, 166, 169});
// The rows of that group that act on the persons in view go to the persons' handler.

// The skill window's rows of that group.
bool IsSkillMessage(const RecordReader& r, uint8_t type) {
    // Of type 165 just sub-type 5 is taken; sub-type 4 goes on to DakMapMessage and the others are
    // counted.
    return type == 80 || type == 83 || type == 85 || type == 100 || (type == 165 && r.U8(2) == 5);
}

// The character sheet's, the pets' and the other players' windows' rows of that group
// (of 149 the tribe tab's records), the learning window's texts (54) and the hair change
// window's opening (162 sub-type 11).
bool IsCharacterMessage(const RecordReader& r, uint8_t type) {
    if (type == 149) return IsTribeSheetRecord(r.U8(2));
    return type == 44 || type == 54 || type == 86 || type == 115 || type == 161 || (type == 162 && r.U8(2) == 11);
}

void CancelCursorMode() { NetGame().CancelCursorMode(); }

void ShowNotice(const char* text) { TimedNotice(text); }

void WriteOver(uint8_t* message, size_t capacity, const char* text) {
    CopyField(reinterpret_cast<char*>(message), capacity, text);
}

// --- type 73 ---

void OnLoginKey(const RecordReader& r) {
    StartScreens& screens = NetScreens();
    // The key starts at byte 5 and the clock fills bytes 37 to 40, so the record needs 41 bytes;
    // HandleSession checks that before the call.
    r.Bytes(5, g_Session.login.key, sizeof g_Session.login.key);
    g_Session.SetServerClock(r.I32(37));
    uint32_t now = timeGetTime();
    g_Session.loginTime = now;
    g_Session.walkTimer = now;
    using S = StartScreens;
    // The screen now shown tells which request was waiting for the key. Selection is tested before
    // character creation, and the launch mode matters only when neither is shown.
    if (screens.Exists(S::kCharacterSelection) && screens.IsShown(S::kCharacterSelection)) {
        switch (screens.SelPersonPurpose()) {
        case S::kDelete: screens.SelPersonSendDelete(1); break;
        case S::kSecondPurpose: screens.SelPersonSendDelete(3); break;
        case S::kThirdPurpose: screens.SelPersonSendDelete(2); break;
        default: screens.SelPersonSendEnter(); break;
        }
    } else if (screens.IsShown(S::kNewCharacter)) {
        screens.NewLoginSendCreate();
    } else if (NetShell().LaunchMode() == 0) {
        if (!NetGame().GameShown()) {
            screens.Create(S::kLogin);
            screens.LoginSendLogin();
        }
    } else if (!NetGame().GameShown() && screens.Exists(S::kServerList) && screens.IsShown(S::kServerList)) {
        screens.ServerSendLauncherLogin();
    }
    NetGame().LoadEmoteTable();
}

void OnLoginAccepted() {
    NetGame().SetWaitingCursor();
    // With a PlayMode above 0 the own server id is dropped and nothing is saved: neither the
    // account name nor the server in the recent list.
    if (g_ClientConfig.PlayMode > 0) {
        NetPersons().ForgetOwnServerId();
        return;
    }
    StartScreens& screens = NetScreens();
    if (screens.Exists(StartScreens::kLogin) && screens.LoginRemembersName()) {
        char account[sizeof g_Session.login.account];
        CopyField(account, sizeof account, g_Session.login.account);
        WritePrivateProfileStringA("USER", "name", account, "\\kq.ini");
    }
    if (screens.Exists(StartScreens::kServerList)) screens.ServerAddRecentServer();
}

void OnCharacterSlot(const RecordReader& r, bool alternate) {
    using S = StartScreens;
    StartScreens& screens = NetScreens();
    screens.Create(S::kCharacterSelection);
    screens.SelPersonSetSlot(alternate, r.Data(), r.Length());
    CancelCursorMode();
    screens.Show(S::kCharacterSelection, true);
    screens.Show(S::kLogin, false);
    screens.Show(S::kNewCharacter, false);
    NetGame().ShowGame(false);
    screens.Show(S::kServerList, false);
    screens.Show(S::kStaffNotice, false);
    screens.Show(S::kAgreement, false);
    // The alternate form fills its slot and swaps the screens without this check.
    if (!alternate && screens.IsShown(S::kCharacterSelection)) screens.SelPersonCheckEmpty();
}

void HandleSession(const RecordReader& r) {
    if (!r.Has(2, 1)) return;
    using M = SessionMessage;
    // The fixed fields are read after a length check of their own, so a short clock record changes
    // nothing; a sub-type without a case is ignored.
    switch (static_cast<M>(r.U8(2))) {
    case M::kLoginKey:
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
            g_Session.actionClockTick = timeGetTime();
        }
        break;
    case M::kSlotFlag:
        // Unlike a slot record, a flag does not create the screen; without one it is dropped.
        if (NetScreens().Exists(StartScreens::kCharacterSelection)) {
            NetScreens().SelPersonSetSlotFlag(r.Data(), r.Length());
        }
        break;
    case M::kQuit:
        NetShell().PostQuit();
        break;
    }
}

// --- type 255 ---

// After any status that ends the connection (and 17): the waiting cursor goes and the
// shown start screen takes input again.
void ReleaseStartScreens() {
    CancelCursorMode();
    NetScreens().ClearBusyFlags();
}

void TearDownSession() {
    using S = StartScreens;
    StartScreens& screens = NetScreens();
    GameLink& game = NetGame();
    game.ClearChatLog();
    game.ShowGame(false);
    // Every person loses its id, so that nothing left in view can be acted on.
    NetPersons().ForgetAllServerIds();
    game.ClearPointerState();
    game.ResetGameScreen();
    // The network thread stops; the server list is made for the return.
    NetStopFlag.store(1);
    screens.Create(S::kServerList);
    if (g_HeroData != nullptr) g_HeroData->Reset();
    ReleaseInputFocus();
    ShellLink& shell = NetShell();
    shell.UpdateTitle();
    shell.ResetViewOrigin();
    // The character selection stays when it is shown (its step lost the connection).
    if (!(screens.Exists(S::kCharacterSelection) && screens.IsShown(S::kCharacterSelection))) {
        screens.Show(S::kServerList, true);
    }
    // Comes after ReleaseInputFocus above; the other way round, the name box would lose the focus
    // it was just given.
    if (screens.IsShown(S::kNewCharacter)) screens.NewLoginFocusName();
}

void ConnectionLost() {
    if (QuittingFlag) return;
    using S = StartScreens;
    StartScreens& screens = NetScreens();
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
    // TearDownSession sets the flag to 1, so a second report of the same loss, such as a read
    // failure followed by a closed connection, releases the screens but does not clear the session
    // again.
    if (NetStopFlag.load() == 0) TearDownSession();
}

void HandleStatus(uint8_t* message, size_t capacity, const RecordReader& r) {
    if (r.U8(0) < 3 || !r.Has(2, 1)) return;
    using S = StartScreens;
    StartScreens& screens = NetScreens();
    uint8_t code = r.U8(2);
    const char* text = NetStatusText(code);
    // Writes over the record from byte 0, so the code has to be read before this. Without a text
    // the record stays as it came.
    if (text != nullptr) WriteOver(message, capacity, text);
    switch (code) {
    case kNetSocketFailed:
    case kNetConnectFailed:
    case kNetTimeoutFailed:
        ShowNotice(text);
        // The flag is set without a teardown here, and while it stays 1 a later ConnectionLost
        // skips its teardown too.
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
        // This path does not set the flag itself: ConnectionLost must still find it 0 to run the
        // teardown.
        ConnectionLost();
        break;
    case kNetReadFailed:
    case kNetServerClosed:
    case kNetResyncBytes:
        ConnectionLost();
        break;
    // Nothing is torn down and NetStopFlag is left alone; the shown screen is made ready for other
    // input.
    case static_cast<uint8_t>(ServerStatus::kStepRefused):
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

bool IsTribeSheetRecord(uint8_t tag) {
    switch (tag) {
    case 'P': case 'Q': case '[': case '\\': case ']': case '^': case '_': case '`': return true;
    default: return false;
    }
}

// A null result makes HandleStatus leave the record unchanged. The texts are literals, so callers
// must not free or write them.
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
    // These two see the message before any test on its type; a true result ends the dispatch.
    if (HandleTextInventoryMessage(r)) return;
    if (HandleServerDialog(r)) return;
    if (type == kNoticeTextType) {
        // A text for the player (a refused login, a name already taken): the notice box,
        // which converts it for display.
        char text[256];
        r.Text(2, text, sizeof text);
        ShowNotice(text);
        return;
    }
    // Must stay ahead of the set tests below: 80, 83, 85 and 100 are in kWindowFeedTypes as well
    // and would be counted instead of handled. The same holds for the character and team tests.
    if (IsSkillMessage(r, type)) {
        NetCharacterWindows().HandleSkillMessage(message, capacity);
        return;
    }
    if (IsCharacterMessage(r, type)) {
        NetCharacterWindows().HandleCharacterMessage(message, capacity);
        return;
    }
    if (type == kTeamType) {
        NetSocialWindows().HandleTeamMessage(message, capacity);
        return;
    }
    if (type == kBroadcastType) {
        char text[1024];
        r.Text(2, text, sizeof text);
        NetGame().QueueBroadcast(text);
        return;
    }
    if (kTextInventoryTypes.test(type)) {
        NoteHandledLater("TextInventoryMessage");
        return;
    }
    if (type == 137) {
        // Skips length and type. The comparison keeps an unsigned subtraction from wrapping: a
        // record of 10 bytes passes on 8, one of 2 or fewer passes 0.
        NetGame().WorldMapMessage(message + 2, r.Length() > 2 ? r.Length() - 2 : 0);
        return;
    }
    // Three bytes are skipped here, the sub-type included, so a record of 12 bytes passes on 9.
    if (type == 165 && r.U8(2) == 4) {
        const size_t length = r.Length();
        NetGame().DakMapMessage(message + 3, length > 3 ? length - 3 : 0);
        return;
    }
    if (kWindowFeedTypes.test(type)) {
        NoteHandledLater("WindowFeedMessage");
        return;
    }
    using T = MessageType;
    switch (static_cast<T>(type)) {
    case T::kCastDone:
        NetPersons().EndPendingCast();
        return;
    case T::kTradeMessage:
        NoteHandledLater("HandleTradeMessage");
        return;
    case T::kHeroAttribute:
        HandleHeroAttribute(message, capacity);
        return;
    case T::kChatLine:
        HandleChatLine(message, capacity);
        return;
    case T::kSession:
        HandleSession(r);
        return;
    case T::kStatus:
        HandleStatus(message, capacity, r);
        return;
    case T::kIgnored128:
        return;
    // Person records too short to carry a person are dropped.
    case T::kPersonLeaves:
        // n is the length byte, so 5 is dropped and 6 passes; a map change needs at least 4, a
        // turn or act 7 and a compact step 11.
        if (n <= 5) return;
        break;
    case T::kMapChange:
        if (n <= 3) return;
        break;
    case T::kTurnOrAct:
        if (n < 7) return;
        break;
    case T::kCompactStep:
        if (n < 11) return;
        break;
    default:
        break;
    }
    // Types without a test or case of their own end here too, so a new type must be caught above
    // or the persons' handler receives it.
    NetPersons().HandlePersonMessage(message, capacity);
}
