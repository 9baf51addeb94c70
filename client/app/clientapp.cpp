#include "app/clientapp.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "app/diagswitches.h"
#include "app/startup.h"
#include "core/appsound.h"
#include "core/branding.h"
#include "core/clientconfig.h"
#include "core/logprintf.h"
#include "core/shellscreens.h"
#include "core/textconv.h"
#include "core/unhandled.h"
#include "core/wordfilter.h"
#include "engine/wfile.h"
#include "game/gameview.h"
#include "game/wingame.h"
#include "gamescreen/gamescreen.h"
#include "gamescreen/gamescreenview.h"
#include "model/herodata.h"
#include "net/netclient.h"
#include "net/trace.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/winpath.h"
#include "protocol/router.h"
#include "screens/loginscreens.h"
#include "screens/quitwnd.h"
#include "screens/serverlist.h"
#include "ui/chatlog.h"
#include "ui/gamewindow.h"
#include "ui/noticebox.h"
#include "world/appearance.h"
#include "world/person.h"
#include "world/personupdates.h"

ClientApp* g_App = nullptr;

namespace {
constexpr uint32_t kInputMessage = 0x07E9;

const WMessageEntry kEntries[] = {
    W_MESSAGE_ENTRY(WM_PAINT, &ClientApp::OnPaint),
    W_MESSAGE_ENTRY(WM_SYSKEYUP, &ClientApp::OnSysKeyUp),
    W_MESSAGE_ENTRY(WM_SYSKEYDOWN, &ClientApp::OnSysKeyDown),
    W_MESSAGE_ENTRY(WM_SYSCHAR, &ClientApp::OnSysChar),
    W_MESSAGE_ENTRY(WM_KEYUP, &ClientApp::OnKeyUp),
    W_MESSAGE_ENTRY(WM_KEYDOWN, &ClientApp::OnKeyDown),
    W_MESSAGE_ENTRY(WM_CHAR, &ClientApp::OnChar),
    W_MESSAGE_ENTRY(WM_MOUSEMOVE, &ClientApp::OnMouseMove),
    W_MESSAGE_ENTRY(WM_LBUTTONUP, &ClientApp::OnLButtonUp),
    W_MESSAGE_ENTRY(WM_RBUTTONUP, &ClientApp::OnRButtonUp),
    W_MESSAGE_ENTRY(WM_LBUTTONDOWN, &ClientApp::OnLButtonDown),
    W_MESSAGE_ENTRY(WM_RBUTTONDOWN, &ClientApp::OnRButtonDown),
    W_MESSAGE_ENTRY(WM_MOUSEWHEEL, &ClientApp::OnMouseWheel),
    W_MESSAGE_ENTRY(WM_MBUTTONUP, &ClientApp::OnMButtonUp),
    W_MESSAGE_ENTRY(WM_WINDOWPOSCHANGED, &ClientApp::OnWindowPosChanged),
    W_MESSAGE_ENTRY(WM_SETFOCUS, &ClientApp::OnSetFocus),
    W_MESSAGE_ENTRY(WM_KILLFOCUS, &ClientApp::OnKillFocus),
    W_MESSAGE_ENTRY(kInputMessage, &ClientApp::OnInputMessage),
    W_MESSAGE_ENTRY(WM_CLOSE, &ClientApp::OnClose),
    {0, nullptr},
};
const WMessageMap kMessageMap = {&WApplication::messageEntries, kEntries};

bool ClientAppGameExists() { return g_WinGame != nullptr; }
bool ClientAppGameShown() { return g_WinGame != nullptr && g_WinGame->IsVisible(); }
// The in-game screen's view when the screen is shown.
ShellScreen* ShownGameView() { return ClientAppGameShown() && g_App != nullptr ? &g_App->GameScreenView() : nullptr; }

constexpr ShellScreenSlots::Start kClientAppRouteOrder[] = {
    ShellScreenSlots::kNewCharacter, ShellScreenSlots::kLogin,  ShellScreenSlots::kServerList,
    ShellScreenSlots::kStaffNotice,  ShellScreenSlots::kCharacterSelection, ShellScreenSlots::kAgreement};
}  // namespace

