#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <vector>

#include "game/gamewindowtable.h"

class BanWordFilter;
class Person;

// The login record of the session: kept by the game screen, written and read only by
// the dispatcher and the login screens.
struct SessionLogin {
    uint8_t key[32];
    char account[21];
    char password[20];
};

// One entry of the game screen's banner list (chat channel 17).
struct BannerEntry {
    int32_t kind;
    int32_t value;
    uint32_t arrival;   // timeGetTime
    char text[209];
};

// The highlighted person and two further pointer values of the game screen; both quit
// actions and a lost connection clear them.
struct GameScreenPointerState {
    Person* highlighted = nullptr;
    Person* second = nullptr;
    intptr_t third = 0;   // 1 while a drag on the game screen runs
};
extern GameScreenPointerState g_GameScreenPointers;

// 0 (left) or 1 (right): which button walks and which acts; read by the click handlers.
extern int32_t MouseButtonConvention;

// The in-game screen. For now a plain holder of what the message handlers read and
// write: the window table, the session login record, the clocks, the screen texts, the
// banner list, the bar widths and the chat word filter. The toolkit makes it a window
// (GameWindowBase) later; the game-screen work adds its drawing, input and the rest.
class WinGame {
public:
    enum Bar { kHpBar = 0, kMpBar = 1, kExpBar = 2 };
    static constexpr size_t kMaxBanners = 100;

    WinGame();
    ~WinGame();
    WinGame(const WinGame&) = delete;
    WinGame& operator=(const WinGame&) = delete;

    void Show(bool on) { visible_ = on; }
    bool IsVisible() const { return visible_; }

    // On a lost connection: empties the chat displays, the cursor mode, the banners and the
    // screen texts; hides every window of the table.
    void ResetGameScreen();
    // A negative clock becomes 0; then it advances by the whole tenths of a second since
    // its last tick (the rest below 100 ms is dropped), and the tick becomes now.
    int32_t UpdateActionClock();
    // Rebuilds a bar as the left part of its full image: width pixels of fullWidth.
    void SetBarWidth(Bar bar, int width);
    // Appends a banner (the oldest goes when the list is full).
    void AddBanner(int32_t kind, int32_t value, uint32_t arrival, const char* text);

    GameWindowTable windows;
    SessionLogin session = {};
    int32_t serverClock = 0;
    uint32_t serverClockTick = 0;      // timeGetTime when it was set
    std::time_t serverClockTime = 0;   // time() when it was set
    int32_t actionClock = 0;
    uint32_t actionClockTick = 0;
    uint32_t loginTime = 0;
    uint32_t walkTimer = 0;
    uint8_t spellReady = 0;
    uint8_t chatEnabled = 1;
    char systemNotice[2048] = {};
    char announcement[2048] = {};
    char statusText[500] = {};
    std::vector<BannerEntry> banners;
    int barFullWidth[3] = {100, 100, 100};  // the full-bar images' widths
    int barWidth[3] = {0, 0, 0};
    int barBuilds[3] = {0, 0, 0};           // how often each bar was rebuilt
    BanWordFilter* chatFilter = nullptr;    // the chat list, owned

private:
    bool visible_ = false;

    // --- application shell: the frame, focus and first-time tips (client/app) ---
public:
    uint32_t frameCounter = 0;      // advanced once per frame
    uint32_t lastFrameTime = 0;     // timeGetTime of the last frame
    uint8_t viewMoved = 0;          // cleared at the end of every frame
    uint8_t chatLineOpen = 0;
    uint32_t keyboardLayout = 0;    // stored on focus loss
    // The six first-tip flags and the tutorial Show flag ("kq.ini" [TUTORIAL]).
    int32_t FirstMove = 0, FirstLock = 0, FirstClickPlayer = 0, FirstSeeBugbear = 0;
    int32_t PersonWindow = 0, SkillWindow = 0;
    int32_t tutorialShow = 0;
    int32_t savedSpeakerVolume = 0;
};

// The process's game screen (made by the entry point before any game window).
extern WinGame* g_WinGame;
