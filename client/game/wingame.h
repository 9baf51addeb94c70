#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/globals.h"
#include "game/bag.h"
#include "game/chatcommands.h"
#include "game/chatpanel.h"
#include "game/cursor.h"
#include "game/firsttips.h"
#include "game/windowcontext.h"
#include "model/gamestores.h"
#include "game/gameframe.h"
#include "game/gamewindowtable.h"
#include "game/groundcanvas.h"
#include "game/hotkeybar.h"
#include "game/hudimages.h"
#include "game/hudpanels.h"
#include "game/hudstate.h"
#include "game/hudtips.h"
#include "game/keyboard.h"
#include "game/mailstate.h"
#include "game/mapclick.h"
#include "game/panelanswers.h"
#include "model/petrecords.h"
#include "game/screenworker.h"
#include "game/seasonal.h"
#include "game/settings.h"
#include "game/skillcast.h"
#include "game/skillbook.h"
#include "game/skillcosts.h"
#include "model/teamroster.h"
#include "ui/gamewindow.h"
#include "world/persondraw.h"

class BanWordFilter;
class ChatEditBox;
class ChatLogBox;
class DakMap;
class EditBox;
class EmoteTable;
class GameMap;
class GameNavigation;
class GridPathSearch;
class HudButtons;
class MessageLogBox;
class RandomTable;
class TimedNoticeBox;
class TooltipBox;
class WorldMap;

// The highlighted person and two further pointer values of the game screen; both quit
// actions and a lost connection clear them.
struct GameScreenPointerState {
    Person* highlighted = nullptr;
    Person* second = nullptr;
    intptr_t third = 0;   // 1 while a drag on the game screen runs
};

// The ground-target rectangle: its corners in tiles and the cell picture it is drawn with.
struct TargetArea {
    uint8_t active = 0;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int32_t width = 0, height = 0;
    TcbImage cellImage;  // "menu/share/block.tcb"
};

// The "kq.ini" switches the constructor reads (each as text, default "0", parsed "%d").
struct GameScreenSwitches {
    int32_t noDraw = 0;        // [LOGIN] NoDraw
    int32_t cmd = 0;           // [LOGIN] cmd
    int32_t useUiMaker = 0;    // [LOGIN] useuimaker: "/ui" lines reach the layout tool
    int32_t useChatFirst = 0;  // [LOGIN] UseChatFirst
    int32_t maxChar = 23;      // [LOGIN] maxchar (default 23, at least 10): chat width / 14
};

// The in-game screen: the one object that exists while the player is in the world and the
// owner of nearly everything it shows (the map, the HUD pictures, the chat controls, the
// window table, the cursor). Made once at start-up, shown when the game starts, reset in
// place on a lost connection, destroyed at exit. The program's dispatch holds it in the
// global game screen pointer and hands it on; code that holds it as a GameWindowBase
// reaches the same object.
class WinGame : public GameWindowBase {
public:
    enum Bar { kHpBar = 0, kMpBar = 1, kExpBar = 2 };
    static constexpr size_t kMaxBanners = 100;
    static constexpr int kWhisperRing = ChatPanel::kWhisperRing;
    static constexpr int kChannels = ChatPanel::kChannels;
    static constexpr int kChannelSlots = ChatPanel::kChannelSlots;
    static constexpr int kPartyRows = 12;
    // The chat display's width in characters of 14 pixels, from x 35 to the view's edge.
    static constexpr int kMaxChatChars = (WCanvas::kViewWidth - 35) / 14;

    // Loads the HUD and the settings, makes the chat controls and the eager windows; the
    // screen starts hidden. The instance handle is not used.
    WinGame(void* instance, int x, int y, int w, int h);
    WinGame() : WinGame(nullptr, 0, 0, WCanvas::kViewWidth, WCanvas::kViewHeight) {}
    // Stops and joins every worker first, then frees in order: the chat controls, the
    // canvases, the windows of the table, the cursor, the images, the map.
    ~WinGame() override;

