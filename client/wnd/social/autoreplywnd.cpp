/*
 * Keeps a character's ten automatic replies in memory, lets the player edit the one in use, and
 * stores them all in a profile file named after the character. Construction fills in default
 * texts; the first showing replaces them with the file's, if there is one. Edits live in the text
 * box until Save copies them into replies and writes the file through a temporary copy.
 * ReplyToSend reads only replies and the switch, so text typed but not saved is not sent. The
 * switch itself is not written to the file.
 */
#include "wnd/social/autoreplywnd.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "commands/commandtext.h"
#include "core/appsound.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "model/herodata.h"
#include "platform/nocase.h"
#include "platform/profile.h"
#include "platform/replacefile.h"
#include "platform/winpath.h"
#include "ui/inputcount.h"
#include "ui/inputfocus.h"
#include "ui/noticebox.h"
#include "wnd/windowkit.h"

namespace {

constexpr const char* kAutoReplyDefault = "对不起,我很忙";
constexpr const char* kAutoReplySection = "AUTO";

// The file of a character, as the profile functions name it (under the working directory).
std::string AutoReplyFileName(int32_t characterId) {
    // The longest name needs 24 bytes: 5 for the folder, up to 11 for the number with its sign, 7
    // for the ending and the closing zero.
    char name[40];
    std::snprintf(name, sizeof name, "\\txt\\%d_re.txt", static_cast<int>(characterId));
    return name;
}

// "<id>_re.txt", the name AutoReplyFileName gives the file of a character.
bool IsAutoReplyFileName(std::string_view name) {
    constexpr std::string_view kEnd = "_re.txt";
    // The name must be longer than the ending, so at least one character is left for the number
    // and front() below has something to read.
    if (name.size() <= kEnd.size() || !EqualsNoCaseGbk(name.substr(name.size() - kEnd.size()), kEnd)) return false;
    std::string_view id = name.substr(0, name.size() - kEnd.size());
    // A negative number is printed with a minus, so one is accepted here. A lone minus leaves an
    // empty id, which the next line refuses.
    if (id.front() == '-') id.remove_prefix(1);
    // Ten digits are enough for any 32-bit number, the largest being 2147483647.
    if (id.empty() || id.size() > 10) return false;
    for (char c : id)
        if (c < '0' || c > '9') return false;
    return true;
}

// A reply as it is kept: one command's worth of text, no control bytes, line breaks
// written as "\n", at most 255 bytes.
std::string AutoReplyText(const char* text) {
    return CommandArgText(text, AutoReplyWnd::kReplyBytes - 1, LineBreak::kBackslashN);
}

constexpr const char* kAutoReplyBottomButton = "menu/share/newbutton.tca";

const char kAutoReplyTitle[] = "自动回复";
const char kSaveFailed[] = "自动回复保存失败";

WindowLook AutoReplyLook() {
    WindowLook look;
    look.pack = "Auto";
    look.background = "menu/Auto/back.tcb";
    look.width = 160;
    look.height = 165;
    look.home = {WindowHome::kCentred, WindowHome::kCentred, 450};
    return look;
}

void DeleteClicked(void* w) { static_cast<AutoReplyWnd*>(w)->DeleteReply(); }
void AutoReplySaveClicked(void* w) { static_cast<AutoReplyWnd*>(w)->Save(); }
void AutoReplyCloseClicked(void* w) { static_cast<AutoReplyWnd*>(w)->Show(false); }
void SwitchClicked(void* w) { static_cast<AutoReplyWnd*>(w)->ToggleSwitch(); }

// Keys count from 1 while replies counts from 0: ANSWER1 holds replies[0] and ANSWER10 holds
// replies[9].
void KeyName(char* out, size_t size, int n) { std::snprintf(out, size, "ANSWER%d", n); }

}  // namespace

void RemoveAutoReplyTemporaries() {
    // The name test limits the sweep to reply files, since the folder may hold other files too.
    RemoveStaleTemporariesIn(ResolvePath("\\txt"), IsAutoReplyFileName, OlderTemporaries::kPlainNamesToo);
}

