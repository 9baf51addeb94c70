/*
 * Turns environment variables into test and measurement hooks around the frame loop.
 * InstallDiagnosticSwitches reads them and, when there is something to post or show at the start,
 * chains BeforeLoop into the startup options. DiagnosticFrameBegin opens a measurement,
 * DiagnosticFramePhaseEnd marks points within it, and DiagnosticFrameEnd closes it, then watches
 * notices and chat and posts the script entries that are due. The state lies in plain globals
 * without locking and the processor clock is that of the calling thread, so these functions must
 * be called from one thread.
 */
#include "app/diagswitches.h"

#include <algorithm>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "app/cachereport.h"
#include "app/clientapp.h"
#include "core/shellscreens.h"
#include "app/startup.h"
#include "engine/wcanvas.h"
#include "engine/wmsg.h"
#include "game/cursor.h"
#include "game/wingame.h"
#include "gamescreen/windowclasses.h"
#include "model/herodata.h"
#include "platform/charset.h"
#include "protocol/dispatch.h"
#include "screens/loginscreens.h"
#include "screens/selpersonwnd.h"
#include "ui/chatlog.h"
#include "ui/noticebox.h"
#include "ui/popupmenu.h"
#include "world/person.h"

namespace {

// Bounds on what the environment may ask for: kMaxEntries counts accepted entries, kMaxScript cuts
// the script's text in bytes, kMaxTyped limits one chars entry both before and after its
// conversion, and kMaxPath limits the name of a picture.
constexpr size_t kMaxEntries = 1024;
constexpr size_t kMaxScript = 32768;
constexpr size_t kMaxTyped = 64;
constexpr size_t kMaxPath = 255;
constexpr uint32_t kMaxFrame = 1000000;

unsigned g_chars[64];
int g_charCount = 0;
std::string g_shotPath;
bool g_shotTaken = false;
void (*g_previousBeforeLoop)() = nullptr;

// The input script: the next entry, and the frame its segment (start or last wait) began.
std::vector<DiagnosticInput> g_input;
size_t g_nextInput = 0;
uint64_t g_segmentStart = 0;
bool g_scriptQuit = false;

bool g_printNotices = false;
bool g_showAgreement = false;
bool g_printChat = false;
// The chat log printed so far and the ring slot its next line takes.
const ChatLogBox* g_chatLog = nullptr;
int g_chatEnd = 0;
int32_t g_lastCountdown = 0;
// Notices the box started to show, and the count when the current wait began.
uint64_t g_noticeCount = 0;
uint64_t g_waitNoticeBase = 0;
// Records of the awaited type handled when the current wait began.
uint64_t g_waitRecordBase = 0;
// False until a wait entry is first reached; RunInput then takes the base counts once, so later
// frames compare with the state at that moment.
bool g_waitArmed = false;

// ZV_PRINT_FRAME_TIME: whether it is on, the seconds between lines, the open frame's start,
// the stretch since the last line and the whole run.
bool g_frameTimes = false;
double g_frameTimeEvery = 0;
// A negative g_frameBegin means that no frame is open; CountFrameTime and DiagnosticFramePhaseEnd
// then do nothing.
double g_frameBegin = -1, g_frameCpuBegin = 0;
// The processor time at the end of the last frame (negative: no frame ended yet).
double g_frameCpuEnd = -1;
// The open frame's processor time at the end of each of its phases (0: not reached).
double g_phaseEnds[static_cast<int>(FramePhase::kCount)] = {};
double g_stretchBegin = 0;
FrameTimeStats g_stretch, g_run;
// ZV_PRINT_CACHE_BYTES: the seconds between cache lines (0: none) and when the last was printed.
double g_cacheBytesEvery = 0;
double g_cacheBytesLast = 0;
// ZV_PRINT_FIRST_PICTURE: the line at the first frame that showed the server list.
bool g_firstPicture = false;
bool g_keptReport = false;  // ZV_KEPT_GROUPS named a mode: its figures at exit

// Milliseconds of a clock, below the millisecond the frames need: the monotonic one, or
// the processor time of the calling (main) thread.
double ClockMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}
double MonotonicMs() { return ClockMs(CLOCK_MONOTONIC); }
double ThreadCpuMs() { return ClockMs(CLOCK_THREAD_CPUTIME_ID); }

void SavePicture(const char* path) {
    SaveBmp565(path, g_App->GetWindow()->LastPicture(), WCanvas::kViewWidth, WCanvas::kViewHeight,
               WCanvas::kViewWidth);
}

// Saves the picture once, in the first frame found to be the last: either the script has quit or
// the frame count has reached quitAfterFrames, where 0 sets no limit. It relies on running after
// RunInput, which sets g_scriptQuit.
void TakeExitPicture() {
    if (g_shotPath.empty() || g_shotTaken) return;
    const bool lastFrame = g_scriptQuit || (g_App->quitAfterFrames != 0 && g_App->idleCount >= g_App->quitAfterFrames);
    if (!lastFrame) return;
    g_shotTaken = true;
    SavePicture(g_shotPath.c_str());
}

