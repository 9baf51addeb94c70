/*
 * Shows the player's own gourd and sends the requests that expand it, give it out, call it back or
 * take its experience. The record is read from the gourd store on each use and no copy is kept
 * here, so a change of the store must be followed by OnGourdChanged, which sets the buttons and
 * closes a menu that has lost its player. A right click on the carrier's name opens a menu of
 * actions on that player, and the choice comes back through OnPlayerMenu. The level and list
 * windows are reached through the social part of the context.
 */
#include "wnd/social/gourdwnd.h"

#include <cstdio>

#include "commands/gourdcommands.h"
#include "core/textconv.h"
#include "game/windowcontext.h"
#include "model/gamestores.h"
#include "ui/inputcount.h"
#include "wnd/social/playeractions.h"
#include "wnd/social/socialrequests.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"

namespace {

WindowLook GourdLook() {
    WindowLook look;
    look.pack = "gourd";
    look.background = "menu/gourd/back.tcb";
    look.width = 260;
    look.height = 170;
    return look;
}

GourdWnd* GourdSelf(void* o) { return static_cast<GourdWnd*>(o); }
void ExpandClicked(void*) { SendGourdExpand(); }
void TakeClicked(void*) { SendGourdTakeExperience(); }
void CallBackClicked(void*) { SendGourdCallBack(); }
void ListClicked(void* o) { GourdSelf(o)->OnList(); }
void MenuChosen(void* o, int action, int) { GourdSelf(o)->OnPlayerMenu(action); }

}  // namespace

GourdWnd::GourdWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, GourdLook()), playerMenu(this, 1), context_(context) {
    // Written inside the constructor because it reaches the private context_; the other callbacks
    // need no private member and stand as plain functions.
    auto giveOut = [](void* o) { GourdSelf(o)->context_.social().ShowGourdLevel(); };
    {
        WindowPackScope pack("gourd");
        expandButton = wndkit::MakeButton(this, 117, 29, "menu/gourd/expand.tca", nullptr,
                                          "  消耗一个济世宝玉，\n增加葫芦的可存经验5万。", ExpandClicked, this);
        giveOutButton = wndkit::MakeButton(this, 177, 29, "menu/gourd/giveout.tca", nullptr,
                                           "放出葫芦到葫芦管理员处，\n让其他玩家领取你的葫芦帮你累积经验。",
                                           giveOut, this);
        takeButton = wndkit::MakeButton(this, 117, 52, "menu/gourd/pickupexp.tca", nullptr,
                                        "提取葫芦的已存经验作为己用。\n每次提取都要消耗等价的可存经验上限。",
                                        TakeClicked, this);
        callBackButton = wndkit::MakeButton(this, 177, 52, "menu/gourd/callback.tca", nullptr,
                                            "回收你已经放出的济世葫芦。", CallBackClicked, this);
        listButton = wndkit::MakeButton(this, 117, 75, "menu/gourd/drawtable.tca", nullptr,
                                        "打开济世葫芦领取列表，\n查找其他玩家放出的济世葫芦。", ListClicked, this);
    }
    playerMenu.rowHeight = 17;
    struct Entry {
        const char* text;
        int action;
    };
    static constexpr Entry kEntries[] = {{"悄悄话", kWhisper},       {"邀请加入队伍", kInviteToTeam},
                                         {"加为好友", kAddFriend},   {"查询玩家", kDescribe},
                                         {"列入黑名单", kBlacklist}, {"邀请加入帮派", kTribeInvite}};
    for (const Entry& e : kEntries) playerMenu.AddEntry(MenuChosen, e.action, e.text);
    // Until the server tells the gourd's state only the stateless buttons can be pressed.
    for (ImageButton* b : {giveOutButton.get(), takeButton.get(), callBackButton.get()}) b->SetEnabled(false);
    // Placed here once, because this window's Reset does not move it.
    PlaceAtHome();
}

GourdWnd::~GourdWnd() {
}

const GourdRecord& GourdWnd::Gourd() const { return context_.stores().gourd.Own(); }

int GourdWnd::Reset(int) {
    // Unlike the other windows the gourd keeps its place on the screen and its shown state;
    // the store has forgotten the gourd.
    playerMenu.open = 0;
    SetStateButtons();
    dirty = 1;
    return 1;
}

void GourdWnd::Show(bool on) {
    // The menu closes when the window hides and when it comes up from hidden; Show(true) on a
    // visible window leaves an open menu alone. The test has to run before PackWindow::Show
    // changes the visibility.
    if (!on || !IsVisible()) playerMenu.open = 0;
    PackWindow::Show(on);
}

void GourdWnd::OnMoved() {
    // The menu was opened at a screen position, the pointer's, and would stay behind when the
    // window moves.
    playerMenu.open = 0;
    dirty = 1;
}

void GourdWnd::OnGourdChanged() {
    // Without a carrier the menu's actions have no player to act on.
    if (Gourd().taken == 0) playerMenu.open = 0;
    SetStateButtons();
    dirty = 1;
}

