#include "game/gamewindowtable.h"

#include "core/links.h"
#include "game/dakmap.h"
#include "game/otherswnd.h"
#include "game/settingwnd.h"
#include "game/worldmapwnd.h"
#include "ui/inputcount.h"
#include "ui/messagewnd.h"
#include "ui/uimaker.h"

namespace {

constexpr const char* kSlotNames[GameWindowTable::kSlots] = {
    "ChatEditBox", "ChatLogBox", "MessageLogBox", "TimedNoticeBox", "TalkWnd", "Bag", "ExchangeWnd", "ShopWnd",
    "StallWnd", "PawnWnd", "AnswerWnd", "GiveWnd", "RepairWnd", "FriendWnd", "FindWnd", "SettingWnd", "TeamRoster",
    "Cursor", "QuestWnd", "OthersWnd", "LookWnd", "MakeWnd", "StealWnd", "OrgWnd", "QuitWnd", "NoticeWnd",
    "LearnWnd", "AutoReplyWnd", "SysMsgWnd", "PersonWnd", "ApprenticeRewardWnd", "MeritWnd", "UnchainRelationWnd",
    "PetCmdWnd", "ProgressWnd", "WorldMapWnd", "BanWordFilter", "TipsWnd", "InputCountWnd", "FindFriendWnd", "ItemWnd",
    "MessageWnd", "ChatWnd", "SkillWnd", "TakeTaskWnd", "CompoundWnd", "CompeteWnd", "DecompoundWnd", "OrgStateWnd",
    "LookOrgTravelWnd", "LookOrgWnd", "PetQualityWnd", "ItemMallWnd", "EquipRefineWnd", "SparCompoundWnd",
    "PetExchangeWnd", "HelpWnd", "DistributeWnd", "DiceWnd", "TutorialHistoryWnd", "GourdWnd", "GourdListWnd",
    "GourdLevelWnd", "CheckOrgStateWnd", "ConsignWnd", "BookWnd", "LotteryWnd", "MasterListWnd", "RookieListWnd",
    "PartnerInfoWnd", "DeclarationWnd", "StarPromoteWnd", "CatchPetWnd", "TutorialHelper", "ParticleEmitter",
    "DeerCarEffect", "DakMap", "HairChangeWnd", "UIMakerWnd", "GmHelpWnd", "NpcFindWnd", "OnLineMsgWnd", "LifeCsWnd",
    "LifeMakeWnd", "MetCompWnd"};

WindowFactory* g_factory = nullptr;

}  // namespace

bool IsWindowSlot(WindowSlot slot) {
    switch (slot) {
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
        return false;
    default:
        return static_cast<size_t>(slot) < GameWindowTable::kSlots;
    }
}

const char* WindowSlotName(WindowSlot slot) {
    const size_t i = static_cast<size_t>(slot);
    return i < GameWindowTable::kSlots ? kSlotNames[i] : "";
}

std::unique_ptr<GameWindowBase> MakeGameLibraryWindow(WindowSlot slot) {
    switch (slot) {
    case WindowSlot::kInputCountWnd: return std::make_unique<InputCountWnd>(nullptr, 0, 0, 0, 0);
    case WindowSlot::kMessageWnd: return std::make_unique<MessageWnd>(nullptr, 0, 0, 0, 0);
    case WindowSlot::kUIMakerWnd: return std::make_unique<UIMakerWnd>(nullptr, 0, 0, 0, 0);
    case WindowSlot::kOthersWnd: return std::make_unique<OthersWnd>(nullptr, 0, 0, 0, 0);
    case WindowSlot::kSettingWnd: return std::make_unique<SettingWnd>(nullptr, 0, 0, 0, 0);
    case WindowSlot::kWorldMap: return std::make_unique<WorldMapWnd>();
    case WindowSlot::kDakMap: return std::make_unique<DakMap>();
    default: return nullptr;
    }
}

void ConnectWindowFactory(WindowFactory& factory) { g_factory = &factory; }

WindowFactory& ConnectedWindowFactory() { return ConnectedLink(g_factory, "WindowFactory"); }

GameWindowBase* GameWindowTable::Find(WindowSlot slot) const {
    return InRange(slot) ? slots_[static_cast<size_t>(slot)].get() : nullptr;
}

GameWindowBase* GameWindowTable::Ensure(WindowSlot slot) {
    if (!InRange(slot) || !IsWindowSlot(slot)) return nullptr;
    std::unique_ptr<GameWindowBase>& s = slots_[static_cast<size_t>(slot)];
    if (!s) s = ConnectedWindowFactory().Make(slot);
    return s.get();
}

void GameWindowTable::HideAll() {
    for (auto& slot : slots_) {
        if (slot) slot->Show(false);
    }
}

void GameWindowTable::ResetAllExcept(const WindowSlot* kept, size_t keptCount) {
    for (size_t i = 0; i < kSlots; ++i) {
        if (!slots_[i]) continue;
        bool keep = false;
        for (size_t k = 0; k < keptCount && !keep; ++k) keep = static_cast<size_t>(kept[k]) == i;
        if (!keep) slots_[i]->Reset(0);
    }
}

int GameWindowTable::Count() const {
    int n = 0;
    for (const auto& slot : slots_) n += slot ? 1 : 0;
    return n;
}

void GameWindowTable::DeleteAll() {
    for (auto& slot : slots_) slot.reset();
}
