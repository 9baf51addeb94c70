/*
 * Draws the hint box of the in-game screen: text with colour codes inside a tiled frame, beside
 * the cursor or at a pinned anchor. On each Draw the hover owner is asked for its content, and the
 * panel's own text shows only when the owner has nothing to say about the subject. A drawer first
 * computes a Block, in coordinates before the panel's offset, then passes that Block to
 * DrawCharacters and DrawFrame, which add rect and the canvas view origin. DrawFrame leaves the
 * box's place in lastBox, from which the equipped item's panel is placed, so that panel has to
 * come after the item's own box. Claim and BindHintWindow keep a two-way link with the window
 * whose hint shows, and Clear undoes it.
 */
#include "ui/tooltip.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "commands/gamecommands.h"
#include "core/colorcode.h"
#include "core/tcimage.h"
#include "core/textconv.h"
#include "core/textfill.h"
#include "engine/wcanvas.h"
#include "engine/wfont.h"
#include "engine/wobject.h"
#include "platform/clock.h"
#include "ui/cursorstate.h"
#include "ui/fontcache.h"
#include "ui/gamewindow.h"

namespace {


const char kTooltipBig5Face[] = "\xB2\xD3\xA9\xFA\xC5\xE9";
// Scans stop after 1023 bytes, so measuring and drawing cover the same part of a long text and
// agree with the local buffers of this size.
constexpr size_t kDrawBuffer = 1024;

// Length of the colour code at p for the tooltip's measuring (ESC alone: 1 invisible
// byte); 0 when p is no ESC.
int InvisibleLength(const char* p, size_t n) {
    // The length is tested first, so p is not read when no bytes remain.
    if (n == 0 || p[0] != 27) return 0;
    ColorCodeInfo code = ParseColorCodeIn(p, n, TooltipColors());
    // An ESC that starts no known code still counts 1, so the scanning loops always move on.
    return code.length > 0 ? code.length : 1;
}

// Visible bytes of each line.
template <class Fn>
void ForEachLine(const char* text, Fn fn) {
    // The callback gets start, end and visible byte count of a line. A closing newline opens no
    // further line: "ab\n" gives one line, "ab\n\ncd" gives three, the middle one empty.
    const size_t n = strnlen(text, kDrawBuffer - 1);
    size_t i = 0;
    int visible = 0;
    size_t lineStart = 0;
    while (i < n) {
        if (text[i] == '\n') {
            fn(lineStart, i, visible);
            visible = 0;
            lineStart = ++i;
            continue;
        }
        if (int inv = InvisibleLength(text + i, n - i); inv > 0) {
            i += static_cast<size_t>(inv);
            continue;
        }
        // Bytes are counted, not characters: a two-byte character adds 2 and so takes two half
        // cells.
        ++visible;
        ++i;
    }
    if (lineStart < n) fn(lineStart, n, visible);
}

int TileW(const TcbImage* p) { return p != nullptr ? p->width : 0; }
int TileH(const TcbImage* p) { return p != nullptr ? p->height : 0; }

// Panel positions are screen positions: the canvas's view origin is added when drawing.
void Put(WCanvas* canvas, TcbImage* tile, int x, int y) {
    if (tile == nullptr || !tile->IsLoaded()) return;
    canvas->SetPos(canvas->GetViewX() + x, canvas->GetViewY() + y)->Draw(&tile->sprite, kDrawNormal);
}

}  // namespace


bool TooltipDescriptionPresent(const char* d) { return d != nullptr && d[0] != '\0' && d[0] != 'X'; }