    // The window-base operations the application's frame and input call.
    bool IsVisible() override { return active_; }
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    // A frame in two halves: the world and dak maps when shown and the front up to the
    // tooltip, then the windows, the HUD, the chat, the world and the ground. The program's
    // game screen draws its quit window before the first half and its right-click menus
    // between the two.
    void DrawFrameTop(WCanvas* canvas);
    void DrawFrameRest(WCanvas* canvas);
    // The ground, drawn last in a frame (front first): the pre-rendered canvas, or the
    // diamonds themselves when pre-rendering is off.
    void DrawGround(WCanvas* canvas);
    // The two halves of a frame before the ground: what lies in front of the world (the
    // HUD, windows, chat, banners) and the world itself (effects, the scene, the dying fade).
    void DrawFrameFront(WCanvas* canvas);
    void DrawFrameWindows(WCanvas* canvas, int ox, int oy, uint32_t now);
    void DrawFrameWorld(WCanvas* canvas);
    // The frame's debug lines, notices, pending system text and full-screen clock.
    void DrawFrameDebugTexts(WCanvas* canvas, int ox, int oy);
    void DrawFrameNotices(WCanvas* canvas, int ox, int oy);
    // Frame steps of framesteps.cpp: the dak map with the dialogue and casting bar over it,
    // the casting bar, the pinned item description, the hover of a resting mouse, and the
    // hero drawn in front with the cell overlay while state 9024 lasts.
    void DrawDakMapLayer(WCanvas* canvas, DakMap& dak);
    bool DrawProgressBar(WCanvas* canvas, int ox, int oy);  // false: no bar shows
    bool ProgressBarShown();
    void DrawPinnedDescription(WCanvas* canvas);
    void HoverRestingWindow(uint32_t now);
    void DrawHeroAndCells(WCanvas* canvas);
    // A press on the pinned description's close box unpins it; true when it did.
    bool ClosePinnedDescription(int x, int y);
    // Message 165 sub-type 1: title and subtitle split at the first "|"; both fades restart.
    void SetCentreTitle(const char* text);
    // The area name the hero entered, faded in over the world.
    void SetCentreBanner(const char* text);
    // Renders the ground layer with its origin tile at (originX, originY): mode 1 into the
    // hidden canvas over the shifted shown picture, any other mode straight into the shown
    // canvas (main thread, with the worker idle). False when the render gave up.
    bool RedrawGroundLayer(int originX, int originY, int mode, int unused = 1);
    // Renders the layer at once around the view tile (map changes, view jumps); a map
    // change blacks the shown canvas first.
    void RedrawGroundNow(bool clearFirst);
    // Ends a running worker render and keeps the worker from starting another until the
    // next synchronous render (a map change calls it before the layers change).
    void HaltGroundRender();
    // Makes the ground's tiles and starts its pre-render worker (construction).
    void StartGroundLayer();
    // The ground drawn diamond by diamond every frame, used while NoDraw is set.
    void DrawGroundOverlays(WCanvas* canvas);
    int OnKey(uint32_t key, uint32_t keyData) override;
    // A key's two halves: the world map while shown and the open windows take it first (true
    // when one did), then the game's keys. The program's game screen uses the digits between
    // and shows the quit window when Escape found nothing else to end (quitAsked); Escape
    // leaves escKeeps open (the pet command bar of the program's screen). The window of the
    // stack that took the key goes to *taker (null for none, and for the world map).
    bool KeyToWindows(uint32_t key, uint32_t keyData, GameWindowBase** taker = nullptr);
    int GameKey(uint32_t key, uint32_t keyData, const GameWindowBase* escKeeps, bool& quitAsked);
    // Typed characters: the number dialog, the layout tool, else the chat line. -1 when used.
    int OnChar(uint32_t ch, uint32_t keyData);
    // OnChar's parts around the game's letters: the world map, the number dialog, the
    // layout tool and the copy key first (true, with the answer in *result), and after the
    // letters Ctrl+S and the chat line.
    bool CharToWindows(uint32_t ch, uint32_t keyData, int* result);
    // Its steps: the full-screen maps and the number dialog; the layout tool; Ctrl+C's copy
    // of the hovered person's number and of the player named by the chat line under the
    // mouse (true when the key was used).
    bool CharToMapsAndCount(uint32_t ch, uint32_t keyData, int* result);
    bool CharToLayoutTool(uint32_t ch, uint32_t keyData);
    bool CopyHoveredPerson();
    bool CopyChatLinePlayer();
    int CharToChatLine(uint32_t ch, uint32_t keyData);
    // Alt with a key: 1 while a full-screen map is shown; F1..F10 as without Alt, the grave
    // key the others bar's emote panel (-1); 0 otherwise.
    int OnSysKeyDown(uint32_t key, uint32_t keyData);
    // 1 while a full-screen map is shown; Ctrl let go ends the inspect modes.
    int OnKeyUp(uint32_t key, uint32_t keyData);
    // The world map or the dak map is shown (they keep the keys).
    bool FullScreenMapShown();
    // Check-map mode: an arrow or keypad digit puts the hero 5 cells over at once and
    // centres the view there; false for other keys.
    bool CheckMapMove(uint32_t key);
    // The wheel and the middle button: 0 scrolls the chat display a line down, 1 a line up,
    // 2 to its end; 1 and 2 also switch the party panel on. Not while a full-screen map
    // is shown.
    void ScrollChatDisplay(int how);
    // The part of a frame that runs whenever the screen exists (the emote animations), and
    // while it is shown the step of its windows.
    void StepFrame();
    // The windows' animations and expiries of a shown frame, at the frame's clock: the
    // frame's drawing then only reads them.
    void StepWindows(uint32_t now);

