/*
 * Lets the player pick one of six characters, enter the game with it, delete it or go on to the
 * new-character screen. Entering and deleting both reconnect to the selected server first, with
 * deletePurpose recording which of the two the connection is for; SendEnter or SendDelete then
 * sends the line. Deleting borrows the game screen's prompt and dialogue windows: the input
 * handlers offer them the event first, and TakeDialogAnswer collects what they answered. Draw and
 * AnimatedArea depend on the same frameCounter, dirty flag and positions, so they have to change
 * together.
 */
#include "screens/selpersonwnd.h"

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <iterator>

#include "commands/logincommands.h"
#include "core/appsound.h"
#include "core/branding.h"
#include "core/clientconfig.h"
#include "core/colortext.h"
#include "core/logprintf.h"
#include "core/shellscreens.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "game/chatcommands.h"
#include "model/session.h"
#include "screens/gamescreenlink.h"
#include "screens/loginscreens.h"
#include "screens/loginwnd.h"
#include "screens/newloginwnd.h"
#include "screens/serverwnd.h"
#include "screens/shellparts.h"
#include "ui/cursorstate.h"
#include "ui/inputfocus.h"
#include "wnd/guide/answerwnd.h"
#include "wnd/guide/talkwnd.h"

namespace {

// Where each slot's figure stands, in two rows of three: index 4 is the middle of the lower row,
// at (505, 395). The marks and the lock lines are placed from the same points.
constexpr int kPreviewX[SelPersonWnd::kSlots] = {345, 505, 665, 345, 505, 665};
constexpr int kPreviewY[SelPersonWnd::kSlots] = {245, 245, 245, 395, 395, 395};
const char kDeletePrompt[] = "请输入删除人物名称";
constexpr int kDeleteNameLimit = 20;
// Beside a locked character, on the right of its slot: why its buttons stay grey.
const char* const kBlockedLines[] = {"人物已锁定", "不能进入", "或删除"};
constexpr int kBlockedLineCount = static_cast<int>(std::size(kBlockedLines));
// Where the first of them starts, from the figure's feet: right of the figure, clear of the
// marks, within the 74 pixels the slot's frame leaves there.
constexpr int kBlockedLineX = 19, kBlockedLineY = -89;

SelPersonWnd* SelPersonSelf(void* user) { return static_cast<SelPersonWnd*>(user); }
void SelPersonEnterClicked(void* user) { SelPersonSelf(user)->EnterGame(); }
void SelPersonCreateClicked(void* user) { SelPersonSelf(user)->OpenNewCharacter(); }
void DeleteClicked(void* user) { SelPersonSelf(user)->AskDelete(); }
void SelPersonBackClicked(void* user) {
    SelPersonSelf(user)->Show(false);
    StartScreens& screens = LoginPhase();
    // Launch mode 0 goes back to the login screen, which is created here if needed; the other
    // modes go straight to the server list.
    if (CurrentLaunchMode() == 0) {
        screens.Create(StartScreens::kLogin);
        screens.Show(StartScreens::kLogin, true);
    } else {
        screens.Show(StartScreens::kServerList, true);
    }
}

void DrawPersonText(WCanvas* canvas, int x, int y, const char* text, uint32_t colour) {
    if (AppFonts* fonts = LoginScreenFonts(); fonts != nullptr && canvas != nullptr) DrawPlainText(canvas, *fonts, x, y, text, colour);
}

// A display text of at most size - 1 bytes from a zero-padded field, cut at the first blank.
void DisplayField(char* out, size_t size, const char* field, size_t fieldBytes) {
    // A field that is filled to its last byte has no terminator, so the search stops at the
    // field's size.
    size_t n = strnlen(field, fieldBytes);
    if (n > size - 1) n = size - 1;
    n = static_cast<size_t>(DbcsCutLength(field, static_cast<int>(n)));
    // Holds the text during conversion. At most size - 1 bytes are copied into it, so size must
    // not exceed 64.
    char buffer[64] = {};
    std::memcpy(buffer, field, n);
    ToDisplayTextInPlace(buffer);
    size_t i = 0;
    // The limit is tested again because the conversion may have changed the length. With a blank
    // inside, "abc def" gives "abc".
    for (; buffer[i] != '\0' && buffer[i] != ' ' && i < size - 1; ++i) out[i] = buffer[i];
    out[i] = '\0';
}

bool PromptCursorBusy() { return ScreenCursorMode() == CursorMode::kWaitingStart; }

// The game screen's prompt and dialogue windows; made on first use in its table.
AnswerWnd* FindAnswer() { return GameScreenOfShell().FindAnswer(); }
TalkWnd* FindTalk() { return GameScreenOfShell().FindTalk(); }
bool GameScreenExists() { return GameScreenOfShell().Exists(); }

void HideDialog(GameWindowBase* w) {
    if (w != nullptr && w->IsVisible()) w->Show(false);
}

}  // namespace

