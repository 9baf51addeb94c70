/*
 * Runs one draw of a prize ring as a small state machine, pushed on by server messages, button
 * clicks and drawn frames. OnOpened clears the last draw, PlacePrize fills the ring, and a roll
 * starts from the play click in the first layout or from OnRollStart in the other. OnResult names
 * the winner; Animate, called from Draw, then slows the highlight until it stands on that slot,
 * and Finish ends the draw. Between the result and Finish the holding flag is set, and bag records
 * given to QueueResult wait in held_ until FlushResults hands them over.
 */
#include "wnd/trade/lotterywnd.h"

#include <cstdio>
#include <cstring>

#include "commands/mallcommands.h"
#include "core/appsound.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "game/bag.h"
#include "game/windowcontext.h"
#include "model/itemrecord.h"
#include "platform/clock.h"
#include "platform/winrand.h"
#include "ui/cursorstate.h"
#include "wnd/windowkit.h"
#include "wnd/trade/traderequests.h"
#include "wnd/wndcolours.h"
#include "wnd/itemtext.h"

namespace {

// Its length in bytes sets the title's x: 12 bytes would take 84 of the 163 pixels and start at 18
// + 79 / 2 = 57.
const char kLotteryTitle[] = "澜岳奖励系统";
// The title's x: centred over the 163 pixels from 18 at 7 pixels a byte.
int LotteryTitleX() { return 18 + (163 - 7 * static_cast<int>(std::strlen(kLotteryTitle))) / 2; }

constexpr uint32_t kLotteryBlack = 0x000000;
constexpr int kPlaySound = 2034, kResultSound = 2035;

WindowLook LotteryLook() {
    WindowLook look;
    look.pack = "ernie";
    look.background = "menu/ernie/back.tcb";
    look.width = 200;
    look.height = 260;
    return look;
}

// The buttons hand back the void pointer they were given, so it must have been stored as a
// LotteryWnd*: this class has two bases, and a base pointer may hold another address.
LotteryWnd* LotterySelf(void* user) { return static_cast<LotteryWnd*>(user); }

void LotteryDrawFrame(WCanvas* canvas, const TcaAnimation& anim, int frame, int x, int y) {
    if (FrameSprite* f = anim.Frame(frame); f != nullptr && f->IsValid()) canvas->SetPos(x, y)->Draw(f, 0);
}

}  // namespace

LotteryWnd::LotteryWnd(const WindowContext& context) : PackWindow(0, 0, 0, 0, LotteryLook()), context_(context) {
    {
        WindowPackScope pack("ernie");
        back_.Load("menu/ernie/back.tcb");
        back2_.Load("menu/ernie/back2.tcb");
        sel_.Load("menu/ernie/sel.tca");
        char tip[32];
        std::snprintf(tip, sizeof tip, "%c%s", 0x1B, "Y  按钮\n启动游戏");
        play_ = wndkit::MakeButton(this, 80, 85, "menu/ernie/play.tca", nullptr, tip,
                                   [](void* u) { LotterySelf(u)->OnPlayClick(); }, this);
        stop_ = wndkit::MakeButton(this, 94, 224, "menu/share/newbutton.tca", "停止", nullptr,
                                   [](void* u) { LotterySelf(u)->OnStartClick(); }, this);
        cancel_ = wndkit::MakeButton(this, 140, 224, "menu/share/newbutton.tca", "取消", nullptr,
                                     [](void* u) { LotterySelf(u)->OnCloseClick(); }, this);
    }
    if (back_.IsLoaded()) {
        width = back_.width;
        height = back_.height;
    }
    PlaceAtHome();
    tooltipSource = this;
    Reset(0);
}

LotteryWnd::~LotteryWnd() {
}

int LotteryWnd::Reset(int) {
    Hide();
    dirty = 0;
    // Bag records of a draw the lost session never finished would land in the next
    // session's bag at its first draw.
    held_.clear();
    holding = 0;
    return 1;
}

