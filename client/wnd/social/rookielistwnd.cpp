/*
 * Shows a scrolling table of new players and lets the player choose one for the two action
 * buttons. The entries live in the relation store and are read afresh through Entries(), so the
 * window holds just the selection and the first row shown, both of which rows_ changes by
 * reference. Mouse input goes to rows_ with the current count, and button clicks come back through
 * void* callbacks to OnAccept and OnChat. The store has to change before OnRookieListed runs,
 * because the scroll range follows the new count.
 */
#include "wnd/social/rookielistwnd.h"

#include <cstdio>

#include "commands/socialcommands.h"
#include "core/textconv.h"
#include "game/windowcontext.h"
#include "model/gamestores.h"
#include "wnd/social/masterlistwnd.h"
#include "wnd/social/socialrequests.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"

namespace {

WindowLook RookieListLook() {
    WindowLook look;
    look.pack = "mastersys";
    look.background = "menu/mastersys/rookieback.tcb";
    look.width = 430;
    look.height = 340;
    look.closeX = 379;
    look.closeY = 14;
    return look;
}

RookieListWnd* RookieListSelf(void* o) { return static_cast<RookieListWnd*>(o); }
void RookieListBarMoved(void* o, int position, int) { RookieListSelf(o)->OnScroll(position); }

}  // namespace

RookieListWnd::RookieListWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, RookieListLook()), context_(context) {
    {
        WindowPackScope pack("mastersys");
        const char* image = "menu/share/new_button.tca";
        auto rookieListChatClicked = [](void* o) { RookieListSelf(o)->OnChat(); };
        chat_ = wndkit::MakeButton(this, 105, 312, image, "发送信息", nullptr, rookieListChatClicked, this);
        auto acceptClicked = [](void* o) { RookieListSelf(o)->OnAccept(); };
        accept_ = wndkit::MakeButton(this, 289, 312, image, "收 徒", nullptr, acceptClicked, this);
        rows_.Load(RookieListBarMoved);
    }
    // Both buttons must exist by now, since raw pointers are handed over.
    rows_.SetButtons({close_.get(), chat_.get(), accept_.get()});
    PlaceAtHome();
    Reset(0);
}

RookieListWnd::~RookieListWnd() = default;

int RookieListWnd::Reset(int) {
    // A reset hides the window where the player left it.
    Hide();
    dirty = 1;
    // The selection and the store's entries are left alone here; Show(true) drops the selection
    // through Restart.
    topRow = 0;
    return 1;
}

void RookieListWnd::Show(bool on) {
    if (on) rows_.Restart();
    PackWindow::Show(on);
}

const std::vector<RookieEntry>& RookieListWnd::Entries() const { return context_.stores().relations.Rookies(); }

void RookieListWnd::OnRookieListed(bool droppedOldest) {
    // Losing the oldest entry shifts the others down one index: a selection of 3 becomes 2 to stay
    // on its player, and 0 becomes -1, nothing selected, because that player is the one that went.
    if (droppedOldest && selected >= 0) --selected;
    rows_.Listed(Count());
}

void RookieListWnd::Clear() {
    context_.stores().relations.ClearRookies();
    rows_.Clear();
}

void RookieListWnd::OnScroll(int position) { rows_.Scroll(Count(), position); }

const RookieEntry* RookieListWnd::Selected() const {
    // The index can outlive its entry, so it is checked against the present count. The pointer
    // leads into the store's vector and should not be kept across a change of the list.
    if (selected < 0 || selected >= Count()) return nullptr;
    return &Entries()[static_cast<size_t>(selected)];
}

void RookieListWnd::OnAccept() {
    const RookieEntry* e = Selected();
    if (e != nullptr && e->id > 0) SendTakeApprentice(e->id);
}

void RookieListWnd::OnChat() {
    const RookieEntry* e = Selected();
    if (e != nullptr) ChatWithListed(context_.social(), e->id, e->name);
}

int RookieListWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    return rows_.LButtonDown(keyState, point, Count());
}

int RookieListWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) { return rows_.LButtonUp(keyState, point); }

int RookieListWnd::OnMouseMove(uint32_t keyState, PackedPoint point) { return rows_.MouseMove(keyState, point); }

int RookieListWnd::OnRButtonDown(uint32_t, PackedPoint point) { return rows_.RButtonDown(point); }

void RookieListWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    wndkit::DrawText12(canvas, x + 166, y + 15, ToDisplayText("新手名录"), wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 35, y + 50, ToDisplayText("新手名册"), wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 122, y + 50, ToDisplayText("等级"), wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 193, y + 50, "ID", wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 266, y + 50, ToDisplayText("职业"), wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 339, y + 50, ToDisplayText("性别"), wndkit::kWhite);
    // ry is already a screen coordinate: with topRow 5, entry 7 lands at y + 76 + 16 * 2 = y +
    // 108. The rows stop at the count passed here, which keeps the lookup in range.
    rows_.Draw(canvas, Count(), [&](int i, int ry) {
        const RookieEntry& e = Entries()[static_cast<size_t>(i)];
        char number[16];
        wndkit::DrawText12(canvas, x + 18, ry, e.name, wndkit::kWhite);
        std::snprintf(number, sizeof number, "%d", e.level);
        wndkit::DrawText12(canvas, x + 122, ry, number, wndkit::kWhite);
        std::snprintf(number, sizeof number, "%d", e.id);
        wndkit::DrawText12(canvas, x + 193, ry, number, wndkit::kWhite);
        wndkit::DrawText12(canvas, x + 266, ry, e.profession, wndkit::kWhite);
        wndkit::DrawText12(canvas, x + 339, ry, ToDisplayText(RelationSexText(e.sex)), wndkit::kWhite);
    });
    PackWindow::Draw(canvas);
}
