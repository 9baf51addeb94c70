/*
 * Keeps a tree of owned nodes and shows the open part of it as numbered rows beside a scroll bar.
 * Relayout joins the two halves: it walks the shown nodes below the display root and stores a row
 * number in them, and painting, hit testing and scrolling work from those numbers. A change to the
 * expanded flags or the display root therefore needs a Relayout before the rows are right again.
 * The selected node, the display root and the flat node list are borrowed pointers into the tree
 * under root_, so removal and reset must keep them in step.
 */
#include "ui/tree.h"

#include <algorithm>
#include <cstring>

#include "core/tcimage.h"
#include "engine/wcanvas.h"
#include "engine/wfont.h"
#include "engine/wprim.h"
#include "ui/fontcache.h"
#include "ui/scrollbar.h"
#include "ui/textpainter.h"

namespace {

struct TreeFontState {
    OwnedFont owned;
    WFont* font = nullptr;
    int height = 12;
    int trees = 0;
};
TreeFontState g_treeFont;

void AcquireTreeFont() {
    // The count goes up even on the early return, so each constructor matches one release. A null
    // font lets a later tree try again.
    if (g_treeFont.trees++ > 0 && g_treeFont.font != nullptr) return;
    // "宋体" even in the traditional display.
    g_treeFont.owned.MakeOrBlank(PlainFontDesc(12, kFwNormal, false));
    g_treeFont.font = g_treeFont.owned.Get();
    g_treeFont.height = 12;
}

void ReleaseTreeFont() {
    if (--g_treeFont.trees > 0) return;
    g_treeFont.trees = 0;
    g_treeFont.owned.Reset();
    g_treeFont.font = nullptr;
}

bool ClearRow(TreeNode* node, TreeCtrl*, void*) {
    node->row = -1;
    return true;
}

bool Collapse(TreeNode* node, TreeCtrl*, void*) {
    node->expanded = false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- TreeNode

TreeNode::TreeNode(const char* name, uint32_t colour) : colour_(colour) { SetName(name); }

TreeNode::~TreeNode() = default;

int TreeNode::SetName(const char* name) {
    if (name == nullptr) return 0;
    const size_t n = std::strlen(name);
    auto copy = std::make_unique<char[]>(n + 1);
    std::memcpy(copy.get(), name, n + 1);
    name_ = std::move(copy);
    return static_cast<int>(n);
}

void TreeNode::AddChild(std::unique_ptr<TreeNode> child) {
    if (child == nullptr) return;
    if (children_.capacity() == children_.size()) children_.reserve(children_.size() + 8);
    child->parent_ = this;
    // Only the child itself gets a depth here, so attach a parent to the tree before giving it
    // children, or their depths stay relative to its old position.
    child->depth = depth + 1;
    children_.push_back(std::move(child));
}

std::unique_ptr<TreeNode> TreeNode::RemoveChild(TreeNode* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const std::unique_ptr<TreeNode>& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    // Moving the pointer out first leaves an empty slot, so the erase does not delete the node.
    std::unique_ptr<TreeNode> detached = std::move(*it);
    children_.erase(it);
    detached->parent_ = nullptr;
    if (children_.empty()) expanded = false;
    return detached;
}

int TreeNode::CountShown() const {
    int n = 1;
    if (expanded)
        for (const auto& c : children_) n += c->CountShown();
    return n;
}

// Pre-order walk that enters collapsed branches too. The index loop reads the size afresh on each
// step, so fn may append children to a node being walked.
bool TreeNode::Visit(TreeVisitFn fn, TreeCtrl* tree, void* data) {
    if (!fn(this, tree, data)) return false;
    for (size_t i = 0; i < children_.size(); ++i)
        if (!children_[i]->Visit(fn, tree, data)) return false;
    return true;
}

bool TreeNode::VisitShown(TreeShownVisitFn fn, void* data1, void* data2) {
    if (!fn(this, data1, data2)) return false;
    if (expanded)
        for (size_t i = 0; i < children_.size(); ++i)
            if (!children_[i]->VisitShown(fn, data1, data2)) return false;
    return true;
}

// Relies on the numbers from the last Relayout and does not search collapsed branches. Pass 0 or
// more, because -1 also marks nodes that are not shown.
TreeNode* TreeNode::FindByRow(int r) {
    if (row == r) return this;
    if (!expanded) return nullptr;
    for (const auto& c : children_)
        if (TreeNode* hit = c->FindByRow(r)) return hit;
    return nullptr;
}

TreeNode* TreeNode::GetRoot() {
    TreeNode* n = this;
    while (n->parent_ != nullptr) n = n->parent_;
    return n;
}

bool TreeNode::Contains(const TreeNode* node) const {
    for (const TreeNode* n = node; n != nullptr; n = n->parent_)
        if (n == this) return true;
    return false;
}

// ---------------------------------------------------------------- TreeCtrl

WFont* TreeCtrl::TreeFont() { return g_treeFont.font; }
int TreeCtrl::TreeFontHeight() { return g_treeFont.height; }

TreeCtrl::TreeCtrl(GameWindowBase* owner, int x, int y, int w, int h, const char* thumbPath, ControlNode* parent,
                   uint32_t style)
    : Control(owner, x, y, w, h, style, parent), root_(std::make_unique<TreeNode>("Root")) {
    root_->expanded = true;
    displayRoot_ = root_.get();
    allNodes_.reserve(80);
    AcquireTreeFont();
    // The font must be acquired before this, since row height and indent come from it. At height
    // 12 a control 100 pixels tall gets 100 / 12 = 8 whole rows.
    rowHeight_ = g_treeFont.height;
    indent_ = g_treeFont.height;
    visibleRows_ = rect.height / rowHeight_;
    scrollBar_ =
        std::make_unique<ScrollBar>(owner, rect.width - 10, 0, 10, rect.height, thumbPath, ScrollBar::kVertical, this);
    scrollBar_->SetChangeTarget(this);
    scrollBar_->SetChangeCallback(&TreeCtrl::OnScroll, 0);
    scrollBar_->SetRange(0);
    scrollBar_->SetPos(0);
}

TreeCtrl::~TreeCtrl() { ReleaseTreeFont(); }

void TreeCtrl::OnScroll(void* tree, int position, int) { static_cast<TreeCtrl*>(tree)->SetFirstRow(position); }

void TreeCtrl::LoadImage(const char* path) {
    if (path == nullptr) return;
    auto a = std::make_unique<TcaAnimation>();
    if (a->Load(path) != 0 || a->frameCount <= 0 || a->frames == nullptr) return;
    expander_ = std::move(a);
    rect.dirty = 1;
}

int TreeCtrl::AddNode(TreeNode* parent, std::unique_ptr<TreeNode> node) {
    if (node == nullptr) return 0;
    if (parent == nullptr) parent = root_.get();
    if (!Owns(parent)) return 0;
    allNodes_.push_back(node.get());
    parent->AddChild(std::move(node));
    rect.dirty = 1;
    return parent->expanded ? Relayout() : 1;
}

void TreeCtrl::RemoveNode(TreeNode* node) {
    if (node == nullptr || node == root_.get() || !Owns(node)) return;
    // Nothing may keep pointing into the subtree that goes.
    if (selected_ != nullptr && node->Contains(selected_)) SetSelected(nullptr);
    if (node->Contains(displayRoot_)) displayRoot_ = node->GetParent();
    std::unique_ptr<TreeNode> gone = node->GetParent()->RemoveChild(node);
    // gone keeps the subtree alive through this sweep, because Contains climbs the parent links of
    // the listed nodes and would otherwise read deleted ones.
    allNodes_.erase(std::remove_if(allNodes_.begin(), allNodes_.end(),
                                   [node](const TreeNode* n) { return node->Contains(n); }),
                    allNodes_.end());
    gone.reset();
    // RemoveChild closes a node that lost its last child, and the root has no expander with which
    // a user could reopen it.
    root_->expanded = true;
    rect.dirty = 1;
}

void TreeCtrl::Reset() {
    SetSelected(nullptr);
    allNodes_.clear();
    root_ = std::make_unique<TreeNode>("Root");
    root_->expanded = true;
    displayRoot_ = root_.get();
    shownRows_ = 0;
    firstRow_ = 0;
    rect.dirty = 1;
}

int TreeCtrl::Relayout() {
    // Numbers are wiped from the real root down, so nodes that are now hidden or outside the
    // display root cannot answer to an old row.
    root_->Visit(ClearRow, this, nullptr);
    // Counting from -1 gives the display root -1 and its first child row 0. With children A and B,
    // and A open over A1 and A2, the rows are A 0, A1 1, A2 2, B 3, and next ends at 4.
    int next = -1;
    displayRoot_->VisitShown(
        [](TreeNode* n, void* counter, void*) {
            n->row = (*static_cast<int*>(counter))++;
            return true;
        },
        &next, nullptr);
    shownRows_ = next;  // the display root took -1
    // One position for each possible first row: 20 shown rows in a view of 8 give 13, for first
    // rows 0 to 12.
    const int range = shownRows_ - visibleRows_ + 1;
    scrollBar_->SetRange(range);
    if (scrollBar_->PosFromThumb() >= scrollBar_->GetRange()) {
        scrollBar_->SetPos(range - visibleRows_);
        SetFirstRow(range - visibleRows_);
    }
    rect.dirty = 1;
    return shownRows_;
}

int TreeCtrl::SetFirstRow(int r) {
    // The result is capped at the last full page but may be negative, while firstRow_ stops at 0:
    // with 4 rows in a view of 8, SetFirstRow(2) returns -4 and stores 0.
    const int most = shownRows_ - visibleRows_;
    if (r > most) r = most;
    const int stored = r;
    firstRow_ = r < 0 ? 0 : r;
    rect.dirty = 1;
    return stored;
}

void TreeCtrl::ScrollDown() {
    if (firstRow_ + 1 <= shownRows_ - visibleRows_) ++firstRow_;
    rect.dirty = 1;
}

void TreeCtrl::ScrollUp() {
    if (firstRow_ > 0) --firstRow_;
    rect.dirty = 1;
}

int TreeCtrl::ShowSubtree(TreeNode* node) {
    if (!Owns(node)) return 0;
    // The collapse must come before the node is opened, and Relayout last, since it numbers only
    // below open nodes.
    root_->Visit(Collapse, this, nullptr);
    displayRoot_ = node;
    if (node->HasChildren()) node->expanded = true;
    return Relayout();
}

void TreeCtrl::SelectNode(TreeNode* node) {
    if (!Owns(node)) return;
    root_->Visit(Collapse, this, nullptr);
    root_->expanded = true;
    SetSelected(node);
    if (node->HasChildren()) node->expanded = true;
    Relayout();
}

// Takes null or a node of this tree, without checking. The bar is sized for the name as it is now,
// so call this again after renaming the selected node.
void TreeCtrl::SetSelected(TreeNode* node) {
    selected_ = node;
    highlightBar_.Destroy();
    const int fh = g_treeFont.height;
    if (node != nullptr && node->GetName() != nullptr) {
        // Half the font height per byte: an 8-byte name at height 12 gives 8 * 12 / 2 = 48 pixels.
        // An empty name gives 0 and no bar.
        const int w = static_cast<int>(std::strlen(node->GetName())) * fh / 2;
        if (w > 0 && highlightBar_.Create(w, fh)) highlightBar_.Clear(PainterPixel(highlightColour_));
    }
    rect.dirty = 1;
}

void TreeCtrl::SetHighlightColor(uint32_t rgb) {
    highlightColour_ = rgb;
    if (highlightBar_.IsValid()) highlightBar_.Clear(PainterPixel(rgb));
    rect.dirty = 1;
}

TreeNode* TreeCtrl::FindNodeByName(const char* name) const {
    if (name == nullptr) return nullptr;
    struct Search {
        const char* name;
        TreeNode* hit;
    } s{name, nullptr};
    // Starts below the root, so the root's own name is never matched. Returning false ends the
    // walk of one branch, and the test of hit ends this loop.
    for (int i = 0; i < root_->ChildCount() && s.hit == nullptr; ++i)
        root_->GetChild(i)->Visit(
            [](TreeNode* n, TreeCtrl*, void* d) {
                auto* st = static_cast<Search*>(d);
                if (n->GetName() != nullptr && std::strcmp(n->GetName(), st->name) == 0) {
                    st->hit = n;
                    return false;
                }
                return true;
            },
            nullptr, &s);
    return s.hit;
}

TreeNode* TreeCtrl::FindNodeAtDepth(int depth, TreePredicate pred, void* data) const {
    if (pred == nullptr) return nullptr;
    for (TreeNode* n : allNodes_)
        if (n->depth == depth && pred(n, data)) return n;
    return nullptr;
}

TreeNode* TreeCtrl::FindChild(TreeNode* parent, TreePredicate pred, void* data) const {
    if (pred == nullptr) return nullptr;
    if (parent == nullptr) parent = root_.get();
    for (int i = 0; i < parent->ChildCount(); ++i)
        if (pred(parent->GetChild(i), data)) return parent->GetChild(i);
    return nullptr;
}

bool TreeCtrl::VisitAll(TreeVisitFn fn, TreeCtrl* tree, void* data) {
    if (fn == nullptr) return true;
    for (int i = 0; i < root_->ChildCount(); ++i)
        if (!root_->GetChild(i)->Visit(fn, tree, data)) return false;
    return true;
}

bool TreeCtrl::VisitAllShown(TreeShownVisitFn fn, void* data1, void* data2) {
    if (fn == nullptr || !displayRoot_->expanded) return true;
    for (int i = 0; i < displayRoot_->ChildCount(); ++i)
        if (!displayRoot_->GetChild(i)->VisitShown(fn, data1, data2)) return false;
    return true;
}

int TreeCtrl::Inside(PackedPoint point) const {
    const int lx = PackedX(point) - GetScreenX(), ly = PackedY(point) - GetScreenY();
    return lx >= 0 && lx <= rect.width && ly >= 0 && ly <= rect.height;
}

int TreeCtrl::OnLButtonDown(uint32_t msg, PackedPoint point) {
    if (!visible_) return 1;
    if (!Inside(point)) return 0;
    if (scrollBar_->OnLButtonDown(msg, point)) return 1;
    const int ly = PackedY(point) - GetScreenY();
    const int row = ly / rowHeight_ + firstRow_;
    if (row >= shownRows_) return 1;
    TreeNode* node = displayRoot_->FindByRow(row);
    if (node == nullptr || node == displayRoot_) return 1;
    if (node->HasChildren()) {
        const int lx = PackedX(point) - GetScreenX();
        // The expander's band is one indent wide, centred one indent left of the name. At indent
        // 12, a child of the display root has its name at 24 and the band from 12 * 1 - 6 = 6 to
        // 18.
        const int from = indent_ * ((node->depth - displayRoot_->depth) * 2 - 1) - indent_ / 2;
        if (lx >= from && lx <= from + indent_) {
            node->expanded = !node->expanded;
            Relayout();
        }
    }
    SetSelected(node);
    return 1;
}

int TreeCtrl::OnLButtonUp(uint32_t msg, PackedPoint point) {
    if (!visible_) return 1;
    if (!Inside(point)) return 0;
    scrollBar_->OnLButtonUp(msg, point);
    return 1;
}

int TreeCtrl::OnMouseMove(uint32_t msg, PackedPoint point) {
    if (!visible_) return 1;
    if (!Inside(point)) return 0;
    scrollBar_->OnMouseMove(msg, point);
    return 1;
}

// remaining is shared by the whole recursion, so the view's row budget is spent across all levels
// and drawing stops in mid-branch when it runs out.
int TreeCtrl::DrawNode(WCanvas* canvas, TreeNode* node, int& remaining) {
    const int y = GetScreenY() + rowHeight_ * (node->row - firstRow_);
    const int x = GetScreenX() + (node->depth - displayRoot_->depth) * indent_ * 2;
    bool nested = false;
    if (expander_ != nullptr) {
        const int frame = !node->HasChildren() ? 2 : node->expanded ? 1 : 0;
        canvas->SetPos(expanderNesting_ * 5 + x - expander_->width / 2 - indent_, y)
            ->Draw(expander_->Frame(frame), 0);
        if (frame == 1) {
            // Below an open node the expanders shift 5 pixels further right per level; nested
            // makes this call undo just its own step.
            ++expanderNesting_;
            nested = true;
        }
    }
    WFont* font = g_treeFont.font;
    if (node->GetName() != nullptr && font != nullptr) {
        const bool selected = node == selected_;
        canvas->SetPos(x, y);
        font->Draw(canvas, node->GetName(), PainterPixel(selected ? selectedTextColour_ : node->GetColor()), 0);
        if (selected) canvas->SetPos(x, y)->Draw(&highlightBar_, 0);  // behind the name
    }
    int used = 1;
    --remaining;
    if (node->expanded) {
        for (int i = 0; i < node->ChildCount() && remaining > 0; ++i) used += DrawNode(canvas, node->GetChild(i), remaining);
    }
    if (nested) --expanderNesting_;
    return used;
}

int TreeCtrl::Paint(WCanvas* canvas) {
    if (!visible_ || canvas == nullptr) return 1;
    scrollBar_->Paint(canvas);
    expanderNesting_ = 0;
    int remaining = visibleRows_;
    // DrawNode returns the rows it drew, so d jumps past a whole open branch. When the view starts
    // inside a branch, at row 1 of A 0, A1 1, A2 2, B 3, the last three are found and drawn in
    // turn.
    for (int d = firstRow_; d < firstRow_ + visibleRows_ && remaining > 0;) {
        TreeNode* node = displayRoot_->FindByRow(d);
        if (node == nullptr || node == displayRoot_) break;
        d += DrawNode(canvas, node, remaining);
    }
    expanderNesting_ = 0;
    return 1;
}

bool TreeCtrl::DrawLines(WCanvas* canvas, TreeNode* node) {
    if (canvas == nullptr || node == nullptr) return true;
    const int viewBottom = rowHeight_ * visibleRows_;
    // This false ends the whole walk: row numbers grow in walking order, so whatever follows is
    // lower still.
    if (node->row >= 0 && node->row - firstRow_ >= visibleRows_) return false;  // below the view
    if (node->expanded && node->HasChildren()) {
        const TreeNode* lastChild = node->GetChild(node->ChildCount() - 1);
        // When the last child is above the view the line is out of sight, but the children are
        // still visited below, as that child's own branch may reach into the view.
        if (lastChild->row >= firstRow_) {
            const int lx = GetScreenX() + ((node->depth - displayRoot_->depth) * 2 + 1) * indent_;
            // The line runs from the bottom of the node's row to the middle of the last child's.
            // With 12-pixel rows and firstRow_ 0, rows 2 and 5 give 3 * 12 = 36 to 5 * 12 + 6 =
            // 66.
            const int top = node->row >= firstRow_ ? rowHeight_ * (node->row - firstRow_ + 1) : 0;
            int bottom = rowHeight_ * (lastChild->row - firstRow_) + rowHeight_ / 2;
            if (bottom > viewBottom) bottom = viewBottom;
            if (bottom > top) {
                WLine line(0, bottom - top, PainterPixel(lineColour_));
                canvas->SetPos(lx, GetScreenY() + top)->Draw(&line, 0);
                lastLineX_ = lx;
                lastLineY_ = GetScreenY() + top;
            }
        }
        for (int i = 0; i < node->ChildCount(); ++i)
            if (!DrawLines(canvas, node->GetChild(i))) return false;
    }
    return true;
}
