/*
 * Shows the server selection screen and turns a chosen server into either the login screen or a
 * direct connection. The constructor loads the pictures and the list, starts one ping job per
 * group that has a host, and restores the last choice from the profile. Mouse presses change the
 * selection, the scroll positions and the drop-down, and Draw works from those same fields. Enter
 * reads the selection, so a pick in the server list and a pick among the recent servers must clear
 * each other. ListParts repeats Draw's coordinates, which means that a layout change has to be
 * made in both, and in the press areas too.
 */
#include "screens/serverwnd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "commands/logincommands.h"
#include "core/appsound.h"
#include "core/branding.h"
#include "core/clientconfig.h"
#include "core/colortext.h"
#include "core/logprintf.h"
#include "core/shellscreens.h"
#include "game/chatcommands.h"
#include "game/screenmessages.h"
#include "model/session.h"
#include "screens/gamescreenlink.h"
#include "screens/launcherargument.h"
#include "screens/loginscreens.h"
#include "screens/loginwnd.h"
#include "screens/selpersonwnd.h"
#include "screens/shellparts.h"
#include "platform/profile.h"
#include "ui/inputfocus.h"
#include "ui/noticebox.h"
#include "ui/gamescreenparts.h"

namespace {

constexpr char kServerConfig[] = "\\kq.ini";
// Both texts are used twice: as a timed notice and, through problemText, as a red line on the
// window. They have static lifetime, so problemText can hold a bare pointer to them.
const char kNoListText[] = "找不到服务器列表文件";
const char kBadListText[] = "服务器列表文件格式有误";

// The buttons take a plain function and a pointer, so these functions cast the pointer given to
// SetClick back to the window.
void ServerEnterClicked(void* user) { static_cast<ServerWnd*>(user)->Enter(); }
void ServerExitClicked(void*) { AppShell().PostQuit(); }
void DownClicked(void* user) {
    auto* w = static_cast<ServerWnd*>(user);
    w->dropDown = w->dropDown ? 0 : 1;
    w->dirty = 1;
}

// Draws nothing when the start screens have no fonts or there is no canvas, so callers need not
// test for either.
void DrawServerText(WCanvas* canvas, int x, int y, const char* text, uint32_t colour) {
    if (AppFonts* fonts = LoginScreenFonts(); fonts != nullptr && canvas != nullptr) DrawPlainText(canvas, *fonts, x, y, text, colour);
}

}  // namespace

