/*
 * Builds the right-click menus of the game screen and carries out what is chosen in them. A right
 * press closes the open menus, refills the one that fits the spot and shows it; a chosen entry
 * comes back through OnMenuEntry as a number, and Run turns that number into a server request or a
 * window. Player menu entries act on the target selected when the entry is chosen, while member
 * and chat name entries use the id and name stored at the press. Menus are made on first use and
 * refilled before showing, because their entries depend on team, friends and tribe at that moment.
 */
#include "gamescreen/contextmenus.h"

#include <cstdio>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "game/firsttips.h"
#include "gamescreen/gamescreen.h"
#include "gamescreen/socialrequests.h"
#include "model/herodata.h"
#include "ui/chatedit.h"
#include "ui/chatlog.h"
#include "ui/editbox.h"
#include "ui/inputfocus.h"
#include "ui/popupmenu.h"
#include "world/person.h"
#include "wnd/social/findwnd.h"
#include "wnd/social/friendwnd.h"
#include "wnd/social/playeractions.h"
#include "wnd/trade/givewnd.h"
#include "wnd/trade/itemwnd.h"

namespace {

// The roster is filled from the front: the loops over it stop at the first id of 0, and slot 0
// holds the leader.
constexpr int kRosterSlots = 12;
// The position is the attack mode's number, as kept in the hero record and as sent by Run.
constexpr const char* kAttackModeNames[4] = {"和平模式", "组队模式", "部落模式", "自由模式"};

// The menus' owner: a window of no picture that takes whatever reaches it, shown while the
// game screen is.
class MenuOwner final : public GameWindowBase {
public:
    // The zero-sized owner exists to give the popup menus a window to belong to and OnMenuEntry a
    // way back to the ContextMenus.
    explicit MenuOwner(GameScreen& game, ContextMenus& menus) : GameWindowBase(0, 0, 0, 0), game_(game), menus_(menus) {}
    bool IsVisible() override { return game_.IsVisible(); }
    void Show(bool) override {}
    void Draw(WCanvas*) override {}
    int OnLButtonDown(uint32_t, PackedPoint) override { return 1; }
    int OnLButtonUp(uint32_t, PackedPoint) override { return 1; }
    int OnMouseMove(uint32_t, PackedPoint) override { return 1; }
    int OnRButtonDown(uint32_t, PackedPoint) override { return 1; }
    int OnKey(uint32_t, uint32_t) override { return 1; }
    ContextMenus& Menus() { return menus_; }

private:
    GameScreen& game_;
    ContextMenus& menus_;
};

// Every entry's callback: the owner runs the entry's code.
void OnMenuEntry(void* object, int code, int) {
    // The pointer is read as the window base before the step down to MenuOwner; a direct cast from
    // void* would skip any adjustment between base and derived class.
    static_cast<MenuOwner*>(static_cast<GameWindowBase*>(object))->Menus().Run(code);
}

// The hero record's player number (0 before it exists): the menus go by the record, not
// by the person in view.
int32_t HeroNumber() { return g_HeroData != nullptr ? g_HeroData->heroNumber : 0; }

// Both edges belong to the box, so x0..x1 spans x1 - x0 + 1 pixels.
bool ContextMenusInside(int px, int py, int x0, int y0, int x1, int y1) { return px >= x0 && px <= x1 && py >= y0 && py <= y1; }

// The own person or one of the persons in view with that player number.
Person* ContextMenusPlayerInView(int32_t playerId) {
    // Numbers of 0 or less name no player; without this test a 0 could match a person whose
    // real_id is 0.
    if (playerId <= 0) return nullptr;
    if (OwnPerson != nullptr && OwnPerson->real_id == playerId) return OwnPerson;
    for (Person* p : PersonTable)
        if (p != nullptr && p->id > 0 && p->is_player != 0 && p->real_id == playerId) return p;
    return nullptr;
}

}  // namespace

ContextMenus::ContextMenus(GameScreen& game) : game_(game), owner_(std::make_unique<MenuOwner>(game, *this)) {}

// The menus leave the process's registry before their owner goes.
ContextMenus::~ContextMenus() {
    for (auto& m : menus_) m.reset();
}

// Makes the menu on first use, whereas Find returns null for one not made yet. The kind is the
// index into menus_.
PopupMenu& ContextMenus::Menu(ContextMenuKind kind) {
    std::unique_ptr<PopupMenu>& m = menus_[static_cast<int>(kind)];
    if (!m) m = std::make_unique<PopupMenu>(owner_.get(), 1);
    return *m;
}

