#pragma once
#include <array>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "ui/gamewindow.h"

// The slots of the game screen's table, one per in-game object class, in the table's order.
// Every window slot holds a GameWindowBase made on first use (or by the constructor); the
// rows that are not windows (the chat controls, the bag, the team roster, the cursor, the word
// filter and the seasonal effects) are kept by the game screen as members of their own.
enum class WindowSlot : int {
    kChatEditBox,
    kChatLogBox,
    kMessageLogBox,
    kTimedNoticeBox,
    kTalkWnd,
    kBag,
    kExchangeWnd,
    kShopWnd,
    kStallWnd,
    kPawnWnd,
    kAnswerWnd,
    kGiveWnd,
    kRepairWnd,
    kFriendWnd,
    kFindWnd,
    kSettingWnd,
    kTeamRoster,
    kCursor,
    kQuestWnd,
    kOthersWnd,
    kLookWnd,
    kMakeWnd,
    kStealWnd,
    kOrgWnd,
    kQuitWnd,
    kNoticeWnd,
    kLearnWnd,
    kAutoReplyWnd,
    kSysMsgWnd,
    kPersonWnd,
    kApprenticeRewardWnd,
    kMeritWnd,
    kUnchainRelationWnd,
    kPetCmdWnd,
    kProgressWnd,
    kWorldMap,
    kBanWordFilter,
    kTipsWnd,
    kInputCountWnd,
    kFindFriendWnd,
    kItemWnd,
    kMessageWnd,
    kChatWnd,
    kSkillWnd,
    kTakeTaskWnd,
    kCompoundWnd,
    kCompeteWnd,
    kDecompoundWnd,
    kOrgStateWnd,
    kLookOrgTravelWnd,
    kLookOrgWnd,
    kPetQualityWnd,
    kItemMallWnd,
    kEquipRefineWnd,
    kSparCompoundWnd,
    kPetExchangeWnd,
    kHelpWnd,
    kDistributeWnd,
    kDiceWnd,
    kTutorialHistoryWnd,
    kGourdWnd,
    kGourdListWnd,
    kGourdLevelWnd,
    kCheckOrgStateWnd,
    kConsignWnd,
    kBookWnd,
    kLotteryWnd,
    kMasterListWnd,
    kRookieListWnd,
    kPartnerInfoWnd,
    kDeclarationWnd,
    kStarPromoteWnd,
    kCatchPetWnd,
    kTutorialHelper,
    kParticleEmitter,
    kDeerCarEffect,
    kDakMap,
    kHairChangeWnd,
    kUIMakerWnd,
    kGmHelpWnd,
    kNpcFindWnd,
    kOnLineMsgWnd,
    kLifeCsWnd,
    kLifeMakeWnd,
    kMetCompWnd,
    kCount
};

// The slot a window class lives in: each window's header specialises it.
template <class W>
struct WindowSlotOf;

class InputCountWnd;
class MessageWnd;
class UIMakerWnd;
template <>
struct WindowSlotOf<InputCountWnd> {
    static constexpr WindowSlot value = WindowSlot::kInputCountWnd;
};
template <>
struct WindowSlotOf<MessageWnd> {
    static constexpr WindowSlot value = WindowSlot::kMessageWnd;
};
template <>
struct WindowSlotOf<UIMakerWnd> {
    static constexpr WindowSlot value = WindowSlot::kUIMakerWnd;
};

// True for the rows of the table that hold a window; the others are kept by the game
// screen itself and their slots stay empty.
bool IsWindowSlot(WindowSlot slot);
// The class name of a slot's row ("ShopWnd"), for messages and tests.
const char* WindowSlotName(WindowSlot slot);

// Makes the window of a slot with the constructor (instance 0, 0, 0, 0, 0); the window
// places itself. The game library cannot name the windows of the libraries above it, so
// the application implements this for every slot and connects it (ConnectWindowFactory).
// Null: no window for that slot (a row that is not a window, or a window that could not
// be made); the slot stays empty and every caller copes with that.
class WindowFactory {
public:
    virtual ~WindowFactory() = default;
    virtual std::unique_ptr<GameWindowBase> Make(WindowSlot slot) = 0;
    // What the game screen asks of two windows it cannot name: the tutorial helper
    // switched on or off, and the NPC finder shown on a map's name.
    virtual void SetTutorialActive(GameWindowBase& helper, bool on) = 0;
    virtual void OpenNpcFinderOnMap(GameWindowBase& finder, const char* mapName) = 0;
    // The character sheet shown on a tab (0 character, 2 tribe); a factory that cannot
    // name the sheet only shows it.
    virtual void ShowSheetTab(GameWindowBase& sheet, int tab) {
        sheet.Show(true);
        (void)tab;
    }
    // HP, maximum HP, MP and maximum MP of the sheet's own pet with that id (the HUD's pet
    // bars); false when the sheet holds no such pet or the factory cannot name the sheet.
    virtual bool PetGauges(GameWindowBase& sheet, int32_t petId, int32_t gauges[4]) {
        (void)sheet;
        (void)petId;
        (void)gauges;
        return false;
    }
};

// The windows the game library itself can make (the toolkit's dialogs, the settings
// window and the others bar); null for every other slot.
std::unique_ptr<GameWindowBase> MakeGameLibraryWindow(WindowSlot slot);

// The factory the window tables use, connected at start-up; using it before stops the
// program.
void ConnectWindowFactory(WindowFactory& factory);
WindowFactory& ConnectedWindowFactory();

// The game screen's window slots, one per in-game window class, empty until the window
// exists. A handler that needs a window whose slot is empty makes it and keeps using it;
// nothing ever replaces a slot's window, and the table deletes them all (in table order)
// when the game screen goes.
class GameWindowTable {
public:
    static constexpr size_t kSlots = static_cast<size_t>(WindowSlot::kCount);

    GameWindowTable() = default;
    ~GameWindowTable() { DeleteAll(); }
    GameWindowTable(const GameWindowTable&) = delete;
    GameWindowTable& operator=(const GameWindowTable&) = delete;

    // The window, made with its own constructor when the slot is empty (the caller knows
    // the class).
    template <class W>
    W& Get() {
        std::unique_ptr<GameWindowBase>& slot = slots_[Index<W>()];
        if (!slot) {
            if constexpr (std::is_default_constructible_v<W>)
                slot = std::make_unique<W>();
            else
                slot = std::make_unique<W>(nullptr, 0, 0, 0, 0);
        }
        return static_cast<W&>(*slot);
    }
    // The window when it exists, else null.
    template <class W>
    W* Find() const {
        return static_cast<W*>(slots_[Index<W>()].get());
    }
    // By slot, for code that does not know the class: the window when it exists, else
    // null; Ensure makes it through the connected factory first (null when it makes none).
    GameWindowBase* Find(WindowSlot slot) const;
    GameWindowBase* Ensure(WindowSlot slot);

    // Hides every window that exists.
    void HideAll();
    // Reset(0) on every window that exists, except those of the slots given.
    void ResetAllExcept(const WindowSlot* kept, size_t keptCount);
    // How many windows exist.
    int Count() const;
    // Deletes every window, in table order.
    void DeleteAll();

private:
    template <class W>
    static constexpr size_t Index() {
        return static_cast<size_t>(WindowSlotOf<W>::value);
    }
    static bool InRange(WindowSlot slot) { return static_cast<size_t>(slot) < kSlots; }
    std::array<std::unique_ptr<GameWindowBase>, kSlots> slots_;
};
