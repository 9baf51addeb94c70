#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/core/globals.h"
#include "game/cursor.h"
#include "game/gamewindowtable.h"
#include "game/settings.h"

class BanWordFilter;
class ChatLogBox;
class EmoteTable;
class TimedNoticeBox;
class TooltipBox;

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

// The in-game screen: the window table and the screen's own objects (cursor, chat log,
// timed notice box), the screen texts, the banner list, the bars, the chat word filter,
// and the state the frame and the input handlers keep.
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
    // The session's action clock (tenths of a second), advanced to now.
    int32_t UpdateActionClock();
    // Rebuilds a bar as the left part of its full image: width pixels of fullWidth.
    void SetBarWidth(Bar bar, int width);
    // Appends a banner (the oldest goes when the list is full).
    void AddBanner(int32_t kind, int32_t value, uint32_t arrival, const char* text);

    GameWindowTable windows;
    Cursor cursor;
    std::unique_ptr<ChatLogBox> chatLog;
    std::unique_ptr<TimedNoticeBox> notice;
    std::unique_ptr<TooltipBox> tooltip;    // the shared hint panel
    std::unique_ptr<EmoteTable> emotes;     // loaded once the first login key arrives
    GameSettings settings;
    uint8_t spellReady = 0;
    uint8_t chatEnabled = 1;
    char systemNotice[2048] = {};
    char announcement[2048] = {};
    char statusText[500] = {};
    std::vector<BannerEntry> banners;
    int barFullWidth[3] = {100, 100, 100};  // the full-bar images' widths
    int barWidth[3] = {0, 0, 0};
    int barBuilds[3] = {0, 0, 0};           // how often each bar was rebuilt
    std::unique_ptr<BanWordFilter> chatFilter;  // the chat list

    // The frame, focus and first-time tips.
    uint32_t lastFrameTime = 0;     // timeGetTime of the last frame
    uint8_t viewMoved = 0;          // cleared at the end of every frame
    uint8_t chatLineOpen = 0;
    int32_t chatChannel = 0;        // the chat line's channel (0..8), kept in "kq.ini" on quit
    uint32_t keyboardLayout = 0;    // stored on focus loss
    // The six first-tip flags and the tutorial Show flag ("kq.ini" [TUTORIAL]).
    int32_t FirstMove = 0, FirstLock = 0, FirstClickPlayer = 0, FirstSeeBugbear = 0;
    int32_t PersonWindow = 0, SkillWindow = 0;
    int32_t tutorialShow = 0;
    int32_t savedSpeakerVolume = 0;
    uint8_t pendingDialog = 0;      // message 84 with byte 0 = 2; the message box clears it

private:
    bool visible_ = false;
};
