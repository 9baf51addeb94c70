#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "ui/control.h"

// A control with a fixed list of children: pointer and key events go to them in order
// (the first that takes one ends the search), drawing draws them all. The derived control
// owns the children and names them to the container.
class ControlContainer : public Control {
public:
    ControlContainer(GameWindowBase* owner, int x, int y, int w, int h, ControlNode* parent, uint32_t style);
    ~ControlContainer() override;

    int OnMouseMove(uint32_t msg, PackedPoint point) override;
    int OnLButtonUp(uint32_t msg, PackedPoint point) override;
    int OnLButtonDown(uint32_t msg, PackedPoint point) override;
    int OnChar(uint32_t ch, uint32_t keyData) override;
    int OnKeyDown(uint32_t key, uint32_t keyData) override;
    int Draw(WCanvas* canvas, int mode, int alpha) override;
    virtual void SetAcceptsKeys(bool on) { acceptsKeys_ = on ? 1 : 0; }
    virtual int Refresh(int how) = 0;
    virtual int UpdateState(uint32_t msg, PackedPoint point) { return 1; }
    virtual void Setup() {}

    bool AcceptsKeys() const { return acceptsKeys_ != 0; }
    int GetChildCount() const { return static_cast<int>(children_.size()); }
    Control* GetChild(int i) const { return i >= 0 && i < GetChildCount() ? children_[i] : nullptr; }

protected:
    // The children the events go to, in order.
    void SetChildren(std::vector<Control*> children) { children_ = std::move(children); }

private:
    template <class Fn>
    int Pointer(PackedPoint point, Fn fn);

    uint8_t acceptsKeys_ = 0;
    std::vector<Control*> children_;
};

class ControlPanel;

// A data record shown by a row of a ControlList. Ids come from one process-wide counter.
class ListItemBase {
public:
    virtual ~ListItemBase() = default;
    // SetId with the counter; the counter advances in every case.
    virtual int Register();
    // 0, or 1 when an id is already set (it stays).
    virtual int SetId(int id);
    int GetId() const { return id_; }
    ControlPanel* GetPanel() const { return panel_; }
    void SetPanel(ControlPanel* panel) { panel_ = panel; }

private:
    ControlPanel* panel_ = nullptr;
    int32_t id_ = -1;
};

// Result codes of the lists and panels.
enum ListResult : int { kListDone = 0, kListBadArgument = 1, kListBadIndex = 2, kListNoItem = 3, kListNoMemory = 4 };

// A container attached to one data item; it draws only while attached.
class ControlPanel : public ControlContainer {
public:
    ControlPanel(GameWindowBase* owner, int x, int y, int w, int h, ControlNode* parent, uint32_t style);
    ~ControlPanel() override;
    int Draw(WCanvas* canvas, int mode, int alpha) override;
    virtual int Attach(ListItemBase* data);
    virtual int Detach();
    ListItemBase* GetData() const { return data_; }
    void SetMark(bool on) { mark_ = on ? 1 : 0; }
    bool GetMark() const { return mark_ != 0; }

private:
    ListItemBase* data_ = nullptr;
    uint8_t mark_ = 0;
};

// A list of data items, owned by the list, shown through a fixed set of row panels from
// a first shown item. Concrete lists make the rows (CreateRows; they own the panels), the
// items (CreateItem) and store them (StoreItem).
class ControlList : public Control {
public:
    static constexpr int kGrowth = 30;

    ControlList(GameWindowBase* owner, int x, int y, int w, int h, ControlNode* parent, uint32_t style);
    ~ControlList() override;

    int OnMouseMove(uint32_t msg, PackedPoint point) override;
    int OnLButtonUp(uint32_t msg, PackedPoint point) override;
    int OnLButtonDown(uint32_t msg, PackedPoint point) override;
    int OnChar(uint32_t ch, uint32_t keyData) override;
    int OnKeyDown(uint32_t key, uint32_t keyData) override;
    int Paint(WCanvas* canvas) override;
    int Draw(WCanvas* canvas, int mode, int alpha) override;

    virtual int CreateRows() = 0;
    virtual void SetFlag(bool on) { flag_ = on ? 1 : 0; }
    virtual void SetTop(int index);
    virtual int Select(int index);
    virtual int ScrollUp(int n);
    virtual int ScrollDown(int n);
    virtual int SetupRows();
    virtual int Append(std::unique_ptr<ListItemBase> item);
    virtual int InsertAt(std::unique_ptr<ListItemBase> item, int index);
    virtual std::unique_ptr<ListItemBase> CreateItem(int index) = 0;
    virtual int RemoveAll();
    virtual int RemoveAt(int index);
    virtual int OnRowEvent(int a, int b) { return 1; }
    virtual void RefillRows();
    virtual int Reserve(int n);
    // Puts the item in the empty slot at index (ItemSlot).
    virtual int StoreItem(std::unique_ptr<ListItemBase> item, int index) = 0;

    bool GetFlag() const { return flag_ != 0; }
    int GetCount() const { return count_; }
    int GetCapacity() const { return capacity_; }
    ListItemBase* GetItem(int index) const { return index >= 0 && index < count_ ? items_[index].get() : nullptr; }
    ControlPanel* GetRow(int index) const { return index >= 0 && index < rowCount_ ? rows_[index] : nullptr; }
    ListItemBase* GetRowData(int row) const { return GetRow(row) ? GetRow(row)->GetData() : nullptr; }
    int GetFreeRowCount() const;
    int GetTop() const { return top_; }
    int GetSelection() const { return selection_; }
    int GetSelectedId() const { return GetItem(selection_) ? GetItem(selection_)->GetId() : -1; }
    int GetHovered() const { return hovered_; }
    void SetHovered(int row) { hovered_ = row; }
    int GetRowCount() const { return rowCount_; }

protected:
    // The derived list's row panels, in order.
    void SetRows(std::vector<ControlPanel*> rows) {
        rows_ = std::move(rows);
        rowCount_ = static_cast<int32_t>(rows_.size());
    }
    // An item slot, for StoreItem.
    std::unique_ptr<ListItemBase>& ItemSlot(int index) { return items_[static_cast<size_t>(index)]; }

private:
    template <class Fn>
    int RowEvent(Fn fn);

    uint8_t flag_ = 0;
    int32_t top_ = 0, rowCount_ = 0, count_ = 0, capacity_ = 0, selection_ = -1, hovered_ = -1;
    // The item slots (capacity may count fewer); spares made by CreateItem wait past count_.
    std::vector<std::unique_ptr<ListItemBase>> items_;
    std::vector<ControlPanel*> rows_;
};
