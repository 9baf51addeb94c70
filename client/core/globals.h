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
class GameMap;
class GameScreen;
class GbkBig5Table;
class HeroData;
class MapObjectImages;
class NetClient;
class Person;
class WinGame;
class WordFilter;
class WSound;
struct ClientConfig;
struct GameScreenParts;
struct GameSoundState;
struct GameScreenPointerState;
struct NetSession;
struct PersonDrawContext;
struct SelectedServerRecord;
struct SelectedTargetRef;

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
extern GameScreenParts g_GameScreenParts;          // the screen's cursor, tooltip, chat log and notice box
extern GameSoundState g_GameSound;                 // the screen's shown flag and sound switches, as sound obeys them
extern uint8_t PendingDialogFlag;                  // a team request waits: the team button blinks until answered
extern int32_t MouseButtonConvention;              // 0 left walks, 1 right walks
