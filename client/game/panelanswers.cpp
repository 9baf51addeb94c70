/*
 * Answers the game library's windows straight from the game screen's members. Nothing is cached
 * here, so what a setter stores is what the next matching getter reads. Flags the screen keeps as
 * numbers are turned into bool, and back, at this border.
 */
#include "game/panelanswers.h"

#include "game/followpath.h"
#include "game/inventorylinks.h"
#include "game/wingame.h"
#include "platform/clock.h"
#include "ui/chatlog.h"
#include "ui/editbox.h"
#include "ui/inputfocus.h"

class ProgressWnd;  // a window of the library above, reached by its class key

ChatLogBox* WinGamePanels::ChatLog() { return game_.chat.log.get(); }

bool WinGamePanels::ChatLocked() { return game_.chat.locked != 0; }

void WinGamePanels::SetChatLocked(bool locked) { game_.chat.locked = locked ? 1 : 0; }

int WinGamePanels::ChatPanelMode() { return game_.chat.panelMode; }

void WinGamePanels::SetChatPanelSize(int mode, int top) {
    game_.chat.panelMode = mode;
    game_.chat.displayTop = top;
    // The chat log may be absent. The mode and top are stored all the same, and only the log's own
    // update is skipped.
    if (game_.chat.log) {
        game_.chat.log->rect.dirty = 1;
        game_.chat.log->SetTopLine(game_.chat.panelMode);
    }
    game_.dirty = 1;
    game_.fullRedraw = 1;
}

// Without the first test, a missing target box would compare equal to a null focus target and
// count as focused.
bool WinGamePanels::WhisperTargetFocused() {
    return game_.chat.whisperTarget && InputFocusTarget() == game_.chat.whisperTarget.get();
}

void WinGamePanels::SetInterfaceHidden(bool hidden) { game_.chat.interfaceHidden = hidden ? 1 : 0; }

bool WinGamePanels::NewSystemMessage() { return game_.chat.newSystemMessage != 0; }

WorldMap& WinGamePanels::Navigation() { return game_.Navigation(); }

const TeamRoster& WinGamePanels::Roster() { return game_.roster; }

int32_t WinGamePanels::OwnPlayerNumber() { return game_.OwnPlayerNumber(); }

// The time is stamped together with the hold and goes back to 0 on release, so the two fields
// change as a pair.
void WinGamePanels::HoldLeftWalk(bool hold) {
    game_.mouse.leftWalkHold = hold ? 1 : 0;
    game_.mouse.leftWalkTime = hold ? timeGetTime() : 0;
}

void WinGamePanels::NavigateTo(int mapId, int x, int y) { StartNavigation(game_, mapId, x, y); }

void WinGamePanels::BindShortcutKey(int key, const char* text) { ApplyHotkeyBinding(&game_, key, text); }

GameSettings& WinGamePanels::Settings() { return game_.settings; }

// The window is looked up on each call; one that is not found counts as not shown.
bool WinGamePanels::CastingBarShown() {
    GameWindowBase* bar = game_.windows.FindAsBase<ProgressWnd>();
    return bar != nullptr && bar->IsVisible();
}
