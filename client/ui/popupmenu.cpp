/*
 * Runs context menus that measure and draw themselves from nine frame pieces and turn a mouse
 * point into an entry and its callback. AddItem sizes the frame as entries arrive, Show opens the
 * menu, OnMouseMove and OnClick derive the row from the point, and Draw repeats the measured piece
 * counts. The menus share the array g_menus: the constructor appends, the destructor closes the
 * gap, and both Offer walks go through it backwards. An entry's callback and value belong at index
 * count before AddItem raises count.
 */
#include "ui/popupmenu.h"

#include <cstdio>
#include <cstring>

#include "core/colortext.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "ui/cursorstate.h"
#include "ui/fontcache.h"
#include "ui/gamewindow.h"
#include "ui/textpainter.h"

namespace {

PopupMenu* g_menus[PopupMenu::kRegistrySize];
int g_menuCount = 0;

// Returns the slot taken, or -1 when the array is full; the Offer walks do not reach such a menu.
int Register(PopupMenu* menu) {
    if (g_menuCount >= PopupMenu::kRegistrySize) return -1;
    g_menus[g_menuCount] = menu;
    return g_menuCount++;
}

// Colour text of the menu's style: 14 px (line 16) for style 1, 12 px (line 14) for style
// 2, the sizes of the application's colour-text fonts.
void MenuText(WCanvas* canvas, int style, int x, int y, const char* text, uint32_t colour) {
    FontDesc desc;
    desc.height = style == 1 ? 14 : 12;
    desc.width = style == 1 ? 7 : 6;
    desc.weight = kFwNormal;
    desc.SetFace(TraditionalDisplay() ? "\xB2\xD3\xA9\xFA\xC5\xE9" : nullptr);
    const int line = style == 1 ? 16 : 14;
    if (WFont* f = SharedFontCache.Get(desc)) DrawColorTextWith(canvas, f, x, y, text, colour, 0, line, line);
}

}  // namespace

int PopupMenuCount() { return g_menuCount; }
PopupMenu* PopupMenuAt(int i) { return i >= 0 && i < g_menuCount ? g_menus[i] : nullptr; }

// OnClick closes an open menu even when the press misses its rows, and returns 0 then, so one
// press outside can close several menus before the walk ends.
int OfferPopupMenusClick(uint32_t keyState, PackedPoint point) {
    for (int i = g_menuCount - 1; i >= 0; --i) {
        PopupMenu* m = g_menus[i];
        if (!m->IsOpen() || m->Owner() == nullptr || !m->Owner()->IsVisible()) continue;
        if (int r = m->OnClick(keyState, point); r > 0) return r;
    }
    return 0;
}

int OfferPopupMenusMove(uint32_t keyState, PackedPoint point) {
    for (int i = g_menuCount - 1; i >= 0; --i) {
        PopupMenu* m = g_menus[i];
        if (!m->IsOpen() || m->Owner() == nullptr || !m->Owner()->IsVisible()) continue;
        if (int r = m->OnMouseMove(keyState, point); r > 0) return r;
    }
    return 0;
}

PopupMenu::PopupMenu(GameWindowBase* owner, int menuStyle) : style(menuStyle), owner_(owner) {
    packOpened_ = WFile::OpenDataFile("menu/share.dat") == 0;
    const int set = menuStyle == 2 ? 2 : 1;
    char path[64];
    // Pieces are stored by row: 0 to 2 the top, 3 to 5 the middle, 6 to 8 the bottom. Style 2 with
    // r = 1 and c = 2 loads menu/share/hole/2/12.tcb into pieces_[5].
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            std::snprintf(path, sizeof path, "menu/share/hole/%d/%d%d.tcb", set, r, c);
            pieces_[r * 3 + c].Load(path);
        }
    arrowhead_.Load("menu/share/arrowhead/arrhead.tcb");
    for (int32_t& v : values) v = 1;
    registryIndex_ = Register(this);
}

PopupMenu::~PopupMenu() {
    if (registryIndex_ >= 0 && registryIndex_ < g_menuCount && g_menus[registryIndex_] == this) {
        // The later menus move down one slot and get their new index, so the order stays and each
        // can still find itself: removing index 1 of 4 moves 2 to 1 and 3 to 2.
        for (int i = registryIndex_; i + 1 < g_menuCount; ++i) {
            g_menus[i] = g_menus[i + 1];
            g_menus[i]->registryIndex_ = i;
        }
        g_menus[--g_menuCount] = nullptr;
    }
    if (packOpened_) WFile::CloseDataFile("menu/share.dat");
}