SelPersonWnd::SelPersonWnd(void*, int, int, int, int) : GameWindowBase(0, 0, WCanvas::kViewWidth, WCanvas::kViewHeight) {
    {
        WindowPackScope pack("selperson");
        back.Load("menu/selperson/back.tcb");
        selMark.Load("menu/selperson/sel.tca");
        charMark.Load("menu/selperson/sel2.tca");
        enterButton = new ImageButton(this, 695, 473, 0, 0, nullptr, nullptr, 700, 12, 6, 0, 0);
        enterButton->SetImage("menu/selperson/enter.tca");
        enterButton->SetClick(SelPersonEnterClicked, this);
        createButton = new ImageButton(this, 695, 521, 0, 0, nullptr, nullptr, 700, 12, 6, 0, 0);
        createButton->SetImage("menu/selperson/create.tca");
        createButton->SetClick(SelPersonCreateClicked, this);
        deleteButton = new ImageButton(this, 82, 344, 0, 0, "删除人物", nullptr, 700, 12, 6, 0, 0);
        deleteButton->SetImage("menu/selperson/new_button.tca");
        deleteButton->SetClick(DeleteClicked, this);
        backButton = new ImageButton(this, 82, 378, 0, 0, "返回上层", nullptr, 700, 12, 6, 0, 0);
        backButton->SetImage("menu/selperson/new_button.tca");
        backButton->SetClick(SelPersonBackClicked, this);
    }
    x = 0;
    y = 0;
    width = WCanvas::kViewWidth;
    height = WCanvas::kViewHeight;
    // Nothing is selected yet, so neither button has a character to act on; SelectSlot turns them
    // on.
    enterButton->SetEnabled(false);
    deleteButton->SetEnabled(false);
}

SelPersonWnd::~SelPersonWnd() {
    delete enterButton;
    delete createButton;
    delete deleteButton;
    delete backButton;
    ClearHoveredButtons();
}

// Showing starts on the first slot, which also sets the enter and delete buttons. Hiding closes a
// delete prompt that is still open, since it belongs to a window the game screen also uses.
void SelPersonWnd::Show(bool on) {
    dirty = 1;
    shown = on ? 1 : 0;
    if (on) SelectSlot(0);
    else CancelDelete();
}

void SelPersonWnd::StoreSlot(int k, int32_t id, int32_t level, int32_t model, const char* name, size_t nameBytes,
                             const char* occupation, size_t occupationBytes) {
    Slot& s = slots[k];
    // Reset comes first, so that the look of the slot's former character does not mix with the new
    // one. The blocked flag is not touched here; SetSlotFlag sets it separately.
    s.preview.Reset();
    s.preview.serverId = id;
    s.id = id;
    s.level = level;
    s.preview.model = model;
    DisplayField(s.name, sizeof s.name, name, nameBytes);
    DisplayField(s.occupation, sizeof s.occupation, occupation, occupationBytes);
}

// Every filled slot shows its figure the same way: standing, facing the viewer.
void SelPersonWnd::ShowSlotFigure(PreviewFigure& p) {
    p.variant = 4;
    p.pose = 130;
    p.kind = 2;
    p.direction = 7;
    // Loads from the model, looks and tints, so the caller must have set them before.
    p.LoadAppearance();
    AfterSlotChange();
}

// Has to run after a slot is filled or emptied: it counts the filled slots again and turns the
// create button off once all six are taken. It also clears the new-character screen's busy flag,
// if that screen exists.
void SelPersonWnd::AfterSlotChange() {
    int filled = 0;
    for (int k = 0; k < kSlots; ++k) filled += SlotFilled(k);
    createButton->state = filled < kSlots ? kButtonNormal : kButtonDisabled;
    if (g_LoginScreens.newLogin) g_LoginScreens.newLogin->busy = 0;
    dirty = 1;
}