int FormatFriendCard(char* out, size_t size, const FriendCard& c) {
    if (out == nullptr || size == 0) return 0;
    // A maximum below 1 leaves the two friendship rows off the card.
    const bool withFriendship = c.friendlinessMax >= 1;
    // Each text is converted for display on its own: a converted text never becomes a
    // format, and the name stays as the server sent it.
    std::string fmt = ToDisplayText(withFriendship
                                        ? "ID：%d\n姓名：%s\n性别：%s\n等级：%d\n职业：%s\n部落：%s\n友好度：%d/%d\n关系：%s\n"
                                        : "ID：%d\n姓名：%s\n性别：%s\n等级：%d\n职业：%s\n部落：%s\n");
    std::string sex = ToDisplayText(c.sex == 1 ? "男" : "女");
    std::string profession = ToDisplayText(c.profession ? c.profession : "");
    std::string tribe = ToDisplayText(c.tribe ? c.tribe : "");
    std::string relation = ToDisplayText(c.relation ? c.relation : "");
    const char* name = c.name ? c.name : "";
    // The values must follow the conversions of the chosen format in number, order and type: nine
    // with friendship, six without.
    const int n = withFriendship
                      ? FillTemplate(out, size, fmt.c_str(), "ds",
                                     {c.id, name, sex.c_str(), c.level, profession.c_str(), tribe.c_str(),
                                      c.friendliness, c.friendlinessMax, relation.c_str()})
                      : FillTemplate(out, size, fmt.c_str(), "ds",
                                     {c.id, name, sex.c_str(), c.level, profession.c_str(), tribe.c_str()});
    return n < 0 ? 0 : n;
}

// Both fonts come from the shared cache. font16_ falls back to font14_, and the height falls back
// to 14 without a usable font, so H() is at least 1 and LineHeight() can be divided by.
TooltipBox::TooltipBox(GameWindowBase* owner, int x, int y, int width, int height) {
    rect.Init(owner, x, y, width, height);
    FontDesc d14;
    d14.height = 14;
    FontDesc d16;
    d16.height = 16;
    d16.SetFace("隶书");
    if (TraditionalDisplay()) {
        d14.SetFace(kTooltipBig5Face);
        d16.SetFace(kTooltipBig5Face);
    }
    font14_ = SharedFontCache.Get(d14);
    font16_ = SharedFontCache.Get(d16);
    if (font16_ == nullptr) font16_ = font14_;
    fontHeight_ = font14_ != nullptr && font14_->GetHeight() > 0 ? font14_->GetHeight() : 14;
    closeImage.Load("menu/share/close.tca");
    confirmImage.Load("menu/share/confirm.tca");
}

// Unlinking clears the window's pointer to this box, which would otherwise dangle.
TooltipBox::~TooltipBox() { BindHintWindow(nullptr); }

// Stores a point as x, y in the first two anchor slots, the unpinned meaning of the anchor; Pin
// gives the same slots another one.
void TooltipBox::Reset(uint32_t, PackedPoint point) {
    anchor[0] = PackedX(point);
    anchor[1] = PackedY(point);
    Clear();
}

void TooltipBox::Clear() {
    subject = 0;
    text[0] = '\0';
    pinned = 0;
    hoverOwner = nullptr;
    BindHintWindow(nullptr);
}

// A repeated claim by the window already linked keeps its text, pin and hover owner; a change of
// window clears them before the new link is made.
void TooltipBox::Claim(GameWindowBase* window) {
    if (window != hintWindow_) Clear();
    BindHintWindow(window);
}

// Moves the link in a fixed order: the old window is released, a box that still holds the new
// window is cleared, and only then are both ends set.
void TooltipBox::BindHintWindow(GameWindowBase* window) {
    if (window == hintWindow_) return;
    if (hintWindow_ != nullptr) hintWindow_->hintShownBy_ = nullptr;
    hintWindow_ = nullptr;
    if (window == nullptr) return;
    // A window shared by two screens' boxes (the lent quit window) is owned by the last.
    if (window->hintShownBy_ != nullptr) window->hintShownBy_->Clear();
    // Must follow the other box's Clear(), which sets this same field to null while unlinking; set
    // earlier, the new link would be lost.
    window->hintShownBy_ = this;
    hintWindow_ = window;
}

// While pinned the anchor holds top y, bottom y and centre x. A bottomY of 0 means the same as
// topY: Pin(300, 0, 400, 1) stores 300, 300, 400.
void TooltipBox::Pin(int topY, int bottomY, int centreX, int flag) {
    anchor[0] = topY;
    anchor[1] = bottomY != 0 ? bottomY : topY;
    anchor[2] = centreX;
    pinned = flag;
}

void TooltipBox::SetText(const char* hint) {
    std::memset(text, 0, sizeof text);
    CopyGbkText(text, kTextSize, hint);
}

