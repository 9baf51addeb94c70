#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ui/container.h"

namespace {

// A child that answers every event with a fixed value and counts the calls.
class Probe : public Control {
public:
    Probe(int answer, ControlNode* parent) : Control(nullptr, 0, 0, 10, 10, 0, parent), answer_(answer) {}
    int OnMouseMove(uint32_t, PackedPoint) override { return ++calls, answer_; }
    int OnLButtonDown(uint32_t, PackedPoint) override { return ++calls, answer_; }
    int OnLButtonUp(uint32_t, PackedPoint) override { return ++calls, answer_; }
    int OnChar(uint32_t, uint32_t) override { return ++calls, answer_; }
    int OnKeyDown(uint32_t, uint32_t) override { return ++calls, answer_; }
    int Draw(WCanvas*, int, int) override { return ++draws, 0; }
    int calls = 0, draws = 0;

private:
    int answer_;
};

class Box : public ControlContainer {
public:
    explicit Box(std::vector<int> answers) : ControlContainer(nullptr, 100, 100, 50, 50, nullptr, 0) {
        std::vector<Control*> kids;
        for (int answer : answers) {
            probes.push_back(std::make_unique<Probe>(answer, this));
            kids.push_back(probes.back().get());
        }
        SetChildren(std::move(kids));
    }
    int Refresh(int) override { return ++refreshes, 0; }
    std::vector<std::unique_ptr<Probe>> probes;
    int refreshes = 0;
};

TEST(ControlContainerTest, TheFirstChildThatTakesAnEventEndsTheSearch) {
    Box box({0, 7, 3});
    EXPECT_EQ(box.OnLButtonDown(0, MakePackedPoint(500, 500)), 7);
    EXPECT_EQ(box.probes[2]->calls, 0);
    // Nobody takes it: the container's own hit test answers.
    Box none({0, 0});
    EXPECT_EQ(none.OnMouseMove(0, MakePackedPoint(110, 110)), 1);
    EXPECT_EQ(none.OnMouseMove(0, MakePackedPoint(10, 10)), 0);
    // Hidden or disabled containers take nothing.
    box.SetVisible(false);
    EXPECT_EQ(box.OnLButtonUp(0, MakePackedPoint(110, 110)), 0);
}

TEST(ControlContainerTest, KeysNeedTheKeyboardFlag) {
    Box box({5});
    EXPECT_EQ(box.OnChar('a', 0), 0);
    EXPECT_EQ(box.OnKeyDown(13, 0), 0);
    EXPECT_EQ(box.probes[0]->calls, 0);
    box.SetAcceptsKeys(true);
    EXPECT_EQ(box.OnChar('a', 0), 5);
    EXPECT_EQ(box.OnKeyDown(13, 0), 5);
}

struct Item : ListItemBase {
    explicit Item(int v) : value(v) {}
    int value;
};

class Row : public ControlPanel {
public:
    Row() : ControlPanel(nullptr, 0, 0, 10, 10, nullptr, 0), owned_(std::make_unique<Probe>(0, this)) {
        probe = owned_.get();
        SetChildren({probe});
    }
    int Refresh(int) override { return 0; }
    Probe* probe;

private:
    std::unique_ptr<Probe> owned_;
};

class TestList : public ControlList {
public:
    explicit TestList(int rows) : ControlList(nullptr, 0, 0, 100, 100, nullptr, 0), n_(rows) { CreateRows(); }
    ~TestList() override { RemoveAll(); }
    int CreateRows() override {
        std::vector<ControlPanel*> panels;
        for (int i = 0; i < n_; ++i) {
            rows.push_back(std::make_unique<Row>());
            panels.push_back(rows.back().get());
        }
        SetRows(std::move(panels));
        SetupRows();
        return 0;
    }
    std::unique_ptr<ListItemBase> CreateItem(int) override { return nullptr; }
    int StoreItem(std::unique_ptr<ListItemBase> item, int index) override {
        ItemSlot(index) = std::move(item);
        return 0;
    }
    std::vector<std::unique_ptr<Row>> rows;

private:
    int n_;
};

TEST(ControlPanelTest, DrawsOnlyWhileAttached) {
    Row row;
    Item item(1);
    EXPECT_EQ(row.Attach(nullptr), kListNoItem);
    row.Draw(nullptr, 0, 255);
    EXPECT_EQ(row.probe->draws, 0);
    EXPECT_EQ(row.Attach(&item), kListDone);
    EXPECT_EQ(item.GetPanel(), &row);
    row.Draw(nullptr, 0, 255);
    EXPECT_EQ(row.probe->draws, 1);
    row.Detach();
    EXPECT_EQ(item.GetPanel(), nullptr);
    row.Draw(nullptr, 0, 255);
    EXPECT_EQ(row.probe->draws, 1);
}

TEST(ListItemBaseTest, RegisterAdvancesTheCounterEvenWhenTheIdIsSet) {
    Item a(0), b(0);
    EXPECT_EQ(a.Register(), 0);
    const int first = a.GetId();
    EXPECT_EQ(a.Register(), 1);  // already set: stays
    EXPECT_EQ(a.GetId(), first);
    b.Register();
    EXPECT_EQ(b.GetId(), first + 2);
}

TEST(ControlListTest, ScrollingAndSelection) {
    TestList list(6);
    for (int k = 0; k < 10; ++k) list.Append(std::make_unique<Item>(k));
    EXPECT_EQ(list.GetFreeRowCount(), 0);
    EXPECT_EQ(static_cast<Item*>(list.GetRowData(5))->value, 5);
    EXPECT_EQ(list.ScrollDown(20), 9);
    EXPECT_EQ(list.GetTop(), 9);
    EXPECT_EQ(list.GetFreeRowCount(), 5);  // only the last item is shown
    list.SetTop(2);
    EXPECT_EQ(list.ScrollUp(5), 2);
    EXPECT_EQ(list.GetTop(), 0);
    EXPECT_EQ(list.Select(8), kListDone);
    EXPECT_EQ(list.GetTop(), 8);
    EXPECT_EQ(static_cast<Item*>(list.GetRowData(0))->value, 8);
    EXPECT_EQ(list.Select(-1), kListBadArgument);
    EXPECT_EQ(list.Select(10), kListBadArgument);
    EXPECT_EQ(list.GetSelection(), 8);
}

TEST(ControlListTest, GrowsByThirtyAndRemovesSafely) {
    TestList list(6);
    for (int k = 0; k < 30; ++k) list.Append(std::make_unique<Item>(k));
    EXPECT_EQ(list.GetCapacity(), 30);
    list.Append(std::make_unique<Item>(30));
    EXPECT_EQ(list.GetCapacity(), 60);
    EXPECT_EQ(list.InsertAt(std::make_unique<Item>(-1), 0), kListDone);
    EXPECT_EQ(static_cast<Item*>(list.GetItem(0))->value, -1);
    EXPECT_EQ(static_cast<Item*>(list.GetItem(1))->value, 0);
    EXPECT_EQ(static_cast<Item*>(list.GetItem(31))->value, 30);
    EXPECT_EQ(list.InsertAt(std::make_unique<Item>(0), 99), kListBadIndex);
    EXPECT_EQ(list.RemoveAt(-1), kListBadIndex);
    EXPECT_EQ(list.RemoveAt(0), kListDone);  // shown in row 0: detached first
    EXPECT_EQ(static_cast<Item*>(list.GetRowData(0))->value, 0);
    EXPECT_EQ(list.GetCount(), 31);
    EXPECT_EQ(list.RemoveAll(), kListDone);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetFreeRowCount(), 6);
}

}  // namespace
