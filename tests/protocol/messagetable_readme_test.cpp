// The README shows the message table's rows that are not built yet, as the table has them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "protocol/messagetable.h"

namespace {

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

std::string ReadmeBlock() {
    std::ifstream in(std::string(ZV_SOURCE_DIR) + "/README.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    const std::string begin = "<!-- rows not built -->\n";
    const std::string end = "<!-- end of rows not built -->";
    const size_t a = s.find(begin);
    const size_t b = s.find(end);
    if (a == std::string::npos || b == std::string::npos || b < a) return "";
    return s.substr(a + begin.size(), b - a - begin.size());
}

}  // namespace

TEST(MessageTableReadme, ListsTheRowsNotBuiltAsTheTableHasThem) {
    EXPECT_EQ(ReadmeBlock(), ExpectedBlock()) << "README.md's block should read:\n" << ExpectedBlock();
}
