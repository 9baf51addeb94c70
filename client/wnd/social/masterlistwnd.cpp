/*
 * Lists the masters held by the relation store and runs the describe, details, apply and chat
 * buttons on the selected one. RelationRows does the scrolling, selection and mouse handling; it
 * is bound to this window's selected and topRow, while the entry count is passed in with the calls
 * that need it. The store inserts an entry first and OnMasterListed then corrects the selection,
 * which is an index and not an id. The button handlers go through Selected, so an index out of
 * range does nothing.
 */
#include "wnd/social/masterlistwnd.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "commands/socialcommands.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "game/windowcontext.h"
#include "model/gamestores.h"
#include "ui/noticebox.h"
#include "wnd/social/playeractions.h"
#include "wnd/social/socialrequests.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"
#include "world/person.h"

namespace {

constexpr int kMasterListMaxStars = 5;

WindowLook MasterListLook() {
    WindowLook look;
    look.pack = "mastersys";
    look.background = "menu/mastersys/back.tcb";
    look.width = 430;
    look.height = 340;
    look.closeX = 381;
    look.closeY = 14;
    return look;
}

MasterListWnd* MasterListSelf(void* o) { return static_cast<MasterListWnd*>(o); }
void MasterListBarMoved(void* o, int position, int) { MasterListSelf(o)->OnScroll(position); }

}  // namespace

const char* RelationSexText(int32_t sex) {
    if (sex == 1) return "男";
    if (sex == 2) return "女";
    return "";
}

// Buttons, row controls and the star picture load while the pack scope is open. SetButtons takes
// raw pointers, so it has to follow the creation of the buttons, which this window keeps owning.
MasterListWnd::MasterListWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, MasterListLook()), context_(context) {
    {
        WindowPackScope pack("mastersys");
        const char* image = "menu/share/new_button.tca";
        auto describeClicked = [](void* o) { MasterListSelf(o)->OnDescribe(); };
        describe_ = wndkit::MakeButton(this, 47, 308, image, "查看装备", nullptr, describeClicked, this);
        auto detailsClicked = [](void* o) { MasterListSelf(o)->OnDetails(); };
        details_ = wndkit::MakeButton(this, 118, 308, image, "详细信息", nullptr, detailsClicked, this);
        auto masterListApplyClicked = [](void* o) { MasterListSelf(o)->OnApply(); };
        apply_ = wndkit::MakeButton(this, 188, 308, image, " 拜 师 ", nullptr, masterListApplyClicked, this);
        auto masterListChatClicked = [](void* o) { MasterListSelf(o)->OnChat(); };
        chat_ = wndkit::MakeButton(this, 328, 308, image, " 聊 天 ", nullptr, masterListChatClicked, this);
        rows_.Load(MasterListBarMoved);
        star_.Load("menu/mastersys/star.tcb");
    }
    rows_.SetButtons({close_.get(), describe_.get(), details_.get(), apply_.get(), chat_.get()});
    PlaceAtHome();
    Reset(0);
}

MasterListWnd::~MasterListWnd() = default;

// Neither the store's entries nor the selection is touched here; the rows are restarted by the
// next Show(true).
int MasterListWnd::Reset(int) {
    // A reset hides the window where the player left it.
    Hide();
    dirty = 1;
    topRow = 0;
    return 1;
}

void MasterListWnd::Show(bool on) {
    if (on) rows_.Restart();
    PackWindow::Show(on);
}

const std::vector<MasterEntry>& MasterListWnd::Entries() const { return context_.stores().relations.Masters(); }

// Must run after the store's insertion. With entry 2 selected, a master placed at 1 moves the
// selection to 3, while one placed at 3 leaves it at 2.
void MasterListWnd::OnMasterListed(int placed) {
    if (selected >= placed) ++selected;
    // A full list dropped its lowest-ranked entry.
    if (selected >= Count()) selected = -1;
    rows_.Listed(Count());
}

// The store is emptied before the rows start again, so the rows never restart over old entries.
void MasterListWnd::Clear() {
    context_.stores().relations.ClearMasters();
    rows_.Clear();
}

void MasterListWnd::OnScroll(int position) { rows_.Scroll(Count(), position); }

// Points into the store's vector, so the pointer must not be kept across a change to the list.
// Null means no valid selection.
const MasterEntry* MasterListWnd::Selected() const {
    if (selected < 0 || selected >= Count()) return nullptr;
    return &Entries()[static_cast<size_t>(selected)];
}

// An entry without a positive id sends no request; OnApply keeps the same rule.
void MasterListWnd::OnDescribe() {
    const MasterEntry* e = Selected();
    if (e != nullptr && e->id > 0) playeractions::Describe(e->id);
}

void MasterListWnd::OnApply() {
    const MasterEntry* e = Selected();
    if (e != nullptr && e->id > 0) SendApplyToMaster(e->id);
}

void MasterListWnd::OnDetails() {
    if (const MasterEntry* e = Selected()) context_.social().ShowMasterDetails(*e);
}

void MasterListWnd::OnChat() {
    const MasterEntry* e = Selected();
    if (e == nullptr) return;
    ChatWithListed(context_.social(), e->id, e->name);
}

// Compares ids, not names. While there is no own person the own id counts as 0, so just an entry
// of id 0 is refused.
void ChatWithListed(SocialRequests& social, int32_t id, const char* name) {
    const int32_t own = OwnPerson != nullptr ? OwnPerson->real_id : 0;
    if (id == own) {
        TimedNotice("请不要自言自语!");
        return;
    }
    social.ChatWith(id, name);
}

int MasterListWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    return rows_.LButtonDown(keyState, point, Count());
}

int MasterListWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) { return rows_.LButtonUp(keyState, point); }

int MasterListWnd::OnMouseMove(uint32_t keyState, PackedPoint point) { return rows_.MouseMove(keyState, point); }

int MasterListWnd::OnRButtonDown(uint32_t, PackedPoint point) { return rows_.RButtonDown(point); }

void MasterListWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    wndkit::DrawText12(canvas, x + 187, y + 15, ToDisplayText("师傅名录"), wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 43, y + 50, ToDisplayText("师傅名册"), wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 122, y + 50, ToDisplayText("分享攻击"), wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 209, y + 50, ToDisplayText("星    级"), wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 320, y + 50, ToDisplayText("宣    言"), wndkit::kWhite);
    // RelationRows chooses the rows to paint and calls back with the entry index i and the row's
    // screen height ry, so scrolling needs no arithmetic here.
    rows_.Draw(canvas, Count(), [&](int i, int ry) {
        const MasterEntry& e = Entries()[static_cast<size_t>(i)];
        char number[16];
        wndkit::DrawText12(canvas, x + 18, ry, e.name, wndkit::kWhite);
        std::snprintf(number, sizeof number, "%d", e.attack);
        wndkit::DrawText12(canvas, x + 116, ry, number, wndkit::kWhite);
        // Values outside the range are cut for display: 7 draws five stars and -1 draws none.
        const int stars = std::clamp(e.stars, 0, kMasterListMaxStars);
        // Stars follow one another by the picture's width: at a width of 12 the third starts at x
        // + 228. An unloaded picture ends the loop at once.
        for (int s = 0; s < stars && star_.IsLoaded(); ++s) DrawPicture(canvas, star_, x + 204 + star_.width * s, ry);
        wndkit::DrawText12(canvas, x + 271, ry, e.title, wndkit::kWhite);
    });
    PackWindow::Draw(canvas);
}
