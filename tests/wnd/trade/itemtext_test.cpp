// The text forms every item window shares: the description buffer with its request stamp,
// the item link of the chat line, the carried item's command text and the bounded GBK copy.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "commands/gamecommands.h"
#include "platform/clock.h"
#include "support/sentlines.h"
#include "wnd/itemtext.h"

namespace {

// True when no two-byte character of a GBK text is cut: every lead byte has a second byte.
bool WholeCharacters(const char* text) {
    for (size_t i = 0; text[i] != '\0'; ++i) {
        if (static_cast<uint8_t>(text[i]) < 0x80) continue;
        if (text[i + 1] == '\0') return false;
        ++i;
    }
    return true;
}

}  // namespace

TEST(ItemDescText, StatesAndTheTenSecondRetry) {
    ItemDescText d;
    EXPECT_EQ(d.GetState(), ItemDescText::State::kNotAsked);
    EXPECT_TRUE(d.NeedsRequest(5000));
    EXPECT_STREQ(d.Shown(), "");

    d.MarkAsked(5000);
    EXPECT_STREQ(d.Raw(), "X5000");
    EXPECT_EQ(d.GetState(), ItemDescText::State::kAsked);
    EXPECT_EQ(d.AskedAt(), 5000);
    EXPECT_FALSE(d.HasText());
    EXPECT_STREQ(d.Shown(), "");
    struct Case {
        std::time_t now;
        bool again;
    } cases[] = {{5000, false}, {5009, false}, {5010, false}, {5011, true}, {9000, true},
                 // A clock that went back never asks twice within the stamp's ten seconds.
                 {4000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        EXPECT_EQ(d.NeedsRequest(c.now), c.again);
    }

    d.Set("#2青铜剑\n攻击 +5");
    EXPECT_EQ(d.GetState(), ItemDescText::State::kKnown);
    EXPECT_TRUE(d.HasText());
    EXPECT_FALSE(d.NeedsRequest(99999));
    EXPECT_STREQ(d.Shown(), "#2青铜剑\n攻击 +5");

    d.Clear();
    EXPECT_EQ(d.GetState(), ItemDescText::State::kNotAsked);
}

TEST(ItemDescText, HoveringAsksOnceInTenSecondsByTheClock) {
    // A window's hover step: asked at once, not again at +10 s, again at +11 s, never once
    // the text is there.
    TestClock clock;
    clock.SetCalendar(70000);
    ItemDescText d;
    const auto hover = [&d] { return d.AskIfDue(CalendarTime(), [] { SendDescribeItem(0x3039); }); };
    EXPECT_TRUE(hover());
    EXPECT_STREQ(d.Raw(), "X70000");
    EXPECT_FALSE(hover());
    clock.Advance(10000);
    EXPECT_FALSE(hover());
    clock.Advance(1000);
    EXPECT_TRUE(hover());
    EXPECT_STREQ(d.Raw(), "X70011");
    EXPECT_EQ(SentCommandLines(), (std::vector<std::string>{"desc 3039#\r\n", "desc 3039#\r\n"}));
    d.Set("#2青铜剑");
    clock.Advance(60000);
    EXPECT_FALSE(hover());
    EXPECT_EQ(SentCommandLines().size(), 2u);
}

TEST(ItemDescText, AnUnreadableStampCountsAsLongAgo) {
    // A text that begins with "X" but carries no number is an old request: ask again.
    ItemDescText d;
    d.Set("X");
    EXPECT_EQ(d.GetState(), ItemDescText::State::kAsked);
    EXPECT_EQ(d.AskedAt(), 0);
    EXPECT_TRUE(d.NeedsRequest(11));
    d.Set("Xabc");
    EXPECT_TRUE(d.NeedsRequest(11));
}

TEST(ItemDescText, LongTextsKeepWholeCharactersWithinTheBuffer) {
    // 499 bytes fit; a two-byte character that would take the 499th and 500th byte goes.
    ItemDescText d;
    std::string text = std::string(498, 'a') + "剑剑";
    d.Set(text.c_str());
    EXPECT_EQ(std::strlen(d.Raw()), 498u);
    DescText<200> shorter;
    std::string han;
    for (int i = 0; i < 150; ++i) han += "剑";
    shorter.Set(han.c_str());
    EXPECT_EQ(std::strlen(shorter.Raw()), 198u);
    EXPECT_TRUE(WholeCharacters(shorter.Raw()));
}

TEST(ItemChatLinkText, FormsTheLinkOrNothing) {
    struct Case {
        uint32_t colour;
        const char* name;
        int32_t player, item;
        size_t size;
        const char* expected;
    } cases[] = {
        {0xFFFF00, "[青铜剑]", 1002, 77, 64, "\t*16776960,[[青铜剑]]=1002,77,0\t/"},
        {0, "剑", 5, 6, 64, "\t*0,[剑]=5,6,0\t/"},
        // A TAB in the name would end the tag early: it is left out.
        {1, "a\tb", 2, 3, 64, "\t*1,[ab]=2,3,0\t/"},
        {1, nullptr, 2, 3, 64, "\t*1,[]=2,3,0\t/"},
        // A link that does not fit whole is not written at all.
        {1, "long name", 2, 3, 12, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        char out[64];
        std::memset(out, '?', sizeof out);
        const int n = FormatItemChatLink(out, c.size, c.colour, c.name, c.player, c.item);
        EXPECT_STREQ(out, c.expected);
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected)));
    }
    EXPECT_EQ(FormatItemChatLink(nullptr, 10, 1, "a", 1, 1), 0);
}

