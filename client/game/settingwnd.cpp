/*
 * Shows the game settings as a dialog in which the player edits a copy before anything takes
 * effect. Clicks on rows and the defaults button change only pending_; Apply compares it with the
 * applied settings and acts on the rows that differ. Local rows are stored at once, while server
 * options are sent as commands and change when the server's report comes in through SetToggle.
 * Opening the dialog copies the applied values back, so edits that were not applied are lost.
 */
#include "game/settingwnd.h"

#include <cstdio>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/appsound.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "core/shellscreens.h"
#include "core/textconv.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "platform/profile.h"
#include "ui/buttons.h"
#include "ui/gamescreenparts.h"
#include "ui/inputcount.h"
#include "ui/inputfocus.h"

namespace {

const char kSettingTitle[] = "系统设置";
// The title's x: centred over the 137 pixels from 71 at 7 pixels a byte.
int SettingTitleX(const char* title) { return (137 - 7 * static_cast<int>(std::strlen(title))) / 2 + 71; }

constexpr const char* kProfile = "\\kq.ini";
constexpr const char* kSection = "syssetting";

// The server's options among the rows, with the word of their "set" line.
struct ServerRow {
    int row;
    const char* word;
};
// Apply goes through this table, so a server option needs its line here for its change to be sent.
constexpr ServerRow kServerRows[] = {{4, "fly"},   {5, "give"},  {6, "trade"}, {10, "team"}, {13, "sys"},
                                     {14, "fig"},  {15, "chat"}, {16, "ot"},   {17, "tt"},   {18, "ft"},
                                     {19, "say"},  {20, "rumor"}};



void WriteSwitch(const char* key, int on) { WritePrivateProfileStringA(kSection, key, on != 0 ? "1" : "0", kProfile); }

// The buttons call plain functions; user is the window that the constructor gave to SetClick.
void DefaultsClicked(void* user) { static_cast<SettingWnd*>(user)->SetDefaults(); }
void ApplyClicked(void* user) {
    auto* w = static_cast<SettingWnd*>(user);
    w->Apply();
    w->SetApplyEnabled(0);
}
void CloseClicked(void* user) { static_cast<SettingWnd*>(user)->Show(false); }

}  // namespace

// The index is the row number of GameSettings, so the order must match it. x and y are the text's
// place inside the window; the box stands 14 pixels to its left.
const SettingWnd::Row SettingWnd::kRowTable[kRows] = {
    {28, 49, "游戏设置"},         {17, 67, "签名设置"},          {31, 84, "开启签名"},
    {17, 106, "功能设置"},        {31, 122, "禁止玩家飞你"},     {31, 138, "禁止接收物品"},
    {31, 154, "禁止接收交易信息"}, {31, 170, "禁止陌生人信息"},   {160, 122, "禁止邀请好友信息"},
    {160, 138, "禁止好友信息"},   {160, 154, "禁止接收组队信息"}, {160, 170, "全屏显示模式"},
    {17, 189, "频道设置"},        {31, 205, "开启系统频道"},     {31, 221, "开启战斗频道"},
    {31, 237, "开启世界频道"},    {31, 253, "开启部落频道"},     {160, 205, "开启队伍频道"},
    {160, 221, "开启职业频道"},   {160, 237, "开启当前频道"},    {160, 253, "开启谣言频道"},
    {17, 272, "音乐设置"},        {31, 288, "背景音乐"},         {31, 304, "游戏音效"},
};

SettingWnd::SettingWnd(const WindowContext& context) : GameWindowBase(0, 0, 0, 0), context_(context) {
    WindowPackScope pack("setting");
    if (!LoadWindowBackground(*this, background, "menu/setting/back.tcb")) {
        // Without its picture the dialog keeps a size its rows fit in.
        if (width <= 0) width = 280;
        if (height <= 0) height = 360;
    }
    yes_.Load("menu/setting/yes.tcb");
    frame_.Load("menu/setting/frame.tcb");
    struct Setup {
        int x, y;
        const char* text;
        const char* image;
        ButtonClickFn fn;
    };
    // The place in this list becomes the index in buttons_, so it must agree with kApplyButton and
    // kCloseButton.
    const Setup setups[kButtonCount] = {{25, 330, "退出程序", "menu/share/new_button.tca", nullptr},
                                        {160, 330, "默认", "menu/share/newbutton.tca", DefaultsClicked},
                                        {206, 330, "应用", "menu/share/newbutton.tca", ApplyClicked},
                                        {220, 16, nullptr, "menu/share/close.tca", CloseClicked}};
    for (int i = 0; i < kButtonCount; ++i) {
        const Setup& s = setups[i];
        buttons_[i] = std::make_unique<ImageButton>(this, s.x, s.y, 0, 0, s.text != nullptr ? ToDisplayText(s.text) : nullptr,
                                                    nullptr, 700, 12, 6, 0, 0);
        buttons_[i]->SetImage(s.image);
        buttons_[i]->SetClick(s.fn, this);
    }
    buttons_[kCloseButton]->SetTooltip(ToDisplayText("关闭"));
    // The heading rows keep this 1, as CancelEdits passes over them.
    for (int32_t& v : pending_) v = 1;
    // SetToggle also changes the applied row, so the copy that Reset takes from the applied
    // settings keeps the 0.
    SetToggle(GameSettings::kFullScreenRow, 0);
    Reset(0);
}