// Keeps the style, colours, row height, hover callback and owner rectangle, so the menu can be
// refilled without setting them again.
void PopupMenu::Clear() {
    for (EntryCallback& e : entryCallbacks) e = EntryCallback{};
    for (int32_t& v : values) v = 1;
    x = y = 0;
    piecesAcross = piecesDown = 0;
    width = height = 0;
    mouseX = mouseY = 0;
    hovered = 0;
    openX = openY = 0;
    highlight = 0;
    open = 0;
    count = 0;
    longest = 0;
    clicked = 0;
}

// The bar leaves 3 pixels at each side, matching the x + 3 in Draw. A menu too narrow for it has
// no bar. A new highlightColour shows once AddItem has rebuilt the bar.
void PopupMenu::RemakeHighlightBar() {
    highlightBar_.Destroy();
    if (width - 6 >= 1 && highlightBar_.Create(width - 6, 14)) highlightBar_.Clear(PainterPixel(highlightColour));
}

int PopupMenu::AddEntry(UiCallbackFn fn, int value, const char* text, int arrow) {
    if (count >= kMaxEntries) return 0;
    entryCallbacks[count] = EntryCallback{fn, 0};
    values[count] = value;
    return AddItem(text, arrow);
}

int PopupMenu::AddItem(const char* text, int arrow) {
    if (count >= kMaxEntries) return 0;
    if (text == nullptr) text = "";
    const int length = static_cast<int>(strnlen(text, kTextSize - 1));
    // Only a new longest text changes the width, at 7 pixels a byte. With pieces 10, 16 and 10
    // wide, 5 bytes need 35: the loop goes 10, 26, 42, and the right piece makes 52 with 4 pieces
    // across.
    if (length > longest) {
        longest = length;
        width = 0;
        piecesAcross = 0;
        const int first = pieces_[0].width, middle = pieces_[1].width;
        while (width < 7 * longest) {
            const int w = piecesAcross == 0 ? first : middle;
            if (w <= 0) {  // a missing piece: the width of the text alone
                width = 7 * longest;
                break;
            }
            width += w;
            ++piecesAcross;
        }
        width += pieces_[2].width;
        ++piecesAcross;
    }
    piecesDown = 0;
    height = 0;
    // count does not include the new entry yet. With rows of 18 and pieces 16 high, the third
    // entry goes 16, 32, 48 until it passes 36; the two pieces added below make 80, 5 pieces down.
    // A piece without height ends the loop.
    do {
        const int h = piecesDown == 0 ? pieces_[0].height : pieces_[3].height;
        height += h;
        ++piecesDown;
        if (h <= 0) break;
    } while (height <= rowHeight * count);
    height += pieces_[7].height + pieces_[6].height;
    piecesDown += 2;

    char* slot = texts[count];
    std::memset(slot, 0, kTextSize);
    std::memcpy(slot, text, static_cast<size_t>(length));
    ToBig5InPlace(slot);
    slot[kTextSize - 1] = '\0';
    arrows[count] = arrow != 0 ? 1 : 0;
    ++count;
    RemakeHighlightBar();
    return 1;
}

// A full menu (30 entries) opens, draws and takes the mouse like any other.
int PopupMenu::Show(int px, int py) {
    x = openX = px;
    y = openY = py;
    open = 1;
    clicked = 0;
    return 1;
}

int PopupMenu::SetOwnerRect(int ox, int oy, int w, int h) {
    ownerX = ox;
    ownerY = oy;
    ownerWidth = w;
    ownerHeight = h;
    return 1;
}

// The edges are excluded and the bottom comes from the rows, not from height, so a hit gives a row
// below count: with y 100 and 3 rows of 18, mouseY 101 to 153 gives rows 0 to 2.
bool PopupMenu::MouseOnMenu() const {
    return x < mouseX && mouseX < x + width && y < mouseY && mouseY < y + count * rowHeight;
}

void* PopupMenu::OwnerObject(intptr_t offset) const {
    if (owner_ == nullptr) return nullptr;
    return reinterpret_cast<char*>(static_cast<void*>(owner_)) + offset;
}

