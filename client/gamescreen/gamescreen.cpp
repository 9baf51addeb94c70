#include "gamescreen/gamescreen.h"

#include "game/bag.h"
#include "game/offeredcounts.h"
#include "game/otherswnd.h"
#include "game/settingwnd.h"
#include "screens/quitwnd.h"
#include "ui/gamewindow.h"
#include "wnd/character/catchpetwnd.h"
#include "wnd/character/hairchangewnd.h"
#include "wnd/character/learnwnd.h"
#include "wnd/character/lookwnd.h"
#include "wnd/character/personwnd.h"
#include "wnd/character/petcmdwnd.h"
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

namespace {

template <WindowSlot S, class W>
void Bind(WindowBindings& b) {
    static_assert(WindowSlotOf<W>::value == S, "a window class bound to another slot");
    b.Bind<W>();
}

GameWindowBase* LoginPhaseQuitWnd() { return GetQuitWnd(); }

// Every slot is listed and there is no default: a slot added to the table without a line
// here stops the build (-Werror=switch on this file).
void BindSlot(WindowBindings& b, WindowSlot slot) {
    switch (slot) {
    // Rows of the table that are no windows: the game screen keeps them itself.
    case WindowSlot::kChatEditBox:
    case WindowSlot::kChatLogBox:
    case WindowSlot::kMessageLogBox:
    case WindowSlot::kTimedNoticeBox:
    case WindowSlot::kBag:
    case WindowSlot::kTeamRoster:
    case WindowSlot::kCursor:
    case WindowSlot::kBanWordFilter:
    case WindowSlot::kParticleEmitter:
    case WindowSlot::kDeerCarEffect:
    case WindowSlot::kCount:
        return;
    // The game library's own windows and the toolkit's dialogs: WinGame binds them.
    case WindowSlot::kInputCountWnd:
    case WindowSlot::kMessageWnd:
    case WindowSlot::kUIMakerWnd:
    case WindowSlot::kOthersWnd:
    case WindowSlot::kSettingWnd:
    case WindowSlot::kWorldMap:
    case WindowSlot::kDakMap:
        return;
    // Trade, crafting and economy windows.
    case WindowSlot::kExchangeWnd: return Bind<WindowSlot::kExchangeWnd, ExchangeWnd>(b);
    case WindowSlot::kShopWnd: return Bind<WindowSlot::kShopWnd, ShopWnd>(b);
    case WindowSlot::kStallWnd: return Bind<WindowSlot::kStallWnd, StallWnd>(b);
    case WindowSlot::kPawnWnd: return Bind<WindowSlot::kPawnWnd, PawnWnd>(b);
    case WindowSlot::kGiveWnd: return Bind<WindowSlot::kGiveWnd, GiveWnd>(b);
    case WindowSlot::kRepairWnd: return Bind<WindowSlot::kRepairWnd, RepairWnd>(b);
    case WindowSlot::kMakeWnd: return Bind<WindowSlot::kMakeWnd, MakeWnd>(b);
    case WindowSlot::kStealWnd: return Bind<WindowSlot::kStealWnd, StealWnd>(b);
    case WindowSlot::kItemWnd: return Bind<WindowSlot::kItemWnd, ItemWnd>(b);
    case WindowSlot::kCompoundWnd: return Bind<WindowSlot::kCompoundWnd, CompoundWnd>(b);
    case WindowSlot::kDecompoundWnd: return Bind<WindowSlot::kDecompoundWnd, DecompoundWnd>(b);
    case WindowSlot::kItemMallWnd: return Bind<WindowSlot::kItemMallWnd, ItemMallWnd>(b);
    case WindowSlot::kEquipRefineWnd: return Bind<WindowSlot::kEquipRefineWnd, EquipRefineWnd>(b);
    case WindowSlot::kSparCompoundWnd: return Bind<WindowSlot::kSparCompoundWnd, SparCompoundWnd>(b);
    case WindowSlot::kDistributeWnd: return Bind<WindowSlot::kDistributeWnd, DistributeWnd>(b);
    case WindowSlot::kDiceWnd: return Bind<WindowSlot::kDiceWnd, DiceWnd>(b);
    case WindowSlot::kConsignWnd: return Bind<WindowSlot::kConsignWnd, ConsignWnd>(b);
    case WindowSlot::kLotteryWnd: return Bind<WindowSlot::kLotteryWnd, LotteryWnd>(b);
    case WindowSlot::kLifeCsWnd: return Bind<WindowSlot::kLifeCsWnd, LifeCsWnd>(b);
    case WindowSlot::kLifeMakeWnd: return Bind<WindowSlot::kLifeMakeWnd, LifeMakeWnd>(b);
    case WindowSlot::kMetCompWnd: return Bind<WindowSlot::kMetCompWnd, MetCompWnd>(b);
    // Social and organisation windows.
    case WindowSlot::kFriendWnd: return Bind<WindowSlot::kFriendWnd, FriendWnd>(b);
    case WindowSlot::kFindWnd: return Bind<WindowSlot::kFindWnd, FindWnd>(b);
    case WindowSlot::kOrgWnd: return Bind<WindowSlot::kOrgWnd, OrgWnd>(b);
    case WindowSlot::kAutoReplyWnd: return Bind<WindowSlot::kAutoReplyWnd, AutoReplyWnd>(b);
    case WindowSlot::kSysMsgWnd: return Bind<WindowSlot::kSysMsgWnd, SysMsgWnd>(b);
    case WindowSlot::kApprenticeRewardWnd: return Bind<WindowSlot::kApprenticeRewardWnd, ApprenticeRewardWnd>(b);
    case WindowSlot::kMeritWnd: return Bind<WindowSlot::kMeritWnd, MeritWnd>(b);
    case WindowSlot::kUnchainRelationWnd: return Bind<WindowSlot::kUnchainRelationWnd, UnchainRelationWnd>(b);
    case WindowSlot::kFindFriendWnd: return Bind<WindowSlot::kFindFriendWnd, FindFriendWnd>(b);
    case WindowSlot::kChatWnd: return Bind<WindowSlot::kChatWnd, ChatWnd>(b);
    case WindowSlot::kCompeteWnd: return Bind<WindowSlot::kCompeteWnd, CompeteWnd>(b);
    case WindowSlot::kOrgStateWnd: return Bind<WindowSlot::kOrgStateWnd, OrgStateWnd>(b);
    case WindowSlot::kLookOrgTravelWnd: return Bind<WindowSlot::kLookOrgTravelWnd, LookOrgTravelWnd>(b);
    case WindowSlot::kLookOrgWnd: return Bind<WindowSlot::kLookOrgWnd, LookOrgWnd>(b);
    case WindowSlot::kGourdWnd: return Bind<WindowSlot::kGourdWnd, GourdWnd>(b);
    case WindowSlot::kGourdListWnd: return Bind<WindowSlot::kGourdListWnd, GourdListWnd>(b);
    case WindowSlot::kGourdLevelWnd: return Bind<WindowSlot::kGourdLevelWnd, GourdLevelWnd>(b);
    case WindowSlot::kCheckOrgStateWnd: return Bind<WindowSlot::kCheckOrgStateWnd, CheckOrgStateWnd>(b);
    case WindowSlot::kMasterListWnd: return Bind<WindowSlot::kMasterListWnd, MasterListWnd>(b);
    case WindowSlot::kRookieListWnd: return Bind<WindowSlot::kRookieListWnd, RookieListWnd>(b);
    case WindowSlot::kPartnerInfoWnd: return Bind<WindowSlot::kPartnerInfoWnd, PartnerInfoWnd>(b);
    case WindowSlot::kDeclarationWnd: return Bind<WindowSlot::kDeclarationWnd, DeclarationWnd>(b);
    case WindowSlot::kStarPromoteWnd: return Bind<WindowSlot::kStarPromoteWnd, StarPromoteWnd>(b);
    case WindowSlot::kGmHelpWnd: return Bind<WindowSlot::kGmHelpWnd, GmHelpWnd>(b);
    case WindowSlot::kOnLineMsgWnd: return Bind<WindowSlot::kOnLineMsgWnd, OnLineMsgWnd>(b);
    // Quests, NPC dialogue and guides.
    case WindowSlot::kTalkWnd: return Bind<WindowSlot::kTalkWnd, TalkWnd>(b);
    case WindowSlot::kAnswerWnd: return Bind<WindowSlot::kAnswerWnd, AnswerWnd>(b);
    case WindowSlot::kQuestWnd: return Bind<WindowSlot::kQuestWnd, QuestWnd>(b);
    case WindowSlot::kNoticeWnd: return Bind<WindowSlot::kNoticeWnd, NoticeWnd>(b);
    case WindowSlot::kProgressWnd: return Bind<WindowSlot::kProgressWnd, ProgressWnd>(b);
    case WindowSlot::kTipsWnd: return Bind<WindowSlot::kTipsWnd, TipsWnd>(b);
    case WindowSlot::kTakeTaskWnd: return Bind<WindowSlot::kTakeTaskWnd, TakeTaskWnd>(b);
    case WindowSlot::kHelpWnd: return Bind<WindowSlot::kHelpWnd, HelpWnd>(b);
    case WindowSlot::kTutorialHistoryWnd: return Bind<WindowSlot::kTutorialHistoryWnd, TutorialHistoryWnd>(b);
    case WindowSlot::kBookWnd: return Bind<WindowSlot::kBookWnd, BookWnd>(b);
    case WindowSlot::kNpcFindWnd: return Bind<WindowSlot::kNpcFindWnd, NpcFindWnd>(b);
    case WindowSlot::kTutorialHelper: return Bind<WindowSlot::kTutorialHelper, TutorialHelper>(b);
    // Character, skill and pet windows.
    case WindowSlot::kSkillWnd: return Bind<WindowSlot::kSkillWnd, SkillWnd>(b);
    case WindowSlot::kPersonWnd: return Bind<WindowSlot::kPersonWnd, PersonWnd>(b);
    case WindowSlot::kPetCmdWnd: return Bind<WindowSlot::kPetCmdWnd, PetCmdWnd>(b);
    case WindowSlot::kPetQualityWnd: return Bind<WindowSlot::kPetQualityWnd, PetQualityWnd>(b);
    case WindowSlot::kCatchPetWnd: return Bind<WindowSlot::kCatchPetWnd, CatchPetWnd>(b);
    case WindowSlot::kLookWnd: return Bind<WindowSlot::kLookWnd, LookWnd>(b);
    case WindowSlot::kHairChangeWnd: return Bind<WindowSlot::kHairChangeWnd, HairChangeWnd>(b);
    case WindowSlot::kLearnWnd: return Bind<WindowSlot::kLearnWnd, LearnWnd>(b);
    // The login phase keeps the one quit window; the table only borrows it.
    case WindowSlot::kQuitWnd:
        b.Lend(slot, &LoginPhaseQuitWnd);
        return;
    // The pet exchange window has no class in this program: its slot stays empty and every
    // caller passes it over.
    case WindowSlot::kPetExchangeWnd:
        return;
    }
}

}  // namespace