PopupMenu* ContextMenus::Find(ContextMenuKind kind) const { return menus_[static_cast<int>(kind)].get(); }

bool ContextMenus::AnyOpen() const {
    for (const auto& m : menus_)
        if (m && m->IsOpen()) return true;
    return false;
}

// This hides the menus but keeps their entries; the Show...Menu methods empty and refill them.
void ContextMenus::CloseAll() {
    for (auto& m : menus_)
        if (m) m->open = 0;
}

// Every entry gets the same callback, so the code alone tells Run what to do. A new entry needs a
// code that no other action uses, across all the menus.
void ContextMenus::Add(PopupMenu& menu, const char* text, int code, int arrow) {
    menu.AddEntry(OnMenuEntry, code, text, arrow);
}

// The list is read from the contacts store, but it counts only once the friend window has been
// made. Until then nobody is a friend and the menus offer to add one.
bool ContextMenus::IsFriend(int32_t playerId) const {
    return game_.windows.Find<FriendWnd>() != nullptr && game_.stores.contacts.IsFriend(playerId);
}

bool ContextMenus::IsBlacklisted(int32_t playerId) const {
    return game_.windows.Find<FriendWnd>() != nullptr && game_.stores.contacts.IsBlacklisted(playerId);
}

// The give window opens with the item window beside it to drag from.
void ContextMenus::OpenGiveFor(const Person& person) {
    game_.windows.Get<GiveWnd>().OpenFor(person);
    game_.windows.Get<ItemWnd>().Show(true);
}

bool ContextMenus::InTeam() const { return game_.roster.memberId[0] != 0; }

bool ContextMenus::LeadsTeam() const {
    const int32_t own = HeroNumber();
    // The test for 0 matters: without a hero record and with an empty roster, 0 == 0 would make
    // the hero a leader.
    return own != 0 && game_.roster.memberId[0] == own;
}

bool ContextMenus::InRoster(int32_t playerId) const {
    for (int i = 0; i < kRosterSlots; ++i) {
        const int32_t id = game_.roster.memberId[i];
        // The end mark is tested before the match, so asking for id 0 gives false.
        if (id == 0) break;
        if (id == playerId) return true;
    }
    return false;
}

void ContextMenus::ShowPlayerMenu(int32_t playerId) {
    PopupMenu& m = Menu(ContextMenuKind::kPlayer);
    m.Clear();
    // On the hero's own number the menu shrinks to observing, the team invitation when the hero is
    // not in the roster, and cancel.
    const bool other = playerId != HeroNumber();
    if (other) Add(m, "聊天", 20);
    Add(m, "观察", 21);
    if (other) {
        Add(m, "跟随", 22);
        Add(m, "交易", 23);
        Add(m, "给予", 24);
        if (!IsFriend(playerId)) Add(m, "添加好友", 25);
    }
    if (!InRoster(playerId)) Add(m, "邀请组队", 26);
    if (other && CanInviteToTribe()) Add(m, "部落邀请", 27);
    // Code 28 lies just past the 20..27 range for which Run demands a valid target, so cancelling
    // works even after the target is gone.
    Add(m, "取消", 28);
}

void ContextMenus::ShowMemberMenu(int32_t playerId) {
    PopupMenu& m = Menu(ContextMenuKind::kMember);
    m.Clear();
    // Promoting and expelling are offered to the leader alone. Codes 10 and 12 act on memberId,
    // which the right press stores.
    if (LeadsTeam()) {
        Add(m, "提升队长", 10);
        Add(m, "驱逐", 12);
    }
    Add(m, "聊天", 50);
    Add(m, "观察", 51);
    Add(m, "跟随", 52);
    Add(m, "交易", 53);
    Add(m, "给予", 54);
    if (!IsFriend(playerId)) Add(m, "添加好友", 55);
    Add(m, "取消", 13);
}