// The small layout keeps just the first entry, so the play button must stay at the front of this
// list.
std::vector<ImageButton*> LotteryWnd::Active() const {
    std::vector<ImageButton*> list = {play_.get(), stop_.get(), cancel_.get()};
    list.resize(static_cast<size_t>(buttonCount_));
    return list;
}

// Call it after Show(true), which puts firstLayout back to 1 but leaves the size and the button
// count as they are. When the back picture didn't load, the old size stays.
void LotteryWnd::SetMode(bool first) {
    firstLayout = first ? 1 : 0;
    const TcbImage& back = first ? back_ : back2_;
    if (back.IsLoaded()) {
        width = back.width;
        height = back.height;
    }
    buttonCount_ = first ? 3 : 1;
    dirty = 1;
}

bool LotteryWnd::IsReady() const { return prizes[0].icon != nullptr && prizes[0].icon->IsLoaded(); }

bool LotteryWnd::IsIdle() const { return !IsReady() || (resultKnown != 0 && holding == 0); }

bool LotteryWnd::HasPrize(int slot) const { return slot >= 1 && slot <= kPrizes && prizes[slot - 1].description.HasText(); }

const char* LotteryWnd::GetPrize(int slot) const {
    return slot >= 1 && slot <= kPrizes ? prizes[slot - 1].description.Raw() : nullptr;
}

void LotteryWnd::Show(bool on) {
    if (on) {
        firstLayout = 1;
        frameCounter = 0;
        rolling = resultKnown = stopPressed = awaitingRoll = 0;
        // The fresh records free the icons too, so IsReady turns false and the play and stop
        // clicks do nothing until new prizes are placed.
        for (PrizeRecord& p : prizes) p = PrizeRecord();
        // A new draw: whatever an unfinished one still held reaches the bag first.
        holding = 1;
        FlushResults();
        lastStep = 0;
        if (stop_) stop_->SetEnabled(false);
    }
    PackWindow::Show(on);
}

// ---- the server's records ----

void LotteryWnd::PlacePrize(const LotteryPrize& prize) {
    const int start = win::rand() % kPrizes;
    int slot = start;
    // The first free slot from start on is taken, wrapping past the end: with start 6 and slots 6
    // and 7 taken, s runs 6, 7, 0. On a full ring the prize at start is replaced.
    for (int k = 0; k < kPrizes; ++k) {
        const int s = (start + k) % kPrizes;
        if (prizes[s].key == 0) {
            slot = s;
            break;
        }
    }
    PrizeRecord& p = prizes[slot];
    p.key = prize.key;
    p.itemId = prize.itemId;
    p.pictureId = prize.pictureId;
    p.value = prize.value;
    for (int k = 0; k < 4; ++k) p.bytes[k] = prize.bytes[k];
    CopyGbkText(p.name, sizeof p.name, prize.name);
    p.description.Clear();
    if (!p.icon) p.icon = std::make_unique<TcbImage>();
    char path[40];
    std::snprintf(path, sizeof path, "item/bag/%06d.tcb", p.pictureId);
    // Picture 1234 loads item/bag/001234.tcb. An id outside the six digits skips that load, and a
    // failed load falls back to 01.tcb as well.
    if (p.pictureId < 0 || p.pictureId > 999999 || p.icon->Load(path) != 0 || !p.icon->IsLoaded())
        p.icon->Load("item/bag/01.tcb");
    dirty = 1;
}

void LotteryWnd::SetPrizeText(int32_t itemId, const char* text) {
    for (PrizeRecord& p : prizes)
        if (p.key != 0 && p.itemId == itemId) {
            // An empty answer keeps the asked mark: no blank tooltip, asked again after the
            // usual wait.
            if (text != nullptr && text[0] != '\0') p.description.Set(text);
            break;
        }
    dirty = 1;
}

void LotteryWnd::OnRollStart() {
    // A draw that has its result keeps its highlight; a late or repeated start is ignored.
    if (firstLayout == 0 && finished == 0 && resultKnown == 0) StartRoll();
    dirty = 1;
}

