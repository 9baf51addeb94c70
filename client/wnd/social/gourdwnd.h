#pragma once
#include <cstdint>
#include <memory>

#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/popupmenu.h"
#include "wnd/packwindow.h"

class WindowContext;
struct GourdRecord;

// The player's experience gourd: whether it is given out and carried, the two numbers the
// server keeps for it, the "hulu" buttons and a menu on the player who carries it.
class GourdWnd : public PackWindow {
public:
    // The carrier menu's entries, in their order.
    enum MenuAction : int { kWhisper = 1, kInviteToTeam, kAddFriend, kDescribe, kBlacklist, kTribeInvite };
    // The carrier name's area, window-local and edges included.
    static constexpr int kNameLeft = 17, kNameRight = 107, kNameTop = 79, kNameBottom = 95;

    explicit GourdWnd(const WindowContext& context);
    ~GourdWnd() override;

    // The carrier menu does not outlive the window's hiding, nor its move: the menu stays
    // at its screen point.
    void Show(bool on) override;
    void OnMoved() override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    // Takes no key.
    int OnKey(uint32_t key, uint32_t keyData) override;
    // Forgets the gourd (its buttons as the empty gourd allows them); the window stays
    // shown or hidden as it is.
    int Reset(int unused) override;

    // The gourd in the store changed: the buttons it allows; a gourd no longer carried
    // closes the carrier menu.
    void OnGourdChanged();
    const GourdRecord& Gourd() const;
    // The status line: carried, given out or at home.
    const char* StatusText() const;

    // Opens the claim list (asking the server to fill it) or closes it.
    void OnList();
    void OnPlayerMenu(int action);

    std::unique_ptr<ImageButton> expandButton;
    std::unique_ptr<ImageButton> giveOutButton;
    std::unique_ptr<ImageButton> takeButton;
    std::unique_ptr<ImageButton> callBackButton;
    std::unique_ptr<ImageButton> listButton;
    PopupMenu playerMenu;

private:
    ImageButton* ButtonAt(int px, int py) const;
    void SetStateButtons();

    const WindowContext& context_;
};
