/*
 * Runs a window with a topic tree on one side and a page of text on the other, each with its own
 * scroll bar. The tree object holds the loaded page's text, title and links, while the page view
 * holds the line layout and the first line shown. A page comes in through a topic click, a link
 * click or OpenPage, and after each load the text must be laid out again before the page bar gets
 * its range. Dragging a bar calls back into the window, whereas positions the window chooses
 * itself go through MoveBar, which keeps the bar quiet.
 */
#include "wnd/guide/helpwnd.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/appfonts.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "engine/wfile.h"
#include "game/panelrequests.h"
#include "ui/cursorstate.h"
#include "ui/gamescreenparts.h"
#include "ui/inputcount.h"

namespace {

// HeadingX counts bytes, not characters: at two bytes each the four characters make 8 bytes or 56
// pixels, so x is 73 + (243 - 56) / 2 = 166.
const char kHelpHeading[] = "帮助系统";
// The heading's x: centred over the 243 pixels from 73 at 7 pixels a byte.
int HeadingX() { return 73 + (243 - 7 * static_cast<int>(std::strlen(kHelpHeading))) / 2; }

WindowLook HelpLook() {
    WindowLook look;
    look.pack = "help";
    look.background = "menu/help/back.tcb";
    look.width = 380;
    look.height = 400;
    look.closeX = 332;
    look.closeY = 16;
    return look;
}

HelpWnd* HelpSelf(void* user) { return static_cast<HelpWnd*>(user); }
void TreeBarMoved(void* user, int position, int) { HelpSelf(user)->OnTreeScroll(position); }
void PageBarMoved(void* user, int position, int) { HelpSelf(user)->OnPageScroll(position); }

// Null while there are no fonts. LayOutPage and Draw both take the font from here, so lines are
// measured with the glyphs they are drawn in.
WFont* PageFont() { return g_AppFonts != nullptr ? g_AppFonts->Get(kAppFontDefault) : nullptr; }

// The page as it is shown: in the traditional display, converted.
std::string DisplayForm(const std::string& text) {
    if (!TraditionalDisplay()) return text;
    // The conversion works on a copy, so pageText stays as loaded and is not converted a second
    // time on the next frame. Layout and drawing both use this form, which keeps line breaks and
    // shown bytes in step.
    std::string shown = text;
    ToBig5InPlace(shown.data());
    return shown;
}

}  // namespace

HelpWnd::HelpWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, HelpLook()),
      treeBar_(this, 130, 47, 12, 339, "menu/share/scroll.tca", ScrollBar::kVertical, nullptr),
      pageBar_(this, 361, 76, 12, 310, "menu/share/scroll.tca", ScrollBar::kVertical, nullptr),
      context_(context) {
    // The help texts stay readable for as long as the window exists.
    helpPack_ = WFile::OpenOptionalDataFile("help.dat") == 0;
    {
        WindowPackScope pack("help");
        selection_.Load("menu/help/sel.tcb");
        expander_.Load("menu/help/+-.tca");
    }
    closeSet_.AddUndrawn(close_.get());
    // The tree is handed pointers to expander_ and selection_, which are declared before it in the
    // class and so outlive it.
    tree_ = std::make_unique<HelpTopicTree>("help", x + kTreeX, y + kTreeY, kTreeWidth, kTreeHeight, &expander_,
                                            &selection_);
    for (HelpScrollBar* bar : {&treeBar_, &pageBar_}) bar->SetChangeTarget(this);
    treeBar_.SetChangeCallback(TreeBarMoved, 0);
    pageBar_.SetChangeCallback(PageBarMoved, 0);
    MoveBar(treeBar_, 0, 0);
    MoveBar(pageBar_, 0, 0);
    PlaceAtHome();
    Reset(0);
}

HelpWnd::~HelpWnd() {
    if (helpPack_) WFile::CloseDataFile("help.dat");
}

int HelpWnd::Reset(int) {
    // A lost connection hides it where the player left it.
    Hide();
    return 1;
}

