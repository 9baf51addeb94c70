#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// The same zip archive with member claiming size bytes, in its local header and in the
// central directory alike, as a damaged or hostile pack does (a test failure unless both
// places were found).
inline std::string ClaimSize(std::string zip, const std::string& member, uint32_t size) {
    auto u16 = [&](size_t at) { return static_cast<size_t>(static_cast<uint8_t>(zip[at]) | static_cast<uint8_t>(zip[at + 1]) << 8); };
    auto put32 = [&](size_t at) {
        for (int k = 0; k < 4; ++k) zip[at + k] = static_cast<char>(size >> (8 * k));
    };
    int patched = 0;
    for (size_t at = 0; (at = zip.find("PK", at)) != std::string::npos; ++at) {
        if (zip.compare(at, 4, "PK\x03\x04") == 0 && at + 30 <= zip.size() && u16(at + 26) == member.size() &&
            zip.compare(at + 30, member.size(), member) == 0) {
            put32(at + 22);
            ++patched;
        } else if (zip.compare(at, 4, "PK\x01\x02") == 0 && at + 46 <= zip.size() && u16(at + 28) == member.size() &&
                   zip.compare(at + 46, member.size(), member) == 0) {
            put32(at + 24);
            ++patched;
        }
    }
    EXPECT_EQ(2, patched) << member;
    return zip;
}
