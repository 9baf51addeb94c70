// The one place that knows every window class of the game screen's table.
#include "app/windowfactory.h"

#include <type_traits>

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

// A window of the table, made with (instance, 0, 0, 0, 0) where the class takes them
// (the tutorial helper takes its sprite count and has the usual 13 by default).
template <class W>
std::unique_ptr<GameWindowBase> Window() {
    // The test is made at compile time and the branch not taken is never instantiated, so a class
    // needs only one of the two constructors. A class that has both gets the five-argument one.
    // The test asks for void* as the first parameter: a class that wants another pointer type
    // there fails it and falls to the default constructor, or stops the build when it has none.
    if constexpr (std::is_constructible_v<W, void*, int, int, int, int>)
        return std::make_unique<W>(nullptr, 0, 0, 0, 0);
    else
        return std::make_unique<W>();
}

}  // namespace

// Every slot is listed and there is no default: a slot added to the table without a line
// here stops the build (-Werror=switch on this file).
std::unique_ptr<GameWindowBase> AppWindowFactory::Make(WindowSlot slot) {
    // Each call builds a new object and hands its ownership to the caller; nothing is remembered
    // here, so asking for kShopWnd twice gives two separate shop windows. Keeping one window per
    // slot is therefore up to the caller.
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
        // Null is an ordinary answer for these rows and not an error, so the result has to be
        // tested before it is used.
        return nullptr;
    // The game library's own windows and the toolkit's dialogs.
    case WindowSlot::kInputCountWnd:
    case WindowSlot::kMessageWnd:
    case WindowSlot::kUIMakerWnd:
    case WindowSlot::kOthersWnd:
    case WindowSlot::kSettingWnd:
    case WindowSlot::kWorldMap:
    case WindowSlot::kDakMap:
        // The slot is passed on unchanged and one call serves all seven labels, so the choice of
        // class is made behind it. Whatever comes back is returned as it is, null included.
        return MakeGameLibraryWindow(slot);
    // Trade, crafting and economy windows.
    case WindowSlot::kExchangeWnd: return Window<ExchangeWnd>();
    // The pairing of slot and class is checked by nothing but the eye: every class here converts
    // to GameWindowBase, so a line naming the wrong one still compiles. The mistake would show
    // only at run time, for example as a failed cast in the methods below.
    case WindowSlot::kShopWnd: return Window<ShopWnd>();
    case WindowSlot::kStallWnd: return Window<StallWnd>();
    case WindowSlot::kPawnWnd: return Window<PawnWnd>();
    case WindowSlot::kGiveWnd: return Window<GiveWnd>();
    case WindowSlot::kRepairWnd: return Window<RepairWnd>();
    case WindowSlot::kMakeWnd: return Window<MakeWnd>();
    case WindowSlot::kStealWnd: return Window<StealWnd>();
    case WindowSlot::kItemWnd: return Window<ItemWnd>();
    case WindowSlot::kCompoundWnd: return Window<CompoundWnd>();
    case WindowSlot::kDecompoundWnd: return Window<DecompoundWnd>();
    case WindowSlot::kItemMallWnd: return Window<ItemMallWnd>();
    case WindowSlot::kEquipRefineWnd: return Window<EquipRefineWnd>();
    case WindowSlot::kSparCompoundWnd: return Window<SparCompoundWnd>();
    case WindowSlot::kDistributeWnd: return Window<DistributeWnd>();
    case WindowSlot::kDiceWnd: return Window<DiceWnd>();
    case WindowSlot::kConsignWnd: return Window<ConsignWnd>();
    case WindowSlot::kLotteryWnd: return Window<LotteryWnd>();
    case WindowSlot::kLifeCsWnd: return Window<LifeCsWnd>();
    case WindowSlot::kLifeMakeWnd: return Window<LifeMakeWnd>();
    case WindowSlot::kMetCompWnd: return Window<MetCompWnd>();
    // Social and organisation windows.
    case WindowSlot::kFriendWnd: return Window<FriendWnd>();
    case WindowSlot::kFindWnd: return Window<FindWnd>();
    case WindowSlot::kOrgWnd: return Window<OrgWnd>();
    case WindowSlot::kAutoReplyWnd: return Window<AutoReplyWnd>();
    case WindowSlot::kSysMsgWnd: return Window<SysMsgWnd>();
    case WindowSlot::kApprenticeRewardWnd: return Window<ApprenticeRewardWnd>();
    case WindowSlot::kMeritWnd: return Window<MeritWnd>();
    case WindowSlot::kUnchainRelationWnd: return Window<UnchainRelationWnd>();
    case WindowSlot::kFindFriendWnd: return Window<FindFriendWnd>();
    case WindowSlot::kChatWnd: return Window<ChatWnd>();
    case WindowSlot::kCompeteWnd: return Window<CompeteWnd>();
    case WindowSlot::kOrgStateWnd: return Window<OrgStateWnd>();
    case WindowSlot::kLookOrgTravelWnd: return Window<LookOrgTravelWnd>();
    case WindowSlot::kLookOrgWnd: return Window<LookOrgWnd>();
    case WindowSlot::kGourdWnd: return Window<GourdWnd>();
    case WindowSlot::kGourdListWnd: return Window<GourdListWnd>();
    case WindowSlot::kGourdLevelWnd: return Window<GourdLevelWnd>();
    case WindowSlot::kCheckOrgStateWnd: return Window<CheckOrgStateWnd>();
    case WindowSlot::kMasterListWnd: return Window<MasterListWnd>();
    case WindowSlot::kRookieListWnd: return Window<RookieListWnd>();
    case WindowSlot::kPartnerInfoWnd: return Window<PartnerInfoWnd>();
    case WindowSlot::kDeclarationWnd: return Window<DeclarationWnd>();
    case WindowSlot::kStarPromoteWnd: return Window<StarPromoteWnd>();
    case WindowSlot::kGmHelpWnd: return Window<GmHelpWnd>();
    case WindowSlot::kOnLineMsgWnd: return Window<OnLineMsgWnd>();
    // Quests, NPC dialogue and guides.
    case WindowSlot::kTalkWnd: return Window<TalkWnd>();
    case WindowSlot::kAnswerWnd: return Window<AnswerWnd>();
    case WindowSlot::kQuestWnd: return Window<QuestWnd>();
    case WindowSlot::kNoticeWnd: return Window<NoticeWnd>();
    case WindowSlot::kProgressWnd: return Window<ProgressWnd>();
    case WindowSlot::kTipsWnd: return Window<TipsWnd>();
    case WindowSlot::kTakeTaskWnd: return Window<TakeTaskWnd>();
    case WindowSlot::kHelpWnd: return Window<HelpWnd>();
    case WindowSlot::kTutorialHistoryWnd: return Window<TutorialHistoryWnd>();
    case WindowSlot::kBookWnd: return Window<BookWnd>();
    // OpenNpcFinderOnMap casts to this class; with another one here the finder would still open,
    // but without its map.
    case WindowSlot::kNpcFindWnd: return Window<NpcFindWnd>();
    case WindowSlot::kTutorialHelper: return Window<TutorialHelper>();
    // Character, skill and pet windows.
    case WindowSlot::kSkillWnd: return Window<SkillWnd>();
    // PetGauges and ShowSheetTab depend on this slot holding a PersonWnd, since both cast the
    // sheet they are given to that class.
    case WindowSlot::kPersonWnd: return Window<PersonWnd>();
    case WindowSlot::kPetCmdWnd: return Window<PetCmdWnd>();
    case WindowSlot::kPetQualityWnd: return Window<PetQualityWnd>();
    case WindowSlot::kCatchPetWnd: return Window<CatchPetWnd>();
    case WindowSlot::kLookWnd: return Window<LookWnd>();
    case WindowSlot::kHairChangeWnd: return Window<HairChangeWnd>();
    case WindowSlot::kLearnWnd: return Window<LearnWnd>();
    // The quit window belongs to the login phase, which keeps its one instance (it also
    // stands over the start screens' return to the server list).
    case WindowSlot::kQuitWnd:
        return nullptr;
    // The pet exchange window has no class in this program: its slot stays empty and every
    // caller passes it over.
    case WindowSlot::kPetExchangeWnd:
        return nullptr;
    // The count is an enumerator like the others, so the switch has to name it too, although no
    // window stands behind it.
    case WindowSlot::kCount:
        return nullptr;
    }
    // Every case above returns, so this is reached only by a value that matches no enumerator,
    // such as an out-of-range integer cast to WindowSlot. The compiler's switch check cannot catch
    // that, and without this line the function would run off its end, which is undefined
    // behaviour.
    return nullptr;
}

