#include "wnd/itemgrid.h"

#include <utility>

ItemGrid::ItemGrid(const SlotGrid& grid, const ItemCellStyle& style) : grid_(grid), style_(style) {}

ItemGrid::ItemGrid(std::vector<Corner> corners, int width, int height, const ItemCellStyle& style)
    : corners_(std::move(corners)), width_(width), height_(height), style_(style) {}

int ItemGrid::Count() const { return corners_.empty() ? grid_.Count() : static_cast<int>(corners_.size()); }

int ItemGrid::CellAt(int lx, int ly) const {
    if (corners_.empty()) return grid_.CellAt(lx, ly);
    for (size_t k = 0; k < corners_.size(); ++k) {
        const Corner& c = corners_[k];
        if (lx >= c.x && lx < c.x + width_ && ly >= c.y && ly < c.y + height_) return static_cast<int>(k);
    }
    return -1;
}

ItemGrid::Corner ItemGrid::CornerOf(int cell) const {
    Corner corner;
    if (corners_.empty()) {
        grid_.Corner(cell, &corner.x, &corner.y);
    } else if (cell >= 0 && cell < static_cast<int>(corners_.size())) {
        corner = corners_[static_cast<size_t>(cell)];
    }
    return corner;
}

void ItemGrid::Draw(WCanvas* canvas, int dx, int dy, const FaceOf& faceOf) const {
    if (canvas == nullptr || !faceOf) return;
    for (int cell = 0; cell < Count(); ++cell) {
        ItemCellFace face;
        if (!faceOf(cell, face)) continue;
        const Corner c = CornerOf(cell);
        DrawItemCell(canvas, dx + c.x, dy + c.y, face, style_);
    }
}
