#pragma once
#include <cstdint>
#include <memory>

#include "ui/buttons.h"
#include "ui/gamewindow.h"

class WCanvas;

// What windows built from plain image buttons share: buttons hit-tested in a list, the
// press and hover conventions, and the text and bar drawing.
namespace wndkit {

// An image button of a window at (x, y) with its picture, an optional label and tooltip.
std::unique_ptr<ImageButton> MakeButton(GameWindowBase* owner, int x, int y, const char* image, const char* label,
                                        const char* tooltip, ButtonClickFn click, void* user);
// The first enabled or disabled button of the list strictly holding the screen point.
ImageButton* ButtonAt(ImageButton* const* list, int count, const GameWindowBase& window, int px, int py);
// The press of a button: its sound, the keyboard focus back to the chat line, the click.
void PressButton(ImageButton* button, uint32_t keyState, PackedPoint point);
// The hover of a button: its state and, with a tooltip, the tooltip 22 px below it.
void HoverButton(ImageButton* button, const GameWindowBase& window, uint32_t keyState, PackedPoint point);
// Whether the Alt key is down.
bool AltHeld();

// Colour text in the 12- and 14-px fonts, optionally wrapped, and one plain line; nothing
// without the fonts.
void DrawText12(WCanvas* canvas, int x, int y, const char* text, uint32_t colour, int wrap = 0);
void DrawText14(WCanvas* canvas, int x, int y, const char* text, uint32_t colour, int wrap = 0);
// DrawPlain takes the GBK text and converts it for display itself; DrawShownPlain takes a
// text already converted (a name kept in display form) and draws it as it is.
void DrawPlain(WCanvas* canvas, int x, int y, const char* text, uint32_t colour);
void DrawShownPlain(WCanvas* canvas, int x, int y, const char* text, uint32_t colour);
// A flat bar of a 24-bit colour (gauges and row strips).
void DrawBar(WCanvas* canvas, int x, int y, int width, int height, uint32_t colour, int alpha = 255);

}  // namespace wndkit
