/*
 * Reads the help texts and keeps the state behind the help window's topic list. A click goes
 * through the rows to a tree node: a numbered page is loaded from its file, while a node with
 * children looks up its description among the keyword entries. The title follows later, when a
 * draw reports the selected row's text. Separate readers pick links and map places out of page
 * text, working on byte views until a field has to be kept.
 */
#include "wnd/guide/helptopics.h"

#include <cstdio>

#include "engine/wfile.h"

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The end of the line that starts at pos (its CR or LF, or the text's end).
size_t LineEnd(std::string_view text, size_t pos) {
    while (pos < text.size() && text[pos] != '\r' && text[pos] != '\n') ++pos;
    return pos;
}

// Past the line end at pos (CR LF, LF or CR).
size_t NextLine(std::string_view text, size_t pos) {
    // CR LF counts as one line end, since both steps can apply in turn.
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
    return pos;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A word as "%s" reads it: blanks skipped, then up to the next blank.
std::string_view Word(std::string_view text, size_t& pos) {
    while (pos < text.size() && Blank(text[pos])) ++pos;
    const size_t start = pos;
    while (pos < text.size() && !Blank(text[pos])) ++pos;
    return text.substr(start, pos - start);
}

bool Number(std::string_view text, size_t& pos, int32_t& out) {
    while (pos < text.size() && Blank(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
    const size_t start = pos;
    int64_t value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos++] - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the digits
        // run; -2147483648 is refused too.
        if (value > INT32_MAX) return false;
    }
    if (pos == start) return false;
    out = static_cast<int32_t>(negative ? -value : value);
    return true;
}

}  // namespace

void HelpKeywordFile::Parse(std::string_view text) {
    entries_.clear();
    size_t pos = 0;
    while (pos < text.size() && entries_.size() < kMaxEntries) {
        if (text[pos] != '#') {
            ++pos;
            continue;
        }
        // For "#Arms", CR LF, "Swords" the key is "Arms" and the text "Swords"; a '#' inside the
        // text line starts no entry, because reading goes on after that line.
        const size_t keyEnd = LineEnd(text, pos + 1);
        const size_t textStart = NextLine(text, keyEnd);
        const size_t textEnd = LineEnd(text, textStart);
        Entry entry;
        entry.key = std::string(CutOnCharacter(text.substr(pos + 1, keyEnd - pos - 1), kKeyBytes));
        entry.text = std::string(CutOnCharacter(text.substr(textStart, textEnd - textStart), kTextBytes));
        entries_.push_back(std::move(entry));
        pos = NextLine(text, textEnd);
    }
}

void HelpKeywordFile::Read(const char* member) {
    entries_.clear();
    WFile file;
    if (member == nullptr || file.Open(member) != 0) return;
    std::vector<uint8_t> bytes;
    file.ReadUpTo(&bytes, HelpTreeFile::kMaxBytes);
    file.Close();
    Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The result points into the list and is invalid after the next Parse or Read.
const HelpKeywordFile::Entry* HelpKeywordFile::Find(std::string_view title) const {
    for (const Entry& entry : entries_) {
        if (entry.key == title) return &entry;
    }
    return nullptr;
}

// In "<#FF0000,[(1,2,3)] Gate #>" the colour is FF0000, the target word "(1,2,3)]" loses its last
// byte, and the label is "Gate". Target and label are single words that end at a blank. The target
// is a view into page, so it must not outlive that text.
bool HelpLinkMarkup::Read(std::string_view page, size_t pos, HelpLinkMarkup& out) {
    if (pos + 1 >= page.size() || page[pos] != '<' || page[pos + 1] != '#') return false;
    out = HelpLinkMarkup();
    out.start = pos;
    size_t p = pos + 2;
    while (p < page.size() && Blank(page[p])) ++p;
    uint32_t colour = 0;
    while (p < page.size() && HexDigit(page[p]) >= 0) colour = (colour << 4) | static_cast<uint32_t>(HexDigit(page[p++]));
    // More than six digits keep the last six: 1FF0000 gives FF0000.
    out.colour = colour & 0xFFFFFF;
    const size_t comma = page.find(',', p);
    if (comma == std::string_view::npos) return false;
    // The "," and the "[" after it.
    p = comma + 2;
    // A comma as the last byte would put p past the end, where Word's substr throws.
    if (p > page.size()) return false;
    std::string_view target = Word(page, p);
    const size_t targetStart = target.empty() ? p : static_cast<size_t>(target.data() - page.data());
    if (!target.empty()) target.remove_suffix(1);
    // The search starts at the target word, which still includes the "]" of an empty target "[]".
    const size_t close = page.find(']', targetStart);
    if (close == std::string_view::npos) return false;
    p = close + 1;
    const std::string_view label = Word(page, p);
    const size_t labelStart = label.empty() ? p : static_cast<size_t>(label.data() - page.data());
    const size_t hash = page.find('#', labelStart);
    if (hash == std::string_view::npos) return false;
    out.target = target;
    out.label = std::string(CutOnCharacter(label, kLabelBytes));
    out.labelBytes = out.label.size();
    // The closing "#" and the ">" after it.
    out.end = hash + 2 < page.size() ? hash + 2 : page.size();
    return true;
}

bool HelpLinkMarkup::ReadPlace(std::string_view target, int32_t& map, int32_t& x, int32_t& y) {
    if (target.empty() || target[0] != '(') return false;
    size_t p = 1;
    int32_t v[3];
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (p >= target.size() || target[p] != ',') return false;
            ++p;
        }
        if (!Number(target, p, v[i])) return false;
    }
    // The outputs change only once all three numbers are read; bytes after the third are not
    // checked.
    map = v[0];
    x = v[1];
    y = v[2];
    return true;
}

