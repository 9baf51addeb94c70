/*
 * Runs a character sheet of three tabs: one frame with a close button and a caption strip, around
 * tab objects that do their own drawing and input. Mouse events arrive in screen coordinates and
 * are shared out between the button set and the current tab, which also gets the window's x and y.
 * The value of tab decides who draws, who is asked and which background lies beneath.
 * RefreshTabButtons has to follow a change of tab, because both drawing and clicks go through the
 * set it fills.
 */
#include "wnd/character/personwnd.h"

#include <cstring>

#include "commands/gamecommands.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "engine/wcanvas.h"
#include "game/windowcontext.h"
#include "wnd/character/characterrequests.h"
#include "ui/cursorstate.h"
#include "ui/inputcount.h"
#include "ui/inputfocus.h"
#include "core/appsound.h"
#include "ui/gamescreenparts.h"
#include "ui/popupmenu.h"

namespace {

constexpr const char* kTabCaptions[3] = {"人物", "宠物", "部落"};
// Offsets from the window's left edge, indexed by tab. The press strip in OnLButtonDown splits
// after 76 and 118, between these captions, so the two sets of numbers must move together.
constexpr int kTabCaptionX[3] = {37, 83, 130};
constexpr uint32_t kPersonCurrentCaption = 0xFFFF8E, kPersonOtherCaption = 0xFFB63C;

void PersonCloseClicked(void* object) { static_cast<PersonWnd*>(object)->Show(false); }

}  // namespace

// Members are built in the header's order: loading_ first, so its scope is open while the button
// and the tabs are made, and context_ last, so the tabs must be handed the parameter and not the
// still unbound member.
PersonWnd::PersonWnd(const WindowContext& context)
    : GameWindowBase(0, 0, 300, 480),
      loading_(std::make_unique<WindowPackScope>("person")),
      close_(std::make_unique<ImageButton>(this, 253, 15, 0, 0, nullptr, nullptr, 700, 12, 6, 0, 0)),
      character_(this, context),
      pets_(context),
      tribe_(this, context),
      context_(context) {
    close_->SetImage("menu/share/close.tca");
    close_->SetTooltip("关闭");
    close_->SetClick(PersonCloseClicked, this);
    LoadWindowBackground(*this, backgrounds_[0], "menu/person/back.tcb");
    // The order is fixed by Draw, which takes 1 for the pets tab and 2 + tribe_.subTab for the
    // tribe tab.
    backgrounds_[1].Load("menu/person/petback.tcb");
    backgrounds_[2].Load("menu/person/orgback1.tcb");
    backgrounds_[3].Load("menu/person/orgback2.tcb");
    backgrounds_[4].Load("menu/person/orgback3.tcb");
    loading_.reset();
    // Comes last because it calls into all three tabs and fills the button set.
    Reset(0);
}

PersonWnd::~PersonWnd() {
    // A drag still under way would otherwise keep a pointer to the destroyed window.
    if (g_WindowDrag.window == this) g_WindowDrag.window = nullptr;
    shown = 0;
    UpdateWindowStack(this);
}

bool PersonWnd::IsVisible() { return shown != 0; }

void PersonWnd::Show(bool on) {
    // The pets tab is told before the window goes away, the character tab only after it. Pending
    // talent points and the tribe tab's record of what it asked for are dropped on opening and
    // closing alike.
    if (!on) pets_.OnHide();
    ApplyShow(on, 0);
    ResetAllocation();
    tribe_.ForgetAsked();
    if (on) {
        context_.character().GivePersonWindowTip();
        PlaySoundEffect(kSoundWindowOpen);
        RefreshTabButtons(tab);
        return;
    }
    character_.OnHide();
}

void PersonWnd::ShowOnTab(int32_t which) {
    Show(true);
    // A negative value opens the sheet on the tab it last had; one above kTribeTab does the same,
    // since SelectTab ignores it.
    if (which >= 0) SelectTab(which);
}

void PersonWnd::ResetAllocation() {
    HeroAllocation::Take();
    UpdateHeroAllocButtons();
}

int PersonWnd::Reset(int) {
    // Hides without going through Show, so the tabs' OnHide is not called; their Reset calls below
    // stand in for it.
    if (shown != 0) {
        shown = 0;
        UpdateWindowStack(this);
    }
    x = WCanvas::kViewWidth - width;
    y = (WCanvas::kViewHeight - height) / 2 - 12;
    // The home position is taken from the first placement only, so later resets leave it alone.
    if (homeX == kUnplaced) homeX = x;
    if (homeY == kUnplaced) homeY = y;
    character_.Reset();
    tab = kCharacterTab;
    tribe_.Reset();
    pets_.Reset();
    RefreshTabButtons(tab);
    dirty = 1;
    return 1;
}

void PersonWnd::SelectTab(int32_t which) {
    if (which < kCharacterTab || which > kTribeTab) return;
    tab = which;
    if (which == kTribeTab) {
        // Sent on each selection, even when the tribe tab is already the current one.
        SendTribeStatus();
        tribe_.Enter();
    }
    RefreshTabButtons(tab);
    dirty = 1;
}

void PersonWnd::RefreshTabButtons(int32_t which) {
    // One place less than the maximum, because the close button takes the first. The pets tab adds
    // none, so there the set holds the close button alone.
    ImageButton* rest[kMaxActiveButtons - 1] = {};
    int count = 0;
    if (which == kCharacterTab) count = character_.ActiveButtons(rest, kMaxActiveButtons - 1);
    else if (which == kTribeTab) count = tribe_.ActiveButtons(rest, kMaxActiveButtons - 1);
    buttons_.Assign({close_.get()});
    for (int i = 0; i < count; ++i) buttons_.Add(rest[i]);
}

void PersonWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    if (g_AppFonts != nullptr) {
        for (int i = 0; i < 3; ++i)
            DrawColorText12(canvas, *g_AppFonts, x + kTabCaptionX[i], y + 50, kTabCaptions[i],
                            i == tab ? kPersonCurrentCaption : kPersonOtherCaption, 0, false);
        const int bytes = static_cast<int>(std::strlen(kTabCaptions[tab]));
        // Centres the title in the 169 pixels from x + 71, counting 7 pixels a byte: 4 bytes would
        // give (169 - 28) / 2 = 70, a start at x + 141.
        DrawColorText12(canvas, *g_AppFonts, x + 71 + (169 - 7 * bytes) / 2, y + 18, kTabCaptions[tab], 0xFFFFFF, 0,
                        true);
    }
    buttons_.Draw(canvas, x, y);
    int background = 0;
    switch (tab) {
    case kCharacterTab:
        // The character tab marks no overlay: in this engine a covered mark would keep the
        // background (and the world) from the parts of the tab that draw nothing.
        character_.Draw(canvas, x, y);
        break;
    case kPetsTab:
        pets_.Draw(canvas, x, y);
        background = 1;
        break;
    default:
        tribe_.Draw(canvas, x, y);
        background = 2 + tribe_.subTab;
        break;
    }
    // The background goes last because what is drawn first stays in front.
    BeginBackground(canvas);
    DrawPicture(canvas, backgrounds_[background], x, y);
    EndBackground(canvas);
    dirty = 0;
}

int PersonWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    const int rx = px - x, ry = py - y;
    CharacterTab& c = character_;
    // Done before the tabs see the press, so focus that a tab takes during this press is not
    // undone here.
    if (c.signBox.focus) {
        c.signBox.focus = 0;
        if (InputFocusTarget() == &c.signBox) ReleaseInputFocus();
    }
    if (rx >= 31 && rx <= 165 && ry >= 49 && ry <= 64) {
        // Splits the strip into 31 to 76, 77 to 118 and 119 to 165.
        SelectTab(rx <= 76 ? kCharacterTab : rx <= 118 ? kPetsTab : kTribeTab);
        return 1;
    }
    switch (tab) {
    case kCharacterTab:
        // Zero is a final answer too; only a negative one lets the press go on to the buttons and
        // the drag.
        if (int r = c.OnLButtonDown(keyState, point, x, y); r >= 0) return r;
        break;
    case kPetsTab:
        if (pets_.OnLButtonDown(keyState, point, x, y)) return 1;
        break;
    default: {
        const int r = tribe_.OnLButtonDown(keyState, point, x, y);
        // The press may have changed what the tribe tab offers, so the set is refilled before
        // buttons_.At looks in it.
        RefreshTabButtons(tab);
        if (r) return 1;
        break;
    }
    }
    // The chat line gets the keyboard back only from a box that held it.
    if (ImageButton* b = buttons_.At(px, py)) {
        PlaySoundEffect(kSoundButton);
        if (InputFocusTarget() != nullptr) ReleaseInputFocus();
        b->OnMouseDown(keyState, point);
        RefreshTabButtons(tab);
        return 1;
    }
    SetDraggedWindow(this);
    return 1;
}

int PersonWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    buttons_.Release(keyState, point);
    if (tab == kPetsTab) pets_.OnLButtonUp(keyState, point, x, y);
    if (tab == kTribeTab) tribe_.OnLButtonUp(keyState, point, x, y);
    return 1;
}

int PersonWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    // Cleared before any early return, so that a slot stays hovered only if the character tab sets
    // it again during this move.
    if (tab == kCharacterTab) character_.hoveredEquipSlot = 0;
    if (tab == kPetsTab && pets_.OnMouseMove(keyState, point, x, y)) return 1;
    if (tab == kTribeTab && tribe_.OnMouseMove(keyState, point, x, y)) return 1;
    if (tab == kCharacterTab && character_.OnMouseMove(keyState, point, x, y)) return 1;
    if (buttons_.Move(keyState, point) != nullptr) return 1;
    // A move over the bare sheet passes on, leaving an untargeted cursor mode.
    if (IsHeld(context_.cursor().Mode())) return 1;
    context_.cursor().CancelMode();
    return 0;
}

int PersonWnd::OnRButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (buttons_.At(px, py) != nullptr) return 1;
    if (tab == kCharacterTab) {
        if (character_.signBox.rect.StrictlyContains(px, py, x, y)) return 1;
        if (int r = character_.OnRButtonDown(keyState, point, x, y); r >= 0) return r;
    } else if (tab == kTribeTab) {
        if (tribe_.OnRButtonDown(keyState, point, x, y)) return 1;
    } else if (tab == kPetsTab) {
        // A right press on the pets tab picks a row of the list.
        if (pets_.OnRButtonDown(keyState, point, x, y)) return 1;
    }
    // A right press that neither a button nor the tab has taken closes the sheet.
    Show(false);
    return 1;
}

int PersonWnd::OnKey(uint32_t key, uint32_t keyData) {
    if (tab == kPetsTab) return pets_.OnKey(key, keyData);
    return 1;
}
