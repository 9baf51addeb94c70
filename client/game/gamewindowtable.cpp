/*
 * Keeps the windows in a vector of rows searched by class key. A row's window pointer tells
 * whether the window exists, and its owned pointer is set only for windows the table must delete.
 * Lending and adopting go through RowOf, which adds a missing row, while Find leaves the table as
 * it is.
 */
#include "game/gamewindowtable.h"

#include <algorithm>

// Adding a row may move the vector's storage, so a returned reference must not be kept across
// another call that can add one.
GameWindowTable::Row& GameWindowTable::RowOf(WindowClassId id) {
    for (Row& row : rows_)
        if (row.id == id) return row;
    rows_.emplace_back();
    rows_.back().id = id;
    return rows_.back();
}

GameWindowBase* GameWindowTable::Find(WindowClassId id) const {
    for (const Row& row : rows_)
        if (row.id == id) return row.window;
    return nullptr;
}

void GameWindowTable::Lend(WindowClassId id, GameWindowBase& window) {
    Row& row = RowOf(id);
    if (row.window == nullptr) row.window = &window;
}

bool GameWindowTable::AdoptWindow(WindowClassId id, std::unique_ptr<GameWindowBase> window) {
    Row& row = RowOf(id);
    // A refused window is deleted on return, as the parameter still owns it.
    if (row.window != nullptr || window == nullptr) return false;
    row.owned = std::move(window);
    row.window = row.owned.get();
    return true;
}

void GameWindowTable::UseOrder(const WindowClassId* ids, size_t count) {
    std::vector<Row> ordered;
    ordered.reserve(std::max(count, rows_.size()));
    for (size_t i = 0; i < count; ++i) {
        Row row;
        row.id = ids[i];
        auto old = std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.id == ids[i]; });
        if (old != rows_.end()) {
            row = std::move(*old);
            // A null id marks the row as moved, so the second loop skips it. With rows C, B and
            // the order A, B the result is an empty A, then B, then C.
            old->id = nullptr;
        }
        ordered.push_back(std::move(row));
    }
    for (Row& row : rows_)
        if (row.id != nullptr) ordered.push_back(std::move(row));
    rows_ = std::move(ordered);
}

std::vector<WindowClassId> GameWindowTable::MadeInOrder() const {
    std::vector<WindowClassId> ids;
    for (const Row& row : rows_)
        if (row.window != nullptr) ids.push_back(row.id);
    return ids;
}

// The loops go by index: a window that hides or resets may ask the table for another one.
void GameWindowTable::HideAll() {
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (GameWindowBase* w = rows_[i].window) w->Show(false);
    }
}

void GameWindowTable::ResetAllExcept(const WindowClassId* kept, size_t keptCount) {
    for (size_t i = 0; i < rows_.size(); ++i) {
        GameWindowBase* w = rows_[i].window;
        if (w == nullptr || std::find(kept, kept + keptCount, rows_[i].id) != kept + keptCount) continue;
        w->Reset(0);
    }
}

int GameWindowTable::Count() const {
    int n = 0;
    for (const Row& row : rows_) n += row.window != nullptr ? 1 : 0;
    return n;
}

void GameWindowTable::DeleteAll() {
    for (size_t i = 0; i < rows_.size(); ++i) {
        // Cleared before the window is deleted, so a destructor that looks itself up finds null
        // and not a half-destroyed object.
        rows_[i].window = nullptr;
        std::unique_ptr<GameWindowBase> gone = std::move(rows_[i].owned);
        gone.reset();
    }
}