// Counts the first line only; callers pass t + i to measure a later one.
int TooltipBox::VisibleLineLength(const char* t) {
    if (t == nullptr) return 0;
    int visible = 0;
    const size_t n = strnlen(t, kDrawBuffer - 1);
    for (size_t i = 0; i < n && t[i] != '\n';) {
        if (int inv = InvisibleLength(t + i, n - i); inv > 0) {
            i += static_cast<size_t>(inv);
            continue;
        }
        ++visible;
        ++i;
    }
    return visible;
}

// Null or empty text leaves both outputs as they were, so callers set them beforehand. With a font
// height of 14, a widest line of 10 visible bytes gives 70 pixels.
void TooltipBox::MeasureText(const char* t, int* width, int* lines) const {
    if (t == nullptr || t[0] == '\0') return;
    int widest = 0, count = 0;
    ForEachLine(t, [&](size_t, size_t, int visible) {
        if (visible > widest) widest = visible;
        ++count;
    });
    if (t[0] == '\n' && count == 0) count = 1;
    if (width) *width = widest * (H() / 2);
    if (lines) *lines = count;
}

int TooltipBox::LeftEdge() const { return frame ? TileW(frame->left) : 0; }
int TooltipBox::TopEdge() const { return frame ? TileH(frame->top) : 0; }

// The low side is tested first and the high side on its result, so the high side wins for a box
// that breaks both. With start 10, low 48, lowFallback 300, high 800 and size 600: 10 becomes 300,
// and since 900 passes 800 the result is highFallback, which is not tested again.
int TooltipBox::PlaceAxis(const Axis& a, int size) {
    int p = a.start;
    if (p < a.low) p = a.lowFallback;
    // Wide arithmetic: an open high side is the largest int.
    if (static_cast<int64_t>(p) + size > a.high) p = a.highFallback;
    return p;
}

// b.width must be set before the call, as it is the size on the horizontal axis.
void TooltipBox::PlaceBlock(Block& b, const Axis& across, const Axis& down, int height) {
    b.left = PlaceAxis(across, b.width);
    b.top = PlaceAxis(down, height);
}

// On a surface 600 high with anchors 560 and 540, a box of 48 would end at 608, so it starts at
// 540 - 48 = 492 instead.
TooltipBox::Axis TooltipBox::BelowAnchor(int height) const {
    return {.start = anchor[0], .high = kScreenH, .highFallback = anchor[1] - height};
}

// Only the first line sets the offset, and the 8 matches the indent DrawCharacters gives a one-row
// block. At height 14 with 10 bytes, cursor x 300 gives 300 - 70 - 8 = 222; cursor x 100 gives 22,
// below kMinLeft, so the box starts at 100. The vertical axis has no limits, hence the height of
// 0.
void TooltipBox::PlaceBesideCursor(Block& b, const char* t) const {
    const int bytes = VisibleLineLength(t);
    b.oneRow = true;
    b.lines = 1;
    PlaceBlock(b, {.start = anchor[0] - bytes * H() / 2 - 8, .low = kMinLeft, .lowFallback = anchor[0]},
               {.start = anchor[1]}, 0);
}

TooltipBox::Block TooltipBox::PlaceTextBox(const char* t) const {
    Block b;
    MeasureText(t, &b.width, &b.lines);
    const int lh = LineHeight(), W = b.width, cx = anchor[2];
    if (!pinned) {
        PlaceBesideCursor(b, t);
    } else if (b.lines <= 1) {
        // One line keeps 9 pixels from either side.
        PlaceBlock(b, {cx - W / 2, 0, 9, kScreenW, kScreenW - 9 - W}, BelowAnchor(lh), lh);
    } else {
        // Several lines are centred on the anchor. A box that would start left of kMinLeft starts
        // at the anchor, and one passing the right side is moved back to end on it.
        PlaceBlock(b, {cx - W / 2, kMinLeft, cx, kScreenW, kScreenW - W}, BelowAnchor(b.lines * lh), b.lines * lh);
        b.centred = true;
    }
    return b;
}

