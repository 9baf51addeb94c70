#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "wnd/guide/helptree.h"

class WCanvas;
class TcaAnimation;
class TcbImage;

// "help/desc.txt": every "#" starts an entry whose key is the rest of its line and whose
// text is the whole next line; other bytes are ignored.
class HelpKeywordFile {
public:
    static constexpr size_t kKeyBytes = 99;
    static constexpr size_t kTextBytes = 499;
    static constexpr size_t kMaxEntries = 10000;

    struct Entry {
        std::string key;
        std::string text;
    };

    void Parse(std::string_view text);
    // A missing member leaves the list empty.
    void Read(const char* member);
    // The first entry whose key equals the title byte for byte, or null.
    const Entry* Find(std::string_view title) const;
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

// A link in a page text: "<#RRGGBB,[target] label #>". A target starting with "(" is a
// map place "(map,x,y)", any other non-empty one a page; an empty target leaves the label
// coloured plain text.
struct HelpLinkMarkup {
    static constexpr size_t kLabelBytes = 49;
    static constexpr size_t kTargetBytes = 257;

    size_t start = 0, end = 0;  // the markup's bytes in the page: [start, end)
    uint32_t colour = 0;
    std::string_view target;    // as written; a target too long to open is kept whole
    std::string label;          // cut on a character to kLabelBytes
    size_t labelBytes = 0;      // the label's bytes as written (the layout's estimate)

    // Reads the link at pos ("<#"); false when it is none or its ",", "]" or closing "#"
    // is missing (the caller shows the rest of the page as plain text).
    static bool Read(std::string_view page, size_t pos, HelpLinkMarkup& out);
    // A map target's numbers; false when the target does not read as three of them.
    static bool ReadPlace(std::string_view target, int32_t& map, int32_t& x, int32_t& y);
};

// One link of the shown page: its place relative to the page's origin (all 0 without a
// target), its colour, label and target.
struct HelpPageLink {
    int32_t x = 0, y = 0, width = 0, height = 0;
    uint32_t colour = 0;
    std::string label;
    std::string target;
};

// A page's file name: the name as is when its fourth-last character is "." or its
// third-last is "t", otherwise the name and the extension (".dat" for names other windows
// give, ".txt" for link targets). Empty for names of 256 or more characters.
std::string HelpPageFileName(std::string_view name, const char* extension);
// A page member read whole (the bytes up to the first zero, bounded); empty when missing.
std::string ReadHelpPage(const char* member);

// The help topics: the tree of "help/help.rock" with its rows, the folder descriptions
// of "help/desc.txt", and the page, title and link records the help window shows.
class HelpTopicTree {
public:
    static constexpr int kLinkRecords = 100;
    static constexpr size_t kTitleBytes = 255;
    static constexpr size_t kMaxPageBytes = 1u << 20;

    HelpTopicTree(const char* name, int x, int y, int width, int height, const TcaAnimation* expander,
                  const TcbImage* selection);
    HelpTopicTree(const HelpTopicTree&) = delete;
    HelpTopicTree& operator=(const HelpTopicTree&) = delete;

    // Reads the topic tree; a missing or empty member gives a root without children.
    void Load(const char* path);
    int ContentHeight() const { return rows.ContentHeight(); }
    void SetFirstRow(int row) { rows.firstRow = row; }
    void Draw(WCanvas* canvas);
    // Selects the row under the point and takes its page (or a folder's description);
    // false outside the rows.
    bool OnClick(int px, int py);
    // Clears the page and reads a page member into it.
    void LoadPage(const char* member);
    void SetTitle(std::string_view title);

    HelpTreeRows rows;
    std::string pageText;
    std::string pageTitle;
    int32_t selectedPage = -1;
    bool titlePending = false;
    HelpKeywordFile keywords;
    HelpPageLink links[kLinkRecords];

private:
    // The walk behind a click: flips the row's node, takes its page or description.
    void SelectRow(HelpTreeNode* node);

    const TcaAnimation* expander_;
    const TcbImage* selection_;
};