// The order of the first rows is fixed by OnMouseMove: row 0 opens the attack modes, and for a
// leader row 1 opens the loot modes and row 2 the colours. Codes 60, 0 and 1 on those rows have no
// action in Run.
void ContextMenus::ShowPartyMenu() {
    PopupMenu& m = Menu(ContextMenuKind::kParty);
    m.Clear();
    const int32_t mode = g_HeroData != nullptr ? g_HeroData->attackMode : 0;
    // A mode outside 0..3 is shown under the first name instead of reading past the table.
    Add(m, kAttackModeNames[mode >= 0 && mode < 4 ? mode : 0], 60, 1);
    if (InTeam()) {
        if (LeadsTeam()) {
            Add(m, game_.hudState.lootModeText, 0, 1);
            Add(m, "分配颜色设定", 1, 1);
            Add(m, "邀请组队", 40);
            Add(m, "离队", 2);
            Add(m, "取消", 3);
        } else {
            // For a plain member these two rows just show the current settings. They share codes 4
            // and 16 with the leader's submenus, and Run ignores those codes from anyone who does
            // not lead.
            Add(m, game_.hudState.lootModeText, 4);
            Add(m, game_.hudState.lootColourText, 16);
            Add(m, "离队", 14);
            Add(m, "取消", 15);
        }
    } else {
        Add(m, "组建队伍", 18);
        Add(m, "取消", 41);
    }
}

void ContextMenus::ShowAttackModeMenu() {
    PopupMenu& m = Menu(ContextMenuKind::kAttackMode);
    m.Clear();
    // Codes 61 to 64 stand for modes 0 to 3; Run subtracts 61 again.
    for (int i = 0; i < 4; ++i) Add(m, kAttackModeNames[i], 61 + i);
}

void ContextMenus::ShowPickModeMenu() {
    PopupMenu& m = Menu(ContextMenuKind::kPickMode);
    m.Clear();
    const char* names[5] = {"自由拣取", "队长分配", "队伍分配", "轮流拣取", "需求分配"};
    // The order of the names is the loot mode number: the fourth name gets code 7, and Run sends 7
    // - 4 = 3.
    for (int i = 0; i < 5; ++i) Add(m, names[i], 4 + i);
}

void ContextMenus::ShowPickColourMenu() {
    PopupMenu& m = Menu(ContextMenuKind::kPickColour);
    m.Clear();
    Add(m, "蓝色", 16);
    Add(m, "金色", 17);
}

// Its entries act on chatId and chatName, so those must be set before an entry can be chosen, as
// OnChatNameRightPress does.
void ContextMenus::ShowChatNameMenu(int32_t playerId) {
    PopupMenu& m = Menu(ContextMenuKind::kChatName);
    m.Clear();
    Add(m, "悄悄话", 30);
    if (!InRoster(playerId)) Add(m, "邀请加入队伍", 31);
    if (!IsFriend(playerId)) Add(m, "加为好友", 32);
    Add(m, "查询玩家", 33);
    if (!IsBlacklisted(playerId)) Add(m, "列入黑名单", 34);
    if (playerId != HeroNumber() && CanInviteToTribe()) Add(m, "邀请加入部落", 35);
}