// The flag lives with the process-wide objects so that the frame's long steps can see it.
void RequestShellQuit() { QuitRequestFlag.store(true); }
bool ShellQuitRequested() { return QuitRequestFlag.load(); }
void ClearShellQuitRequest() { QuitRequestFlag.store(false); }

void AppKeyModifiers::OnKeyDown(uint32_t key) {
    if (key == VK_MENU) alt = 1;
    if (key == VK_CONTROL) ctrl = 1;
    if (key == VK_SHIFT) shift = 1;
}

void AppKeyModifiers::OnKeyUp(uint32_t key) {
    if (key == VK_MENU) alt = 0;
    if (key == VK_CONTROL) ctrl = 0;
    if (key == VK_SHIFT) shift = 0;
}


ClientApp::ClientApp(void* instance, int x, int y, int width, int height)
    : WApplication(instance), gameView_(std::make_unique<::GameScreenView>()) {
    g_AppFonts = &fonts_;
    fonts_.Create(TraditionalDisplay());
    canvases_[0] = new WCanvas(width, height);
    canvases_[1] = new WCanvas(width, height);
    currentCanvas = 0;
    windowed = 1;
    if (g_GbkBig5Table == nullptr) g_GbkBig5Table = new GbkBig5Table();
    // The permanent packs: registered once, for the life of the process.
    WFile::OpenDataFile("menu/share.dat");
    // The ground tiles serve the maps alone; a game without maps yet has none.
    WFile::OpenOptionalDataFile("surface/tile.dat");
    WFile::OpenDataFile("perform.dat");
    WFile::OpenDataFile("menu/pic.dat");
    tipsImage.Load("menu/share/tips2.tcb");
    // Loaded in this order into the member order sell1, sell1_2, sell2, sell2_2, sell3, sell3_2.
    sellImages[0].Load("menu/share/sell1.tcb");
    sellImages[2].Load("menu/share/sell2.tcb");
    sellImages[4].Load("menu/share/sell3.tcb");
    sellImages[1].Load("menu/share/sell1_2.tcb");
    sellImages[3].Load("menu/share/sell2_2.tcb");
    sellImages[5].Load("menu/share/sell3_2.tcb");
}

ClientApp::~ClientApp() {
    if (g_NetClient != nullptr) NetStopFlag.store(1);
    if (!windowed) surface_.Release();
    fonts_.Destroy();
    if (g_AppFonts == &fonts_) g_AppFonts = nullptr;
    delete g_GbkBig5Table;
    g_GbkBig5Table = nullptr;
    delete canvases_[0];
    delete canvases_[1];
    canvases_[0] = canvases_[1] = nullptr;
    FreeConversionRing();
    window_.Destroy();
    if (g_App == this) g_App = nullptr;
}

const WMessageMap* ClientApp::GetMessageEntries() const { return &kMessageMap; }

bool ClientApp::CreateMainWindow() {
    // The outer size is the 800 x 600 client area; the window system adds its frame.
    bool ok = window_.Create("窗口", 0, WCanvas::kViewWidth, WCanvas::kViewHeight, 0, 0);
    if (ok) window_.Move(0, 0);
    mainWindow = window_.GetHandle();
    UpdateTitle();
    return ok;
}

int ClientApp::UpdateTitle() {
    char title[256];
    if (g_HeroData != nullptr && g_HeroData->heroNumber != 0) {
        const char* server = SelectedServer.server;
        std::snprintf(title, sizeof title, "%s  %s--%d", ToDisplayText(server),
                      g_HeroData->name, g_HeroData->heroNumber);
    } else {
        std::snprintf(title, sizeof title, "澜岳图形MUD %s", ClientVersionString());
        if (TraditionalDisplay()) ToBig5InPlace(title);
    }
    window_.SetTitle(title);
    return 1;
}

