/*
 * Lets the player step through portraits and hair styles beside a turnable figure, then sends the
 * chosen pair. Show(true) copies the own person's look into the preview and turns its hair and
 * face numbers into zero-based choices, which it also keeps as the starting pair. The arrow
 * buttons move a choice through Wrap, and a hair step reloads the figure. Save compares the pair
 * with the starting one, so it relies on Show having run, and Numbered turns the choices back into
 * server numbers.
 */
#include "wnd/character/hairchangewnd.h"

#include <cstdio>

#include "commands/gamecommands.h"
#include "core/globals.h"
#include "model/herodata.h"
#include "core/appsound.h"
#include "ui/inputcount.h"
#include "ui/noticebox.h"
#include "wnd/character/windowkit.h"
#include "world/person.h"

namespace {

constexpr int kPortraitX = 46, kPortraitY = 55;
constexpr int kHairChangePreviewX = 248, kHairChangePreviewY = 200;

HairChangeWnd* HairChangeSelf(void* user) { return static_cast<HairChangeWnd*>(user); }
void Hide(void* user) { HairChangeSelf(user)->Show(false); }
void SaveClicked(void* user) { HairChangeSelf(user)->Save(); }
void PortraitLeft(void* user) { HairChangeSelf(user)->StepPortrait(-1); }
void PortraitRight(void* user) { HairChangeSelf(user)->StepPortrait(1); }
void HairLeft(void* user) { HairChangeSelf(user)->StepHair(-1); }
void HairRight(void* user) { HairChangeSelf(user)->StepHair(1); }
void TurnLeft(void* user) { HairChangeSelf(user)->preview.Turn(1); }
void TurnRight(void* user) { HairChangeSelf(user)->preview.Turn(-1); }

struct ButtonPlace {
    int x, y;
    const char* image;
    ButtonClickFn click;
};
// In hit-test order.
constexpr ButtonPlace kPlaces[HairChangeWnd::kButtons] = {
    {245, 265, "menu/HairChange/cancel.tca", Hide},       {85, 265, "menu/HairChange/save.tca", SaveClicked},
    {18, 143, "menu/HairChange/left.tca", PortraitLeft},  {115, 143, "menu/HairChange/Right.tca", PortraitRight},
    {18, 176, "menu/HairChange/left.tca", HairLeft},      {115, 176, "menu/HairChange/Right.tca", HairRight},
    {226, 230, "menu/HairChange/left.tca", TurnLeft},     {250, 230, "menu/HairChange/Right.tca", TurnRight},
    {324, 10, "menu/HairChange/close.tca", Hide},
};

// The C++ remainder keeps the sign of a negative value, so count is added before the second
// remainder. With count 8, -1 gives -1, then 7, and 8 gives 0. A count of zero or less yields 0
// instead of dividing by zero.
int Wrap(int value, int count) { return count > 0 ? ((value % count) + count) % count : 0; }

}  // namespace

HairChangeWnd::HairChangeWnd(const WindowContext& context) : GameWindowBase(0, 0, 360, 300), context_(context) {
    {
        WindowPackScope pack("HairChange");
        LoadWindowBackground(*this, background_, "menu/HairChange/back.tcb");
        for (int i = 0; i < kButtons; ++i)
            buttons[i] = wndkit::MakeButton(this, kPlaces[i].x, kPlaces[i].y, kPlaces[i].image, nullptr, nullptr,
                                             kPlaces[i].click, this);
        for (auto& b : buttons) buttonSet_.Add(b.get());
        for (int i = 0; i < kPortraits; ++i) {
            char path[48];
            // The picture files count from 1 while the arrays count from 0, so choice 0 shows GG1
            // or MM1.
            std::snprintf(path, sizeof path, "menu/newlogin/GG/GG%d.tcb", i + 1);
            boys_[i].Load(path);
            std::snprintf(path, sizeof path, "menu/newlogin/MM/MM%d.tcb", i + 1);
            girls_[i].Load(path);
        }
    }
    preview.kind = kPersonOther;
    preview.model = 10001;
    preview.actionBase = 60;
    preview.figure.previewMode = 1;
    Reset(0);
}

HairChangeWnd::~HairChangeWnd() {
    // The drag state holds a plain pointer to the window, which would dangle once the window is
    // destroyed.
    if (g_WindowDrag.window == this) g_WindowDrag.window = nullptr;
    shown = 0;
    UpdateWindowStack(this);
}

