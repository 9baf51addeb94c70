/*
 * Builds the part records that the start screens list, each helper filling in a rectangle and
 * passing it on through AreaPart. Text fields also carry the measured width of their line.
 */
#include "screens/shellparts.h"

#include <cstring>

#include "core/appfonts.h"
#include "core/tcimage.h"
#include "screens/loginscreens.h"

WindowPart AreaPart(const char* name, int x, int y, int width, int height, bool holder) {
    WindowPart part;
    part.name = name;
    part.x = x;
    part.y = y;
    part.width = width;
    part.height = height;
    part.holder = holder;
    return part;
}

WindowPart PicturePart(const char* name, const TcbImage& picture, int x, int y, bool holder) {
    return AreaPart(name, x, y, picture.width, picture.height, holder);
}

WindowPart TextFieldPart(const char* name, int x, int y, int width, int height, const char* text) {
    WindowPart part = AreaPart(name, x, y, width, height);
    part.textWidth = PlainTextWidth(text);
    return part;
}

int PlainTextWidth(const char* text) {
    if (text == nullptr) return 0;
    if (AppFonts* fonts = LoginScreenFonts()) {
        const WFont* font = fonts->Get(kAppFontDefault);
        // A missing font, or one not created yet, falls through to the estimate below, where three
        // bytes count as 21 pixels. Null text has width 0.
        if (font != nullptr && font->IsCreated()) return font->TextWidth(text);
    }
    return 7 * static_cast<int>(std::strlen(text));
}
