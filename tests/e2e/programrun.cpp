/*
 * Starts the game and a scripted Python server as child processes for end-to-end tests, then
 * gathers what they leave in files and judges it. A test starts the server first, because the port
 * it reports goes into the settings written to a private copy of the game folder, and the program
 * is then spawned in such a folder. Both process owners keep the child in pid_, where a value
 * above zero means it still has to be waited for. When the program ends, by itself or by the
 * timeout, its status and output are collected once into result_. The remaining functions build
 * server scripts from a base login script and compare screenshots by counting pixels in a
 * rectangle.
 */
#include "e2e/programrun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/wfile.h"
#include "support/demoscript.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

void SleepMs(int ms) { usleep(static_cast<useconds_t>(ms) * 1000); }

// The result points into the strings' own storage and ends with the null that posix_spawn expects,
// so the vector passed in must stay alive and unchanged until the spawn call has returned.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// A file that can't be opened gives an empty string, the same as an empty file.
std::string ProgramRunReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Variables the harness sets itself: a value left in the test's own environment must not
// reach the program.
bool OwnedVariable(const std::string& entry) {
    // The equals sign belongs to the prefix, so only the exact name matches: "ZV_HEADLESS=1" is
    // dropped, while "ZV_HEADLESS_X=1" would be kept.
    static const char* const kOwned[] = {"SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=", "ZV_HEADLESS=",
                                         "ZV_QUIT_AFTER_FRAMES=", "ZV_CHARS_AT_START=", "ZV_SCREENSHOT_AT_EXIT=",
                                         "ZV_INPUT_AT_START=", "ZV_PRINT_NOTICES=", "ZV_KEPT_GROUPS="};
    for (const char* p : kOwned)
        if (entry.rfind(p, 0) == 0) return true;
    return false;
}

}  // namespace

Rect CentredWindow(const std::string& pack, const std::string& picture, int area) {
    ScopedCwd cwd(fs::path(ZV_BINARY_DIR) / "game");
    const bool opened = WFile::OpenDataFile(pack.c_str()) == 0;
    // The sample art's pictures have the full header: "TCB+", width and height (16 bits each).
    uint8_t head[8] = {};
    bool read = false;
    {
        // The inner block ends the file's life before the pack it may come from is closed below.
        WFile file;
        uint32_t got = 0;
        read = file.Open(picture.c_str()) == 0 && file.Read(head, sizeof head, &got) == 0 && got == sizeof head;
    }
    if (opened) WFile::CloseDataFile(pack.c_str());
    if (!read || std::memcmp(head, "TCB+", 4) != 0) {
        ADD_FAILURE() << "no picture " << picture << " with a full header in " << pack;
        return {0, 0, 0, 0};
    }
    // The sizes are stored low byte first: bytes 0x2C 0x01 give 0x2C | 0x01 << 8 = 300.
    const int width = head[4] | head[5] << 8, height = head[6] | head[7] << 8;
    // A picture of 300 by 200 in an area of 600 gives x = 250 and y = 200, so the result is {250,
    // 200, 550, 400}. The right and bottom edges are exclusive, as the pixel loops below expect.
    const int x = (800 - width) / 2, y = (area - height) / 2;
    return {x, y, x + width, y + height};
}

// The monotonic clock keeps deadlines and run times right when the system's wall clock is changed
// during a test.
uint64_t NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

// Stretches a waiting time by a factor set at build time. WaitLine and Wait pass their timeouts
// through here, so callers give unscaled values.
int HarnessMs(int ms) {
#ifdef ZV_E2E_TIME_SCALE
    return ms * ZV_E2E_TIME_SCALE;
#else
    return ms;
#endif
}

// ---- server ----

