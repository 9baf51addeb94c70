#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/tempdir.h"

// Helpers of the end-to-end tests: the built programs run as child processes (headless,
// in a copy of the sample game) against the scripted test server on loopback.

// The scripted test server (tools/server/zvserver.py) on a free port, with a script the
// test wrote; its log holds "C <line>" for every client line and "E <text>" for events.
class ScriptedServer {
public:
    explicit ScriptedServer(const std::string& script) : ScriptedServer(script, {}) {}
    // With the server's own options after the script's ("--hostile", "7").
    ScriptedServer(const std::string& script, const std::vector<std::string>& options);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    bool Started() const { return port_ > 0; }
    int Port() const { return port_; }
    std::string Log() const;
    // The lines the client sent, in order.
    std::vector<std::string> ClientLines() const;
    // Waits until the log holds a line that begins with prefix (at most timeoutMs, as
    // HarnessMs stretches it).
    bool WaitLine(const std::string& prefix, int timeoutMs) const;

private:
    TempDir dir_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// A copy of the sample game ("build/game") in a fresh folder, with a server list and a
// "kq.ini" of the test's own.
class GameCopy {
public:
    GameCopy();
    const TempDir& dir() const { return dir_; }
    std::string Folder() const { return (dir_.path() / "game").string(); }
    std::string Path(const std::string& name) const { return (dir_.path() / "game" / name).string(); }
    // One group "E2E" holding one server at 127.0.0.1:port.
    void WriteServerList(int port) const;
    // [LOGIN] with NoUpdate, Host/Port, WriteLog and Record 0; [CHS] LOCAL=1 so that the
    // font question is not asked.
    void WriteConfig(int port, int noUpdate, bool writeLog) const;
    bool Copied() const { return copied_; }

private:
    TempDir dir_;
    bool copied_ = false;
};

struct RunResult {
    bool started = false;
    bool exited = false;    // ended by itself (exit code valid)
    int exitCode = -1;
    int signal = 0;         // the signal that ended it, 0 for none
    bool timedOut = false;  // killed by the harness
    double seconds = 0;     // from start to end
    std::string output;     // stdout and stderr
};

// One run of build/<program> in a folder: an argument vector, the headless environment
// (SDL_VIDEODRIVER, SDL_AUDIODRIVER, ZV_HEADLESS) plus the given variables; the
// harness's own ZV_* switches are not inherited. The kept draw groups are checked
// (ZV_KEPT_GROUPS=check) unless the variables name their mode: a run that ends telling of
// a group that differed fails the test.
class ProgramRun {
public:
    ProgramRun(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
               const std::vector<std::pair<std::string, std::string>>& env);
    ~ProgramRun();  // kills a program still running
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool Running();
    void Signal(int sig);
    // The text of the running program's /proc/<pid>/<name> ("io", "status"); empty once it
    // has ended.
    std::string ProcFile(const std::string& name) const;
    // Waits for the end; past the time (as HarnessMs stretches it) the program is killed
    // (timedOut).
    const RunResult& Wait(int timeoutMs);
    const RunResult& Result() const { return result_; }

private:
    void Reap(int status);
    pid_t pid_ = -1;
    std::string outputPath_;
    TempDir outDir_;
    uint64_t startMs_ = 0;
    RunResult result_;
};

// Describes a result for a failure message.
std::string Describe(const RunResult& r);

// A 24-bit bottom-up BMP read back.
struct BmpPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // top-down rows, 3 bytes a pixel
    bool Load(const std::string& path);
    uint32_t At(int x, int y) const;  // 0xRRGGBB
};

// A rectangle of a picture, x1 and y1 excluded.
struct Rect {
    int x0, y0, x1, y1;
    int Area() const { return (x1 - x0) * (y1 - y0); }
};

