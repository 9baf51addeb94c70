/*
 * Looks a player up by id or name, then sends one request about the player found. OnQuery only
 * sends; the answer arrives later through SetResult, which fills both fields, stores foundId and
 * switches the confirm button. OnConfirm then picks the request from mode. A foundId of 0 means
 * nobody was found, so resetting, hiding and reopening the window set it back to 0.
 */
#include "wnd/social/findwnd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commands/commandtext.h"
#include "commands/gamecommands.h"
#include "core/textconv.h"
#include "ui/inputcount.h"
#include "ui/inputfocus.h"
#include "ui/noticebox.h"
#include "wnd/windowkit.h"

namespace {

constexpr char kNameTooLong[] = "玩家名字最多19个字节";

WindowLook FindLook() {
    WindowLook look;
    look.pack = "find";
    look.background = "menu/find/back.tcb";
    look.width = 210;
    look.height = 165;
    look.closeX = 173;
    look.closeY = 13;
    look.home = {WindowHome::kCentred, WindowHome::kCentred, 450};
    return look;
}

// What a typed name may hold (a server name).
constexpr int kFindNameLimit = 19;
// Window-relative places of the two fields.
constexpr int kFindNameX = 14, kFindNameY = 65, kFindIdX = 14, kFindIdY = 111, kFindFieldW = 171, kFindFieldH = 18;

FindWnd* FindSelf(void* user) { return static_cast<FindWnd*>(user); }
void FindConfirmClicked(void* user) { FindSelf(user)->OnConfirm(); }

// A typed name longer than any server name is refused, not cut to someone else's.
bool NameFits(const char* name) {
    // The limit counts bytes, not characters: nine two-byte characters (18) pass, ten (20) are
    // refused.
    if (std::strlen(name) <= static_cast<size_t>(kFindNameLimit)) return true;
    TimedNotice(kNameTooLong);
    return false;
}

}  // namespace

// idNumber_ is built on idBox, which the class declares earlier and so constructs first. Its
// rectangle is given as edges, not sizes: 14, 111, 185, 129.
FindWnd::FindWnd(void*, int x0, int y0, int w, int h)
    : PackWindow(x0, y0, w, h, FindLook()),
      nameBox(this, kFindNameX, kFindNameY, kFindFieldW, kFindFieldH, 0),
      idBox(this, kFindIdX, kFindIdY, kFindFieldW, kFindFieldH, 0),
      idNumber_(*this, idBox, {kFindIdX, kFindIdY, kFindIdX + kFindFieldW, kFindIdY + kFindFieldH}) {
    auto query = [](void* user) { FindSelf(user)->OnQuery(); };
    {
        WindowPackScope pack("find");
        queryButton = wndkit::MakeButton(this, 35, 132, "menu/share/newbutton.tca", "查找", nullptr, query, this);
        confirmButton =
            wndkit::MakeButton(this, 123, 132, "menu/share/newbutton.tca", "添加", nullptr, FindConfirmClicked, this);
    }
    nameBox.colour = 0xFFFFFF;
    idBox.colour = 0xFFFFFF;
    idBox.SetNumeric(1);
    // Comes after the buttons are made, because ClearAnswer disables the confirm button only if it
    // already exists.
    Reset(0);
}

// The focus target is kept outside the window while both boxes die with it, so a target still
// naming one of them has to be forgotten here.
FindWnd::~FindWnd() {
    for (EditBox* box : {&nameBox, &idBox})
        if (InputFocusTarget() == box) ForgetInputFocus(box);
}

int FindWnd::Reset(int unused) {
    GiveKeyboardBack();
    PackWindow::Reset(unused);
    mode = kAddFriend;
    nameBox.Clear();
    idBox.Clear();
    ClearAnswer();
    return 1;
}

void FindWnd::ClearAnswer() {
    foundId = 0;
    foundName[0] = '\0';
    if (confirmButton) confirmButton->SetEnabled(false);
    dirty = 1;
}

// Releases the focus only when one of this window's boxes holds it, so typing elsewhere goes on;
// the boxes' own flags are dropped in either case.
void FindWnd::GiveKeyboardBack() {
    for (EditBox* box : {&nameBox, &idBox}) {
        if (InputFocusTarget() == box) ReleaseInputFocus();
        box->focus = 0;
    }
}

void FindWnd::Show(bool on) {
    if (!on) {
        GiveKeyboardBack();
        nameBox.Clear();
        idBox.Clear();
        ClearAnswer();
    }
    PackWindow::Show(on);
}

void FindWnd::OpenWithMode(int32_t searchMode) {
    // An answer that came while the window was closed belongs to no search of this opening.
    mode = searchMode;
    nameBox.Clear();
    idBox.Clear();
    ClearAnswer();
    Show(true);
}

