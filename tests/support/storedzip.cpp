/*
 * Builds a zip archive in memory in one pass. Each member's local header and bytes go straight
 * into the result, while its directory entry gathers in a second string that is appended after the
 * last member, followed by the closing record. Header numbers go through the two writers, which
 * put the low byte first whatever the machine's byte order.
 */
#include "support/storedzip.h"

#include <cstdint>

namespace {

uint32_t Crc32(const std::string& data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
        crc ^= c;
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void Put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

std::string StoredZip(const ZipMembers& members) {
    std::string zip, central;
    for (const auto& [name, data] : members) {
        // Taken before the local header is written, because the directory entry has to point at
        // the start of that header; the first member gets 0.
        uint32_t offset = static_cast<uint32_t>(zip.size());
        uint32_t crc = Crc32(data);
        uint32_t size = static_cast<uint32_t>(data.size());
        uint32_t nameLength = static_cast<uint32_t>(name.size());
        Put32(zip, 0x04034b50);
        for (uint32_t v : {20u, 0u, 0u, 0u, 0x21u}) Put16(zip, v);  // version, flags, stored, time, date
        // The size goes in twice, as packed and as unpacked size, which are equal for stored data.
        Put32(zip, crc), Put32(zip, size), Put32(zip, size);
        Put16(zip, nameLength), Put16(zip, 0);
        zip += name + data;
        Put32(central, 0x02014b50);
        for (uint32_t v : {20u, 20u, 0u, 0u, 0u, 0x21u}) Put16(central, v);
        Put32(central, crc), Put32(central, size), Put32(central, size);
        for (uint32_t v : {nameLength, 0u, 0u, 0u, 0u}) Put16(central, v);
        Put32(central, 0), Put32(central, offset);
        central += name;
    }
    uint32_t centralOffset = static_cast<uint32_t>(zip.size());
    zip += central;
    Put32(zip, 0x06054b50);
    uint32_t count = static_cast<uint32_t>(members.size());
    for (uint32_t v : {0u, 0u, count, count}) Put16(zip, v);
    Put32(zip, static_cast<uint32_t>(central.size())), Put32(zip, centralOffset), Put16(zip, 0);
    return zip;
}
