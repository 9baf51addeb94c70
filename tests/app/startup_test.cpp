// Start-up and shut-down: the hand-off rule, LaunchMode, the progress log, the launcher
// update, the locale and code-page checks, the failure paths and their exit codes, a
// folder without game data, and a run of the real loop that must leave no thread behind.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/clientapp.h"
#include "core/clientconfig.h"
#include "app/startup.h"
#include "core/shellscreens.h"
#include "core/textconv.h"
#include "engine/wapp.h"
#include "platform/charset.h"
#include "platform/msgbox.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

// The ids of the process's threads.
std::set<std::string> Threads() {
    std::set<std::string> ids;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ids.insert(e->d_name);
        closedir(d);
    }
    return ids;
}

// Whether every thread of the process was there already at `before`: the threads a run
// started have ended. Threads of earlier tests may end meanwhile (their ping drivers are
// detached), and a joined thread can stay listed for a moment after it ended, so the list
// is read again until it holds no thread of its own (for at most ten seconds).
::testing::AssertionResult NoThreadBesides(const std::set<std::string>& before) {
    std::vector<std::string> added;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        added.clear();
        for (const std::string& id : Threads())
            if (before.count(id) == 0) added.push_back(id);
        if (added.empty()) return ::testing::AssertionSuccess();
        usleep(10000);
    }
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "threads still running:";
    for (const std::string& id : added) failure << " " << id;
    return failure;
}

// Rewrites a pack without one of its members (the pack layer has no writer of its own).
bool DropPackMember(const fs::path& pack, const std::string& member) {
    std::string command = "python3 -c \"import sys, zipfile\n"
                          "src = zipfile.ZipFile(sys.argv[1])\n"
                          "keep = [(i, src.read(i)) for i in src.infolist() if i.filename != sys.argv[2]]\n"
                          "src.close()\n"
                          "out = zipfile.ZipFile(sys.argv[1], 'w')\n"
                          "[out.writestr(i, d) for i, d in keep]\n"
                          "out.close()\" '" + pack.string() + "' '" + member + "'";
    return std::system(command.c_str()) == 0;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// A temp copy of the sample game, made the working directory for the test.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetMessageBoxHeadless(true);
        fs::copy(ZV_GAME_DIR, dir.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::remove(dir.path() / ".stamp");
        cwd = std::make_unique<ScopedCwd>(dir.path());
        options.programPath = (dir.path() / "zvmain").string();
        options.quitAfterFrames = 3;
        g_ClientConfig = ClientConfig();
    }
    void TearDown() override {
        SetMediaGraphFactory(nullptr);
        SetChineseFontCheck(nullptr);
        SetTraditionalDisplay(false);
        EngineSetBig5Text(false);
        g_ClientConfig = ClientConfig();
        cwd.reset();
    }
    void Ini(const std::string& login) { dir.Write("kq.ini", "[LOGIN]\r\n" + login); }
    // A stand-in launcher: a script that writes its arguments, one per line, to args.txt.
    void StandInLauncher() {
        std::string path = dir.Write("Halvern.exe", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\necho done >> \"$(dirname \"$0\")/args.txt\"\n");
        chmod(path.c_str(), 0755);
    }
    std::string WaitForArgs(int pid) {
        if (pid > 0) waitpid(pid, nullptr, 0);
        return fs::exists(dir.path() / "args.txt") ? dir.Read("args.txt") : "";
    }

    TempDir dir;
    std::unique_ptr<ScopedCwd> cwd;
    StartupOptions options;
};

}  // namespace