TooltipBox::Block TooltipBox::PlaceHintText(const char* t) const {
    Block b;
    MeasureText(t, &b.width, &b.lines);
    const int lh = LineHeight(), W = b.width, cx = anchor[2];
    if (!pinned) {
        PlaceBesideCursor(b, t);
    } else if (b.lines <= 1) {
        const int bytes = VisibleLineLength(t);
        // bytes * H() / 4 is half the text's width, so the line is centred on the anchor; if it
        // would pass the right side it ends at the anchor instead.
        PlaceBlock(b, {cx - bytes * H() / 4, kMinLeft, cx, kScreenW, cx - W}, BelowAnchor(lh), lh);
    } else {
        // Several lines start at the anchor rather than being centred on it, and move left only as
        // far as the right side demands.
        PlaceBlock(b, {.start = cx, .high = kScreenW, .highFallback = kScreenW - W}, BelowAnchor(b.lines * lh),
                   b.lines * lh);
    }
    return b;
}

// The width comes from the caller, not the text: 20 columns at height 14 make 140 pixels, and
// longer lines are not wrapped.
TooltipBox::Block TooltipBox::PlaceColumnsText(const char* t, int columns) const {
    Block b;
    b.width = columns * (H() / 2);
    b.lines = 1;
    for (const char* p = t; *p != '\0'; ++p) {
        // A newline at the very end adds no row, the same rule as in ForEachLine.
        if (*p == '\n' && p[1] != '\0') ++b.lines;
    }
    const int lh = LineHeight(), W = b.width, cx = anchor[2];
    if (!pinned) {
        PlaceBesideCursor(b, t);
    } else {
        // One row may not reach x 791; more rows may end on the edge.
        const int right = b.lines <= 1 ? kScreenW - 10 : kScreenW;
        PlaceBlock(b, {cx - W / 2, kMinLeft, cx, right, cx - W}, BelowAnchor(b.lines * lh), b.lines * lh);
    }
    return b;
}

// Uses the pinned meaning of the anchor without testing pinned; DrawIconTextBox has returned by
// then for an unpinned box.
TooltipBox::Block TooltipBox::PlaceIconTextBox(int width, int lines) const {
    Block b;
    b.width = width;
    b.lines = lines;
    const int h = lines * LineHeight(), cx = anchor[2];
    PlaceBlock(b, {cx - width / 2, kMinLeft, cx, kScreenW, kScreenW - width}, BelowAnchor(h), h);
    return b;
}

// anchorKind chooses the corner of the block that lies at (x, y): 1 top right, 2 bottom left, 3
// bottom right, otherwise top left. With kind 3 at (400, 300), a block 140 wide with two 16-pixel
// rows starts at (260, 268). The result is then moved onto the surface.
TooltipBox::Block TooltipBox::PlaceDescription(int x, int y, const char* t, int anchorKind, int badge) const {
    Block b;
    MeasureText(t, &b.width, &b.lines);
    // Either badge takes a row of its own, which must be counted before the height is worked out.
    if (badge == 1 || badge == 2) ++b.lines;
    const int h = b.lines * LineHeight();
    const int left = (anchorKind == 1 || anchorKind == 3) ? x - b.width : x;
    const int top = (anchorKind == 2 || anchorKind == 3) ? y - h : y;
    PlaceBlock(b, {left, 0, 0, kScreenW, kScreenW - b.width}, {top, 0, 0, kScreenH, kScreenH - h}, h);
    return b;
}

