#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

// Every process-wide object of the client, grouped by how long it lives. Each is defined
// by the library that owns its type; code that uses one includes that type's header too.
// Anything else that lives as long as a window or a screen is a member of it.

class AppFonts;
class CharDrawOrder;
class ChatLogBox;
class ClientApp;
class FontCache;
class ImageButton;
class GameMap;
class GameScreen;
class GbkBig5Table;
class HeroData;
class MapObjectImages;
class MultiImageButton;
class NetClient;
class Person;
class TextButton;
class WinGame;
class WordFilter;
class WMusic;
class WSound;
struct ClientConfig;
struct GameScreenParts;
struct GameSoundState;
struct GameScreenPointerState;
struct LoginScreenSet;
struct MusicListRow;
struct NetSession;
struct PersonDrawContext;
struct SelectedServerRecord;
struct SelectedTargetRef;
struct ShellScreenSlots;
struct WindowDragState;

// ---- The process: made at start-up, freed at exit (ReleaseGlobals, in this order) ----

extern ClientConfig g_ClientConfig;      // "kq.ini" switches read at start
extern ClientApp* g_App;                 // the application object (null outside the loop)
extern AppFonts* g_AppFonts;             // the application's fonts (owned by the application object)
extern GbkBig5Table* g_GbkBig5Table;     // conversion tables, owned by the application object
extern WordFilter* g_WordFilter;         // sensitive words (null in the Big5 display mode)
extern NetClient* g_NetClient;           // the network client
extern HeroData* g_HeroData;             // the own character's record; reset on a lost connection
extern WSound* g_SoundEffectPlayer;      // the first sound object: effects
extern WSound* g_MusicPlayer;            // the second sound object: the chat line's music
extern SelectedServerRecord SelectedServer;  // every login step connects to it
extern FontCache SharedFontCache;        // the toolkit's one font cache
extern ShellScreenSlots g_ShellScreens;  // the screens the frame draws and the input reaches
extern LoginScreenSet g_LoginScreens;    // the start screens of the login phase, one of each at a time
extern char LauncherValue[200];          // the launcher's value of launch mode 1 (the "/V:" token)

// Sound: the WMusic last opened by either player (stopped and deleted at exit), the sound
// effects started so far (a finished effect's object may be reused at the same address)
// and the rows of "music\music.list".
extern WMusic* g_CurrentMusic;
extern unsigned g_SoundEffectsStarted;
constexpr int kMusicListRows = 200;
extern MusicListRow g_MusicList[kMusicListRows];
extern int g_MusicListCount;

// Input: set for the duration of a left press that repeats the last one within 300 ms at
// the same point; the old-style button of each kind under the mouse, or null.
extern uint8_t g_DoubleClick;
extern ImageButton* HoveredImageButton;
extern MultiImageButton* HoveredMultiImageButton;
extern TextButton* HoveredTextButton;

// 1: the network thread ends, received records are dropped. Written by the main thread,
// read by the network thread, which sleeps on its socket: raising the flag wakes it.
class NetStopSignal {
public:
    constexpr explicit NetStopSignal(uint8_t value) : value_(value) {}
    NetStopSignal(const NetStopSignal&) = delete;
    NetStopSignal& operator=(const NetStopSignal&) = delete;

    uint8_t load() const { return value_.load(); }
    void store(uint8_t value) {
        value_.store(value);
        if (value == 0) return;
        std::lock_guard<std::mutex> lock(wakeMutex_);
        if (wake_ != nullptr) wake_(wakeContext_);
    }
    // The running network thread's wake-up; cleared only by the one that set it.
    void SetWake(void (*wake)(void*), void* context) {
        std::lock_guard<std::mutex> lock(wakeMutex_);
        wake_ = wake;
        wakeContext_ = context;
    }
    void ClearWake(void* context) {
        std::lock_guard<std::mutex> lock(wakeMutex_);
        if (wakeContext_ != context) return;
        wake_ = nullptr;
        wakeContext_ = nullptr;
    }

private:
    std::atomic<uint8_t> value_;
    std::mutex wakeMutex_;
    void (*wake_)(void*) = nullptr;
    void* wakeContext_ = nullptr;
};
extern NetStopSignal NetStopFlag;
extern std::atomic<int32_t> NetBusyCount;  // operations under way, plus one for a running thread

// Set by the quit signals' handler; the frame and its long steps stop when they see it.
extern std::atomic<bool> QuitRequestFlag;

// ---- The session: reset when the connection ends ----

extern NetSession g_Session;       // the login record and the clocks of the connection
extern uint8_t QuittingFlag;       // set while the quit window ends the session
extern int32_t MessageTraceFlag;   // the chat line's "debug": every record echoed to the chat log

// ---- The game screen and the world it shows (made at start, emptied on a lost connection) ----

extern WinGame* g_WinGame;                         // the in-game screen
extern GameScreen* g_GameScreen;                   // the same screen as the program makes it, while it lives
extern ChatLogBox* g_GameChatLog;                  // the game screen's chat log, while the screen lives
extern uint32_t g_GameFrameCounter;                // advanced once per frame
extern Person* OwnPerson;                          // the own person
constexpr int kPersonTableSize = 400;
extern Person* PersonTable[kPersonTableSize];      // the persons in view, by slot
extern GameMap* g_GameMap;                         // the map of the scene
extern MapObjectImages* g_MapObjectImages;         // object images and their cache
extern CharDrawOrder* g_CharDrawOrder;             // the figures' layer draw-order tables
extern SelectedTargetRef SelectedTarget;           // the player's selected target
extern PersonDrawContext* g_PersonDrawing;         // what the person drawing borrows (a member of the game screen)
extern GameScreenPointerState g_GameScreenPointers;
extern WindowDragState g_WindowDrag;               // the window being dragged and the left-button flag
extern GameScreenParts g_GameScreenParts;          // the screen's cursor, tooltip, chat log and notice box
extern GameSoundState g_GameSound;                 // the screen's shown flag and sound switches, as sound obeys them
extern uint8_t PendingDialogFlag;                  // a team request waits: the team button blinks until answered
extern int32_t MouseButtonConvention;              // 0 left walks, 1 right walks
