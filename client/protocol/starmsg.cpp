#include "protocol/starmsg.h"

#include "game/wingame.h"
#include "net/recordreader.h"
#include "wnd/social/declarationwnd.h"
#include "wnd/social/starpromotewnd.h"

void OnStarLevel(const RecordReader& r) {
    if (g_WinGame != nullptr) g_WinGame->windows.Get<StarPromoteWnd>().OnServerData(r);
}

void OnDeclarationOpen(const RecordReader& r) {
    if (g_WinGame != nullptr) g_WinGame->windows.Get<DeclarationWnd>().OnServerData(r);
}