void LotteryWnd::OnResult(uint8_t key) {
    // Nine stands until a slot matches. Key 0 marks a free slot, so a result with key 0 must not
    // match one.
    winningSlot = kPrizes + 1;
    for (int s = 0; s < kPrizes; ++s)
        if (key != 0 && prizes[s].key == key) {
            winningSlot = s + 1;
            break;
        }
    resultKnown = 1;
    awaitingRoll = 0;
    lastStep = timeGetTime();
    PlaySoundEffect(kResultSound);
    // Only a running highlight stops on the prize; a result naming no prize, or one
    // without a roll, ends the draw now and holds nothing back.
    if (rolling != 0 && winningSlot <= kPrizes) {
        // Holding begins here, with the result, and ends in Finish; before the result IsHolding is
        // false and bag records need not wait.
        holding = 1;
    } else {
        Finish();
    }
    dirty = 1;
}

void LotteryWnd::OnOpened() {
    Show(true);
    // Show leaves finished alone. OnPlayClick and OnRollStart both refuse while it is set, so
    // without this line a second draw could not roll.
    finished = 0;
    awaitingRoll = 0;
    if (play_) play_->state = kButtonNormal;
    dirty = 1;
}

void LotteryWnd::StartRoll() {
    rolling = 1;
    awaitingRoll = 0;
    if (play_) play_->SetEnabled(false);
    interval = kStartInterval;
    position = win::rand() % kPrizes;
    rollStart = timeGetTime();
    lastStep = rollStart;
}

// Reached when the highlight stands on the winner, or straight from OnResult. In the second case
// the position jumps to the winning slot, if there is one. The flush clears holding, which lets
// the window close.
void LotteryWnd::Finish() {
    finished = 1;
    rolling = 0;
    if (winningSlot >= 1 && winningSlot <= kPrizes) position = winningSlot - 1;
    if (play_) play_->SetEnabled(false);
    DropPlayHover();
    FlushResults();
}

void LotteryWnd::DropPlayHover() {
    if (play_ == nullptr || !play_->IsHovered()) return;
    play_->LeaveHover(0, MakePackedPoint(0, 0));
    play_->SetEnabled(false);
    // The button's hint would stay pinned over the ring while the mouse rests.
    TooltipBox& tip = context_.tooltip();
    if (std::strcmp(tip.text, play_->tooltip) == 0) tip.SetText(nullptr);
}

// ---- the held bag records ----

void LotteryWnd::QueueResult(const HeldBagItem& record) {
    held_.push_back(record);
    while (held_.size() > kMaxHeld) {
        ApplyHeld(held_.front());
        held_.pop_front();
    }
}

void LotteryWnd::ApplyHeld(const HeldBagItem& record) {
    if (record.valid) context_.trade().GameBag().SetItem(record.itemId, record.serverSlot, record.item);
}

void LotteryWnd::FlushResults() {
    if (holding == 0) return;
    // The flag and the queue are emptied before any record is applied, so the loop walks a list
    // that nothing reached from SetItem can grow, and a nested call finds nothing to do.
    holding = 0;
    std::deque<HeldBagItem> records;
    records.swap(held_);
    for (const HeldBagItem& record : records) ApplyHeld(record);
}

// ---- the buttons ----

bool LotteryWnd::DrawUnderWay() const { return rolling != 0 || resultKnown != 0 || holding != 0 || awaitingRoll != 0; }

void LotteryWnd::OnPlayClick() {
    // One draw at a time: a second "openbox" could cost or grant a second prize.
    if (finished != 0 || !IsReady() || DrawUnderWay()) return;
    PlaySoundEffect(kPlaySound);
    // The first layout rolls at once, without asking, and its stop button sends the request; the
    // small one asks first and waits for OnRollStart.
    if (firstLayout != 0) {
        StartRoll();
        if (play_) play_->SetEnabled(false);
        if (stop_) stop_->state = kButtonNormal;
    } else {
        SendOpenBox();
        awaitingRoll = 1;
        if (play_) play_->SetEnabled(false);
        DropPlayHover();
    }
}