// The routing order of the start screens: the first shown is the one in front.
constexpr ShellScreenSlots::Start kFrontOrder[] = {
    ShellScreenSlots::kNewCharacter, ShellScreenSlots::kLogin,  ShellScreenSlots::kServerList,
    ShellScreenSlots::kStaffNotice,  ShellScreenSlots::kCharacterSelection, ShellScreenSlots::kAgreement};

ShellScreen* DiagSwitchesFrontStartScreen() {
    for (ShellScreenSlots::Start which : kFrontOrder)
        if (ShellScreen* s = g_ShellScreens.Shown(which)) return s;
    return nullptr;
}

// A shown start screen wins over a visible game window, so a frame counts as a game frame only
// once no start screen is left.
bool GameInFront() { return DiagSwitchesFrontStartScreen() == nullptr && g_WinGame != nullptr && g_WinGame->IsVisible(); }

// The hero stands on the cell: its steps there are taken and no walk waits for the
// server's answer.
bool OwnPersonStandsOn(int x, int y) {
    const Person* own = OwnPerson;
    return own != nullptr && own->x == x && own->y == y && own->QueuedActions() == 0 && g_HeroData != nullptr &&
           g_HeroData->walkPending == 0;
}

// Tests a wait's condition against the present state. Screen targets need the screen to be the
// front one, so a login screen shown behind the new-character screen does not end a wait for
// login. Notice and record targets compare with counts taken when the wait was armed, so earlier
// ones do not count.
bool WaitOver(const DiagnosticInput& e) {
    using T = DiagnosticInput;
    ShellScreen* front = DiagSwitchesFrontStartScreen();
    switch (e.target) {
    case T::kServer: return front != nullptr && front == g_ShellScreens.Shown(ShellScreenSlots::kServerList);
    case T::kLogin: return front != nullptr && front == g_ShellScreens.Shown(ShellScreenSlots::kLogin);
    case T::kNewCharacter: return front != nullptr && front == g_ShellScreens.Shown(ShellScreenSlots::kNewCharacter);
    case T::kSelection:
        return front != nullptr && front == g_ShellScreens.Shown(ShellScreenSlots::kCharacterSelection);
    case T::kStaff: return front != nullptr && front == g_ShellScreens.Shown(ShellScreenSlots::kStaffNotice);
    case T::kAgreement: return front != nullptr && front == g_ShellScreens.Shown(ShellScreenSlots::kAgreement);
    case T::kGame: return GameInFront();
    case T::kNotice: return g_noticeCount > g_waitNoticeBase;
    case T::kReady: return g_WinGame != nullptr && !g_WinGame->cursor.Waiting();
    case T::kShown: {
        const size_t row = static_cast<size_t>(e.number);
        GameWindowBase* w = g_WinGame != nullptr && row < kGameScreenWindowCount
                                ? g_WinGame->windows.Find(kGameScreenWindows[row].id)
                                : nullptr;
        return w != nullptr && w->IsVisible();
    }
    case T::kPerson: return FindPersonById(e.number) != nullptr;
    case T::kMap: return g_HeroData != nullptr && g_HeroData->mapNumber == e.number;
    case T::kAt: return OwnPersonStandsOn(e.x, e.y);
    case T::kLeader:
        // Zero is ruled out first, as an unset hero number would otherwise equal a zero in the
        // roster's first place.
        return g_WinGame != nullptr && g_HeroData != nullptr && g_HeroData->heroNumber != 0 &&
               g_WinGame->roster.memberId[0] == g_HeroData->heroNumber;
    case T::kMenu:
        for (int i = 0; i < PopupMenuCount(); ++i) {
            PopupMenu* m = PopupMenuAt(i);
            if (m != nullptr && m->IsOpen() && m->Owner() != nullptr && m->Owner()->IsVisible()) return true;
        }
        return false;
    case T::kRecord:
        return HandledMessageCount(RecordForm::kShort, static_cast<uint8_t>(e.number)) > g_waitRecordBase;
    case T::kSlots: {
        SelPersonWnd* s = g_LoginScreens.selPerson;
        if (s == nullptr || !s->IsVisible()) return false;
        int filled = 0;
        for (int k = 0; k < SelPersonWnd::kSlots; ++k) filled += s->SlotFilled(k) ? 1 : 0;
        // The count must match exactly: with three slots filled, "slots 2" goes on waiting, while
        // "slots 0" is met by a visible selection screen with no slot filled.
        return filled == e.number;
    }
    }
    return false;
}