void ClientApp::AfterCreate() {
    if (!TraditionalDisplay()) {
        delete g_WordFilter;
        g_WordFilter = new WordFilter(500);
        WFile::OpenDataFile("menu/share.dat");
        if (!g_WordFilter->Load("menu/share/newmap.txt")) {
            // A shared pack that could not be read is the file to blame, not the list in it.
            const bool packBad = !WFile::PackProblem("menu/share.dat").empty();
            MessageBoxA(nullptr,
                        packBad ? "关键文件menu/share.dat损坏,程序无法初始化,请重新更新!"
                                : "关键文件newmap.txt损坏,程序无法初始化,请重新更新!",
                        "", MB_OK);
            PostQuitMessage(kExitFailed);
            return;
        }
    }
    canvases_[0]->Reset(30);
    canvases_[1]->Reset(30);
    if (!windowed) {
        surface_.Create(&window_, CurrentCanvas());
        surface_.SetDisplay(WCanvas::kViewWidth, WCanvas::kViewHeight);
    }
    if (OwnPerson == nullptr) CreateOwnPerson();
    ClearPersonTable();
    ReadServerConfig();
    // Until a server is taken from the list, the configured one is the chosen server.
    if (SelectedServer.group[0] == '\0' && SelectedServer.server[0] == '\0') ResetSelectedServer();
    if (g_ClientConfig.PlayMode == 0) RemoveFile("\\record.txt");
    if (g_ClientConfig.CheckMap != 0 && g_GameScreen != nullptr) g_GameScreen->StartMapCheck();
}

void ClientApp::ShowSystemCursor(bool show) {
    systemCursorShown = show ? 1 : 0;
    window_.ShowSystemCursor(show);
}

void ClientApp::ResetFrameBookkeeping() {
    frameStart = 0;
    lastFrameTime = 0;
    frameCount = 0;
    totalFrameTime = 0;
}

namespace {

// The replay's step with what it asks of the persons and the chat log; false when the
// replay ended in this frame (the frame stops).
bool StepReplay() {
    TraceReplay& replay = GetTraceReplay();
    for (;;) {
        switch (replay.Step(RouteServerMessage)) {
        case ReplayStep::kWait:
            return true;
        case ReplayStep::kForgetOwnId:
            ForgetOwnServerId();
            break;
        case ReplayStep::kWalk:
            ReplayOwnWalk(replay.WalkDigits());
            break;
        case ReplayStep::kFinished:
            if (g_WinGame != nullptr) g_WinGame->chat.log->AddMessage(TraceReplay::kFinishedText, 0);
            return false;
        case ReplayStep::kStopped:
            return false;
        }
    }
}

}  // namespace

