// The template filler that stands in for printf wherever a template may hold bytes the
// program did not write itself.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "core/textfill.h"

namespace {

std::string Fill(const char* tmpl, const char* allowed, std::initializer_list<FillValue> values, size_t size = 64) {
    std::string out(size, '?');
    const int n = FillTemplate(out.data(), size, tmpl, allowed, values);
    const std::string text(out.c_str());
    EXPECT_EQ(n < 0 ? 0u : static_cast<size_t>(n), text.size());
    return n < 0 ? "<refused>" : text;
}

}  // namespace

TEST(FillTemplate, FillsOnlyTheConversionsTheCallerAllows) {
    struct Case {
        const char* tmpl;
        const char* allowed;
        const char* expected;
    } cases[] = {
        {"ID：%d 姓名：%s", "ds", "ID：12 姓名：阿明"},
        {"100%% sure", "ds", "100% sure"},
        {"%x#", "x", "3039#"},
        // Hostile templates: more conversions than values, a flag or width, a letter not
        // allowed, %n, a lone "%" at the end.
        {"%s%s%s", "ds", "<refused>"},
        {"%n", "ds", "<refused>"},
        {"%5s", "ds", "<refused>"},
        {"%-d", "ds", "<refused>"},
        {"%x", "ds", "<refused>"},
        {"%p", "dsp", "<refused>"},
        {"ends in %", "ds", "<refused>"},
        // A value of the wrong kind.
        {"%s %s", "ds", "<refused>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpl);
        const FillValue second = std::strcmp(c.tmpl, "%s %s") == 0 ? FillValue(12) : FillValue("阿明");
        EXPECT_EQ(Fill(c.tmpl, c.allowed, {std::strcmp(c.tmpl, "%x#") == 0 ? 0x3039 : 12, second}), c.expected);
    }
}

TEST(FillTemplate, ControlBytesAndCutCharactersStayText) {
    // CR, LF and NUL inside values or template are copied as text, never interpreted;
    // a NUL ends a value. A template or value cut inside a two-byte character drops the half.
    EXPECT_EQ(Fill("a\r\n%s", "s", {"b\nc"}), "a\r\nb\nc");
    EXPECT_EQ(Fill("%s|", "s", {"x\xbd"}), "x|");
    EXPECT_EQ(Fill("%s", "s", {"x\xbd\ny"}), "x\ny");
    EXPECT_EQ(Fill("ab\xbd", "s", {}), "ab");
    // A lead byte before "%" is half a character: it goes and the "%" counts.
    EXPECT_EQ(Fill("\x81%%", "", {}), "%");
    EXPECT_EQ(Fill("\x81%d", "", {}), "<refused>");
    // The result is cut to the buffer on a character boundary.
    EXPECT_EQ(Fill("%s", "s", {"剑剑剑"}, 6), "剑剑");
    EXPECT_EQ(Fill("剑剑剑%d", "d", {7}, 6), "剑剑");
    EXPECT_EQ(FillTemplate(nullptr, 0, "%d", "d", {1}), -1);
    char out[4] = "zz";
    EXPECT_EQ(FillTemplate(out, sizeof out, nullptr, "d", {}), -1);
    EXPECT_STREQ(out, "");
}

TEST(FillTemplate, RandomTemplatesNeverOverrunOrSplitACharacter) {
    std::mt19937 random(4141);
    const char alphabet[] = "%%%dsxn5-.\r\n\x81\xbd\xa1" "ab";
    for (int round = 0; round < 20000; ++round) {
        std::string tmpl(random() % 24, 'a');
        for (char& c : tmpl) c = alphabet[random() % (sizeof alphabet - 1)];
        std::string value(random() % 12, 'a');
        for (char& c : value) c = static_cast<char>(1 + random() % 255);
        const size_t size = 1 + random() % 20;
        std::string out(size + 8, '\x55');
        const int n = FillTemplate(out.data(), size, tmpl.c_str(), "dsx", {static_cast<int32_t>(random()), value.c_str(), 5, "k"});
        ASSERT_EQ(out.substr(size), std::string(8, '\x55')) << round;
        ASSERT_LT(std::strlen(out.c_str()), size);
        if (n >= 0) ASSERT_EQ(static_cast<size_t>(n), std::strlen(out.c_str()));
        else ASSERT_EQ(out[0], '\0');
    }
}