ScriptedServer::ScriptedServer(const std::string& script, const std::vector<std::string>& options) {
    // The demo flow's played scripts lie beside the test's script, where "play" finds them.
    std::error_code ec;
    // With the error code, a missing folder just gives no entries, and a failed copy doesn't stop
    // the constructor.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ZV_SOURCE_DIR) + "/tools/server", ec))
        if (entry.path().extension() == ".script")
            std::filesystem::copy_file(entry.path(), dir_.path() / entry.path().filename(), ec);
    std::string scriptPath = dir_.Write("test.script", script);
    std::string logPath = (dir_.path() / "server.log").string();
    // Port 0 is no usable address for a client, so the real port has to be read back from the
    // server's first output line.
    std::vector<std::string> args = {"python3", std::string(ZV_SOURCE_DIR) + "/tools/server/zvserver.py",
                                     "--port", "0", "--script", scriptPath, "--log", logPath};
    args.insert(args.end(), options.begin(), options.end());
    int out[2];
    // Close-on-exec keeps both pipe ends out of the child. The duplicate made on descriptor 1
    // doesn't inherit that flag, so the server's standard output still reaches the pipe.
    if (pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    std::vector<char*> argv = Pointers(args);
    int rc = posix_spawn(&pid_, "/usr/bin/python3", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The test must give up its own write end: otherwise a server that dies early would never show
    // as end of file, and the loop below would run to its deadline.
    close(out[1]);
    if (rc != 0) {
        pid_ = -1;
        close(out[0]);
        return;
    }
    // The first line: "listening 127.0.0.1:<port>".
    std::string line;
    uint64_t deadline = NowMs() + 10000;
    // The short poll lets the deadline be checked while the server is silent. Reading single bytes
    // stops exactly at the line's end, and end of file or a read error also ends the loop.
    while (NowMs() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char c;
        if (read(out[0], &c, 1) != 1 || c == '\n') break;
        line += c;
    }
    close(out[0]);
    size_t colon = line.rfind(':');
    if (line.rfind("listening", 0) == 0 && colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
}

ScriptedServer::~ScriptedServer() {
    // The guard matters, because kill with -1 would signal every process the test may reach.
    // Waiting afterwards avoids a zombie and ensures that the server has ended before dir_ is
    // destroyed.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

std::string ScriptedServer::Log() const { return dir_.Read("server.log"); }

// Keeps the log lines that begin with "C " and strips that mark, so "C 12 5" becomes "12 5".
std::vector<std::string> ScriptedServer::ClientLines() const {
    std::vector<std::string> lines;
    std::istringstream in(Log());
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("C ", 0) == 0) lines.push_back(line.substr(2));
    return lines;
}

// Rereads the whole log in each round, so a line written before the call counts too, and even a
// timeout of 0 gets one look. The prefix is compared with the raw log line, including the mark
// that ClientLines removes.
bool ScriptedServer::WaitLine(const std::string& prefix, int timeoutMs) const {
    uint64_t deadline = NowMs() + static_cast<uint64_t>(HarnessMs(timeoutMs));
    for (;;) {
        std::istringstream in(Log());
        std::string line;
        while (std::getline(in, line))
            if (line.rfind(prefix, 0) == 0) return true;
        if (NowMs() >= deadline) return false;
        SleepMs(10);
    }
}

// ---- game copy ----

GameCopy::GameCopy() {
    std::error_code ec;
    fs::copy(fs::path(ZV_BINARY_DIR) / "game", dir_.path() / "game", fs::copy_options::recursive, ec);
    // This has to be settled before the removals below, which reuse ec and would overwrite the
    // result of the copy.
    copied_ = !ec && fs::exists(dir_.path() / "game" / "kq.ini");
    // What earlier runs left in the build's copy does not belong to a fresh start.
    for (const char* stale : {"kqclient.exe.lock", "record.txt", "log.txt"}) fs::remove(dir_.path() / "game" / stale, ec);
}

void GameCopy::WriteServerList(int port) const {
    std::ofstream out(Path("server.lst"), std::ios::binary | std::ios::trunc);
    out << "[E2E]\r\n127.0.0.1\r\nLocal 127.0.0.1 " << port << " 0 1\r\n[END]\r\n";
}

// Replaces the whole copied file, so settings not written here don't carry over from the build's
// copy.
void GameCopy::WriteConfig(int port, int noUpdate, bool writeLog) const {
    std::ofstream out(Path("kq.ini"), std::ios::binary | std::ios::trunc);
    out << "[LOGIN]\r\nNoUpdate=" << noUpdate << "\r\nWriteLog=" << (writeLog ? 1 : 0)
        << "\r\nRecord=0\r\nHost=127.0.0.1\r\nPort=" << port << "\r\n[CHS]\r\nLOCAL=1\r\n";
}

// ---- program ----

ProgramRun::ProgramRun(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                       const std::vector<std::pair<std::string, std::string>>& env) {
    std::string path = std::string(ZV_BINARY_DIR) + "/" + program;
    outputPath_ = (outDir_.path() / "output.txt").string();
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    // Inherited entries are filtered before the harness adds its own: with a name listed twice,
    // getenv commonly finds the earlier one, which would be the inherited value.
    std::vector<std::string> envp;
    for (char** e = environ; *e != nullptr; ++e)
        if (!OwnedVariable(*e)) envp.emplace_back(*e);
    envp.emplace_back("SDL_VIDEODRIVER=dummy");
    envp.emplace_back("SDL_AUDIODRIVER=dummy");
    envp.emplace_back("ZV_HEADLESS=1");
    // Every kept draw group is drawn and compared with what putting it back would show
    // (Reap fails the test on a difference), unless the test chooses the mode.
    bool keptMode = false;
    for (const auto& [name, value] : env) keptMode = keptMode || name == "ZV_KEPT_GROUPS";
    if (!keptMode) envp.emplace_back("ZV_KEPT_GROUPS=check");
    for (const auto& [name, value] : env) envp.push_back(name + "=" + value);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, outputPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Standard error shares the open file of standard output, and with it the write position, so
    // the two streams don't overwrite each other.
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    // The actions run in order and the program is started after them, so a relative program path
    // would be looked up inside this folder.
    posix_spawn_file_actions_addchdir_np(&fa, folder.c_str());
    std::vector<char*> a = Pointers(argv);
    std::vector<char*> e = Pointers(envp);
    startMs_ = NowMs();
    int rc = posix_spawn(&pid_, path.c_str(), &fa, nullptr, a.data(), e.data());
    posix_spawn_file_actions_destroy(&fa);
    // With pid_ at -1, Running returns false and Wait returns at once, and the reason for the
    // failure stands in the output that Describe prints.
    if (rc != 0) {
        pid_ = -1;
        result_.output = "posix_spawn " + path + ": " + std::strerror(rc);
        return;
    }
    result_.started = true;
}

ProgramRun::~ProgramRun() {
    // A program still running here is killed without Reap, so its output isn't read or checked.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

std::string ProgramRun::ProcFile(const std::string& name) const {
    if (pid_ <= 0) return "";
    std::ifstream in("/proc/" + std::to_string(pid_) + "/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Takes the status of a child that waitpid has already collected. Clearing pid_ first keeps later
// calls from signalling or waiting for a process number the system may have given to another
// process.
void ProgramRun::Reap(int status) {
    pid_ = -1;
    result_.seconds = static_cast<double>(NowMs() - startMs_) / 1000.0;
    if (WIFEXITED(status)) {
        result_.exited = true;
        result_.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result_.signal = WTERMSIG(status);
    }
    result_.output += ProgramRunReadFile(outputPath_);
    // The check applies only if the program printed this summary. A line ending in ", 0 differ"
    // passes; ", 10 differ" fails, because everything from the last comma on must be equal.
    const size_t kept = result_.output.find("kept groups at exit: ");
    if (kept != std::string::npos) {
        const std::string line = result_.output.substr(kept, result_.output.find('\n', kept) - kept);
        const size_t differ = line.rfind(", ");
        if (differ == std::string::npos || line.compare(differ, std::string::npos, ", 0 differ") != 0)
            ADD_FAILURE() << "a kept draw group's key missed a change: " << line;
    }
}

// More than a query: when the child has ended, this call collects it and fills result_ through
// Reap. WNOHANG makes waitpid return 0 while the child still runs.
bool ProgramRun::Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        Reap(status);
        return false;
    }
    return r == 0;
}

void ProgramRun::Signal(int sig) {
    if (pid_ > 0) kill(pid_, sig);
}

// The deadline is looked at only after Running, so a program that has just ended isn't counted as
// timed out. After a kill the blocking waitpid is short, and Reap still collects the output
// written so far. A second call returns the same result.
const RunResult& ProgramRun::Wait(int timeoutMs) {
    uint64_t deadline = NowMs() + static_cast<uint64_t>(HarnessMs(timeoutMs));
    while (Running()) {
        if (NowMs() >= deadline) {
            result_.timedOut = true;
            kill(pid_, SIGKILL);
            int status = 0;
            waitpid(pid_, &status, 0);
            Reap(status);
            break;
        }
        SleepMs(5);
    }
    return result_;
}

// The timeout is tested before the exit code and signal, since a run killed by Wait normally
// carries a signal as well and would otherwise be reported as a crash.
std::string Describe(const RunResult& r) {
    std::ostringstream s;
    if (!r.started) s << "not started";
    else if (r.timedOut) s << "killed after " << r.seconds << " s (timeout)";
    else if (r.exited) s << "exit code " << r.exitCode << " after " << r.seconds << " s";
    else s << "ended by signal " << r.signal << " after " << r.seconds << " s";
    s << "\n--- program output ---\n" << r.output;
    return s.str();
}

// ---- BMP ----

bool BmpPicture::Load(const std::string& path) {
    std::string b = ProgramRunReadFile(path);
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
    // Bytes are widened through uint8_t, because a signed char of 0x80 or more would spread its
    // sign bit over the higher bytes.
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
               static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
               static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
    };
    uint32_t offset = u32(10);
    int32_t w = static_cast<int32_t>(u32(18)), h = static_cast<int32_t>(u32(22));
    int bits = static_cast<uint8_t>(b[28]) | static_cast<uint8_t>(b[29]) << 8;
    if (bits != 24 || w <= 0 || h <= 0 || w > 4096 || h > 4096) return false;
    // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes (15 + 3)
    // & ~3 = 16.
    size_t row = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
    // The offset is compared first, so the unsigned subtraction can't wrap round.
    if (offset > b.size() || b.size() - offset < row * static_cast<size_t>(h)) return false;
    width = w;
    height = h;
    rgb.assign(static_cast<size_t>(w) * h * 3, 0);
    for (int y = 0; y < h; ++y) {
        const char* src = b.data() + offset + row * static_cast<size_t>(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            uint8_t* dst = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            // The file stores blue, green, red, so the outer two bytes change places.
            dst[0] = static_cast<uint8_t>(src[x * 3 + 2]);
            dst[1] = static_cast<uint8_t>(src[x * 3 + 1]);
            dst[2] = static_cast<uint8_t>(src[x * 3]);
        }
    }
    return true;
}

// Gives 0xRRGGBB. Outside the picture it returns 0, which callers can't tell from a black pixel.
uint32_t BmpPicture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}

// Counts a pixel once, however many channels differ. With a tolerance of 8, 0x102030 and 0x102038
// are equal, while 0x102039 counts as different.
int Differing(const BmpPicture& a, const BmpPicture& b, Rect r, int tolerance) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const uint32_t p = a.At(x, y), q = b.At(x, y);
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>(p >> shift & 0xFF) - static_cast<int>(q >> shift & 0xFF)) > tolerance) {
                    ++n;
                    break;
                }
        }
    return n;
}

