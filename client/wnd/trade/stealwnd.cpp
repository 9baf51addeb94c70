#include "wnd/trade/stealwnd.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "commands/gamecommands.h"
#include "core/itemicons.h"
#include "core/textconv.h"
#include "game/cursor.h"
#include "game/wingame.h"
#include "net/recordreader.h"
#include "wnd/slotgrid.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"
#include "world/person.h"

namespace {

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
    look.home = {WindowHome::kCentred, WindowHome::kCentred, 550};
    return look;
}

StealWnd* StealSelf(void* user) { return static_cast<StealWnd*>(user); }
void LeftClicked(void* user) { StealSelf(user)->TurnRight(); }
void RightClicked(void* user) { StealSelf(user)->TurnLeft(); }
void HelpClicked(void*) {}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void SetTint(PreviewFigure& p, int layer, uint16_t rgb565) { p.tint[layer] = Rgb565ToRgb888(rgb565); }

// The count of an item in white over a black copy one pixel right and down.
void DrawCount(WCanvas* canvas, int cx, int cy, int32_t count) {
    if (count <= 1) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", count);
    wndkit::DrawText12(canvas, cx, cy + 26, text, wndkit::kWhite);
    wndkit::DrawText12(canvas, cx + 1, cy + 27, text, kShadow);
}

void DrawIcon(WCanvas* canvas, int cx, int cy, int32_t picture) {
    if (TcbImage* icon = LoadItemBagIcon(picture); icon != nullptr && icon->IsLoaded())
        DrawIconCentred(canvas, *icon, cx + 16, cy + 16);
}

}  // namespace

StealWnd::StealWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, StealLook()) {
    {
        WindowPackScope pack("steal");
        left_ = wndkit::MakeButton(this, 70, 40, "menu/steal/left.tca", nullptr, nullptr, LeftClicked, this);
        right_ = wndkit::MakeButton(this, 85, 40, "menu/steal/right.tca", nullptr, nullptr, RightClicked, this);
        help_ = wndkit::MakeButton(this, 194, 8, "menu/steal/help.tca", nullptr, "界面帮助", HelpClicked, this);
        selection_.Load("menu/share/selbox.tcb");
    }
    tooltipSource = this;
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
    if (code >= kFirstGridCode && code <= kLastGridCode) return code - kFirstGridCode;
    if (code >= kFirstItemCode && code <= kLastItemCode) return code - kFirstItemCode;
    return -1;
}

bool StealWnd::OnServerMessage(const RecordReader& r) {
    if (!r.Has(0, 2)) return false;
    const int code = r.I8(1);
    switch (code) {
    case kFullLook:
        if (!r.Has(0, kFullLookFixed)) return false;
        SetLook(r, true);
        break;
    case kShortLook:
        if (!r.Has(0, kShortLookFixed)) return false;
        SetLook(r, false);
        break;
    case kTarget:
        if (!r.Has(0, kTargetFixed)) return false;
        SetTarget(r);
        return true;
    default: {
        const int cell = CellOfCode(code);
        if (cell < 0) return true;
        if (!r.Has(0, kItemTextAt)) return false;
        SetItem(cell, r);
        return true;
    }
    }
    figure.pose = 130;
    figure.LoadAppearance();
    dirty = 1;
    return true;
}

void StealWnd::SetLook(const RecordReader& r, bool full) {
    PreviewFigure& p = figure;
    size_t textAt;
    if (full) {
        p.model = r.I32(2);
        SetTint(p, 6, r.U16(6));
        p.hair = r.I16(8);
        SetTint(p, 5, r.U16(10));
        p.figure.equipmentId = r.I16(12);
        SetTint(p, 7, r.U16(14));
        p.figure.equipment2Id = r.I16(16);
        SetTint(p, 4, r.U16(18));
        thirdPartId = r.I16(20);
        p.actionBase = r.I8(24);
        p.weaponLook = r.I8(25);
        SetTint(p, 1, r.U16(26));
        SetTint(p, 3, r.U16(28));
        textAt = kFullLookFixed;
    } else {
        p.model = r.I8(2);
        SetTint(p, 1, r.U16(3));
        SetTint(p, 2, r.U16(5));
        SetTint(p, 4, r.U16(7));
        SetTint(p, 5, r.U16(9));
        p.hair = r.I8(11);
        SetTint(p, 6, r.U16(12));
        SetTint(p, 3, r.U16(14));
        p.actionBase = r.I8(16);
        p.weaponLook = r.I8(16);
        textAt = 18;
    }
    p.figure.effectLayer3 = 0;  // no weapon glow
    p.serverId = 0;
    p.kind = kPersonOwnHero;
    r.Text(textAt, fifthWord, sizeof fifthWord);
    ToDisplayTextInPlace(fifthWord);
}

void StealWnd::SetTarget(const RecordReader& r) {
    targetId = r.I32(2);
    struct Field {
        char* out;
        size_t size;
    } const fields[5] = {{targetName, sizeof targetName}, {secondWord, sizeof secondWord}, {caption, sizeof caption},
                         {fourthWord, sizeof fourthWord}, {fifthWord, sizeof fifthWord}};
    // Five words, each as long as its field allows, never half a two-byte character.
    const std::string text = r.TextString(kTargetFixed);
    size_t at = 0;
    for (const Field& f : fields) {
        while (at < text.size() && IsSpace(text[at])) ++at;
        const size_t start = at;
        while (at < text.size() && !IsSpace(text[at])) ++at;
        CopyGbkText(f.out, f.size, text.data() + start, at - start);
    }
    // The name ends at its first '(' that is a character of its own, not a trail byte.
    for (size_t i = 0; targetName[i] != '\0'; i += static_cast<uint8_t>(targetName[i]) >= 0x80 ? 2 : 1) {
        if (targetName[i] != '(') continue;
        targetName[i] = '\0';
        break;
    }
    for (char* word : {targetName, secondWord, caption, fourthWord}) ToDisplayTextInPlace(word);
    ClearCells();
    for (int layer = 0; layer <= 3; ++layer) figure.tint[layer] = 0;
    hoveredCell = 0;
}