void ClientApp::Idle() {
    DiagnosticFrameBegin();
    // The frame's looks ask for the working directory once: nothing in a frame changes it.
    const FigureDirectoryScope figureDirectory;
    ++idleCount;
    if (ShellQuitRequested() || (quitAfterFrames != 0 && idleCount > quitAfterFrames)) {
        PostQuitMessage(0);
        return;
    }
    ProgressLog("in Idle");
    GetSoundMan()->Tick();
    uint32_t now = timeGetTime();
    ++frameCount;
    if (frameStart != 0) {
        lastFrameTime = now - frameStart;
        totalFrameTime += lastFrameTime;
    }
    frameStart = now;
    WCanvas* canvas = CurrentCanvas();
    canvas->wholeRedraw = 1;
    // Records and a replay go on without input: the loop keeps its full rate for them.
    const bool recordsWaiting = g_NetClient != nullptr && g_NetClient->HasReceived();
    if (g_ClientConfig.PlayMode > 0 || recordsWaiting) KeepFrameRate();

    if (g_ClientConfig.PlayMode > 0) {
        if (!StepReplay()) return;
    } else if (g_NetClient != nullptr) {
        ReceiveNetworkMessages(*g_NetClient, RouteServerMessage, PassReplacedServerMessage);
    }
    DiagnosticFramePhaseEnd(FramePhase::kReceive);

    int cursorX = 0, cursorY = 0;
    GetCursorPos(&cursorX, &cursorY);
    GameView& view = static_cast<GameView&>(*gameView_);
    if (ClientAppGameExists()) {
        ++g_GameFrameCounter;
        // The own person moves once a frame, whether or not the scene is drawn.
        if (OwnPerson != nullptr && OwnPerson->id > 0) {
            OwnPerson->if_blit = static_cast<int32_t>(g_GameFrameCounter);
            OwnPerson->Update(nullptr, 0);
        }
        g_WinGame->lastFrameTime = timeGetTime();
        view.Step();
        // The game's pointer sits lower while a button is held and follows the view's scroll.
        view.buttonHeld = mouseButtonDown != 0;
        view.scrollX = viewX;
        view.scrollY = viewY;
    }

    DiagnosticFramePhaseEnd(FramePhase::kStep);
    ShellScreen* gameView = ClientAppGameExists() ? gameView_.get() : nullptr;
    if (!windowed) {
        if (systemCursorShown) ShowSystemCursor(false);
        if (gameView != nullptr) gameView->DrawCursor(canvas, cursorX, cursorY);
    } else if (!systemCursorShown && gameView != nullptr) {
        gameView->DrawCursor(canvas, cursorX - clientOriginX, cursorY - clientOriginY);
    }
    if (gameView != nullptr) gameView->DrawNotice(canvas);

    const bool narrowed = NarrowToAnimatedArea(canvas, recordsWaiting, cursorX, cursorY);
    static const char* const kDrawLog[] = {nullptr, "menulogin draw", "menuserver draw", nullptr,
                                           "menuserperson draw", nullptr};
    for (ShellScreenSlots::Start which : kClientAppRouteOrder) {
        if (ShellScreen* s = g_ShellScreens.Shown(which)) {
            if (kDrawLog[which] != nullptr) ProgressLog(kDrawLog[which]);
            s->Draw(canvas);
        }
    }
    if (ShellScreen* g = ShownGameView()) {
        ProgressLog("game draw");
        g->Draw(canvas);
    }

    if (canvas->pending == 0) canvas->wholeRedraw = 0;
    // Of the game screen only the view is shown: the canvas's margins around it are left
    // as they are.
    const bool viewOnly = !narrowed && ShownGameView() != nullptr;
    if (viewOnly)
        canvas->SetClip(canvas->GetViewX(), canvas->GetViewY(), WCanvas::kViewWidth, WCanvas::kViewHeight);
    canvas->Clear(0);
    if (narrowed || viewOnly) canvas->ResetClip();
    DiagnosticFramePhaseEnd(FramePhase::kDraw);

    if (windowed) {
        int cx = cursorX - clientOriginX, cy = cursorY - clientOriginY;
        if (cx <= 0 || cy <= 0 || cx >= WCanvas::kViewWidth || cy >= WCanvas::kViewHeight) {
            if (!systemCursorShown) ShowSystemCursor(true);
            if (ClientAppGameExists()) g_WindowDrag = {};
        } else if (systemCursorShown) {
            ShowSystemCursor(false);
        }
        canvas->SetPos(0, 0);
        canvas->Blit2DC(window_.GetDC(), 0, 0);
    } else {
        surface_.SetCanvas(canvas);
        surface_.Blit2Screen(0, 0);
    }
    if (ClientAppGameExists()) g_WinGame->viewMoved = 0;
    DiagnosticFrameEnd();
    // The loop paces the frames and may wait for input while the start screens stand
    // still. What moves on without input keeps the full rate: the game screen, lines
    // still to send, the timed notice (it counts frames) and runs that end after a count.
    bool noticeShown = ClientAppGameExists() && g_WinGame->chat.notice != nullptr && g_WinGame->chat.notice->IsShown();
    if (ClientAppGameShown() || noticeShown || quitAfterFrames != 0 || (g_NetClient != nullptr && g_NetClient->HasSendPending()))
        KeepFrameRate();
}

