// The built programs, headless, against the scripted test server on loopback: what they
// send, what they draw, and that they end cleanly however the server behaves.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>

#include "e2e/programrun.h"

namespace {

constexpr char kLoginKeyRecord[] =
    "short 73 1 0 0 hex:0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20 i32:1000\n";

struct ProgramVersion {
    const char* name;
    const char* version;
};
constexpr ProgramVersion kProgramVersions[] = {{"zvmain", "1.01.40"}, {"vorlek", "1.01.25"}};
void PrintTo(const ProgramVersion& p, std::ostream* os) { *os << p.name; }

using Env = std::vector<std::pair<std::string, std::string>>;

bool Near(uint32_t rgb, int r, int g, int b, int tolerance = 16) {
    return std::abs(static_cast<int>(rgb >> 16 & 0xFF) - r) <= tolerance &&
           std::abs(static_cast<int>(rgb >> 8 & 0xFF) - g) <= tolerance &&
           std::abs(static_cast<int>(rgb & 0xFF) - b) <= tolerance;
}

std::string Hex(uint32_t rgb) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", rgb);
    return text;
}

// ---- launcher logins ----

struct LauncherCase {
    ProgramVersion program;
    std::vector<std::string> args;
    std::string expected;  // the login line without its version: "LOGIN3 %s hero tok123"
};

void PrintTo(const LauncherCase& c, std::ostream* os) {
    *os << c.program.name;
    for (const std::string& a : c.args) *os << ' ' << a;
}

std::string WithVersion(const std::string& pattern, const char* version) {
    std::string line = pattern;
    line.replace(line.find("%s"), 2, version);
    return line;
}

class LauncherLogin : public ::testing::TestWithParam<LauncherCase> {};

// Started by the launcher, the program takes the stored server (Enter on the server list),
// does the key exchange, and answers the login key with its launcher login line.
TEST_P(LauncherLogin, SendsItsLauncherLineWithItsVersion) {
    const LauncherCase& c = GetParam();
    ScriptedServer server(std::string("hello key\n") + kLoginKeyRecord);
    ASSERT_TRUE(server.Started());
    GameCopy game;
    ASSERT_TRUE(game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 0, false);

    ProgramRun run(c.program.name, c.args, game.Folder(), Env{{"ZV_CHARS_AT_START", "13"}});
    ASSERT_TRUE(run.Result().started) << run.Result().output;
    bool sent = server.WaitLine("C LOGIN", 8000);
    run.Signal(SIGTERM);
    const RunResult& r = run.Wait(5000);
    ASSERT_TRUE(sent) << "no login line; server log:\n" << server.Log() << "\n" << Describe(r);
    EXPECT_NE(server.Log().find("E key agreed"), std::string::npos) << server.Log();
    std::vector<std::string> expected = {WithVersion(c.expected, c.program.version)};
    EXPECT_EQ(server.ClientLines(), expected);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r);
}