AutoReplyWnd::AutoReplyWnd(const WindowContext&)
    : PackWindow(0, 0, 0, 0, AutoReplyLook()), input(this, 13, 55, 114, 72) {
    {
        WindowPackScope pack("Auto");
        buttons_[kDelete] =
            wndkit::MakeButton(this, 55, 130, kAutoReplyBottomButton, "删除", nullptr, DeleteClicked, this);
        buttons_[kSave] =
            wndkit::MakeButton(this, 9, 130, kAutoReplyBottomButton, "保存", "保存", AutoReplySaveClicked, this);
        buttons_[kCloseLabel] =
            wndkit::MakeButton(this, 101, 130, kAutoReplyBottomButton, "关闭", "关闭", AutoReplyCloseClicked, this);
        buttons_[kSwitch] = wndkit::MakeButton(this, 120, 30, "menu/Auto/check.tca", nullptr, nullptr, SwitchClicked, this);
    }
    input.colour = 0xFFFFFF;
    // Reset uses the buttons and the text box, so it runs after they are made, and constructed_ is
    // set only afterwards: set earlier, it would make this call return at once and leave the
    // default texts out.
    Reset(0);
    constructed_ = true;
}

AutoReplyWnd::~AutoReplyWnd() {
    // The input target must not outlive the box, which is a member of this window.
    ForgetInputFocus(&input);
}

int AutoReplyWnd::Reset(int unused) {
    // The game screen's reset after a lost connection leaves the replies and the switch.
    if (constructed_) return 1;
    PackWindow::Reset(unused);
    // Leaves the reading of the file to the first showing.
    loadPending = 1;
    for (auto& reply : replies) CopyGbkText(reply, sizeof reply, kAutoReplyDefault);
    active = 0;
    replyIndex_ = 0;
    input.SetText(replies[0]);
    buttons_[kSave]->SetEnabled(false);
    return 1;
}

// Without hero data the number is 0, and the file name is built from that.
int32_t AutoReplyWnd::OwnId() const { return g_HeroData != nullptr ? g_HeroData->heroNumber : 0; }

void AutoReplyWnd::Load() {
    const std::string name = AutoReplyFileName(OwnId());
    RemoveStaleTemporaries(ResolvePath(name), OlderTemporaries::kPlainNamesToo);
    // Opened only to learn whether the file exists. Without this test a missing file would give an
    // empty value for each key and wipe out the default texts.
    std::FILE* probe = OpenFile(name.c_str(), "rb");
    if (probe == nullptr) {
        loadPending = 0;
        return;
    }
    std::fclose(probe);
    for (int n = 1; n <= kReplies; ++n) {
        char key[16];
        KeyName(key, sizeof key, n);
        char value[kReplyBytes] = {};
        // A key missing from an existing file gives an empty reply, not the default text.
        GetPrivateProfileStringA(kAutoReplySection, key, "", value, sizeof value, name.c_str());
        // A hand-edited file may hold any byte: what is kept is what one mail line may carry.
        CopyGbkText(replies[n - 1], kReplyBytes, AutoReplyText(value).c_str());
    }
    loadPending = 0;
}

// The text reaches replies before the file is touched, so after a failed write the new reply is
// still in use in memory, while the file keeps the old one.
bool AutoReplyWnd::Save() {
    if (replyIndex_ >= 0 && replyIndex_ < kReplies)
        CopyGbkText(replies[replyIndex_], kReplyBytes, AutoReplyText(input.GetText()).c_str());
    buttons_[kSave]->SetEnabled(false);
    ReleaseInputFocus();
    input.focus = 0;
    // The replies go to a copy beside the file, which then takes the file's place whole:
    // a failure half-way leaves the old file as it was. The copy is always made anew, so
    // nothing a killed save left behind comes into the file.
    const std::string name = AutoReplyFileName(OwnId());
    bool ok = MakeDirectory("\\txt");
    const std::string path = ResolvePath(name);
    RemoveStaleTemporaries(path, OlderTemporaries::kPlainNamesToo);
    std::string temporary;
    std::FILE* to = nullptr;
    if (ok) {
        const int fd = CreateTemporaryBeside(path, &temporary);
        to = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
        // fdopen takes over the descriptor only when it succeeds; otherwise it is still open and
        // has to be closed here.
        if (to == nullptr && fd >= 0) ::close(fd);
        ok = to != nullptr;
    }
    // The old file is copied first so that whatever it holds besides the ten keys survives, as the
    // profile writes below only set those keys.
    if (ok && FileExists(name.c_str())) {
        std::FILE* from = OpenFile(name.c_str(), "rb");
        ok = from != nullptr;
        char block[4096];
        size_t got = 0;
        while (ok && (got = std::fread(block, 1, sizeof block, from)) > 0) ok = std::fwrite(block, 1, got, to) == got;
        if (from != nullptr) std::fclose(from);
    }
    // Closed before the profile functions open the copy by its name: until then buffered bytes may
    // be missing from it. A failed close counts as a failed save because the last bytes are
    // written at that point.
    if (to != nullptr && std::fclose(to) != 0) ok = false;
    // The first key that fails ends the loop, and the incomplete copy never replaces the file.
    for (int n = 1; ok && n <= kReplies; ++n) {
        char key[16];
        KeyName(key, sizeof key, n);
        ok = WritePrivateProfileStringA(kAutoReplySection, key, replies[n - 1], temporary.c_str());
    }
    // The copy lies beside the file, so the rename replaces it in one step and a reader finds
    // either the old file or the new one.
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        // The name is still empty when no copy was made, as when the folder could not be created.
        if (!temporary.empty()) std::remove(temporary.c_str());
        TimedNotice(kSaveFailed);
    }
    dirty = 1;
    return ok;
}