void ContextMenus::Run(int code) {
    // A chosen entry closes its parent menus too.
    CloseAll();
    // Codes 4 and 16 come both from the leader's submenus and from the information rows of a
    // member's party menu; this keeps a member's click from sending a change.
    if ((code == 4 || code == 16) && !LeadsTeam()) return;
    Person* target = nullptr;
    // The target may have gone or changed since the menu opened, so it is looked up again here.
    // The cases 20 to 27 below can then use it without a null test.
    if (code >= 20 && code <= 27) {
        if (!IsSelectedTargetValid()) return;
        target = SelectedTarget.Get();
        if (target == nullptr) return;
    }
    switch (code) {
    case 2:
    case 14:
        SendTeamRemove(HeroNumber());
        break;
    case 4: case 5: case 6: case 7: case 8:
        SendTeamGainMode(code - 4);
        // The party menu's label still shows the old loot mode, so both menus are emptied; the
        // next right press on the portrait fills them anew.
        if (PopupMenu* m = Find(ContextMenuKind::kParty)) m->Clear();
        if (PopupMenu* m = Find(ContextMenuKind::kPickMode)) m->Clear();
        break;
    case 10:
        SendTeamLeader(memberId);
        break;
    case 12:
        SendTeamRemove(memberId);
        break;
    case 16:
    case 17:
        // Blue, code 16, is sent as 1 and gold, code 17, as 2.
        SendTeamGainType(code - 15);
        if (PopupMenu* m = Find(ContextMenuKind::kPickColour)) m->Clear();
        break;
    case 18:
        SendTeamInvite(HeroNumber());
        break;
    case 20:
        ChatWithPlayer(game_, target->real_id, target->charname);
        break;
    case 21:
        playeractions::Describe(target->real_id);
        break;
    case 23:
        SendExchangeAsk(target->real_id);
        break;
    case 24:
        OpenGiveFor(*target);
        break;
    case 25:
        playeractions::AddFriend(target->real_id);
        break;
    case 26:
        playeractions::InviteToTeam(target->real_id);
        break;
    case 27:
        SendTribeInvite(target->real_id);
        break;
    // Starts a whisper: the chat line is emptied, focused and opened, and the whisper box gets the
    // player's number, not the name.
    case 30: {
        game_.chat.edit->Clear();
        game_.chat.edit->focus = 1;
        game_.OpenChatLine(true);
        // A signed 32-bit number takes at most 11 characters and the terminator, so 16 bytes hold
        // it.
        char number[16];
        std::snprintf(number, sizeof number, "%d", chatId);
        if (game_.chat.whisperTarget) game_.chat.whisperTarget->SetText(number);
        break;
    }
    case 31:
        playeractions::InviteToTeam(chatId);
        break;
    case 32:
        playeractions::AddFriend(chatId);
        break;
    case 33:
        playeractions::Describe(chatId);
        break;
    case 34: {
        // The name came from the chat display: it is data, never part of the format.
        playeractions::Blacklist(chatId, chatName);
        break;
    }
    case 35:
        SendTribeInvite(chatId);
        break;
    case 40:
        game_.windows.Get<FindWnd>().OpenWithMode(FindWnd::kInvite);
        break;
    case 50:
        ChatWithPlayer(game_, memberId, memberName);
        break;
    case 51:
        playeractions::Describe(memberId);
        break;
    case 53:
        SendExchangeAsk(memberId);
        break;
    case 54:
        // The roster may name a player who is out of view; giving needs a living person in view
        // other than the hero.
        if (Person* p = ContextMenusPlayerInView(memberId); p != nullptr && p->if_die == 0 && p != OwnPerson)
            OpenGiveFor(*p);
        break;
    case 55:
        playeractions::AddFriend(memberId);
        break;
    case 56:
        playeractions::InviteToTeam(memberId);
        break;
    case 58:
        if (const int32_t first = game_.roster.memberId[0]; first != 0) SendTeamFollow(first);
        break;
    case 61: case 62: case 63: case 64:
        // The attack mode menu is emptied after the request; ShowAttackModeMenu fills it again at
        // the next portrait press.
        SendAttackMode(code - 61);
        if (PopupMenu* m = Find(ContextMenuKind::kAttackMode)) m->Clear();
        break;
    default:
        break;
    }
}

// Returns the roster slot, not the row on screen. The hero's own slot takes no row, so the two
// differ: with the hero in slot 0, slot 1 is drawn as row 0.
int ContextMenus::PartyRowAt(int x, int y) const {
    if (!game_.hudState.partyPanelShown) return -1;
    const TeamRoster& roster = game_.roster;
    const int32_t own = HeroNumber();
    int row = 0;
    for (int slot = 0; slot < kRosterSlots; ++slot) {
        const int32_t id = roster.memberId[slot];
        if (id == 0) break;
        if (id == own) continue;
        // Rows are 67 pixels apart and 37 react: row 0 covers y 85 to 122, row 1 covers 152 to
        // 189. The width depends on the slot's display mode.
        const int top = 85 + 67 * row;
        const int right = roster.displayMode[slot] == 0 ? 38 : 110;
        if (ContextMenusInside(x, y, 0, top, right, top + 37)) return slot;
        ++row;
    }
    return -1;
}

// Gives -1 when the display is hidden or no name lies under the cursor, and then leaves open menus
// alone; a hit gives 0.
int ContextMenus::OnChatNameRightPress(int x, int y) {
    int number = 0;
    char name[14] = {};
    if (!game_.chat.displayShown || !game_.chat.log || !game_.chat.log->GetNameLinkAt(x, y, &number, name, sizeof name))
        return -1;
    CloseAll();
    chatId = number;
    std::snprintf(chatName, sizeof chatName, "%s", name);
    ShowChatNameMenu(number);
    PopupMenu& m = Menu(ContextMenuKind::kChatName);
    if (m.Count() > 0) m.Show(x, y);
    return 0;
}

