/*
 * Shows another player's equipment, figure and short texts. SetPlayer comes first: it splits the
 * player's line into the text fields, clears the former items and tints, and opens the window.
 * SetItem and SetLook then fill in the items and the figure, and would be partly undone if they
 * ran before it. Cells on screen and items follow two different orders, linked by kCellItem.
 * Hovering over a cell pins the tooltip and names the item as its subject, which TooltipFor turns
 * into text.
 */
#include "wnd/character/lookwnd.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "core/formulas.h"
#include "core/globals.h"
#include "core/itemicons.h"
#include "core/itemquality.h"
#include "core/textconv.h"
#include "game/windowcontext.h"
#include "core/appsound.h"
#include "ui/inputcount.h"
#include "ui/cursorstate.h"
#include "wnd/character/windowkit.h"
#include "wnd/slotgrid.h"

namespace {

constexpr int kLookWndPreviewX = 133, kLookWndPreviewY = 178;
// A cell takes clicks from its corner to 40 pixels right and down, both edges included.
constexpr int kCellReach = 41;
// A hovered cell's description: its box's top (and bottom limit) below the cell's corner,
// centred on the cell.
constexpr int kTipBelow = 60, kTipCentre = 20;

LookWnd* LookWndSelf(void* user) { return static_cast<LookWnd*>(user); }
void TurnLeftClicked(void* user) { LookWndSelf(user)->preview.Turn(1); }
void TurnRightClicked(void* user) { LookWndSelf(user)->preview.Turn(-1); }

// A received text into a field: at most size - 1 bytes, never half a two-byte character,
// converted for display.
void StoreText(char* field, size_t size, const char* text, size_t length) {
    // The length is passed in because a word inside a longer line has no terminator of its own. A
    // field of 40 bytes takes at most 39 and the closing zero.
    size_t n = length < size - 1 ? length : size - 1;
    std::memcpy(field, text, n);
    field[n] = 0;
    TrimBrokenDbcsTail(field);
    ToDisplayTextInPlace(field);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The figure's tint of a layer from the message's RGB565.
void SetTint(PreviewFigure& p, int layer, uint16_t rgb565) { p.tint[layer] = Rgb565ToRgb888(rgb565); }

// Corners by cell, not by item: three down the left side, three along the bottom and three down
// the right. Drawing, hit testing and the tooltip's place share them.
constexpr int kLookCellX[LookWnd::kItems] = {20, 20, 20, 78, 118, 158, 215, 215, 215};
constexpr int kLookCellY[LookWnd::kItems] = {93, 132, 171, 209, 209, 209, 93, 132, 171};

ItemGrid LookWndGrid() {
    std::vector<ItemGrid::Corner> corners;
    for (int k = 0; k < LookWnd::kItems; ++k) corners.push_back({kLookCellX[k], kLookCellY[k]});
    ItemCellStyle style;
    style.countX = 0;
    style.countY = 26;
    style.countFont14 = true;
    style.shadowColour = 0x000001;
    return ItemGrid(std::move(corners), kCellReach, kCellReach, style);
}

}  // namespace

LookWnd::LookWnd(const WindowContext& context)
    : GameWindowBase(0, 0, 300, 260), grid_(LookWndGrid()), context_(context) {
    {
        WindowPackScope pack("look");
        LoadWindowBackground(*this, background_, "menu/look/back.tcb");
        turnLeft = wndkit::MakeButton(this, 86, 170, "menu/look/left.tca", nullptr, nullptr, TurnLeftClicked, this);
        turnRight = wndkit::MakeButton(this, 168, 170, "menu/look/right.tca", nullptr, nullptr, TurnRightClicked, this);
    }
    buttons_.Assign({turnLeft.get(), turnRight.get()});
    tooltipSource = this;
    Reset(0);
}

LookWnd::~LookWnd() {
    // The drag state keeps a plain pointer, which must not outlive the window.
    if (g_WindowDrag.window == this) g_WindowDrag.window = nullptr;
    shown = 0;
    UpdateWindowStack(this);
}

int LookWnd::Reset(int) {
    if (shown != 0) {
        shown = 0;
        UpdateWindowStack(this);
    }
    x = 0;
    y = (kAboveHudHeight - height) / 2;
    if (homeX == kUnplaced) homeX = x;
    if (homeY == kUnplaced) homeY = y;
    preview.Reset();
    preview.serverId = 0;
    preview.model = 11;
    preview.hair = 51;
    preview.kind = kPersonOwnHero;
    preview.direction = 0;
    preview.figure.previewMode = 3;
    preview.LoadAppearance();
    for (Item& item : items) item = Item();
    // A zero first byte empties a text; for items, an empty name is what marks a free cell.
    playerName[0] = text1[0] = text2[0] = text3[0] = text4[0] = 0;
    altSet3 = 0;
    dirty = 1;
    return 1;
}

// Each player shown sounds, also one that replaces the player standing in the window.
void LookWnd::Show(bool on) {
    ApplyShow(on, 0);
    if (on) PlaySoundEffect(kSoundWindowOpen);
}

void LookWnd::SetPlayer(const char* text) {
    struct Field {
        char* out;
        size_t size;
    } const fields[5] = {{playerName, sizeof playerName}, {text1, sizeof text1}, {text2, sizeof text2},
                         {text3, sizeof text3}, {text4, sizeof text4}};
    const char* p = text;
    // Fills the five fields in order from words parted by white space. "Ann(x) a b" gives
    // "Ann(x)", "a" and "b" and leaves the last two empty, since a missing word has length 0.
    // Words after the fifth are ignored.
    for (const Field& f : fields) {
        while (*p != 0 && IsSpace(*p)) ++p;
        const char* start = p;
        while (*p != 0 && !IsSpace(*p)) ++p;
        StoreText(f.out, f.size, start, static_cast<size_t>(p - start));
    }
    // Cuts the name at its first bracket, so "Ann(x)" is shown as "Ann".
    if (char* paren = std::strchr(playerName, '(')) *paren = 0;
    // Items are later overwritten one index at a time, so those of the player shown before would
    // stay in cells that get no new item.
    for (Item& item : items) item = Item();
    for (int layer = 0; layer <= 8; ++layer) preview.tint[layer] = 0;
    Show(true);
    dirty = 1;
}

// The index is the item's, counted from 0, and one outside the nine is ignored. Name and
// description must not be null, since their length is measured; an empty name leaves the cell
// blank.
void LookWnd::SetItem(int index, int32_t picture, int32_t count, uint8_t quality, const char* name,
                      const char* description) {
    if (index < 0 || index >= kItems) return;
    Item& item = items[index];
    item.picture = picture;
    item.count = count;
    item.quality = quality;
    StoreText(item.name, sizeof item.name, name, std::strlen(name));
    StoreText(item.description, sizeof item.description, description, std::strlen(description));
    dirty = 1;
}

// Dresses the figure. A short look carries the model, the tint of layer 1 and the weapon values,
// so hair and equipment stay as they were; a full look replaces those too. The text takes the
// place of SetPlayer's fifth word.
void LookWnd::SetLook(const Figure& f) {
    PreviewFigure& p = preview;
    p.model = f.model;
    if (!f.full) {
        SetTint(p, 1, f.tint[1]);
    } else {
        for (int layer : {6, 5, 7, 4, 9, 1, 3}) SetTint(p, layer, f.tint[layer]);
        p.hair = f.hair;
        p.figure.equipmentId = f.equipmentId;
        p.figure.equipment2Id = f.equipment2Id;
        altSet3 = f.altSet3;
    }
    p.actionBase = f.actionBase;
    p.weaponLook = f.weaponLook;
    StoreText(text4, sizeof text4, f.text, std::strlen(f.text));
    p.figure.effectLayer3 = 0;
    p.serverId = 0;
    p.kind = kPersonOwnHero;
    // Comes after all the fields above, so the figure is loaded once with the complete look.
    p.LoadAppearance();
    dirty = 1;
}

int LookWnd::CellAt(int px, int py) const { return grid_.CellAt(px - x, py - y); }

void LookWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    wndkit::DrawPlain(canvas, x + 110, y + 22, "查看装备", 0xFFFFFF);
    const bool alt = wndkit::AltHeld();
    grid_.Draw(canvas, x, y, [this, alt](int cell, ItemCellFace& face) {
        // The grid counts cells, so the item is found through kCellItem. Returning false leaves a
        // cell without an item empty.
        const Item& item = items[kCellItem[cell]];
        if (item.name[0] == 0) return false;
        // Names cover the cells just while Alt is held, in the colour of the item's quality;
        // qualities 5 to 9 wrap at 40 instead of 44.
        if (alt) {
            face.name = item.name;
            face.nameColour = ItemQualityColour(item.quality);
            face.nameWrap = item.quality >= 5 && item.quality <= 9 ? 40 : 44;
        }
        face.count = item.count;
        face.icon = LoadItemBagIcon(item.picture);
        return true;
    });
    preview.DrawAt(canvas, x + kLookWndPreviewX, y + kLookWndPreviewY);
    buttons_.Draw(canvas, x, y);
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}

int LookWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (buttons_.Press(keyState, point) != nullptr) {
        dirty = 1;
        return 1;
    }
    const int wx = px - x, wy = py - y;
    // Presses in this area are swallowed, so it cannot be used to drag. It reaches past the
    // window's width of 300, so it runs to the right edge.
    if (wx >= 167 && wx <= 329 && wy >= 46 && wy <= 208) return 1;
    SetDraggedWindow(this);
    return 0;
}

int LookWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    buttons_.Release(keyState, point);
    return 1;
}

int LookWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    if (buttons_.At(PackedX(point), PackedY(point)) == nullptr) Show(false);
    return 1;
}

int LookWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (buttons_.Move(keyState, point) != nullptr) return 1;
    const int k = CellAt(px, py);
    if (k < 0) {
        CancelUntargetedCursorMode();
        return 0;
    }
    TooltipBox& tip = context_.tooltip();
    const int tipTop = y + kLookCellY[k] + kTipBelow;
    // Top and limit are the same value. Cell 3 has its corner at (78, 209), so its box is pinned
    // at 269 below the window's top and centred on 98.
    tip.Pin(tipTop, tipTop, x + kLookCellX[k] + kTipCentre, 1);
    // Subjects count from 1, as TooltipFor treats anything below 1 as no subject; it subtracts the
    // 1 again.
    tip.subject = kCellItem[k] + 1;
    // The link hand appears over a cell that holds an item, and then only if the present cursor
    // mode gives way to it.
    if (items[kCellItem[k]].name[0] != 0 && TakesLinkHand(context_.cursor().Mode()))
        context_.cursor().SetMode(CursorMode::kLinkHandStart);
    return 1;
}

TooltipAnswer LookWnd::TooltipFor(int subject, TooltipContent* out) {
    if (subject < 1 || subject > kItems) return TooltipAnswer::None;
    const Item& item = items[subject - 1];
    if (item.name[0] == 0) return TooltipAnswer::None;
    // An item without a description answers Hidden, unlike an empty cell or an unknown subject,
    // which answer None.
    if (item.description[0] == 0) return TooltipAnswer::Hidden;
    out->text = item.description;
    out->drawer = TooltipDrawer::TextBox;
    return TooltipAnswer::Show;
}