// Takes over one character record. Slots are numbered from 1 in the record and from 0 here, so
// slot 3 goes to index 2; a slot outside 1 to 6 or an id of 0 or less is ignored.
void SelPersonWnd::SetSlot(const CharacterSlot& c) {
    const int k = c.slot - 1;
    if (k < 0 || k >= kSlots || c.id <= 0) return;
    StoreSlot(k, c.id, c.level, c.model, c.name, 12, c.occupation, 6);
    PreviewFigure& p = slots[k].preview;
    // Without look data the figure relies on its model alone, with the same action base of 60 that
    // replaces a zero in a full record.
    if (!c.hasLook) {
        p.actionBase = 60;
        ShowSlotFigure(p);
        return;
    }
    // The record's colours in order tint the figure's parts 6, 5, 7, 4, 9, 1 and 3.
    constexpr int kTintOf[7] = {6, 5, 7, 4, 9, 1, 3};
    for (int i = 0; i < 7; ++i) p.tint[kTintOf[i]] = Rgb565ToRgb888(c.colours[i]);
    for (int i = 0; i < 4; ++i) p.look[i] = c.looks[i];
    p.actionBase = c.actionBase != 0 ? c.actionBase : 60;
    p.actionValue = c.actionValue;
    p.tint[0] = 0;
    ShowSlotFigure(p);
}

// Locks or unlocks a character. If it is the selected one, selecting it again brings the enter and
// delete buttons in line with the new flag; frameCounter keeps running because the slot does not
// change.
void SelPersonWnd::SetSlotFlag(int slot, int32_t id, int32_t blocked) {
    const int k = slot - 1;
    if (k < 0 || k >= kSlots || id <= 0) return;
    slots[k].blocked = blocked;
    if (k == selected) SelectSlot(k);
}

// Opens the new-character screen when there are no characters. It looks at the slots on each sixth
// call only, which leaves time for them to be filled: calls 1 to 5 just count, and call 6 starts
// the count again and tests. With selected at 0, FirstFreeSlot then gives slot 1.
void SelPersonWnd::CheckEmpty() {
    if (++checkCalls < 6) return;
    checkCalls = 0;
    for (int k = 0; k < kSlots; ++k)
        if (SlotFilled(k)) return;
    selected = 0;
    OpenNewCharacter();
}

void SelPersonWnd::SelectSlot(int k) {
    if (k < 0 || k >= kSlots) return;
    // A new choice starts the marks' animation from the beginning; choosing the same slot again
    // does not make it jump.
    if (k != selected) frameCounter = 0;
    selected = k;
    // Puts the figures back to the standing pose first, so that the one selected before stops
    // moving. The new choice gets its own pose below.
    for (int i = 0; i < kSlots; ++i)
        if (SlotFilled(i)) slots[i].preview.pose = 130;
    // An empty or locked slot can be selected, but there is nothing to enter or delete in it.
    if (!SlotFilled(k) || slots[k].blocked != 0) {
        enterButton->SetEnabled(false);
        deleteButton->SetEnabled(false);
    } else {
        deleteButton->state = kButtonNormal;
        slots[k].preview.pose = -1;
        slots[k].preview.variant = 1;
        enterButton->state = kButtonNormal;
    }
    dirty = 1;
}

// First half of entering: it only makes the connection, and SendEnter sends the enter line later.
// Until then busy makes the screen swallow presses and typed characters, so the selection cannot
// change in between.
void SelPersonWnd::EnterGame() {
    if (selected < 0 || !SlotFilled(selected) || slots[selected].blocked != 0) return;
    SetWaitingCursor();
    enterButton->SetEnabled(false);
    ConnectSelectedServer(true);
    busy = 1;
    deletePurpose = 0;
}

// Second half of entering, once the connection is there. The selected index goes out as a slot
// number from 1, and the encoded password is filled in for launch mode 0 alone; otherwise it stays
// empty.
void SelPersonWnd::SendEnter() {
    if (selected < 0 || !GameScreenExists()) return;
    int mode = CurrentLaunchMode();
    char encoded[33] = {};
    if (mode == 0) EncodeLoginPassword(g_Session.login.password, g_Session.login.key, encoded);
    LoginCredentials who{ClientVersionString(), g_Session.login.account, encoded, LauncherValue, LaunchArgument()};
    const LoginSend sent = SendEnterWorld(mode, who, selected + 1);
    // Without a sent line there is no reply to wait for: the connection is dropped, and busy and
    // the enter button go back so that the player can try again. A refused text also gets its
    // notice.
    if (sent != LoginSend::kSent) {
        if (sent == LoginSend::kRefused) NoticeSensitiveWord();
        AbandonConnection();
        busy = 0;
        EnterUsable();
    }
}