    // On a lost connection: everything shown is emptied, every window that exists is reset
    // (a few keep their state) and hidden, the others bar shown again.
    virtual void ResetGameScreen();
    // Makes the winter effects of map 104 from 24 December on, once.
    void UpdateSeasonalEffect();
    // Shows or hides the party panel; returns the previous state. Opening plays 1102.
    bool SetTeamPanelVisible(bool shown);
    // Exchanges channel slot i with the sixth (the selected channel) in both tables.
    void SwapChannelSlot(int i);
    // The selected chat channel (0..8), saved by the quit window.
    int32_t GetChannelIndex() const { return chat.channel; }
    // A chat line entered: one server command, or a word handled here (chatcommands.cpp).
    // The program's game screen takes the words that end the game first.
    void RunChatLine(const char* line);

    // Screen point to world pixel: the hero stands at screen (406, 318) plus its offset in
    // its cell; world y grows upward.
    int ScreenToWorldX(int sx) const;
    int ScreenToWorldY(int sy) const;

    // A worker thread that reads what the screen owns; joined before anything is freed.
    void AdoptWorker(std::unique_ptr<GameScreenWorker> worker);
    size_t WorkerCount() const { return workers_.size(); }
    // Stops and joins every worker (the destructor's first step).
    void StopWorkers();

    // The session's action clock (tenths of a second), advanced to now.
    int32_t UpdateActionClock();

