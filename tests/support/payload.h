#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

// Payload bytes for records: little-endian fields and GBK texts.
struct Payload {
    std::vector<uint8_t> bytes;
    Payload& u8(int v) {
        bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    // A sub-type or id by its name in the message table.
    template <class E>
        requires std::is_enum_v<E>
    Payload& u8(E v) {
        return u8(static_cast<int>(v));
    }
    Payload& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    Payload& i32(int64_t v) {
        uint32_t u = static_cast<uint32_t>(v);
        return u8(u & 0xFF).u8((u >> 8) & 0xFF).u8((u >> 16) & 0xFF).u8(u >> 24);
    }
    Payload& text(const std::string& t) {
        for (char c : t) u8(static_cast<uint8_t>(c));
        return *this;
    }
    // A text in a fixed field of width bytes (zero-padded, cut when longer).
    Payload& field(const std::string& t, size_t width) {
        for (size_t i = 0; i < width; ++i) u8(i < t.size() ? static_cast<uint8_t>(t[i]) : 0);
        return *this;
    }
    Payload& zero(size_t n) {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
    operator const std::vector<uint8_t>&() const { return bytes; }
};