ServerWnd::ServerWnd(void*, int, int, int, int) : GameWindowBase(0, 0, WCanvas::kViewWidth, WCanvas::kViewHeight) {
    {
        // The scope covers the picture and button loading and ends with the block, before the list
        // and the profile are read.
        WindowPackScope pack("server");
        back.Load("menu/server/back.tcb");
        listBack.Load("menu/server/listback.tcb");
        for (TcbImage& b : bar) b.Load("menu/server/bar.tcb");
        sel.Load("menu/server/sel.tcb");
        sel1.Load("menu/server/sel1.tcb");
        sel2.Load("menu/server/sel2.tcb");
        for (int i = 0; i < 6; ++i) {
            char path[40];
            std::snprintf(path, sizeof path, "menu/server/speed%d.tcb", i);
            speed[i].Load(path);
        }
        tip.Load("menu/server/tip.tcb");
        // The buttons are made before the list is read because the constructor can return early
        // below. Draw and ListParts use all three without a null test.
        enterButton = new ImageButton(this, 255, 473, 0, 0, nullptr, nullptr, 700, 12, 6, 0, 0);
        enterButton->SetImage("menu/server/enter.tca");
        enterButton->SetClick(ServerEnterClicked, this);
        exitButton = new ImageButton(this, 425, 473, 0, 0, nullptr, nullptr, 700, 12, 6, 0, 0);
        exitButton->SetImage("menu/server/exit.tca");
        exitButton->SetClick(ServerExitClicked, this);
        downButton = new ImageButton(this, 635, 435, 0, 0, nullptr, nullptr, 700, 12, 6, 0, 0);
        downButton->SetImage("menu/server/down.tca");
        downButton->SetClick(DownClicked, this);
    }
    x = 0;
    y = 0;
    width = WCanvas::kViewWidth;
    height = WCanvas::kViewHeight;

    // Without a list the constructor stops here: no pings start, no recent servers are loaded and
    // every selection stays at -1. A list that loads with problems goes on with the groups that
    // were read.
    if (!LoadServerList("\\server.lst", &list)) {
        problemText = kNoListText;
        TimedNotice(problemText);
        dirty = 1;
        return;
    }
    if (list.problems != kServerListOk) {
        problemText = kBadListText;
        TimedNotice(problemText);
    }
    for (int g = 0; g < list.groupsRead; ++g) {
        const ServerGroupRecord* group = list.Group(g);
        // A group without a ping host gets no job, so its slot keeps the empty initial state.
        // Slots are indexed by group, not packed together.
        if (group->pingHost[0] == '\0') continue;
        jobs[g].server = 0;
        jobs[g].group = g;
        jobs[g].tries = 1;
        CopyServerText(jobs[g].host, sizeof jobs[g].host, group->pingHost);
    }
    if (list.groupsRead > 0) StartPingDriver(jobs, kMaxServerGroups);

    visibleEnd = std::min(10, list.groupCount);
    LoadRecentServers();
    // The entry with the highest index is the newest, so it is preselected and stands first in the
    // drop-down. With no entries both fields stay at -1.
    if (recent.count > 0) {
        selectedRecent = recent.count - 1;
        newestShown = recent.count - 1;
    }
    // The profile counts from 1, as SaveRecentServers writes index + 1: row 2 is stored as 3. The
    // group has to be settled first, because the stored server is looked up within it.
    int storedGroup = static_cast<int>(GetPrivateProfileIntA("LOGIN", "ServerGroup", 1, kServerConfig));
    selectedGroup = StoredGroupIndex(storedGroup, list.groupCount);
    int storedServer = static_cast<int>(GetPrivateProfileIntA("LOGIN", "SelServer", 1, kServerConfig));
    selectedServer = StoredServerIndex(storedServer, selectedGroup, list);
    dirty = 1;
}

// The window owns its three buttons.
ServerWnd::~ServerWnd() {
    delete enterButton;
    delete exitButton;
    delete downButton;
    ClearHoveredButtons();
    ReleaseInputFocus();
    // The handler set by RegisterWheel captures this window, so it must not outlive it. It is
    // cleared when its receiver is this window's shell, and a handler belonging to another
    // receiver is left alone.
    if (shell != nullptr && GetWheelHandler().receiver == shell) SetWheelHandler(nullptr, nullptr, 0, 0, 0, 0);
}

// In launch modes 1 and 2 Enter leaves its button pressed while the connection is made, so the
// button is put back to normal here.
void ServerWnd::Show(bool on) {
    shown = on ? 1 : 0;
    dirty = 1;
    if (CurrentLaunchMode() == 1 || CurrentLaunchMode() == 2) enterButton->state = kButtonNormal;
}

// Character 13 is the Enter key and does the same as the enter button. Other characters are
// swallowed: the result is 1 for them too.
int ServerWnd::OnChar(uint32_t ch, uint32_t) {
    if (ch == 13) {
        PlayLoginSound(kSoundButton);
        Enter();
        dirty = 1;
    }
    return 1;
}

// Takes the selected row of the group when there is a valid one, otherwise the selected recent
// server. With neither, nothing is connected and no screen changes. After startup both may be set,
// and then the row in the group wins.
void ServerWnd::Enter() {
    LoadEmoteTable(GameScreenOfShell().Game());
    const ServerGroupRecord* group = list.Group(selectedGroup);
    // The row has to be below both serverCount and kMaxGroupServers before it indexes the group's
    // arrays. The -1 that a recent pick leaves in selectedServer fails here and leads to the next
    // branch.
    if (group != nullptr && selectedServer >= 0 && selectedServer < group->serverCount &&
        selectedServer < kMaxGroupServers) {
        SetSelectedServer(group->hosts[selectedServer], group->ports[selectedServer], group->name,
                          group->serverNames[selectedServer]);
    } else if (selectedRecent >= 0 && selectedRecent < recent.count) {
        const RecentServer& e = recent.entries[selectedRecent];
        SetSelectedServer(e.host, e.port, e.group, e.server);
    } else {
        return;
    }
    // In mode 0 the player still has to log in, so the login screen opens and no connection is
    // made yet. The other modes connect at once.
    if (CurrentLaunchMode() == 0) {
        CreateLoginScreen(StartScreens::kLogin);
        if (g_LoginScreens.login) g_LoginScreens.login->Show(true);
        return;
    }
    if (g_LoginScreens.selPerson) g_LoginScreens.selPerson->ResetPreviews();
    SetWaitingCursor();
    enterButton->state = kButtonPressed;
    ConnectSelectedServer(true);
}

