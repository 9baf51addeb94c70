#include "game/gamewindowtable.h"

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

GameWindowBase* GameWindowTable::Find(WindowSlot slot) const {
    return InRange(slot) ? rows_[static_cast<size_t>(slot)].window : nullptr;
}

void GameWindowTable::HideAll() {
    for (Row& row : rows_) {
        if (row.window != nullptr) row.window->Show(false);
    }
}

void GameWindowTable::ResetAllExcept(const WindowSlot* kept, size_t keptCount) {
    for (size_t i = 0; i < kSlots; ++i) {
        if (rows_[i].window == nullptr) continue;
        bool keep = false;
        for (size_t k = 0; k < keptCount && !keep; ++k) keep = static_cast<size_t>(kept[k]) == i;
        if (!keep) rows_[i].window->Reset(0);
    }
}

int GameWindowTable::Count() const {
    int n = 0;
    for (const Row& row : rows_) n += row.window != nullptr ? 1 : 0;
    return n;
}

void GameWindowTable::DeleteAll() {
    for (Row& row : rows_) {
        row.window = nullptr;
        row.owned.reset();
    }
}