// Closes the open frame: takes both clocks, splits the processor time into phases and adds the
// result to both statistics. Setting g_frameBegin to -1 keeps a second call from counting the same
// frame again.
void CountFrameTime() {
    if (!g_frameTimes || g_frameBegin < 0) return;
    const double now = MonotonicMs();
    const double cpuNow = ThreadCpuMs();
    const double ms = now - g_frameBegin, cpu = cpuNow - g_frameCpuBegin;
    // A phase the frame did not reach (the game screen's step before the game) takes
    // nothing; the present runs to the frame's end.
    constexpr int kPhases = static_cast<int>(FramePhase::kCount);
    g_phaseEnds[kPhases - 1] = cpuNow;
    double phases[kPhases] = {};
    double from = g_frameCpuBegin;
    // Each phase is the gap since the last end that was reached: with a begin of 100 and ends of
    // 102, 0, 107 and 108 the phases come out as 2, 0, 5 and 1 ms, which together make the frame's
    // 8 ms.
    for (int k = 0; k < kPhases; ++k) {
        if (g_phaseEnds[k] == 0) continue;
        phases[k] = g_phaseEnds[k] - from;
        from = g_phaseEnds[k];
        g_phaseEnds[k] = 0;
    }
    g_frameBegin = -1;
    g_frameCpuEnd = cpuNow;
    const bool game = GameInFront();
    g_stretch.Add(ms, cpu, game, phases);
    g_run.Add(ms, cpu, game, phases);
    if (g_frameTimeEvery > 0 && now - g_stretchBegin >= g_frameTimeEvery * 1000.0) {
        std::printf("frame time: %.0f s, %s\n", (now - g_stretchBegin) / 1000.0, g_stretch.Describe().c_str());
        std::fflush(stdout);
        g_stretch = {};
        g_stretchBegin = now;
    }
}

// The caches' line (ZV_PRINT_CACHE_BYTES).
void PrintCacheBytes(const char* when) {
    std::printf("cache bytes%s: %s\n", when, DescribeCacheUses(CacheUses(), ResidentBytes()).c_str());
    std::fflush(stdout);
}

// Posts what a real key press gives: the key down, the character of the keys that type
// one, the key up.
void PostKey(uint32_t code) {
    g_App->PostMessage(WM_KEYDOWN, code, 0);
    // Backspace, Tab, Enter and Escape give a character besides the key messages. A digit key such
    // as 49 gives only down and up here, so typed digits need a char or chars entry.
    if (code == 8 || code == 9 || code == 13 || code == 27) g_App->PostMessage(WM_CHAR, code, 0);
    // A letter key types its small letter, as text input gives it without Shift.
    if (code >= 'A' && code <= 'Z') g_App->PostMessage(WM_CHAR, code + ('a' - 'A'), 1);
    g_App->PostMessage(WM_KEYUP, code, static_cast<intptr_t>(3u << 30));
}

// Runs the entries that are due, in script order; one that is not yet due holds back those behind
// it, even if their frame is smaller. Frames count from the segment's start: in a segment begun at
// frame 200, an entry marked 30 runs at frame 230.
void RunInput() {
    while (g_nextInput < g_input.size()) {
        const DiagnosticInput& e = g_input[g_nextInput];
        if (g_App->idleCount - g_segmentStart < e.frame) return;
        switch (e.kind) {
        case DiagnosticInput::kClick: {
            intptr_t point = MakePointParam(e.x, e.y);
            g_App->PostMessage(WM_MOUSEMOVE, 0, point);
            g_App->PostMessage(WM_LBUTTONDOWN, 0, point);
            g_App->PostMessage(WM_LBUTTONUP, 0, point);
            break;
        }
        case DiagnosticInput::kRightClick: {
            intptr_t point = MakePointParam(e.x, e.y);
            g_App->PostMessage(WM_MOUSEMOVE, 0, point);
            g_App->PostMessage(WM_RBUTTONDOWN, 0, point);
            g_App->PostMessage(WM_RBUTTONUP, 0, point);
            break;
        }
        case DiagnosticInput::kMove: g_App->PostMessage(WM_MOUSEMOVE, 0, MakePointParam(e.x, e.y)); break;
        case DiagnosticInput::kPress:
            g_App->PostMessage(WM_MOUSEMOVE, 0, MakePointParam(e.x, e.y));
            g_App->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(e.x, e.y));
            break;
        case DiagnosticInput::kDrag: g_App->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MakePointParam(e.x, e.y)); break;
        case DiagnosticInput::kRelease: g_App->PostMessage(WM_LBUTTONUP, 0, MakePointParam(e.x, e.y)); break;
        case DiagnosticInput::kKey: PostKey(e.code); break;
        case DiagnosticInput::kHold: g_App->PostMessage(WM_KEYDOWN, e.code, 0); break;
        case DiagnosticInput::kLetGo: g_App->PostMessage(WM_KEYUP, e.code, static_cast<intptr_t>(3u << 30)); break;
        case DiagnosticInput::kChars:
            // Taking the bytes as unsigned keeps those above 127 from turning negative; a two-byte
            // GBK character goes out as two messages.
            for (unsigned char c : e.text) g_App->PostMessage(WM_CHAR, c, 0);
            break;
        case DiagnosticInput::kWait:
            // The bases are taken when the wait is reached, not when the script is read, and
            // before the first test, so a notice wait needs one more notice after this point.
            if (!g_waitArmed) {
                g_waitArmed = true;
                g_waitNoticeBase = g_noticeCount;
                if (e.target == DiagnosticInput::kRecord)
                    g_waitRecordBase = HandledMessageCount(RecordForm::kShort, static_cast<uint8_t>(e.number));
            }
            if (!WaitOver(e)) return;
            g_waitArmed = false;
            // A met wait opens a new segment: entries for frame 0 behind it run in this same
            // frame, and a frame of 10 means ten frames after the wait ended.
            g_segmentStart = g_App->idleCount;
            break;
        case DiagnosticInput::kShot: SavePicture(e.text.c_str()); break;
        case DiagnosticInput::kClose: g_App->PostMessage(WM_CLOSE, 0, 0); break;
        case DiagnosticInput::kQuit:
            g_scriptQuit = true;
            g_App->PostQuitMessage(0);
            break;
        }
        ++g_nextInput;
    }
}