// Sends the login built from the launch argument. In mode 1 the argument is split into an account
// and a value; in mode 2 the account stays empty and the argument goes along whole. In other modes
// nothing is sent.
void ServerWnd::SendLauncherLogin() {
    std::memset(LauncherValue, 0, sizeof LauncherValue);
    int mode = CurrentLaunchMode();
    LoginCredentials who{ClientVersionString(), "", "", LauncherValue, LaunchArgument()};
    // The account may point into the tokens, which must live until the line is sent.
    LauncherTokens tokens{};
    if (mode == 1) {
        tokens = ParseLauncherArgument(LaunchArgument());
        // Copies the full size of LauncherValue, so the value in the tokens must be at least that
        // large.
        std::memcpy(LauncherValue, tokens.value, sizeof LauncherValue);
        const bool game = GameScreenOfShell().Exists();
        // An empty account in the argument leaves the session's account as it was, and that one is
        // then sent.
        if (game && tokens.account[0] != '\0')
            CopyServerText(g_Session.login.account, sizeof g_Session.login.account, tokens.account);
        who.account = game ? g_Session.login.account : tokens.account;
    }
    if (mode == 1 || mode == 2) {
        // The leading :: picks the free function; without it the name would mean this method.
        const LoginSend sent = ::SendLauncherLogin(mode, who);
        // A refused login shows its notice and then also drops the connection, as any result but
        // kSent does.
        if (sent == LoginSend::kRefused) NoticeSensitiveWord();
        if (sent != LoginSend::kSent) AbandonConnection();
    }
    enterButton->state = kButtonPressed;
}

void ServerWnd::AddRecentServer(const char* group, const char* server, const char* host, int32_t port) {
    recent.Add(group, server, host, port);
}

// Writes the recent list and the two selections, counted from 1 as the constructor expects. A
// selection of -1 is not written, so after a recent server was picked the profile keeps its
// earlier SelServer.
void ServerWnd::SaveRecentServers() {
    recent.Save(kServerConfig);
    char value[16];
    if (selectedGroup >= 0) {
        std::snprintf(value, sizeof value, "%d", selectedGroup + 1);
        WritePrivateProfileStringA("LOGIN", "ServerGroup", value, kServerConfig);
    }
    if (selectedServer >= 0) {
        std::snprintf(value, sizeof value, "%d", selectedServer + 1);
        WritePrivateProfileStringA("LOGIN", "SelServer", value, kServerConfig);
    }
}

void ServerWnd::LoadRecentServers() { recent.Load(kServerConfig); }

// Moves the thumb and derives the first visible row from it. With 40 groups and py 246, firstGroup
// is 70 * 40 / 282 = 9 and visibleEnd is 19. Near the top py - 176 is negative, hence the lower
// limit of 0.
void ServerWnd::SetGroupThumb(int py) {
    int h = ThumbHeight();
    py = std::max(166, std::min(py, 457 - h));
    groupThumbY = py;
    int G = list.groupCount;
    firstGroup = std::max(0, (py - 176) * G / 282);
    visibleEnd = std::min(firstGroup + 10, G);
    // Scrolling up can change the selection: one more than four rows below the first visible group
    // is pulled back. With firstGroup 9, a selected group 20 becomes 13.
    if (selectedGroup >= firstGroup + 5) selectedGroup = firstGroup + 4;
    dirty = 1;
}

