/*
 * Checks how chat links and emote codes are picked out of plain text. A link runs from a tab and
 * an opener sign, through colour, name and up to three numbers, to a tab and a closer sign. One
 * test builds such a link and parses it back; the others feed fixed text to the parser, the
 * finder, the drawn-name and hit-test helpers and the reducer. The emote tests fill a table, step
 * it and read codes against its loaded slots.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/tcimage.h"
#include "support/tempdir.h"
#include "ui/linktag.h"

namespace {

// Sets only the frame count and the width, which is enough for stepping and code lookup. A count
// of 0 gives a slot that is filled but has no frames.
std::unique_ptr<TcaAnimation> LinkTagFakeEmote(int frames, int width = 24) {
    auto a = std::make_unique<TcaAnimation>();
    a->frameCount = static_cast<int16_t>(frames);
    a->width = static_cast<uint16_t>(width);
    return a;
}

TEST(LinkTagTest, ItemLinkRoundTrip) {
    char link[128];
    // The colour is written in decimal, so 0x00FFFF becomes 65535, and the third number of an item
    // link is 0.
    ASSERT_GT(ItemChatLink(link, sizeof link, 0x00FFFF, "剑", 123, 456), 0);
    EXPECT_STREQ(link, "\t*65535,[剑]=123,456,0\t/");
    LinkTag tag;
    ASSERT_TRUE(ParseLinkTag(link, &tag));
    EXPECT_EQ(tag.found, 1);
    EXPECT_EQ(tag.kind, 2);
    EXPECT_STREQ(tag.name, "[剑]");
    // Lengths count bytes: two brackets and one double-byte character make 4. The literals must
    // therefore be compiled in a two-byte character set; UTF-8 would give 5.
    EXPECT_EQ(tag.nameLength, 4);
    EXPECT_EQ(tag.end, static_cast<int>(std::strlen(link)));
    EXPECT_EQ(tag.numbers[0], 123);
    EXPECT_EQ(tag.numbers[1], 456);
    EXPECT_EQ(tag.numbers[2], 0);
    // A link that does not fit is not written at all.
    char small[10];
    // The whole link needs 23 characters and a terminator. The buffer starts uninitialised, so the
    // empty string must come from the call.
    EXPECT_EQ(ItemChatLink(small, sizeof small, 1, "long name", 1, 2), 0);
    EXPECT_STREQ(small, "");
}

TEST(LinkTagTest, ParseTable) {
    struct Case {
        const char* text;
        // True only says that the text starts with an opener. Whether the tag is complete is told
        // by found; without a complete tag the numbers read -1, not 0.
        bool ok;
        int found, kind, n0, n1, n2;
        const char* name;
    } cases[] = {
        {"\t+255,[甲]=7\t$", true, 1, 1, 7, 0, 0, "[甲]"},          // any closer ends any tag
        {"\t#0,[城]=3\t-", true, 1, 2, 3, 0, 0, "[城]"},            // missing numbers stay 0
        {"\t#0,[城]=3,40,50\t/tail", true, 1, 2, 3, 40, 50, "[城]"},
        {"\t*1,[x]=1,2,3", true, 0, 0, -1, -1, -1, ""},            // no closer
        {"\t*1[x]1\t/", true, 0, 0, -1, -1, -1, ""},               // no ',' and no '='
        {"\t+1,name\t-", true, 0, 0, -1, -1, -1, ""},              // no '='
        {"x\t*1,[x]=1\t/", false, 0, 0, -1, -1, -1, ""},           // not at an opener
        {"\t", false, 0, 0, -1, -1, -1, ""},
        {"\t+1,a=b=99999999999\t-", true, 1, 1, 0, 0, 0, "a"},     // numbers read as %d from "b..."
    };
    for (const Case& c : cases) {
        LinkTag tag;
        EXPECT_EQ(ParseLinkTag(c.text, &tag), c.ok) << c.text;
        EXPECT_EQ(tag.found, c.found) << c.text;
        EXPECT_EQ(tag.kind, c.kind) << c.text;
        EXPECT_EQ(tag.numbers[0], c.n0) << c.text;
        EXPECT_EQ(tag.numbers[1], c.n1) << c.text;
        EXPECT_EQ(tag.numbers[2], c.n2) << c.text;
        EXPECT_STREQ(tag.name, c.name) << c.text;
    }
    EXPECT_FALSE(ParseLinkTag(nullptr, nullptr));
}

TEST(LinkTagTest, LongNamesAreCutInTheRecordOnly) {
    std::string name(60, 'n');
    std::string text = "\t+1," + name + "=5\t-";
    LinkTag tag;
    ASSERT_TRUE(ParseLinkTag(text.c_str(), &tag));
    // The length is measured in the text, so it can exceed the 29 characters kept in tag.name and
    // must not be used to index that array.
    EXPECT_EQ(tag.nameLength, 60);
    EXPECT_EQ(std::strlen(tag.name), 29u);
}

TEST(LinkTagTest, FindCoversFromOpeningTabToCloser) {
    const std::string text = "ab\t*1,[x]=1,2,3\t/cd";
    // The offsets are 2, 15 and 17, and a tag covers the half-open range 2 to 17: both closer
    // characters belong to it, the 'c' after them does not.
    const int open = 2, closeTab = static_cast<int>(text.find("\t/")), after = closeTab + 2;
    struct Case {
        int pos;
        bool found;
    } cases[] = {{0, false}, {open, true}, {open + 5, true}, {closeTab, true}, {closeTab + 1, true},
                 {after, false}, {after + 1, false}, {100, false}};
    for (const Case& c : cases) {
        int s = -1, e = -1;
        LinkTag tag;
        EXPECT_EQ(FindLinkTag(text.c_str(), c.pos, &s, &e, &tag), c.found) << c.pos;
        if (c.found) {
            EXPECT_EQ(s, open);
            EXPECT_EQ(e, after);
            EXPECT_EQ(tag.found, 1);
        }
    }
    // An opener without a closer is no tag.
    EXPECT_FALSE(FindLinkTag("a\t*1,[x]=1", 3, nullptr, nullptr, nullptr));
}

TEST(LinkTagTest, NameLinkKeepsAnEarlierEqualsInTheDrawnName) {
    const char* text = "\t+9,a=b=1\t-";
    LinkTag tag;
    ASSERT_TRUE(ParseLinkTag(text, &tag));
    EXPECT_STREQ(tag.name, "a");
    // The record cuts the name at the first '='. The drawn name of a '+' link runs to the last
    // one, while that of a '*' link stops at the first and gives 1.
    EXPECT_EQ(LinkTagDrawnNameLength(text, tag), 3);  // "a=b"
    const char* item = "\t*9,a=b=1\t/";
    ASSERT_TRUE(ParseLinkTag(item, &tag));
    EXPECT_EQ(LinkTagDrawnNameLength(item, tag), 1);
}

TEST(LinkTagTest, CharAtCountsHalfCells) {
    const char* text = "\t*1,[甲]=1\t/";
    uint32_t ch = 0;
    // At size 12 a single-byte character is 6 wide and a double-byte one 12, so '[' covers 0..5,
    // ']' covers 18..23, and 24 is past the name.
    ASSERT_TRUE(LinkTagCharAt(text, 12, 0, &ch));
    EXPECT_EQ(ch, static_cast<uint32_t>('['));
    ASSERT_TRUE(LinkTagCharAt(text, 12, 7, &ch));
    EXPECT_GT(ch, 0xFFu);  // the double-byte character covers 6..17
    ASSERT_TRUE(LinkTagCharAt(text, 12, 18, &ch));
    EXPECT_EQ(ch, static_cast<uint32_t>(']'));
    EXPECT_FALSE(LinkTagCharAt(text, 12, 24, &ch));
}

TEST(LinkTagTest, ReduceKeepsTheBracketedLabel) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\t*1,[剑]=1,2,3\t/b", "a[剑]b"},
        {"\t+5,name=9\t-!", "name!"},
        {"x\t*1,[open", "x\t*1,[open"},  // incomplete: left alone
        {"", ""},
    };
    for (const Case& c : cases) {
        char buf[64];
        std::strcpy(buf, c.in);
        // Works in place, hence the copy into a writable buffer.
        ReduceLinkTags(buf);
        EXPECT_STREQ(buf, c.out) << c.in;
    }
}

TEST(EmoteTableTest, StepAdvancesEveryFourthFrame) {
    EmoteTable table;
    table.Set(3, LinkTagFakeEmote(5));
    table.Set(7, LinkTagFakeEmote(2));
    table.Set(9, LinkTagFakeEmote(0));
    // Eight steps make two frame advances: the 5-frame slot reaches frame 2, the 2-frame slot
    // wraps to 0, and the empty one stays at 0.
    for (int k = 0; k < 8; ++k) table.Step();
    EXPECT_EQ(table.CurrentFrame(3), 2);
    EXPECT_EQ(table.CurrentFrame(7), 0);  // 2 steps of a 2-frame animation
    EXPECT_EQ(table.CurrentFrame(9), 0);
    EXPECT_TRUE(table.HasFrames(3));
    EXPECT_FALSE(table.HasFrames(9));
    EXPECT_FALSE(table.HasFrames(100));
    EXPECT_FALSE(table.HasFrames(-1));
}

TEST(EmoteTableTest, CodesNeedALoadedSlot) {
    EmoteTable table;
    table.Set(12, LinkTagFakeEmote(1));
    table.Set(1, LinkTagFakeEmote(1));
    int n = -1, len = 0;
    EXPECT_TRUE(EmoteCodeAt("#12abc", 6, &table, &n, &len));
    EXPECT_EQ(n, 12);
    EXPECT_EQ(len, 3);
    EXPECT_TRUE(EmoteCodeAt("#1x", 3, &table, &n, &len));
    EXPECT_EQ(len, 2);
    // Slot 13 is empty, and the code does not fall back to "#1" although slot 1 is loaded.
    EXPECT_FALSE(EmoteCodeAt("#13", 3, &table, &n, &len));
    EXPECT_FALSE(EmoteCodeAt("#12", 3, nullptr, &n, &len));
    EXPECT_FALSE(EmoteCodeAt("#", 1, &table, &n, &len));
    EXPECT_TRUE(EmoteCodeAt("#12", 2, &table, &n, &len));  // only "#1" is read
    EXPECT_EQ(n, 1);
}

TEST(EmoteTableTest, LoadsTheSampleGamesEmotes) {
    // The sample game directory holds "emote.dat" with a few emotes and the channel pictures.
    EmoteTable table;
    {
        ScopedCwd cwd(ZV_GAME_DIR);
        EXPECT_GE(table.Load(), 1);
    }
    EXPECT_TRUE(table.HasFrames(0));
    EXPECT_TRUE(table.HasFrames(89));
    EXPECT_FALSE(table.HasFrames(50));
}

}  // namespace