std::vector<LauncherCase> LauncherCases() {
    std::vector<LauncherCase> cases;
    for (const ProgramVersion& p : kProgramVersions) {
        // Mode 1: "/N:account" and "/V:value" tokens.
        cases.push_back({p, {"run", "/N:hero", "/V:tok123"}, "LOGIN3 %s hero tok123"});
        // Mode 2: the whole argument is the ticket.
        cases.push_back({p, {"run", "ticket-42"}, "LOGIN2 %s ticket-42"});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Programs, LauncherLogin, ::testing::ValuesIn(LauncherCases()),
                         [](const ::testing::TestParamInfo<LauncherCase>& info) {
                             return std::string(info.param.program.name) + "_mode" +
                                    (info.param.args.size() == 3 ? "1" : "2");
                         });

// ---- start without an argument ----

class StartScreen : public ::testing::TestWithParam<ProgramVersion> {};

// NoUpdate=1 and no argument: the program runs, shows the server list (the test's one
// group and server, both selected), ends after the frames it was given with exit code 0.
TEST_P(StartScreen, ShowsTheServerListAndEndsAfterItsFrames) {
    GameCopy game;
    ASSERT_TRUE(game.Copied());
    game.WriteServerList(9);
    game.WriteConfig(9, 1, false);
    std::string shot = (game.dir().path() / "last.bmp").string();

    ProgramRun run(GetParam().name, {}, game.Folder(), Env{{"ZV_QUIT_AFTER_FRAMES", "40"}, {"ZV_SCREENSHOT_AT_EXIT", shot}});
    const RunResult& r = run.Wait(10000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r);

    BmpPicture picture;
    ASSERT_TRUE(picture.Load(shot)) << "no picture at " << shot << "\n" << Describe(r);
    ASSERT_EQ(picture.width, 800);
    ASSERT_EQ(picture.height, 600);
    // The sample game's server screen: light panels for the groups (left) and the servers
    // (right) on a dark gradient; the selected group and server rows are highlighted.
    struct Spot {
        int x, y, r, g, b;
        const char* what;
    };
    const Spot spots[] = {
        {225, 330, 200, 190, 170, "group panel"},
        {500, 350, 200, 190, 170, "server panel"},
        {140, 185, 90, 110, 160, "selected group row"},
        {570, 182, 90, 110, 160, "selected server row"},
        {40, 40, 38, 48, 77, "background, top"},
    };
    for (const Spot& s : spots)
        EXPECT_TRUE(Near(picture.At(s.x, s.y), s.r, s.g, s.b))
            << s.what << " at " << s.x << "," << s.y << " is " << Hex(picture.At(s.x, s.y));
}

INSTANTIATE_TEST_SUITE_P(Programs, StartScreen, ::testing::ValuesIn(kProgramVersions),
                         [](const ::testing::TestParamInfo<ProgramVersion>& info) { return std::string(info.param.name); });

// Without an argument and without NoUpdate the program hands off to the launcher; with no
// launcher in the folder it says so and ends with 1, before any frame.
TEST(HandOff, WithoutALauncherEndsWithOne) {
    GameCopy game;
    ASSERT_TRUE(game.Copied());
    game.WriteServerList(9);
    game.WriteConfig(9, 0, false);
    ProgramRun run("zvmain", {}, game.Folder(), Env{{"ZV_QUIT_AFTER_FRAMES", "1000"}});
    const RunResult& r = run.Wait(10000);
    ASSERT_TRUE(r.exited) << Describe(r);
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    const char* text = reinterpret_cast<const char*>(u8"遇到错误，请修复或重装客户端。");
    EXPECT_NE(r.output.find(text), std::string::npos) << r.output;
}

// ---- notices ----

// A loopback port that nothing listens on: bound, read back and closed again.
int ClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0) close(fd);
    return port;
}

class RefusedConnection : public ::testing::TestWithParam<ProgramVersion> {};

// Started by the launcher against a server whose port is closed: the connection is refused
// and the server list shows "连接错误" in the notice box, over the panels.
TEST_P(RefusedConnection, ShowsItsNoticeOverTheServerList) {
    int port = ClosedPort();
    ASSERT_GT(port, 0);
    GameCopy game;
    ASSERT_TRUE(game.Copied());
    game.WriteServerList(port);
    game.WriteConfig(port, 0, false);
    std::string shot = (game.dir().path() / "refused.bmp").string();

    ProgramRun run(GetParam().name, {"run", "ticket-42"}, game.Folder(),
                   Env{{"ZV_CHARS_AT_START", "13"}, {"ZV_QUIT_AFTER_FRAMES", "60"}, {"ZV_SCREENSHOT_AT_EXIT", shot}});
    const RunResult& r = run.Wait(15000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r);
    BmpPicture picture;
    ASSERT_TRUE(picture.Load(shot)) << Describe(r);

    // The box darkens both panels where it lies over them.
    for (int x : {250, 500}) EXPECT_TRUE(Near(picture.At(x, 330), 0x6B, 0x61, 0x52)) << x << ": " << Hex(picture.At(x, 330));
    // Its text is white, centred in the box.
    int white = 0;
    for (int y = 335; y < 362; ++y)
        for (int x = 365; x < 435; ++x) white += Near(picture.At(x, y), 255, 255, 255, 40) ? 1 : 0;
    EXPECT_GT(white, 150) << "white text pixels in the notice box";
}

INSTANTIATE_TEST_SUITE_P(Programs, RefusedConnection, ::testing::ValuesIn(kProgramVersions),
                         [](const ::testing::TestParamInfo<ProgramVersion>& info) { return std::string(info.param.name); });

// ---- hostile servers ----

struct HostileCase {
    const char* name;
    const char* script;
};

// Each script runs on the connection the program makes when it takes the server.
const HostileCase kHostile[] = {
    {"GarbageForHello", "garbage 600 1\n"},
    {"CutBeforeHello", "close\n"},
    {"HalfAHelloThenCut", "raw 0 0 0\nclose\n"},
    {"CutAfterKeyExchange", "hello key\nclose\n"},
    {"GarbageAfterKeyExchange", "hello key\ngarbage 4000 2\n"},
    {"GarbageInPlainModeInSmallPieces", "hello plain\nsplit 7 0\ngarbage 3000 3\n"},
    {"WrongTerminators", "hello key\nbadshort 73 1 0 0 zero:32 i32:1\nbadlong 20 1 2 3\n"},
    {"LongRecordLongerThanSentThenCut", "hello plain\nraw 0xff 0xff 0xff 0x7f 0x05 1 2 3\nclose\n"},
    {"LoginKeyThenGarbageThenCut", "hello key\nshort 73 1 0 0 zero:32 i32:1000\ngarbage 2000 4\nclose\n"},
    {"GarbageKeyBlob", "raw 0 0 0 0 1 0 0\npause 200\ngarbage 65 5\ngarbage 3000 6\n"},
    {"ShortSessionKey", "hello key keylen=16\nshort 73 1 0 0 zero:32 i32:1000\ngarbage 500 7\n"},
};