// First step of deleting: asks for the character's name. ConfirmDelete checks the name and asks
// again, ReconnectForDelete makes the connection and SendDelete finishes. A step that fails its
// test ends the chain with the character still in place.
void SelPersonWnd::AskDelete() {
    if (selected < 0 || !SlotFilled(selected) || slots[selected].blocked != 0 || !GameScreenExists()) return;
    HideDialog(FindTalk());
    AnswerPrompt prompt;
    prompt.mode = AnswerWnd::kName;
    prompt.limit = kDeleteNameLimit;
    // The size of the array includes its terminator, so the copied prompt is a complete string.
    std::memcpy(prompt.prompt, kDeletePrompt, sizeof kDeletePrompt);
    if (AnswerWnd* answer = GameScreenOfShell().MakeAnswer()) answer->Open(prompt);
    dirty = 1;
}

// If both windows are visible, the name prompt wins and gets the input.
GameWindowBase* SelPersonWnd::ShownDialog() const {
    if (AnswerWnd* a = FindAnswer(); a != nullptr && a->IsVisible()) return a;
    if (TalkWnd* t = FindTalk(); t != nullptr && t->IsVisible()) return t;
    return nullptr;
}

// Called at the start of each input handler. It marks the visible windows as borrowed, so that
// their answers are left for TakeDialogAnswer, and returns the one that gets the event, or null
// when this screen handles it itself.
GameWindowBase* SelPersonWnd::BorrowDialog() {
    AnswerWnd* a = FindAnswer();
    TalkWnd* t = FindTalk();
    if (a != nullptr && a->IsVisible()) a->borrowed = true;
    if (t != nullptr && t->IsVisible()) t->borrowed = true;
    return ShownDialog();
}

void SelPersonWnd::TakeDialogAnswer() {
    if (AnswerWnd* a = FindAnswer(); a != nullptr && a->answered) {
        // Cleared before acting, so one answer is handled once. The text is copied because
        // ConfirmDelete hides the prompt it comes from.
        a->answered = false;
        char typed[AnswerWnd::kTextBytes + 1];
        std::snprintf(typed, sizeof typed, "%s", a->edit.GetText());
        ConfirmDelete(typed);
    }
    if (TalkWnd* t = FindTalk(); t != nullptr && t->borrowedCommand[0] != '\0') {
        // The confirmation's commands follow the ESC that opens the command line.
        const bool remove = std::strncmp(t->borrowedCommand + 1, "DELETE", 6) == 0;
        // Emptied for either command. ESC followed by DELETE goes on to reconnect, while ESC
        // followed by CLOSE ends here.
        t->borrowedCommand[0] = '\0';
        if (remove) ReconnectForDelete(1);
    }
}

// The stage is read from the visible window and not stored, so it cannot disagree with what the
// player sees.
SelPersonWnd::DeleteStage SelPersonWnd::DeletePrompt() const {
    GameWindowBase* d = ShownDialog();
    if (d == nullptr) return kNoPrompt;
    return d == FindAnswer() ? kAskName : kConfirm;
}

void SelPersonWnd::CancelDelete() {
    HideDialog(FindAnswer());
    if (TalkWnd* t = FindTalk(); t != nullptr && t->IsVisible()) {
        // The dialogue text is emptied before hiding, so the old question does not remain in a
        // window the game screen uses as well.
        t->SetDialogue("");
        t->Show(false);
    }
    dirty = 1;
}

void SelPersonWnd::ConfirmDelete(const char* typed) {
    if (selected < 0 || !SlotFilled(selected) || !GameScreenExists()) return;
    const Slot& s = slots[selected];
    // The prompt closes whether or not the name fits; after a wrong name the player has to press
    // the delete button again.
    HideDialog(FindAnswer());
    dirty = 1;
    // The whole name: a longer text that only starts with it is another name.
    if (typed == nullptr || std::strcmp(typed, s.name) != 0) {
        LoginNotice("输入名称不符，请重新输入！");
        return;
    }
    // The name and occupation are held in display form already; only the fixed words
    // around them are converted.
    char text[256];
    // Each choice takes two lines that start with ESC (0x1B): the text to show and then the
    // command it stands for. The first choice carries DELETE and the second CLOSE, the words
    // TakeDialogAnswer looks for, so both places must change together. Text beyond 255 bytes is
    // cut, and the commands stand near the end.
    std::snprintf(text, sizeof text, "%s%s%s%d%s%d%s%s\n%c%s\n%cDELETE\n%c%s\n%cCLOSE\n",
                  ToDisplayText("你确定要删除：\n名称："), s.name, ToDisplayText("\n等级："), s.level,
                  ToDisplayText("\nID："), s.id, ToDisplayText("\n职业："), s.occupation, 0x1B, ToDisplayText("删除。"),
                  0x1B, 0x1B, ToDisplayText("离开。"), 0x1B);
    TalkWnd* talk = GameScreenOfShell().MakeTalk();
    if (talk == nullptr) return;
    talk->pinned = 1;
    talk->SetDialogue(text);
    talk->Show(true);
}