    // Clicks and walks on the world view (mapclick.cpp). The person whose figure, stall sign
    // or ground-item icon covers a screen point, or null.
    Person* PickPersonAt(int x, int y);
    // Walks toward the cell under a point; 1 when the steps wait in the pending path.
    int WalkToScreenPoint(int x, int y, int oneStep);
    // At most two steps toward a cell (auto-navigation).
    void WalkToTile(int x, int y);
    // The two-step walk toward a point that the server orders.
    int WalkTwoSteps(int x, int y);
    // "go X,Y DIGITS" from the hero's destination cell; moveNow queues the steps locally.
    void SendWalkLine(const char* digits, bool armThrottle, bool moveNow = true);
    void MoveHeroNow(const char* digits);
    // Walking far and routes between maps, made on first use; the hero's per-frame path
    // following (followpath.cpp).
    WorldMap& Navigation();
    // Takes the hero to cell (x, y) of map mapId: the world map plans, the screen walks.
    void NavigateTo(int mapId, int x, int y);
    void FollowPath(Person& hero);
    // Plays the hero's attack (action 1), weapon action (94) or cast at once.
    void StartLocalAction(Person& hero, Person* target, int action, int flag);
    // A target on the hero's destination: the hero steps to a free neighbour cell first.
    bool SendWalkCommand(Person* target);
    bool LocalAttackStep(Person& hero, uint32_t now);
    void AttackFromFollow(Person& hero, Person& target);
    int TakeMeleeSlot();
    // The built-in auto-fight: its step of each frame, and the choice of a target with
    // potions and the attack skill.
    void AutoFightTick(Person& hero);
    void AutoFightStep(Person& hero);
    // Where a person stands on the screen: the own person at (430, 302), others by cell.
    void PersonBasePoint(const Person& p, int* bx, int* by) const;
    // The cast line by target mode (castline.cpp).
    void SendCastCommand(int32_t skillId, int32_t targetMode);
    // Casting and item use from the shortcut slots (skilluse.cpp). Two uses need windows
    // above this library: they are asked for in windowAsks, which the program's screen
    // hands to those windows before each frame.
    void UseSkill(int slot);
    void MeleeApproach(int slot);
    int UseItemByName(const char* name);
    int UseShortcutItem(int slot);
    // What a hotkey slot's use left to the screen: the item used by name, the walk up to
    // the target after a melee skill.
    void FinishHotkeyUse(const HotkeyUse& use);
    struct WindowAsks {
        int32_t answerMoveToSkill = 0;  // the prompt for a player to move to, by this skill
        bool catchPet = false;          // the catch-pet window
        int32_t shopPetQuality = -1;    // the shop's pet row for the aptitude and pet views
        int32_t tradePetQuality = -1;   // the trade partner's pet for the same views
        bool hideTradePetViews = false; // a trade ended, cancelled or withdrawn closes them
    } windowAsks;
    // The keyboard (keyboard.cpp): the chat input or a focused edit box takes keys first.
    bool KeysReachGame() const;
    // The chat line opens (takes the keys) or closes (gives them to the game). An edit box
    // of a window that lets go of the keys later hands them back to the chat line only
    // while it is open.
    void OpenChatLine(bool open);
    void CycleTarget();
    // A typed letter or sign while the keys reach the game; the program's game screen adds
    // the letters of its windows.
    int OnShortcutChar(uint32_t code);
    // Rebuilds a bar as the left part of its full image: width pixels of fullWidth.
    void SetBarWidth(Bar bar, int width);
    // Appends a banner (the oldest goes when the list is full).
    void AddBanner(int32_t kind, int32_t value, uint32_t arrival, const char* text);
    // The status panels, banners and marquee of a frame (hudframe.cpp): the pet bars, the
    // panels before the minimap (state icons, target, party, map name), the hero panel.
    void DrawHudPanels(WCanvas* canvas);
    void DrawPetBars(WCanvas* canvas);
    void DrawHeroPanel(WCanvas* canvas);
    void DrawMarquee(WCanvas* canvas, int x, int y);
    void DrawBanners(WCanvas* canvas);
    void QueueBroadcast(const char* text) { marquee.Queue(text); }
    // The hero status tooltips under a screen point; 1 when the hero's regions hold it.
    int UpdateStatusTooltip(int x, int y);
    // The HUD's hit tests and the attack permission.
    bool IsAttackable(const Person& person) const;
    int PartyRowAt(int x, int y);
    int PartyRowIconAt(int x, int y);
    int PetIconAt(int x, int y);
    int32_t OwnPlayerNumber() const;
    // The party rows' buttons (partyrows.cpp): the slot whose row button holds the point
    // (-1 none) and that button; the click callbacks act on the row stored in
    // hudState.partyRowClicked (ignored outside 0..11): collapse to the compact row, expand to the
    // full one.
    int PartyRowButtonAt(int x, int y, StateButton** button);
    void CollapsePartyRow();
    void ExpandPartyRow();
    // The mouse over the shortcut bar (shortcuthover.cpp): a skill slot becomes the
    // selected shortcut and shows its text, asked for while missing; an item slot shows its
    // name and effect. False outside the bar.
    bool HoverShortcutBar(int x, int y);

    // ---- members, in the screen's order ----

