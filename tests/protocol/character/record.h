// The record builder of the character windows' tests: short and long server records.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "protocol/messagetable.h"

namespace charfix {

// A server record: the fields in order, closed as a short record (length byte, type) or a
// long one (FF FF, 16-bit length, type).
class Rec {
public:
    explicit Rec(uint8_t type) : type_(type) {}
    explicit Rec(MessageType type) : type_(static_cast<uint8_t>(type)) {}
    explicit Rec(LongMessageType type) : type_(static_cast<uint8_t>(type)) {}
    Rec& U8(uint8_t v) {
        bytes_.push_back(v);
        return *this;
    }
    // A sub-type or tag by its name in the message table.
    template <class E>
        requires std::is_enum_v<E>
    Rec& U8(E v) {
        return U8(static_cast<uint8_t>(v));
    }
    Rec& I16(int32_t v) {
        for (int i = 0; i < 2; ++i) bytes_.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Rec& I32(int32_t v) {
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    // A text field of size bytes: the text cut to it and zero-filled (size 0: the text
    // alone, no terminator).
    Rec& Text(const std::string& text, size_t size = 0) {
        const size_t n = size == 0 || text.size() < size ? text.size() : size;
        bytes_.insert(bytes_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
        for (size_t i = n; i < size; ++i) bytes_.push_back(0);
        return *this;
    }
    Rec& Fill(size_t count, uint8_t value) {
        bytes_.insert(bytes_.end(), count, value);
        return *this;
    }
    const std::vector<uint8_t>& Payload() const { return bytes_; }
    std::vector<uint8_t> Short() const {
        std::vector<uint8_t> b(bytes_.size() + 3, 0);
        b[0] = static_cast<uint8_t>(bytes_.size() + 2);
        b[1] = type_;
        std::copy(bytes_.begin(), bytes_.end(), b.begin() + 2);
        return b;
    }
    std::vector<uint8_t> Long() const {
        std::vector<uint8_t> b(bytes_.size() + 6, 0);
        const size_t n = bytes_.size() + 3;
        b[0] = b[1] = 0xFF;
        b[2] = static_cast<uint8_t>(n);
        b[3] = static_cast<uint8_t>(n >> 8);
        b[4] = type_;
        std::copy(bytes_.begin(), bytes_.end(), b.begin() + 5);
        return b;
    }

private:
    uint8_t type_;
    std::vector<uint8_t> bytes_;
};

}  // namespace charfix