// The caller holds the helper only as a GameWindowBase, and the cast finds the real class at run
// time. Any other window is left alone without a report.
void AppWindowFactory::SetTutorialActive(GameWindowBase& helper, bool on) {
    if (auto* tutorial = dynamic_cast<TutorialHelper*>(&helper)) tutorial->SetActive(on);
}

// A null map name becomes an empty string, so OpenOnMap is never handed a null pointer. A window
// of another class is simply shown and the map name is dropped.
void AppWindowFactory::OpenNpcFinderOnMap(GameWindowBase& finder, const char* mapName) {
    if (auto* npcFinder = dynamic_cast<NpcFindWnd*>(&finder))
        npcFinder->OpenOnMap(mapName != nullptr ? mapName : "");
    else
        finder.Show(true);
}

// Fills gauges in the order hp, hpMax, mp, mpMax: a pet with 80 of 120 hp and 30 of 50 mp gives
// 80, 120, 30, 50. The array parameter is really a pointer, so the caller must provide room for
// four values. They are written only after both checks have passed; on false the array keeps what
// it held, and the caller must not read it as fresh.
bool AppWindowFactory::PetGauges(GameWindowBase& sheet, int32_t petId, int32_t gauges[4]) {
    auto* person = dynamic_cast<PersonWnd*>(&sheet);
    if (person == nullptr) return false;
    const PetBook& book = person->Pets().book;
    const int i = book.FindOwn(petId);
    // A negative index means the book has no own pet with this id. This has to be ruled out before
    // At is called with the index.
    if (i < 0) return false;
    const PetRecord& pet = book.At(i);
    gauges[0] = pet.hp;
    gauges[1] = pet.hpMax;
    gauges[2] = pet.mp;
    gauges[3] = pet.mpMax;
    return true;
}

// Show comes first and for any class of window, so a sheet that is no PersonWnd still opens and
// only the tab is ignored. The tab number is passed on without a range check here.
void AppWindowFactory::ShowSheetTab(GameWindowBase& sheet, int tab) {
    sheet.Show(true);
    if (auto* person = dynamic_cast<PersonWnd*>(&sheet)) person->SelectTab(tab);
}
