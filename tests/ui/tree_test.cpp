// The tree control: row numbering under the display root, expand and collapse by the
// expander column, scrolling, searches, and removal that must not leave the selection or
// the display root pointing at freed nodes; a bounded random run of tree operations.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/wcanvas.h"
#include "ui/gamewindow.h"
#include "ui/scrollbar.h"
#include "ui/tree.h"
#include "uifixture.h"

namespace {


class TreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.WritePack("menu/t.dat", {{"menu/t/scroll.tca", uitest::Tca(3, 8, 9, 0xF800)},
                                      {"menu/t/addsub.tca", uitest::Tca(3, 9, 9, 0x07E0)}});
        game.Register("menu/t.dat");
        // 200 x 120 at (0, 0): 10 visible rows of 12 pixels.
        tree = std::make_unique<TreeCtrl>(&wnd, 0, 0, 200, 120, "menu/t/scroll.tca", nullptr, 0);
    }
    TreeNode* Add(TreeNode* parent, const char* name) {
        auto owned = std::make_unique<TreeNode>(name);
        TreeNode* n = owned.get();
        tree->AddNode(parent, std::move(owned));
        return n;
    }
    // Names of the shown rows in order.
    std::vector<std::string> Rows() {
        std::vector<std::string> out;
        for (int r = 0; r < tree->GetShownRowCount(); ++r) {
            TreeNode* n = tree->GetDisplayRoot()->FindByRow(r);
            out.push_back(n != nullptr && n->GetName() != nullptr ? n->GetName() : "?");
        }
        return out;
    }
    // A press on row r at local x.
    int Press(int r, int x) { return tree->OnLButtonDown(1, P(x, r * 12 + 3)); }

    uitest::GameFolder game;
    GameWindowBase wnd{0, 0, 800, 600};
    std::unique_ptr<TreeCtrl> tree;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(TreeTest, ANewTreeShowsNothing) {
    EXPECT_EQ(tree->GetShownRowCount(), 0);
    EXPECT_EQ(tree->GetDisplayRoot(), tree->GetRoot());
    EXPECT_STREQ(tree->GetRoot()->GetName(), "Root");
    EXPECT_EQ(tree->GetVisibleRows(), 10);
    EXPECT_EQ(tree->GetScrollBar()->rect.x, 190);
    EXPECT_EQ(Press(0, 50), 1);
    EXPECT_EQ(tree->GetSelected(), nullptr);
    WCanvas canvas(300, 200);
    EXPECT_EQ(tree->Paint(&canvas), 1);
}

TEST_F(TreeTest, RowsFollowExpandedNodesInPreOrder) {
    TreeNode* a = Add(nullptr, "a");
    TreeNode* b = Add(nullptr, "b");
    TreeNode* a1 = Add(a, "a1");  // a is collapsed: no re-layout
    EXPECT_EQ(Rows(), (Names{"a", "b"}));
    EXPECT_EQ(a1->row, -1);
    EXPECT_EQ(a1->depth, 2);
    a->expanded = true;
    EXPECT_EQ(Rows(), (Names{"a", "b"}));  // until the next re-layout
    tree->Relayout();
    EXPECT_EQ(Rows(), (Names{"a", "a1", "b"}));
    Add(a1, "a1x");
    Add(b, "b1");
    EXPECT_EQ(Rows(), (Names{"a", "a1", "b"}));
    EXPECT_EQ(a->CountShown(), 2);
    // A subtree view: only what lies below the node, the node itself not drawn.
    EXPECT_EQ(tree->ShowSubtree(a), 1);
    EXPECT_EQ(Rows(), (Names{"a1"}));
    EXPECT_FALSE(b->expanded);
    tree->ShowAll();
    tree->Relayout();
    // ShowSubtree collapsed everything but the node it showed; the root opens again.
    EXPECT_EQ(Rows(), (Names{"a", "a1", "b"}));
    EXPECT_FALSE(tree->FindNodeByName("a1")->expanded);
}

