#pragma once
// Every window class the program's game screen holds in its table, by library; with the
// rows that hold no window of this program, every slot of the table is named once
// (checked where the game screen is built).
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
#include "wnd/guide/tutorialhelper.h"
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

// A list of window classes: each made (or found) in turn, and how many of them name a slot.
template <class... W>
struct WindowClassList {
    // f(static_cast<W*>(nullptr)) for each class, in the list's order.
    template <class F>
    static void ForEach(F&& f) {
        (f(static_cast<W*>(nullptr)), ...);
    }
    static constexpr int Naming(WindowSlot slot) { return ((WindowSlotOf<W>::value == slot ? 1 : 0) + ... + 0); }
};

// The windows the game screen makes by class: the game library's own and the toolkit's
// dialogs, then those of the window libraries above it. The quit window is lent by the
// login phase and is not among them.
using GameScreenWindowClasses = WindowClassList<
    // The game library's own windows and the toolkit's dialogs.
    InputCountWnd, MessageWnd, UIMakerWnd, OthersWnd, SettingWnd, WorldMapWnd, DakMap,
    // Trade, crafting and economy windows.
    ExchangeWnd, ShopWnd, StallWnd, PawnWnd, GiveWnd, RepairWnd, MakeWnd, StealWnd, ItemWnd, CompoundWnd,
    DecompoundWnd, ItemMallWnd, EquipRefineWnd, SparCompoundWnd, DistributeWnd, DiceWnd, ConsignWnd,
    LotteryWnd, LifeCsWnd, LifeMakeWnd, MetCompWnd,
    // Social and organisation windows.
    FriendWnd, FindWnd, OrgWnd, AutoReplyWnd, SysMsgWnd, ApprenticeRewardWnd, MeritWnd, UnchainRelationWnd,
    FindFriendWnd, ChatWnd, CompeteWnd, OrgStateWnd, LookOrgTravelWnd, LookOrgWnd, GourdWnd, GourdListWnd,
    GourdLevelWnd, CheckOrgStateWnd, MasterListWnd, RookieListWnd, PartnerInfoWnd, DeclarationWnd,
    StarPromoteWnd, GmHelpWnd, OnLineMsgWnd,
    // Quests, NPC dialogue and guides.
    TalkWnd, AnswerWnd, QuestWnd, NoticeWnd, ProgressWnd, TipsWnd, TakeTaskWnd, HelpWnd,
    TutorialHistoryWnd, BookWnd, NpcFindWnd, TutorialHelper,
    // Character, skill and pet windows.
    SkillWnd, PersonWnd, PetCmdWnd, PetQualityWnd, CatchPetWnd, LookWnd, HairChangeWnd, LearnWnd, PetExchangeWnd>;

// The rows that hold no window made by class: the game screen keeps the controls, the bag,
// the roster, the cursor, the word filter and the seasonal effects itself; the quit window
// is lent.
inline constexpr WindowSlot kSlotsWithoutMadeWindow[] = {
    WindowSlot::kChatEditBox,     WindowSlot::kChatLogBox, WindowSlot::kMessageLogBox, WindowSlot::kTimedNoticeBox,
    WindowSlot::kBag,             WindowSlot::kTeamRoster, WindowSlot::kCursor,        WindowSlot::kBanWordFilter,
    WindowSlot::kParticleEmitter, WindowSlot::kDeerCarEffect, WindowSlot::kQuitWnd};