// Detects a notice by its countdown rising: 5 to 4 is the same notice running down, 4 to 5 a new
// one, and 0 to 5 one shown after the box was hidden. It compares only with the last value seen,
// so it has to run at every frame.
void WatchNotices() {
    if (g_WinGame == nullptr || g_WinGame->chat.notice == nullptr) return;
    const TimedNoticeBox& box = *g_WinGame->chat.notice;
    const int32_t countdown = box.IsShown() ? box.countdown : 0;
    // A new text restarts the countdown.
    if (countdown > g_lastCountdown) {
        ++g_noticeCount;
        if (g_printNotices) {
            std::printf("notice: %s\n", GbkToUtf8(box.text).c_str());
            std::fflush(stdout);
        }
    }
    g_lastCountdown = countdown;
}

// Prints the lines the ring has gained since the last call by moving g_chatEnd up to the ring's
// end. With a capacity of 100, a g_chatEnd of 98 and an end of 1, slots 98, 99 and 0 are printed.
// Another log object restarts the reading at its ring start.
void WatchChat() {
    if (!g_printChat || g_WinGame == nullptr || !g_WinGame->chat.log) return;
    const ChatLogBox& log = *g_WinGame->chat.log;
    if (log.Capacity() <= 0) return;
    if (&log != g_chatLog) {
        g_chatLog = &log;
        g_chatEnd = log.RingStart();
    }
    for (int guard = 0; g_chatEnd != log.RingEnd() && guard < log.Capacity(); ++guard) {
        const char* line = log.LineText(g_chatEnd);
        std::printf("chat: %s\n", GbkToUtf8(line != nullptr ? line : "").c_str());
        g_chatEnd = (g_chatEnd + 1) % log.Capacity();
    }
    std::fflush(stdout);
}

// Calls the hook it replaced first, so that whatever that one sets up exists before the agreement
// is shown and the characters are posted. The script's frame count starts at the end of this
// function.
void BeforeLoop() {
    if (g_previousBeforeLoop != nullptr) g_previousBeforeLoop();
    if (g_showAgreement) {
        // The agreement lies behind the server list: the list makes way for it.
        CreateLoginScreen(StartScreens::kAgreement);
        LoginPhase().Show(StartScreens::kAgreement, true);
        LoginPhase().Show(StartScreens::kServerList, false);
    }
    if (g_App == nullptr) return;
    for (int i = 0; i < g_charCount; ++i) g_App->PostMessage(WM_CHAR, g_chars[i], 0);
    g_segmentStart = g_App->idleCount;
}

// ---- the script's words ----

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// A whole decimal or 0x number within [low, high].
bool ReadNumber(const std::string& s, long low, long high, long* out) {
    if (s.empty() || s.size() > 10) return false;
    // Lets no sign or blank through, which strtol would accept; a word such as "ab" passes here
    // and fails below because no digit is read.
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c)) && c != 'x' && c != 'X') return false;
    char* end = nullptr;
    // Base 0 reads 0x1B and 27 as the same value, and takes a leading zero as octal, so 010 gives
    // 8.
    long v = std::strtol(s.c_str(), &end, 0);
    if (end == s.c_str() || *end != '\0' || v < low || v > high) return false;
    *out = v;
    return true;
}