// The spots are tried in order: the hero's portrait, the selected target's plate, then the party
// rows.
int ContextMenus::OnPortraitRightPress(int x, int y) {
    if (ContextMenusInside(x, y, 16, 14, 66, 63)) {
        CloseAll();
        ShowPartyMenu();
        PopupMenu& party = Menu(ContextMenuKind::kParty);
        if (party.Count() > 0) {
            // The submenus are filled before the party menu shows, because ShowSubMenuBeside
            // refuses one without entries. The loot menus are filled for a leader only.
            ShowAttackModeMenu();
            if (LeadsTeam()) {
                ShowPickModeMenu();
                ShowPickColourMenu();
            }
            party.Show(x, y);
        }
        return 0;
    }
    if (IsSelectedTargetValid() && ContextMenusInside(x, y, 357, 0, 469, 28)) {
        CloseAll();
        Person* p = SelectedTarget.Get();
        // The plate also shows targets that are not players; for those the press closes open menus
        // and opens none.
        if (p != nullptr && p->is_player != 0) {
            ShowPlayerMenu(p->real_id);
            PopupMenu& m = Menu(ContextMenuKind::kPlayer);
            if (m.Count() > 0) m.Show(x, y);
        }
        return 0;
    }
    if (const int slot = PartyRowAt(x, y); slot >= 0) {
        CloseAll();
        const int32_t id = game_.roster.memberId[slot];
        ShowMemberMenu(id);
        PopupMenu& m = Menu(ContextMenuKind::kMember);
        if (m.Count() > 0) {
            m.Show(x, y);
            // The id is kept rather than the slot, so the entry still reaches the same player if
            // the roster shifts while the menu is open.
            memberId = id;
            // At most 19 bytes of the name are taken.
            std::snprintf(memberName, sizeof memberName, "%.19s", game_.roster.name[slot]);
        }
    }
    return -1;
}

void ContextMenus::ShowSubMenuBeside(ContextMenuKind kind, const PopupMenu& parent, int row) {
    PopupMenu* sub = Find(kind);
    // A submenu already open stays where it is, so moving along the same row does not show it
    // again.
    if (sub == nullptr || sub->Count() == 0 || sub->IsOpen()) return;
    // The submenu's corner meets the parent's right edge at the row: a parent at (100, 50), 90
    // wide with rows of 20, puts the submenu of row 2 at (190, 90).
    sub->Show(parent.x + parent.width, parent.y + parent.rowHeight * row);
}

int ContextMenus::OnMouseMove(uint32_t keyState, PackedPoint point) {
    PopupMenu* party = Find(ContextMenuKind::kParty);
    if (party != nullptr && party->IsOpen()) {
        // The menu counts rows from 1, so 2 means row 1, the loot modes. A result of 0 becomes -1
        // and leaves the submenus as they are, which lets the cursor cross into one.
        const int row = party->OnMouseMove(keyState, point) - 1;
        const bool leader = LeadsTeam();
        const ContextMenuKind subs[3] = {ContextMenuKind::kAttackMode, ContextMenuKind::kPickMode,
                                         ContextMenuKind::kPickColour};
        // A leader has three rows with submenus, everyone else just the attack modes. Without the
        // bound, a member could open loot menus left filled from an earlier time as leader.
        if (row >= 0 && row <= (leader ? 2 : 0)) {
            for (int i = 0; i < 3; ++i) {
                PopupMenu* sub = Find(subs[i]);
                if (sub == nullptr) continue;
                if (i == row) ShowSubMenuBeside(subs[i], *party, row);
                else if (leader || i == 0) sub->open = 0;
            }
        }
    }
    // The move is offered to the popup menus in general as well, and that result alone decides
    // whether it counts as taken.
    return OfferPopupMenusMove(keyState, point) > 0 ? 1 : 0;
}

void ContextMenus::Draw(WCanvas* canvas) {
    for (auto& m : menus_)
        if (m && m->IsOpen()) m->Draw(canvas);
}

void GameScreen::ResetGameScreen() {
    WinGame::ResetGameScreen();
    tutorialHelper.Reset();
    // Dropping the object takes its menus and stored ids with it; Menus() makes a fresh one when
    // next asked, so no reference to it may be kept across a reset.
    menus_.reset();
}

ContextMenus& GameScreen::Menus() {
    if (!menus_) menus_ = std::make_unique<ContextMenus>(*this);
    return *menus_;
}

void GameScreen::WheelChatDisplay(int how) {
    if (FullScreenMapShown()) return;
    // menus_ is tested directly, since Menus() would make the object merely to close a menu. Other
    // values of how scroll without closing the member menu.
    if (how == 1 && menus_) {
        if (PopupMenu* member = menus_->Find(ContextMenuKind::kMember)) member->open = 0;
    }
    ScrollChatDisplay(how);
}
