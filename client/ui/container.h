#pragma once
#include <cstdint>

#include "ui/control.h"

// A control owning a fixed array of children: pointer and key events go to them in
// order (the first that takes one ends the search), drawing draws them all. The derived
// control builds the array and deletes the children; the container frees the array.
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
    int GetChildCount() const { return childCount_; }
    Control* GetChild(int i) const { return i >= 0 && i < childCount_ ? children_[i] : nullptr; }

protected:
    // Gives the container its array (new[]'d; the container deletes the array, not the
    // children).
    void SetChildren(Control** children, int count) {
        delete[] children_;
        children_ = children;
        childCount_ = children != nullptr ? count : 0;
    }

private:
    template <class Fn>
    int Pointer(PackedPoint point, Fn fn);

    uint8_t acceptsKeys_ = 0;
    Control** children_ = nullptr;
    int32_t childCount_ = 0;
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

// A list of data items shown through a fixed set of row panels from a first shown item.
// Concrete lists make the rows (CreateRows), the items (CreateItem) and store them
// (StoreItem).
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
    virtual int Append(ListItemBase* item);
    virtual int InsertAt(ListItemBase* item, int index);
    virtual ListItemBase* CreateItem(int index) = 0;
    virtual int RemoveAll();
    virtual int RemoveAt(int index);
    virtual int OnRowEvent(int a, int b) { return 1; }
    virtual void RefillRows();
    virtual int Reserve(int n);
    virtual int StoreItem(ListItemBase* item, int index) = 0;

    bool GetFlag() const { return flag_ != 0; }
    int GetCount() const { return count_; }
    int GetCapacity() const { return capacity_; }
    ListItemBase* GetItem(int index) const { return index >= 0 && index < count_ ? items_[index] : nullptr; }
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
    // The derived list's rows (new[]'d array, owned by the list; the panels are the
    // derived list's to delete).
    void SetRows(ControlPanel** rows, int count) {
        delete[] rows_;
        rows_ = rows;
        rowCount_ = rows != nullptr ? count : 0;
    }
    // The item slot array, for StoreItem.
    ListItemBase** Items() { return items_; }

private:
    template <class Fn>
    int RowEvent(Fn fn);

    uint8_t flag_ = 0;
    int32_t top_ = 0, rowCount_ = 0, count_ = 0, capacity_ = 0, selection_ = -1, hovered_ = -1;
    int32_t allocated_ = 0;  // entries of the item array (capacity may count fewer)
    ListItemBase** items_ = nullptr;
    ControlPanel** rows_ = nullptr;
};