// A wait on what the server's answers bring: "shown NAME", "person ID", "map N", "record T",
// "at X,Y" or "slots N".
bool ReadAnswerTarget(const std::string& s, DiagnosticInput* e) {
    // Each form needs an argument after a blank, so a bare word is refused. A known word with a
    // bad or out-of-range number falls through the later tests to the final false, which drops the
    // whole entry.
    const size_t space = s.find_first_of(" \t");
    if (space == std::string::npos) return false;
    const std::string word = s.substr(0, space), arg = Trim(s.substr(space));
    long n = 0;
    if (word == "shown") {
        const size_t row = GameScreenWindowNamed(arg);
        if (row == kGameScreenWindowCount) return false;
        e->target = DiagnosticInput::kShown;
        e->number = static_cast<int32_t>(row);
        return true;
    }
    if (word == "person" && ReadNumber(arg, 0, 0x7FFFFFFF, &n)) {
        e->target = DiagnosticInput::kPerson;
        e->number = static_cast<int32_t>(n);
        return true;
    }
    if (word == "slots" && ReadNumber(arg, 0, SelPersonWnd::kSlots, &n)) {
        e->target = DiagnosticInput::kSlots;
        e->number = static_cast<int32_t>(n);
        return true;
    }
    if (word == "record" && ReadNumber(arg, 0, 255, &n)) {
        e->target = DiagnosticInput::kRecord;
        e->number = static_cast<int32_t>(n);
        return true;
    }
    if (word == "map" && ReadNumber(arg, 0, 0x7FFF, &n)) {
        e->target = DiagnosticInput::kMap;
        e->number = static_cast<int32_t>(n);
        return true;
    }
    const size_t comma = arg.find(',');
    long x = 0, y = 0;
    if (word == "at" && comma != std::string::npos && ReadNumber(Trim(arg.substr(0, comma)), 0, 0x7FFF, &x) &&
        ReadNumber(Trim(arg.substr(comma + 1)), 0, 0x7FFF, &y)) {
        e->target = DiagnosticInput::kAt;
        e->x = static_cast<int>(x);
        e->y = static_cast<int>(y);
        return true;
    }
    return false;
}

bool ReadTarget(const std::string& s, DiagnosticInput::Target* out) {
    static const struct {
        const char* name;
        DiagnosticInput::Target target;
    } kNames[] = {{"server", DiagnosticInput::kServer},       {"login", DiagnosticInput::kLogin},
                  {"newchar", DiagnosticInput::kNewCharacter}, {"selection", DiagnosticInput::kSelection},
                  {"staff", DiagnosticInput::kStaff},          {"agreement", DiagnosticInput::kAgreement},
                  {"game", DiagnosticInput::kGame},            {"notice", DiagnosticInput::kNotice},
                  {"ready", DiagnosticInput::kReady},          {"leader", DiagnosticInput::kLeader},
                  {"menu", DiagnosticInput::kMenu}};
    for (const auto& n : kNames)
        if (s == n.name) {
            *out = n.target;
            return true;
        }
    return false;
}