void StealWnd::SetItem(int index, const RecordReader& r) {
    StealCell& cell = cells[index];
    cell.number = index + 1;
    cell.pictureId = r.I32(2);
    cell.count = r.I16(6);
    cell.spare = r.I8(8);
    r.Text(kItemNameAt, cell.name, kNameFromRecord + 1);
    r.Text(kItemTextAt, cell.description, sizeof cell.description);
    ToDisplayTextInPlace(cell.name);
    ToDisplayTextInPlace(cell.description);
    dirty = 1;
}

// ---- places ----

int StealWnd::CellNumberAt(int wx, int wy) {
    if (wx < kGridX || wx >= kGridX + kColumns * kCellW || wy < kGridY || wy >= kGridY + kRows * kCellH) return 0;
    return (wx - kGridX) / kCellW + kColumns * ((wy - kGridY) / kCellH) + 1;
}

void StealWnd::SideSlotCorner(int k, int* sx, int* sy) {
    *sx = k < 4 ? 18 : 201;
    *sy = 37 + 36 * (k % 4);
}

int StealWnd::SideSlotAt(int wx, int wy) {
    for (int k = 0; k < kSideSlots; ++k) {
        int sx, sy;
        SideSlotCorner(k, &sx, &sy);
        if (wx >= sx && wx < sx + kSideSize && wy >= sy && wy < sy + kSideSize) return k;
    }
    return -1;
}

ImageButton* StealWnd::ButtonAt(int px, int py) const {
    ImageButton* const list[] = {close_.get(), left_.get(), right_.get(), help_.get()};
    return wndkit::ButtonAt(list, static_cast<int>(std::size(list)), *this, px, py);
}

// ---- the mouse ----

int StealWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (ImageButton* b = ButtonAt(px, py)) {
        wndkit::PressButton(b, keyState, point);
        dirty = 1;
        return 1;
    }
    const int n = CellNumberAt(px - x, py - y);
    if (n == 0) {
        SetDraggedWindow(this);
        return 0;
    }
    hoveredCell = n;
    dirty = 1;
    if (cells[n - 1].number != 0) SendStealCast(targetId, n);
    return 1;
}

int StealWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    return 1;
}

int StealWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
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
    TooltipBox* tip = g_WinGame != nullptr ? g_WinGame->tooltip.get() : nullptr;
    if (tip != nullptr) tip->subject = 0;
    const int wx = px - x, wy = py - y;
    if (const int n = CellNumberAt(wx, wy); n != 0) {
        hoveredCell = n;
        dirty = 1;
        if (tip != nullptr) {
            const int column = (n - 1) % kColumns, row = (n - 1) / kColumns;
            const int top = y + kGridY + kTipTop + kCellH * row;
            tip->Pin(top, top + kTipDepth, x + 45 + kCellW * column, 1);
            tip->subject = n;
        }
        return 1;
    }
    if (const int k = SideSlotAt(wx, wy); k >= 0) {
        if (tip != nullptr) {
            int sx, sy;
            SideSlotCorner(k, &sx, &sy);
            tip->Pin(y + sy, y + sy + kTipDepth, x + sx + kSideSize / 2, 1);
            tip->subject = kGridCells + 1 + k;
        }
        return 1;
    }
    if (g_WinGame != nullptr && !Cursor::IsHeldMode(g_WinGame->cursor.mode)) g_WinGame->cursor.CancelMode();
    return 1;
}

TooltipAnswer StealWnd::TooltipFor(int subject, TooltipContent* out) {
    if (subject < 1 || subject > kCells) return TooltipAnswer::None;
    const StealCell& cell = cells[subject - 1];
    if (cell.number == 0) return TooltipAnswer::None;
    if (cell.description[0] == '\0') return TooltipAnswer::Hidden;
    out->text = cell.description;
    out->drawer = TooltipDrawer::TextBox;
    return TooltipAnswer::Show;
}

// ---- drawing ----

void StealWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    wndkit::DrawText14(canvas, x + 100, y + 11, targetName, wndkit::kWhite);
    wndkit::DrawText14(canvas, x + 40, y + 11, caption, wndkit::kWhite);
    for (int k = 0; k < kSideSlots; ++k) {
        const StealCell& cell = cells[kGridCells + k];
        if (cell.name[0] == '\0') continue;
        int sx, sy;
        SideSlotCorner(k, &sx, &sy);
        DrawCount(canvas, x + sx, y + sy, cell.count);
        DrawIcon(canvas, x + sx, y + sy, cell.pictureId);
    }
    const bool names = wndkit::AltHeld();
    for (int c = 0; c < kGridCells; ++c) {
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
    if (hoveredCell >= 1 && hoveredCell <= kGridCells) {
        const int c = hoveredCell - 1;
        DrawPicture(canvas, selection_, x + kGridX + kCellW * (c % kColumns) - 1,
                    y + kGridY + kCellH * (c / kColumns) - 1);
    }
    figure.DrawAt(canvas, x + kFigureX, y + kFigureY);
    for (ImageButton* b : {left_.get(), right_.get(), help_.get()})
        if (b != nullptr) b->DrawAt(canvas, x, y, 255);
    if (close_) close_->DrawAt(canvas, x, y, 140);
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
