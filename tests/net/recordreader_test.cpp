// Reading a server record's fields: nothing outside the record is ever read, and a text
// copied into a field is bounded and never ends in half a character.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "net/recordreader.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A literal with its zero bytes.
template <size_t N>
std::string Raw(const char (&text)[N]) {
    return std::string(text, N - 1);
}

}  // namespace

TEST(RecordReader, FieldsOutsideTheRecordReadAsNothing) {
    const std::vector<uint8_t> record = Bytes(Raw("\x06\x31\x02\x10\x27\x00\x00"));
    const RecordReader r = RecordReader::ForRecord(record.data(), record.size());
    EXPECT_EQ(r.Length(), 6u);
    EXPECT_EQ(r.U8(1), 0x31);
    EXPECT_EQ(r.U16(3), 10000);
    EXPECT_TRUE(r.Has(2, 4));
    // A field that reaches past the record's end is refused, not read from beyond it.
    EXPECT_FALSE(r.Has(3, 4));
    EXPECT_EQ(r.I32(3), 0);
    // A length-2 record has nothing after its type and sub-type.
    const uint8_t two[] = {2, 49, 0};
    const RecordReader shortest = RecordReader::ForRecord(two, sizeof two);
    EXPECT_FALSE(shortest.Has(2, 1));
    EXPECT_EQ(shortest.TextString(2), "");
    char out[8] = "zz";
    EXPECT_EQ(shortest.Text(2, out, sizeof out), 0u);
    EXPECT_STREQ(out, "");
}

TEST(RecordReader, TextsKeepWholeCharacters) {
    struct Case {
        std::string record;
        size_t size, maxChars;
        std::string expected;
    } cases[] = {
        {Raw("\x09\x3a\x00剑剑\x00"), 16, SIZE_MAX, "剑剑"},
        {Raw("\x09\x3a\x00剑剑\x00"), 4, SIZE_MAX, "剑"},
        {Raw("\x09\x3a\x00剑剑\x00"), 16, 3, "剑"},
        // The record ends inside a character: the half is left out.
        {Raw("\x06\x3a\x00剑\xbd"), 16, SIZE_MAX, "剑"},
        {Raw("\x05\x3a\x00" "a\xbd\x00"), 16, SIZE_MAX, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const std::vector<uint8_t> record = Bytes(c.record);
        const RecordReader r = RecordReader::ForRecord(record.data(), record.size());
        char out[16];
        std::memset(out, 'Z', sizeof out);
        EXPECT_EQ(r.Text(3, out, c.size, c.maxChars), c.expected.size());
        EXPECT_EQ(std::string(out), c.expected);
    }
}

TEST(RecordReader, RandomRecordsStayInsideTheirBuffer) {
    // Every read of a random buffer stays inside it (ASan watches the heap copy), and a
    // copied text fits its field with whole characters only.
    std::mt19937 random(58);
    for (int round = 0; round < 20000; ++round) {
        const size_t capacity = random() % 40;
        std::vector<uint8_t> buffer(capacity);
        for (uint8_t& b : buffer) b = static_cast<uint8_t>(random() % 4 == 0 ? 0xFF : random() % 256);
        const RecordReader r = RecordReader::ForRecord(capacity ? buffer.data() : nullptr, capacity);
        ASSERT_LE(r.Length(), capacity);
        const size_t offset = random() % 48;
        (void)r.I32(offset);
        (void)r.U16(offset);
        const size_t size = 1 + random() % 12;
        std::vector<char> out(size);
        const size_t n = r.Text(offset, out.data(), size, random() % 2 ? SIZE_MAX : random() % 10);
        ASSERT_LT(n, size);
        ASSERT_EQ(std::strlen(out.data()), n);
        for (size_t i = 0; i < n; ++i) {
            if (static_cast<uint8_t>(out[i]) < 0x80) continue;
            ASSERT_LT(i + 1, n) << round;
            ++i;
        }
        ASSERT_EQ(r.TextString(offset).size(), r.TextLength(offset));
    }
}
