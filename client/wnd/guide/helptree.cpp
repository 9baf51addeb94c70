/*
 * Turns a TAB-indented text into a tree of nodes and shows that tree as numbered rows. Reading can
 * flip the bytes first, then parses the lines into folders and leaves. Counting, clicking and
 * drawing share one walk over the expanded nodes, which counts from 1 at the root, so they agree
 * on what a row number means. The numbers are not stored in the nodes: expanding or collapsing one
 * shifts the rows below it.
 */
#include "wnd/guide/helptree.h"

#include <climits>

#include "core/appfonts.h"
#include "core/globals.h"
#include "core/tcimage.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "ui/gamewindow.h"
#include "wnd/windowkit.h"

// A byte from 0x80 up counts as the first of two. With max 3, two such characters are cut to 2
// bytes; a lone first byte at the end is dropped.
std::string_view CutOnCharacter(std::string_view text, size_t max) {
    size_t n = 0;
    while (n < text.size()) {
        const size_t step = static_cast<unsigned char>(text[n]) >= 0x80 ? 2 : 1;
        if (n + step > max || n + step > text.size()) break;
        n += step;
    }
    return text.substr(0, n);
}

namespace {

// A signed decimal number as "%d" reads it (leading blanks, a sign); false when there are
// no digits or it leaves the 32-bit range.
bool ReadNumber(std::string_view text, size_t& pos, int32_t& out) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
    const size_t start = pos;
    int64_t value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        // One above INT32_MAX passes here so that -2147483648 can be read; the positive 2147483648
        // is refused below.
        if (value > static_cast<int64_t>(INT32_MAX) + 1) return false;
        ++pos;
    }
    if (pos == start) return false;
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return false;
    out = static_cast<int32_t>(value);
    return true;
}

std::string Title(std::string_view text) { return std::string(CutOnCharacter(text, HelpTreeFile::kTitleBytes)); }

// A node for one line's text (after its TABs, without the line end).
std::unique_ptr<HelpTreeNode> MakeNode(std::string_view line, HelpLeafKind kind, bool& folder) {
    auto node = std::make_unique<HelpTreeNode>();
    folder = line.empty() || line[0] != '#';
    if (folder) {
        node->title = Title(line);
        return node;
    }
    std::string_view text = line.substr(1);
    const size_t suffix = HelpTreeFile::SuffixLength(kind);
    if (!text.empty() && text.back() == ')' && text.size() >= suffix) {
        int32_t numbers[3] = {-1, -1, -1};
        if (HelpTreeFile::ReadSuffix(text.substr(text.size() - suffix), kind, numbers)) {
            if (kind == HelpLeafKind::kPage) {
                // -1 means no page, and a click on such a node loads none.
                node->page = numbers[0] >= 0 ? numbers[0] : -1;
            } else {
                node->map = numbers[0];
                node->x = numbers[1];
                node->y = numbers[2];
            }
        }
        // The bytes leave the title even when no numbers could be read from them.
        text.remove_suffix(suffix);
    }
    node->title = Title(text);
    return node;
}

}  // namespace

// For kPage, "(0012)" gives 12 in out[0] and leaves the other two alone; otherwise three numbers
// split by commas are needed. On false out is unchanged, so the caller's -1 values stand.
bool HelpTreeFile::ReadSuffix(std::string_view suffix, HelpLeafKind kind, int32_t out[3]) {
    const int count = kind == HelpLeafKind::kPage ? 1 : 3;
    if (suffix.empty() || suffix.front() != '(' || suffix.back() != ')') return false;
    size_t pos = 1;
    int32_t values[3] = {-1, -1, -1};
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if (pos >= suffix.size() || suffix[pos] != ',') return false;
            ++pos;
        }
        if (!ReadNumber(suffix, pos, values[i])) return false;
    }
    // The numbers fill the parentheses: "(12x)" is no page.
    if (pos != suffix.size() - 1) return false;
    for (int i = 0; i < count; ++i) out[i] = values[i];
    return true;
}