// Changes memory only; the file keeps the old reply until Save. As the box now shows the default
// text, a Save that follows stores that text and not an empty reply.
void AutoReplyWnd::DeleteReply() {
    if (replyIndex_ < 0) return;
    if (replyIndex_ < kReplies) replies[replyIndex_][0] = '\0';
    input.Clear();
    input.SetText(kAutoReplyDefault);
    dirty = 1;
}

// The result points into replies, so a later Save, Load or delete changes the text behind it.
// Callers that need it longer must copy it.
const char* AutoReplyWnd::ReplyToSend() const {
    // A deleted reply stays empty until saved: an empty answer would only be noise.
    if (!active || replyIndex_ < 0 || replyIndex_ >= kReplies || replies[replyIndex_][0] == '\0') return nullptr;
    return replies[replyIndex_];
}

void AutoReplyWnd::Show(bool on) {
    ApplyShow(on, 0);
    // Load clears loadPending on both of its ways out, so the reading and the sound happen once,
    // even when there is no file.
    if (on && loadPending) {
        Load();
        PlaySoundEffect(kSoundWindowOpen);
    }
    if (!on) {
        buttons_[kSave]->SetEnabled(false);
        // Released only when this box holds the keyboard, so hiding the window does not take it
        // from another field.
        if (InputFocusTarget() == &input) ReleaseInputFocus();
        input.focus = 0;
    }
}

ImageButton* AutoReplyWnd::ButtonAt(int px, int py) const {
    ImageButton* const list[] = {buttons_[kDelete].get(), buttons_[kSave].get(), buttons_[kCloseLabel].get(),
                                 buttons_[kSwitch].get()};
    return wndkit::ButtonAt(list, kButtons, *this, px, py);
}

void AutoReplyWnd::ListParts(WindowParts& parts) const {
    PackWindow::ListParts(parts);
    parts.push_back(TextPart("title", 28, 17, kAutoReplyTitle, 14));
}

void AutoReplyWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    wndkit::DrawPlain(canvas, x + 28, y + 17, kAutoReplyTitle, 0xFFFFFF);
    // The switch is drawn only while it is on, but ButtonAt finds it either way, so a click on the
    // empty spot turns it on.
    for (int b = 0; b < kButtons; ++b)
        if (b != kSwitch || active) buttons_[b]->DrawAt(canvas, x, y, 140);
    input.DrawAt(canvas, x, y);
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}

int AutoReplyWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    const int wx = px - x, wy = py - y;
    // All four edges count as inside, and the text area is tested before the buttons, so it wins
    // where they overlap.
    if (wx >= 13 && wx <= 159 && wy >= 51 && wy <= 116) {
        ReleaseInputFocus();
        input.focus = 1;
        SetInputFocus(&input);
        input.OnClick(wx, wy);
        return 1;
    }
    if (ImageButton* b = ButtonAt(px, py)) {
        PlaySoundEffect(kSoundButton);
        // Clearing the flag is enough to stop OnKey from enabling save, as it asks for both the
        // flag and the input target.
        input.focus = 0;
        b->OnMouseDown(keyState, point);
        return 1;
    }
    SetDraggedWindow(this);
    return 0;
}

int AutoReplyWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    return 1;
}

int AutoReplyWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    CancelUntargetedCursorMode();
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) wndkit::HoverButton(b, *this, keyState, point);
    return 1;
}

int AutoReplyWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    // A right press on a button is swallowed; anywhere else it closes the window.
    if (ButtonAt(PackedX(point), PackedY(point)) != nullptr) return 1;
    Show(false);
    ReleaseInputFocus();
    return 0;
}

// Every key ends here while the window is shown: the game's own keys (Escape too) wait
// until it is closed.
int AutoReplyWnd::OnKey(uint32_t, uint32_t) {
    // Any key counts as an edit, even one that leaves the text as it was: the text itself is not
    // compared.
    if (input.focus && InputFocusTarget() == &input) {
        // Written whole, so the button under the pointer drops back to its plain frame.
        buttons_[kSave]->state = kButtonNormal;
        dirty = 1;
    }
    return 0;
}
