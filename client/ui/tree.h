#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/wbitmap.h"
#include "ui/control.h"

class WCanvas;
class WFont;
class TcaAnimation;
class ScrollBar;
class TreeCtrl;

class TreeNode;
// Walks: false stops the walk.
using TreeVisitFn = bool (*)(TreeNode* node, TreeCtrl* tree, void* data);
using TreeShownVisitFn = bool (*)(TreeNode* node, void* data1, void* data2);
using TreePredicate = bool (*)(TreeNode* node, void* data);

// A node of a tree control: a name, a colour and owned children.
class TreeNode {
public:
    TreeNode() = default;
    explicit TreeNode(const char* name, uint32_t colour = 0);
    virtual ~TreeNode();
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    // Copies the name; returns its length (0 for null, the name unchanged).
    int SetName(const char* name);
    const char* GetName() const { return name_.get(); }
    uint32_t GetColor() const { return colour_; }
    void SetColor(uint32_t rgb) { colour_ = rgb; }
    TreeNode* GetParent() const { return parent_; }
    TreeNode* GetChild(int i) const { return i >= 0 && i < ChildCount() ? children_[i].get() : nullptr; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    bool HasChildren() const { return !children_.empty(); }
    // Takes the child (null: nothing).
    void AddChild(std::unique_ptr<TreeNode> child);
    // Detaches the child and hands it back (null when it is none of this node's); a node
    // left without children collapses.
    std::unique_ptr<TreeNode> RemoveChild(TreeNode* child);
    // 1 + the shown descendants (children of expanded nodes).
    int CountShown() const;
    bool Visit(TreeVisitFn fn, TreeCtrl* tree, void* data);
    bool VisitShown(TreeShownVisitFn fn, void* data1, void* data2);
    // The shown node with that row in this node's shown subtree, or null.
    TreeNode* FindByRow(int row);
    TreeNode* GetRoot();
    // True when node is this node or lies below it.
    bool Contains(const TreeNode* node) const;

    bool expanded = false;
    int32_t depth = 0;
    int32_t row = -1;  // among the shown rows; -1 when not shown
    void* user = nullptr;

private:
    std::unique_ptr<char[]> name_;  // null until a name is set
    uint32_t colour_ = 0;
    TreeNode* parent_ = nullptr;
    std::vector<std::unique_ptr<TreeNode>> children_;
};

// A tree of nodes shown as indented rows with expander pictures, a vertical scroll bar
// at the right edge, a highlighted selected node and an optional display root that
// limits the view to one subtree (the display root itself is never drawn).
class TreeCtrl : public Control {
public:
    TreeCtrl(GameWindowBase* owner, int x, int y, int w, int h, const char* thumbPath, ControlNode* parent,
             uint32_t style);
    ~TreeCtrl() override;

    int OnMouseMove(uint32_t msg, PackedPoint point) override;
    int OnLButtonUp(uint32_t msg, PackedPoint point) override;
    int OnLButtonDown(uint32_t msg, PackedPoint point) override;
    int OnChar(uint32_t, uint32_t) override { return 0; }
    int OnKeyDown(uint32_t, uint32_t) override { return 0; }
    int Paint(WCanvas* canvas) override;
    int Draw(WCanvas* canvas, int, int) override { return Paint(canvas); }

    // Takes the node under parent (null: the root); 0 for a null node or a parent outside
    // the tree (the node is dropped), otherwise the re-layout's result when the parent is
    // expanded (else 1).
    int AddNode(TreeNode* parent, std::unique_ptr<TreeNode> node);
    // Deletes the node with its subtree. A selection or display root inside it is moved
    // out first: the selection is cleared, the display root moves to the node's parent.
    void RemoveNode(TreeNode* node);
    void Reset();
    void LoadImage(const char* path);

    // Numbers the shown rows again; returns the shown row count.
    int Relayout();
    int SetFirstRow(int row);
    void ScrollUp();
    void ScrollDown();
    int ShowSubtree(TreeNode* node);
    // The whole tree again (no re-layout). The root is expanded too: ShowSubtree collapsed
    // it, and the root is never drawn, so nothing could open it again.
    void ShowAll() {
        displayRoot_ = root_.get();
        root_->expanded = true;
    }
    void SetSelected(TreeNode* node);
    void SetHighlightColor(uint32_t rgb);
    // Collapses every node, selects this one and expands it when it has children.
    void SelectNode(TreeNode* node);

    TreeNode* FindNodeByName(const char* name) const;
    TreeNode* FindNodeAtDepth(int depth, TreePredicate pred, void* data) const;
    TreeNode* FindChild(TreeNode* parent, TreePredicate pred, void* data) const;
    bool VisitAll(TreeVisitFn fn, TreeCtrl* tree, void* data);
    bool VisitAllShown(TreeShownVisitFn fn, void* data1, void* data2);
    // Draws the connecting lines of an expanded node and its children (not used by Paint).
    bool DrawLines(WCanvas* canvas, TreeNode* node);

    TreeNode* GetRoot() const { return root_.get(); }
    TreeNode* GetDisplayRoot() const { return displayRoot_; }
    TreeNode* GetSelected() const { return selected_; }
    int GetFirstRow() const { return firstRow_; }
    int GetVisibleRows() const { return visibleRows_; }
    int GetShownRowCount() const { return shownRows_; }
    int GetRowHeight() const { return rowHeight_; }
    int GetIndent() const { return indent_; }
    int NodeCount() const { return static_cast<int>(allNodes_.size()); }
    ScrollBar* GetScrollBar() const { return scrollBar_.get(); }
    const WBitmap& HighlightBar() const { return highlightBar_; }
    TcaAnimation* GetImage() const { return expander_.get(); }
    void SetLineColor(uint32_t rgb) { lineColour_ = rgb; }
    void SetSelectedTextColor(uint32_t rgb) { selectedTextColour_ = rgb; }

    // The font of every tree (12 pixels), alive while a tree exists.
    static WFont* TreeFont();
    static int TreeFontHeight();

private:
    bool Owns(const TreeNode* node) const { return node != nullptr && root_ != nullptr && root_->Contains(node); }
    // Draws a node and its shown subtree; returns the rows drawn and counts down remaining.
    int DrawNode(WCanvas* canvas, TreeNode* node, int& remaining);
    static void OnScroll(void* tree, int position, int offset);
    int Inside(PackedPoint point) const;

    std::unique_ptr<TreeNode> root_;
    TreeNode* displayRoot_;
    std::vector<TreeNode*> allNodes_;
    uint32_t lineColour_ = 0;
    int32_t rowHeight_;
    int32_t firstRow_ = 0;
    int32_t visibleRows_;
    int32_t lastLineX_ = 0, lastLineY_ = 0;
    int32_t shownRows_ = 0;
    int32_t indent_;
    int32_t expanderNesting_ = 0;
    TreeNode* selected_ = nullptr;
    uint32_t selectedTextColour_ = 0xFFFFFF;
    uint32_t highlightColour_ = 0x0000C0;
    WBitmap highlightBar_;
    std::unique_ptr<TcaAnimation> expander_;
    std::unique_ptr<ScrollBar> scrollBar_;
};