void HelpScrollBar::ShowPosition(int position) {
    SetPos(position);
    // SetPos may leave the thumb at an offset that reads back too low, and only then is a better
    // one searched. With travel_ 10, range_ 4 and position 1, offset 2 reads 8 / 10 = 0 and offset
    // 3 reads 12 / 10 = 1, so 3 is taken. If no offset reaches the position, the thumb stays where
    // SetPos put it.
    if (GetPos() >= position || travel_ <= 0) return;
    // The first thumb offset that reads back as the position.
    for (int t = GetThumbOffset() + 1; t <= travel_; ++t) {
        if (static_cast<int64_t>(t) * range_ / travel_ < position) continue;
        SetThumbOffset(t);
        return;
    }
}

void HelpWnd::MoveBar(HelpScrollBar& bar, int range, int position) {
    // Without the quiet guard, setting the bar could call OnTreeScroll or OnPageScroll and
    // overwrite the position the caller has just worked out. The range goes first because
    // ShowPosition computes with it.
    ScrollBar::Quiet quiet(bar);
    if (bar.GetRange() != range) bar.SetRange(range);
    bar.ShowPosition(position);
}

void HelpWnd::OnTreeScroll(int position) {
    tree_->SetFirstRow(std::max(0, position));
    dirty = 1;
}

void HelpWnd::OnPageScroll(int position) {
    page_.firstLine = std::max(0, position);
    dirty = 1;
}

int HelpWnd::LayOutPage() { return page_.Layout(DisplayForm(tree_->pageText), HelpGlyphMetrics::Of(PageFont())); }

bool HelpWnd::OpenPage(std::string_view name, std::string_view title) {
    tree_->titlePending = false;
    const std::string file = HelpPageFileName(name, ".dat");
    if (file.empty()) {
        tree_->pageText.clear();
        tree_->pageTitle.clear();
        return false;
    }
    tree_->SetTitle(title.size() < 256 ? title : std::string_view());
    tree_->LoadPage(file.c_str());
    page_.firstLine = 0;
    const int lines = LayOutPage();
    MoveBar(pageBar_, lines > kPageLines ? lines - (kPageLines - 1) : 0, 0);
    dirty = 1;
    return true;
}

const HelpPageLink* HelpWnd::LinkAt(int px, int py) const {
    const int lx = px - x, ly = py - y;
    for (const HelpPageLink& link : tree_->links) {
        // Because the edges count as hits below, a record without any size would still match the
        // single point at its corner.
        if (link.width == 0 && link.height == 0) continue;
        if (lx >= kPageX + link.x && lx <= kPageX + link.x + link.width && ly >= kPageY + link.y &&
            ly <= kPageY + link.y + link.height)
            return &link;
    }
    return nullptr;
}

void HelpWnd::FollowLink(const HelpPageLink& link) {
    if (link.target.size() >= 256) return;
    // A leading parenthesis marks a place; one that does not parse is ignored, and the current
    // page stays in either case.
    if (link.target[0] == '(') {
        int32_t map = 0, cx = 0, cy = 0;
        if (HelpLinkMarkup::ReadPlace(link.target, map, cx, cy)) context_.panels().NavigateTo(map, cx, cy);
        return;
    }
    // A name without an extension gets ".txt" here, but ".dat" in OpenPage. The link refers into
    // tree_->links, so its target and label are used before LoadPage runs. The caller must lay out
    // the new page.
    const std::string file = HelpPageFileName(link.target, ".txt");
    tree_->titlePending = false;
    tree_->SetTitle(link.label.size() < 256 ? std::string_view(link.label) : std::string_view());
    tree_->LoadPage(file.c_str());
}

int HelpWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    // The rows are tested in screen coordinates, so their origin must follow the window before the
    // click is looked up.
    tree_->rows.x = x + kTreeX;
    tree_->rows.y = y + kTreeY;
    if (treeBar_.OnLButtonDown(keyState, point) || pageBar_.OnLButtonDown(keyState, point)) return 1;
    // The page stays where it is shown unless a new page comes.
    int pageLine = page_.firstLine;
    if (tree_->OnClick(px, py)) {
        const int content = tree_->ContentHeight();
        // Keeps the division below from dividing by zero.
        const int rowHeight = std::max(1, tree_->rows.rowHeight);
        if (content > kTreeHeight) {
            // With 14-pixel rows, 30 rows are 420 pixels high: (420 - 329) / 14 + 1 = 7, so the
            // first row may be 0 to 6. Folding a folder can shrink this range, hence the clamp on
            // firstRow.
            const int range = (content - kTreeHeight) / rowHeight + 1;
            tree_->rows.firstRow = std::min(tree_->rows.firstRow, range - 1);
            MoveBar(treeBar_, range, tree_->rows.firstRow);
        } else {
            tree_->rows.firstRow = 0;
            MoveBar(treeBar_, 0, 0);
        }
        pageLine = 0;
    } else if (const HelpPageLink* link = LinkAt(px, py)) {
        const std::string target = link->target;
        if (target.size() >= 256) return 1;
        // A place link loads no page, so it returns before the layout and leaves the scroll
        // position alone.
        if (target[0] == '(') {
            FollowLink(*link);
            return 1;
        }
        FollowLink(*link);
        pageLine = 0;
    }
    const int lines = LayOutPage();
    if (lines > kPageLines) {
        const int range = lines - (kPageLines - 1);
        page_.firstLine = std::min(pageLine, range - 1);
        MoveBar(pageBar_, range, page_.firstLine);
    } else {
        page_.firstLine = 0;
        MoveBar(pageBar_, 0, 0);
    }
    dirty = 1;
    return PackWindow::OnLButtonDown(keyState, point);
}

int HelpWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    // Both bars get the release whatever the first one returns, unlike the press, which stops at
    // the bar that takes it.
    treeBar_.OnLButtonUp(keyState, point);
    pageBar_.OnLButtonUp(keyState, point);
    return PackWindow::OnLButtonUp(keyState, point);
}

int HelpWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    if (treeBar_.OnMouseMove(keyState, point) || pageBar_.OnMouseMove(keyState, point)) {
        dirty = 1;
        return 1;
    }
    const int px = PackedX(point), py = PackedY(point);
    if (closeSet_.At(px, py) != nullptr) {
        closeSet_.Move(keyState, point);
        return 1;
    }
    if (LinkAt(px, py) != nullptr) {
        // The mode is set only on entering a link, not again on each move within it.
        if (!context_.cursor().Is(CursorMode::kLinkHandStart)) context_.cursor().SetMode(CursorMode::kLinkHandStart);
        return 1;
    }
    CancelUntargetedCursorMode();
    return 1;
}

void HelpWnd::ListParts(WindowParts& parts) const {
    PackWindow::ListParts(parts);
    // Parts are given relative to the window, while Draw adds x and y; the heading and page title
    // positions must match those used there.
    parts.push_back(TextPart("title", HeadingX(), 18, kHelpHeading, 14));
    WidgetRect tree;
    tree.x = kTreeX;
    tree.y = kTreeY;
    tree.width = kTreeWidth;
    tree.height = kTreeHeight;
    parts.push_back(RectPart("topics", tree, true));
    parts.push_back(RectPart("topics bar", treeBar_.rect));
    WidgetRect page;
    page.x = kPageX;
    page.y = kPageY;
    page.width = HelpPageView::kWidth;
    page.height = HelpPageView::kHeight;
    parts.push_back(RectPart("page", page, true));
    parts.push_back(RectPart("page bar", pageBar_.rect));
    if (!tree_->pageTitle.empty()) parts.push_back(TextPart("page title", 154, 50, tree_->pageTitle.c_str(), 12));
}

void HelpWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    if (g_AppFonts != nullptr) DrawPlainText(canvas, *g_AppFonts, x + HeadingX(), y + 18, kHelpHeading, 0xFFFFFF);
    treeBar_.Paint(canvas);
    tree_->rows.x = x + kTreeX;
    tree_->rows.y = y + kTreeY;
    tree_->Draw(canvas);
    page_.Draw(canvas, DisplayForm(tree_->pageText), tree_->links, HelpTopicTree::kLinkRecords, x + kPageX, y + kPageY,
               PageFont(), 0xFFFFFF);
    pageBar_.Paint(canvas);
    if (g_AppFonts != nullptr && !tree_->pageTitle.empty()) {
        const std::string title = ToDisplayText(tree_->pageTitle.c_str());
        // The title is drawn twice, one pixel apart in both directions, which gives it a second
        // colour along its edges.
        DrawColorText12(canvas, *g_AppFonts, x + 154, y + 50, title.c_str(), 0x800000, 0, true);
        DrawColorText12(canvas, *g_AppFonts, x + 155, y + 51, title.c_str(), 0xC0C0C0, 0, true);
    }
    PackWindow::Draw(canvas);
}
