#pragma once
// Every window class the game screen holds in its table, in the table's order: the order the
// windows are hidden together, reset and deleted in. A new window is one line of this list
// (and its header below); the game library's table knows none of them.
#include <cstddef>
#include <string>

#include "game/dakmap.h"
#include "game/gamewindowtable.h"
#include "game/otherswnd.h"
#include "game/settingwnd.h"
#include "game/worldmapwnd.h"
#include "screens/quitwnd.h"
#include "ui/inputcount.h"
#include "ui/messagewnd.h"
#include "ui/uimaker.h"
#include "wnd/character/catchpetwnd.h"
#include "wnd/character/hairchangewnd.h"
#include "wnd/character/learnwnd.h"
#include "wnd/character/lookwnd.h"
#include "wnd/character/personwnd.h"
#include "wnd/character/petcmdwnd.h"
#include "wnd/character/petexchangewnd.h"
#include "wnd/character/petqualitywnd.h"
#include "wnd/character/skillwnd.h"
#include "wnd/guide/answerwnd.h"
#include "wnd/guide/bookwnd.h"
#include "wnd/guide/helpwnd.h"
#include "wnd/guide/noticewnd.h"
#include "wnd/guide/npcfindwnd.h"
#include "wnd/guide/progresswnd.h"
#include "wnd/guide/questwnd.h"
#include "wnd/guide/taketaskwnd.h"
#include "wnd/guide/talkwnd.h"
#include "wnd/guide/tipswnd.h"
#include "wnd/guide/tutorialhistorywnd.h"
#include "wnd/social/apprenticerewardwnd.h"
#include "wnd/social/autoreplywnd.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/checkorgstatewnd.h"
#include "wnd/social/competewnd.h"
#include "wnd/social/declarationwnd.h"
#include "wnd/social/findfriendwnd.h"
#include "wnd/social/findwnd.h"
#include "wnd/social/friendwnd.h"
#include "wnd/social/gmhelpwnd.h"
#include "wnd/social/gourdlevelwnd.h"
#include "wnd/social/gourdlistwnd.h"
#include "wnd/social/gourdwnd.h"
#include "wnd/social/lookorgtravelwnd.h"
#include "wnd/social/lookorgwnd.h"
#include "wnd/social/masterlistwnd.h"
#include "wnd/social/meritwnd.h"
#include "wnd/social/onlinemsgwnd.h"
#include "wnd/social/orgstatewnd.h"
#include "wnd/social/orgwnd.h"
#include "wnd/social/partnerinfownd.h"
#include "wnd/social/rookielistwnd.h"
#include "wnd/social/starpromotewnd.h"
#include "wnd/social/sysmsgwnd.h"
#include "wnd/social/unchainrelationwnd.h"
#include "wnd/trade/compoundwnd.h"
#include "wnd/trade/consignwnd.h"
#include "wnd/trade/decompoundwnd.h"
#include "wnd/trade/dicewnd.h"
#include "wnd/trade/distributewnd.h"
#include "wnd/trade/equiprefinewnd.h"
#include "wnd/trade/exchangewnd.h"
#include "wnd/trade/givewnd.h"
#include "wnd/trade/itemmallwnd.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/lifecswnd.h"
#include "wnd/trade/lifemakewnd.h"
#include "wnd/trade/lotterywnd.h"
#include "wnd/trade/makewnd.h"
#include "wnd/trade/metcompwnd.h"
#include "wnd/trade/pawnwnd.h"
#include "wnd/trade/repairwnd.h"
#include "wnd/trade/shopwnd.h"
#include "wnd/trade/sparcompoundwnd.h"
#include "wnd/trade/stallwnd.h"
#include "wnd/trade/stealwnd.h"

