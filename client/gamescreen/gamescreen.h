#pragma once
#include <memory>
#include <optional>
#include <span>

#include "game/gamewindowtable.h"
#include "game/wingame.h"
#include "gamescreen/contextmenus.h"
#include "gamescreen/windowanswers.h"
#include "wnd/guide/tutorialhelper.h"

class PetCmdWnd;
class QuitWnd;

// The program's game screen: the game library's screen and the windows of the libraries
// above it, each made by class in its slot of the table on first use. The application
// makes it where the game screen is made; the code that names a window reaches it through
// the table (Get, Find).
class GameScreen final : public WinGame {
public:
    GameScreen();
    ~GameScreen() override;

    // The login phase's quit window (it also stands over the start screens' return to the
    // server list), lent to the table the first time the game asks for it.
    QuitWnd& QuitWindow();

    // The frame: the game library's frame with the right-click menus drawn between its
    // two halves.
    void Draw(WCanvas* canvas) override;
    // The game screen's reset and the tutorial helper's, then the context menus go; the next
    // right press makes them anew.
    void ResetGameScreen() override;
    // First tips (firsttips.cpp): the records given so far go to the tutorial helper (each
    // frame does it first); the tutorial's Show flag is kept in "kq.ini" [TUTORIAL] and
    // switches the helper on (never off: that waits for the next game screen).
    void HandOverTips();
    void SetTipsShown(int flag);

    // The offline map check at start: the records that bring the own person onto the check
    // map wait for the first frame, and the item and settings windows are made.
    void StartMapCheck();

    // The HUD's window buttons (HudButtons::WindowButton) and mail button (hudbuttons.cpp):
    // each toggles its window, the sheet's buttons open the sheet on their tab, the quest
    // button asks for the list when opening; the mail button opens the mailbox while mail
    // waits, else the first unread private conversation.
    void OnHudWindowButton(int which);
    void OnHudMailButton();
    // The settings window's apply button: the settings apply, then the sheet's sign box.
    void ApplySettings();
    // The HUD's NPC finder (opened on the hero's map) and GM help buttons.
    void OpenNpcFinder();
    void OpenGmHelp();

    // The keys of the windows above the game library (keyboard.cpp): Escape closes the quit
    // window or reaches a shown stall or trade window; Ctrl+Enter sends the private chat's
    // line, Ctrl+Z is the mail button; the digits use the shortcut slots of the page shown;
    // the letters toggle the sheet on a tab (B, C, R), the friend, help, item, skill and
    // quest windows (F, H, I, T, Q) and arm or end giving and trading (G, X). The other keys
    // are the game library's.
    int OnKey(uint32_t key, uint32_t keyData) override;
    int OnChar(uint32_t ch, uint32_t keyData);
    int OnShortcutChar(uint32_t code);
    // Typed characters for the count box a front stall, shop or consignment window focused.
    bool CharToTradeCounts(uint32_t ch, uint32_t keyData);
    // Ctrl+C over a bag cell of the item window in front: the item's id.
    bool CopyBagItem();

    // The mouse (mouserouting.cpp): every press, move and release is offered to the
    // screen's parts in a fixed order, the first taker ending the search.
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int HandleLButtonUp(uint32_t keyState, PackedPoint point);
    int HandleRButtonUp(uint32_t keyState, PackedPoint point);

    // The world part of a press (worldclick.cpp). A click on a person or a cell by cursor
    // mode and keys; false when the caller walks.
    bool OnMapLeftClick(int x, int y);
    // The last stage of a left press: the world click by cursor mode.
    int WorldLeftClick(int x, int y);

    // The right-click menus (contextmenus.cpp), made on first use; the chat line's words,
    // "/exit" ending the game here (chatline.cpp).
    ContextMenus& Menus();
    void RunChatLine(const char* line);
    // The wheel and the middle button over the chat display: a turn up also closes the
    // member menu (not while a full-screen map takes the wheel).
    void WheelChatDisplay(int how);
    // The wheel while the NPC dialogue is the front window scrolls its text
    // (dialoguewheel.cpp); false when the chat display takes the wheel instead.
    bool ScrollFrontDialogue(int delta);
    // The windows the casts and item uses of the game library asked for.
    void HandOverWindowAsks();
    void MeleeApproachAfterTargetedCast();
    // The shortcut bar's presses.
    int ShortcutBarPress(int x, uint32_t keyState);
    int ShortcutBarRightPress(int x);
    // The auto-cast slot used by a press on the world; true when the press ends there.
    bool AutoCastOnPress();

