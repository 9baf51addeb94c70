#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class WCanvas;
class TcaAnimation;
class TcbImage;

// What a leaf line ends with: a page number "(0012)" (help topics) or a place
// "(1001,120,35)" (the finder's NPCs and exits).
enum class HelpLeafKind { kPage, kPlace };

// One node of a topic or place tree. A folder has neither a page nor a place.
struct HelpTreeNode {
    std::string title;
    int32_t page = -1;                // kPage leaves: the page number, -1 none
    int32_t map = -1, x = -1, y = -1;  // kPlace leaves: map -1 = no place
    bool expanded = false;
    std::vector<std::unique_ptr<HelpTreeNode>> children;

    bool HasChildren() const { return !children.empty(); }
    bool HasPlace() const { return map != -1; }
};

// The tab-indented tree text of the help topics and the NPC finder: the first line the
// root's title, every further line a node whose depth is its count of leading TABs; a
// line deeper than the folder line right before it belongs to that folder, and the first
// line without a TAB ends the tree. A line starting with "#" (after its TABs) is a leaf
// whose text may end in the kind's suffix; any other line is a folder. Lines end in LF
// or CR LF.
class HelpTreeFile {
public:
    static constexpr size_t kTitleBytes = 99;
    // Beyond these a file is read no further: a pack member cannot make the tree grow
    // without end.
    static constexpr size_t kMaxNodes = 20000;
    static constexpr size_t kMaxBytes = 4u << 20;
    // Folders nested deeper take their lines as children of the deepest one.
    static constexpr size_t kMaxDepth = 32;

    // The tree of the text; an empty text gives an untitled root without children.
    static std::unique_ptr<HelpTreeNode> Parse(std::string_view text, HelpLeafKind kind);
    // The finder's files are stored with every byte complemented.
    static void Complement(std::string& bytes);
    // Reads a pack member whole (complemented first when asked) and parses it; a missing
    // or empty member gives a root without children.
    static std::unique_ptr<HelpTreeNode> Read(const char* member, HelpLeafKind kind, bool complemented);

    // The suffix of a leaf's text: its length for the kind, and whether the suffix read
    // as the kind's numbers (page, or map, x, y). Exposed for the tests.
    static size_t SuffixLength(HelpLeafKind kind) { return kind == HelpLeafKind::kPage ? 6 : 13; }
    static bool ReadSuffix(std::string_view suffix, HelpLeafKind kind, int32_t out[3]);
};

// At most max bytes of text, never half of a two-byte GBK character.
std::string_view CutOnCharacter(std::string_view text, size_t max);

// One shown row of a tree: the node, its depth below the root and its 1-based row.
struct HelpTreeRow {
    HelpTreeNode* node = nullptr;
    int depth = 0;
    int row = 0;
};

// The rows of a topic or place tree as its window shows them: the root is row 1 and
// every expanded node's children follow it in order; rows are rowHeight apart from the
// area's top, starting with the first visible row, indented 7 pixels per level.
class HelpTreeRows {
public:
    static constexpr int kIndent = 7;

    HelpTreeRows() = default;
    HelpTreeRows(const HelpTreeRows&) = delete;
    HelpTreeRows& operator=(const HelpTreeRows&) = delete;

    void SetTree(std::unique_ptr<HelpTreeNode> root) {
        root_ = root ? std::move(root) : std::make_unique<HelpTreeNode>();
        selectedRow = 0;
        firstRow = 0;
    }
    HelpTreeNode* Root() const { return root_.get(); }

    // Rows shown (the root's included).
    int ShownCount() const;
    // Row height times the shown rows.
    int ContentHeight() const { return rowHeight * ShownCount(); }
    // The row'th shown row (1-based), or a row without node.
    HelpTreeRow RowAt(int row) const;
    // The row under a screen point: inside the area's x range and the content height
    // (edges included), 0 otherwise; a row past the last shown row is returned as is.
    int RowUnder(int px, int py) const;
    // The click walk: selects the row under the point and flips its node's expanded flag.
    // Returns the node (null for a row past the last one); clicked is false when the point
    // lies outside the rows.
    HelpTreeNode* Click(int px, int py, bool& clicked);
    // The rows drawn now: from the first visible row while a row's top lies inside the area.
    std::vector<HelpTreeRow> VisibleRows() const;
    // Screen place of a visible row's expander.
    int RowX(const HelpTreeRow& row) const { return x + kIndent * row.depth; }
    int RowY(const HelpTreeRow& row) const { return y + (row.row - 1 - firstRow) * rowHeight; }
    // The text a row shows: a childless title ending in ".txt"-like "." and "t" at the
    // fourth and third last places loses its last four characters; the root shows
    // rootLabel when one is given.
    std::string ShownText(const HelpTreeRow& row, const char* rootLabel) const;
    // The shown text as drawn: in the traditional display, converted.
    std::string DrawnText(const HelpTreeRow& row, const char* rootLabel) const;
    // Draws the visible rows: the expander frame (0 collapsed folder, 1 expanded folder,
    // 2 leaf), the text in white, the selected row's in 0xFFFF64 over the selection image
    // repeated to the area's right edge. Returns the selected row's shown text when it
    // was drawn, else an empty text.
    std::string Draw(WCanvas* canvas, const TcaAnimation* expander, const TcbImage* selection,
                     const char* rootLabel) const;
    // The application font's height + 2 (14 without fonts).
    static int AppRowHeight();

    int x = 0, y = 0, width = 0, height = 0;
    int rowHeight = 14;
    int firstRow = 0;
    int selectedRow = 0;  // 1-based, 0 none

private:
    std::unique_ptr<HelpTreeNode> root_ = std::make_unique<HelpTreeNode>();
};
