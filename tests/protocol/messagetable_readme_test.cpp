// The README shows the message table's rows that are not built yet, as the table has them,
// and names the sub-types of 162 and 165 that the table drops.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/messagetable.h"

namespace {

// The result is compared byte for byte, so the header, the separator and each row end in a
// newline, and the rows keep the order of MessageTable().
std::string ExpectedBlock() {
    std::ostringstream out;
    out << "| form | type | sub-type | name |\n|---|---|---|---|\n";
    for (const MessageRow& row : MessageTable()) {
        if (row.status != MessageStatus::kNotBuilt) continue;
        out << "| " << (row.form == RecordForm::kShort ? "short" : "long") << " | " << int(row.type) << " | "
            << (row.subType == kAnySubType ? std::string("any") : std::to_string(row.subType)) << " | `" << row.name
            << "` |\n";
    }
    return out.str();
}

// A README that cannot be opened gives an empty string, which makes both tests fail instead of
// passing unnoticed.
std::string Readme() {
    std::ifstream in(std::string(ZV_SOURCE_DIR) + "/README.md");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ReadmeBlock() {
    const std::string s = Readme();
    const std::string begin = "<!-- rows not built -->\n";
    const std::string end = "<!-- end of rows not built -->";
    const size_t a = s.find(begin);
    const size_t b = s.find(end);
    // A missing or reversed marker gives "", which never equals the expected block, since that has
    // its header even with no rows to list.
    if (a == std::string::npos || b == std::string::npos || b < a) return "";
    return s.substr(a + begin.size(), b - a - begin.size());
}

// The sub-types of a short type that only its catch-all row takes, as the README writes
// them: "0, 5, 9, 14 and from 18 on".
std::string DroppedSubTypes(MessageType type) {
    std::vector<std::string> parts;
    for (int sub = 0; sub < 256; ++sub) {
        const MessageRow* row = FindMessageRow(RecordForm::kShort, static_cast<uint8_t>(type), static_cast<uint8_t>(sub));
        if (row == nullptr || row->subType != kAnySubType) continue;
        // Looks ahead to the end of this run of dropped sub-types. Only a run reaching 255 is
        // folded: with 18 to 255 dropped, sub 18 gives "from 18 on" and ends the loop. A shorter
        // run such as 5 and 6 is still listed number by number, and a lone 255 stays "255".
        int last = sub;
        while (last < 255) {
            const MessageRow* next = FindMessageRow(RecordForm::kShort, static_cast<uint8_t>(type), static_cast<uint8_t>(last + 1));
            if (next == nullptr || next->subType != kAnySubType) break;
            ++last;
        }
        if (last == 255 && last > sub) {
            parts.push_back("from " + std::to_string(sub) + " on");
            break;
        }
        parts.push_back(std::to_string(sub));
    }
    std::string out;
    // The first part takes no separator and the last takes " and ", so "0", "5", "from 18 on"
    // become "0, 5 and from 18 on".
    for (size_t i = 0; i < parts.size(); ++i) out += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return out;
}

// Runs of blanks and line ends as one blank.
std::string OneLine(const std::string& s) {
    std::string out;
    for (char c : s) {
        const bool blank = c == ' ' || c == '\n';
        if (blank && !out.empty() && out.back() == ' ') continue;
        out.push_back(blank ? ' ' : c);
    }
    return out;
}

}  // namespace

TEST(MessageTableReadme, ListsTheRowsNotBuiltAsTheTableHasThem) {
    EXPECT_EQ(ReadmeBlock(), ExpectedBlock()) << "README.md's block should read:\n" << ExpectedBlock();
}

TEST(MessageTableReadme, NamesEverySubTypeOf162And165ThatIsDropped) {
    // The note holds single blanks only, so it can be searched for in the folded README wherever
    // the lines there wrap.
    const std::string note = "(those without a row: 162/" + DroppedSubTypes(MessageType::kTitleAndGroup) + "; 165/" +
                             DroppedSubTypes(MessageType::kScreenTexts) + ")";
    EXPECT_NE(OneLine(Readme()).find(note), std::string::npos) << "README.md's note should read: " << note;
}
