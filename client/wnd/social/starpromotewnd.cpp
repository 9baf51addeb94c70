/*
 * Sets a master's present star level beside the next one and lets him ask for promotion. The level
 * itself stays in the tribe store: CurrentStar and NextStar cap it, RowOf and StarsOf turn the
 * result into a table row and a star count, and Draw reads them anew on each call. OnPromote sends
 * the request without touching the level; OnStarLevel, called once the store has taken a level,
 * brings the window up.
 */
#include "wnd/social/starpromotewnd.h"

#include <cstdio>
#include <cstring>

#include "commands/socialcommands.h"
#include "core/textconv.h"
#include "game/windowcontext.h"
#include "model/gamestores.h"
#include "ui/inputcount.h"
#include "ui/inputfocus.h"
#include "ui/noticebox.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"

namespace {

constexpr uint32_t kGold = 0xF4CA71, kStarPromoteRed = 0xFF0000;
// Has to equal kLevels. The literal 6 in CurrentStar, NextStar and AtTop is this value less one
// and must move with it.
constexpr int kTopLevel = 7;

WindowLook StarPromoteLook() {
    WindowLook look;
    look.pack = "mastersys";
    look.background = "menu/mastersys/promoteback.tcb";
    look.width = 296;
    look.height = 204;
    look.closeX = 240;
    look.closeY = 14;
    return look;
}

void PromoteClicked(void* user) { static_cast<StarPromoteWnd*>(user)->OnPromote(); }

void Text(WCanvas* canvas, int px, int py, const char* text, uint32_t colour, int wrap = 0) {
    wndkit::DrawText12(canvas, px, py, ToDisplayText(text), colour, wrap);
}

void Number(WCanvas* canvas, int px, int py, const char* format, int32_t value, uint32_t colour, int wrap = 0) {
    char text[48];
    // The format must take exactly one int: "%d%%" turns 10 into "10%". Longer results are cut at
    // 47 bytes.
    std::snprintf(text, sizeof text, format, value);
    Text(canvas, px, py, text, colour, wrap);
}

// "1功德=" + the experience per merit point + "经验".
void Rate(WCanvas* canvas, int px, int py, int32_t experience, uint32_t colour) {
    char text[48];
    std::snprintf(text, sizeof text, "%s%d%s", "1功德=", experience, "经验");
    Text(canvas, px, py, text, colour, 104);
}

// The two labels of a column and the row's bonus and rate under them.
void Column(WCanvas* canvas, int px, int py, const StarPromoteWnd::StarLevel& row, uint32_t colour) {
    // py is the window's top, not the column's. The second label gets 37 pixels before its value
    // where the first gets 14, which leaves room for the longer text to wrap at 104.
    Text(canvas, px, py + 96, "赋予徒弟攻击加成", kGold, 104);
    Number(canvas, px, py + 110, "%d%%", row.attackBonus, colour);
    Text(canvas, px, py + 143, "享受功德点兑换经验比率：", kGold, 104);
    Rate(canvas, px, py + 180, row.experience, colour);
}

}  // namespace

// Row i describes star level i + 1. The last two rows ask for the same character level, 105, and
// differ in merit, 8000 against 16000.
const StarPromoteWnd::StarLevel StarPromoteWnd::kStarTable[kLevels] = {
    {55, 0, 10, 10000},     {65, 500, 15, 15000},   {75, 1000, 20, 20000},  {85, 2000, 25, 25000},
    {95, 4000, 30, 30000},  {105, 8000, 35, 35000}, {105, 16000, 40, 40000},
};

StarPromoteWnd::StarPromoteWnd(const WindowContext& context) : PackWindow(0, 0, 0, 0, StarPromoteLook()), context_(context) {
    {
        // The button picture and the star are loaded while this pack scope is open, so both belong
        // inside the block.
        WindowPackScope pack("mastersys");
        promoteButton =
            wndkit::MakeButton(this, 129, 157, "menu/share/newbutton.tca", "晋升", nullptr, PromoteClicked, this);
        starImage.Load("menu/mastersys/star.tcb");
    }
    // Centred once; a reset later leaves the window where the player put it.
    PlaceAtHome();
    Reset(0);
}

StarPromoteWnd::~StarPromoteWnd() {
}

int StarPromoteWnd::Reset(int) {
    Hide();
    dirty = 1;
    return 1;
}

// Keeps the index inside the table whatever the store holds: 7 gives row 6, while 0 and 8 both
// give row 0. StarsOf clamps instead, so 0 draws no star and 8 draws seven.
int StarPromoteWnd::RowOf(int32_t level) { return level >= 1 && level <= kLevels ? level - 1 : 0; }