// All cases run at once, each with its own server and folder: the program connects (mode 2,
// Enter at the start), gets the server's bytes, and must still end by itself with exit
// code 0 after its frames.
TEST(HostileServer, NeverCrashesTheProgram) {
    struct Slot {
        std::unique_ptr<ScriptedServer> server;
        std::unique_ptr<GameCopy> game;
        std::unique_ptr<ProgramRun> run;
    };
    std::vector<Slot> slots;
    for (const HostileCase& c : kHostile) {
        Slot s;
        s.server = std::make_unique<ScriptedServer>(c.script);
        ASSERT_TRUE(s.server->Started()) << c.name;
        s.game = std::make_unique<GameCopy>();
        ASSERT_TRUE(s.game->Copied());
        s.game->WriteServerList(s.server->Port());
        s.game->WriteConfig(s.server->Port(), 0, false);
        s.run = std::make_unique<ProgramRun>("zvmain", std::vector<std::string>{"run", "ticket-42"}, s.game->Folder(),
                                             Env{{"ZV_CHARS_AT_START", "13"}, {"ZV_QUIT_AFTER_FRAMES", "150"}});
        slots.push_back(std::move(s));
    }
    for (size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE(kHostile[i].name);
        const RunResult& r = slots[i].run->Wait(20000);
        EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << slots[i].server->Log();
        EXPECT_TRUE(slots[i].server->WaitLine("E connected 1", 0)) << slots[i].server->Log();
    }
}

// ---- SIGTERM ----

struct TermCase {
    const char* name;
    const char* script;       // null: no server, the program stays on the server list
    const char* readyPrefix;  // server log line that shows the state is reached
};

const TermCase kTerm[] = {
    {"OnTheServerList", nullptr, nullptr},
    {"ConnectedServerSilent", "pause 60000\n", "E connected 1"},
    {"KeyExchangeServerSilent", "raw 0 0 0 0 1 0 0\npause 60000\n", "E connected 1"},
    {"LoggedInServerSilent", "hello key\nshort 73 1 0 0 zero:32 i32:1000\n", "C LOGIN2"},
};

void PrintTo(const TermCase& c, std::ostream* os) { *os << c.name; }

class Termination : public ::testing::TestWithParam<TermCase> {};

// SIGTERM asks the frame to quit: the program ends promptly with exit code 0 (the
// network thread blocked on a silent server does not hold it).
TEST_P(Termination, SigtermEndsTheProgramPromptly) {
    const TermCase& c = GetParam();
    std::unique_ptr<ScriptedServer> server;
    int port = 9;
    if (c.script != nullptr) {
        server = std::make_unique<ScriptedServer>(c.script);
        ASSERT_TRUE(server->Started());
        port = server->Port();
    }
    GameCopy game;
    ASSERT_TRUE(game.Copied());
    game.WriteServerList(port);
    // The frame writes "in Idle" to log.txt: the loop runs and the signal handlers are in.
    game.WriteConfig(port, 0, true);
    Env env;
    std::vector<std::string> args = {"run", "ticket-42"};
    if (server) env.push_back({"ZV_CHARS_AT_START", "13"});
    ProgramRun run("zvmain", args, game.Folder(), env);
    ASSERT_TRUE(run.Result().started);

    bool ready = false;
    for (uint64_t deadline = NowMs() + 30000; !ready && NowMs() < deadline && run.Running();) {
        std::ifstream log(game.Path("log.txt"));
        std::stringstream ss;
        ss << log.rdbuf();
        ready = ss.str().find("in Idle") != std::string::npos && (!server || server->WaitLine(c.readyPrefix, 0));
        if (!ready) usleep(10000);
    }
    uint64_t signalled = NowMs();
    run.Signal(SIGTERM);
    const RunResult& r = run.Wait(8000);
    double seconds = static_cast<double>(NowMs() - signalled) / 1000.0;
    ASSERT_TRUE(ready) << Describe(r) << (server ? "\nserver log:\n" + server->Log() : "");
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r);
    EXPECT_LT(seconds, 3.0) << Describe(r);
}

INSTANTIATE_TEST_SUITE_P(States, Termination, ::testing::ValuesIn(kTerm),
                         [](const ::testing::TestParamInfo<TermCase>& info) { return std::string(info.param.name); });

}  // namespace
