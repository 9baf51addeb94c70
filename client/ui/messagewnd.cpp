/*
 * Asks the player a question with two answers, each with an optional command line that is sent
 * when it is chosen. Text and commands come either from client code through the setters or from
 * one server dialog that OnServerDialog splits up; both ways the text passes through SetText into
 * the scrolling view. Buttons and keys end in OnOk or OnCancel, which send the stored command, if
 * there is one, and then hide the box. Hiding wipes text, commands and action, so a caller has to
 * fill the box anew for each question.
 */
#include "ui/messagewnd.h"

#include <cstring>

#include "commands/gamecommands.h"
#include "core/appsound.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "ui/fontcache.h"
#include "ui/gamescreenparts.h"
#include "ui/inputfocus.h"

namespace {

void MessageOkClicked(void* user) { static_cast<MessageWnd*>(user)->OnOk(); }
void MessageCancelClicked(void* user) { static_cast<MessageWnd*>(user)->OnCancel(); }

// p[1] is read only after p[0] matched LF, so a check at the terminator does not run past it.
bool LfEsc(const char* p) { return p[0] == '\n' && p[1] == 27; }

}  // namespace

MessageWnd::MessageWnd(void*, int x0, int y0, int w, int h)
    : GameWindowBase(x0, y0, w, h), view(this, 15, 22, 171, 100, g_GameScreenParts.emotes) {
    view.SetCapacity(300, 300);
    view.colour = 0xFFFFFF;
    WindowPackScope pack("messagewnd");
    LoadWindowBackground(*this, background, "menu/messagewnd/back.tcb");
    okButton = std::make_unique<ImageButton>(this, 36, 128, 0, 0, "确定", nullptr, 700, 12, 6, 0, 0);
    okButton->SetImage("menu/share/newbutton.tca");
    okButton->SetClick(MessageOkClicked, this);
    cancelButton = std::make_unique<ImageButton>(this, 122, 128, 0, 0, "取消", nullptr, 700, 12, 6, 0, 0);
    cancelButton->SetImage("menu/share/newbutton.tca");
    cancelButton->SetClick(MessageCancelClicked, this);
    // Borrowed pointers: okButton and cancelButton own the objects, and replacing one means
    // updating its slot here.
    children[0] = okButton.get();
    children[1] = cancelButton.get();
    Reset(0);
}

MessageWnd::~MessageWnd() = default;

int MessageWnd::Reset(int) {
    Centre();
    text.clear();
    view.Clear();
    ClearCommand(okCommand, okFlag);
    ClearCommand(cancelCommand, cancelFlag);
    return 1;
}

void MessageWnd::ClearCommand(char* command, uint8_t& flag) {
    std::memset(command, 0, kCommandSize);
    flag = 0;
    // The buffer's address tells which answer is being cleared; the client action goes only with
    // the OK command.
    if (command == okCommand) okAction = nullptr;
}

void MessageWnd::Show(bool on) {
    ApplyShow(on, kSoundMessageBox);
    if (!on) {
        ClearCommand(okCommand, okFlag);
        // A Cancel command belongs to the question it came with: a later box must not
        // send it again.
        ClearCommand(cancelCommand, cancelFlag);
        text.clear();
        view.Clear();
    }
}

void MessageWnd::SetText(const char* t) {
    if (t == nullptr) t = "";
    char buffer[kTextChars + 1];
    int n = DbcsCutLength(t, static_cast<int>(strnlen(t, kTextChars)));
    std::memcpy(buffer, t, static_cast<size_t>(n));
    buffer[n] = '\0';
    ToDisplayTextInPlace(buffer);
    text.assign(buffer);
    view.Clear();
    view.AddText(buffer);
    // Clear left the view's moreBelow_ at 0, which lets Draw step down through a long text;
    // ScrollToTop sets it again when the lines fill the rows, so the question stays on its first
    // line.
    view.ScrollToTop();
    dirty = 1;
}

void MessageWnd::StoreCommand(char* dst, uint8_t& flag, const char* src) {
    std::memset(dst, 0, kCommandSize);
    flag = 0;
    if (src == nullptr) return;
    int n = static_cast<int>(strnlen(src, kCommandChars));
    // The second count reaches 250 only if the source is longer than 249 bytes, and only then is
    // it cut at a character boundary: 300 bytes compare as 249 < 250, while 20 bytes compare as 20
    // < 20 and are copied whole.
    if (n < static_cast<int>(strnlen(src, kCommandChars + 1))) n = DbcsCutLength(src, n);
    std::memcpy(dst, src, static_cast<size_t>(n));
}

