// The private message record of message 77 and its readers: kind, sender, the blank-padded
// time and name, the text without TABs and emote codes; nothing read past the record.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "protocol/mailrecord.h"

namespace {

// A record as the server writes it: kind, id, 19 bytes of time and 12 of name, both
// blank-padded, the text and its closing zero.
std::vector<uint8_t> Mail(uint8_t kind, int32_t id, const std::string& time, const std::string& name,
                          const std::string& text) {
    std::vector<uint8_t> r;
    r.push_back(kind);
    for (int i = 0; i < 4; ++i) r.push_back(static_cast<uint8_t>(static_cast<uint32_t>(id) >> (8 * i)));
    std::string t = time.substr(0, 19);
    t.resize(19, ' ');
    std::string n = name.substr(0, 12);
    n.resize(12, ' ');
    r.insert(r.end(), t.begin(), t.end());
    r.insert(r.end(), n.begin(), n.end());
    r.insert(r.end(), text.begin(), text.end());
    r.push_back(0);
    return r;
}

struct Read {
    int kind;
    int32_t sender;
    std::string name, time, text;
};

// Reads every field from a heap copy of exactly the record's size.
Read ReadAll(const std::vector<uint8_t>& bytes, size_t outSize = 400) {
    std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() + 1]);
    if (!bytes.empty()) std::memcpy(exact.get(), bytes.data(), bytes.size());
    const MailRecord record(exact.get(), bytes.size());
    std::vector<char> out(outSize);
    Read r;
    r.kind = GetMailKind(record);
    r.sender = GetMailSenderId(record);
    GetMailSenderName(record, out.data(), out.size());
    r.name = out.data();
    GetMailTime(record, out.data(), out.size());
    r.time = out.data();
    GetMailText(record, out.data(), out.size());
    r.text = out.data();
    return r;
}

}  // namespace

