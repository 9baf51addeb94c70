// Garbage profile files: every read stays inside its buffer and terminates it, and a write
// into any garbage reads back.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "platform/profile.h"
#include "support/tempdir.h"

namespace {

// Joins up to 119 pieces, mostly the marks and names a profile parser reacts to, with a raw random
// byte about one time in eight.
std::string RandomIni(std::mt19937& rng) {
    static const char* fragments[] = {"[", "]", "=", ";", "\r\n", "\n", "\r", " ", "\t", "\"", "'", "a", "A",
                                   "key", "KEY", "sec", "SEC", "\xC4\xE3", "\x81", "\xFF", "\0", "-", "12"};
    std::string s;
    size_t n = rng() % 120;
    for (size_t i = 0; i < n; ++i) {
        if (rng() % 8 == 0) {
            s += static_cast<char>(rng());
        } else {
            const char* p = fragments[rng() % (sizeof fragments / sizeof *fragments)];
            // The "\0" fragment has length zero for strlen, so it is appended with length 1 to get
            // a real zero byte into the file.
            s.append(p, *p ? std::strlen(p) : 1);
        }
    }
    return s;
}

const char* Pick(std::mt19937& rng, const char* const* names, size_t count) { return names[rng() % count]; }

}  // namespace

TEST(ProfileFuzz, GarbageFilesNeverBreakReadsOrWrites) {
    TempDir dir;
    std::string file = dir.str() + "/fuzz.ini";
    std::mt19937 rng(20240611);
    // A null name asks for a list instead of a value. Names differing only in case aim at the same
    // entries, and the counts given to Pick must match these arrays.
    const char* sections[] = {nullptr, "sec", "SEC", "a", "", "\xC4\xE3", "none"};
    const char* keys[] = {nullptr, "key", "KEY", "a", "", "12", "none"};
    for (int round = 0; round < 1500; ++round) {
        std::string content = RandomIni(rng);
        dir.Write("fuzz.ini", content);
        for (int q = 0; q < 6; ++q) {
            uint32_t size = 1 + rng() % 24;
            std::unique_ptr<char[]> buf(new char[size]);  // exact size: ASan sees any overrun
            const char* sec = Pick(rng, sections, 7);
            const char* key = Pick(rng, keys, 7);
            uint32_t n = GetPrivateProfileStringA(sec, key, "dflt", buf.get(), size, file.c_str());
            ASSERT_LT(n, size);
            ASSERT_EQ(buf[n], '\0');
            if (!sec || !key) {
                // Two zeros end the list; a cut list has its second zero after the answer.
                if (n > 0 && buf[n - 1] != '\0') {
                    // A list that fits counts the zero after its last name, so another last byte
                    // means it was cut. With size 9 the answer is then 7, and bytes 7 and 8 are
                    // the two zeros.
                    ASSERT_EQ(n + 2, size);
                    ASSERT_EQ(buf[n + 1], '\0');
                }
            } else {
                // A value holds no zero byte of its own, even when the file around it does.
                ASSERT_EQ(std::strlen(buf.get()), n);
            }
            // The number depends on the garbage, so only surviving the call is tested.
            GetPrivateProfileIntA(sec, key, -1, file.c_str());
        }
        // Writing into garbage: the value reads back, and the rest keeps reading.
        const char* sec = Pick(rng, sections + 1, 6);
        // Starting at the second entry leaves out null, which would make the write a deletion.
        // Empty names stay in and must work too.
        const char* key = Pick(rng, keys + 1, 6);
        // The value differs in each round, so one left from an earlier round cannot pass for it.
        std::string value = "v" + std::to_string(round);
        ASSERT_TRUE(WritePrivateProfileStringA(sec, key, value.c_str(), file.c_str())) << round;
        char out[64];
        GetPrivateProfileStringA(sec, key, "", out, sizeof out, file.c_str());
        ASSERT_STREQ(out, value.c_str()) << "round " << round << " content: " << testing::PrintToString(content);
        // A null value deletes the key. The default must come back afterwards, even if the garbage
        // held that key several times.
        ASSERT_TRUE(WritePrivateProfileStringA(sec, key, nullptr, file.c_str()));
        GetPrivateProfileStringA(sec, key, "gone", out, sizeof out, file.c_str());
        ASSERT_STREQ(out, "gone") << round;
        // A null key deletes the whole section, and listing what remains must still work.
        ASSERT_TRUE(WritePrivateProfileStringA(sec, nullptr, nullptr, file.c_str()));
        GetPrivateProfileStringA(nullptr, nullptr, "", out, sizeof out, file.c_str());
    }
}