TEST(CarriedItemText, FormatsAndReadsBack) {
    struct Case {
        int32_t picture;
        const char* name;
        int32_t item;
        size_t size;
        const char* expected;
    } cases[] = {
        {3001, "青铜剑", 77, 100, "3001 青铜剑 77"},
        {0, "", -5, 100, "0  -5"},
        // The name is cut to what fits, on a character boundary; the numbers always stay.
        {12, "剑剑剑", 34, 11, "12 剑剑 34"},
        {12, "剑剑剑", 34, 10, "12 剑 34"},
        {12, "剑剑剑", 34, 9, "12 剑 34"},
        {12, "剑剑剑", 34, 8, "12  34"},
        // Not even the numbers fit: nothing.
        {12, "剑", 34, 6, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        char out[100];
        const int n = FormatCarriedItemText(out, c.size, c.picture, c.name, c.item);
        EXPECT_STREQ(out, c.expected);
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected)));
        if (n == 0) continue;
        int32_t picture = 0, item = 0;
        ASSERT_TRUE(ParseCarriedItemText(out, &picture, &item));
        EXPECT_EQ(picture, c.picture);
        EXPECT_EQ(item, c.item);
    }
}

TEST(CarriedItemText, RejectsTextsWithoutBothNumbers) {
    const char* bad[] = {"", "abc", "12", "12 name", "12 name 3x", "x 1 2", "99999999999 a 1", "1 a 99999999999"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        int32_t picture = -1, item = -1;
        EXPECT_FALSE(ParseCarriedItemText(text, &picture, &item));
        EXPECT_EQ(picture, -1);
        EXPECT_EQ(item, -1);
    }
    EXPECT_FALSE(ParseCarriedItemText(nullptr, nullptr, nullptr));
    // Names with blanks: the first and the last number count.
    int32_t picture = 0, item = 0;
    ASSERT_TRUE(ParseCarriedItemText("7 big red 12 sword 42", &picture, &item));
    EXPECT_EQ(picture, 7);
    EXPECT_EQ(item, 42);
}

TEST(CopyGbkText, BoundsAndCharacterBoundaries) {
    struct Case {
        const char* text;
        size_t size;
        const char* expected;
    } cases[] = {
        {"abc", 10, "abc"}, {"abc", 3, "ab"}, {"abc", 1, ""},
        {"剑a", 3, "剑"},   {"a剑", 3, "a"},   {"剑剑", 4, "剑"},
        // A lone lead byte at the end of the source is no character.
        {"ab\xB5", 10, "ab"}, {nullptr, 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        char out[16];
        std::memset(out, '?', sizeof out);
        EXPECT_EQ(CopyGbkText(out, c.size, c.text), std::strlen(c.expected));
        EXPECT_STREQ(out, c.expected);
    }
    EXPECT_EQ(CopyGbkText(nullptr, 4, "abc"), 0u);
    char untouched = 'x';
    EXPECT_EQ(CopyGbkText(&untouched, 0, "abc"), 0u);
    EXPECT_EQ(untouched, 'x');
}

// Random texts of random bytes through every form, each into a heap buffer of exactly the
// size given, so that AddressSanitizer sees any write past it.
TEST(ItemTextRandom, NoFormWritesPastItsBufferOrSplitsACharacter) {
    std::mt19937 rng(18021);
    for (int round = 0; round < 20000; ++round) {
        std::string text(rng() % 600, '\0');
        for (char& c : text) {
            const uint32_t r = rng() % 8;
            c = r == 0 ? '\t' : r == 1 ? ' ' : r < 4 ? static_cast<char>('0' + rng() % 10) : static_cast<char>(1 + rng() % 255);
        }
        const size_t size = 1 + rng() % 120;
        std::vector<char> out(size);

        const size_t copied = CopyGbkText(out.data(), size, text.c_str());
        ASSERT_LT(copied, size);
        ASSERT_EQ(std::strlen(out.data()), copied);
        ASSERT_TRUE(WholeCharacters(out.data()));

        const int carried = FormatCarriedItemText(out.data(), size, static_cast<int32_t>(rng()), text.c_str(),
                                                  static_cast<int32_t>(rng()));
        ASSERT_EQ(std::strlen(out.data()), static_cast<size_t>(carried));
        ASSERT_LT(static_cast<size_t>(carried), size);

        const int link = FormatItemChatLink(out.data(), size, rng(), text.c_str(), 1, 2);
        ASSERT_EQ(std::strlen(out.data()), static_cast<size_t>(link));

        int32_t a = 0, b = 0;
        ParseCarriedItemText(text.c_str(), &a, &b);

        ItemDescText d;
        d.Set(text.c_str());
        ASSERT_LT(std::strlen(d.Raw()), ItemDescText::kSize);
        ASSERT_TRUE(WholeCharacters(d.Raw()));
        d.NeedsRequest(static_cast<std::time_t>(rng()));
    }
}
