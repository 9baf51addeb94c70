#pragma once

#include "ui/gamewindow.h"

class TcbImage;

// The parts the start screens list (ListParts): their fixed areas, pictures, edit boxes and
// the fields their lines of plain text are drawn in.

// A rectangle of the screen; a holder may hold other parts.
WindowPart AreaPart(const char* name, int x, int y, int width, int height, bool holder = false);
// A picture drawn with its top left corner at (x, y), as large as the picture (a mark
// behind a row holds the row's parts).
WindowPart PicturePart(const char* name, const TcbImage& picture, int x, int y, bool holder = false);
// A field a line of plain text is drawn in (left-aligned, or centred in it), with the
// text's width in the start screens' plain font.
WindowPart TextFieldPart(const char* name, int x, int y, int width, int height, const char* text);
// The width of a line in the start screens' plain font; 7 pixels a byte without fonts, as
// the screens centre their lines.
int PlainTextWidth(const char* text);