// Closes and centres the window. The choices set here last until the next Show(true), which
// derives them from the own person again; the starting pair is left alone.
int HairChangeWnd::Reset(int) {
    if (shown != 0) {
        shown = 0;
        UpdateWindowStack(this);
    }
    Centre();
    hairCount = 8;
    portraitCount = kPortraits;
    portraitChoice = 1;
    hairChoice = 1;
    dirty = 1;
    return 1;
}

void HairChangeWnd::Show(bool on) {
    shown = on ? 1 : 0;
    UpdateWindowStack(this);
    dirty = 1;
    if (!on) return;
    // Without an own person this stays 0, and 0 % 1000 - 1 = -1 wraps to 4, the last of the five
    // portraits.
    int32_t portraitValue = 0;
    if (OwnPerson != nullptr) {
        preview.actionBase = OwnPerson->weapon;
        preview.weaponLook = OwnPerson->weaponlevel;
        preview.model = OwnPerson->cloth;
        preview.hair = OwnPerson->hair;
        portraitValue = OwnPerson->faceId;
    }
    preview.serverId = 0;
    preview.kind = kPersonOther;
    preview.figure.previewMode = 1;
    preview.LoadAppearance();
    portraitCount = kPortraits;
    hairCount = 8;
    PlaySoundEffect(kSoundWindowOpen);
    pictureSet = g_HeroData != nullptr ? g_HeroData->sex : 0;
    // The reverse of Numbered: the remainder drops the 1000 of the second picture set, so 3 and
    // 1003 both give choice 2. Wrap keeps an odd number inside the list; hair 12 becomes 11 % 8 =
    // 3.
    hairChoice = Wrap(preview.hair % 1000 - 1, hairCount);
    portraitChoice = Wrap(portraitValue % 1000 - 1, portraitCount);
    // Taken after wrapping, so an out-of-range number alone doesn't count as a change in Save.
    startingHair = hairChoice;
    startingPortrait = portraitChoice;
}

void HairChangeWnd::StepPortrait(int step) {
    portraitChoice = Wrap(portraitChoice + step, portraitCount);
    dirty = 1;
}

void HairChangeWnd::StepHair(int step) {
    hairChoice = Wrap(hairChoice + step, hairCount);
    // The figure needs the new number before LoadAppearance. A portrait step needs no reload,
    // since Draw picks the picture by its index.
    preview.hair = Numbered(hairChoice);
    preview.serverId = 0;
    preview.LoadAppearance();
    dirty = 1;
}

void HairChangeWnd::Save() {
    // Models up to 9999 count as a transformed figure, for which the change is refused. The window
    // stays open after either notice.
    if (preview.model <= 9999) {
        TimedNotice("变身状态下不能更换头发");
        return;
    }
    // Compares end states, not clicks: eight hair steps to the right come back to the starting
    // hair and send nothing.
    if (portraitChoice == startingPortrait && hairChoice == startingHair) {
        TimedNotice("您没作出任何修改");
        return;
    }
    SendSculpt(Numbered(portraitChoice), Numbered(hairChoice));
    Show(false);
}

void HairChangeWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    buttonSet_.Draw(canvas, x, y);
    const TcbImage* portraits = pictureSet == 2 ? girls_ : boys_;
    if (portraitChoice >= 0 && portraitChoice < kPortraits)
        DrawPicture(canvas, portraits[portraitChoice], x + kPortraitX, y + kPortraitY);
    preview.DrawAt(canvas, x + kHairChangePreviewX, y + kHairChangePreviewY);
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}

int HairChangeWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    if (buttonSet_.Press(keyState, point) != nullptr) {
        dirty = 1;
        return 1;
    }
    // Whatever no button takes starts a drag, so the portrait and the figure can be used to move
    // the window too.
    SetDraggedWindow(this);
    return 1;
}

int HairChangeWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    buttonSet_.Release(keyState, point);
    return 1;
}

int HairChangeWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    CancelUntargetedCursorMode();
    buttonSet_.Move(keyState, point);
    return 1;
}

// A right click closes the window wherever it lands, buttons included, and sends nothing.
int HairChangeWnd::OnRButtonDown(uint32_t, PackedPoint) {
    Show(false);
    return 1;
}