SettingWnd::~SettingWnd() {
    // The drag state must not keep pointing to a window that is gone.
    if (g_WindowDrag.window == this) g_WindowDrag.window = nullptr;
    shown = 0;
    UpdateWindowStack(this);
}

GameSettings& SettingWnd::Applied() { return context_.panels().Settings(); }
const GameSettings& SettingWnd::Applied() const { return context_.panels().Settings(); }

int SettingWnd::Reset(int) {
    Centre(kAboveHudHeight);
    shown = 0;
    UpdateWindowStack(this);
    GameSettings& applied = Applied();
    // The file is read before CancelEdits, so the copy being edited starts from the loaded values.
    applied.LoadLocal();
    if (!applied.MusicOn()) PlayMapMusic(0, OwnMapNumber());
    CancelEdits();
    SetApplyEnabled(0);
    dirty = 1;
    return 1;
}

void SettingWnd::Show(bool on) {
    shown = on ? 1 : 0;
    UpdateWindowStack(this);
    dirty = 1;
    if (on) {
        // Opening starts without edits: the apply button is off and the rows show the applied
        // values. Closing needs no such step, because the next opening does it.
        SetApplyEnabled(0);
        CancelEdits();
        PlaySoundEffect(kSoundWindowOpen);
    }
}

void SettingWnd::SetToggle(int row, int value) {
    if (row < 0 || row >= kRows || GameSettings::IsHeading(row)) return;
    // Both copies take the value, so a report also replaces an edit of the same row that was not
    // applied yet.
    Applied().SetToggle(row, value);
    pending_[row] = value;
    dirty = 1;
}

void SettingWnd::ToggleRow(int row) {
    if (row < 0 || row >= kRows || GameSettings::IsHeading(row)) return;
    pending_[row] = pending_[row] != 0 ? 0 : 1;
    dirty = 1;
}

void SettingWnd::CancelEdits() {
    const GameSettings& applied = Applied();
    for (int row = 0; row < kRows; ++row) {
        if (!GameSettings::IsHeading(row)) pending_[row] = applied.Value(row);
    }
    dirty = 1;
}

// Every row but the headings becomes 1, the full-screen row included. As with single clicks,
// nothing takes effect before Apply.
void SettingWnd::SetDefaults() {
    for (int row = 0; row < kRows; ++row) {
        if (!GameSettings::IsHeading(row)) pending_[row] = 1;
    }
    SetApplyEnabled(1);
}

void SettingWnd::SetApplyEnabled(int flag) {
    // OnLButtonDown asks this flag and the button draws by its state, so both are set together
    // here.
    applyEnabled_ = flag != 0 ? 1 : 0;
    if (buttons_[kApplyButton]) {
        buttons_[kApplyButton]->state = flag != 0 ? kButtonNormal : kButtonDisabled;
        buttons_[kApplyButton]->changed = 1;
    }
    dirty = 1;
}

void SettingWnd::Apply() {
    GameSettings& applied = Applied();
    // The comparison is with the applied value, so a row clicked twice is back where it was and
    // causes no command or write.
    auto changed = [&](int row) { return pending_[row] != applied.Value(row); };

    if (changed(GameSettings::kSignatureRow)) {
        const int on = pending_[GameSettings::kSignatureRow];
        applied.SetToggle(GameSettings::kSignatureRow, on);
        WriteSwitch("personsign", on);
    }
    // The server's options wait for its report; the local ones apply now.
    for (const ServerRow& s : kServerRows) {
        // The applied value stays old until the report arrives, so another Apply before that sends
        // the line again.
        if (changed(s.row)) SendSetting(s.word, pending_[s.row]);
    }
    // The rows that refuse messages from strangers and friends are neither sent nor written to the
    // file; they last as long as the settings object.
    for (int row : {7, 9}) {
        if (changed(row)) applied.SetToggle(row, pending_[row]);
    }
    if (changed(GameSettings::kMusicRow)) {
        const int on = pending_[GameSettings::kMusicRow];
        applied.SetToggle(GameSettings::kMusicRow, on);
        WriteSwitch("music", on);
        // The music starts or stops at once, using the new value; the sound row needs no call,
        // since SetToggle passes it on to the sound state.
        PlayMapMusic(on, OwnMapNumber());
    }
    if (changed(GameSettings::kSoundRow)) {
        const int on = pending_[GameSettings::kSoundRow];
        applied.SetToggle(GameSettings::kSoundRow, on);
        WriteSwitch("sound", on);
    }
    // The wish is compared with the window's real mode and not with the stored row, so nothing is
    // sent when the two already agree.
    const bool fullScreen = AppShell().IsFullScreen();
    const int wanted = pending_[GameSettings::kFullScreenRow];
    if (wanted == 0 && fullScreen) SendSetting("mode", 0);
    if (wanted != 0 && !fullScreen) SendSetting("mode", 1);
    SetApplyEnabled(0);
}