TEST_F(TreeTest, TheExpanderColumnTogglesAndTheNameOnlySelects) {
    TreeNode* a = Add(nullptr, "alpha");
    Add(a, "child");
    TreeNode* leaf = Add(nullptr, "leaf");
    struct Case {
        const char* what;
        int row, x;
        bool expandedAfter;
        const char* selected;
    };
    // Depth 1: the expander column spans x 6 .. 18 (indent 12).
    const Case cases[] = {
        {"name", 0, 40, false, "alpha"},
        {"expander opens", 0, 12, true, "alpha"},
        {"the opened child", 1, 40, true, "child"},
        {"expander closes", 0, 6, false, "alpha"},
        {"left of the column", 0, 5, false, "alpha"},
        {"beyond the rows", 7, 40, false, "alpha"},
        {"leaf expander column only selects", 1, 12, false, "leaf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Press(c.row, c.x), 1) << c.what;
        EXPECT_EQ(a->expanded, c.expandedAfter) << c.what;
        ASSERT_NE(tree->GetSelected(), nullptr) << c.what;
        EXPECT_STREQ(tree->GetSelected()->GetName(), c.selected) << c.what;
    }
    EXPECT_EQ(tree->GetSelected(), leaf);
    EXPECT_EQ(tree->HighlightBar().GetW(), 4 * 6);
    EXPECT_EQ(tree->HighlightBar().GetH(), 12);
    // Outside the control: not taken; invisible: taken and ignored.
    EXPECT_EQ(tree->OnLButtonDown(1, P(300, 5)), 0);
    tree->SetVisible(false);
    EXPECT_EQ(Press(0, 40), 1);
    EXPECT_EQ(tree->GetSelected(), leaf);
}

TEST_F(TreeTest, ScrollingIsBoundByTheShownRows) {
    TreeNode* top = Add(nullptr, "top");
    top->expanded = true;
    for (int i = 0; i < 29; ++i) Add(top, ("n" + std::to_string(i)).c_str());
    ASSERT_EQ(tree->GetShownRowCount(), 30);
    EXPECT_EQ(tree->GetScrollBar()->GetRange(), 21);
    struct Case {
        int asked, stored, first;
    };
    const Case cases[] = {{25, 20, 20}, {-5, -5, 0}, {7, 7, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(tree->SetFirstRow(c.asked), c.stored);
        EXPECT_EQ(tree->GetFirstRow(), c.first);
    }
    tree->SetFirstRow(19);
    tree->ScrollDown();
    tree->ScrollDown();
    EXPECT_EQ(tree->GetFirstRow(), 20);
    tree->SetFirstRow(0);
    tree->ScrollUp();
    EXPECT_EQ(tree->GetFirstRow(), 0);
    // The scroll bar drives the first row: its thumb dragged to the end of the travel.
    ASSERT_EQ(tree->GetScrollBar()->GetTravel(), 60);
    EXPECT_EQ(tree->OnLButtonDown(1, P(195, 10)), 1);
    EXPECT_TRUE(tree->GetScrollBar()->IsDragging());
    EXPECT_EQ(tree->OnMouseMove(1, P(195, 70)), 1);
    EXPECT_EQ(tree->GetFirstRow(), 20);
    EXPECT_EQ(tree->OnLButtonUp(0, P(195, 70)), 1);
    WCanvas canvas(300, 200);
    tree->LoadImage("menu/t/addsub.tca");
    EXPECT_EQ(tree->Paint(&canvas), 1);
}

TEST_F(TreeTest, SearchesAndWalks) {
    TreeNode* a = Add(nullptr, "a");
    TreeNode* b = Add(nullptr, "b");
    TreeNode* a1 = Add(a, "x");
    TreeNode* b1 = Add(b, "x");
    Add(b1, "deep");
    EXPECT_EQ(tree->FindNodeByName("x"), a1);
    EXPECT_EQ(tree->FindNodeByName("deep")->depth, 3);
    EXPECT_EQ(tree->FindNodeByName("none"), nullptr);
    EXPECT_EQ(tree->FindNodeByName("Root"), nullptr);  // the root is not searched
    auto always = [](TreeNode*, void*) { return true; };
    auto named = [](TreeNode* n, void* d) { return std::strcmp(n->GetName(), static_cast<const char*>(d)) == 0; };
    EXPECT_EQ(tree->FindNodeAtDepth(1, always, nullptr), a);
    EXPECT_EQ(tree->FindNodeAtDepth(1, named, const_cast<char*>("x")), nullptr);  // only children of the root
    EXPECT_EQ(tree->FindNodeAtDepth(2, named, const_cast<char*>("x")), a1);
    EXPECT_EQ(tree->FindChild(nullptr, named, const_cast<char*>("b")), b);
    EXPECT_EQ(tree->FindChild(b, named, const_cast<char*>("x")), b1);
    int visited = 0;
    EXPECT_TRUE(tree->VisitAll([](TreeNode*, TreeCtrl*, void* d) { return ++*static_cast<int*>(d) > 0; }, tree.get(),
                               &visited));
    EXPECT_EQ(visited, 5);
    visited = 0;
    EXPECT_FALSE(tree->VisitAll([](TreeNode*, TreeCtrl*, void* d) { return ++*static_cast<int*>(d) < 2; },
                                tree.get(), &visited));
    EXPECT_EQ(visited, 2);
    visited = 0;
    tree->VisitAllShown([](TreeNode*, void* d, void*) { return ++*static_cast<int*>(d) > 0; }, &visited, nullptr);
    EXPECT_EQ(visited, 2);  // a and b are collapsed
    EXPECT_EQ(a1->GetRoot(), tree->GetRoot());
    EXPECT_EQ(a1->SetName(nullptr), 0);
    EXPECT_STREQ(a1->GetName(), "x");
}

// Removal never leaves the selection or the display root in freed memory (the tree's
// next paint and press would use them; AddressSanitizer watches in CI).
TEST_F(TreeTest, RemovingNodesMovesSelectionAndDisplayRootOut) {
    struct Case {
        const char* what;
        const char* selected;   // the node selected before
        const char* shown;      // the display root before (null: the root)
        const char* removed;
        const char* selectedAfter;  // null: none
        const char* shownAfter;     // null: the root
    };
    const Case cases[] = {
        {"the selected node", "a1", nullptr, "a1", nullptr, nullptr},
        {"an ancestor of the selection", "a1x", nullptr, "a", nullptr, nullptr},
        {"a sibling of the selection", "a1", nullptr, "b", "a1", nullptr},
        {"the display root", "a1", "a", "a", nullptr, nullptr},
        {"above the display root", "a1x", "a1", "a", nullptr, nullptr},
        {"inside the display root", "b", "a", "a1", "b", "a"},
    };
    for (const Case& c : cases) {
        tree->Reset();
        TreeNode* a = Add(nullptr, "a");
        TreeNode* a1 = Add(a, "a1");
        Add(a1, "a1x");
        Add(nullptr, "b");
        if (c.shown != nullptr) tree->ShowSubtree(tree->FindNodeByName(c.shown));
        tree->SetSelected(tree->FindNodeByName(c.selected));
        const int before = tree->NodeCount();
        tree->RemoveNode(tree->FindNodeByName(c.removed));
        EXPECT_EQ(tree->FindNodeByName(c.removed), nullptr) << c.what;
        EXPECT_LT(tree->NodeCount(), before) << c.what;
        TreeNode* selectedAfter = c.selectedAfter != nullptr ? tree->FindNodeByName(c.selectedAfter) : nullptr;
        TreeNode* shownAfter = c.shownAfter != nullptr ? tree->FindNodeByName(c.shownAfter) : tree->GetRoot();
        EXPECT_EQ(tree->GetSelected(), selectedAfter) << c.what;
        EXPECT_EQ(tree->GetDisplayRoot(), shownAfter) << c.what;
        EXPECT_TRUE(tree->GetRoot()->expanded);
        WCanvas canvas(300, 200);
        tree->Paint(&canvas);
        Press(0, 40);
        tree->Relayout();
        tree->Paint(&canvas);
    }
    // The root and foreign nodes are not removed.
    TreeNode stranger("x");
    tree->RemoveNode(&stranger);
    tree->RemoveNode(tree->GetRoot());
    EXPECT_STREQ(tree->GetRoot()->GetName(), "Root");
}

TEST_F(TreeTest, RemovingTheLastChildCollapsesItsParent) {
    TreeNode* a = Add(nullptr, "a");
    TreeNode* a1 = Add(a, "a1");
    a->expanded = true;
    tree->RemoveNode(a1);
    EXPECT_FALSE(a->expanded);
    EXPECT_EQ(a->ChildCount(), 0);
    EXPECT_EQ(tree->AddNode(nullptr, nullptr), 0);
    // A parent outside the tree takes nothing.
    TreeNode stranger("x");
    EXPECT_EQ(tree->AddNode(&stranger, std::make_unique<TreeNode>("y")), 0);
    EXPECT_EQ(stranger.ChildCount(), 0);
    EXPECT_EQ(tree->NodeCount(), 1);
}

// Random operations on a tree, with a paint and a press after each: nothing may reach a
// freed node (AddressSanitizer in CI) and the rows stay a numbering of the shown nodes.
TEST_F(TreeTest, RandomOperationsStayOnLiveNodes) {
    std::mt19937 rng(1213);
    WCanvas canvas(300, 200);
    tree->LoadImage("menu/t/addsub.tca");
    for (int step = 0; step < 1500; ++step) {
        std::vector<TreeNode*> nodes;
        tree->VisitAll(
            [](TreeNode* n, TreeCtrl*, void* d) {
                static_cast<std::vector<TreeNode*>*>(d)->push_back(n);
                return true;
            },
            tree.get(), &nodes);
        TreeNode* pick = nodes.empty() ? nullptr : nodes[rng() % nodes.size()];
        switch (rng() % 10) {
            case 0:
            case 1:
            case 2: Add(rng() % 3 == 0 ? nullptr : pick, ("n" + std::to_string(step)).c_str()); break;
            case 3: tree->RemoveNode(pick); break;
            case 4:
                if (pick != nullptr) {
                    pick->expanded = !pick->expanded;
                    tree->Relayout();
                }
                break;
            case 5: tree->SetSelected(pick); break;
            case 6:
                if (rng() % 3 == 0)
                    tree->ShowSubtree(pick);
                else
                    tree->ShowAll();
                break;
            case 7: tree->SetFirstRow(static_cast<int>(rng() % 40) - 5); break;
            case 8:
                if (rng() % 40 == 0) tree->Reset();
                break;
            default: Press(static_cast<int>(rng() % 12), static_cast<int>(rng() % 60)); break;
        }
        tree->Paint(&canvas);
        if (tree->GetSelected() != nullptr) {
            EXPECT_NE(tree->GetSelected()->GetName(), nullptr);
        }
        EXPECT_TRUE(tree->GetRoot()->Contains(tree->GetDisplayRoot()));
        if (step % 50 == 0) {
            tree->Relayout();
            for (int r = 0; r < tree->GetShownRowCount(); ++r)
                EXPECT_NE(tree->GetDisplayRoot()->FindByRow(r), nullptr);
        }
    }
}