std::string HelpPageFileName(std::string_view name, const char* extension) {
    if (name.size() >= 256) return {};
    const size_t n = name.size();
    // "0012.txt" stays as it is, while "0012" with the extension ".txt" becomes "0012.txt".
    if ((n >= 4 && name[n - 4] == '.') || (n >= 3 && name[n - 3] == 't')) return std::string(name);
    return std::string(name) + extension;
}

std::string ReadHelpPage(const char* member) {
    WFile file;
    if (member == nullptr || member[0] == '\0' || file.Open(member) != 0) return {};
    std::vector<uint8_t> bytes;
    file.ReadUpTo(&bytes, HelpTopicTree::kMaxPageBytes);
    file.Close();
    std::string text(bytes.begin(), bytes.end());
    // A text page ends at its first zero byte.
    const size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    return text;
}

HelpTopicTree::HelpTopicTree(const char*, int x, int y, int width, int height, const TcaAnimation* expander,
                             const TcbImage* selection)
    : expander_(expander), selection_(selection) {
    Load("help/help.rock");
    rows.x = x;
    rows.y = y;
    rows.width = width;
    rows.height = height;
    rows.rowHeight = HelpTreeRows::AppRowHeight();
    keywords.Read("help/desc.txt");
}

void HelpTopicTree::Load(const char* path) { rows.SetTree(HelpTreeFile::Read(path, HelpLeafKind::kPage, false)); }

void HelpTopicTree::Draw(WCanvas* canvas) {
    const std::string selected = rows.Draw(canvas, expander_, selection_, "帮助系统");
    // The rows give a text only while the selected row is visible, so the title waits until then.
    if (titlePending && !selected.empty()) {
        SetTitle(selected);
        titlePending = false;
    }
}

void HelpTopicTree::SetTitle(std::string_view title) { pageTitle = std::string(CutOnCharacter(title, kTitleBytes)); }

void HelpTopicTree::LoadPage(const char* member) { pageText = ReadHelpPage(member); }

bool HelpTopicTree::OnClick(int px, int py) {
    bool clicked = false;
    HelpTreeNode* node = rows.Click(px, py, clicked);
    if (!clicked) return false;
    // Cleared first, so a click below the last row, which finds no node, loads no page and keeps
    // the old text.
    selectedPage = -1;
    if (node != nullptr) SelectRow(node);
    if (selectedPage != -1) {
        char member[32];
        // Page 12 is read from "help/0012.txt".
        std::snprintf(member, sizeof member, "help/%04d.txt", static_cast<int>(selectedPage));
        LoadPage(member);
    }
    titlePending = true;
    return true;
}

// The click in the rows has already flipped the node. A node with children but no matching entry
// leaves pageText alone here.
void HelpTopicTree::SelectRow(HelpTreeNode* node) {
    selectedPage = node->page;
    if (!node->HasChildren()) return;
    if (const HelpKeywordFile::Entry* entry = keywords.Find(node->title)) pageText = entry->text;
}
