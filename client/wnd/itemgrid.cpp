/*
 * Turns cell numbers into window points and back for a window's items, and draws the filled cells.
 * Corner and count queries look at the cell list first: an empty list hands the question to the
 * regular grid, otherwise the list answers. A grid with its own press layout settles hits before
 * that test. Drawing walks the cell numbers, asks the caller's function for each face and adds the
 * window's position to the cell's corner, while hit tests take window-local points.
 */
#include "wnd/itemgrid.h"

#include <utility>

#include "ui/cursorstate.h"

ItemGrid::ItemGrid(const SlotGrid& grid, const ItemCellStyle& style) : grid_(grid), style_(style) {}

ItemGrid::ItemGrid(const SlotGrid& drawn, const SlotGrid& hits, const Area& bounds, const ItemCellStyle& style)
    : grid_(drawn), hits_(hits), hitBounds_(bounds), ownHits_(true), style_(style) {}

ItemGrid::ItemGrid(std::vector<Corner> corners, int width, int height, const ItemCellStyle& style) : style_(style) {
    cells_.reserve(corners.size());
    for (const Corner& c : corners) cells_.push_back({c, {c.x, c.y, width, height}});
}

ItemGrid::ItemGrid(std::vector<Cell> cells, const ItemCellStyle& style) : cells_(std::move(cells)), style_(style) {}

int ItemGrid::Count() const { return cells_.empty() ? grid_.Count() : static_cast<int>(cells_.size()); }

int ItemGrid::CellAt(int lx, int ly) const {
    if (ownHits_) {
        const Area& b = hitBounds_;
        // The near edges belong to the area and the far ones do not: left 10 with width 32 takes x
        // from 10 to 41.
        if (lx < b.left || lx >= b.left + b.width || ly < b.top || ly >= b.top + b.height) return -1;
        const int cell = hits_.CellAt(lx, ly);
        // The press grid may hold more cells than the drawn one, so a number past the drawn cells
        // becomes -1; a negative result passes through unchanged.
        return cell < grid_.Count() ? cell : -1;
    }
    if (cells_.empty()) return grid_.CellAt(lx, ly);
    for (size_t k = 0; k < cells_.size(); ++k) {
        const Area& a = cells_[k].presses;
        if (lx >= a.left && lx < a.left + a.width && ly >= a.top && ly < a.top + a.height) return static_cast<int>(k);
    }
    return -1;
}

ItemGrid::Corner ItemGrid::CornerOf(int cell) const {
    Corner corner;
    if (cells_.empty()) {
        grid_.Corner(cell, &corner.x, &corner.y);
    } else if (cell >= 0 && cell < static_cast<int>(cells_.size())) {
        // A cell outside the list leaves the corner at (0, 0).
        corner = cells_[static_cast<size_t>(cell)].corner;
    }
    return corner;
}

void ItemGrid::Draw(WCanvas* canvas, int dx, int dy, const FaceOf& faceOf) const {
    if (canvas == nullptr || !faceOf) return;
    for (int cell = 0; cell < Count(); ++cell) {
        ItemCellFace face;
        if (!faceOf(cell, face)) continue;
        DrawCell(canvas, dx, dy, cell, face);
    }
}

void ItemGrid::DrawCell(WCanvas* canvas, int dx, int dy, int cell, const ItemCellFace& face) const {
    const Corner c = CornerOf(cell);
    DrawItemCell(canvas, dx + c.x, dy + c.y, face, style_);
}

void ItemGrid::StartCarry(CursorState& cursor, CursorMode mode, int32_t dragValue, const char* carriedText) {
    cursor.SetMode(mode, carriedText);
    cursor.dragValue = dragValue;
}
