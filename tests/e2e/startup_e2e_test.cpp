// The built programs at start-up, headless: what a folder without game data, a damaged
// key file, a pending launcher update and the sample game's start print, what they leave
// behind, and their exit codes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "e2e/programrun.h"
#include "support/shots.h"

namespace fs = std::filesystem;

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

const char* StartupU8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

size_t StartupCount(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder)) names.push_back(fs::relative(e.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

// Rewrites a pack without one of its members.
bool DropPackMember(const std::string& pack, const std::string& member) {
    std::string command = "python3 -c \"import sys, zipfile\n"
                          "src = zipfile.ZipFile(sys.argv[1])\n"
                          "keep = [(i, src.read(i)) for i in src.infolist() if i.filename != sys.argv[2]]\n"
                          "src.close()\n"
                          "out = zipfile.ZipFile(sys.argv[1], 'w')\n"
                          "[out.writestr(i, d) for i, d in keep]\n"
                          "out.close()\" '" + pack + "' '" + member + "'";
    return std::system(command.c_str()) == 0;
}

// The header offset and name of the first member of a pack whose header starts at or
// after a byte (a line "OFFSET NAME" from the zip's own directory); {-1, ""} for none.
std::pair<long, std::string> MemberFrom(const std::string& pack, long from) {
    const std::string command = "python3 -c \"import sys, zipfile\n"
                                "m = [(i.header_offset, i.filename) for i in zipfile.ZipFile(sys.argv[1]).infolist()]\n"
                                "m = sorted(x for x in m if x[0] >= int(sys.argv[2]))\n"
                                "print(*(m[0] if m else (-1, '')))\" '" + pack + "' " + std::to_string(from);
    std::FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return {-1, ""};
    char line[512] = {};
    const bool got = std::fgets(line, sizeof line, p) != nullptr;
    pclose(p);
    if (!got) return {-1, ""};
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    const size_t space = text.find(' ');
    if (space == std::string::npos) return {-1, ""};
    return {std::stol(text.substr(0, space)), text.substr(space + 1)};
}

// The bytes [from, from + count) of a file XORed with a mask, in place.
bool XorBytes(const std::string& path, long from, long count, char mask) {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    std::string bytes(static_cast<size_t>(count), '\0');
    f.seekg(from);
    if (!f.read(bytes.data(), count)) return false;
    for (char& c : bytes) c = static_cast<char>(c ^ mask);
    f.seekp(from);
    return static_cast<bool>(f.write(bytes.data(), count));
}

class NoGameData : public ::testing::TestWithParam<const char*> {};

// Started in a folder without the game's data, the program says so once, in Chinese and
// in English, writes nothing there (no kq.ini, lock, log or "txt" folder) and ends with 1,
// as a start that stopped before running, before any frame.
TEST_P(NoGameData, OneMessageNothingWrittenExitOne) {
    TempDir folder;
    folder.Write("notes.txt", "mine");
    ProgramRun run(GetParam(), {"run", "ticket-42"}, folder.str(), Env{{"ZV_QUIT_AFTER_FRAMES", "20"}});
    const RunResult& r = run.Wait(10000);
    ASSERT_TRUE(r.exited) << Describe(r);
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    EXPECT_EQ(StartupCount(r.output, StartupU8(u8"这个文件夹里没有游戏数据")), 1u) << r.output;
    EXPECT_EQ(StartupCount(r.output, "There is no game data (menu/share.dat) in this folder:\n" + folder.str()), 1u)
        << r.output;
    EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"notes.txt"});
}

