#pragma once
#include <cstdint>
#include <memory>

#include "ui/gamewindow.h"

class GameScreen;
class Person;
class PopupMenu;
class WCanvas;

// The seven menus in their drawing order.
enum class ContextMenuKind : int { kMember, kParty, kAttackMode, kPickMode, kPickColour, kPlayer, kChatName, kCount };

// The game screen's right-click menus on the target portrait, the own portrait, the party
// rows and the chat display's names. Every entry carries an action code that Run turns
// into a server command or a local action (the private chat, give and player-search
// windows of the screen's table). The menus are made on first use with one bare
// owner window and rebuilt every time they open, so their entries follow the current
// friend list, roster and leadership.
class ContextMenus {
public:
    static constexpr int kMenus = static_cast<int>(ContextMenuKind::kCount);

    explicit ContextMenus(GameScreen& game);
    ~ContextMenus();
    ContextMenus(const ContextMenus&) = delete;
    ContextMenus& operator=(const ContextMenus&) = delete;

    // Each empties its menu and adds the entries that apply; the caller shows it.
    void ShowPlayerMenu(int32_t playerId);
    void ShowMemberMenu(int32_t playerId);
    void ShowPartyMenu();
    void ShowAttackModeMenu();
    void ShowPickModeMenu();
    void ShowPickColourMenu();
    void ShowChatNameMenu(int32_t playerId);
    // Runs one action code.
    void Run(int code);

    // The menu, made on first use; Find gives it only when it exists.
    PopupMenu& Menu(ContextMenuKind kind);
    PopupMenu* Find(ContextMenuKind kind) const;
    bool AnyOpen() const;
    void CloseAll();

    // The right press on a chat name, the own portrait, the target portrait or a party
    // row: the menu opens at the point. -1 when the point is none of them, else the
    // handler's result.
    int OnChatNameRightPress(int x, int y);
    int OnPortraitRightPress(int x, int y);
    // The hovered row of the party menu opens its sub-menu beside it; every open menu then
    // follows the mouse. Above 0 when a menu took the move.
    int OnMouseMove(uint32_t keyState, PackedPoint point);
    // In drawing order, each when open.
    void Draw(WCanvas* canvas);

    // The party row under a point (rows 67 pixels apart from y 85, the own player skipped),
    // -1 for none; its member's roster slot.
    int PartyRowAt(int x, int y) const;

    // The member menu's and the chat-name menu's targets.
    int32_t memberId = 0;
    char memberName[20] = {};
    int32_t chatId = 0;
    char chatName[20] = {};

private:
    void Add(PopupMenu& menu, const char* text, int code, int arrow = 0);
    bool InTeam() const;
    bool LeadsTeam() const;
    bool InRoster(int32_t playerId) const;
    void ShowSubMenuBeside(ContextMenuKind kind, const PopupMenu& parent, int row);

    bool IsFriend(int32_t playerId) const;
    bool IsBlacklisted(int32_t playerId) const;
    void OpenGiveFor(const Person& person);

    GameScreen& game_;
    std::unique_ptr<GameWindowBase> owner_;
    std::unique_ptr<PopupMenu> menus_[kMenus];
};