TEST(HandOffRule, Table) {
    struct Case {
        std::string line;
        int noUpdate;
        bool runs;
        int mode;
        std::string argument;
    } cases[] = {
        {"", 0, false, 0, ""},                       // no argument, NoUpdate 0: hand over
        {"", 1, true, 0, ""},                        // NoUpdate 1 runs without argument
        {"ab", 0, true, 0, ""},                      // two characters
        {"xyz", 0, true, 0, ""},                     // three characters
        {"abcdefghij", 0, false, 2, "efghij"},       // none of r, a, n in place
        {"abcdefghij", 1, false, 2, "efghij"},       // whatever NoUpdate says
        {"rxxx/N:abc", 0, true, 1, "/N:abc"},        // 'r' first, slash N colon from the fifth
        {"rxx/N:abc", 0, true, 2, "N:abc"},          // slash fourth: the argument begins with N
        {"rxxx", 0, true, 2, ""},                    // exactly four: empty argument, mode 2
        {"xaxx/V:1", 0, true, 1, "/V:1"},            // 'a' second
        {"xxnx/V", 0, true, 2, "/V"},                // 'n' third; "/V" alone is mode 2
        {"rxxx/X:1", 0, true, 2, "/X:1"},            // neither V nor N
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClientRunsFor(c.line, c.noUpdate), c.runs) << c.line;
        std::string arg = "junk";
        EXPECT_EQ(LaunchModeFor(c.line, &arg), c.mode) << c.line;
        EXPECT_EQ(arg, c.argument) << c.line;
    }
    std::string longLine = "r" + std::string(255, 'x');
    EXPECT_TRUE(ClientRunsFor(longLine, 0));
    std::string arg = "junk";
    EXPECT_EQ(LaunchModeFor(longLine, &arg), 0);
    EXPECT_EQ(arg, "");
    EXPECT_EQ(LaunchModeFor(longLine.substr(0, 255), &arg), 2);
}

TEST(CodePage, FollowsTheLocale) {
    struct Case {
        const char* lang;
        int acp;
    } cases[] = {{"zh_TW.UTF-8", 950}, {"zh_HK.Big5", 950}, {"zh_CN.UTF-8", 936}, {"en_US.UTF-8", 936}, {"C", 936}};
    const char* oldAll = getenv("LC_ALL");
    std::string saved = oldAll ? oldAll : "";
    for (const Case& c : cases) {
        setenv("LC_ALL", c.lang, 1);
        EXPECT_EQ(GetACP(), c.acp) << c.lang;
    }
    if (oldAll) setenv("LC_ALL", saved.c_str(), 1); else unsetenv("LC_ALL");
}

TEST_F(StartupTest, EmptyCommandLineHandsOverToTheLauncherWithNoArguments) {
    Ini("NoUpdate=0\r\n");
    StandInLauncher();
    EXPECT_EQ(WinMain(options), 1);
    EXPECT_FALSE(LastStartupReport().ranLoop);
    EXPECT_EQ(WaitForArgs(LastStartupReport().launcherPid), "done\n");
}

TEST_F(StartupTest, UnmarkedCommandLineHandsOverItsWordsAsAnArgumentVector) {
    Ini("NoUpdate=1\r\n");
    StandInLauncher();
    options.args = {"abcdefghij", "$(touch pwned)", "x;y"};
    EXPECT_EQ(WinMain(options), 1);
    EXPECT_EQ(WaitForArgs(LastStartupReport().launcherPid), "abcdefghij\n$(touch pwned)\nx;y\ndone\n");
    EXPECT_FALSE(fs::exists(dir.path() / "pwned"));  // never through a shell
}

TEST_F(StartupTest, MissingLauncherShowsTheErrorAndStops) {
    Ini("NoUpdate=0\r\n");
    EXPECT_EQ(WinMain(options), 1);
    EXPECT_STREQ(LastMessageBoxText(), "遇到错误，请修复或重装客户端。");
    // With the progress log on the failure is logged and the hand-off ends as usual.
    Ini("NoUpdate=0\r\nWriteLog=1\r\n");
    EXPECT_EQ(WinMain(options), 1);
    std::vector<std::string> lines = Lines(dir.Read("log.txt"));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "execute play.exe error !");
    EXPECT_EQ(lines.back(), "run Halvern.exe and execute Tessaran.exe !");
    EXPECT_EQ(lines[lines.size() - 3], "read ini setting");
}