int PopupMenu::OnMouseMove(uint32_t keyState, PackedPoint point) {
    mouseX = PackedX(point);
    mouseY = PackedY(point);
    if (!IsHeld(ScreenCursorMode())) CancelScreenCursorMode();
    if (!open) return -3;
    const bool on = MouseOnMenu() && rowHeight > 0;
    if (on) {
        highlight = 1;
        hovered = (mouseY - y) / rowHeight;
    } else {
        highlight = 0;
        hovered = -1;
    }
    // Repeated messages with the same keys and point do not call the hover callback again;
    // hadMove_ lets the first move through even if it equals the zero start values.
    const bool fresh = !hadMove_ || keyState != lastKeyState_ || point != lastPoint_;
    if (on && ownerWidth != 0 && ownerHeight != 0 && hoverCallback.fn != nullptr && fresh)
        hoverCallback.fn(OwnerObject(hoverCallback.offset), static_cast<int>(keyState), static_cast<int>(point));
    lastKeyState_ = keyState;
    lastPoint_ = point;
    hadMove_ = true;
    return hovered + 1;
}

int PopupMenu::OnClick(uint32_t, PackedPoint point) {
    clicked = 0;
    if (!open) return 0;
    // Closed before the callback runs, so a callback that calls Show leaves the menu open.
    open = 0;
    // The press picks the row under it: the last move may have gone to something else
    // (or come before the menu opened), and a quick click must not pick a stale row.
    mouseX = PackedX(point);
    mouseY = PackedY(point);
    if (!MouseOnMenu() || rowHeight <= 0) return 0;
    hovered = (mouseY - y) / rowHeight;
    if (hovered < 0 || hovered >= count || entryCallbacks[hovered].fn == nullptr) return 0;
    const EntryCallback& e = entryCallbacks[hovered];
    clicked = 1;
    // The arguments are read before the call and no member is used after it, so the callback may
    // clear or refill this menu.
    e.fn(OwnerObject(e.offset), values[hovered], 0);
    return 1;
}

uint32_t PopupMenu::EntryColour(int i) const {
    if (i < 0 || i >= count) return textColour;
    if (style == 1) {
        char name[kTextSize];
        std::snprintf(name, sizeof name, "%s", ToDisplayText("蓝色"));
        // A light blue: pure blue is hard to read on the menu's dark fill.
        if (std::strcmp(texts[i], name) == 0) return 0x4F9CFF;
        std::snprintf(name, sizeof name, "%s", ToDisplayText("金色"));
        if (std::strcmp(texts[i], name) == 0) return 0xFFFF00;
    }
    return textColour;
}

void PopupMenu::Draw(WCanvas* canvas) {
    if (canvas == nullptr || !open) return;
    // The screen origin: the application keeps its back canvas's view there.
    const int ox = x + canvas->GetViewX();
    const int oy = y + canvas->GetViewY();
    // At least two pieces each way, so that the frame has both its edges even before AddItem has
    // measured it.
    const int across = piecesAcross < 2 ? 2 : piecesAcross;
    const int down = piecesDown < 2 ? 2 : piecesDown;
    // Front first: arrowheads, texts, the highlight bar, then the frame behind them.
    if (arrowhead_.IsLoaded())
        for (int i = 0; i < count; ++i)
            if (arrows[i])
                canvas->SetPos(ox + width - arrowhead_.width - 7, oy + i * rowHeight + 5)->Draw(&arrowhead_.sprite, 0);
    const bool lit = highlight && hovered >= 0 && hovered < count;
    // The loop below draws this row's text again in its normal colour; the one drawn first lies in
    // front, so the highlight colour shows.
    if (lit) MenuText(canvas, style, ox + 5, oy + hovered * rowHeight + 5, texts[hovered], highlightTextColour);
    for (int i = 0; i < count; ++i) MenuText(canvas, style, ox + 5, oy + i * rowHeight + 5, texts[i], EntryColour(i));
    if (lit && highlightBar_.IsValid()) canvas->SetPos(ox + 3, oy + hovered * rowHeight + 5)->Draw(&highlightBar_, 0);
    int rowTop = oy;
    for (int r = 0; r < down; ++r) {
        const int kind = r == 0 ? 0 : r == down - 1 ? 2 : 1;
        int px = ox, lastHeight = 0;
        for (int c = 0; c < across; ++c) {
            const int col = c == 0 ? 0 : c == across - 1 ? 2 : 1;
            const TcbImage& piece = pieces_[kind * 3 + col];
            if (piece.IsLoaded()) canvas->SetPos(px, rowTop)->Draw(&piece.sprite, 0);
            px += piece.width;
            lastHeight = piece.height;
        }
        rowTop += lastHeight;
    }
}