// Draws each line with its own pen start and colour. firstLineOffset moves the text down by whole
// rows without moving the block.
void TooltipBox::DrawCharacters(WCanvas* canvas, const char* t, const Block& b, int firstLineOffset) {
    if (canvas == nullptr || font14_ == nullptr) return;
    const int half = H() / 2, lh = LineHeight();
    int line = firstLineOffset;
    WChar glyph, dark;
    const size_t n = strnlen(t, kDrawBuffer - 1);
    size_t i = 0;
    while (i < n) {
        size_t end = i;
        while (end < n && t[end] != '\n') ++end;
        const int visible = VisibleLineLength(t + i);
        const int vx = canvas->GetViewX(), vy = canvas->GetViewY();
        int pen = vx + b.left + rect.x + (b.oneRow ? 8 : 0);
        // Centring uses this line's visible bytes: width 140 and 10 bytes of 7 pixels start 70 -
        // 35 = 35 pixels in. It replaces the one-row indent.
        if (b.centred) pen = vx + b.left + rect.x + b.width / 2 - visible * half / 2;
        const int y = vy + b.top + rect.y + line * lh;
        // A colour lasts to the end of its line; the next line starts white again.
        uint32_t colour = 0xFFFFFF;
        for (size_t k = i; k < end;) {
            if (t[k] == 27) {
                // The remaining length ends at the newline, so a code cannot swallow bytes of the
                // next line.
                ColorCodeInfo code = ParseColorCodeIn(t + k, end - k, TooltipColors());
                colour = ApplyColorCode(code, colour, 0xFFFFFF);
                k += code.length > 0 ? static_cast<size_t>(code.length) : 1;
                continue;
            }
            uint32_t ch = 0;
            int step = NextTextCode(t, end, k, &ch);
            // A step of 0 gives up the rest of this line only; the following lines are still
            // drawn.
            if (step == 0) break;
            glyph.Create(font14_, ch, Rgb888To565(colour));
            canvas->SetPos(pen, y)->Draw(&glyph, kDrawText);
            dark.Create(font14_, ch, 0);
            canvas->SetPos(pen + 1, y + 1)->Draw(&dark, kDrawText);
            // A glyph without a width still advances by half a cell per byte, so characters do not
            // pile up.
            pen += glyph.GetWidth() > 0 ? glyph.GetWidth() : step * half;
            k += static_cast<size_t>(step);
        }
        ++line;
        // Skips the newline; at the end of the text this passes n and ends the loop.
        i = end + 1;
    }
}

void TooltipBox::DrawFrame(WCanvas* canvas, const Block& b) {
    const int x = b.left + rect.x, y = b.top + rect.y, lh = LineHeight(), half = H() / 2;
    // Recorded before the early return, so the last box is known even without a canvas or frame.
    // The right edge is taken to be as wide as the left.
    lastBox[0] = x - LeftEdge();
    lastBox[1] = y - TopEdge();
    lastBox[2] = b.width + 2 * LeftEdge();
    if (canvas == nullptr || frame == nullptr) return;
    const int rowsH = b.lines * lh;
    // A one-row block gets no fill or edges. The test on half also keeps the loops below from
    // running forever with a step of 0.
    if (!b.oneRow && half > 0) {
        for (int cy = 0; cy < b.lines; ++cy) {
            for (int cx = 0; cx < b.width; cx += half) Put(canvas, frame->fill, x + cx, y + cy * lh);
            Put(canvas, frame->left, x - TileW(frame->left), y + cy * lh);
            Put(canvas, frame->right, x + b.width, y + cy * lh);
        }
        for (int cx = 0; cx < b.width; cx += half) {
            Put(canvas, frame->top, x + cx, y - TileH(frame->top));
            Put(canvas, frame->bottom, x + cx, y + rowsH);
        }
    }
    // Corners are drawn for one-row blocks too. The left ones are shifted by their own width so
    // that they end where the block begins.
    Put(canvas, frame->corners[0], x - TileW(frame->corners[0]), y - TileH(frame->corners[0]));
    Put(canvas, frame->corners[1], x + b.width, y - TileH(frame->top));
    Put(canvas, frame->corners[3], x - TileW(frame->corners[3]), y + rowsH);
    Put(canvas, frame->corners[2], x + b.width, y + rowsH);
}

void TooltipBox::DrawTextBox(WCanvas* canvas, const char* t) {
    if (t == nullptr || t[0] == '\0') return;
    Block b = PlaceTextBox(t);
    DrawCharacters(canvas, t, b, 0);
    DrawFrame(canvas, b);
}

void TooltipBox::DrawHintText(WCanvas* canvas, const char* t) {
    if (t == nullptr || t[0] == '\0') return;
    Block b = PlaceHintText(t);
    DrawCharacters(canvas, t, b, 0);
    DrawFrame(canvas, b);
}

void TooltipBox::DrawColumnsText(WCanvas* canvas, const char* t, int columns) {
    if (t == nullptr || t[0] == '\0') return;
    Block b = PlaceColumnsText(t, columns);
    DrawCharacters(canvas, t, b, 0);
    DrawFrame(canvas, b);
}

