#pragma once
#include <cstdint>
#include <cstring>
#include <string>

#include "game/wingame.h"
#include "gamescreen/mailindicator.h"
#include "gamescreen/socialrequests.h"
#include "wnd/social/apprenticerewardwnd.h"
#include "wnd/social/autoreplywnd.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/findfriendwnd.h"
#include "wnd/social/findwnd.h"
#include "wnd/social/gourdlevelwnd.h"
#include "wnd/social/gourdlistwnd.h"
#include "wnd/social/meritwnd.h"
#include "wnd/social/partnerinfownd.h"
#include "wnd/social/socialrequests.h"

// The social windows' requests answered by the game screen's own class on a bare game
// screen. Installs itself in the screen's window context; outlive the windows that ask.
struct TableSocialRequests final : GameSocialRequests {
    explicit TableSocialRequests(WinGame& screen) : GameSocialRequests(screen) { screen.windowContext.social_ = this; }
};
