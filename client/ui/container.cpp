#include "ui/container.h"

#include <algorithm>
#include <new>

namespace {
int g_nextItemId = 0;
}

// ---- ControlContainer ----

ControlContainer::ControlContainer(GameWindowBase* owner, int x, int y, int w, int h, ControlNode* parent,
                                   uint32_t style)
    : Control(owner, x, y, w, h, style, parent) {}

ControlContainer::~ControlContainer() = default;

template <class Fn>
int ControlContainer::Pointer(PackedPoint point, Fn fn) {
    if (!IsVisible() || !IsEnabled()) return 0;
    for (Control* c : children_) {
        if (c == nullptr) continue;
        if (int r = fn(c); r != 0) return r;
    }
    return HitTestLocal(PackedX(point) - GetScreenX(), PackedY(point) - GetScreenY());
}

int ControlContainer::OnMouseMove(uint32_t msg, PackedPoint point) {
    return Pointer(point, [&](Control* c) { return c->OnMouseMove(msg, point); });
}
int ControlContainer::OnLButtonUp(uint32_t msg, PackedPoint point) {
    return Pointer(point, [&](Control* c) { return c->OnLButtonUp(msg, point); });
}
int ControlContainer::OnLButtonDown(uint32_t msg, PackedPoint point) {
    return Pointer(point, [&](Control* c) { return c->OnLButtonDown(msg, point); });
}

int ControlContainer::OnChar(uint32_t ch, uint32_t keyData) {
    if (!acceptsKeys_ || !IsVisible() || !IsEnabled()) return 0;
    for (Control* c : children_) {
        if (c == nullptr) continue;
        if (int r = c->OnChar(ch, keyData); r != 0) return r;
    }
    return 0;
}

int ControlContainer::OnKeyDown(uint32_t key, uint32_t keyData) {
    if (!acceptsKeys_ || !IsVisible() || !IsEnabled()) return 0;
    for (Control* c : children_) {
        if (c == nullptr) continue;
        if (int r = c->OnKeyDown(key, keyData); r != 0) return r;
    }
    return 0;
}

int ControlContainer::Draw(WCanvas* canvas, int mode, int alpha) {
    if (!IsVisible()) return 0;
    for (Control* c : children_) {
        if (c != nullptr) c->Draw(canvas, mode, alpha);
    }
    return 0;
}

// ---- ListItemBase and ControlPanel ----

int ListItemBase::Register() { return SetId(g_nextItemId++); }

int ListItemBase::SetId(int id) {
    if (id_ != -1) return 1;
    id_ = id;
    return 0;
}

ControlPanel::ControlPanel(GameWindowBase* owner, int x, int y, int w, int h, ControlNode* parent, uint32_t style)
    : ControlContainer(owner, x, y, w, h, parent, style) {}

ControlPanel::~ControlPanel() {
    if (data_ != nullptr && data_->GetPanel() == this) data_->SetPanel(nullptr);
}

int ControlPanel::Attach(ListItemBase* data) {
    if (data == nullptr) return kListNoItem;
    if (data_ != nullptr && data_ != data && data_->GetPanel() == this) data_->SetPanel(nullptr);
    data_ = data;
    data->SetPanel(this);
    Refresh(0);
    return kListDone;
}

int ControlPanel::Detach() {
    if (data_ != nullptr && data_->GetPanel() == this) data_->SetPanel(nullptr);
    data_ = nullptr;
    return kListDone;
}

int ControlPanel::Draw(WCanvas* canvas, int mode, int alpha) {
    if (data_ == nullptr) return 0;
    return ControlContainer::Draw(canvas, mode, alpha);
}

// ---- ControlList ----

ControlList::ControlList(GameWindowBase* owner, int x, int y, int w, int h, ControlNode* parent, uint32_t style)
    : Control(owner, x, y, w, h, style, parent) {}

// The derived list has deleted its row panels by now: only the items go.
ControlList::~ControlList() = default;

template <class Fn>
int ControlList::RowEvent(Fn fn) {
    for (int i = 0; i < rowCount_; ++i) {
        if (rows_[i] == nullptr) continue;
        if (int r = fn(rows_[i]); r != 0) {
            OnRowEvent(0, 0);
            return r;
        }
    }
    OnRowEvent(0, 0);
    return 0;
}

int ControlList::OnMouseMove(uint32_t msg, PackedPoint point) {
    for (int i = 0; i < rowCount_; ++i) {
        if (rows_[i] == nullptr) continue;
        if (int r = rows_[i]->OnMouseMove(msg, point); r != 0) {
            hovered_ = i;
            return r;
        }
    }
    return 0;
}
int ControlList::OnLButtonUp(uint32_t msg, PackedPoint point) {
    return RowEvent([&](ControlPanel* p) { return p->OnLButtonUp(msg, point); });
}
int ControlList::OnLButtonDown(uint32_t msg, PackedPoint point) {
    return RowEvent([&](ControlPanel* p) { return p->OnLButtonDown(msg, point); });
}
int ControlList::OnChar(uint32_t ch, uint32_t keyData) {
    return RowEvent([&](ControlPanel* p) { return p->OnChar(ch, keyData); });
}
int ControlList::OnKeyDown(uint32_t key, uint32_t keyData) {
    return RowEvent([&](ControlPanel* p) { return p->OnKeyDown(key, keyData); });
}