    // The map objects' images with their cache, and the figures' layer draw order; the
    // process-wide pointers name them while the screen exists (unless a test set its own).
    std::unique_ptr<MapObjectImages> objectImages;
    std::unique_ptr<CharDrawOrder> drawOrder;
    // The map of the scene (g_GameMap while the screen exists); its scroll fields hold the
    // hero's offset inside its cell.
    std::unique_ptr<GameMap> map;
    // Screen flags of the input and chat code.
    uint8_t tutorialFlag = 1;
    uint8_t mapBlockEdited = 0;
    uint8_t sceneDebugView = 0;
    uint8_t dispatcherFlag = 0;
    uint8_t fullRedraw = 1;
    uint8_t textEntry = 0;
    uint8_t othersBarFlag = 0;
    uint8_t groupChanged = 0;  // message 162 changed the own group value
    // Input and frame counters.
    uint32_t frameTimeTotal = 0, frameTimeCount = 0;
    int32_t viewCounter = 0;
    int32_t emitterCount = 0;
    HudState hudState;
    MailState mail;
    // The window table, the chat panel's size, and the objects of the table's rows that
    // are no windows.
    // What the server said, by topic, and what the windows use of the screen; the table
    // hands the context to every window it makes.
    GameStores stores;
    WindowContext windowContext;
    WinGamePanels panelAnswers{*this};
    GameWindowTable windows{&windowContext};
    ChatPanel chat;
    std::unique_ptr<Bag> bag;
    TeamRoster roster;  // the party, emptied when the connection is lost
    Cursor cursor;
    std::unique_ptr<ParticleEmitter[]> emitters;
    std::unique_ptr<DeerCarEffect> deerCar;
    SkillBook skills;  // kept whether or not the skill window was ever opened
    HotkeyBar hotkeys;
    WalkState walk;
    MouseState mouse;
    TargetArea targetArea;
    std::unique_ptr<TooltipBox> tooltip;  // the shared hint panel
    int32_t sceneValue = 0;
    std::unique_ptr<GridPathSearch> pathSearch;  // made on the first walk
    std::unique_ptr<GameNavigation> navigation;  // ends its search before the map goes
    // HUD pictures, the ground canvases and the chat channel tables.
    HudImages hud;
    std::unique_ptr<HudButtons> hudButtons;  // the buttons, minimap and shortcut bar of the HUD
    CanvasPool canvasPool;
    GroundCanvas* groundCanvas[2] = {};
    int32_t currentGroundCanvas = 0;
    // The ground's diamonds and overlays, and the handshake with the ground worker.
    std::unique_ptr<GroundTiles> groundTiles;
    std::unique_ptr<GroundLayerSync> groundSync;
    std::unique_ptr<RandomTable> randomTable;
    std::unique_ptr<EmoteTable> emotes;  // stepped every frame; its pictures load with the first login key
    bool emotesLoaded = false;
    // What the person drawing borrows of the screen: lent as g_PersonDrawing while the
    // screen exists, filled before each frame's scene.
    PersonDrawContext personDrawing;
    GameSettings settings{&g_GameSound};
    GameScreenSwitches switches;
    ChatCommandState chatState;

    // What the lower libraries read and write of the screen.
    uint32_t lastFrameTime = 0;     // timeGetTime of the last frame
    uint32_t startTime = 0;         // the first own person record of the session
    uint8_t viewMoved = 0;          // cleared at the end of every frame
    uint32_t keyboardLayout = 0;    // stored on focus loss
    FirstTipFlags tips;
    // Set by a bare message 84 (a team request waits): the team button shakes until it,
    // the P key or the message box's OK or Cancel clears it.
    GameFrameState frame;           // the per-frame state of the frame
    CastState cast;
    KeyboardState keys;
    HudPanels panels;
    BroadcastMarquee marquee;
    BannerPictures bannerPictures;

private:
    friend class GameNavigation;
    // Parts of the walks (mapclick.cpp).
    int DirectionWalk(int x, int y, int cellX, int cellY, bool oneStep, int stepTime);
    bool CellWalkable(int x, int y) const;
    // The chat line's local words (chatcommands.cpp); true when the word was handled.
    bool RunCheckMapWord(const char* line);
    bool RunDiagnosticWord(const char* line);

    void ReadSwitches();
    void MakeChatControls();
    void MakeChannelTables();
    void MakeEagerWindows();
    // Takes every person out of the map's lists and empties the world's effect lists.
    void EmptyScene();

protected:
    // The chat line's part of a typed line: the line copied into `line` without CR or LF
    // and cut, the chat line closed unless chat-first; false when nothing is left to run.
    bool TakeChatLine(const char* typed, char* line, size_t size);
    void RunTakenChatLine(char* line, size_t size);
    // The walks' parts the world click uses too (mapclick.cpp): a path cut to the steps of
    // a line and sent, the walk debug lines, the path search made on first use.
    void CutAndSend(const char* path, bool keepRest);
    void WalkDebugText(const char* format, int x, int y);
    GridPathSearch& PathSearch();

private:
    bool active_ = false;
    // Pack registrations the screen holds until it goes.
    bool shareRegistered_ = false, itemBagRegistered_ = false, itemBigRegistered_ = false;
    std::vector<std::unique_ptr<GameScreenWorker>> workers_;
};
