#include "gamescreen/gamescreen.h"

#include "engine/wcanvas.h"
#include "game/bag.h"
#include "game/otherswnd.h"
#include "game/settingwnd.h"
#include "gamescreen/windowclasses.h"
#include "gamescreen/contextmenus.h"
#include "screens/quitwnd.h"
#include "ui/gamewindow.h"
#include "ui/popupmenu.h"
#include "world/person.h"

// The process's game screen, set while one exists; defined with the screen it points to.
WinGame* g_WinGame = nullptr;

GameScreen* g_GameScreen = nullptr;

namespace {

// The chat line's Enter: the program's words ("/exit") before the game library's.
void RunScreenChatLine(const char* line) {
    if (g_GameScreen != nullptr) g_GameScreen->RunChatLine(line);
}

// The settings window's quit button shows the login phase's quit window.
void SettingsQuitClicked(void* screen) { static_cast<GameScreen*>(screen)->QuitWindow().Show(true); }

void SettingsApplyClicked(void* screen) { static_cast<GameScreen*>(screen)->ApplySettings(); }

// The others bar's system message button shows or hides the system message window; the
// blinking button opens it on the GM tab, where the system messages are.
void SystemMessagesClicked(void* screen) {
    GameScreen& game = *static_cast<GameScreen*>(screen);
    SysMsgWnd& w = game.windows.Get<SysMsgWnd>();
    if (w.IsVisible()) {
        w.Show(false);
        return;
    }
    w.Show(true);
    if (game.chat.newSystemMessage != 0) {
        w.SetCurrentTab(1);
        game.chat.newSystemMessage = 0;
    }
}

}  // namespace

GameScreen::GameScreen() {
    g_GameScreen = this;
    windows.UseOrder(kGameScreenWindowOrder.ids, kGameScreenWindowCount);
    chat.edit->SetEnterFunction(RunScreenChatLine);
    // The windows that stand from the start: the friend list, the chat windows and the shop.
    windows.Get<FriendWnd>();
    windows.Get<ChatWnd>();
    windows.Get<ShopWnd>();
    windows.Get<SettingWnd>().ButtonAt(SettingWnd::kQuitButton)->SetClick(&SettingsQuitClicked, this);
    windows.Get<SettingWnd>().ButtonAt(SettingWnd::kApplyButton)->SetClick(&SettingsApplyClicked, this);
    windows.Get<OthersWnd>().ButtonAt(OthersWnd::kSystemButton)->SetClick(&SystemMessagesClicked, this);
    BindHudButtons();
    if (tips.show == 1) tutorialHelper.SetActive(true);
}

void GameScreen::ApplySettings() {
    SettingWnd& settings = windows.Get<SettingWnd>();
    const int row = GameSettings::kSignatureRow;
    const bool signChanged = settings.Pending(row) != settings.AppliedValue(row);
    settings.Apply();
    if (!signChanged) return;
    // The character sheet's sign box follows the switch: the own sign when on, empty when off.
    PersonWnd& sheet = windows.Get<PersonWnd>();
    CharacterTab& tab = sheet.Character();
    if (settings.AppliedValue(row) != 0 && OwnPerson != nullptr)
        tab.signBox.SetText(OwnPerson->sign);
    else
        tab.signBox.Clear();
    sheet.dirty = 1;
}

GameScreen::~GameScreen() {
    if (g_GameScreen == this) g_GameScreen = nullptr;
    // A window that hides may still ask the screen (a close line, a prompt of its own): the
    // open ones hide while the screen's answers exist, before the game library's part goes.
    StackHideAll(ActiveWindowStack());
}

QuitWnd& GameScreen::QuitWindow() {
    if (QuitWnd* quit = windows.Find<QuitWnd>()) return *quit;
    QuitWnd& quit = *GetQuitWnd();
    windows.Lend(quit);
    return quit;
}

void GameScreen::Draw(WCanvas* canvas) {
    HandOverTips();
    tutorialHelper.SaveWhenSettled();
    HandOverWindowAsks();
    if (canvas == nullptr) return;
    // Only this thread draws the screen's canvas: one lock for the frame's draws.
    WCanvas::Hold hold(*canvas);
    // The quit window lies in front of everything, the maps included (it takes the clicks
    // first); the right-click menus between the tooltip and the windows.
    if (QuitWnd* quit = windows.Find<QuitWnd>(); quit != nullptr && quit->IsVisible())
        quit->DrawAt(canvas, canvas->GetViewX(), canvas->GetViewY());
    DrawFrameTop(canvas);
    // The player menu acts on the target: it goes when the target does.
    if (menus_ && !IsSelectedTargetValid())
        if (PopupMenu* player = menus_->Find(ContextMenuKind::kPlayer)) player->open = 0;
    if (menus_) menus_->Draw(canvas);
    DrawFrameRest(canvas);
}