// Works like SetGroupThumb, on the servers of the selected group: with 30 servers and py 261,
// firstServer is 85 * 30 / 255 = 10. Without a group the count is 0 and so is firstServer.
void ServerWnd::SetServerThumb(int py) {
    int h = ThumbHeight();
    py = std::max(166, std::min(py, 430 - h));
    serverThumbY = py;
    const ServerGroupRecord* group = list.Group(selectedGroup);
    int N = group != nullptr ? group->serverCount : 0;
    firstServer = std::max(0, (py - 176) * N / 255);
    dirty = 1;
}

// This list runs from the newest entry down, so moving the thumb down lowers newestShown. With 10
// entries, 517 gives 9 and 565 gives 10 - 48 * 10 / 97 - 1 = 5. With no entries the result is -1.
void ServerWnd::SetRecentThumb(int py) {
    int h = ThumbHeight();
    py = std::max(517, std::min(py, 613 - h));
    recentThumbY = py;
    int n = recent.count;
    newestShown = std::min(n - (py - 517) * n / 97 - 1, n - 1);
    dirty = 1;
}

// Points the mouse wheel at one list: 0 for groups, 1 for servers, 2 for recent servers. The
// lengths are the thumb's travel, the track less the thumb's height. A thumb taller than its track
// leaves the wheel as it was, and a travel of 0 gives step 0 rather than a division by zero.
void ServerWnd::RegisterWheel(int which) {
    int h = ThumbHeight();
    int lengths[3] = {281 - h, 254 - h, 96 - h};
    int L = lengths[which];
    if (L < 0) return;
    const ServerGroupRecord* group = list.Group(selectedGroup);
    int counts[3] = {list.groupCount, group ? group->serverCount : 0, recent.count};
    int step = L > 0 ? counts[which] * 197 / L : 0;
    void (ServerWnd::*const setThumb[3])(int) = {&ServerWnd::SetGroupThumb, &ServerWnd::SetServerThumb,
                                                 &ServerWnd::SetRecentThumb};
    int tops[3] = {166, 166, 517};
    int thumbs[3] = {groupThumbY, serverThumbY, recentThumbY};
    // The chosen setter is captured by value because the table it comes from is a local of this
    // call.
    SetWheelHandler(shell, [this, set = setThumb[which]](int y) { (this->*set)(y); }, tops[which], thumbs[which], L, step);
}

// The mouse handlers ask this before they look at lists or drags, so a button wins over whatever
// else lies at the point.
ImageButton* ServerWnd::ButtonAt(PackedPoint point) {
    int px = PackedX(point), py = PackedY(point);
    for (ImageButton* b : {enterButton, exitButton, downButton})
        if (b != nullptr && b->rect.StrictlyContains(px, py)) return b;
    return nullptr;
}

// Used for a double click: it drops the recent selection and enters at once.
void ServerWnd::TakeServerRow(int row) {
    selectedServer = row;
    selectedRecent = -1;
    Enter();
}