// Reads one entry, made of an optional frame, a verb and its arguments, and returns false for
// anything malformed. On false the entry may be partly filled, so the caller must drop it. "20:
// click 400,300" gives frame 20, the verb click and the point 400,300.
bool ReadEntry(const std::string& raw, DiagnosticInput* e) {
    const std::string entry = Trim(raw);
    // "FRAME:" may be left out for frame 0; an action never begins with a digit.
    size_t colon = entry.find(':');
    long frame = 0;
    // Only a leading digit makes the colon a frame mark, so the colon in "shot a:b.bmp" stays part
    // of the picture's name.
    const bool framed = !entry.empty() && std::isdigit(static_cast<unsigned char>(entry[0]));
    if (framed && (colon == std::string::npos || !ReadNumber(Trim(entry.substr(0, colon)), 0, kMaxFrame, &frame)))
        return false;
    const std::string action = Trim(framed ? entry.substr(colon + 1) : entry);
    size_t space = action.find_first_of(" \t");
    const std::string verb = action.substr(0, space);
    const std::string args = space == std::string::npos ? "" : Trim(action.substr(space));
    e->frame = static_cast<uint32_t>(frame);
    if (verb == "click" || verb == "rclick" || verb == "move" || verb == "press" || verb == "drag" || verb == "release") {
        size_t comma = args.find(',');
        long x = 0, y = 0;
        if (comma == std::string::npos || !ReadNumber(Trim(args.substr(0, comma)), 0, WCanvas::kViewWidth - 1, &x) ||
            !ReadNumber(Trim(args.substr(comma + 1)), 0, WCanvas::kViewHeight - 1, &y))
            return false;
        e->kind = verb == "click"     ? DiagnosticInput::kClick
                  : verb == "rclick"  ? DiagnosticInput::kRightClick
                  : verb == "press"   ? DiagnosticInput::kPress
                  : verb == "drag"    ? DiagnosticInput::kDrag
                  : verb == "release" ? DiagnosticInput::kRelease
                                      : DiagnosticInput::kMove;
        e->x = static_cast<int>(x);
        e->y = static_cast<int>(y);
        return true;
    }
    if (verb == "key" || verb == "hold" || verb == "letgo") {
        long code = 0;
        if (!ReadNumber(args, 1, 255, &code)) return false;
        e->kind = verb == "key" ? DiagnosticInput::kKey : verb == "hold" ? DiagnosticInput::kHold : DiagnosticInput::kLetGo;
        e->code = static_cast<uint32_t>(code);
        return true;
    }
    // One character alone, with no key down or up, as text input delivers it.
    if (verb == "char") {
        // Reaches bytes that chars cannot type: a semicolon would end the entry and outer blanks
        // are trimmed, so these are written as "char 59" and "char 32".
        long code = 0;
        if (!ReadNumber(args, 1, 255, &code)) return false;
        e->kind = DiagnosticInput::kChars;
        e->text = std::string(1, static_cast<char>(code));
        return true;
    }
    if (verb == "chars") {
        if (args.empty() || args.size() > kMaxTyped) return false;
        std::string gbk = Utf8ToGbk(args);
        if (gbk.empty() || gbk.size() > kMaxTyped || gbk.find('\0') != std::string::npos) return false;
        e->kind = DiagnosticInput::kChars;
        e->text = gbk;
        return true;
    }
    if (verb == "wait") {
        e->kind = DiagnosticInput::kWait;
        return ReadTarget(args, &e->target) || ReadAnswerTarget(args, e);
    }
    if (verb == "shot") {
        if (args.empty() || args.size() > kMaxPath) return false;
        for (char c : args)
            if (static_cast<unsigned char>(c) < 32) return false;
        e->kind = DiagnosticInput::kShot;
        e->text = args;
        return true;
    }
    if (verb == "quit" && args.empty()) {
        e->kind = DiagnosticInput::kQuit;
        return true;
    }
    if (verb == "close" && args.empty()) {
        e->kind = DiagnosticInput::kClose;
        return true;
    }
    return false;
}

}  // namespace

// Splits the script at semicolons and keeps the entries that parse; a bad one is dropped without
// stopping the rest. With "5: key 13; wait game; 10: shot a.bmp" the key is posted five frames
// after the start, and the picture is saved ten frames after the game comes to the front.
std::vector<DiagnosticInput> ParseDiagnosticInput(const char* text) {
    std::vector<DiagnosticInput> out;
    if (text == nullptr) return out;
    const std::string script(text, strnlen(text, kMaxScript));
    size_t at = 0;
    while (at <= script.size() && out.size() < kMaxEntries) {
        size_t end = script.find(';', at);
        if (end == std::string::npos) end = script.size();
        DiagnosticInput e;
        if (ReadEntry(script.substr(at, end - at), &e)) out.push_back(e);
        at = end + 1;
    }
    return out;
}

// The phases are copied together with a new longest processor time, so the printed split belongs
// to that very frame, which need not be the one with the longest wall time. Game frames go into
// the general figures as well as their own.
void FrameTimeStats::Add(double ms, double cpu, bool game, const double* phases) {
    if (cpu > longestCpuMs) {
        longestCpuMs = cpu;
        for (int k = 0; k < static_cast<int>(FramePhase::kCount); ++k)
            longestCpuPhases[k] = phases != nullptr ? phases[k] : 0;
    }
    const int step = StepOf(ms);
    // The histograms are allocated at their first sample, so an empty one means that no frame was
    // counted, and assigning {} is enough to reset the statistics.
    if (steps.empty()) steps.assign(kSteps, 0);
    ++steps[static_cast<size_t>(step)];
    ++frames;
    totalMs += ms;
    cpuMs += cpu;
    if (ms > longestMs) longestMs = ms;
    if (!game) return;
    if (gameSteps.empty()) gameSteps.assign(kSteps, 0);
    ++gameSteps[static_cast<size_t>(step)];
    if (gameCpuSteps.empty()) gameCpuSteps.assign(kSteps, 0);
    ++gameCpuSteps[static_cast<size_t>(StepOf(cpu))];
    ++gameFrames;
    gameMs += ms;
    gameCpuMs += cpu;
    if (ms > gameLongestMs) gameLongestMs = ms;
}

void FrameTimeStats::AddBetween(double cpu) {
    ++betweens;
    betweenCpuMs += std::max(cpu, 0.0);
}

// Maps a time to its histogram step: 2.5 times kStepMs gives step 2. Zero, negative values and
// not-a-number go to step 0. The cap is applied before the cast, so a huge time lands in the last
// step instead of overflowing the int.
int FrameTimeStats::StepOf(double ms) {
    return ms > 0 ? static_cast<int>(std::min(ms / kStepMs, static_cast<double>(kSteps - 1))) : 0;
}