int SettingWnd::RowAt(int px, int py) const {
    const int lx = px - x, ly = py - y;
    for (int row = 0; row < kRows; ++row) {
        if (GameSettings::IsHeading(row)) continue;
        const Row& r = kRowTable[row];
        const int length = static_cast<int>(std::strlen(ToDisplayText(r.text)));
        // The area covers the box and the text at 7 pixels a byte. A row at x 31 and y 122 with 12
        // bytes of text takes x 17 to 109 and y 122 to 134, measured from the window's corner.
        if (lx >= r.x - 14 && lx < r.x + 7 * length - 5 && ly >= r.y && ly <= r.y + 12) return row;
    }
    return -1;
}

ImageButton* SettingWnd::ButtonUnder(int px, int py) const {
    for (const auto& b : buttons_) {
        if (b && b->rect.StrictlyContains(px, py, x, y)) return b.get();
    }
    return nullptr;
}

int SettingWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (ImageButton* b = ButtonUnder(px, py)) {
        PlaySoundEffect(kSoundButton);
        ReleaseInputFocus();
        // A disabled apply button takes the press and does nothing.
        if (b == buttons_[kApplyButton].get() && !applyEnabled_) return 1;
        b->OnMouseDown(keyState, point);
        return 1;
    }
    if (int row = RowAt(px, py); row >= 0) {
        ToggleRow(row);
        // Any click on a row enables the button, even one that brings the old value back; Apply
        // then finds no difference for that row.
        SetApplyEnabled(1);
        return 1;
    }
    // A press beside the buttons and rows begins dragging the window, and is the one case here
    // that returns 0.
    SetDraggedWindow(this);
    return 0;
}

int SettingWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    // The release goes to the button under the pointer now, which need not be the one that was
    // pressed.
    if (ImageButton* b = ButtonUnder(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    return 1;
}

int SettingWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    CancelUntargetedCursorMode();
    if (ImageButton* b = ButtonUnder(PackedX(point), PackedY(point))) {
        b->Hover(keyState, point);  // a disabled button keeps its look
        // The tooltip is centred on the button and stands 22 pixels below its lower edge; a button
        // with an empty text shows none.
        if (b->tooltip[0] != 0)
            ShowGameTooltip(b->tooltip, x + b->rect.x + b->rect.width / 2, y + b->rect.y + b->rect.height + 22);
    }
    return 1;
}

int SettingWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    // A right click closes the dialog unless it hits a button, where it is taken without effect.
    if (ButtonUnder(PackedX(point), PackedY(point)) != nullptr) return 1;
    Show(false);
    return 1;
}

void SettingWnd::ListParts(WindowParts& parts) const {
    GameWindowBase::ListParts(parts);
    parts.push_back(TextPart("title", SettingTitleX(kSettingTitle), 18, kSettingTitle, 14));
}

void SettingWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    // Front first: the texts and boxes, the buttons, then the background behind them.
    if (g_AppFonts != nullptr) {
        const char* title = ToDisplayText(kSettingTitle);
        DrawColorText12(canvas, *g_AppFonts, x + SettingTitleX(title), y + 18, title, 0xFFFFFF, 0, false);
        for (int row = 0; row < kRows; ++row) {
            const Row& r = kRowTable[row];
            DrawColorText12(canvas, *g_AppFonts, x + r.x, y + r.y, ToDisplayText(r.text), 0xFFFFFF, 0, false);
        }
    }
    BeginBackground(canvas);
    for (int row = 0; row < kRows; ++row) {
        if (GameSettings::IsHeading(row)) continue;
        const Row& r = kRowTable[row];
        // The box shows the pending value, so an edit is visible before it is applied. The offset
        // of 14 is the same as in RowAt; changing one without the other would separate the box
        // from its click area.
        DrawPicture(canvas, pending_[row] != 0 ? yes_ : frame_, x + r.x - 14, y + r.y);
    }
    EndBackground(canvas);
    // A disabled button (apply, with nothing to apply) shows the background through.
    for (const auto& b : buttons_) b->DrawAt(canvas, x, y, 140);
    BeginBackground(canvas);
    DrawPicture(canvas, background, x, y);
    EndBackground(canvas);
    // A call without a canvas returned earlier and leaves the window marked for drawing.
    dirty = 0;
}

void OnSettingsButton(WinGame& game) {
    SettingWnd& settings = game.windows.Get<SettingWnd>();
    // A newly made window is hidden by Reset in its constructor, so the first press opens it and
    // the next one closes it.
    settings.Show(!settings.IsVisible());
}