#define GAME_SCREEN_WINDOWS(X) \
    X(TalkWnd) \
    X(ExchangeWnd) \
    X(ShopWnd) \
    X(StallWnd) \
    X(PawnWnd) \
    X(AnswerWnd) \
    X(GiveWnd) \
    X(RepairWnd) \
    X(FriendWnd) \
    X(FindWnd) \
    X(SettingWnd) \
    X(QuestWnd) \
    X(OthersWnd) \
    X(LookWnd) \
    X(MakeWnd) \
    X(StealWnd) \
    X(OrgWnd) \
    X(QuitWnd) \
    X(NoticeWnd) \
    X(LearnWnd) \
    X(AutoReplyWnd) \
    X(SysMsgWnd) \
    X(PersonWnd) \
    X(ApprenticeRewardWnd) \
    X(MeritWnd) \
    X(UnchainRelationWnd) \
    X(PetCmdWnd) \
    X(ProgressWnd) \
    X(WorldMapWnd) \
    X(TipsWnd) \
    X(InputCountWnd) \
    X(FindFriendWnd) \
    X(ItemWnd) \
    X(MessageWnd) \
    X(ChatWnd) \
    X(SkillWnd) \
    X(TakeTaskWnd) \
    X(CompoundWnd) \
    X(CompeteWnd) \
    X(DecompoundWnd) \
    X(OrgStateWnd) \
    X(LookOrgTravelWnd) \
    X(LookOrgWnd) \
    X(PetQualityWnd) \
    X(ItemMallWnd) \
    X(EquipRefineWnd) \
    X(SparCompoundWnd) \
    X(PetExchangeWnd) \
    X(HelpWnd) \
    X(DistributeWnd) \
    X(DiceWnd) \
    X(TutorialHistoryWnd) \
    X(GourdWnd) \
    X(GourdListWnd) \
    X(GourdLevelWnd) \
    X(CheckOrgStateWnd) \
    X(ConsignWnd) \
    X(BookWnd) \
    X(LotteryWnd) \
    X(MasterListWnd) \
    X(RookieListWnd) \
    X(PartnerInfoWnd) \
    X(DeclarationWnd) \
    X(StarPromoteWnd) \
    X(CatchPetWnd) \
    X(DakMap) \
    X(HairChangeWnd) \
    X(UIMakerWnd) \
    X(GmHelpWnd) \
    X(NpcFindWnd) \
    X(OnLineMsgWnd) \
    X(LifeCsWnd) \
    X(LifeMakeWnd) \
    X(MetCompWnd)

// One row of the list: the class's key in the table and its name ("ShopWnd"), for messages,
// the diagnostic waits and tests.
struct GameScreenWindow {
    WindowClassId id;
    const char* name;
};

#define GAME_SCREEN_WINDOW_ROW(W) {WindowClassIdOf<W>(), #W},
inline constexpr GameScreenWindow kGameScreenWindows[] = {GAME_SCREEN_WINDOWS(GAME_SCREEN_WINDOW_ROW)};
#undef GAME_SCREEN_WINDOW_ROW
inline constexpr size_t kGameScreenWindowCount = sizeof kGameScreenWindows / sizeof kGameScreenWindows[0];

// The class keys in the list's order, as the table takes them.
struct GameScreenWindowOrder {
    WindowClassId ids[kGameScreenWindowCount];
};
constexpr GameScreenWindowOrder MakeGameScreenWindowOrder() {
    GameScreenWindowOrder order{};
    for (size_t i = 0; i < kGameScreenWindowCount; ++i) order.ids[i] = kGameScreenWindows[i].id;
    return order;
}
inline constexpr GameScreenWindowOrder kGameScreenWindowOrder = MakeGameScreenWindowOrder();

// Each class has one row: a class listed twice stops the build. Compared by name: the
// sanitizers' builds do not fold the keys' addresses at compile time.
constexpr bool SameGameScreenWindowName(const char* a, const char* b) {
    for (; *a != '\0' && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}
constexpr bool EachGameScreenWindowListedOnce() {
    for (size_t i = 0; i < kGameScreenWindowCount; ++i)
        for (size_t j = i + 1; j < kGameScreenWindowCount; ++j)
            if (SameGameScreenWindowName(kGameScreenWindows[i].name, kGameScreenWindows[j].name)) return false;
    return true;
}
static_assert(EachGameScreenWindowListedOnce(), "a window class listed twice");

// The list's row of a class name, or kGameScreenWindowCount when none is called so.
inline size_t GameScreenWindowNamed(const std::string& name) {
    for (size_t i = 0; i < kGameScreenWindowCount; ++i)
        if (name == kGameScreenWindows[i].name) return i;
    return kGameScreenWindowCount;
}

// The list's name of a class key, "" for a class it does not hold.
inline const char* GameScreenWindowName(WindowClassId id) {
    for (const GameScreenWindow& w : kGameScreenWindows)
        if (w.id == id) return w.name;
    return "";
}

// f(static_cast<W*>(nullptr)) for each class of the list, in its order (the lent ones too).
template <class F>
void ForEachGameScreenWindowClass(F&& f) {
#define GAME_SCREEN_WINDOW_CALL(W) f(static_cast<W*>(nullptr));
    GAME_SCREEN_WINDOWS(GAME_SCREEN_WINDOW_CALL)
#undef GAME_SCREEN_WINDOW_CALL
}