// Tests the areas from the front to the back: buttons, the two scroll bars, the open drop-down,
// then the group and server rows. The drop-down must come before the server rows, as it covers the
// lower ones.
int ServerWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    int px = PackedX(point), py = PackedY(point);
    // Without a list only the buttons work (the exit button must stay usable).
    if (ImageButton* b = ButtonAt(point)) {
        PlayLoginSound(kSoundButton);
        ReleaseInputFocus();
        b->OnMouseDown(keyState, point);
        dirty = 1;
        return 1;
    }
    if (!list.Loaded()) return 1;
    int w = ThumbWidth(), h = ThumbHeight();
    if (px >= 307 && px <= 307 + w && py >= groupThumbY && py <= groupThumbY + h) {
        dragGroup = 1;
        // Keeps the distance from the pointer to the thumb's top, so the thumb does not jump when
        // dragged. Grabbed at 210 with its top at 200, the offset is -10, and a move to 250 puts
        // the top at 240.
        grabOffset = groupThumbY - py;
        RegisterWheel(0);
        return 1;
    }
    if (px >= 307 && px <= 307 + w && py >= 166 && py <= 458) {
        SetGroupThumb(py);
        // Must follow SetGroupThumb, because the wheel is given the thumb position that is current
        // at the call.
        RegisterWheel(0);
        return 1;
    }
    if (selectedGroup >= 0 && px >= 646 && px <= 646 + w && py >= serverThumbY && py <= serverThumbY + h) {
        dragServer = 1;
        grabOffset = serverThumbY - py;
        RegisterWheel(1);
        return 1;
    }
    if (selectedGroup >= 0 && px >= 646 && px <= 646 + w && py >= 166 && py <= 431) {
        SetServerThumb(py);
        RegisterWheel(1);
        return 1;
    }
    if (dropDown) {
        // recentThumbY is kept in the range SetRecentThumb uses, from 517, while the thumb is
        // drawn 170 pixels higher.
        if (px >= 612 && px <= 612 + w && py >= recentThumbY - 170 && py <= recentThumbY - 170 + h) {
            dragRecent = 1;
            grabOffset = recentThumbY - py;
            RegisterWheel(2);
            return 1;
        }
        if (px >= 533 && px <= 533 + w && py >= 517 && py <= 614) {
            SetRecentThumb(py);
            RegisterWheel(2);
            return 1;
        }
        if (px >= 412 && px <= 590 && py >= 353) {
            int entry = newestShown - (py - 353) / 18;
            if (entry >= 0 && entry < recent.count && entry > newestShown - 4) {
                selectedRecent = entry;
                dropDown = 0;
                // Clearing the server row makes Enter take the recent entry.
                selectedServer = -1;
                dirty = 1;
            }
            return 1;
        }
    }
    if (px >= 131 && px <= 292 && py >= 170 && py <= 460) {
        if (281 - h < 0) return 1;
        RegisterWheel(0);
        // Rows are 24 pixels high, so y 220 is the third visible row. The area reaches to 460,
        // which would be row 12, hence the limit of ten rows.
        int row = firstGroup + (py - 170) / 24;
        if (row >= 0 && row < list.groupCount && row < firstGroup + 10) selectedGroup = row;
        dirty = 1;
        return 1;
    }
    if (px > 357 && px < 590 && py >= 175) {
        const ServerGroupRecord* group = list.Group(selectedGroup);
        if (group == nullptr) return 1;
        if (254 - h < 0) return 1;
        RegisterWheel(1);
        int row = firstServer + (py - 175) / 22;
        // A press below the last server is not taken and returns 0, whereas one on a server whose
        // status forbids selection is swallowed with 1.
        if (row >= group->serverCount || row >= kMaxGroupServers) return 0;
        if (!ServerSelectable(group->statuses[row])) return 1;
        if (g_DoubleClick) {
            TakeServerRow(row);
        } else {
            selectedServer = row;
            selectedRecent = -1;
        }
        dirty = 1;
        return 1;
    }
    return 0;
}

int ServerWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    // Ends any drag first, so releasing the button over one of the window's buttons ends it as
    // well.
    dragGroup = dragServer = dragRecent = 0;
    if (ImageButton* b = ButtonAt(point)) {
        b->OnMouseUp(keyState, point);
        return 1;
    }
    return 0;
}

// Over a button the move goes to the button, and a drag in progress waits until the pointer has
// left it.
int ServerWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(point)) {
        b->Hover(keyState, point);
        if (b->tooltip[0] != '\0')
            ShowGameTooltip(b->tooltip, b->rect.x + b->rect.width / 2, b->rect.y + b->rect.height + 22);
        return 1;
    }
    int py = PackedY(point) + grabOffset;
    if (dragGroup) SetGroupThumb(py);
    else if (dragServer) SetServerThumb(py);
    else if (dragRecent) SetRecentThumb(py);
    else return 0;
    return 1;
}