// Makes the connection for a confirmed delete. deletePurpose set to 1 tells it from the one
// EnterGame makes, and both buttons go off so that neither action can start from them meanwhile.
void SelPersonWnd::ReconnectForDelete(int) {
    if (selected < 0) return;
    SetWaitingCursor();
    enterButton->SetEnabled(false);
    deleteButton->SetEnabled(false);
    ConnectSelectedServer(true);
    busy = 0;
    deletePurpose = 1;
}

void SelPersonWnd::SendDelete(int code) {
    // Cleared before the tests, so that an early return does not leave the next connection marked
    // as one for deleting.
    deletePurpose = 0;
    if (selected < 0 || !SlotFilled(selected) || !GameScreenExists()) return;
    if (CurrentLaunchMode() != 0) {
        // The launcher modes send no delete line: the slot empties here, and the connection
        // made for the delete has nothing more to carry.
        AbandonConnection();
    } else if (!SendDeleteLine(code)) {
        // The line did not go out, so the character stays, and selecting its slot again turns its
        // buttons back on.
        AbandonConnection();
        SelectSlot(selected);
        return;
    }
    // An id of -1 is what ResetPreviews gives an empty slot too. AfterSlotChange has to follow, as
    // it counts the slots and frees the create button.
    slots[selected].id = -1;
    slots[selected].preview.Reset();
    selected = -1;
    enterButton->SetEnabled(false);
    deleteButton->SetEnabled(false);
    AfterSlotChange();
}

// Returns true only if the line was sent. A refused text shows its notice here; other failures are
// left to SendDelete, which drops the connection in both cases.
bool SelPersonWnd::SendDeleteLine(int code) {
    char encoded[33];
    EncodeLoginPassword(g_Session.login.password, g_Session.login.key, encoded);
    LoginCredentials who{ClientVersionString(), g_Session.login.account, encoded, "", ""};
    const LoginSend sent = SendDeleteCharacter(who, slots[selected].id, code);
    if (sent == LoginSend::kRefused) NoticeSensitiveWord();
    return sent == LoginSend::kSent;
}

void SelPersonWnd::OpenNewCharacter() {
    CreateLoginScreen(StartScreens::kNewCharacter);
    if (g_LoginScreens.newLogin) {
        g_LoginScreens.newLogin->Show(true);
        // A slot number from 1, or -1 if no slot is free.
        g_LoginScreens.newLogin->targetSlot = FirstFreeSlot();
    }
    Show(false);
}

// An empty slot the player has selected comes before the others: with index 3 selected and empty
// the answer is 4, even if slot 2 is free as well. Otherwise the first free slot is taken.
int SelPersonWnd::FirstFreeSlot() const {
    if (selected >= 0 && selected < kSlots && !SlotFilled(selected)) return selected + 1;
    for (int k = 0; k < kSlots; ++k)
        if (!SlotFilled(k)) return k + 1;
    return -1;
}

void SelPersonWnd::ResetPreviews() {
    for (Slot& s : slots) {
        s.preview.Reset();
        s.id = -1;
        s.blocked = 0;
        s.name[0] = s.occupation[0] = '\0';
    }
    selected = -1;
}

// Gives the enter button back after an attempt ended, but not for an empty or locked slot.
void SelPersonWnd::EnterUsable() {
    if (selected >= 0 && SlotFilled(selected) && slots[selected].blocked == 0) enterButton->state = kButtonNormal;
    dirty = 1;
}

// Finds the slot under a point; both edges count as inside. Slot 0 covers x from 235 to 438 and
// slot 1 from 395 to 598, so a press at (400, 150) lies in both and goes to slot 0, which is
// tested first.
int SelPersonWnd::SlotAt(int px, int py) const {
    for (int k = 0; k < kSlots; ++k) {
        int rx = 235 + 160 * (k % 3), ry = k < 3 ? 135 : 285;
        if (px >= rx && px <= rx + 203 && py >= ry && py <= ry + 98) return k;
    }
    return -1;
}

ImageButton* SelPersonWnd::ButtonAt(PackedPoint point) {
    for (ImageButton* b : {enterButton, createButton, deleteButton, backButton})
        if (b->rect.StrictlyContains(PackedX(point), PackedY(point))) return b;
    return nullptr;
}