double FrameTimeStats::MedianMs(bool game) const { return MedianOf(game ? gameSteps : steps, game ? gameFrames : frames); }

double FrameTimeStats::GameCpuMedianMs() const { return MedianOf(gameCpuSteps, gameFrames); }

double FrameTimeStats::MedianOf(const std::vector<uint32_t>& counts, uint64_t n) {
    if (n == 0 || counts.empty()) return 0;
    // The step holding frame (n + 1) / 2 in the order of their times; its middle.
    uint64_t seen = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        seen += counts[i];
        // With five frames the first step at which seen reaches 3 is taken, with four the one at
        // which it reaches 2. The answer is the step's middle, so it can be off by half a step,
        // and by more for times gathered in the last step.
        if (seen * 2 >= n) return (static_cast<double>(i) + 0.5) * kStepMs;
    }
    return 0;
}

std::string FrameTimeStats::Describe() const {
    // No samples give 0 instead of a division by zero, as with the game figures before the game
    // was in front.
    auto mean = [](double total, uint64_t n) { return n != 0 ? total / static_cast<double>(n) : 0.0; };
    char text[520];
    const double* p = longestCpuPhases;
    std::snprintf(text, sizeof text,
                  "%llu frames, mean %.3f ms (cpu %.3f ms), longest %.3f ms; "
                  "game screen %llu frames, mean %.3f ms (cpu %.3f ms), longest %.3f ms; "
                  "median %.3f ms, game screen median %.3f ms (cpu %.3f ms); "
                  "longest cpu %.3f ms (receive %.1f, step %.1f, draw %.1f, present %.1f); "
                  "between frames cpu %.3f ms a frame",
                  static_cast<unsigned long long>(frames), mean(totalMs, frames), mean(cpuMs, frames), longestMs,
                  static_cast<unsigned long long>(gameFrames), mean(gameMs, gameFrames), mean(gameCpuMs, gameFrames),
                  gameLongestMs, MedianMs(false), MedianMs(true), GameCpuMedianMs(), longestCpuMs, p[0], p[1], p[2], p[3],
                  mean(betweenCpuMs, betweens));
    return text;
}

// Opens a frame. The processor time used since the last frame's end goes to the between-frames
// figures of both statistics; before a first frame has ended there is nothing to measure from, so
// none is added.
void DiagnosticFrameBegin() {
    if (!g_frameTimes) return;
    g_frameBegin = MonotonicMs();
    g_frameCpuBegin = ThreadCpuMs();
    for (double& end : g_phaseEnds) end = 0;
    if (g_frameCpuEnd >= 0) {
        g_stretch.AddBetween(g_frameCpuBegin - g_frameCpuEnd);
        g_run.AddBetween(g_frameCpuBegin - g_frameCpuEnd);
    }
}

void DiagnosticFramePhaseEnd(FramePhase phase) {
    if (!g_frameTimes || g_frameBegin < 0 || phase >= FramePhase::kCount) return;
    g_phaseEnds[static_cast<int>(phase)] = ThreadCpuMs();
}

void ReportDiagnosticFrameTimes() {
    if (g_cacheBytesEvery > 0) PrintCacheBytes(" at exit");
    if (g_keptReport) {
        char compared[64] = "";
        if (KeptGroupsMode() == KeptGroups::kChecking)
            std::snprintf(compared, sizeof compared, " (checked: drawn instead, %llu compared)",
                          static_cast<unsigned long long>(KeptGroupsCompared()));
        std::printf("kept groups at exit: %llu put back%s, %llu differ\n",
                    static_cast<unsigned long long>(KeptGroupsPutBack()), compared,
                    static_cast<unsigned long long>(KeptGroupMismatches()));
        std::fflush(stdout);
    }
    if (!g_frameTimes) return;
    std::printf("frame time at exit: %s\n", g_run.Describe().c_str());
    std::fflush(stdout);
}

// The order matters. CountFrameTime closes the measurement before the work below, whose processor
// time thus falls into the next between-frames figure. Notices are counted before RunInput, so a
// waiting entry sees this frame's, and TakeExitPicture follows RunInput to catch a quit made by
// the script.
void DiagnosticFrameEnd() {
    if (g_App == nullptr) return;
    CountFrameTime();
    if (g_firstPicture && DiagSwitchesFrontStartScreen() != nullptr &&
        DiagSwitchesFrontStartScreen() == g_ShellScreens.Shown(ShellScreenSlots::kServerList)) {
        g_firstPicture = false;
        std::printf("first picture: server list\n");
        std::fflush(stdout);
    }
    if (g_cacheBytesEvery > 0 && MonotonicMs() - g_cacheBytesLast >= g_cacheBytesEvery * 1000.0) {
        g_cacheBytesLast = MonotonicMs();
        PrintCacheBytes("");
    }
    WatchNotices();
    WatchChat();
    RunInput();
    TakeExitPicture();
    // A script still to run counts frames: the loop must not wait for input meanwhile.
    if (g_nextInput < g_input.size()) g_App->KeepFrameRate();
}