TEST_F(StartupTest, ProgressLogLinesInOrderAndLaunchMode) {
    Ini("NoUpdate=0\r\nWriteLog=1\r\n");
    options.args = {"rxxx/N:abc"};
    const std::set<std::string> before = Threads();
    EXPECT_EQ(WinMain(options), 0);
    EXPECT_TRUE(LastStartupReport().ranLoop);
    EXPECT_EQ(LastStartupReport().launchMode, 1);
    EXPECT_STREQ(LaunchArgument(), "/N:abc");
    std::vector<std::string> lines = Lines(dir.Read("log.txt"));
    std::vector<std::string> expected = {"program start !", "start scan process", "end scan process", "check version",
                                         "check update for Halvern.exe", "read ini setting", "new main object",
                                         "new 4 window", "new wingame", "new hero", "CreateMainWindow succeed !",
                                         "Execute"};
    ASSERT_GE(lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
    // Then each frame: "in Idle" and the draw lines of the screens shown (the server list).
    std::vector<std::string> frames(lines.begin() + static_cast<long>(expected.size()), lines.end());
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0], "in Idle");
    EXPECT_EQ(std::count(frames.begin(), frames.end(), "in Idle"), 3);
    for (const std::string& f : frames)
        EXPECT_TRUE(f == "in Idle" || f == "menulogin draw" || f == "menuserver draw" || f == "menuserperson draw" ||
                    f == "game draw")
            << f;
    // Declined offers are asked again on the next start; the network thread is gone.
    EXPECT_TRUE(NoThreadBesides(before));
    EXPECT_TRUE(fs::exists(dir.path() / "txt"));
}

TEST_F(StartupTest, PendingLauncherUpdateReplacesTheLauncher) {
    Ini("NoUpdate=1\r\nWriteLog=1\r\n");
    dir.Write("Halvern.exe", "old");
    dir.Write("play.tmp", std::string(200000, 'n'));
    EXPECT_EQ(WinMain(options), 0);
    EXPECT_FALSE(fs::exists(dir.path() / "play.tmp"));
    EXPECT_EQ(dir.Read("Halvern.exe"), std::string(200000, 'n'));
    std::string log = dir.Read("log.txt");
    EXPECT_LT(log.find("check update for Halvern.exe\nupdate Halvern.exe succeed\nread ini setting\n"), log.size());
}

TEST_F(StartupTest, PlayTmpThatIsNoRegularFileIsLeftAlone) {
    Ini("NoUpdate=1\r\n");
    dir.Write("Halvern.exe", "old");
    fs::create_directory(dir.path() / "play.tmp");
    EXPECT_EQ(WinMain(options), 0);
    EXPECT_EQ(dir.Read("Halvern.exe"), "old");
    EXPECT_TRUE(fs::is_directory(dir.path() / "play.tmp"));
}