// Shows nothing while unpinned; without an icon the text goes into an ordinary text box.
void TooltipBox::DrawIconTextBox(WCanvas* canvas, TcbImage* icon, const char* t) {
    if (!pinned || t == nullptr || t[0] == '\0') return;
    if (icon == nullptr) {
        DrawTextBox(canvas, t);
        return;
    }
    const int lh = LineHeight(), half = H() / 2;
    // Rows that count as beside the icon: height 40 with 16-pixel rows gives 40 / 16 + 1 = 3.
    const int besideRows = icon->height / lh + 1;
    const int indent = icon->width + half;
    int width = 0, row = 0;
    ForEachLine(t, [&](size_t, size_t, int visible) {
        // Only rows beside the icon carry the indent, so a long row below it can still be the one
        // that sets the width.
        int w = visible * half + (row < besideRows ? indent : 0);
        if (w > width) width = w;
        ++row;
    });
    // The box is at least as tall as the rows beside the icon, even for a single line of text.
    const Block b = PlaceIconTextBox(width, row > besideRows ? row : besideRows);
    // The lines beside the icon start right of it; the later ones are centred.
    Block beside = b;
    beside.left += indent;
    int k = 0;
    std::string all(t, strnlen(t, kDrawBuffer - 1));
    size_t pos = 0;
    // The limit on k drops the empty piece after a closing newline, which ForEachLine did not
    // count as a row.
    while (pos <= all.size() && k < row) {
        size_t end = all.find('\n', pos);
        if (end == std::string::npos) end = all.size();
        std::string one = all.substr(pos, end - pos);
        Block lineBlock = k < besideRows ? beside : b;
        lineBlock.centred = k >= besideRows;
        // Each line is drawn as a block of its own, so its row is put into top and the line offset
        // stays 0.
        lineBlock.top = b.top + k * lh;
        DrawCharacters(canvas, one.c_str(), lineBlock, 0);
        pos = end + 1;
        ++k;
    }
    if (canvas != nullptr && icon->IsLoaded()) {
        canvas->SetPos(canvas->GetViewX() + b.left + rect.x + 2, canvas->GetViewY() + b.top + rect.y + 4)
            ->Draw(&icon->sprite, kDrawNormal);
    }
    DrawFrame(canvas, b);
}

// Empty text returns out unfilled. The rectangle given back is the text block without frame edges
// and before the panel's offset, with the badge's row included.
int* TooltipBox::DrawDescription(int* out, WCanvas* canvas, int x, int y, const char* t, int anchorKind, int badge,
                                 bool centred) {
    if (t == nullptr || t[0] == '\0') return out;
    Block b = PlaceDescription(x, y, t, anchorKind, badge);
    b.centred = centred;
    if (out != nullptr) {
        out[0] = b.left;
        out[1] = b.top;
        out[2] = b.left + b.width;
        out[3] = b.top + b.lines * LineHeight();
    }
    // The close badge sits in the first row, so the text starts one row lower; the confirm badge
    // uses the last row and leaves the text at the top.
    DrawCharacters(canvas, t, b, badge == 1 ? 1 : 0);
    if (canvas != nullptr) {
        const int vx = canvas->GetViewX(), vy = canvas->GetViewY();
        if (badge == 1 && closeImage.Frame(0) != nullptr) {
            canvas->SetPos(vx + b.left + rect.x + b.width - 15, vy + b.top + rect.y)
                ->Draw(closeImage.Frame(0), kDrawNormal);
        } else if (badge == 2 && confirmImage.Frame(0) != nullptr) {
            canvas->SetPos(vx + b.left + rect.x + b.width - 50, vy + b.top + rect.y + (b.lines - 1) * LineHeight())
                ->Draw(confirmImage.Frame(0), kDrawNormal);
        }
    }
    DrawFrame(canvas, b);
    return out;
}

// An empty slot is asked for at once, a waiting one again only after more than 10 seconds, and a
// filled one not at all. With now at 1000, "X990" still waits and "X989" is sent again.
bool TooltipBox::RequestDescription(char* slot, size_t size, int position, uint32_t now) {
    if (slot == nullptr || size < 2 || position <= 0) return false;
    if (slot[0] == 'X') {
        const long stamp = std::strtol(slot + 1, nullptr, 10);
        if (static_cast<long>(now) - stamp <= 10) return false;
    } else if (slot[0] != '\0') {
        return false;
    }
    SendDescribeEquipped(position);
    // The stamp marks the slot as waiting, so the frames that follow do not repeat the request.
    std::snprintf(slot, size, "X%d", static_cast<int>(now));
    return true;
}

