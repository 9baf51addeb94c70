/*
 * Shows another character's goods as a 24-cell grid with eight side slots, beside a figure that
 * two buttons turn, and sends a steal cast when a filled grid cell is clicked. ApplyTarget starts
 * a new target by clearing the cells and the figure's tints, so ApplyItem, which fills one cell
 * per record, and ApplyLook, which dresses the figure, have to come after it. Cell numbers count
 * from 1 in the mouse and tooltip code, with 0 for no cell, while the cells array counts from 0.
 * Handlers that change what is seen set dirty, and Draw clears it.
 */
#include "wnd/trade/stealwnd.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/gamecommands.h"
#include "core/itemicons.h"
#include "core/textconv.h"
#include "game/windowcontext.h"
#include "ui/cursorstate.h"
#include "wnd/itemgrid.h"
#include "wnd/slotgrid.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"
#include "world/person.h"

namespace {

// Cells 0 to 23 of the array are the grid and 24 to 31 the side slots, so a side slot k is cell 24
// + k.
constexpr int kStealGridCells = 24;
constexpr int kStealSideSlots = 8;
constexpr int kStealSideSize = 40;
// The two ranges of item codes.
constexpr int kStealFirstGridCode = 1, kStealLastGridCode = 23, kStealFirstItemCode = 77, kStealLastItemCode = 108;

constexpr uint32_t kShadow = 0x000001;
// The tooltip's box over a hovered item: its top, and its bottom limit below that.
constexpr int kTipTop = 9, kTipDepth = 44;
// The figure's reset look: the hero's kind in the default model and face.
constexpr int32_t kDefaultModel = 11, kDefaultFace = 51;
constexpr int kPreviewMode = 4;

WindowLook StealLook() {
    WindowLook look;
    look.pack = "steal";
    look.background = "menu/steal/back.tcb";
    look.width = 250;
    look.height = 390;
    look.closeX = 216;
    look.closeY = 8;
    look.closeImage = "menu/steal/close.tca";
    look.home = {WindowHome::kCentred, WindowHome::kCentred, GameWindowBase::kAboveHudHeight};
    return look;
}

// The constructor hands each button the window as its user pointer, which is how these free
// functions get back to it.
StealWnd* StealSelf(void* user) { return static_cast<StealWnd*>(user); }
void LeftClicked(void* user) { StealSelf(user)->TurnRight(); }
void RightClicked(void* user) { StealSelf(user)->TurnLeft(); }
void HelpClicked(void*) {}

// A byte-by-byte test suits GBK text: trail bytes start at 0x40, above all four of these, so a
// two-byte character is never split.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A received text into a field at least as large as the record's.
template <size_t N, size_t M>
void StealCopyText(char (&out)[N], const char (&text)[M]) {
    static_assert(N >= M, "the field holds the record's text");
    std::memcpy(out, text, M);
    // The terminator replaces the last copied byte, so a text filling its whole record loses that
    // byte but can't run on.
    out[M - 1] = '\0';
}

void SetTint(PreviewFigure& p, int layer, uint16_t rgb565) { p.tint[layer] = Rgb565ToRgb888(rgb565); }

// The count of an item in white over a black copy one pixel right and down.
void DrawCount(WCanvas* canvas, int cx, int cy, int32_t count) {
    // A single item shows no number, nor does a count of zero or below.
    if (count <= 1) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", count);
    // Drawing runs front to back: the white text goes first and stays above its shadow, just as
    // the count is drawn before its icon.
    wndkit::DrawText12(canvas, cx, cy + 26, text, wndkit::kWhite);
    wndkit::DrawText12(canvas, cx + 1, cy + 27, text, kShadow);
}

void DrawIcon(WCanvas* canvas, int cx, int cy, int32_t picture) {
    // An icon that can't be had is left out, and the count drawn beforehand still shows.
    if (TcbImage* icon = LoadItemBagIcon(picture); icon != nullptr && icon->IsLoaded())
        DrawIconCentred(canvas, *icon, cx + 16, cy + 16);
}

}  // namespace