// Order matters: a visible dialog gets the press first, then busy swallows it, then come the
// buttons and last the slots. The result is 1 in each case, so nothing behind this screen sees the
// press.
int SelPersonWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    int px = PackedX(point), py = PackedY(point);
    if (GameWindowBase* dialog = BorrowDialog()) {
        // A press beside the prompt or the dialogue closes it, as Escape does.
        if (dialog->HitTest(px, py)) dialog->OnLButtonDown(keyState, point);
        else CancelDelete();
        TakeDialogAnswer();
        return 1;
    }
    if (busy) return 1;
    if (ImageButton* b = ButtonAt(point)) {
        PlayLoginSound(kSoundButton);
        ReleaseInputFocus();
        // A disabled button still takes the press and sounds, but its callback is not started.
        if (b->state != kButtonDisabled) b->OnMouseDown(keyState, point);
        return 1;
    }
    int k = SlotAt(px, py);
    if (k < 0) return 1;
    // A double click acts on the slot that is already selected: it enters with a character and
    // opens the new-character screen for an empty slot. On a locked or different slot it just
    // selects.
    if (g_DoubleClick && k == selected && slots[k].blocked == 0) {
        if (SlotFilled(k)) EnterGame();
        else OpenNewCharacter();
    } else {
        SelectSlot(k);
    }
    return 1;
}

int SelPersonWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (GameWindowBase* dialog = BorrowDialog()) {
        dialog->OnLButtonUp(keyState, point);
        TakeDialogAnswer();
        return 1;
    }
    if (ImageButton* b = ButtonAt(point)) b->OnMouseUp(keyState, point);
    return 1;
}

int SelPersonWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    if (GameWindowBase* dialog = BorrowDialog()) {
        dialog->OnMouseMove(keyState, point);
        return 1;
    }
    hovered = SlotAt(PackedX(point), PackedY(point));
    if (ImageButton* b = ButtonAt(point)) {
        b->Hover(keyState, point);  // a disabled button keeps its look
    }
    return 1;
}

int SelPersonWnd::OnKey(uint32_t key, uint32_t keyData) {
    if (GameWindowBase* dialog = BorrowDialog()) {
        // Escape (27) closes the dialog without passing the key on to it.
        if (key == 27) CancelDelete();
        else dialog->OnKey(key, keyData);
        TakeDialogAnswer();
    }
    return 1;
}

int SelPersonWnd::OnChar(uint32_t ch, uint32_t keyData) {
    // The prompt's box takes the typed text here, so that the Enter that confirms it is
    // answered at once.
    if (BorrowDialog() != nullptr) {
        RouteCharToInputFocus(ch, keyData);
        TakeDialogAnswer();
        return -1;
    }
    // Typed characters do nothing while a connection is being made or the waiting cursor shows, so
    // Enter cannot start a second one.
    if (busy || PromptCursorBusy()) return 1;
    if (selected < 0) return 1;
    if (!SlotFilled(selected) || slots[selected].blocked != 0) return 0;
    if (ch == 13) {
        PlayLoginSound(kSoundButton);
        ReleaseInputFocus();
        dirty = 1;
        EnterGame();
    }
    return 1;
}

namespace {
// Room around a preview's feet that its standing figure stays within.
constexpr int kFigureLeft = 100, kFigureRight = 100, kFigureAbove = 170, kFigureBelow = 60;

// Grows [x0, x1) x [y0, y1) by the frames of a mark drawn at (mx, my).
void AddMark(const TcaAnimation& animation, int mx, int my, int& x0, int& y0, int& x1, int& y1) {
    // The frames are drawn from the same corner and may differ in size, so the box has to cover
    // the largest width and height among them.
    for (int i = 0; i < animation.frameCount; ++i) {
        const FrameSprite* f = animation.Frame(i);
        if (f == nullptr) continue;
        x0 = std::min(x0, mx);
        y0 = std::min(y0, my);
        x1 = std::max(x1, mx + f->GetW());
        y1 = std::max(y1, my + f->GetH());
    }
}


// The next DrawAt draws the picture the last one drew: the same layers, direction and frame.
bool PreviewDrawsAsBefore(const PreviewFigure& preview) {
    if (preview.kind > 2 || preview.model == 0) return true;  // draws nothing
    const Person& figure = preview.figure;
    // Layers that are stale or not there yet may appear with the next draw, so it cannot be
    // skipped.
    if (figure.LayersStale() || figure.LayersEmpty()) return false;
    return figure.cur_dir == (preview.direction & 7) && figure.cur_frame == preview.CurrentFrame();
}

// The next draw of a mark shows the frame the last one showed (one frame every 3 draws).
bool MarkDrawsAsBefore(const TcaAnimation& animation, int32_t drawCounter) {
    if (animation.frameCount <= 0) return true;
    // Compares the counter of the last draw with the one the next draw will use. From 4 to 5 both
    // give step 1 and the picture stays; from 5 to 6 the step goes from 1 to 2, and a mark with
    // more than one frame changes.
    return (drawCounter / 3) % animation.frameCount == ((drawCounter + 1) / 3) % animation.frameCount;
}
}  // namespace