// An id takes precedence over a name, which matters once SetResult has filled both fields: the
// next query then goes by id.
void FindWnd::OnQuery() {
    if (idBox.GetText()[0] != '\0') {
        // The field takes digits only and holds them within the id range as they are typed.
        const long long id = std::strtoll(idBox.GetText(), nullptr, 10);
        // The range test comes before the narrowing cast. Zero is left out because it stands for
        // nobody, and a value such as 2147483648 sends nothing.
        if (id > 0 && id <= INT32_MAX) SendFriendSearch(static_cast<int32_t>(id));
    } else if (nameBox.GetText()[0] != '\0') {
        if (NameFits(nameBox.GetText())) SendFriendSearchByName(nameBox.GetText());
    }
    GiveKeyboardBack();
    ReleaseInputFocus();
}

// Without a found player, or with a name that is too long for the blacklist, the window stays
// open. Sending comes before Show(false), which sets foundId back to 0.
void FindWnd::OnConfirm() {
    if (foundId == 0) return;
    switch (mode) {
    case kAddFriend: SendFriendAdd(foundId); break;
    case kBlacklist:
        if (!NameFits(nameBox.GetText())) return;
        SendBlacklistAdd(foundId, CommandArgText(nameBox.GetText(), kFindNameLimit).c_str());
        break;
    case kInvite: SendTeamInvite(foundId); break;
    default: return;
    }
    Show(false);
    ReleaseInputFocus();
}

// The name needs no terminator: the count stops at 12 bytes before reading further, or at the
// first zero or blank, so "Fox 7" gives "Fox". A null name counts as empty.
void FindWnd::SetResult(int32_t id, const char* nameBytes) {
    size_t n = 0;
    if (nameBytes != nullptr)
        while (n < static_cast<size_t>(kAnswerNameBytes) && nameBytes[n] != '\0' && nameBytes[n] != ' ') ++n;
    CopyGbkText(foundName, sizeof foundName, nameBytes, n);
    foundId = id;
    nameBox.SetText(foundName);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", id);
    idBox.SetText(digits);
    // "Nobody" (id 0) gives nothing to confirm. The state is written whole, so a button under
    // the pointer drops back to its plain frame.
    if (confirmButton) confirmButton->state = id != 0 ? kButtonNormal : kButtonDisabled;
    dirty = 1;
}

ImageButton* FindWnd::ButtonAt(int px, int py) const {
    if (ImageButton* b = CloseButtonAt(px, py)) return b;
    for (ImageButton* b : {queryButton.get(), confirmButton.get()})
        if (b != nullptr && b->rect.StrictlyContains(px, py, x, y)) return b;
    return nullptr;
}

// Emptying the other field keeps OnQuery from preferring an old id over the name being typed. The
// clicked field keeps its text and gets the click in window coordinates.
void FindWnd::FocusField(EditBox& field, EditBox& other, uint32_t keyState, int lx, int ly) {
    ReleaseInputFocus();
    other.focus = 0;
    other.Clear();
    field.focus = 1;
    SetInputFocus(&field);
    field.OnClick(keyState, MakePackedPoint(lx, ly));
    dirty = 1;
}

int FindWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    const int lx = px - x, ly = py - y;
    if (nameBox.rect.StrictlyContains(px, py, x, y)) {
        FocusField(nameBox, idBox, keyState, lx, ly);
        return 1;
    }
    // The id field takes the keyboard through idNumber_ instead of FocusField, so the name has to
    // be emptied here by hand.
    if (idNumber_.Contains(lx, ly)) {
        nameBox.focus = 0;
        nameBox.Clear();
        idNumber_.TakeKeyboard(keyState, lx, ly);
        dirty = 1;
        return 1;
    }
    if (ImageButton* b = ButtonAt(px, py)) {
        GiveKeyboardBack();
        wndkit::PressButton(b, keyState, point);
        return 1;
    }
    SetDraggedWindow(this);
    return 1;
}

int FindWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    return 1;
}

int FindWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    CancelUntargetedCursorMode();
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) wndkit::HoverButton(b, *this, keyState, point);
    return 1;
}

// A right click closes the window unless it falls on a button or a field, where it is swallowed.
int FindWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (ButtonAt(px, py) != nullptr || nameBox.rect.StrictlyContains(px, py, x, y) ||
        idNumber_.Contains(px - x, py - y))
        return 1;
    Show(false);
    return 1;
}

// Paints front to back: fields, buttons and texts first, the background last.
void FindWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    nameBox.DrawAt(canvas, x, y, 1);
    idBox.DrawAt(canvas, x, y, 1);
    for (ImageButton* b : {close_.get(), queryButton.get(), confirmButton.get()}) {
        if (b == nullptr) continue;
        b->DrawAt(canvas, x, y, 140);
    }
    if (mode == kAddFriend) wndkit::DrawPlain(canvas, x + 60, y + 12, "添加好友", 0xFFFFFF);
    else if (mode == kBlacklist) wndkit::DrawPlain(canvas, x + 60, y + 12, "添加黑名", 0xFFFFFF);
    wndkit::DrawPlain(canvas, x + 17, y + 42, "请输入查询的名称", 0xFFFFFF);
    wndkit::DrawPlain(canvas, x + 17, y + 88, "请输入查询的ID", 0xFFFFFF);
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
