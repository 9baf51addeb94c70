// The tree text of the help topics and the finder, and the rows both trees show.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/screenparts.h"
#include "ui/uifixture.h"
#include "wnd/guide/helptree.h"

namespace {

// The leaf kind decides how the end of a "#" line is read: as a page number here, as a map with x
// and y in Places.
std::unique_ptr<HelpTreeNode> PagesTree(const std::string& text) { return HelpTreeFile::Parse(text, HelpLeafKind::kPage); }
std::unique_ptr<HelpTreeNode> Places(const std::string& text) { return HelpTreeFile::Parse(text, HelpLeafKind::kPlace); }

// Every title is within its field and ends on a character boundary.
void ExpectSoundTitles(const HelpTreeNode& node, size_t& count) {
    // The root is counted too, which is why callers allow one node more than kMaxNodes.
    ++count;
    EXPECT_LE(node.title.size(), HelpTreeFile::kTitleBytes);
    // Cutting a title at its own length must drop nothing; a title that ended in half a two-byte
    // character would come out shorter.
    EXPECT_EQ(CutOnCharacter(node.title, node.title.size()).size(), node.title.size());
    for (const auto& child : node.children) ExpectSoundTitles(*child, count);
}

}  // namespace

TEST(HelpTreeFile, ReadsRootDepthsLeavesAndFolders) {
    // The first line is the root's title. Below it the number of TABs is the depth, "#" marks a
    // leaf and a line without it is a folder.
    const auto root = PagesTree(
        "Help root\r\n"
        "\tBasics\r\n"
        "\t\t#Moving(0007)\r\n"
        "\t\t#No page\r\n"
        "\t\tCombat\r\n"
        "\t\t\t#Skills(0012)\r\n"
        "\tMore\r\n");
    EXPECT_EQ(root->title, "Help root");
    ASSERT_EQ(root->children.size(), 2u);
    const HelpTreeNode& basics = *root->children[0];
    EXPECT_EQ(basics.title, "Basics");
    EXPECT_EQ(basics.page, -1);
    ASSERT_EQ(basics.children.size(), 3u);
    EXPECT_EQ(basics.children[0]->title, "Moving");
    EXPECT_EQ(basics.children[0]->page, 7);
    EXPECT_EQ(basics.children[1]->title, "No page");
    // A leaf without a suffix keeps -1, the same value a folder has, so -1 means that there is no
    // page to open.
    EXPECT_EQ(basics.children[1]->page, -1);
    // A folder after a leaf at the same level has no page.
    EXPECT_EQ(basics.children[2]->title, "Combat");
    EXPECT_EQ(basics.children[2]->page, -1);
    ASSERT_EQ(basics.children[2]->children.size(), 1u);
    EXPECT_EQ(basics.children[2]->children[0]->page, 12);
    EXPECT_EQ(root->children[1]->title, "More");
    // Nodes come out of the parser folded; HelpTreeRows then shows a single row until the root is
    // clicked.
    EXPECT_FALSE(root->expanded);
}

TEST(HelpTreeFile, EdgeLinesOfTheTree) {
    struct Case {
        const char* name;
        std::string text;
        size_t rootChildren;
    };
    // The first line without a leading TAB after the root line ends the reading, an empty one
    // included, and what follows is dropped even if it is well formed.
    const Case cases[] = {
        {"second line without TAB", "Root\r\nNo tab\r\n\tLater\r\n", 0},
        {"empty second line", "Root\r\n\r\n\tLater\r\n", 0},
        {"empty file", "", 0},
        {"root line only, no line end", "Root", 0},
        {"LF line ends", "Root\n\tA\n\tB\n", 2},
        {"a line without TAB ends the tree", "Root\r\n\tA\r\nEnd\r\n\tB\r\n", 1},
        {"trailing TABs at the end", "Root\r\n\tA\r\n\t\t", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PagesTree(c.text)->children.size(), c.rootChildren);
    }
    EXPECT_EQ(PagesTree("")->title, "");
    EXPECT_EQ(PagesTree("Root\r\n\tA\r\n")->title, "Root");
}

