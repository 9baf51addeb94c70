#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "ui/buttons.h"
#include "ui/gamewindow.h"

class WCanvas;

// What the equipment view, the hair change and the learning windows share: image buttons
// hit-tested in a list, the press and hover conventions, and the text helpers.
namespace charwnd {

// An image button of a window at (x, y) with its picture, an optional label and tooltip.
std::unique_ptr<ImageButton> MakeButton(GameWindowBase* owner, int x, int y, const char* image, const char* label,
                                        const char* tooltip, ButtonClickFn click, void* user);
// The first enabled or disabled button of the list strictly holding the screen point.
ImageButton* ButtonAt(ImageButton* const* list, int count, const GameWindowBase& window, int px, int py);
// The press of a button: its sound, the keyboard focus back to the chat line, the click.
void PressButton(ImageButton* button, uint32_t keyState, PackedPoint point);
// The hover of a button: its state and, with a tooltip, the tooltip 22 px below it.
void HoverButton(ImageButton* button, const GameWindowBase& window, uint32_t keyState, PackedPoint point);
// Leaves the cursor mode unless it is one a window's mouse move keeps.
void CancelFreeCursorMode();
// Whether the Alt key is down.
bool AltHeld();

// Plain and 12-px text in a colour, optionally wrapped; nothing without the fonts.
void DrawText12(WCanvas* canvas, int x, int y, const char* text, uint32_t colour, int wrap = 0);
void DrawText14(WCanvas* canvas, int x, int y, const char* text, uint32_t colour, int wrap = 0);
void DrawPlain(WCanvas* canvas, int x, int y, const char* text, uint32_t colour);

}  // namespace charwnd

namespace charwnd {

// A flat bar of a 24-bit colour (the level gauges and the row strips).
void DrawBar(WCanvas* canvas, int x, int y, int width, int height, uint32_t colour, int alpha = 255);
// The skill windows' level gauge, "menu/share/SkLine1.tca", cut to a length.
class LevelGauge {
public:
    static constexpr int kLength = 118, kHeight = 9;
    // Inside the window's pack scope.
    void Load();
    bool IsLoaded() const { return picture_.Frame(0) != nullptr; }
    void Draw(WCanvas* canvas, int x, int y, int length) const;

private:
    TcaAnimation picture_;
};
// The description convention of the skill windows: a text is asked for when empty, or
// when its placeholder "X<second>" is more than ten seconds old. True when it is due:
// the placeholder is stamped with now and the caller sends the request.
bool DescriptionDue(char* text, size_t size, long now);
// Whether a text is the description itself (neither empty nor a placeholder).
inline bool HasDescription(const char* text) { return text[0] != 0 && text[0] != 'X'; }
// The experience and money a skill's next level costs, by the game screen's cost table
// when it holds the level, else by the built-in table; levels are clamped to 0..150.
int32_t ExperienceCost(int level);
int32_t MoneyCost(int level);

}  // namespace charwnd