INSTANTIATE_TEST_SUITE_P(Programs, NoGameData, ::testing::Values("zvmain", "vorlek"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A pending launcher update while the launcher still runs: each program ends the launcher,
// asks to be started again ("请重新打开游戏") and ends with 0 before any frame, leaving
// "play.tmp" for the next start.
TEST(LauncherUpdate, RunningLauncherIsEndedAndTheProgramEndsWithZero) {
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        GameCopy game;
        ASSERT_TRUE(game.Copied());
        game.WriteServerList(9);
        game.WriteConfig(9, 1, true);
        const fs::path launcher = game.Path("Halvern.exe");
        fs::copy_file("/bin/sleep", launcher);
        std::ofstream(game.Path("play.tmp"), std::ios::binary) << "new launcher";
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            execl(launcher.c_str(), "Halvern.exe", "60", static_cast<char*>(nullptr));
            _exit(127);
        }
        // The launcher runs once its process shows the launcher's executable.
        const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
        for (int i = 0; i < 500; ++i) {
            std::error_code ec;
            if (fs::read_symlink(exe, ec) == launcher) break;
            usleep(10000);
        }
        ProgramRun run(program, {}, game.Folder(), Env{{"ZV_QUIT_AFTER_FRAMES", "20"}});
        const RunResult& r = run.Wait(10000);
        // The launcher ends with the program (or is ended here, the test failing).
        int status = 0;
        bool reaped = false;
        for (uint64_t until = NowMs() + HarnessMs(5000); !reaped && NowMs() < until; usleep(10000))
            reaped = waitpid(pid, &status, WNOHANG) == pid;
        const bool ended = reaped && WIFSIGNALED(status);
        if (!reaped) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        ASSERT_TRUE(r.exited) << Describe(r);
        EXPECT_EQ(r.exitCode, 0) << Describe(r);
        EXPECT_TRUE(ended) << "the launcher was not ended";
        EXPECT_EQ(StartupCount(r.output, StartupU8(u8"请重新打开游戏")), 1u) << r.output;
        EXPECT_TRUE(fs::exists(game.Path("play.tmp")));
        const std::string log = game.dir().Read("game/log.txt");
        EXPECT_NE(log.find("check update for Halvern.exe"), std::string::npos) << log;
        EXPECT_EQ(log.find("read ini setting"), std::string::npos) << log;  // it stopped at the update
    }
}

// A damaged key file: the shared pack without its word list. The program shows its message
// and ends with 2 before its first frame, not with 0 as after a run.
TEST(DamagedKeyFile, EndsWithTwoAfterItsMessage) {
    GameCopy game;
    ASSERT_TRUE(game.Copied());
    game.WriteServerList(9);
    game.WriteConfig(9, 1, true);
    ASSERT_TRUE(DropPackMember(game.Path("menu/share.dat"), "menu/share/newmap.txt"));
    ProgramRun run("zvmain", {}, game.Folder(), Env{{"ZV_QUIT_AFTER_FRAMES", "20"}});
    const RunResult& r = run.Wait(10000);
    ASSERT_TRUE(r.exited) << Describe(r);
    EXPECT_EQ(r.exitCode, 2) << Describe(r);
    EXPECT_EQ(StartupCount(r.output, StartupU8(u8"关键文件newmap.txt损坏,程序无法初始化,请重新更新!")), 1u) << r.output;
    std::string log = game.dir().Read("game/log.txt");
    EXPECT_NE(log.find("Execute"), std::string::npos) << log;
    EXPECT_EQ(log.find("in Idle"), std::string::npos) << log;  // no frame ran
}

