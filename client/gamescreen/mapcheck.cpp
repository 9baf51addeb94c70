// The offline map check's start.
#include "game/mapcheck.h"
#include "game/settingwnd.h"
#include "gamescreen/gamescreen.h"
#include "wnd/trade/itemwnd.h"

void GameScreen::StartMapCheck() {
    QueueMapCheckStart();
    windows.Get<ItemWnd>();
    windows.Get<SettingWnd>();
}