WindowBindings GameScreen::ProgramWindows() {
    WindowBindings b;
    for (size_t i = 0; i < GameWindowTable::kSlots; ++i) BindSlot(b, static_cast<WindowSlot>(i));
    return b;
}

GameScreen::GameScreen() : GameScreen(ProgramWindows()) {}

GameScreen* g_GameScreen = nullptr;

namespace {

// The chat line's Enter: the program's words ("/exit") before the game library's.
void RunScreenChatLine(const char* line) {
    if (g_GameScreen != nullptr) g_GameScreen->RunChatLine(line);
}

// The settings window's quit button shows the login phase's quit window.
void SettingsQuitClicked(void* screen) { static_cast<GameScreen*>(screen)->windows.Get<QuitWnd>().Show(true); }

// The others bar's system message button shows or hides the system message window.
void SystemMessagesClicked(void* screen) {
    SysMsgWnd& w = static_cast<GameScreen*>(screen)->windows.Get<SysMsgWnd>();
    w.Show(!w.IsVisible());
}

}  // namespace

GameScreen::GameScreen(const WindowBindings& bindings) : WinGame(bindings) {
    g_GameScreen = this;
    chatEdit->SetEnterFunction(RunScreenChatLine);
    // The windows that stand from the start: the friend list, the chat windows, the shop
    // and the tutorial helper, which the tutorial's flag switches on.
    windows.Get<FriendWnd>();
    windows.Get<ChatWnd>();
    windows.Get<ShopWnd>();
    TutorialHelper& helper = windows.Get<TutorialHelper>();
    windows.Get<SettingWnd>().ButtonAt(SettingWnd::kQuitButton)->SetClick(&SettingsQuitClicked, this);
    windows.Get<OthersWnd>().ButtonAt(OthersWnd::kSystemButton)->SetClick(&SystemMessagesClicked, this);
    BindHudButtons();
    if (tutorialShow == 1) helper.SetActive(true);
}