// Flips all bits in place, 0x41 to 0xBE and back; it has to run before Parse, which looks for TABs
// and line ends.
void HelpTreeFile::Complement(std::string& bytes) {
    for (char& c : bytes) c = static_cast<char>(~static_cast<unsigned char>(c));
}

std::unique_ptr<HelpTreeNode> HelpTreeFile::Parse(std::string_view text, HelpLeafKind kind) {
    auto root = std::make_unique<HelpTreeNode>();
    if (text.size() > kMaxBytes) text = text.substr(0, kMaxBytes);
    size_t pos = text.find('\n');
    std::string_view first = text.substr(0, pos);
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
    root->title = Title(first);
    if (pos == std::string_view::npos) return root;
    ++pos;

    // The open folders with the TAB count their children must exceed; the root's is 0.
    struct Open {
        HelpTreeNode* node;
        size_t tabs;
    };
    // After a folder A at one TAB, a line with two TABs goes under A; a next line with one TAB
    // closes A and joins the root.
    std::vector<Open> open{{root.get(), 0}};
    size_t nodes = 0;
    while (pos < text.size() && nodes < kMaxNodes) {
        size_t tabs = 0;
        while (pos + tabs < text.size() && text[pos + tabs] == '\t') ++tabs;
        if (pos + tabs >= text.size()) break;
        while (!open.empty() && tabs <= open.back().tabs) open.pop_back();
        // A line without TABs, even an empty one, closes the root too and ends the tree, whatever
        // follows.
        if (open.empty()) break;
        const size_t start = pos + tabs;
        size_t end = text.find('\n', start);
        pos = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        bool folder = false;
        auto node = MakeNode(line, kind, folder);
        // The raw pointer stays good when children grows, because the vector moves only the owning
        // pointers.
        HelpTreeNode* made = node.get();
        open.back().node->children.push_back(std::move(node));
        ++nodes;
        // At the depth limit a folder is added but not opened, so deeper lines become its
        // siblings.
        if (folder && open.size() < kMaxDepth) open.push_back({made, tabs});
    }
    return root;
}

std::unique_ptr<HelpTreeNode> HelpTreeFile::Read(const char* member, HelpLeafKind kind, bool complemented) {
    WFile file;
    std::vector<uint8_t> bytes;
    // A member that cannot be opened still gives a root, so callers get no null tree.
    if (member == nullptr || file.Open(member) != 0) return Parse({}, kind);
    file.ReadUpTo(&bytes, kMaxBytes);
    file.Close();
    std::string text(bytes.begin(), bytes.end());
    if (complemented) Complement(text);
    return Parse(text, kind);
}

namespace {

// Calls fn for every shown row in order until it returns false.
template <class Fn>
bool WalkShown(HelpTreeNode* node, int depth, int& row, Fn&& fn) {
    // Counted before the call, so the root is row 1 and a full walk leaves the number of shown
    // rows here.
    ++row;
    if (!fn(HelpTreeRow{node, depth, row})) return false;
    if (!node->expanded) return true;
    for (auto& child : node->children) {
        // A false from fn ends the walk on every level, not just this one.
        if (!WalkShown(child.get(), depth + 1, row, fn)) return false;
    }
    return true;
}

}  // namespace

int HelpTreeRows::ShownCount() const {
    int row = 0;
    WalkShown(root_.get(), 0, row, [](const HelpTreeRow&) { return true; });
    return row;
}

HelpTreeRow HelpTreeRows::RowAt(int wanted) const {
    HelpTreeRow found;
    if (wanted < 1) return found;
    int row = 0;
    WalkShown(root_.get(), 0, row, [&](const HelpTreeRow& r) {
        if (r.row != wanted) return true;
        found = r;
        return false;
    });
    return found;
}