StealWnd::StealWnd(const WindowContext& context) : PackWindow(0, 0, 0, 0, StealLook()), context_(context) {
    {
        WindowPackScope pack("steal");
        left_ = wndkit::MakeButton(this, 70, 40, "menu/steal/left.tca", nullptr, nullptr, LeftClicked, this);
        right_ = wndkit::MakeButton(this, 85, 40, "menu/steal/right.tca", nullptr, nullptr, RightClicked, this);
        help_ = wndkit::MakeButton(this, 194, 8, "menu/steal/help.tca", nullptr, "界面帮助", HelpClicked, this);
        selection_.Load("menu/share/selbox.tcb");
    }
    tooltipSource = this;
    // Called last, once the buttons and images exist. Inside the constructor this virtual call
    // runs StealWnd's own Reset.
    Reset(0);
}

StealWnd::~StealWnd() {
}

int StealWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    hoveredCell = 0;
    targetId = 0;
    thirdPartId = 0;
    ClearCells();
    targetName[0] = secondWord[0] = caption[0] = fourthWord[0] = fifthWord[0] = '\0';
    // The figure is reset before the default look is written, and LoadAppearance follows once
    // model, hair and kind are in place.
    figure.Reset();
    figure.serverId = 0;
    figure.model = kDefaultModel;
    figure.hair = kDefaultFace;
    figure.kind = kPersonOwnHero;
    figure.LoadAppearance();
    figure.direction = 1;
    figure.figure.previewMode = kPreviewMode;
    return 1;
}

void StealWnd::ClearCells() {
    // A fresh cell has number 0, which the click, tooltip and grid drawing code take as empty.
    for (StealCell& cell : cells) cell = StealCell();
    dirty = 1;
}

void StealWnd::Show(bool on) {
    ApplyShow(on, 0);
    dirty = 1;
}

void StealWnd::TurnRight() {
    figure.Turn(1);
    dirty = 1;
}

void StealWnd::TurnLeft() {
    figure.Turn(-1);
    dirty = 1;
}

// ---- records ----

int StealWnd::CellOfCode(int code) {
    // Both ranges lead to the same array from 0: code 5 gives cell 4, 80 gives 3, and 108 gives
    // 31, the last side slot. A code outside both gives -1, which ApplyItem would drop as a cell.
    if (code >= kStealFirstGridCode && code <= kStealLastGridCode) return code - kStealFirstGridCode;
    if (code >= kStealFirstItemCode && code <= kStealLastItemCode) return code - kStealFirstItemCode;
    return -1;
}

void StealWnd::ApplyLook(const StealLookRecord& r) {
    PreviewFigure& p = figure;
    // A negative tint means the layer keeps the colour it has; others are read as 16-bit RGB565.
    for (int layer = 0; layer < StealLookRecord::kLayers; ++layer)
        if (r.tint[layer] >= 0) SetTint(p, layer, static_cast<uint16_t>(r.tint[layer]));
    p.model = r.model;
    p.hair = r.hair;
    // Without the full flag the equipment and thirdPartId stay as an earlier record left them,
    // while model, hair and weapon still change.
    if (r.full) {
        p.figure.equipmentId = r.equipmentId;
        p.figure.equipment2Id = r.equipment2Id;
        thirdPartId = r.thirdPartId;
    }
    p.actionBase = r.actionBase;
    p.weaponLook = r.weaponLook;
    p.figure.effectLayer3 = 0;  // no weapon glow
    p.serverId = 0;
    p.kind = kPersonOwnHero;
    StealCopyText(fifthWord, r.text);
    p.pose = 130;
    // Loading waits until the whole look is written, so that it works from the new values and not
    // a mix with the old.
    p.LoadAppearance();
    dirty = 1;
}

void StealWnd::ApplyTarget(const StealTargetRecord& r) {
    targetId = r.targetId;
    struct Field {
        char* out;
        size_t size;
    } const fields[5] = {{targetName, sizeof targetName}, {secondWord, sizeof secondWord}, {caption, sizeof caption},
                         {fourthWord, sizeof fourthWord}, {fifthWord, sizeof fifthWord}};
    // Five words, each as long as its field allows, never half a two-byte character.
    const std::string& text = r.words;
    size_t at = 0;
    // Runs of spaces count as one break. "Ann(3)  red" gives "Ann(3)" and "red", and the three
    // fields left over get zero bytes; words past the fifth are ignored.
    for (const Field& f : fields) {
        while (at < text.size() && IsSpace(text[at])) ++at;
        const size_t start = at;
        while (at < text.size() && !IsSpace(text[at])) ++at;
        // Whole characters matter to the scan below, which steps two bytes from a lead byte: a
        // lone lead byte at the end would carry it past the terminator.
        CopyGbkText(f.out, f.size, text.data() + start, at - start);
    }
    // The name ends at its first '(' that is a character of its own, not a trail byte.
    for (size_t i = 0; targetName[i] != '\0'; i += static_cast<uint8_t>(targetName[i]) >= 0x80 ? 2 : 1) {
        if (targetName[i] != '(') continue;
        targetName[i] = '\0';
        break;
    }
    // Converted only after the cut at '(', since that scan reads the bytes as GBK.
    for (char* word : {targetName, secondWord, caption, fourthWord}) ToDisplayTextInPlace(word);
    // The previous target's items go here, so item records for the new target must arrive later.
    // This also sets dirty for the whole method.
    ClearCells();
    // ApplyLook skips negative tints, so without this the last target's colours would remain on
    // those layers.
    for (int layer = 0; layer <= 3; ++layer) figure.tint[layer] = 0;
    hoveredCell = 0;
}