int CountNear(const BmpPicture& p, Rect r, uint32_t colour) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const uint32_t c = p.At(x, y);
            const int dr = int(c >> 16 & 0xFF) - int(colour >> 16 & 0xFF), dg = int(c >> 8 & 0xFF) - int(colour >> 8 & 0xFF),
                      db = int(c & 0xFF) - int(colour & 0xFF);
            // Nearness is the squared distance over the three channels: 20 off in each gives 1200
            // and counts, while 39 off in one gives 1521 and doesn't.
            n += dr * dr + dg * dg + db * db < 1500 ? 1 : 0;
        }
    return n;
}

// The mask applies to both sides. With 0xF8F8F8 the low three bits of each channel are ignored, so
// 0xFFFFFF matches 0xF8F8F8.
int CountColour(const BmpPicture& p, Rect r, uint32_t colour, uint32_t mask) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) n += (p.At(x, y) & mask) == (colour & mask) ? 1 : 0;
    return n;
}

// The path is appended directly to the source folder, so it must begin with a slash. A missing
// file gives an empty string.
std::string ReadSourceFile(const std::string& path) {
    std::ifstream in(std::string(ZV_SOURCE_DIR) + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

const char kTownScene[] = "short 60 i16:100 i16:24 i16:22 \"text:\xe6\x96\xb0\xe6\x89\x8b\xe6\x9d\x91\" ; "
                          "short 7 i16:24 i16:22 ; event scene placed";

std::string LoginScriptWithScene(const std::string& scene) {
    std::string script = ReadSourceFile("/tools/server/login.script");
    const std::string play = "play scene.script";
    // The search resumes behind the inserted scene, so a scene that itself contains the play
    // command isn't expanded again. Other play commands stay in the script.
    for (size_t at = script.find(play); at != std::string::npos; at = script.find(play, at + scene.size()))
        script.replace(at, play.size(), scene);
    return script;
}

std::string QuietLoginScript(const std::string& rules) {
    const std::string scene =
        U8(u8"event entered ; short 60 i16:100 i16:24 i16:22 \"text:新手村\" ; short 7 i16:24 i16:22");
    std::string script = LoginScriptWith({});
    const std::string entered = "event entered";
    // The replacement begins with the very text searched for, so the search must skip all of it or
    // the loop would never end.
    for (size_t at = script.find(entered); at != std::string::npos; at = script.find(entered, at + scene.size()))
        script.replace(at, entered.size(), scene);
    return rules + script;
}

std::string LoginScriptWithMallKeeper(const std::vector<std::string>& played) {
    std::string script = LoginScriptWith(played);
    const std::string entry =
        std::string(" ; ") + kTownScene +
        U8(u8" ; short 105 128 i32:3220 i16:26 i16:21 2 128 1 i32:2001 0 0 i32:0 \"text:珍宝商人|||| 珍宝\" zero:39");
    const std::string entered = "event entered";
    // The search resumes inside the inserted text, beyond the event just handled. This works
    // because the entry is longer than the event's text and doesn't contain it.
    for (size_t at = script.find(entered); at != std::string::npos; at = script.find(entered, at + entry.size()))
        script.insert(at + entered.size(), entry);
    return script;
}

// Options lie 22 pixels apart, and the 11 adds half a row. Option 0 gives "380,422" and option 2
// gives "380,466".
std::string DialogueOption(int i) { return "380," + std::to_string(255 + 150 + 6 + 22 * i + 11); }

// The closing semicolon lets a test append further entries directly.
const char kDemoLoginInput[] = "5:key 13;wait login;3:click 448,266;4:key 27;5:chars demo;6:key 9;7:chars demo123;"
                               "8:key 13;wait selection;3:click 310,200;10:key 13;wait game;"
                               "wait shown OnLineMsgWnd;rclick 310,200;";

std::string LoginScriptWith(const std::vector<std::string>& played, const std::string& firstLineOnly) {
    std::string script = ReadSourceFile("/tools/server/login.script");
    for (const std::string& name : played) {
        const std::string joined = JoinedServerScript(name, name == firstLineOnly);
        const std::string play = "play " + name;
        for (size_t at = script.find(play); at != std::string::npos; at = script.find(play, at + joined.size()))
            script.replace(at, play.size(), joined);
    }
    // This comes last, because the named play commands must be found and replaced before the
    // script is passed on to have its plays removed.
    return WithoutPlays(script);
}

::testing::AssertionResult SentLine(const std::vector<std::string>& lines, const std::string& pattern) {
    // The pattern must match a whole line, not a part: "12 .*" accepts "12 5" but not "112 5". An
    // invalid pattern throws std::regex_error.
    const std::regex re(pattern);
    std::string all;
    for (const std::string& l : lines) {
        if (std::regex_match(l, re)) return ::testing::AssertionSuccess();
        all += l + "\n";
    }
    return ::testing::AssertionFailure() << "\"" << pattern << "\" not among the client's lines:\n" << all;
}