int HelpTreeRows::RowUnder(int px, int py) const {
    if (px < x || px > x + width || py < y || py > y + ContentHeight() || rowHeight <= 0) return 0;
    // With y 100, rows of 14 and firstRow 3, a point at 130 gives 30 / 14 + 3 + 1 = 6. The row may
    // lie beyond the last shown one; 0 means outside.
    return (py - y) / rowHeight + firstRow + 1;
}

HelpTreeNode* HelpTreeRows::Click(int px, int py, bool& clicked) {
    const int row = RowUnder(px, py);
    clicked = row > 0;
    if (!clicked) return nullptr;
    // Set even when no node is found at that row. Flipping the node moves only rows below it, so
    // its own number holds.
    selectedRow = row;
    HelpTreeNode* node = RowAt(row).node;
    if (node != nullptr) node->expanded = !node->expanded;
    return node;
}

std::vector<HelpTreeRow> HelpTreeRows::VisibleRows() const {
    std::vector<HelpTreeRow> rows;
    if (rowHeight <= 0) return rows;
    // Rounded up, so a partly visible row counts: height 100 with rows of 14 gives 8.
    const int visible = height <= 0 ? 0 : (height + rowHeight - 1) / rowHeight;
    int row = 0;
    WalkShown(root_.get(), 0, row, [&](const HelpTreeRow& r) {
        if (r.row <= firstRow) return true;
        if (static_cast<int>(rows.size()) >= visible) return false;
        rows.push_back(r);
        return true;
    });
    return rows;
}

std::string HelpTreeRows::ShownText(const HelpTreeRow& row, const char* rootLabel) const {
    if (row.node == nullptr) return {};
    if (row.node == root_.get() && rootLabel != nullptr) return rootLabel;
    const std::string& title = row.node->title;
    const size_t n = title.size();
    if (!row.node->HasChildren() && n >= 4 && title[n - 4] == '.' && title[n - 3] == 't') {
        return title.substr(0, n - 4);
    }
    return title;
}

std::string HelpTreeRows::DrawnText(const HelpTreeRow& row, const char* rootLabel) const {
    return ToDisplayText(ShownText(row, rootLabel).c_str());
}

int HelpTreeRows::AppRowHeight() {
    WFont* font = g_AppFonts != nullptr ? g_AppFonts->Get(kAppFontDefault) : nullptr;
    return font != nullptr && font->IsCreated() && font->GetHeight() > 0 ? font->GetHeight() + 2 : 14;
}

std::string HelpTreeRows::Draw(WCanvas* canvas, const TcaAnimation* expander, const TcbImage* selection,
                               const char* rootLabel) const {
    std::string selectedText;
    if (canvas == nullptr) return selectedText;
    const int expanderWidth = expander != nullptr ? expander->width : 0;
    for (const HelpTreeRow& row : VisibleRows()) {
        const int rx = RowX(row);
        const int ry = RowY(row);
        const std::string text = ShownText(row, rootLabel);
        const int textX = rx + expanderWidth + 2;
        const bool selected = row.row == selectedRow;
        wndkit::DrawShownPlain(canvas, textX, ry, DrawnText(row, rootLabel).c_str(), selected ? 0xFFFF64 : 0xFFFFFF);
        if (selected) {
            // The caller gets the text as it was before display conversion; it stays empty while
            // the selected row is scrolled out.
            selectedText = text;
            if (selection != nullptr && selection->IsLoaded()) {
                // A step of at least 1 keeps the tiling loop moving. The tiles are painted after
                // the text.
                const int step = selection->width > 0 ? selection->width : 1;
                for (int sx = textX; sx < x + width; sx += step) DrawPicture(canvas, *selection, sx, ry);
            }
        }
        if (expander != nullptr) {
            // Frame 2 marks a node without children, 1 an expanded one and 0 a collapsed one.
            const int frame = !row.node->HasChildren() ? 2 : row.node->expanded ? 1 : 0;
            if (FrameSprite* f = expander->Frame(frame); f != nullptr && f->IsValid()) canvas->SetPos(rx, ry)->Draw(f, 0);
        }
    }
    return selectedText;
}