// Checks the same marks and figures that Draw shows. An animation added there has to be added here
// too, or its steps would be clipped away.
bool SelPersonWnd::NextDrawUnchanged() const {
    if (selected >= 0 && selected < kSlots) {
        if (!MarkDrawsAsBefore(selMark, frameCounter)) return false;
        if (SlotFilled(selected) && !MarkDrawsAsBefore(charMark, frameCounter)) return false;
    }
    for (int k = 0; k < kSlots; ++k)
        if (SlotFilled(k) && !PreviewDrawsAsBefore(slots[k].preview)) return false;
    return true;
}

bool SelPersonWnd::AnimatedArea(int* x, int* y, int* w, int* h) const {
    // Returns false when more than the animations may have changed: after a state change, while
    // connecting, or with a dialog in front.
    if (dirty != 0 || busy != 0 || ShownDialog() != nullptr) return false;
    // Between the animations' steps the frame draws nothing new: an empty area keeps the
    // counters running while every picture is clipped away.
    if (NextDrawUnchanged()) {
        *x = *y = *w = *h = 0;
        return true;
    }
    // Starts as an inverted box, so the first figure or mark sets all four edges. A character in
    // slot 0 alone gives x from 245 to 445 and y from 75 to 305.
    int x0 = WCanvas::kViewWidth, y0 = WCanvas::kViewHeight, x1 = 0, y1 = 0;
    for (int k = 0; k < kSlots; ++k) {
        if (!SlotFilled(k)) continue;
        x0 = std::min(x0, kPreviewX[k] - kFigureLeft);
        y0 = std::min(y0, kPreviewY[k] - kFigureAbove);
        x1 = std::max(x1, kPreviewX[k] + kFigureRight);
        y1 = std::max(y1, kPreviewY[k] + kFigureBelow);
    }
    if (selected >= 0 && selected < kSlots) {
        AddMark(selMark, kPreviewX[selected], kPreviewY[selected] + 40, x0, y0, x1, y1);
        if (SlotFilled(selected)) AddMark(charMark, kPreviewX[selected], kPreviewY[selected], x0, y0, x1, y1);
    }
    // Keeps the area inside the view, since a mark or figure near an edge may reach past it.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, WCanvas::kViewWidth);
    y1 = std::min(y1, WCanvas::kViewHeight);
    *x = x0;
    *y = y0;
    *w = std::max(x1 - x0, 0);
    *h = std::max(y1 - y0, 0);
    return true;
}