// Draws nothing in the frame that sends the request or while the slot is waiting; otherwise the
// description appears under a heading line.
void TooltipBox::DrawEquipmentPanel(WCanvas* canvas, char* slot, size_t size, int position) {
    if (RequestDescription(slot, size, position, static_cast<uint32_t>(CalendarTime())) || !TooltipDescriptionPresent(slot)) return;
    char panel[kDrawBuffer];
    std::string label = ToDisplayText("当前装备");
    std::snprintf(panel, sizeof panel, "%s：\n%s", label.c_str(), slot);
    int w = 0, lines = 0;
    MeasureText(panel, &w, &lines);
    // Right of the item's box, or left of it when it would leave the surface.
    const int x = PlaceAxis({.start = lastBox[0] + lastBox[2] + LeftEdge(), .high = kScreenW,
                             .highFallback = lastBox[0] - LeftEdge() - w},
                            w);
    // One row above the hovered box's text, so the heading sits higher and the description's first
    // line is level with the item's.
    const int y = lastBox[1] + TopEdge() - H() - 2;
    int rectOut[4];
    // lastBox already includes the panel's offset, and the drawing adds it again, so it is taken
    // off here. This call also overwrites lastBox with the new box.
    DrawDescription(rectOut, canvas, x - rect.x, y - rect.y, panel, 0, 0, true);
}

void TooltipBox::DrawAt(WCanvas* canvas, int dx, int dy) {
    {
        // The inner scope ends the shift's lifetime before the rect is marked dirty.
        WidgetRectShift shift(rect, dx, dy);
        Draw(canvas);
    }
    rect.dirty = 1;
}

void TooltipBox::Draw(WCanvas* canvas) {
    // A press or key that hid the window leaves the mouse still: nothing else takes its hint away.
    if (hintWindow_ != nullptr && !hintWindow_->IsVisible()) Clear();
    // An unpinned box follows the cursor, so its anchor is read anew on every frame; a pinned one
    // keeps what Pin stored.
    if (!pinned) {
        int x = 0, y = 0;
        ScreenCursorPosition(&x, &y);
        anchor[0] = x;
        anchor[1] = y - 16;
    }
    bool drawn = false;
    bool hidden = false;
    char buf[kDrawBuffer];
    if (hoverOwner != nullptr) {
        TooltipContent c;
        TooltipAnswer answer = hoverOwner->TooltipFor(subject, &c);
        // Show with no text counts as Hidden. Both keep the panel's own text from standing in for
        // a subject that is merely waiting, while None lets it appear.
        if (answer == TooltipAnswer::Hidden || (answer == TooltipAnswer::Show && (c.text == nullptr || c.text[0] == '\0'))) {
            hidden = true;
        } else if (answer == TooltipAnswer::Show) {
            CopyGbkText(buf, sizeof buf, c.text);
            switch (c.drawer) {
                case TooltipDrawer::IconBox:
                    // An item with a large picture is described only where a window pinned
                    // the panel; unpinned it shows nothing.
                    if (c.icon != nullptr) {
                        DrawIconTextBox(canvas, c.icon, buf);
                        break;
                    }
                    [[fallthrough]];
                case TooltipDrawer::TextBox:
                    DrawTextBox(canvas, buf);
                    // Has to follow DrawTextBox, whose lastBox it reads. The 500 is the size of
                    // the slot that the request stamps.
                    if (c.equipped != nullptr) DrawEquipmentPanel(canvas, c.equipped, 500, c.equipPosition);
                    break;
                case TooltipDrawer::HintText: DrawHintText(canvas, buf); break;
                case TooltipDrawer::Columns: DrawColumnsText(canvas, buf, c.columns); break;
            }
            // Set whenever the owner answered with text, even if the icon drawer showed nothing
            // because the box is unpinned.
            drawn = true;
        }
    }
    if (!drawn && !hidden && text[0] != '\0') {
        DrawHintText(canvas, text);
        drawn = true;
    }
    // Reached for a hidden subject as well as for no hint at all.
    if (!drawn && canvas != nullptr && !canvas->IsAllChanged()) canvas->changeFlag = 0;
}