// A null canvas returns before dirty is cleared, so the window still counts as needing a redraw.
void ServerWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    const ServerGroupRecord* group = list.Group(selectedGroup);
    if (group != nullptr && group->serverCount > 0) {
        for (int k = 0; k < 12; ++k) {
            int row = firstServer + k;
            if (row >= group->serverCount || row >= kMaxGroupServers) break;
            uint32_t colour = row == selectedServer ? 0xFFFFFF : 0x000000;
            DrawServerText(canvas, 357, 175 + 22 * k, group->serverNames[row], colour);
            // A status outside 0 to 5 has no word and is tested before the lookup.
            if (const char* word = group->statuses[row] >= 0 && group->statuses[row] <= 5
                                       ? ServerStatusWord(group->statuses[row])
                                       : nullptr)
                DrawServerText(canvas, 602, 175 + 22 * k, word, 0x000000);
            // Pings are made per group, so the servers of a group share its speed icon. Status 0
            // overrides it with icon 0, and a negative icon draws nothing.
            int icon = group->statuses[row] == 0 ? 0 : SpeedIconFor(GroupSpeed(selectedGroup));
            if (icon >= 0) DrawPicture(canvas, speed[icon], 513, 179 + 22 * k);
            if (row == selectedServer) DrawPicture(canvas, sel1, 353, 172 + 22 * k);
        }
    }
    DrawPicture(canvas, bar[1], 644, serverThumbY + 1);
    if (selectedRecent >= 0 && selectedRecent < recent.count) {
        char text[48];
        std::snprintf(text, sizeof text, "%s-%s", recent.entries[selectedRecent].group,
                      recent.entries[selectedRecent].server);
        DrawServerText(canvas, 414, 436, text, 0x000000);
    }
    if (list.Loaded()) {
        for (int k = 0; k < 10; ++k) {
            int row = firstGroup + k;
            if (row >= list.groupCount) break;
            const ServerGroupRecord* g = list.Group(row);
            if (g == nullptr) break;
            int length = static_cast<int>(std::strlen(g->name));
            // Centres the name on x 184 at 7 pixels a byte: a name of 10 bytes starts at 149.
            DrawServerText(canvas, 184 - (7 * length) / 2, 178 + 24 * k, g->name, row == selectedGroup ? 0xFFFFFF : 0x000000);
            if (row == selectedGroup) DrawPicture(canvas, sel, 134, 174 + 24 * k);
            int icon = SpeedIconFor(GroupSpeed(row));
            if (icon >= 0 && g->name[0] != '\0') DrawPicture(canvas, speed[icon], 251, 182 + 24 * k);
        }
    }
    DrawPicture(canvas, bar[0], 308, groupThumbY + 1);
    if (problemText != nullptr) DrawServerText(canvas, 300, 140, problemText, 0xFF0000);
    for (ImageButton* b : {enterButton, exitButton, downButton}) b->DrawAt(canvas, 0, 0, 140);
    if (dropDown) {
        // Shows up to four entries, the newest on top: with newestShown 5 these are 5, 4, 3 and 2,
        // at y 358, 376, 394 and 412.
        for (int i = newestShown; i >= 0 && i >= newestShown - 3; --i) {
            if (i >= recent.count) continue;
            char text[48];
            std::snprintf(text, sizeof text, "%s-%s", recent.entries[i].group, recent.entries[i].server);
            DrawServerText(canvas, 422, 358 + 18 * (newestShown - i), text, i == selectedRecent ? 0xFFFFFF : 0x000000);
        }
        // The mark is drawn when the selected entry is among the four lines shown; it may have
        // been scrolled out.
        if (selectedRecent >= 0 && selectedRecent <= newestShown && selectedRecent >= newestShown - 3)
            DrawPicture(canvas, sel2, 414, 356 + 18 * (newestShown - selectedRecent));
        DrawPicture(canvas, bar[2], 612, recentThumbY - 170);
        DrawPicture(canvas, listBack, 412, 353);
    }
    BeginBackground(canvas);
    DrawPicture(canvas, back, 0, 0);
    EndBackground(canvas);
    dirty = 0;
}