// Draws from front to back: dialogs, marks and figures, buttons and texts, and the background
// last. What is drawn later lies behind, so moving a call changes what covers what.
void SelPersonWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    // Counted before the marks are drawn; MarkDrawsAsBefore relies on this when it looks one draw
    // ahead.
    ++frameCounter;
    // The prompt and the dialogue lie in front of the screen.
    if (AnswerWnd* a = FindAnswer(); a != nullptr && a->IsVisible()) a->Draw(canvas);
    if (TalkWnd* t = FindTalk(); t != nullptr && t->IsVisible()) t->Draw(canvas);
    auto mark = [&](TcaAnimation& animation, int mx, int my) {
        if (animation.frameCount <= 0) return;
        // Each frame stays for three draws and then the next follows in a circle. With 4 frames, a
        // counter of 13 gives step 4 and so frame 0 again.
        if (FrameSprite* f = animation.Frame((frameCounter / 3) % animation.frameCount)) {
            f->SetUserData(255u);
            canvas->SetPos(mx, my)->Draw(f, kDrawAlpha);
        }
    };
    if (selected >= 0 && selected < kSlots) mark(selMark, kPreviewX[selected], kPreviewY[selected] + 40);
    for (int k = 0; k < kSlots; ++k) {
        if (!SlotFilled(k)) continue;
        slots[k].preview.DrawAt(canvas, kPreviewX[k], kPreviewY[k]);
        if (slots[k].blocked == 0) continue;
        for (int line = 0; line < kBlockedLineCount; ++line)
            DrawPersonText(canvas, kPreviewX[k] + kBlockedLineX, kPreviewY[k] + kBlockedLineY + 14 * line,
                           kBlockedLines[line], kBlockedTextColour);
    }
    // A disabled button shows its own disabled frame, opaque.
    for (ImageButton* b : {createButton, backButton, enterButton, deleteButton}) b->DrawAt(canvas, 0, 0, 255);
    if (selected >= 0 && SlotFilled(selected)) {
        const Slot& s = slots[selected];
        // Centres a text on the assumption of 7 pixels per byte: "12345" is 35 pixels wide, so in
        // a field of 143 from x 43 it starts at 43 + 54 = 97.
        auto centred = [](int left, int field, const char* t) {
            return left + (field - 7 * static_cast<int>(std::strlen(t))) / 2;
        };
        char number[16];
        DrawPersonText(canvas, centred(43, 143, s.name), 182, s.name, 0xFFFFFF);
        std::snprintf(number, sizeof number, "%d", s.id);
        DrawPersonText(canvas, centred(43, 143, number), 244, number, 0xFFFFFF);
        std::snprintf(number, sizeof number, "%d", s.level);
        DrawPersonText(canvas, centred(130, 57, number), 305, number, 0xFFFFFF);
        DrawPersonText(canvas, centred(40, 57, s.occupation), 306, s.occupation, 0xFFFFFF);
        mark(charMark, kPreviewX[selected], kPreviewY[selected]);
    }
    BeginBackground(canvas);
    DrawPicture(canvas, back, 0, 0);
    EndBackground(canvas);
    // From here AnimatedArea may limit drawing to the animations, until something sets dirty
    // again.
    dirty = 0;
}

void SelPersonWnd::ListParts(WindowParts& parts) const {
    GameWindowBase::ListParts(parts);
    NamePart(parts, *enterButton, "enter");
    NamePart(parts, *createButton, "create");
    NamePart(parts, *deleteButton, "delete");
    NamePart(parts, *backButton, "back");
    // Each slot takes the presses of its area (SlotAt) that no slot before it takes: the
    // areas of a row overlap by 43 pixels, and the left slot takes the strip. A locked
    // character's lines stand inside it.
    for (int k = 0; k < kSlots; ++k) {
        const int rx = 235 + 160 * (k % 3), ry = k < 3 ? 135 : 285;
        // Leaves the shared strip to the slot on the left. For slot 1, rx is 395 and left is 439,
        // which makes the part 160 wide, up to and including x 598.
        const int left = k % 3 == 0 ? rx : rx - 160 + 203 + 1;
        parts.push_back(AreaPart("slot", left, ry, rx + 203 + 1 - left, 98 + 1, true));
        if (!SlotFilled(k) || slots[k].blocked == 0) continue;
        for (int line = 0; line < kBlockedLineCount; ++line)
            parts.push_back(TextFieldPart("lock line", kPreviewX[k] + kBlockedLineX,
                                          kPreviewY[k] + kBlockedLineY + 14 * line,
                                          PlainTextWidth(kBlockedLines[line]), 14, kBlockedLines[line]));
    }
    // The chosen slot's mark below it and, with a character, the mark at its feet.
    const auto markPart = [&](const char* name, const TcaAnimation& mark, int mx, int my) {
        // The first frame stands for the whole animation, so the part keeps its size while the
        // mark moves; a mark without frames gets no part.
        const FrameSprite* f = mark.frameCount > 0 ? mark.Frame(0) : nullptr;
        if (f != nullptr) parts.push_back(AreaPart(name, mx, my, f->GetW(), f->GetH()));
    };
    if (selected >= 0 && selected < kSlots)
        markPart("slot mark", selMark, kPreviewX[selected], kPreviewY[selected] + 40);
    // The chosen character's fields, each line centred in its field.
    if (selected < 0 || !SlotFilled(selected)) return;
    markPart("character mark", charMark, kPreviewX[selected], kPreviewY[selected]);
    const Slot& s = slots[selected];
    char number[16];
    parts.push_back(TextFieldPart("name", 43, 182, 143, 14, s.name));
    std::snprintf(number, sizeof number, "%d", s.id);
    parts.push_back(TextFieldPart("number", 43, 244, 143, 14, number));
    std::snprintf(number, sizeof number, "%d", s.level);
    parts.push_back(TextFieldPart("level", 130, 305, 57, 14, number));
    parts.push_back(TextFieldPart("occupation", 40, 306, 57, 14, s.occupation));
}
