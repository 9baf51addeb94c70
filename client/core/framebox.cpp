/*
 * Draws a resizable frame by repeating edge and centre pictures between four corners. The edge
 * pictures give the border thickness and the centre tile gives the grid step, from which the final
 * size and each position follow.
 */
#include "core/framebox.h"

#include "core/tcimage.h"
#include "engine/wcanvas.h"

namespace {
// A missing picture measures 0, so its border takes no room in the layout.
int W(const TcbImage* p) { return p != nullptr && p->IsLoaded() ? p->sprite.GetW() : 0; }
int H(const TcbImage* p) { return p != nullptr && p->IsLoaded() ? p->sprite.GetH() : 0; }
void Put(WCanvas* c, const TcbImage* p, int x, int y) {
    if (p != nullptr && p->IsLoaded()) c->SetPos(x, y)->Draw(&p->sprite, 0);
}
// Whole tiles needed for a length (none for a length of 0 or less).
int Tiles(int length, int tile) { return length <= 0 || tile <= 0 ? 0 : (length + tile - 1) / tile; }
}  // namespace

void DrawFrameBox(WCanvas* canvas, int x, int y, int* width, int* height, TcbImage* const pieces[9]) {
    if (canvas == nullptr || width == nullptr || height == nullptr || pieces == nullptr) return;
    const TcbImage *tl = pieces[0], *top = pieces[1], *tr = pieces[2];
    const TcbImage *left = pieces[3], *centre = pieces[4], *right = pieces[5];
    const TcbImage *bl = pieces[6], *bottom = pieces[7], *br = pieces[8];
    const int lw = W(left), rw = W(right), th = H(top), bh = H(bottom);
    const int tw = W(centre), tt = H(centre);
    // With a width of 100, borders of 8 and a tile of 16, the inner 84 needs 6 columns and the
    // width becomes 112. Passing 112 back in gives 6 again, so the size stays stable.
    const int cols = Tiles(*width - lw - rw, tw);
    const int rows = Tiles(*height - th - bh, tt);
    *width = lw + rw + cols * tw;
    *height = th + bh + rows * tt;
    const int rightX = x + lw + cols * tw;
    const int bottomY = y + th + rows * tt;
    // The left corners sit one pixel in.
    Put(canvas, tl, x + 1, y);
    Put(canvas, bl, x + 1, bottomY);
    Put(canvas, tr, rightX, y);
    Put(canvas, br, rightX, bottomY);
    // Edges advance by the centre tile's size, not their own; pictures of another length would
    // leave gaps or overlap.
    for (int c = 0; c < cols; ++c) {
        Put(canvas, top, x + lw + c * tw, y);
        Put(canvas, bottom, x + lw + c * tw, bottomY);
    }
    for (int r = 0; r < rows; ++r) {
        Put(canvas, left, x, y + th + r * tt);
        Put(canvas, right, rightX, y + th + r * tt);
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) Put(canvas, centre, x + lw + c * tw, y + th + r * tt);
}
