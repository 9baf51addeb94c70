#include "app/startup.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>

#include "app/applinks.h"
#include "app/clientapp.h"
#include "core/appsound.h"
#include "core/branding.h"
#include "core/clientconfig.h"
#include "core/itemicons.h"
#include "core/logprintf.h"
#include "core/shellscreens.h"
#include "core/textconv.h"
#include "core/wordfilter.h"
#include "engine/wapp.h"
#include "engine/wfile.h"
#include "engine/wfont.h"
#include "engine/wsound.h"
#include "game/wingame.h"
#include "gamescreen/gamescreen.h"
#include "model/herodata.h"
#include "net/netclient.h"
#include "screens/loginscreens.h"
#include "net/trace.h"
#include "platform/charset.h"
#include "platform/msgbox.h"
#include "platform/profile.h"
#include "platform/winpath.h"
#include "ui/inputfocus.h"
#include "wnd/social/autoreplywnd.h"
#include "world/appearance.h"
#include "world/gamemap.h"
#include "world/mapobjects.h"
#include "world/performcache.h"
#include "world/performfx.h"
#include "world/person.h"
#include "world/worldobjects.h"

namespace {
constexpr const char* kConfig = "\\kq.ini";
constexpr const char* kLauncher = "Halvern.exe";

StartupReport g_report;
MediaGraphFactory g_graphFactory = nullptr;
int g_lockFd = -1;

std::unique_ptr<MediaGraph> DefaultGraph() { return std::make_unique<MediaGraph>(); }

int ReadInt(const char* section, const char* key, const char* def, size_t bufferSize) {
    char buf[64];
    if (bufferSize > sizeof buf) bufferSize = sizeof buf;
    GetPrivateProfileStringA(section, key, def, buf, static_cast<uint32_t>(bufferSize), kConfig);
    int v = 0;
    if (std::sscanf(buf, "%d", &v) != 1) v = 0;
    return v;
}

std::atomic<bool> g_signalsInstalled{false};
void OnQuitSignal(int) { RequestShellQuit(); }

// "mutex": a lock file in the working directory; a second instance is still not refused.
void TakeInstanceLock() {
    if (g_lockFd >= 0) return;
    std::string path = ResolvePath("\\kqclient.exe.lock");
    g_lockFd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (g_lockFd >= 0) (void)flock(g_lockFd, LOCK_EX | LOCK_NB);
}

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool CopyFileBlocks(const std::string& from, const std::string& to) {
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
    if (out < 0) {
        close(in);
        return false;
    }
    std::vector<char> block(65536);
    bool ok = true;
    for (;;) {
        ssize_t n = read(in, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ssize_t done = 0;
        while (done < n) {
            ssize_t w = write(out, block.data() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    close(in);
    fchmod(out, 0755);  // the launcher stays runnable
    close(out);
    return ok;
}

// Starts the game folder's launcher with an argument vector (never through a shell).
bool StartLauncher(const std::vector<std::string>& args, int* pidOut) {
    std::string path = ResolvePath(std::string("\\") + kLauncher);
    if (!IsRegularFile(path) || access(path.c_str(), X_OK) != 0) return false;
    std::vector<char*> argv;
    std::string name = kLauncher;
    argv.push_back(name.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) return false;
    if (pidOut) *pidOut = pid;
    return true;
}

std::string ProgramFolder(const std::string& programPath) {
    std::string self = programPath;
    if (self.empty()) {
        char buf[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n > 0) self.assign(buf, static_cast<size_t>(n));
    }
    size_t slash = self.find_last_of('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : self.substr(0, slash);
}

WinGame* MakeGameScreen() { return new GameScreen(); }

bool (*g_fontCheck)() = nullptr;

void ShowNoGameData(const std::string& folder) {
    std::string text = NoGameDataText(folder);
    if (!IsMessageBoxHeadless() && !ChineseFontInstalled()) {
        // Without a font for them the box cannot draw the Chinese lines: the whole text
        // goes to the terminal in UTF-8, and the box keeps to the English.
        std::string utf8 = GbkToUtf8(text) + "\n";
        std::fwrite(utf8.data(), 1, utf8.size(), stderr);
        std::fflush(stderr);
        text = text.substr(text.find("There is"));
        MessageBoxA(nullptr, text.c_str(), "Error", MB_OK | MB_ICONERROR);
        return;
    }
    MessageBoxA(nullptr, text.c_str(), "错误 / Error", MB_OK | MB_ICONERROR);
}
// Reachable to the end of the process, so that they are not reported as lost.
WSound* g_keptSoundObjects[2] = {};
}  // namespace


void SetChineseFontCheck(bool (*check)()) { g_fontCheck = check; }

bool FolderHasGameData(const std::string& folder) {
    struct stat st;
    std::string pack = ResolvePath(folder + "/menu/share.dat");
    if (stat(pack.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return true;
    std::string loose = ResolvePath(folder + "/menu/share");
    return stat(loose.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string NoGameDataText(const std::string& folder) {
    std::string where = Utf8ToGbk(folder);
    return "这个文件夹里没有游戏数据（menu/share.dat）：\n" + where +
           "\n请在游戏目录中运行游戏。\n\n"
           "There is no game data (menu/share.dat) in this folder:\n" + where +
           "\nRun the game from its game folder.";
}

const StartupReport& LastStartupReport() { return g_report; }
void SetMediaGraphFactory(MediaGraphFactory factory) { g_graphFactory = factory; }

bool ClientRunsFor(const std::string& c, int noUpdate) {
    size_t L = c.size();
    bool allowed = noUpdate != 0 || L != 0;
    bool marked = L <= 3 || c[0] == 'r' || c[1] == 'a' || c[2] == 'n';
    return allowed && marked;
}

int LaunchModeFor(const std::string& c, std::string* argument) {
    if (argument) argument->clear();
    if (c.size() <= 3 || c.size() >= 256) return 0;
    std::string a = c.substr(4);
    if (argument) *argument = a;
    if (a.size() > 2 && a[0] == '/' && (a[1] == 'V' || a[1] == 'N') && a[2] == ':') return 1;
    return 2;
}

void ReadServerConfig() {
    ClientConfig& c = g_ClientConfig;
    GetPrivateProfileStringA("LOGIN", "Host", "127.0.0.1", c.Host, sizeof c.Host, kConfig);
    c.Port = ReadInt("LOGIN", "Port", "8888", 10);
    c.NoClean = ReadInt("LOGIN", "NoClean", "0", 10);
    c.RunMode = ReadInt("LOGIN", "RunMode", "0", 10);
    c.PlayMode = ReadInt("LOGIN", "PlayMode", "0", 10);
    c.RecordMode = ReadInt("LOGIN", "RecordMode", "1", 10);
    c.CheckMap = ReadInt("LOGIN", "CheckMap", "0", 10);
    // The walk gating of the game screen comes on with CheckMap's reading; no key controls it.
    c.debug = ReadInt("LOGIN", "debug", "0", 10);
    c.newchar_message = ReadInt("LOGIN", "newchar_message", "0", 10);
    c.local_action = ReadInt("LOGIN", "local_action", "1", 10);
    c.AutoFight = ReadInt("LOGIN", "AutoFight", "0", 10);
    // The size limit of "record.txt" and "log.txt", in megabytes.
    c.RecordLimit = ReadInt("LOGIN", "RecordLimit", std::to_string(kDefaultRecordLimit).c_str(), 10);
}

int GetACP() {
    const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (const char* n : names) {
        const char* v = std::getenv(n);
        if (v == nullptr || *v == 0) continue;
        return (std::strncmp(v, "zh_TW", 5) == 0 || std::strncmp(v, "zh_HK", 5) == 0) ? 950 : 936;
    }
    return 936;
}

bool ChineseFontInstalled() {
    if (g_fontCheck != nullptr) return g_fontCheck();
    // The counterpart of the East Asian language files: a font that covers Chinese.
    return ChineseFontAvailable();
}

bool FindLauncherProcess(const std::string& executable, int* pid, bool* failed) {
    if (failed) *failed = false;
    std::error_code ec;
    std::filesystem::path target = std::filesystem::weakly_canonical(executable, ec);
    std::filesystem::directory_iterator it("/proc", ec);
    if (ec) {
        if (failed) *failed = true;
        return false;
    }
    uid_t me = getuid();
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        struct stat st;
        if (stat(entry.path().c_str(), &st) != 0 || st.st_uid != me) continue;
        char buf[PATH_MAX];
        ssize_t n = readlink((entry.path() / "exe").c_str(), buf, sizeof buf - 1);
        if (n <= 0) continue;
        buf[n] = 0;
        if (std::filesystem::path(buf) == target) {
            if (pid) *pid = std::atoi(name.c_str());
            return true;
        }
    }
    return false;
}

bool IsLauncherRunning() {
    bool failed = false;
    return FindLauncherProcess(ResolvePath(std::string("\\") + kLauncher), nullptr, &failed);
}

void InstallQuitSignals() {
    if (g_signalsInstalled.exchange(true)) return;
    struct sigaction sa = {};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

void ReleaseGlobals() {
    delete g_WordFilter;
    g_WordFilter = nullptr;
    // The game screen owns the map and joins its workers first; the persons filed in the
    // map go after it.
    delete g_WinGame;
    g_WinGame = nullptr;
    ReleaseWorldObjects();
    if (g_HeroData != nullptr) {
        g_HeroData->ClearQueue();
        delete g_HeroData;
        g_HeroData = nullptr;
    }
    ReleaseLoginPhase();
    ReleaseItemIcons();
    // After the screens and persons whose figures point into it.
    ReleaseAnimationCache();
    GetTraceReplay().Close();
    StopAllMusic();
    if (CurrentBranding().releaseSoundObjectsAtExit) {
        delete g_SoundEffectPlayer;
        delete g_MusicPlayer;
    } else {
        // The second branding keeps its two sound objects until the process ends.
        g_keptSoundObjects[0] = g_SoundEffectPlayer;
        g_keptSoundObjects[1] = g_MusicPlayer;
    }
    g_SoundEffectPlayer = nullptr;
    g_MusicPlayer = nullptr;
}

int WinMain(const StartupOptions& options) {
    ConnectClientLibraries();
    g_report = StartupReport();
    ClearShellQuitRequest();
    NetStopFlag.store(0);
    std::string commandLine;
    for (size_t i = 0; i < options.args.size(); ++i) {
        if (i) commandLine += ' ';
        commandLine += options.args[i];
    }

    // The game folder: the program's own folder when it holds the game's "kq.ini";
    // otherwise the folder it was started in (the launcher and the run script start it
    // there). It is settled first, so that nothing is written into a folder without data.
    std::string folder = ProgramFolder(options.programPath);
    if (folder.empty()) {
        MessageBoxA(nullptr, ToDisplayText("请在游戏目录或者用快捷方式执行游戏"), ToDisplayText("提示"), MB_OK);
        return kExitStopped;
    }
    if (std::filesystem::exists(std::filesystem::path(folder) / "kq.ini")) SetWorkingDirectory(folder);
    folder = GetWorkingDirectory();
    if (!FolderHasGameData(folder)) {
        ShowNoGameData(folder);
        return kExitStopped;
    }

    // The instance lock; the old logs go.
    TakeInstanceLock();
    RemoveFile("\\opendat.txt");
    RemoveFile("\\log.txt");

    // The log switches come first so that every later step can be logged.
    g_ClientConfig.WriteLog = ReadInt("LOGIN", "WriteLog", "0", 40);
    g_ClientConfig.CheckObj = ReadInt("LOGIN", "CheckObj", "0", 10);
    ProgressLog("program start !");

    // The start's settings are written together: "kq.ini" is replaced once for them.
    std::optional<ProfileWriteBatch> startWrites(std::in_place);
    // The locale check. There is no control panel to open: Yes ends the program.
    int local = ReadInt("CHS", "LOCAL", "0", 10);
    if (!ChineseFontInstalled() && local == 0) {
        int answer = MessageBoxA(
            nullptr,
            "In order to display the Chinese text properly. Please install the Chinese, Japanese, and Korean "
            "language files. This will require 230MB or more of available disk space. The files will be installed "
            "after you click OK and choose the \"Install files for East Asian language\" on the Regional and "
            "Language Options dialog box you will need to restart your PC after the installation. Click NO, to "
            "quit the installation.",
            "Warnning", MB_ICONWARNING | MB_YESNO);
        if (answer == IDYES) return kExitStopped;
        WritePrivateProfileStringA("CHS", "LOCAL", "1", kConfig);
    }

    // The code page follows the user's locale (950 traditional, else 936).
    int acpFlag = ReadInt("CHS", "ACP", "0", 10);
    int acp = GetACP();
    if (acp != 936 && acp != 950 && acpFlag == 0) {
        int answer = MessageBoxA(nullptr,
                                 "In order to display the Chinese text properly. Please select the Chinese (PRC or "
                                 "Taiwan) language under Advanced, you will need to restart your PC after the "
                                 "selection.",
                                 "Warnning", MB_ICONWARNING | MB_YESNO);
        if (answer == IDYES) return kExitStopped;
        WritePrivateProfileStringA("CHS", "ACP", "1", kConfig);
    }
    WritePrivateProfileStringA("LOGIN", "System", acp == 950 ? "1" : "0", kConfig);

    ProgressLog("start scan process");
    ProgressLog("end scan process");
    ProgressLog("check version");

    // The data check.
    {
        std::string pack = folder + "/menu/quit.dat";
        WFile::OpenDataFile(pack.c_str());
        WFile file;
        std::string member = folder + "/menu/quit/back.tcb";
        if (file.Open(member.c_str()) != 0)
            MessageBoxA(nullptr, "请下载游戏最新版本", "提示", MB_OK);
        else
            file.Close();
        WFile::CloseDataFile(pack.c_str());
    }
    ProgressLog("check update for Halvern.exe");

    // A pending launcher update (a regular file only).
    std::string playTmp = ResolvePath("\\play.tmp");
    std::string launcher = ResolvePath(std::string("\\") + kLauncher);
    if (IsRegularFile(playTmp) && access(playTmp.c_str(), R_OK) == 0) {
        bool failed = false;
        int pid = 0;
        bool running = FindLauncherProcess(launcher, &pid, &failed);
        if (failed) {
            MessageBoxA(nullptr, "快照调用失败！", "警告", MB_OK);
            return kExitNoProcessList;
        }
        if (running) {
            kill(pid, SIGKILL);
            MessageBoxA(nullptr, "请重新打开游戏", "提示", MB_OK);
            return kExitLauncherEnded;
        }
        if (CopyFileBlocks(playTmp, launcher)) {
            unlink(playTmp.c_str());
            ProgressLog("update Halvern.exe succeed");
        }
    }

    // The chat-log folder; "engine.dll" loses a read-only mark when there is one.
    MakeDirectory("\\txt");
    RemoveAutoReplyTemporaries();
    ProgressLog("read ini setting");
    {
        std::string engine = ResolvePath("\\engine.dll");
        struct stat st;
        if (stat(engine.c_str(), &st) == 0) chmod(engine.c_str(), st.st_mode | S_IWUSR);
    }

    // The remaining [LOGIN] switches and the display code page.
    g_ClientConfig.WalkMessage = ReadInt("LOGIN", "WalkMessage", "0", 40);
    g_ClientConfig.System = ReadInt("LOGIN", "System", "0", 40);
    g_ClientConfig.I_am_a_gm_yo = ReadInt("LOGIN", "I_am_a_gm_yo", "0", 40);
    g_ClientConfig.NoUpdate = ReadInt("LOGIN", "NoUpdate", "0", 40);
    g_ClientConfig.CharVersion = ReadInt("LOGIN", "CharVersion", "1", 40);
    SetTraditionalDisplay(g_ClientConfig.System == 1);
    // Titles and typed text cross the SDL edge in the display code.
    EngineSetBig5Text(g_ClientConfig.System == 1);

    // The hand-off to the launcher.
    if (!ClientRunsFor(commandLine, g_ClientConfig.NoUpdate)) {
        startWrites.reset();  // the launcher finds the settings written
        int pid = 0;
        if (!StartLauncher(options.args, &pid)) {
            MessageBoxA(nullptr, "遇到错误，请修复或重装客户端。", "提示", MB_OK);
            if (g_ClientConfig.WriteLog == 0) return kExitStopped;
            ProgressLog("execute play.exe error !");
        }
        g_report.launcherPid = pid;
        ProgressLog("run Halvern.exe and execute Tessaran.exe !");
        return kExitStopped;
    }

    // An update left for the running client.
    if (IsRegularFile(playTmp) && access(playTmp.c_str(), R_OK | W_OK) == 0) {
        unlink(launcher.c_str());
        rename(playTmp.c_str(), launcher.c_str());
    }
    WritePrivateProfileStringA("CHS", "LOCAL", "0", kConfig);
    WritePrivateProfileStringA("CHS", "ACP", "0", kConfig);
    startWrites.reset();

    // The launch mode and its argument.
    std::string argument;
    int launchMode = LaunchModeFor(commandLine, &argument);
    SetLaunchArgument(argument.c_str());
    g_report.launchMode = launchMode;
    g_report.argument = LaunchArgument();

    // The application object; the animation and perform caches start empty.
    ClearAnimationCache();
    ClearPerformCache();
    ProgressLog("new main object");
    g_App = new ClientApp(nullptr, 0, 0, ClientApp::kCanvasWidth, ClientApp::kCanvasHeight);
    g_App->LaunchMode = launchMode;
    g_App->focusMin = ReadInt("LOGIN", "FocusMin", "0", 40);
    g_ClientConfig.FocusMin = g_App->focusMin;
    g_ClientConfig.Record = ReadInt("LOGIN", "Record", "1", 40);
    g_App->quitAfterFrames = options.quitAfterFrames;

    // Executables of old versions.
    RemoveFile("\\kq.exe");
    RemoveFile("\\zv.exe");

    // The version string and the shared pack the start screens draw from.
    SetClientVersionString(nullptr);
    WFile::OpenDataFile("menu/share.dat");
    ProgressLog("new 4 window");

    // The four start screens; the server list is shown.
    InstallLoginScreens();
    StartScreens& screens = LoginPhase();
    screens.Create(StartScreens::kServerList);
    screens.Create(StartScreens::kLogin);
    screens.Create(StartScreens::kNewCharacter);
    screens.Create(StartScreens::kStaffNotice);
    screens.Show(StartScreens::kServerList, true);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    g_App->systemCursorShown = 0;
    g_App->GetWindow()->ShowSystemCursor(false);
    ProgressLog("new wingame");

    // The in-game screen.
    g_WinGame = MakeGameScreen();
    ProgressLog("new hero");
    if (g_ClientConfig.CheckObj != 0 && g_MapObjectImages != nullptr) g_MapObjectImages->WriteCheckFile();

    // The own character's record.
    g_HeroData = new HeroData();

    // The main window.
    ProgressLog(g_App->CreateMainWindow() ? "CreateMainWindow succeed !" : "CreateMainWindow error !");

    // The network client.
    g_NetClient = new NetClient();

    // The effect player and the music player.
    g_SoundEffectPlayer = new WSound(g_App->mainWindow, 1000000);
    g_MusicPlayer = new WSound(g_App->mainWindow, 1000000);

    // The media graph; without it the client does not run.
    std::unique_ptr<MediaGraph> graph = (g_graphFactory ? g_graphFactory : DefaultGraph)();
    int exitCode = kExitFailed;
    if (graph) {
        // The music list and the map music of the start screens.
        LoadMusicList();
        PlayMapMusic(1, OwnMapNumber());
        ProgressLog("Execute");

        // The loop.
        InstallQuitSignals();
        if (options.beforeLoop) options.beforeLoop();
        g_report.ranLoop = true;
        // A failure the loop met at its start (the damaged key file) comes back as its code.
        exitCode = g_App->Excute();
    } else {
        MessageBoxA(nullptr, "Unable to create DirectShow Graph Builder object", "Error", MB_OK);
    }

    // Shut-down. (Without the graph the objects are freed all the same.)
    g_App->GetWindow()->ShowSystemCursor(true);
    delete g_App;
    g_App = nullptr;
    // The network client stops its thread (the socket is shut down) and joins it before
    // it goes; no fixed wait, and no thread can outlive the client.
    delete g_NetClient;
    g_NetClient = nullptr;
    ReleaseGlobals();
    if (graph) graph->Stop();
    graph.reset();
    return exitCode;
}