TEST(MailRecord, ReadsEveryField) {
    struct Case {
        const char* what;
        std::vector<uint8_t> record;
        Read expected;
    } cases[] = {
        {"a private message", Mail(0, 1002, "2024-12-24 10:00:00", "青青", "你好，明天见"),
         {0, 1002, "青青", "2024-12-24 10:00:00", "你好，明天见"}},
        {"more waiting, a short time", Mail(3, -7, "10:00", "Bob", "hi"), {3, -7, "Bob", "10:00", "hi"}},
        {"the system sender", Mail(0, 0, "2024-01-01", "万事通", "系统消息"),
         {0, 0, "万事通", "2024-01-01", "系统消息"}},
        // Colour codes in a name become blanks; only the trailing ones go.
        {"a coloured name", Mail(0, 5, "t", "#91青青#92", "x"), {0, 5, "   青青", "t", "x"}},
        // TABs and the emote codes 88..99 leave the text; other codes stay.
        {"codes in the text", Mail(0, 5, "t", "n", "a\tb#88c#87d#99e#100"), {0, 5, "n", "t", "abc#87de#100"}},
        {"a code cut by the end", Mail(0, 5, "t", "n", "ab#9"), {0, 5, "n", "t", "ab#9"}},
        {"no text", Mail(0, 5, "t", "n", ""), {0, 5, "n", "t", ""}},
        // The text ends at the record's end when its zero is missing.
        {"no closing zero", [] {
             auto r = Mail(0, 9, "t", "n", "abc");
             r.pop_back();
             return r;
         }(),
         {0, 9, "n", "t", "abc"}},
        // Short records read what they hold; the rest is empty.
        {"cut in the time", {1, 2, 0, 0, 0, '1', '2'}, {1, 2, "", "12", ""}},
        {"cut in the id", {4, 0x10}, {4, 0, "", "", ""}},
        {"empty", {}, {0, 0, "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Read r = ReadAll(c.record);
        EXPECT_EQ(r.kind, c.expected.kind);
        EXPECT_EQ(r.sender, c.expected.sender);
        EXPECT_EQ(r.name, c.expected.name);
        EXPECT_EQ(r.time, c.expected.time);
        EXPECT_EQ(r.text, c.expected.text);
    }
}

TEST(MailRecord, OutputsStayInTheirSizeWithWholeCharacters) {
    const auto record = Mail(0, 1, "2024-12-24 10:00:00", "青青青青青青", "剑剑剑abc");
    struct Case {
        size_t size;
        const char *name, *time, *text;
    } cases[] = {
        {5, "青青", "2024", "剑剑"},
        {6, "青青", "2024-", "剑剑"},
        {8, "青青青", "2024-12", "剑剑剑a"},
        {1, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const Read r = ReadAll(record, c.size);
        EXPECT_EQ(r.name, c.name);
        EXPECT_EQ(r.time, c.time);
        EXPECT_EQ(r.text, c.text);
    }
    // A size of 0 writes nothing at all.
    const MailRecord mail(record.data(), record.size());
    char untouched = 'x';
    EXPECT_EQ(GetMailText(mail, &untouched, 0), 0u);
    EXPECT_EQ(GetMailSenderName(mail, &untouched, 0), 0u);
    EXPECT_EQ(GetMailTime(mail, nullptr, 5), 0u);
    EXPECT_EQ(untouched, 'x');
}

// Random records of random lengths, each in a heap buffer of exactly that length, read
// into outputs of random sizes: AddressSanitizer sees any read or write past either.
TEST(MailRecord, RandomRecordsStayInBounds) {
    std::mt19937 rng(7718);
    const char pieces[] = {'#', '9', '8', '\t', ' ', 'a', '\xB5', '\xC4', '\0'};
    for (int round = 0; round < 30000; ++round) {
        const size_t length = rng() % 120;
        std::unique_ptr<uint8_t[]> bytes(new uint8_t[length == 0 ? 1 : length]);
        for (size_t i = 0; i < length; ++i)
            bytes[i] = rng() % 3 == 0 ? static_cast<uint8_t>(rng()) : static_cast<uint8_t>(pieces[rng() % sizeof pieces]);
        const MailRecord record(bytes.get(), length);
        const size_t size = 1 + rng() % 40;
        std::unique_ptr<char[]> out(new char[size]);
        GetMailKind(record);
        GetMailSenderId(record);
        for (auto reader : {GetMailSenderName, GetMailTime, GetMailText}) {
            const size_t n = reader(record, out.get(), size);
            ASSERT_LT(n, size);
            ASSERT_EQ(std::strlen(out.get()), n);
            for (size_t i = 0; i < n; ++i) {
                if (static_cast<uint8_t>(out[i]) < 0x80) continue;
                ASSERT_LT(i + 1, n) << "half a character at the end";
                ++i;
            }
        }
    }
}

// The typed message the mail row hands on: the fields as the readers give them, cut to what
// a chat line keeps, and the system contact known by its exact name field only.
TEST(MailRecord, ReceivedMailKeepsWhatAChatLineHolds) {
    struct Case {
        const char* what;
        std::vector<uint8_t> record;
        bool fromSystem;
        size_t textBytes;
    } cases[] = {
        {"the system name", Mail(1, 77, "t", "万事通", "提示"), true, 4},
        {"the system name and more", Mail(0, 0, "t", "万事通x", "x"), false, 1},
        {"a long text", Mail(0, 5, "t", "n", std::string(700, 'a')), false, MailRecord::kTextKept - 1},
        {"a long text of double bytes", Mail(0, 5, "t", "n", [] {
             std::string s;
             for (int i = 0; i < 350; ++i) s += "剑";
             return s;
         }()),
         false, MailRecord::kTextKept - 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReceivedMail mail = ReadReceivedMail(MailRecord(c.record.data(), c.record.size()));
        const Read all = ReadAll(c.record, MailRecord::kTextKept);
        EXPECT_EQ(mail.kind, all.kind);
        EXPECT_EQ(mail.senderId, all.sender);
        EXPECT_EQ(mail.name, all.name);
        EXPECT_EQ(mail.time, all.time);
        EXPECT_EQ(mail.fromSystem, c.fromSystem);
        EXPECT_EQ(mail.text.size(), c.textBytes);
        EXPECT_EQ(mail.text, all.text);
    }
}
