#pragma once
#include <array>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "core/links.h"
#include "ui/gamewindow.h"

class WindowContext;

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

// A window lent to the table by another owner that keeps it; such a class names it in
// its slot's specialisation (lent = true), so that Get never makes a second one.
template <class W, class = void>
struct IsLentWindow : std::false_type {};
template <class W>
struct IsLentWindow<W, std::void_t<decltype(WindowSlotOf<W>::lent)>> : std::bool_constant<WindowSlotOf<W>::lent> {};

// The game screen's window slots, one per in-game window class, empty until the window
// exists. A handler that needs a window whose slot is empty makes it by class and keeps
// using it; nothing ever replaces a slot's window, and the table deletes the windows it
// made (in table order) when the game screen goes. A class without a WindowSlotOf
// specialisation has no slot: Get and Find of it do not compile.
class GameWindowTable {
public:
    static constexpr size_t kSlots = static_cast<size_t>(WindowSlot::kCount);

    GameWindowTable() = default;
    // A window class that takes a WindowContext is made with this one.
    explicit GameWindowTable(const WindowContext* context) : context_(context) {}
    ~GameWindowTable() { DeleteAll(); }
    GameWindowTable(const GameWindowTable&) = delete;
    GameWindowTable& operator=(const GameWindowTable&) = delete;

    // The window, made with its own constructor when the slot is empty (instance 0, 0, 0,
    // 0, 0 where it takes them; the window places itself).
    template <class W>
    W& Get() {
        static_assert(!IsLentWindow<W>::value, "a lent window is reached with Find once lent");
        Row& row = rows_[Index<W>()];
        if (row.window == nullptr) {
            if constexpr (std::is_constructible_v<W, const WindowContext&>)
                row.owned = std::make_unique<W>(ConnectedLink(context_, "the window table's context"));
            else if constexpr (std::is_default_constructible_v<W>)
                row.owned = std::make_unique<W>();
            else
                row.owned = std::make_unique<W>(nullptr, 0, 0, 0, 0);
            row.window = row.owned.get();
        }
        return static_cast<W&>(*row.window);
    }
    // The window when it exists, else null.
    template <class W>
    W* Find() const {
        return static_cast<W*>(rows_[Index<W>()].window);
    }
    // Puts a window another owner keeps into its empty slot; the table never deletes it.
    template <class W>
    void Lend(W& window) {
        Row& row = rows_[Index<W>()];
        if (row.window == nullptr) row.window = &window;
    }
    // By slot, for code that does not know the class and only reads the window as a
    // GameWindowBase: the window when it exists, else null.
    GameWindowBase* Find(WindowSlot slot) const;

    // Hides every window that exists.
    void HideAll();
    // Reset(0) on every window that exists, except those of the slots given.
    void ResetAllExcept(const WindowSlot* kept, size_t keptCount);
    // How many windows exist (lent ones included).
    int Count() const;
    // Deletes every window the table made, in table order, and lets go of the lent ones.
    void DeleteAll();

private:
    template <class W>
    static constexpr size_t Index() {
        return static_cast<size_t>(WindowSlotOf<W>::value);
    }
    static bool InRange(WindowSlot slot) { return static_cast<size_t>(slot) < kSlots; }
    struct Row {
        std::unique_ptr<GameWindowBase> owned;
        GameWindowBase* window = nullptr;  // owned or lent
    };
    std::array<Row, kSlots> rows_;
    const WindowContext* context_ = nullptr;
};