// This is the stop button's click. It doesn't halt the highlight: in the first layout it sends the
// lottery start and lets Animate slow down once the fast phase is over. The roll ends after
// OnResult has come.
void LotteryWnd::OnStartClick() {
    if (!IsReady()) return;
    if (firstLayout != 0) SendLotteryStart();
    if (stop_) stop_->SetEnabled(false);
    stopPressed = 1;
}

void LotteryWnd::OnCloseClick() {
    if (IsIdle()) Show(false);
}

// ---- the highlight ----

void LotteryWnd::Animate(uint32_t now) {
    // The times are unsigned, so now - lastStep stays right when timeGetTime wraps round to 0.
    if (rolling == 0 && finished == 0) return;
    // Three counts make one picture: with 4 pictures the counter runs 0 to 11 and Draw shows
    // counter / 3, so 0 to 3. The test keeps an empty animation from causing a modulo by zero.
    if (sel_.frameCount > 0) frameCounter = (frameCounter + 1) % (3 * sel_.frameCount);
    if (resultKnown == 0) {
        if (now - lastStep >= interval) {
            // Speeding up: waits of 280, 260 and so on down to 20 take 14 steps and at least 2100
            // ms; then the wait is 0 and each call moves one slot until 4000 ms have passed.
            if (now - rollStart < kFastPhase) {
                position = (position + 1) % kPrizes;
                interval = interval >= 20 ? interval - 20 : 0;
                lastStep = now;
            } else if (now - lastStep > interval) {
                position = (position + 1) % kPrizes;
                // After the fast phase each step of the small layout adds 5 ms to the wait. The
                // large one keeps its speed until stop is pressed, then adds 3 a step.
                if (firstLayout == 0) interval += 5;
                else if (stopPressed != 0) interval += 3;
                lastStep = now;
            }
        }
        if (play_) play_->SetEnabled(false);
        return;
    }
    if (finished != 0) return;
    // With the result known the highlight goes on slot by slot, the wait growing 5 ms each time,
    // until it stands on the winner: for winningSlot 3 and position 0 it takes two steps, to
    // position 2. Seven steps are the most it needs.
    if (position + 1 == winningSlot) {
        Finish();
        return;
    }
    if (now - lastStep > interval) {
        position = (position + 1) % kPrizes;
        interval += 5;
        lastStep = now;
        if (position + 1 == winningSlot) {
            Finish();
            return;
        }
    }
    if (play_) play_->SetEnabled(false);
}

// ---- the mouse ----

int LotteryWnd::SlotAt(int lx, int ly) const {
    // Both edges count, so a slot is 37 pixels square: the second takes x 80 to 116 and y 38 to
    // 74. The tables run clockwise from the top left, which is the way the highlight goes.
    for (int s = 0; s < kPrizes; ++s)
        if (lx >= kSlotX[s] && lx <= kSlotX[s] + 36 && ly >= kSlotY[s] && ly <= kSlotY[s] + 36) return s;
    return -1;
}

void LotteryWnd::HoverSlot(int slot) {
    if (slot < 0 || slot >= kPrizes || !IsReady()) return;
    TooltipBox& tip = context_.tooltip();
    tip.subject = slot + 1;
    tip.Pin(y + kSlotY[slot] + 30, y + kSlotY[slot] + 30, x + kSlotX[slot] + 30, 1);
    PrizeRecord& p = prizes[slot];
    if (p.key == 0) return;
    p.description.AskIfDue(CalendarTime(), [&] { SendLotteryPrizeQuestion(p.itemId); });
}

int LotteryWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const std::vector<ImageButton*> active = Active();
    if (ImageButton* b = wndkit::ButtonAt(active.data(), static_cast<int>(active.size()), *this, PackedX(point),
                                          PackedY(point))) {
        wndkit::PressButton(b, keyState, point);
        return 1;
    }
    SetDraggedWindow(this);
    return 1;
}

int LotteryWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    if (!IsHeld(context_.cursor().Mode())) context_.cursor().CancelMode();
    const int px = PackedX(point), py = PackedY(point);
    const int slot = SlotAt(px - x, py - y);
    if (slot >= 0) {
        HoverSlot(slot);
        return 1;
    }
    const std::vector<ImageButton*> active = Active();
    ImageButton* b = wndkit::ButtonAt(active.data(), static_cast<int>(active.size()), *this, px, py);
    for (ImageButton* other : active)
        if (other != b) other->LeaveHover(keyState, point);
    // The play button flickers on its own while the highlight runs.
    if (b != nullptr && b->state != kButtonPressed && b->state != kButtonDisabled && rolling == 0)
        wndkit::HoverButton(b, *this, keyState, point);
    return 1;
}

int LotteryWnd::OnRButtonDown(uint32_t, PackedPoint) {
    if (IsIdle()) Show(false);
    return 1;
}

TooltipAnswer LotteryWnd::TooltipFor(int subject, TooltipContent* out) {
    if (subject < 1 || subject > kPrizes) return TooltipAnswer::None;
    if (!HasPrize(subject)) return TooltipAnswer::Hidden;
    out->text = GetPrize(subject);
    out->drawer = TooltipDrawer::TextBox;
    return TooltipAnswer::Show;
}

// ---- drawing ----

int LotteryWnd::HighlightSlot() const {
    if (rolling != 0) return position;
    // A result naming no prize ends the draw with no winner to mark.
    if (finished != 0 && winningSlot >= 1 && winningSlot <= kPrizes) return position;
    return -1;
}

int LotteryWnd::IconAlpha(int slot) const {
    const bool won = winningSlot >= 1 && winningSlot <= kPrizes;
    return finished != 0 && won && slot + 1 != winningSlot ? 128 : 255;
}

void LotteryWnd::ListParts(WindowParts& parts) const {
    PackWindow::ListParts(parts);
    if (firstLayout != 0) parts.push_back(TextPart("title", LotteryTitleX(), 13, kLotteryTitle, 14));
}

void LotteryWnd::Draw(WCanvas* canvas) {
    // Draw drives the roll, so it moves as often as the window is drawn. The step comes before the
    // canvas test, and a call without a canvas still advances it.
    Animate(timeGetTime());
    if (canvas == nullptr) return;
    for (ImageButton* b : Active()) b->DrawAt(canvas, x, y, 140);
    if (const int at = HighlightSlot(); at >= 0) {
        const int frame = finished != 0 ? frameCounter / 3 : 0;
        LotteryDrawFrame(canvas, sel_, frame, x + kSlotX[at] - 2, y + kSlotY[at] - 2);
    }
    const bool alt = wndkit::AltHeld();
    for (int s = 0; s < kPrizes; ++s) {
        const PrizeRecord& p = prizes[s];
        if (p.key == 0) continue;
        if (alt) {
            char name[sizeof p.name];
            // The conversion writes into its buffer, so it works on a copy: the record's text must
            // stay unconverted for the next frame.
            std::memcpy(name, p.name, sizeof name);
            ToDisplayTextInPlace(name);
            wndkit::DrawText12(canvas, x + kSlotX[s], y + kSlotY[s], name, ListedQualityColour(p.bytes[1]), 40);
            wndkit::DrawText12(canvas, x + kSlotX[s] + 1, y + kSlotY[s] + 1, name, kLotteryBlack, 40);
        }
        if (p.icon != nullptr && p.icon->IsLoaded()) {
            // Centred on the slot's icon point, as the bag icons of the shortcut bar.
            DrawIconCentred(canvas, *p.icon, x + kSlotX[s] + kIconPoint, y + kSlotY[s] + kIconPoint, IconAlpha(s));
        }
    }
    if (firstLayout != 0) {
        wndkit::DrawPlain(canvas, x + LotteryTitleX(), y + 13, kLotteryTitle, wndkit::kWhite);
        wndkit::DrawText12(canvas, x + 16, y + 178, "您有机会获得该等级段内的物品奖励!", wndkit::kWhite, 163);
    }
    BeginBackground(canvas);
    DrawPicture(canvas, firstLayout != 0 ? back_ : back2_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