GameScreen::~GameScreen() {
    if (g_GameScreen == this) g_GameScreen = nullptr;
}

void GameScreen::Draw(WCanvas* canvas) {
    HandOverTips();
    HandOverWindowAsks();
    if (canvas == nullptr) return;
    if (bag) RefreshOfferedCounts();
    // The right-click menus stand between the tooltip and the channel menu; the quit window
    // in front of every other window (it takes their clicks first).
    DrawFrameTop(canvas);
    if (menus_) menus_->Draw(canvas);
    DrawChannelMenu(canvas);
    if (QuitWnd* quit = windows.Find<QuitWnd>(); quit != nullptr && quit->IsVisible())
        quit->DrawAt(canvas, canvas->GetViewX(), canvas->GetViewY());
    DrawFrameRest(canvas);
}

void GameScreen::RefreshOfferedCounts() {
    StartOfferedCounts(*bag);
    GiveWnd* give = windows.Find<GiveWnd>();
    ExchangeWnd* trade = windows.Find<ExchangeWnd>();
    const OpenWindowStack& stack = ActiveWindowStack();
    const int count = stack.count < OpenWindowStack::kCapacity ? stack.count : OpenWindowStack::kCapacity;
    for (int e = count - 1; e >= 0; --e) {
        GameWindowBase* w = stack.entries[e];
        if (w == nullptr) continue;
        if (w == give) {
            ItemOffer offer = give->Offer();
            TakeOffer(*bag, offer);
            give->ShowCutAmounts(offer);
        } else if (w == trade) {
            ItemOffer offer = trade->Offer();
            TakeOffer(*bag, offer);
            trade->ShowCutAmounts(offer);
        }
    }
}