int StarPromoteWnd::StarsOf(int32_t level) { return level < 1 ? 0 : level > kLevels ? kLevels : level; }

int32_t StarPromoteWnd::CurrentStar() const {
    const int32_t level = context_.stores().tribe.StarLevel();
    return level > 6 ? kTopLevel : level;
}

int32_t StarPromoteWnd::NextStar() const {
    const int32_t level = context_.stores().tribe.StarLevel();
    // Level 5 gives 6, and 6 or more gives 7, so the next level does not run past the table.
    return level + 1 > 6 ? kTopLevel : level + 1;
}

void StarPromoteWnd::OnStarLevel() {
    dirty = 1;
    Show(true);
}

void StarPromoteWnd::OnPromote() {
    // At the top the notice appears and the window stays open. Below it the request goes out and
    // the window hides, with the shown level unchanged until the store's own value changes.
    if (AtTop()) return TimedNotice("你已经满级！");
    SendStarPromotion();
    Show(false);
}

ImageButton* StarPromoteWnd::ButtonAt(int px, int py) const {
    if (ImageButton* b = CloseButtonAt(px, py)) return b;
    if (promoteButton && promoteButton->rect.StrictlyContains(px, py, x, y)) return promoteButton.get();
    return nullptr;
}

int StarPromoteWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) {
        wndkit::PressButton(b, keyState, point);
        return 1;
    }
    // A press off both buttons starts dragging the window.
    SetDraggedWindow(this);
    return 1;
}

int StarPromoteWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    return 1;
}

int StarPromoteWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    CancelUntargetedCursorMode();
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) wndkit::HoverButton(b, *this, keyState, point);
    return 1;
}

int StarPromoteWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    if (ButtonAt(PackedX(point), PackedY(point)) == nullptr) Show(false);
    return 1;
}

void StarPromoteWnd::DrawStars(WCanvas* canvas, int left, int count) const {
    // Stars stand edge to edge, one picture width apart. Without a loaded picture StarWidth is 0
    // and the step vanishes.
    for (int i = 0; i < count; ++i) DrawPicture(canvas, starImage, x + left + i * StarWidth(), y + 80);
}

void StarPromoteWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    const char* caption = "晋升星级";
    // Centres the caption in a 159-pixel strip at 7 pixels a byte, counted before ToDisplayText.
    // In UTF-8 the four characters take 12 bytes, so the offset is (159 - 84) / 2 = 37 and the
    // text starts at x + 107.
    const int bytes = static_cast<int>(std::strlen(caption));
    Text(canvas, x + 70 + (159 - 7 * bytes) / 2, y + 15, caption, wndkit::kWhite);

    const int32_t currentStar = CurrentStar(), nextStar = NextStar();
    const StarLevel& current = kStarTable[RowOf(currentStar)];
    Text(canvas, x + 18, y + 64, "当前：", kGold);
    DrawStars(canvas, 22, StarsOf(currentStar));
    Column(canvas, x + 14, y, current, wndkit::kWhite);

    if (currentStar < kTopLevel) {
        const StarLevel& next = kStarTable[RowOf(nextStar)];
        Text(canvas, x + 179, y + 64, "下一级：", kGold);
        DrawStars(canvas, 183, StarsOf(nextStar));
        Column(canvas, x + 179, y, next, kStarPromoteRed);
        Text(canvas, x + 124, y + 46, "要求条件", kGold, 52);
        char text[48];
        std::snprintf(text, sizeof text, "%s%d", "功德点：", next.merit);
        Text(canvas, x + 124, y + 59, text, wndkit::kWhite, 52);
        std::snprintf(text, sizeof text, "%s%d", "Lv:", next.level);
        Text(canvas, x + 124, y + 93, text, wndkit::kWhite, 52);
    } else {
        // There is no next level to show, so the right column repeats the last row with all seven
        // stars, and the requirements give way to a single caption.
        Text(canvas, x + 179, y + 64, "满级：", kGold);
        DrawStars(canvas, 183, kLevels);
        Column(canvas, x + 179, y, kStarTable[kLevels - 1], wndkit::kWhite);
        Text(canvas, x + 124, y + 59, " 满  级 ", kGold, 52);
    }

    for (ImageButton* b : {close_.get(), promoteButton.get()}) {
        if (b == nullptr) continue;
        b->DrawAt(canvas, x, y, 140);
    }
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