// Pixels of the rectangle that differ between two pictures: in any channel by more than
// the tolerance.
int Differing(const BmpPicture& a, const BmpPicture& b, Rect r, int tolerance = 0);
// Pixels of the rectangle near the colour (0xRRGGBB): a squared distance under 1500.
int CountNear(const BmpPicture& p, Rect r, uint32_t colour);
// Pixels of the rectangle equal to the colour in the mask's bits (by default the bits a
// 16-bit surface keeps).
int CountColour(const BmpPicture& p, Rect r, uint32_t colour, uint32_t mask = 0xF8FCF8);

// Where the client puts a window whose size is its background picture and whose home is
// centred across the 800-pixel view and over the upper `area` rows: the picture's size read
// from its pack ("menu/quest.dat") in the built sample game. An empty rectangle (and a
// failure) when the picture cannot be read.
Rect CentredWindow(const std::string& pack, const std::string& picture, int area);

uint64_t NowMs();
// A wall-clock limit of the harness, given for the optimised programs, as it applies to the
// programs under test: the sanitizer tree's run several times slower, and so may take as
// many times as long before the harness gives up on them. ProgramRun::Wait and
// ScriptedServer::WaitLine stretch their limits so themselves.
int HarnessMs(int ms);

// A file of the source tree (path from its root, "/tools/server/login.script") as text.
std::string ReadSourceFile(const std::string& path);

// The demo's login flow with the lines of the named played scripts joined into its rule,
// without their pauses (a rule's commands hold the connection until they end); of the
// script named firstLineOnly only its first line. The rest of the demo stays out.
std::string LoginScriptWith(const std::vector<std::string>& played, const std::string& firstLineOnly = "");

// The demo's login flow with the named played scripts, in the town's scene of the hero
// alone on (24, 22) with the mall keeper 珍宝商人 two cells right and one up (on screen at
// 526, 300).
std::string LoginScriptWithMallKeeper(const std::vector<std::string>& played);

// A click point on the NPC dialogue's option i (its panel at y 255, 150 high, rows of 22
// after 6 pixels).
std::string DialogueOption(int i);

// UTF-8 text of a u8 literal (the scripts, the input scripts and the programs' printed
// lines are UTF-8).
std::string U8(const char8_t* text);

// The town's scene with the hero alone on (24, 22), and the demo's login flow with every
// "play scene.script" replaced by a scene of the test's own (the rest of the demo as played).
extern const char kTownScene[];
std::string LoginScriptWithScene(const std::string& scene = kTownScene);

// The login flow alone (none of the demo's played scripts), the hero alone in the town on
// (24, 22), and the test's rules before it.
std::string QuietLoginScript(const std::string& rules);

// The input entries that log in as "demo", enter the world with the first character, wait
// for the game screen and close the server's bulletin with a right click on it, as a player
// would (it keeps every key while it is shown).
extern const char kDemoLoginInput[];

// The test server on a script and a copy of the sample game whose server list and
// configuration point at it (account 1's game, no update, no log).
struct DemoGame {
    explicit DemoGame(const std::string& script) : server(script) {
        if (!Ready()) return;
        game.WriteServerList(server.Port());
        game.WriteConfig(server.Port(), 1, false);
    }
    bool Ready() const { return server.Started() && game.Copied(); }
    ScriptedServer server;
    GameCopy game;
};

// The demo login's input, then each step's action the given frames after the one before.
// The frames of each entry count from the last wait's end, as the program counts them.
struct DemoSteps {
    std::string input = std::string(kDemoLoginInput);
    int frame = 0;
    void operator()(int after, const std::string& action) {
        frame += after;
        input += std::to_string(frame) + ":" + action + ";";
        const size_t last = action.rfind(';');
        if (action.compare(last == std::string::npos ? 0 : last + 1, 4, "wait") == 0) frame = 0;
    }
    // A wait for WHAT, as the program's input script names it.
    void Wait(const std::string& what) {
        input += "wait " + what + ";";
        frame = 0;
    }
};

// Whether one of the client's lines matches the pattern (a regular expression); the lines
// when none does.
::testing::AssertionResult SentLine(const std::vector<std::string>& lines, const std::string& pattern);