// Lists the same rows as Draw under the same conditions, so that the parts match what is on the
// screen.
void ServerWnd::ListParts(WindowParts& parts) const {
    GameWindowBase::ListParts(parts);
    NamePart(parts, *enterButton, "enter");
    NamePart(parts, *exitButton, "exit");
    NamePart(parts, *downButton, "recent servers");
    // The groups: pressed inside 131..292 x 170..460; each name is centred on x 184, which
    // leaves it the 100 pixels from the row's mark at 134, left of its speed icon.
    parts.push_back(AreaPart("group list", 131, 170, 162, 291, true));
    parts.push_back(PicturePart("group thumb", bar[0], 308, groupThumbY + 1));
    for (int k = 0; k < 10 && list.Loaded(); ++k) {
        const int row = firstGroup + k;
        const ServerGroupRecord* g = row < list.groupCount ? list.Group(row) : nullptr;
        if (g == nullptr) break;
        if (row == selectedGroup) parts.push_back(PicturePart("group mark", sel, 134, 174 + 24 * k, true));
        parts.push_back(TextFieldPart("group name", 134, 178 + 24 * k, 100, 14, g->name));
        const int icon = SpeedIconFor(GroupSpeed(row));
        if (icon >= 0 && g->name[0] != '\0')
            parts.push_back(PicturePart("group speed", speed[icon], 251, 182 + 24 * k));
    }
    // The servers of the chosen group: name, speed icon and status word in a row, down to
    // where the list's thumb stops (430), the thumb on their right. The open drop-down, its
    // thumb the highest of it, lies in front of the list's lower rows.
    const int listBottom = dropDown ? std::min(353, recentThumbY - 170) : 431;
    parts.push_back(AreaPart("server list", 353, 172, 644 - 353, listBottom - 172, true));
    parts.push_back(PicturePart("server thumb", bar[1], 644, serverThumbY + 1));
    const ServerGroupRecord* group = list.Group(selectedGroup);
    for (int k = 0; group != nullptr && k < 12; ++k) {
        const int row = firstServer + k;
        if (row >= group->serverCount || row >= kMaxGroupServers) break;
        // Leaves out rows the drop-down would cover. Closed, the twelfth row ends at 175 + 242 +
        // 14 = 431 and just fits; with the limit at 347 the eighth row, ending at 343, is the
        // last.
        if (175 + 22 * k + 14 > listBottom) break;
        if (row == selectedServer) parts.push_back(PicturePart("server mark", sel1, 353, 172 + 22 * k, true));
        parts.push_back(TextFieldPart("server name", 357, 175 + 22 * k, 513 - 357, 14, group->serverNames[row]));
        const int icon = group->statuses[row] == 0 ? 0 : SpeedIconFor(GroupSpeed(selectedGroup));
        if (icon >= 0) parts.push_back(PicturePart("server speed", speed[icon], 513, 179 + 22 * k));
        const int32_t status = group->statuses[row];
        const char* word = status >= 0 && status <= 5 ? ServerStatusWord(status) : nullptr;
        if (word != nullptr) parts.push_back(TextFieldPart("server status", 602, 175 + 22 * k, 644 - 602, 14, word));
    }
    // The recent server's line runs up to the drop-down's button.
    if (selectedRecent >= 0 && selectedRecent < recent.count) {
        char text[48];
        std::snprintf(text, sizeof text, "%s-%s", recent.entries[selectedRecent].group,
                      recent.entries[selectedRecent].server);
        parts.push_back(TextFieldPart("recent server", 414, 436, 635 - 414, 14, text));
    }
    if (!dropDown) return;
    parts.push_back(PicturePart("recent list", listBack, 412, 353, true));
    parts.push_back(PicturePart("recent thumb", bar[2], 612, recentThumbY - 170));
    for (int i = newestShown; i >= 0 && i >= newestShown - 3; --i) {
        if (i >= recent.count) continue;
        const int line = newestShown - i;
        char text[48];
        std::snprintf(text, sizeof text, "%s-%s", recent.entries[i].group, recent.entries[i].server);
        if (i == selectedRecent) parts.push_back(PicturePart("recent mark", sel2, 414, 356 + 18 * line, true));
        // An entry is pressed from 412 to 590.
        parts.push_back(TextFieldPart("recent entry", 422, 358 + 18 * line, 590 - 422, 14, text));
    }
}

// Maps y to a row as a press does, without looking at x: with firstGroup 3, y 200 gives 3 + 30 /
// 24 = 4. Past the last group the result is -1.
int ServerWnd::GroupRowAt(int py) const {
    if (py < 170 || py > 460) return -1;
    int row = firstGroup + (py - 170) / 24;
    return row < list.groupCount ? row : -1;
}
