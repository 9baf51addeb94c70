#pragma once
#include <cstdint>

class ChatLogBox;
class TeamRoster;
class WorldMap;
struct GameSettings;

// What the game library's own windows (the others bar, the world map, the settings, the
// place map) use of the game screen that owns them.
class PanelRequests {
public:
    virtual ~PanelRequests() = default;

    // The chat display and its lock, set by the others bar.
    virtual ChatLogBox* ChatLog() = 0;
    virtual bool ChatLocked() = 0;
    virtual void SetChatLocked(bool locked) = 0;
    // The chat display's size step and its top y; the screen redraws whole.
    virtual int ChatPanelMode() = 0;
    virtual void SetChatPanelSize(int mode, int top) = 0;
    // The whisper target box has the keyboard.
    virtual bool WhisperTargetFocused() = 0;
    virtual void SetInterfaceHidden(bool hidden) = 0;
    // A system message came since the player last looked.
    virtual bool NewSystemMessage() = 0;

    // The world map's walker, the party and the hero's player number.
    virtual WorldMap& Navigation() = 0;
    virtual const TeamRoster& Roster() = 0;
    virtual int32_t OwnPlayerNumber() = 0;
    // A click on the world map holds the left walk as a press on the ground would.
    virtual void HoldLeftWalk(bool hold) = 0;
    // Walks the hero to a cell of a map by the planned route, and says so in the chat.
    virtual void NavigateTo(int mapId, int x, int y) = 0;
    // A key number bound to a text as message 75 binds it (1..40 the shortcut slots).
    virtual void BindShortcutKey(int key, const char* text) = 0;

    // The settings in force.
    virtual GameSettings& Settings() = 0;

    // The casting bar is shown.
    virtual bool CastingBarShown() = 0;
};
