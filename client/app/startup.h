#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>


// Process start-up and shut-down.

// The hand-off rule: the client runs when (NoUpdate is not 0 or the command line is not
// empty) and (it is at most 3 characters, or its first character is 'r', or the second
// 'a', or the third 'n').
bool ClientRunsFor(const std::string& commandLine, int noUpdate);
// LaunchMode and the argument: 0 (no argument) for a line of at most 3 or at least 256
// characters; otherwise the argument is the line from its fifth character, mode 1 when it
// is longer than 2 characters and reads '/', 'V' or 'N', ':', else 2.
int LaunchModeFor(const std::string& commandLine, std::string* argument);

// Reads the [LOGIN] keys Host .. AutoFight of "kq.ini" into g_ClientConfig, in order.
void ReadServerConfig();

// The ANSI code page of the user's locale: 950 for traditional Chinese (zh_TW, zh_HK),
// 936 otherwise (the locale variables LC_ALL, LC_CTYPE, LANG, in that order).
int GetACP();
// Whether Chinese text can be shown: a font for Chinese is installed (fontconfig).
bool ChineseFontInstalled();
// Replaces the font check (tests); null restores it.
void SetChineseFontCheck(bool (*check)());

// The media graph object of start-up: it can be created or not, and nothing is played
// through it. Tests replace the factory to take the failure path.
class MediaGraph {
public:
    virtual ~MediaGraph() = default;
    virtual void Stop() {}
};
using MediaGraphFactory = std::unique_ptr<MediaGraph> (*)();
void SetMediaGraphFactory(MediaGraphFactory factory);  // null: the default (always succeeds)

// Whether a process of this user whose executable is the given file is running; its pid
// in *pid. False, with *failed set, when the process list cannot be read.
bool FindLauncherProcess(const std::string& executable, int* pid, bool* failed);
// True when a process of this user runs the working directory's "Halvern.exe".
bool IsLauncherRunning();

// What start-up is given and what it found, for the program and its tests.
struct StartupOptions {
    std::vector<std::string> args;  // the command line's words (without the program name)
    std::string programPath;        // the program's own file ("" = /proc/self/exe)
    // The frame after which the loop ends (0: run until closed); ZV_QUIT_AFTER_FRAMES.
    unsigned long quitAfterFrames = 0;
    // Called after the global objects exist, before the loop (tests post messages here).
    void (*beforeLoop)() = nullptr;
};
struct StartupReport {
    bool ranLoop = false;
    int launchMode = -1;
    std::string argument;
    int launcherPid = 0;  // the launcher started on the hand-off (0: none)
};
const StartupReport& LastStartupReport();

// The exit codes of the process, for a launcher or a script to tell the ends apart.
enum StartupExit : int {
    kExitRan = 0,      // the client ran and was closed (window, quit, SIGTERM, its frames)
    kExitStopped = 1,  // it stopped before running: the hand-off to the launcher, an
                       // accepted language offer, no folder or no game data to run in
    // A running launcher was ended for its pending update: not a failure, the player is
    // asked to start again.
    kExitLauncherEnded = 0,
    kExitFailed = 2,   // start-up failed past the checks: a damaged key file, no media graph
};
// The process list could not be read for a pending launcher update: -1 (status 255).
constexpr int kExitNoProcessList = -1;

// Whether the folder holds the game's data: its shared pack "menu/share.dat" (or the
// loose folder "menu/share"), names matched without case.
bool FolderHasGameData(const std::string& folder);
// The message of a folder without game data, in Chinese and English (GBK).
std::string NoGameDataText(const std::string& folder);

// The process entry: the checks, the hand-off, the global objects in order, the loop and
// the shut-down. Returns one of the exit codes above; after a run, the loop's code.
// Nothing is written into a folder before it is known to hold the game's data.
int WinMain(const StartupOptions& options);

// Frees the global objects at exit, in order.
void ReleaseGlobals();

// Installs SIGTERM and SIGINT handlers that ask the frame to quit.
void InstallQuitSignals();
