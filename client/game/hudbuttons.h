#pragma once
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "game/minimap.h"
#include "game/shortcutbar.h"
#include "ui/buttons.h"

class WCanvas;
class WinGame;

// The HUD's buttons: the column of nine window buttons, the small buttons round the
// minimap, the shortcut bar and the chat line, the book animation, and the still pictures
// the HUD draws with them (the input frame, the channel list's frame, the minimap's frame
// and ring, the shortcut bar's frame). Each button calls one of the callbacks below or
// the game screen's; the game screen offers presses and moves to Press/Hover in its
// routing order.
class HudButtons {
public:
    enum WindowButton : int { kCharacter, kItem, kSkill, kPet, kQuest, kFriend, kTeam, kTribe, kHelp, kWindowButtons };
    enum Secondary : int {
        kMail, kPageUp, kPageDown, kShowSkills, kHideSkills, kHideButtons, kShowButtons, kChannel, kMapClose,
        kGmHelp, kFindNpc, kMapOpen, kHidePlayers, kShowPlayers, kPetShow, kPetHide, kWorldMapButton, kSecondaries
    };
    static constexpr int kChannelRows = 5;
    static constexpr int kChannelMenuX = 41, kChannelMenuY = 462, kChannelRowY = 470, kChannelRowStep = 17;

    explicit HudButtons(WinGame& game);
    ~HudButtons();
    HudButtons(const HudButtons&) = delete;
    HudButtons& operator=(const HudButtons&) = delete;

    // Builds every button and loads the stills (the HUD packs are open meanwhile).
    void Create();

    // The team button's callback; the other window buttons, the mail, GM help and NPC finder
    // buttons open the windows of the libraries above: the program's game screen binds them.
    void OnTeamButton();
    // Secondary callbacks.
    void OnShortcutPageUp();
    void OnShortcutPageDown();
    void OnSkillBarToggle();
    void OnHideHudButtons();
    void OnShowHudButtons();
    void OnChannelButton();
    void OnBookButton();
    void OnWorldMapButton();
    void OnTogglePlayersButton();
    void OnShowPetPanelButton() { petPanelShown = 1; }
    void OnHidePetPanelButton() { petPanelShown = 0; }
    void OnMiniMapOpenButton();
    void OnMiniMapCloseButton();
    // Picks entry 0..4 of the channel list: its channel becomes the chat line's and the
    // entry changes places with the one shown on the channel button.
    void PickChannel(int entry);

    // A press on the buttons (and the book); true when one took it.
    bool Press(int x, int y);
    // A press on the open channel list; true when it took it.
    bool PressChannelMenu(int x, int y);
    // The channel list row under a point, -1 none.
    int ChannelRowAt(int x, int y) const;
    // The mouse move's stages, each true when it took the point: the buttons round the
    // minimap (tooltip centred under them), the open channel list (its hovered row), the
    // window column where it is drawn and the side buttons (tooltip on their left).
    bool HoverMapButtons(int x, int y);
    bool HoverChannelMenu(int x, int y);
    bool HoverColumnAndSideButtons(int x, int y);
    // Buttons no longer under the mouse leave their hover state.
    void LeaveButtonsAway(int x, int y);
    // The open-book animation covers the point.
    bool OverBook(int x, int y) const;
    // The left button went up: pressed buttons return to hover.
    void Release();
    // The four buttons beside the minimap: beside the hidden minimap or at their homes.
    void MoveMapButtons(bool hidden);
    // The blinks: the mail button's image (a button state), the team button nudged by d
    // pixels up and left.
    void ShowMailImage(int state);
    void NudgeTeamButton(int d);

    // The buttons of the frame (column, secondaries, book), front first.
    void Draw(WCanvas* canvas, int ox, int oy);
    // The level book's animation while the book flag is set: in front of the windows, it is
    // drawn early in the frame.
    void DrawBook(WCanvas* canvas, int ox, int oy);
    // The open channel list, in front of the windows; the chat panel's pieces (the channel
    // label, the input frame); the background tiles behind the chat display (drawn after
    // it: it lies behind).
    void DrawChannelMenu(WCanvas* canvas, int ox, int oy);
    void DrawChatPanel(WCanvas* canvas, int ox, int oy);
    void DrawChatBackground(WCanvas* canvas, int ox, int oy);

    // Which secondary buttons stand on the screen now.
    bool SecondaryShown(int which) const;
    MultiImageButton* windowButton(int k) const { return windows_[k].get(); }
    ImageButton* secondary(int k) const { return secondaries_[k].get(); }

    uint8_t channelMenuOpen = 0;
    int32_t channelMenuHover = -1;
    uint8_t petPanelShown = 0;
    uint8_t shortcutBarChanged = 0;
    uint8_t redraw = 0;
    int32_t mailNotice = 0;
    int32_t homeY[kWindowButtons] = {};
    TcaAnimation book;
    int32_t bookFrame = 0;

    // The stills.
    TcbImage inputFrame, inputFrameActive, channelFrame, mapCircle, mapFrame, barFrame;
    Minimap minimap;
    ShortcutBar shortcutBar;

private:
    template <class B>
    bool PressButton(B* b, int x, int y);
    bool HoverButton(StateButton* b, int dx, int dy, int x, int y, int tipX, int tipY);
    int SecondaryDy(int k) const;

    WinGame& game_;
    std::unique_ptr<MultiImageButton> windows_[kWindowButtons];
    std::unique_ptr<ImageButton> secondaries_[kSecondaries];
    bool chatFocusBefore_ = false;
};