bool ClientApp::NarrowToAnimatedArea(WCanvas* canvas, bool recordsWaiting, int cursorX, int cursorY) {
    // The lone screen: the only start screen shown, the game screen neither shown nor
    // showing its notice.
    const ShellScreen* lone = nullptr;
    int shown = 0;
    for (ShellScreenSlots::Start which : kClientAppRouteOrder) {
        if (ShellScreen* s = g_ShellScreens.Shown(which)) {
            lone = s;
            ++shown;
        }
    }
    const bool gameDraws =
        ClientAppGameExists() && (ClientAppGameShown() || (g_WinGame->chat.notice != nullptr && g_WinGame->chat.notice->IsShown()));
    if (shown != 1 || gameDraws) lone = nullptr;
    // The game's pointer, drawn over the start screens while the game screen exists.
    const bool pointer = ClientAppGameExists() && (!windowed || !systemCursorShown);
    const int pointerX = windowed ? cursorX - clientOriginX : cursorX;
    const int pointerY = windowed ? cursorY - clientOriginY : cursorY;
    // Only a picture the canvas already holds of the same screen can be redrawn in part.
    const LoneFrame frame{lone, canvas, canvas->GetViewX(), canvas->GetViewY(), pointer, pointerX, pointerY};
    const bool same = lone != nullptr && frame == lastLone_;
    lastLone_ = frame;
    if (!same || FrameHadInput() || recordsWaiting || g_ClientConfig.PlayMode > 0) return false;
    int x = 0, y = 0, w = 0, h = 0;
    if (!lone->AnimatedArea(&x, &y, &w, &h)) return false;
    if (pointer) {
        // The pointer's pictures (some of them animated) lie within this box.
        const int px0 = pointerX - kPointerMargin, py0 = pointerY - kPointerMargin;
        const int px1 = pointerX + kPointerBox, py1 = pointerY + kPointerBox;
        const int x1 = w > 0 ? std::max(x + w, px1) : px1, y1 = h > 0 ? std::max(y + h, py1) : py1;
        x = w > 0 ? std::min(x, px0) : px0;
        y = h > 0 ? std::min(y, py0) : py0;
        w = x1 - x;
        h = y1 - y;
    }
    canvas->SetClip(canvas->GetViewX() + x, canvas->GetViewY() + y, w, h);
    return true;
}

// ---- window and focus messages ----

int ClientApp::OnPaint(uintptr_t, intptr_t) {
    for (auto which : {ShellScreenSlots::kNewCharacter, ShellScreenSlots::kLogin, ShellScreenSlots::kServerList,
                       ShellScreenSlots::kStaffNotice})
        if (ShellScreen* s = g_ShellScreens.Shown(which)) s->MarkRedraw();
    if (ShellScreen* g = ShownGameView()) g->MarkRedraw();
    return 0;
}

int ClientApp::OnWindowPosChanged(uintptr_t, intptr_t) {
    // The engine's window reports its client area's screen position directly.
    window_.GetPosition(&clientOriginX, &clientOriginY);
    if (ShellScreen* g = ShownGameView()) g->MarkRedraw();
    return 0;
}

int ClientApp::OnSetFocus(uintptr_t, intptr_t) {
    canvases_[0]->AllChange();
    canvases_[1]->AllChange();
    for (auto which : {ShellScreenSlots::kNewCharacter, ShellScreenSlots::kLogin, ShellScreenSlots::kServerList})
        if (ShellScreen* s = g_ShellScreens.Shown(which)) s->MarkRedraw();
    if (ShellScreen* g = ShownGameView()) g->MarkRedraw();
    active = 1;
    return 0;
}

int ClientApp::OnKillFocus(uintptr_t, intptr_t) {
    // Linux has no per-thread keyboard layout to restore; the input method keeps its own.
    if (ClientAppGameExists()) g_WinGame->keyboardLayout = 0;
    active = 0;
    if (focusMin != 0) window_.Minimize();
    return 0;
}

int ClientApp::OnInputMessage(uintptr_t, intptr_t) { return 1; }

int ClientApp::OnClose(uintptr_t, intptr_t) {
    if (!ClientAppGameShown()) return 0;
    // The game screen's own quit window, in its table: drawn and taking the clicks.
    g_GameScreen->QuitWindow().Show(true);
    return -1;
}