// A running launcher is ended for its pending update; the client asks to be started again
// and ends with 0, as after a run, not with the code of a start that stopped.
TEST_F(StartupTest, RunningLauncherIsEndedAndTheClientStops) {
    Ini("NoUpdate=1\r\n");
    fs::copy_file("/bin/sleep", dir.path() / "Halvern.exe");
    dir.Write("play.tmp", "new");
    pid_t pid = fork();
    if (pid == 0) {
        std::string exe = (dir.path() / "Halvern.exe").string();
        execl(exe.c_str(), "Halvern.exe", "30", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    // Wait until the child runs the launcher's executable.
    std::string exeLink = "/proc/" + std::to_string(pid) + "/exe";
    for (int i = 0; i < 200; ++i) {
        std::error_code ec;
        if (fs::read_symlink(exeLink, ec) == dir.path() / "Halvern.exe") break;
        usleep(10000);
    }
    EXPECT_EQ(WinMain(options), 0);
    EXPECT_FALSE(LastStartupReport().ranLoop);
    EXPECT_STREQ(LastMessageBoxText(), "请重新打开游戏");
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(fs::exists(dir.path() / "play.tmp"));  // applied on the next start
}

TEST_F(StartupTest, MediaGraphFailureShowsItsMessageAndDoesNotRunTheLoop) {
    Ini("NoUpdate=1\r\n");
    SetMediaGraphFactory([]() -> std::unique_ptr<MediaGraph> { return nullptr; });
    const std::set<std::string> before = Threads();
    EXPECT_EQ(WinMain(options), kExitFailed);
    EXPECT_FALSE(LastStartupReport().ranLoop);
    EXPECT_STREQ(LastMessageBoxText(), "Unable to create DirectShow Graph Builder object");
    EXPECT_STREQ(LastMessageBoxCaption(), "Error");
    EXPECT_TRUE(NoThreadBesides(before));
}

TEST_F(StartupTest, NoChineseFontOffersTheLanguageFilesOnce) {
    Ini("NoUpdate=1\r\n");
    SetChineseFontCheck([] { return false; });
    // The headless box answers Yes: the program ends, as after the control panel.
    EXPECT_EQ(WinMain(options), 1);
    EXPECT_STREQ(LastMessageBoxCaption(), "Warnning");
    // Declined before (LOCAL 1): no box, the client runs and writes LOCAL back to 0.
    dir.Write("kq.ini", "[LOGIN]\r\nNoUpdate=1\r\n[CHS]\r\nLOCAL=1\r\n");
    SetMessageBoxHeadless(true);
    EXPECT_EQ(WinMain(options), 0);
    EXPECT_TRUE(LastStartupReport().ranLoop);
    EXPECT_NE(dir.Read("kq.ini").find("LOCAL=0"), std::string::npos);
}

TEST_F(StartupTest, TraditionalLocaleWritesSystemOne) {
    Ini("NoUpdate=1\r\n");
    const char* oldAll = getenv("LC_ALL");
    std::string saved = oldAll ? oldAll : "";
    setenv("LC_ALL", "zh_TW.UTF-8", 1);
    EXPECT_EQ(WinMain(options), 0);
    EXPECT_NE(dir.Read("kq.ini").find("System=1"), std::string::npos);
    EXPECT_EQ(g_ClientConfig.System, 1);
    EXPECT_TRUE(EngineBig5Text());
    setenv("LC_ALL", "zh_CN.UTF-8", 1);
    EXPECT_EQ(WinMain(options), 0);
    EXPECT_NE(dir.Read("kq.ini").find("System=0"), std::string::npos);
    if (oldAll) setenv("LC_ALL", saved.c_str(), 1); else unsetenv("LC_ALL");
}

// The real program, headless, in a temp copy of the game: it ends after a number of
// frames, and on SIGTERM.
TEST_F(StartupTest, RealProgramRunsHeadlessAndStops) {
    fs::path program = fs::path(ZV_GAME_DIR).parent_path() / "zvmain";
    if (!fs::exists(program)) GTEST_SKIP() << "zvmain not built";
    Ini("NoUpdate=1\r\nWriteLog=1\r\n");
    auto frameRan = [&] { return dir.Read("log.txt").find("in Idle") != std::string::npos; };
    auto run = [&](const char* quitAfter, bool terminate) {
        pid_t pid = fork();
        if (pid == 0) {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("ZV_HEADLESS", "1", 1);
            if (quitAfter) setenv("ZV_QUIT_AFTER_FRAMES", quitAfter, 1); else unsetenv("ZV_QUIT_AFTER_FRAMES");
            execl(program.c_str(), "zvmain", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (terminate) {
            // Once a frame has run (it logs "in Idle") the loop is up: end it.
            for (int i = 0; i < 2000 && !frameRan(); ++i) usleep(10000);
            kill(pid, SIGTERM);
        }
        int status = -1;
        for (int i = 0; i < 3000; ++i) {  // 30 s at most
            if (waitpid(pid, &status, WNOHANG) == pid) return status;
            usleep(10000);
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    };
    int status = run("20", false);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(frameRan());
    fs::remove(dir.path() / "log.txt");
    status = run(nullptr, true);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(StartupTest, MissingWordListEndsTheLoopAtOnceExceptInTheTraditionalMode) {
    Ini("NoUpdate=1\r\nWriteLog=1\r\n");
    ASSERT_TRUE(DropPackMember(dir.path() / "menu" / "share.dat", "menu/share/newmap.txt"));
    EXPECT_EQ(WinMain(options), kExitFailed);
    EXPECT_STREQ(LastMessageBoxText(), "关键文件newmap.txt损坏,程序无法初始化,请重新更新!");
    EXPECT_EQ(dir.Read("log.txt").find("in Idle"), std::string::npos);  // no frame ran
    // Traditional Chinese: no word filter, and the missing list does not stop the client.
    const char* oldAll = getenv("LC_ALL");
    std::string saved = oldAll ? oldAll : "";
    setenv("LC_ALL", "zh_HK.UTF-8", 1);
    SetMessageBoxHeadless(true);
    EXPECT_EQ(WinMain(options), 0);
    EXPECT_NE(dir.Read("log.txt").find("in Idle"), std::string::npos);
    if (oldAll) setenv("LC_ALL", saved.c_str(), 1); else unsetenv("LC_ALL");
}

TEST_F(StartupTest, TheLoopServesTheDispatchersShellOperations) {
    Ini("NoUpdate=0\r\n");
    options.args = {"rxxx/V:9"};
    static int seenMode = -1;
    static bool seenFull = true;
    options.beforeLoop = [] {
        seenMode = AppShell().LaunchMode();
        seenFull = AppShell().IsFullScreen();
        AppShell().PostQuit();  // the dispatcher's quit ends the loop
    };
    options.quitAfterFrames = 0;
    EXPECT_EQ(WinMain(options), 0);
    EXPECT_EQ(seenMode, 1);
    EXPECT_FALSE(seenFull);
    EXPECT_EQ(AppShell().LaunchMode(), 0);  // the application object went with the run
}

// A folder without the game's data (no "menu/share.dat"): one message in Chinese and
// English, exit code 2, and nothing written into the folder, not even where a stale
// "kq.ini" sits; the traditional-Chinese locale and a machine without a Chinese font
// change neither.
// A program path without a folder: the one message, and the code of a start that stopped
// before running.
TEST(NoGameData, ProgramWithoutAFolderStopsWithOne) {
    SetMessageBoxHeadless(true);
    TempDir dir;
    ScopedCwd cwd(dir.path());
    StartupOptions options;
    options.programPath = "zvmain";
    EXPECT_EQ(WinMain(options), kExitStopped);
    EXPECT_FALSE(LastStartupReport().ranLoop);
    EXPECT_STREQ(LastMessageBoxText(), "请在游戏目录或者用快捷方式执行游戏");
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(NoGameData, OneMessageAndTheFolderStaysAsItWas) {
    SetMessageBoxHeadless(true);
    struct Case {
        const char* what;
        const char* kqIni;  // null: none
        bool chineseFont;
        const char* lang;
    } cases[] = {
        {"empty folder", nullptr, true, "zh_CN.UTF-8"},
        {"stale kq.ini", "[LOGIN]\r\nNoUpdate=1\r\nWriteLog=1\r\n", true, "zh_CN.UTF-8"},
        {"no Chinese font", nullptr, false, "en_US.UTF-8"},
        {"traditional", nullptr, true, "zh_TW.UTF-8"},
    };
    const char* oldAll = getenv("LC_ALL");
    std::string saved = oldAll ? oldAll : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        if (c.kqIni != nullptr) dir.Write("kq.ini", c.kqIni);
        fs::create_directory(dir.path() / "menu");  // a folder alone holds no data
        ScopedCwd cwd(dir.path());
        setenv("LC_ALL", c.lang, 1);
        static bool font;
        font = c.chineseFont;
        SetChineseFontCheck([] { return font; });
        StartupOptions options;
        options.programPath = (dir.path() / "zvmain").string();
        testing::internal::CaptureStderr();
        EXPECT_EQ(WinMain(options), kExitStopped);
        std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(LastStartupReport().ranLoop);
        std::string text = GbkToUtf8(LastMessageBoxText());
        EXPECT_NE(text.find(reinterpret_cast<const char*>(u8"这个文件夹里没有游戏数据")), std::string::npos) << text;
        EXPECT_NE(text.find("There is no game data (menu/share.dat) in this folder:\n" + dir.str()), std::string::npos)
            << text;
        // The one message is all it printed.
        EXPECT_EQ(printed.find("There is no game data"), printed.rfind("There is no game data")) << printed;
        EXPECT_EQ(printed.find("zv:"), std::string::npos) << printed;
        std::vector<std::string> left;
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            left.push_back(fs::relative(e.path(), dir.path()).string());
        std::vector<std::string> expected = {"menu"};
        if (c.kqIni != nullptr) expected.insert(expected.begin(), "kq.ini");
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, expected);
        if (c.kqIni != nullptr) {
            EXPECT_EQ(dir.Read("kq.ini"), c.kqIni);
        }
    }
    SetChineseFontCheck(nullptr);
    if (oldAll) setenv("LC_ALL", saved.c_str(), 1); else unsetenv("LC_ALL");
    // A loose "menu/share" folder is game data as much as the pack.
    TempDir loose;
    fs::create_directories(loose.path() / "Menu" / "Share");
    EXPECT_TRUE(FolderHasGameData(loose.str()));
    EXPECT_FALSE(FolderHasGameData((loose.path() / "Menu").string()));
}
