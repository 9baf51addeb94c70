/*
 * Checks how a container passes pointer and key events to its children. A box is built from a list
 * of fixed answers, one probe for each, and the probes count their calls, so a test sees both
 * whose answer came back and who was never asked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ui/container.h"

namespace {

// A child that answers every event with a fixed value and counts the calls.
class Probe : public Control {
public:
    Probe(int answer, ControlNode* parent) : Control(nullptr, 0, 0, 10, 10, 0, parent), answer_(answer) {}
    // The comma counts the call first and then returns the fixed answer; 0 means the event was not
    // taken.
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

class ContainerBox : public ControlContainer {
public:
    explicit ContainerBox(std::vector<int> answers) : ControlContainer(nullptr, 100, 100, 50, 50, nullptr, 0) {
        std::vector<Control*> kids;
        for (int answer : answers) {
            probes.push_back(std::make_unique<Probe>(answer, this));
            kids.push_back(probes.back().get());
        }
        // The container gets plain pointers, while the probes stay owned by the box.
        SetChildren(std::move(kids));
    }
    int Refresh(int) override { return ++refreshes, 0; }
    std::vector<std::unique_ptr<Probe>> probes;
    int refreshes = 0;
};

TEST(ControlContainerTest, TheFirstChildThatTakesAnEventEndsTheSearch) {
    ContainerBox box({0, 7, 3});
    // The point is far outside the box, yet the second child's 7 comes back: children are asked
    // before the container's own hit test.
    EXPECT_EQ(box.OnLButtonDown(0, MakePackedPoint(500, 500)), 7);
    EXPECT_EQ(box.probes[2]->calls, 0);
    // Nobody takes it: the container's own hit test answers.
    ContainerBox none({0, 0});
    EXPECT_EQ(none.OnMouseMove(0, MakePackedPoint(110, 110)), 1);
    EXPECT_EQ(none.OnMouseMove(0, MakePackedPoint(10, 10)), 0);
    // Hidden or disabled containers take nothing.
    box.SetVisible(false);
    EXPECT_EQ(box.OnLButtonUp(0, MakePackedPoint(110, 110)), 0);
}

TEST(ControlContainerTest, KeysNeedTheKeyboardFlag) {
    ContainerBox box({5});
    EXPECT_EQ(box.OnChar('a', 0), 0);
    EXPECT_EQ(box.OnKeyDown(13, 0), 0);
    // Without the flag the child is not even asked, although it would have answered 5.
    EXPECT_EQ(box.probes[0]->calls, 0);
    box.SetAcceptsKeys(true);
    EXPECT_EQ(box.OnChar('a', 0), 5);
    EXPECT_EQ(box.OnKeyDown(13, 0), 5);
}

}  // namespace
