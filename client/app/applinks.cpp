#include "app/applinks.h"

#include "app/clientapp.h"
#include "core/appsound.h"
#include "core/logprintf.h"
#include "game/chatcommands.h"
#include "game/gamelinks.h"
#include "game/inventorylinks.h"
#include "game/petmarkets.h"
#include "game/skillslots.h"
#include "gamescreen/chatmenulinks.h"
#include "gamescreen/screeninventory.h"
#include "gamescreen/skillslotlinks.h"
#include "model/inventorylink.h"
#include "net/sendcommand.h"
#include "screens/loginscreens.h"
#include "ui/uilinks.h"
#include "wnd/character/characterlinks.h"
#include "wnd/guide/guidelinks.h"
#include "wnd/social/sociallinks.h"
#include "wnd/trade/petmarketlink.h"
#include "wnd/trade/tradelinks.h"

void AppShellLinks::UpdateTitle() {
    if (g_App != nullptr) g_App->UpdateTitle();
}

void AppShellLinks::PostQuit() {
    if (g_App != nullptr) g_App->PostQuitMessage(0);
}

int AppShellLinks::LaunchMode() { return g_App != nullptr ? g_App->LaunchMode : 0; }

bool AppShellLinks::IsFullScreen() { return g_App != nullptr && !g_App->windowed; }

void AppShellLinks::ApplyScreenMode(bool fullScreen) {
    if (g_App == nullptr) return;
    g_App->windowed = fullScreen ? 0 : 1;
    g_App->ApplyScreenMode();
}

void AppShellLinks::ResetViewOrigin() {
    if (g_App == nullptr) return;
    g_App->viewX = g_App->viewY = 0;
    g_App->prevViewX = g_App->prevViewY = 0;
    g_App->CurrentCanvas()->MoveTo(0, 0);
}

void AppShellLinks::PlaceGameView() {
    if (g_App == nullptr) return;
    g_App->viewX = g_App->prevViewX = ClientApp::kViewMarginX;
    g_App->viewY = g_App->prevViewY = ClientApp::kViewMarginY;
    g_App->CurrentCanvas()->MoveTo(g_App->viewX, g_App->viewY);
}

int AppShellLinks::SaveScreenshot(const char* fileName) {
    return g_App != nullptr ? g_App->SaveScreenshot(fileName) : 0;
}

namespace {

// The toolkit's way to the server (a message box's button, the tooltip's item request):
// the line may be a server's text holding a sensitive word.
class ToolkitCommandSink final : public ServerCommandSink {
public:
    void SendCommand(char* text, int length) override { NoticeSensitiveWord(::SendCommand(text, length)); }
};

}  // namespace

void ConnectClientLibraries() {
    static ToolkitCommandSink commands;
    static GameScreenLinks game;
    static CharacterWindows characterWindows;
    static TradeWindows tradeWindows;
    static SocialWindows socialWindows;
    static AppShellLinks shell;
    static GameScreenInventoryLinks inventory;
    static SkillWindowSlots skillSlots;
    static TradePetMarkets petMarkets;
    static GameChatMenuWindows chatMenus;
    ConnectSound(game);
    ConnectLogDisplay(game);
    ConnectUi(commands, game, shell);
    ConnectNet(LoginPhase(), game, characterWindows, tradeWindows, socialWindows, shell);
    ConnectGuide(SelectionDialogs());
    ConnectInventory(inventory);
    ConnectSkillSlots(skillSlots);
    ConnectPetMarkets(petMarkets);
    ConnectChatMenuLinks(chatMenus);
}