void MessageWnd::SetOkCommand(const char* t) { StoreCommand(okCommand, okFlag, t); }
void MessageWnd::SetCancelCommand(const char* t) { StoreCommand(cancelCommand, cancelFlag, t); }

void MessageWnd::OnServerDialog(std::string_view dialog) {
    // The parser below stops at a terminator: a copy ends the text at its own.
    const std::string copy(dialog.substr(0, dialog.find('\0')));
    const char* t = copy.c_str();
    if (*t == '\0') {
        Show(false);
        return;
    }
    size_t end = 0;
    while (t[end] != '\0' && !LfEsc(t + end)) ++end;
    char body[kBodyBytes + 1];
    int n = DbcsCutLength(t, static_cast<int>(end < kBodyBytes ? end : kBodyBytes));
    std::memcpy(body, t, static_cast<size_t>(n));
    body[n] = '\0';
    SetText(body);
    ClearCommand(cancelCommand, cancelFlag);
    // The server's question replaces a window's: its OK must not run that window's step.
    okAction = nullptr;
    // For Sell? LF ESC 1 x x yes, the body ends at 5; the scan steps to 7, reads code 1, skips to
    // 10 and collects yes as the OK command.
    size_t i = end;
    while (t[i] != '\0') {
        if (!LfEsc(t + i)) {
            ++i;
            continue;
        }
        i += 2;  // LF ESC
        char code = t[i];
        // An unknown code leaves i on it, and the scan goes on to the next LF ESC.
        if (code != 1 && code != 2) continue;
        // the code and two bytes that are not read, never past the end
        for (int k = 0; k < 3 && t[i] != '\0'; ++k) ++i;
        char command[kDialogCommandChars + 1];
        int c = 0;
        while (t[i] != '\0' && !LfEsc(t + i)) {
            if (c < kDialogCommandChars) command[c++] = t[i];
            ++i;
        }
        command[DbcsCutLength(command, c)] = '\0';
        if (code == 1)
            SetOkCommand(command);
        else
            SetCancelCommand(command);
    }
    Show(true);
}

uint8_t PendingDialogFlag = 0;

void MessageWnd::OnOk() {
    if (!shown) return;
    PendingDialogFlag = 0;
    // Copied first, because the action may set or clear okAction while it runs, which would
    // destroy the function being called.
    const OkAction action = okAction;
    if (okCommand[0] != '\0') NoticeSensitiveWord(SendDialogAnswer(okCommand));
    if (action != nullptr) action();
    // Comes last, as hiding wipes the command sent above.
    Show(false);
}

void MessageWnd::OnCancel() {
    if (!shown) return;
    PendingDialogFlag = 0;
    if (cancelCommand[0] != '\0') NoticeSensitiveWord(SendDialogAnswer(cancelCommand));
    Show(false);
}

ImageButton* MessageWnd::ButtonAt(PackedPoint point) {
    for (ImageButton* b : children)
        if (b != nullptr && b->rect.StrictlyContains(PackedX(point), PackedY(point), x, y)) return b;
    return nullptr;
}

int MessageWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(point)) {
        PlaySoundEffect(kSoundButton);
        ReleaseInputFocus();
        if (b->click != nullptr) b->OnMouseDown(keyState, point);
    } else {
        SetDraggedWindow(this);
    }
    return 1;
}

int MessageWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(point)) b->OnMouseUp(keyState, point);
    return 1;
}

int MessageWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(point)) {
        b->Hover(keyState, point);
        if (b->tooltip[0] != '\0') ShowGameTooltip(b->tooltip, x + b->rect.x, y + b->rect.y + b->rect.height);
    }
    return 1;
}

int MessageWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    // Hides the box without sending the Cancel command, unlike Esc or the Cancel button.
    if (ButtonAt(point) == nullptr) Show(false);
    return 1;
}

int MessageWnd::OnKey(uint32_t key, uint32_t) {
    if (key == 13)
        OnOk();
    else if (key == 27)
        OnCancel();
    return 0;
}

void MessageWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    for (ImageButton* b : children)
        if (b != nullptr) b->DrawAt(canvas, x, y, 140);
    view.DrawAt(canvas, x, y);
    BeginBackground(canvas);
    DrawPicture(canvas, background, x, y);
    EndBackground(canvas);
    dirty = 0;
}
