#pragma once
#include <cstddef>
#include <cstdint>

#include "core/textconv.h"

class RecordReader;

// The item part of message 43 (from byte 7): little-endian, unaligned.
struct ItemRecord {
    static constexpr size_t kSize = 41;  // 10 fixed bytes and at most 31 of name
    uint32_t pictureId = 0;
    int16_t count = 0;
    int8_t type = 0;
    int8_t quality = 0;
    uint8_t requiredLevel = 0;
    int8_t unused = 0;
    char name[32] = {};  // GBK, at most 31 bytes, never half a character

    // The record at offset of a server record; the name ends at its zero byte, at 31 bytes
    // or at the record's end.
    static ItemRecord Read(const RecordReader& r, size_t offset);
};