    // The tutorial's tips and mouse area: made with the screen, switched on by the tutorial's
    // flag, reset with the screen's windows; it draws nothing.
    TutorialHelper tutorialHelper{windowContext};

private:
    // What the windows ask of the screen (their context's requests).
    WindowAnswers answers_{*this};
    // The right-click menus once made (the mouse's moves reach them only then).
    std::unique_ptr<ContextMenus> menus_;
    // The last key a shown window used (0 for none): its character is no shortcut.
    uint32_t keyUsedByWindow_ = 0;
    // The bulletin used it: its character does not reach the chat line either.
    uint8_t keyKeptWhole_ = 0;
    // Ctrl+Enter sent the private line: the Enter character that follows its key would
    // put a line break into the emptied input box.
    uint8_t dropEnterChar_ = 0;
    void BindHudButtons();
    void OpenSheetTab(int tab);
    // A digit key: the shortcut slot of the page shown casts its skill or uses its item.
    void UseShortcutKey(uint32_t key);
    // A storage item's drag that the screen ended (mode 23 left) shows the item again.
    void PutBackStorageDrag(CursorMode modeBefore);
    // The storage box's hovered cell and tab go once the mouse is not over the box.
    void ForgetStorageHover(int x, int y);
    // Cursor modes 16, 17, 21 and 33..35 end on shortcut slot `slot`.
    void DropOnShortcut(int slot);
    // Parts of the world click: stages that end the click (true taken, false the caller
    // walks) or pass it on (nullopt).
    struct MapClick;
    using MapClickStage = std::optional<bool> (GameScreen::*)(MapClick&);
    std::optional<bool> MapClickCellModes(MapClick& click);
    std::optional<bool> MapClickGroundTarget(MapClick& click);
    std::optional<bool> MapClickFindPerson(MapClick& click);
    std::optional<bool> MapClickNoPerson(MapClick& click);
    std::optional<bool> MapClickGroundItem(MapClick& click);
    std::optional<bool> MapClickMarkedOrLook(MapClick& click);
    std::optional<bool> MapClickByMode(MapClick& click);
    std::optional<bool> MapClickAttack(MapClick& click);
    void MapClickTargetedCast(MapClick& click);
    void WalkToAttack(Person& own, Person& p, const char* path, bool shift, bool localAction);
    void ApplyPersonMode(Person& p);
    void SendAttackLine(const Person& p);
    void StartLocalAttack(Person& own, Person& p);
    // Stages of the mouse routing: each takes the event (its result) or passes it on
    // (nullopt); the first taker ends the walk.
    struct MouseAt {
        uint32_t keyState;
        PackedPoint point;
        int x, y;
    };
    using MouseTaken = std::optional<int>;
    using MouseStage = MouseTaken (GameScreen::*)(const MouseAt&);
    // The stages in order; 1 when none takes the event.
    int RunMouseStages(std::span<const MouseStage> stages, const MouseAt& at);
    MouseTaken LeftOnFullScreenMaps(const MouseAt& at);
    MouseTaken LeftOnMenus(const MouseAt& at);
    MouseTaken LeftOnEmoteGrid(const MouseAt& at);
    MouseTaken LeftOnPhraseGrid(const MouseAt& at);
    MouseTaken LeftOnPetPanel(const MouseAt& at);
    MouseTaken LeftOnChatInput(const MouseAt& at);
    MouseTaken LeftOnWindows(const MouseAt& at);
    MouseTaken LeftOnChat(const MouseAt& at);
    MouseTaken LeftOnTargetPortrait(const MouseAt& at);
    MouseTaken LeftOnChatItem(const MouseAt& at);
    MouseTaken LeftOnHud(const MouseAt& at);
    MouseTaken LeftWithCarriedItem(const MouseAt& at);
    MouseTaken LeftOnChatScroll(const MouseAt& at);
    MouseTaken LeftOnWorld(const MouseAt& at);
    MouseTaken MoveOnHelperAndPetBar(const MouseAt& at);
    MouseTaken MoveOnFullScreenMaps(const MouseAt& at);
    MouseTaken MoveOnMenus(const MouseAt& at);
    MouseTaken MoveDraggedWindow(const MouseAt& at);
    MouseTaken MoveOnHudFront(const MouseAt& at);
    MouseTaken MoveOnWindows(const MouseAt& at);
    MouseTaken MoveOnHudBack(const MouseAt& at);
    MouseTaken MoveOnChatLinks(const MouseAt& at);
    MouseTaken MoveOnHudPanels(const MouseAt& at);
    MouseTaken MoveOnWorld(const MouseAt& at);
    // Offers the move to a window, which from now on owns the tooltip's hint.
    int MoveTo(GameWindowBase* window, const MouseAt& at);
    MouseTaken RightOnFullScreenMaps(const MouseAt& at);
    MouseTaken RightEndsCursorMode(const MouseAt& at);
    MouseTaken RightOnHelper(const MouseAt& at);
    MouseTaken RightOnWindows(const MouseAt& at);
    MouseTaken RightOnBars(const MouseAt& at);
    MouseTaken RightOnWorld(const MouseAt& at);
    int OfferOpenWindows(uint32_t keyState, PackedPoint point);
    void WorldHover(int x, int y);
    int RightPressOnWorld(int x, int y);
    // A release (left or right): the number dialog first while shown, then the windows.
    int DispatchButtonUp(uint32_t keyState, PackedPoint point);
    // The HUD's panels under the mouse (hudmouse.cpp). Presses: the own pet's portrait and
    // the pet panel; the party members' portraits and their pets' icons.
    bool PressPetPanel(PackedPoint point);
    bool PressPartyRow(int x, int y);
    // A portrait's person becomes the selected target and takes an armed targeted command;
    // one out of view only says so.
    void AimFromPortrait(Person* p, int32_t number, const char* farName);
    // Moves: the dragged pet panel, the party rows' tooltip, the state icons' descriptions
    // and the mini-map's names; true when one took the move.
    bool DragPetPanel(int x, int y);
    bool HoverPetPanel(int x, int y);
    bool HoverHudPanels(int x, int y);
    bool HoverStateIcons(int x, int y);
    bool HoverTargetStates(int x, int y);
    int OnMiniMapHover(int x, int y);
    // True on the shown mini-map's disc, whose presses are its own.
    bool MiniMapDiscAt(int x, int y) const;
    void FollowTargetArea(int x, int y);
    PetCmdWnd* CollapsedPetBar();
};