// Reads comma-separated numbers from 1 to 255 into out and returns how many were kept:
// "13,0x41,300,x" gives 13 and 65, as 300 is too large and x is no number. Skipped items do not
// use up any of the 64 places.
int ParseDiagnosticChars(const char* text, unsigned out[64]) {
    int count = 0;
    if (text == nullptr) return 0;
    const char* p = text;
    while (*p != '\0' && count < 64) {
        char* end = nullptr;
        unsigned long v = std::strtoul(p, &end, 0);
        if (end != p && v > 0 && v < 256 && (*end == ',' || *end == '\0')) out[count++] = static_cast<unsigned>(v);
        while (*end != '\0' && *end != ',') ++end;  // skip what did not read as a number
        p = *end == ',' ? end + 1 : end;
    }
    return count;
}

// Has to run before the loop starts, since it works partly through options->beforeLoop; with null
// options no switch is read. The switches for notices, chat, first picture and agreement take only
// the exact text "1".
void InstallDiagnosticSwitches(StartupOptions* options) {
    if (options == nullptr) return;
    g_charCount = ParseDiagnosticChars(std::getenv("ZV_CHARS_AT_START"), g_chars);
    const char* shot = std::getenv("ZV_SCREENSHOT_AT_EXIT");
    g_shotPath = shot != nullptr ? shot : "";
    g_shotTaken = false;
    g_input = ParseDiagnosticInput(std::getenv("ZV_INPUT_AT_START"));
    g_nextInput = 0;
    g_segmentStart = 0;
    g_scriptQuit = false;
    const char* notices = std::getenv("ZV_PRINT_NOTICES");
    g_printNotices = notices != nullptr && std::strcmp(notices, "1") == 0;
    const char* chat = std::getenv("ZV_PRINT_CHAT");
    g_printChat = chat != nullptr && std::strcmp(chat, "1") == 0;
    g_chatLog = nullptr;
    g_lastCountdown = 0;
    g_noticeCount = g_waitNoticeBase = 0;
    g_waitArmed = false;
    const char* frameTimes = std::getenv("ZV_PRINT_FRAME_TIME");
    g_frameTimes = frameTimes != nullptr && *frameTimes != '\0';
    // Any non-empty text switches the measuring on, but only a number above 0 and below a million
    // also asks for periodic lines. With "10" a line comes about every ten seconds; with "0" or a
    // word there is only the report at exit.
    g_frameTimeEvery = g_frameTimes ? std::atof(frameTimes) : 0;
    if (!(g_frameTimeEvery > 0 && g_frameTimeEvery < 1e6)) g_frameTimeEvery = 0;
    g_frameBegin = -1;
    g_stretchBegin = MonotonicMs();
    g_stretch = g_run = {};
    const char* cacheBytes = std::getenv("ZV_PRINT_CACHE_BYTES");
    g_cacheBytesEvery = cacheBytes != nullptr ? std::atof(cacheBytes) : 0;
    if (!(g_cacheBytesEvery > 0 && g_cacheBytesEvery < 1e6)) g_cacheBytesEvery = 0;
    g_cacheBytesLast = MonotonicMs();
    const char* firstPicture = std::getenv("ZV_PRINT_FIRST_PICTURE");
    g_firstPicture = firstPicture != nullptr && std::strcmp(firstPicture, "1") == 0;
    const char* agreement = std::getenv("ZV_SHOW_AGREEMENT");
    g_showAgreement = agreement != nullptr && std::strcmp(agreement, "1") == 0;
    const char* kept = std::getenv("ZV_KEPT_GROUPS");
    const auto keptIs = [kept](const char* mode) { return kept != nullptr && std::strcmp(kept, mode) == 0; };
    g_keptReport = keptIs("on") || keptIs("off") || keptIs("check");
    // Any other text, or none, leaves the mode of the kept groups as it was.
    if (g_keptReport)
        SetKeptGroups(keptIs("off") ? KeptGroups::kOff : keptIs("check") ? KeptGroups::kChecking : KeptGroups::kOn);
    // Without characters, script or agreement BeforeLoop would have nothing to do; the other
    // switches work through the frame functions alone.
    if (g_charCount == 0 && g_input.empty() && !g_showAgreement) return;
    // On a second call with the same options the hook is already BeforeLoop; saving that as the
    // previous one would make BeforeLoop call itself without end.
    if (options->beforeLoop != BeforeLoop) g_previousBeforeLoop = options->beforeLoop;
    options->beforeLoop = BeforeLoop;
}