void GourdWnd::SetStateButtons() {
    // The states are written whole, so a button under the pointer drops back to its plain frame.
    const bool out = Gourd().givenOut != 0;
    // A gourd that is out can only be called back; one at home can be given out or have its
    // experience taken. The expand and list buttons do not depend on this and are left alone.
    giveOutButton->state = out ? kButtonDisabled : kButtonNormal;
    takeButton->state = out ? kButtonDisabled : kButtonNormal;
    callBackButton->state = out ? kButtonNormal : kButtonDisabled;
    for (ImageButton* b : {giveOutButton.get(), takeButton.get(), callBackButton.get()}) {
        b->rect.dirty = b->changed = 1;
        // A disabled button may still have the pointer on it, so its hover is dropped as well.
        if (b->state == kButtonDisabled) b->ForgetHover();
    }
}

const char* GourdWnd::StatusText() const {
    const GourdRecord& g = Gourd();
    // Tested before givenOut, so a record with both set reads as claimed rather than as still
    // waiting.
    if (g.taken == 1) return "已被领取";
    if (g.givenOut == 1) return "未被领取";
    return "未被放出";
}

void GourdWnd::OnList() {
    // The entries are asked for only when the toggle answers true.
    if (context_.social().ToggleGourdList()) SendGourdClaimList();
}

void GourdWnd::OnPlayerMenu(int action) {
    playerMenu.open = 0;
    // The carrier is read when an entry is chosen, not when the menu opened, so the action goes to
    // whoever the record names now. An id of 0 or less names nobody, and then the menu just
    // closes.
    const int32_t carrierId = Gourd().carrierId;
    if (carrierId <= 0) return;
    switch (action) {
    case kWhisper: context_.social().Whisper(carrierId); break;
    case kInviteToTeam: playeractions::InviteToTeam(carrierId); break;
    case kAddFriend: playeractions::AddFriend(carrierId); break;
    case kDescribe: playeractions::Describe(carrierId); break;
    case kBlacklist: playeractions::Blacklist(carrierId, Gourd().carrierName); break;
    default: break;  // the tribe invitation asks nothing of the server here
    }
}

ImageButton* GourdWnd::ButtonAt(int px, int py) const {
    // The order matters only where buttons overlap, but the count passed below must match the
    // array.
    ImageButton* const list[5] = {expandButton.get(), giveOutButton.get(), takeButton.get(), callBackButton.get(),
                                  listButton.get()};
    return wndkit::ButtonAt(list, 5, *this, px, py);
}

int GourdWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    // An open menu gets the click first, as it can lie over the buttons. Only an answer above 0
    // means it used the click; otherwise the press goes on to the buttons or starts a drag.
    if (playerMenu.IsOpen() && playerMenu.OnClick(keyState, point) > 0) return 1;
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) {
        wndkit::PressButton(b, keyState, point);
        return 1;
    }
    SetDraggedWindow(this);
    return 1;
}

int GourdWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    return 1;
}

int GourdWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    if (playerMenu.IsOpen() && playerMenu.OnMouseMove(keyState, point) > 0) return 1;
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) {
        if (b->state != kButtonPressed) wndkit::HoverButton(b, *this, keyState, point);
        return 1;
    }
    CancelUntargetedCursorMode();
    return 1;
}

int GourdWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (ButtonAt(px, py) != nullptr) return 1;
    const int lx = px - x, ly = py - y;
    // The name's rectangle is window-local with its edges included, hence lx and ly, while the
    // menu below is opened at the screen position px, py.
    const bool onName = lx >= kNameLeft && lx <= kNameRight && ly >= kNameTop && ly <= kNameBottom;
    // With no carrier a right click on the name counts as one on the bare window and hides it.
    if (onName && Gourd().taken != 0 && playerMenu.Count() > 0) {
        playerMenu.Show(px, py);
        dirty = 1;
        return 1;
    }
    Show(false);
    return 1;
}

int GourdWnd::OnKey(uint32_t, uint32_t) { return 1; }

void GourdWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    for (ImageButton* b :
         {expandButton.get(), giveOutButton.get(), takeButton.get(), callBackButton.get(), listButton.get()}) {
        b->DrawAt(canvas, x, y, 140);
    }
    playerMenu.Draw(canvas);
    const GourdRecord& g = Gourd();
    wndkit::DrawPlain(canvas, x + 27, y + 33, StatusText(), wndkit::kWhite);
    // The name is drawn only for a claimed gourd, so one left in the record from before would not
    // show.
    if (g.taken == 1) wndkit::DrawShownPlain(canvas, x + 17, y + 81, g.carrierName, wndkit::kWhite);
    // Room for the longest int: "-2147483648" takes 11 characters and the terminator.
    char number[16];
    std::snprintf(number, sizeof number, "%d", g.firstValue);
    wndkit::DrawPlain(canvas, x + 87, y + 107, number, wndkit::kWhite);
    std::snprintf(number, sizeof number, "%d", g.secondValue);
    wndkit::DrawPlain(canvas, x + 87, y + 138, number, wndkit::kWhite);
    // The background comes last, after the controls, menu and texts, and belongs between
    // BeginBackground and EndBackground.
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