void StealWnd::ApplyItem(const StealItemRecord& r) {
    // A cell outside the array is dropped without touching anything, which covers the -1 of
    // CellOfCode.
    if (r.cell < 0 || r.cell >= kCells) return;
    StealCell& cell = cells[r.cell];
    // Stored from 1, so cell 0 gets number 1 and stays distinct from an empty cell's 0.
    cell.number = r.cell + 1;
    cell.pictureId = r.pictureId;
    cell.count = r.count;
    cell.spare = r.spare;
    StealCopyText(cell.name, r.name);
    StealCopyText(cell.description, r.description);
    dirty = 1;
}

// ---- places ----

namespace {

// The target's grid, its cells touching.
const ItemGrid& StealGrid() {
    static const ItemGrid grid(SlotGrid{StealWnd::kGridX, StealWnd::kGridY, StealWnd::kColumns, StealWnd::kRows,
                                        StealWnd::kCellW, StealWnd::kCellH, StealWnd::kCellW, StealWnd::kCellH});
    return grid;
}

// The side slots: four down the left, four down the right, 36 apart.
const ItemGrid& StealSideSlots() {
    // The order fixes which cell a slot shows: index 5, at (201, 73), is cell 29. Slots are 40
    // high but 36 apart, so neighbours share four pixel rows; the first two both cover 73 to 76.
    static const ItemGrid slots(std::vector<ItemGrid::Corner>{{18, 37}, {18, 73}, {18, 109}, {18, 145},
                                                              {201, 37}, {201, 73}, {201, 109}, {201, 145}},
                                kStealSideSize, kStealSideSize);
    return slots;
}

}  // namespace

// A miss is -1 from the grid and becomes 0 here; hits run from 1 to 24.
int StealWnd::CellNumberAt(int wx, int wy) { return StealGrid().CellAt(wx, wy) + 1; }

void StealWnd::SideSlotCorner(int k, int* sx, int* sy) {
    const ItemGrid::Corner corner = StealSideSlots().CornerOf(k);
    *sx = corner.x;
    *sy = corner.y;
}

int StealWnd::SideSlotAt(int wx, int wy) { return StealSideSlots().CellAt(wx, wy); }

ImageButton* StealWnd::ButtonAt(int px, int py) const {
    ImageButton* const list[] = {close_.get(), left_.get(), right_.get(), help_.get()};
    return wndkit::ButtonAt(list, static_cast<int>(std::size(list)), *this, px, py);
}

// ---- the mouse ----

int StealWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    // Buttons are tried before the grid, so pressing one can't also cast or start a drag.
    if (ImageButton* b = ButtonAt(px, py)) {
        wndkit::PressButton(b, keyState, point);
        dirty = 1;
        return 1;
    }
    const int n = CellNumberAt(px - x, py - y);
    // Anywhere outside the grid and buttons drags the window, the side slots included.
    if (n == 0) {
        SetDraggedWindow(this);
        return 0;
    }
    hoveredCell = n;
    dirty = 1;
    // An empty cell is only framed. The cast carries the number counted from 1, not the array
    // index.
    if (cells[n - 1].number != 0) SendStealCast(targetId, n);
    return 1;
}

int StealWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    return 1;
}

int StealWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    // A right click closes the window unless it lands on a button or grid cell; a side slot
    // doesn't prevent it.
    if (ButtonAt(px, py) != nullptr || CellNumberAt(px - x, py - y) != 0) return 1;
    Show(false);
    return 1;
}

int StealWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (ImageButton* b = ButtonAt(px, py)) {
        wndkit::HoverButton(b, *this, keyState, point);
        return 1;
    }
    TooltipBox* tip = &context_.tooltip();
    // Cleared before the hit tests, so moving off a cell or slot drops its tooltip.
    tip->subject = 0;
    const int wx = px - x, wy = py - y;
    if (const int n = CellNumberAt(wx, wy); n != 0) {
        // Nothing resets this when the cursor leaves the grid, so the frame stays on the last cell
        // touched.
        hoveredCell = n;
        dirty = 1;
        {
            const int column = (n - 1) % kColumns, row = (n - 1) / kColumns;
            const int top = y + kGridY + kTipTop + kCellH * row;
            tip->Pin(top, top + kTipDepth, x + 45 + kCellW * column, 1);
            tip->subject = n;
        }
        return 1;
    }
    if (const int k = SideSlotAt(wx, wy); k >= 0) {
        {
            int sx, sy;
            SideSlotCorner(k, &sx, &sy);
            tip->Pin(y + sy, y + sy + kTipDepth, x + sx + kStealSideSize / 2, 1);
            // Subjects continue after the grid's: slot 0 is 25 and slot 7 is 32, which TooltipFor
            // turns back into cells 24 and 31.
            tip->subject = kStealGridCells + 1 + k;
        }
        return 1;
    }
    if (!IsHeld(context_.cursor().Mode())) context_.cursor().CancelMode();
    return 1;
}

TooltipAnswer StealWnd::TooltipFor(int subject, TooltipContent* out) {
    if (subject < 1 || subject > kCells) return TooltipAnswer::None;
    const StealCell& cell = cells[subject - 1];
    if (cell.number == 0) return TooltipAnswer::None;
    // An item without a description answers Hidden, unlike an empty cell, which answers None.
    if (cell.description[0] == '\0') return TooltipAnswer::Hidden;
    out->text = cell.description;
    out->drawer = TooltipDrawer::TextBox;
    return TooltipAnswer::Show;
}

// ---- drawing ----

void StealWnd::Draw(WCanvas* canvas) {
    // Returning here leaves dirty set, so the pending change isn't lost.
    if (canvas == nullptr) return;
    wndkit::DrawText14(canvas, x + 100, y + 11, targetName, wndkit::kWhite);
    wndkit::DrawText14(canvas, x + 40, y + 11, caption, wndkit::kWhite);
    for (int k = 0; k < kStealSideSlots; ++k) {
        const StealCell& cell = cells[kStealGridCells + k];
        // Side slots are judged empty by their name, where the grid cells below go by number.
        if (cell.name[0] == '\0') continue;
        int sx, sy;
        SideSlotCorner(k, &sx, &sy);
        DrawCount(canvas, x + sx, y + sy, cell.count);
        DrawIcon(canvas, x + sx, y + sy, cell.pictureId);
    }
    const bool names = wndkit::AltHeld();
    for (int c = 0; c < kStealGridCells; ++c) {
        const StealCell& cell = cells[c];
        const int cx = x + kGridX + kCellW * (c % kColumns), cy = y + kGridY + kCellH * (c / kColumns);
        if (cell.number != 0) {
            if (names) {
                wndkit::DrawText12(canvas, cx, cy, cell.name, wndkit::kWhite, 44);
                wndkit::DrawText12(canvas, cx + 1, cy + 1, cell.name, kShadow, 44);
            }
            DrawCount(canvas, cx, cy, cell.count);
            DrawIcon(canvas, cx, cy, cell.pictureId);
        }
    }
    // The check keeps 0, no cell, from giving index -1 and a frame outside the grid.
    if (hoveredCell >= 1 && hoveredCell <= kStealGridCells) {
        const int c = hoveredCell - 1;
        DrawPicture(canvas, selection_, x + kGridX + kCellW * (c % kColumns) - 1,
                    y + kGridY + kCellH * (c / kColumns) - 1);
    }
    figure.DrawAt(canvas, x + kFigureX, y + kFigureY);
    for (ImageButton* b : {left_.get(), right_.get(), help_.get()})
        if (b != nullptr) b->DrawAt(canvas, x, y, 255);
    if (close_) close_->DrawAt(canvas, x, y, 140);
    // The background comes last because earlier drawing stays on top; moved to the start, it would
    // cover the items, figure and buttons.
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