int ControlList::Paint(WCanvas* canvas) { return Draw(canvas, GetDrawMode(), GetAlpha()); }

int ControlList::Draw(WCanvas* canvas, int mode, int alpha) {
    if (!IsVisible()) return 0;
    for (int i = 0; i < rowCount_; ++i) {
        if (rows_[i] != nullptr) rows_[i]->Draw(canvas, mode, alpha);
    }
    return 0;
}

int ControlList::GetFreeRowCount() const {
    int n = 0;
    for (int i = 0; i < rowCount_; ++i) {
        if (rows_[i] != nullptr && rows_[i]->GetData() == nullptr) ++n;
    }
    return n;
}

void ControlList::RefillRows() {
    if (rowCount_ <= 0) return;
    for (int j = 0; j < rowCount_; ++j) {
        if (rows_[j] != nullptr) rows_[j]->Detach();
    }
    for (int j = 0; j < rowCount_ && top_ + j < count_; ++j) {
        if (rows_[j] != nullptr && top_ + j >= 0 && items_[top_ + j] != nullptr)
            rows_[j]->Attach(items_[top_ + j].get());
    }
}

void ControlList::SetTop(int index) {
    top_ = index;
    RefillRows();
}

int ControlList::Select(int index) {
    if (index < 0 || index >= count_) return kListBadArgument;
    selection_ = index;
    if (index < top_ || index > top_ + rowCount_ - 1) {
        top_ = index;
        RefillRows();
    }
    return kListDone;
}

int ControlList::ScrollUp(int n) {
    const int old = top_;
    int moved = n;
    top_ -= n;
    if (top_ < 0) {
        top_ = 0;
        moved = old;
    }
    if (selection_ >= top_ + rowCount_) {
        selection_ = top_ + rowCount_ - 1;
        if (selection_ < 0) selection_ = 0;
    }
    RefillRows();
    return moved;
}

int ControlList::ScrollDown(int n) {
    const int old = top_;
    int moved = n;
    top_ += n;
    if (count_ > 0 && top_ >= count_) {
        top_ = count_ - 1;
        moved = count_ - 1 - old;
    }
    if (selection_ >= 0 && selection_ < top_) selection_ = top_;
    RefillRows();
    return moved;
}

int ControlList::SetupRows() {
    for (int i = 0; i < rowCount_; ++i) {
        if (rows_[i] != nullptr) rows_[i]->Setup();
    }
    return kListDone;
}

int ControlList::Reserve(int n) {
    if (capacity_ >= n) return kListDone;
    if (n > static_cast<int>(items_.size())) {
        try {
            items_.resize(static_cast<size_t>(n));
        } catch (const std::bad_alloc&) {
            return kListNoMemory;
        }
    }
    const int old = capacity_;
    capacity_ = n;
    int result = kListDone;
    for (int i = old; i < n; ++i) {
        if (i < count_) continue;
        if (items_[i] == nullptr) items_[i] = CreateItem(i);
        if (items_[i] == nullptr) result = kListNoItem;
    }
    return result;
}

int ControlList::Append(std::unique_ptr<ListItemBase> item) {
    if (capacity_ < count_ + 1 || static_cast<int>(items_.size()) < count_ + 1) {
        int r = Reserve((capacity_ > count_ ? capacity_ : count_) + kGrowth);
        if (r == kListNoMemory) return r;
    }
    // A slot made by CreateItem is replaced by the stored item.
    items_[count_].reset();
    StoreItem(std::move(item), count_);
    ++count_;
    RefillRows();
    return kListDone;
}

int ControlList::InsertAt(std::unique_ptr<ListItemBase> item, int index) {
    if (index < 0 || index >= count_) return kListBadIndex;
    if (count_ >= capacity_ || count_ >= static_cast<int>(items_.size())) {
        int r = Reserve((capacity_ > count_ ? capacity_ : count_) + kGrowth);
        if (r == kListNoMemory) return r;
    }
    items_[count_].reset();  // a spare made by CreateItem
    std::move_backward(items_.begin() + index, items_.begin() + count_, items_.begin() + count_ + 1);
    StoreItem(std::move(item), index);
    ++count_;
    RefillRows();
    return kListDone;
}

int ControlList::RemoveAt(int index) {
    if (index < 0 || index >= count_) return kListBadIndex;
    ListItemBase* item = items_[index].get();
    if (item != nullptr && item->GetPanel() != nullptr) item->GetPanel()->Detach();
    items_[index].reset();
    std::move(items_.begin() + index + 1, items_.begin() + count_, items_.begin() + index);
    items_[count_ - 1].reset();
    --count_;
    // The array keeps its room; the capacity counts one less, as before.
    --capacity_;
    if (capacity_ < count_) capacity_ = count_;
    if (selection_ >= count_) selection_ = count_ - 1;
    if (top_ >= count_ && count_ > 0) top_ = count_ - 1;
    RefillRows();
    return kListDone;
}

int ControlList::RemoveAll() {
    for (int i = 0; i < rowCount_; ++i) {
        if (rows_[i] != nullptr) rows_[i]->Detach();
    }
    items_.clear();
    count_ = capacity_ = top_ = 0;
    selection_ = 0;
    return kListDone;
}