TEST(HelpTreeFile, TwoExtraTabsStayInTheFolder) {
    // "#Deep" stands two levels below F instead of one. It becomes F's child all the same, "#Near"
    // joins it as a sibling, and G with its one TAB goes back to the root.
    const auto root = PagesTree("R\r\n\tF\r\n\t\t\t#Deep(0001)\r\n\t\t#Near(0002)\r\n\tG\r\n");
    ASSERT_EQ(root->children.size(), 2u);
    const HelpTreeNode& f = *root->children[0];
    ASSERT_EQ(f.children.size(), 2u);
    EXPECT_EQ(f.children[0]->title, "Deep");
    EXPECT_EQ(f.children[1]->title, "Near");
    EXPECT_EQ(root->children[1]->title, "G");
}

TEST(HelpTreeFile, LeafSuffixes) {
    struct Case {
        const char* line;
        HelpLeafKind kind;
        const char* title;
        int32_t page, map, x, y;
    };
    // A page suffix is six characters, "(0007)", and a place suffix thirteen, "(1001,120,35)".
    // Once a leaf ends in ")" and is long enough, that many characters leave the title whether or
    // not they parse. "Guard plus(0007)" has 16 characters, so as a place it keeps only "Gua".
    const Case cases[] = {
        {"#Move(0007)", HelpLeafKind::kPage, "Move", 7, -1, -1, -1},
        {"#Move(1234)", HelpLeafKind::kPage, "Move", 1234, -1, -1, -1},
        {"#Move", HelpLeafKind::kPage, "Move", -1, -1, -1, -1},
        // Ends in ")" but the last six are no page: they go, no page.
        {"#Mo(ve)abcd)", HelpLeafKind::kPage, "Mo(ve", -1, -1, -1, -1},
        {"#Move(12x4)", HelpLeafKind::kPage, "Move", -1, -1, -1, -1},
        {"#Move(-001)", HelpLeafKind::kPage, "Move", -1, -1, -1, -1},
        // Shorter than the suffix: the text stays the title.
        {"#(7)", HelpLeafKind::kPage, "(7)", -1, -1, -1, -1},
        {"#Guard(1001,120,35)", HelpLeafKind::kPlace, "Guard", -1, 1001, 120, 35},
        {"#Guard(1001,12x,35)", HelpLeafKind::kPlace, "Guard", -1, -1, -1, -1},
        {"#Guard(10011203500)", HelpLeafKind::kPlace, "Guard", -1, -1, -1, -1},
        {"#Guard", HelpLeafKind::kPlace, "Guard", -1, -1, -1, -1},
        // A place suffix is 13 characters: a page suffix is no place, and 13 characters go.
        {"#Guard plus(0007)", HelpLeafKind::kPlace, "Gua", -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each line is set one TAB deep under a root, so the leaf is the root's only child.
        const auto root = HelpTreeFile::Parse(std::string("R\r\n\t") + c.line + "\r\n", c.kind);
        ASSERT_EQ(root->children.size(), 1u);
        const HelpTreeNode& leaf = *root->children[0];
        EXPECT_EQ(leaf.title, c.title);
        EXPECT_EQ(leaf.page, c.page);
        EXPECT_EQ(leaf.map, c.map);
        EXPECT_EQ(leaf.x, c.x);
        EXPECT_EQ(leaf.y, c.y);
    }
    // A folder after a place at the same level has none.
    const auto root = Places("R\r\n\t#Guard(1001,120,35)\r\n\tTown(1001,120,35)\r\n");
    ASSERT_EQ(root->children.size(), 2u);
    EXPECT_TRUE(root->children[0]->HasPlace());
    EXPECT_FALSE(root->children[1]->HasPlace());
    // Without "#" the line is a folder, and its brackets stay part of the title.
    EXPECT_EQ(root->children[1]->title, "Town(1001,120,35)");
}

TEST(HelpTreeFile, LongTitlesAreCutOnACharacter) {
    // 98 ASCII bytes then a two-byte character: the cut keeps 98.
    const std::string longTitle = std::string(98, 'a') + "\xB0\xA1" + "tail";
    // The same long title is tried as the root and as a leaf; the two-byte character would end at
    // byte 100. The folder of 300 single bytes has no character to split.
    const auto root = PagesTree(longTitle + "\r\n\t#" + longTitle + "(0003)\r\n\t" + std::string(300, 'b') + "\r\n");
    EXPECT_EQ(root->title, std::string(98, 'a'));
    ASSERT_EQ(root->children.size(), 2u);
    EXPECT_EQ(root->children[0]->title, std::string(98, 'a'));
    // The suffix is read from the end of the whole line before the title is cut, so an overlong
    // title does not cost the leaf its page.
    EXPECT_EQ(root->children[0]->page, 3);
    // With one-byte characters the cut loses nothing to a boundary and the field is filled to its
    // last byte.
    EXPECT_EQ(root->children[1]->title.size(), HelpTreeFile::kTitleBytes);
}

TEST(HelpTreeFile, ComplementedBytesReadAsTheTreeText) {
    std::string stored = "R\r\n\tTown\r\n\t\t#Guard(1001,120,35)\r\n";
    // Each byte is replaced by its bitwise complement, so the same call both stores and restores a
    // text: TAB, 0x09, becomes 0xF6 and "#", 0x23, becomes 0xDC.
    HelpTreeFile::Complement(stored);
    EXPECT_EQ(static_cast<unsigned char>(stored[3]), 0xF6);  // TAB
    EXPECT_EQ(static_cast<unsigned char>(stored[12]), 0xDC);  // "#"
    std::string text = stored;
    HelpTreeFile::Complement(text);
    const auto root = Places(text);
    ASSERT_EQ(root->children.size(), 1u);
    ASSERT_EQ(root->children[0]->children.size(), 1u);
    const HelpTreeNode& guard = *root->children[0]->children[0];
    EXPECT_EQ(guard.title, "Guard");
    EXPECT_EQ(guard.map, 1001);
    EXPECT_EQ(guard.x, 120);
    EXPECT_EQ(guard.y, 35);
}

TEST(HelpTreeFile, ReadsPackMembersAndMissingOnes) {
    uitest::GameFolder game;
    std::string finder = "Places\r\n\tRegion\r\n\t\tArea\r\n\t\t\t#Gate(0100,005,06)\r\n";
    HelpTreeFile::Complement(finder);
    game.WritePack("trees.dat", {{"help/help.rock", "Topics\r\n\tA\r\n\t\t#B(0002)\r\n"}, {"Find/npc.dat", finder}});
    game.Register("trees.dat");
    // The last argument tells Read whether the stored bytes are complemented: the help topics are
    // plain text, the finder's tree is not.
    const auto topics = HelpTreeFile::Read("help/help.rock", HelpLeafKind::kPage, false);
    ASSERT_EQ(topics->children.size(), 1u);
    EXPECT_EQ(topics->children[0]->children[0]->page, 2);
    // The member was packed as "Find/npc.dat"; the name is found in lower case too.
    const auto places = HelpTreeFile::Read("find/npc.dat", HelpLeafKind::kPlace, true);
    EXPECT_EQ(places->title, "Places");
    // Leading zeros keep the suffix at its thirteen characters, and "0100" reads as 100.
    EXPECT_EQ(places->children[0]->children[0]->children[0]->map, 100);
    // A missing member, like a null name below, gives an empty root rather than a null pointer, so
    // callers can use the result unchecked.
    const auto missing = HelpTreeFile::Read("help/none.rock", HelpLeafKind::kPage, false);
    EXPECT_TRUE(missing->children.empty());
    EXPECT_TRUE(HelpTreeFile::Read(nullptr, HelpLeafKind::kPage, false)->children.empty());
}

TEST(HelpTreeFile, RandomTextsStayBounded) {
    std::mt19937 rng(4404);
    // TAB is listed three times to get deeper lines, and the last three bytes bring in two-byte
    // characters and stray halves of them.
    const char alphabet[] = {'\t', '\t', '\t', '#', '(', ')', ',', '\r', '\n', '0', '1', '9', 'a', '-', '\xB0', '\xA1',
                             '\xFF'};
    for (int round = 0; round < 3000; ++round) {
        std::string text(rng() % 400, ' ');
        for (char& c : text) c = alphabet[rng() % sizeof alphabet];
        for (HelpLeafKind kind : {HelpLeafKind::kPage, HelpLeafKind::kPlace}) {
            const auto root = HelpTreeFile::Parse(text, kind);
            size_t count = 0;
            ExpectSoundTitles(*root, count);
            // The bound is on the nodes below the root; the one more is the root itself.
            EXPECT_LE(count, HelpTreeFile::kMaxNodes + 1);
        }
    }
}

TEST(HelpTreeFile, RandomStoredFilesReadThroughTheComplementStayBounded) {
    // Stored bytes as a finder file holds them: the complements of tree characters mixed
    // with any other bytes, read from a pack the way the finder reads its trees.
    std::mt19937 rng(4405);
    const char tree[] = {'\t', '\t', '#', '(', ')', ',', '\r', '\n', '0', '1', '9', 'a', '\xB0', '\xA1'};
    std::vector<std::pair<std::string, std::string>> members;
    for (int i = 0; i < 300; ++i) {
        std::string stored(rng() % 600, ' ');
        for (char& c : stored) {
            const unsigned pick = rng() % 4;
            // One byte in four is arbitrary. The others are complements of tree characters, so
            // that undoing the complement gives TABs, line ends and brackets often enough to build
            // trees.
            c = pick == 0 ? static_cast<char>(rng() % 256) : static_cast<char>(~tree[rng() % sizeof tree]);
        }
        members.push_back({"Find/t" + std::to_string(i) + ".dat", stored});
    }
    uitest::GameFolder game;
    game.WritePack("randomtrees.dat", members);
    game.Register("randomtrees.dat");
    size_t withChildren = 0;
    for (const auto& [name, stored] : members) {
        for (HelpLeafKind kind : {HelpLeafKind::kPage, HelpLeafKind::kPlace}) {
            const auto root = HelpTreeFile::Read(name.c_str(), kind, true);
            ASSERT_NE(root, nullptr);
            size_t count = 0;
            ExpectSoundTitles(*root, count);
            EXPECT_LE(count, HelpTreeFile::kMaxNodes + 1);
            // Adds one for each tree with children. The 300 members are read under both kinds, so
            // up to 600 can count against the threshold of 30.
            withChildren += root->HasChildren();
        }
    }
    // The complement was undone: trees come out of a good share of them (stored bytes read
    // as they are would almost never start a second line with a TAB).
    EXPECT_GT(withChildren, members.size() / 10);
}

TEST(HelpTreeFile, DeepAndHugeTreesStopAtTheirBounds) {
    std::string deep = "R\r\n";
    // Line i has i TABs, so each folder is the child of the one before and the text asks for 199
    // levels.
    for (int i = 1; i < 200; ++i) deep += std::string(i, '\t') + "F\r\n";
    const auto root = PagesTree(deep);
    int depth = 0;
    // Follows the last child at each level, which leads down the single chain.
    for (const HelpTreeNode* n = root.get(); n->HasChildren(); n = n->children.back().get()) ++depth;
    EXPECT_LE(depth, static_cast<int>(HelpTreeFile::kMaxDepth) + 1);
    std::string wide = "R\r\n";
    for (size_t i = 0; i < HelpTreeFile::kMaxNodes + 50; ++i) wide += "\t#x\r\n";
    // The children are counted without the root, so exactly kMaxNodes of the kMaxNodes + 50 leaves
    // remain.
    EXPECT_EQ(PagesTree(wide)->children.size(), HelpTreeFile::kMaxNodes);
}

TEST(HelpTreeRows, ShownRowsClickWalkAndVisibleRows) {
    HelpTreeRows rows;
    // Fully unfolded this gives five rows, numbered from 1: R, A, A1, A2.txt and B.
    rows.SetTree(PagesTree("R\r\n\tA\r\n\t\t#A1(0001)\r\n\t\t#A2.txt\r\n\tB\r\n"));
    rows.x = 10;
    rows.y = 20;
    rows.width = 100;
    rows.height = 30;
    rows.rowHeight = 14;
    EXPECT_EQ(rows.ShownCount(), 1);
    EXPECT_EQ(rows.ContentHeight(), 14);

    bool clicked = false;
    // Outside the content height, edges included.
    EXPECT_EQ(rows.Click(50, 20 + 15, clicked), nullptr);
    EXPECT_FALSE(clicked);
    // x 110 is the right edge, 10 + 100, and still counts. y 33 is 13 pixels down, inside the
    // first 14-pixel row, so the root is hit and unfolds.
    EXPECT_EQ(rows.Click(110, 33, clicked), rows.Root());
    EXPECT_TRUE(clicked);
    EXPECT_EQ(rows.selectedRow, 1);
    EXPECT_TRUE(rows.Root()->expanded);
    EXPECT_EQ(rows.ShownCount(), 3);

    // 14 pixels down is the first pixel of row 2. Unfolding A adds its two leaves, from three rows
    // to five.
    HelpTreeNode* a = rows.Click(12, 20 + 14, clicked);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->title, "A");
    EXPECT_EQ(rows.ShownCount(), 5);
    EXPECT_EQ(rows.RowAt(3).node->title, "A1");
    EXPECT_EQ(rows.RowAt(3).depth, 2);
    // A row number past the last gives a null node, which must be checked before use.
    EXPECT_EQ(rows.RowAt(6).node, nullptr);
    // The ".txt" ending is left out of the shown text. The second argument, when not null,
    // replaces the root's own title.
    EXPECT_EQ(rows.ShownText(rows.RowAt(4), nullptr), "A2");
    EXPECT_EQ(rows.ShownText(rows.RowAt(1), "Root label"), "Root label");
    EXPECT_EQ(rows.ShownText(rows.RowAt(1), nullptr), "R");

    // 30 pixels hold the tops of three rows; scrolled by two, rows 3..5 show.
    auto visible = rows.VisibleRows();
    // The row tops lie at 0, 14 and 28; the third row is partly cut off but counts, and the next
    // would start at 42.
    ASSERT_EQ(visible.size(), 3u);
    EXPECT_EQ(visible[2].row, 3);
    // The scroll position is in rows, not pixels, and counts the rows hidden above the view.
    rows.firstRow = 2;
    visible = rows.VisibleRows();
    ASSERT_EQ(visible.size(), 3u);
    EXPECT_EQ(visible[0].row, 3);
    EXPECT_EQ(rows.RowY(visible[0]), 20);
    // Each level of depth moves a row one indent to the right; A1 is at depth 2.
    EXPECT_EQ(rows.RowX(visible[0]), 10 + 2 * HelpTreeRows::kIndent);
    // A click on the first shown line is row 3 now.
    EXPECT_EQ(rows.Click(12, 21, clicked)->title, "A1");
    EXPECT_EQ(rows.selectedRow, 3);
}

TEST(HelpTreeRows, RowPastTheLastSelectsNothingAndChangesNothing) {
    HelpTreeRows rows;
    rows.SetTree(PagesTree("R\r\n\tA\r\n"));
    rows.width = 50;
    rows.height = 100;
    rows.rowHeight = 10;
    rows.firstRow = 1;  // the bar's view: one row scrolled away
    bool clicked = false;
    // Row 2 is A (a folder without children): it flips.
    rows.Root()->expanded = true;
    // y 5 is the first shown line, and with one row scrolled away that is row 2.
    EXPECT_EQ(rows.Click(5, 5, clicked)->title, "A");
    // Content is 20 pixels: a press at 19 is row 3, past the last.
    EXPECT_EQ(rows.Click(5, 19, clicked), nullptr);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(rows.Root()->expanded);
}