// Damaged packs are named with what is wrong with them: the shared pack whose end record
// was damaged in place (its size kept) is the file the only message box blames, and it is
// not called cut short; a folder where the effects pack belongs is a folder, not a
// missing pack, and the start goes on without it; the effects pack overwritten after its
// first 64 bytes, its size kept, is damaged from its second member on, not cut short.
TEST(DamagedPacks, TheMessagesNameTheFileAndHowItIsWrong) {
    enum Damage { kEndRecord, kFolder, kOverwritten };
    struct Case {
        const char* pack;
        Damage damage;
        int exitCode;
        const char* printed;  // the pack's line
        const char* box;      // the message box's text, "" for none
    };
    const Case cases[] = {
        {"menu/share.dat", kEndRecord, 2, "data pack \"menu/share.dat\" cannot be read: the archive's end record is damaged",
         StartupU8(u8"关键文件menu/share.dat损坏,程序无法初始化,请重新更新!")},
        {"perform.dat", kFolder, 0, "data pack \"perform.dat\" is a folder, not a pack", ""},
        {"perform.dat", kOverwritten, 0, "data pack \"perform.dat\" cannot be read: the archive's end record is missing; "
                                         "the archive is damaged from byte ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pack);
        GameCopy game;
        ASSERT_TRUE(game.Copied());
        game.WriteServerList(9);
        game.WriteConfig(9, 1, false);
        const std::string path = game.Path(c.pack);
        if (c.damage == kFolder) {
            fs::remove(path);
            fs::create_directories(fs::path(path) / "perform");
        } else if (c.damage == kOverwritten) {
            const auto size = static_cast<long>(fs::file_size(path));
            ASSERT_TRUE(XorBytes(path, 64, size - 64, 0x5A));
        } else {
            std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
            f.seekg(-22, std::ios::end);
            const char signature = static_cast<char>(f.get());
            f.seekp(-22, std::ios::end);
            f.put(static_cast<char>(signature ^ 0x40));
        }
        ProgramRun run("zvmain", {}, game.Folder(), Env{{"ZV_QUIT_AFTER_FRAMES", "10"}});
        const RunResult& r = run.Wait(10000);
        ASSERT_TRUE(r.exited) << Describe(r);
        EXPECT_EQ(r.exitCode, c.exitCode) << Describe(r);
        EXPECT_EQ(StartupCount(r.output, c.printed), 1u) << r.output;
        EXPECT_EQ(r.output.find("cut short"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("not found"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("newmap.txt"), std::string::npos) << r.output;
        if (c.box[0] != '\0') {
            EXPECT_EQ(StartupCount(r.output, c.box), 1u) << r.output;
        }
    }
}

class DamagedMember : public ::testing::TestWithParam<const char*> {};

// A hundred bytes of the shared pack damaged in place from byte 13100 on, where a member's
// header begins (not the key file's): the start names the pack and that member, reads the word list and the
// rest beside it, and runs its frames.
TEST_P(DamagedMember, TheSharedPackLosesThatMemberAlone) {
    GameCopy game;
    ASSERT_TRUE(game.Copied());
    game.WriteServerList(9);
    game.WriteConfig(9, 1, false);
    const std::string pack = game.Path("menu/share.dat");
    // The first member from there on that is not the key file, which stops the start.
    auto [at, member] = MemberFrom(pack, 13100);
    while (at >= 13100 && member.find("newmap.txt") != std::string::npos) std::tie(at, member) = MemberFrom(pack, at + 1);
    ASSERT_GE(at, 13100) << "the sample game's shared pack is too small";
    ASSERT_TRUE(XorBytes(pack, at, 100, 0x5A));
    ProgramRun run(GetParam(), {}, game.Folder(), Env{{"ZV_QUIT_AFTER_FRAMES", "10"}});
    const RunResult& r = run.Wait(10000);
    ASSERT_TRUE(r.exited) << Describe(r);
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_EQ(StartupCount(r.output, "data pack \"menu/share.dat\": member \"" + member + "\" is damaged"), 1u)
        << member << "\n" << r.output;
    EXPECT_EQ(r.output.find(StartupU8(u8"关键文件")), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("newmap.txt"), std::string::npos) << r.output;
}

// The game screen with one member of the HUD's pack damaged (four bytes of its header's
// signature): the picture differs from the intact pack's in that member's place alone, the
// GM help button at the top right (the pointer aside, which may stand in another phase of
// its animation), and the damage is said once however often the pack is registered. The
// pack layer is the same in both programs: the first shows it.
TEST(DamagedPacks, TheHudLosesTheDamagedPictureAlone) {
    const std::string shots[] = {FreshShotPath("hud_intact.bmp"), FreshShotPath("hud_damaged.bmp")};
    std::string output;
    for (int damaged = 0; damaged < 2; ++damaged) {
        DemoGame demo(QuietLoginScript(""));
        ASSERT_TRUE(demo.Ready());
        if (damaged == 1) {
            const std::string pack = demo.game.Path("menu/main.dat");
            long at = -1;
            for (long from = 0; at < 0; ++from) {
                const auto [offset, member] = MemberFrom(pack, from);
                ASSERT_GE(offset, 0) << "no GM help button in the HUD's pack";
                if (member == "menu/main/gm.tca") at = offset;
                from = offset;
            }
            ASSERT_TRUE(XorBytes(pack, at, 4, 0x5A));
        }
        const std::string input = std::string(kDemoLoginInput) + "move 400,300;60:shot " + shots[damaged] + ";quit";
        ProgramRun run("zvmain", {}, demo.game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
        const RunResult& r = run.Wait(60000);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << demo.server.Log();
        if (damaged == 1) output = r.output;
    }
    EXPECT_EQ(StartupCount(output, "data pack \"menu/main.dat\": member \"menu/main/gm.tca\" is damaged"), 1u) << output;
    BmpPicture intact, damaged;
    ASSERT_TRUE(intact.Load(shots[0]) && damaged.Load(shots[1]));
    constexpr Rect kGmButton = {760, 14, 800, 54};  // the button at (772, 26)
    constexpr Rect kPointer = {395, 295, 445, 345};
    const int inButton = Differing(intact, damaged, kGmButton);
    EXPECT_GT(inButton, 0);
    EXPECT_EQ(Differing(intact, damaged, {0, 0, 800, 600}) - inButton - Differing(intact, damaged, kPointer), 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, DamagedMember, ::testing::Values("zvmain", "vorlek"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The sample game holds every pack the start opens: the start prints nothing about data
// packs, and runs its frames.
TEST(SampleGameStart, PrintsNoPackWarning) {
    GameCopy game;
    ASSERT_TRUE(game.Copied());
    game.WriteServerList(9);
    game.WriteConfig(9, 1, false);
    ProgramRun run("zvmain", {}, game.Folder(), Env{{"ZV_QUIT_AFTER_FRAMES", "10"}});
    const RunResult& r = run.Wait(10000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r);
    EXPECT_EQ(r.output.find("data pack"), std::string::npos) << r.output;
}

// A save of "kq.ini" or of a character's auto-reply file killed between its temporary
// file and the rename leaves ".NAME.tmp<pid>_<n>" behind (an earlier version "NAME.tmp"):
// the next start to the login screen removes those of an ended process and keeps the one
// of a process still running (it may be writing now), and what is no such file's.
TEST(SampleGameStart, RemovesTheTemporariesOfEndedProcessesOnly) {
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        GameCopy game;
        ASSERT_TRUE(game.Copied());
        game.WriteServerList(9);
        game.WriteConfig(9, 1, false);
        pid_t ended = fork();
        ASSERT_GE(ended, 0);
        if (ended == 0) _exit(0);
        int status = 0;
        ASSERT_EQ(waitpid(ended, &status, 0), ended);
        const std::string gone = std::to_string(ended), running = std::to_string(getppid());
        fs::create_directories(game.Path("txt"));
        const std::vector<std::string> stale = {".kq.ini.tmp" + gone + "_0", "txt/.7_re.txt.tmp" + gone + "_2",
                                                "txt/7_re.txt.tmp", "txt/-12_re.txt.tmp" + gone};
        const std::vector<std::string> kept = {".kq.ini.tmp" + running + "_0", "txt/.7_re.txt.tmp" + running + "_0",
                                               "txt/.notes.txt.tmp" + gone + "_0", "txt/7_re.txt"};
        for (const std::string& name : stale) std::ofstream(game.Path(name), std::ios::binary) << "[AUTO]\r\nANSWER1=half";
        for (const std::string& name : kept) std::ofstream(game.Path(name), std::ios::binary) << "[AUTO]\r\nANSWER1=half";

        ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", "5:key 13;wait login;5:quit"}});
        const RunResult& r = run.Wait(15000);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r);
        for (const std::string& name : stale) EXPECT_FALSE(fs::exists(game.Path(name))) << name;
        for (const std::string& name : kept) EXPECT_TRUE(fs::exists(game.Path(name))) << name;
        EXPECT_TRUE(fs::exists(game.Path("kq.ini")));
    }
}

// Counts the times a file of a folder is replaced (renamed onto), from its making on.
// The temporaries' moves are watched too: the kernel merges an unread event into the one
// before it when they are alike, and two renames onto one name are alike.
class Replacements {
public:
    explicit Replacements(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_MOVED_FROM | IN_MOVED_TO);
    }
    ~Replacements() {
        if (fd_ >= 0) close(fd_);
    }
    bool Watching() const { return fd_ >= 0; }
    int Of(const std::string& name) {
        alignas(inotify_event) char buf[4096];
        for (ssize_t n; (n = read(fd_, buf, sizeof buf)) > 0;)
            for (char* p = buf; p < buf + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if ((e->mask & IN_MOVED_TO) != 0 && e->len > 0 && name == e->name) ++count_;
                p += sizeof(inotify_event) + e->len;
            }
        return count_;
    }

private:
    int fd_;
    int count_ = 0;
};

class LargeSettings : public ::testing::TestWithParam<const char*> {};

// A "kq.ini" of 22 MB (a long section of someone's own): from the start to the game the
// file is replaced once for the start's settings and once for the login's (the account,
// the recent server and the chosen group and server), each holding what was written.
TEST_P(LargeSettings, TheStartAndTheLoginRewriteItOnceEach) {
    DemoGame demo(QuietLoginScript(""));
    ASSERT_TRUE(demo.Ready());
    std::string padding = "[PAD]\r\n";
    for (int i = 0; padding.size() < (22u << 20); ++i) padding += "k" + std::to_string(i) + "=" + std::string(60, 'x') + "\r\n";
    std::ofstream(demo.game.Path("kq.ini"), std::ios::binary | std::ios::app) << padding;
    Replacements replaced(demo.game.Folder());
    ASSERT_TRUE(replaced.Watching());
    const std::string input = std::string(kDemoLoginInput) + "10:quit";
    ProgramRun run(GetParam(), {}, demo.game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(60000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << demo.server.Log();
    EXPECT_EQ(replaced.Of("kq.ini"), 2);
    std::ifstream in(demo.game.Path("kq.ini"), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(padding), std::string::npos);
    for (const char* line : {"System=0\r\n", "LOCAL=0\r\n", "ACP=0\r\n", "ServerGroup=1\r\n", "SelServer=1\r\n",
                             "[DEFAULT SERVER]\r\n1=E2E Local 127.0.0.1 "})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Programs, LargeSettings, ::testing::Values("zvmain", "vorlek"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
