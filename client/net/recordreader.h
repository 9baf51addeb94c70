#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/textconv.h"

// Bounded reading of one server record. Every handler reads its fields through this:
// integers are little-endian, a field that does not lie wholly inside the record reads
// as 0 (Has tells the handler to refuse the record instead), and text copies stop at
// the record's end and always terminate their destination.
class RecordReader {
public:
    RecordReader(const uint8_t* data, size_t length) : data_(data), length_(data ? length : 0) {}

    // The fields of the record at the front of a buffer of capacity bytes: bytes 0 .. n-1
    // of a short record (n = byte 0; byte n is its terminator), bytes 0 .. N+1 of a long
    // one (FF FF, N = bytes 2-3); never more than capacity.
    static RecordReader ForRecord(const uint8_t* buffer, size_t capacity) {
        return RecordReader(buffer, RecordLength(buffer, capacity));
    }
    static size_t RecordLength(const uint8_t* buffer, size_t capacity) {
        if (buffer == nullptr || capacity == 0) return 0;
        size_t length;
        if (capacity >= 2 && buffer[0] == 0xFF && buffer[1] == 0xFF) {
            length = capacity >= 4 ? (size_t(buffer[2]) | size_t(buffer[3]) << 8) + 2 : capacity;
        } else {
            length = buffer[0];
        }
        return length < capacity ? length : capacity;
    }

    const uint8_t* Data() const { return data_; }
    size_t Length() const { return length_; }
    // True when bytes offset .. offset + count - 1 lie inside the record.
    bool Has(size_t offset, size_t count) const {
        return offset <= length_ && count <= length_ - offset;
    }

    uint8_t U8(size_t offset) const { return Has(offset, 1) ? data_[offset] : 0; }
    int8_t I8(size_t offset) const { return static_cast<int8_t>(U8(offset)); }
    uint16_t U16(size_t offset) const {
        return Has(offset, 2) ? uint16_t(data_[offset] | data_[offset + 1] << 8) : 0;
    }
    int16_t I16(size_t offset) const { return static_cast<int16_t>(U16(offset)); }
    uint32_t U32(size_t offset) const {
        if (!Has(offset, 4)) return 0;
        return uint32_t(data_[offset]) | uint32_t(data_[offset + 1]) << 8 |
               uint32_t(data_[offset + 2]) << 16 | uint32_t(data_[offset + 3]) << 24;
    }
    int32_t I32(size_t offset) const { return static_cast<int32_t>(U32(offset)); }

    // Bytes of the text at offset up to its terminator or the record's end.
    size_t TextLength(size_t offset) const {
        if (offset >= length_) return 0;
        const void* end = std::memchr(data_ + offset, 0, length_ - offset);
        return end ? size_t(static_cast<const uint8_t*>(end) - (data_ + offset)) : length_ - offset;
    }

    // The text at offset up to its terminator or the record's end.
    std::string TextString(size_t offset) const {
        const size_t n = TextLength(offset);
        return n > 0 ? std::string(reinterpret_cast<const char*>(data_ + offset), n) : std::string();
    }

    // Copies the text at offset into a field of size bytes: at most maxChars and at most
    // size - 1 bytes, ending at its terminator or the record's end, never half of a
    // two-byte character; the field is always terminated (a size of 0 writes nothing).
    // Returns the bytes copied.
    size_t Text(size_t offset, char* out, size_t size, size_t maxChars = SIZE_MAX) const {
        if (out == nullptr || size == 0) return 0;
        size_t n = TextLength(offset);
        if (n > maxChars) n = maxChars;
        return CopyGbkText(out, size, n > 0 ? reinterpret_cast<const char*>(data_ + offset) : "", n);
    }

    // Copies count raw bytes from offset (zeros for the part outside the record).
    void Bytes(size_t offset, void* out, size_t count) const {
        uint8_t* o = static_cast<uint8_t*>(out);
        for (size_t i = 0; i < count; ++i) o[i] = U8(offset + i);
    }

    // The record seen from offset on (the long forms that mirror short ones).
    RecordReader From(size_t offset) const {
        if (offset >= length_) return RecordReader(nullptr, 0);
        return RecordReader(data_ + offset, length_ - offset);
    }

private:
    const uint8_t* data_;
    size_t length_;
};

// Copies a text into a field of size bytes, at most size - 1 bytes, always terminated.
inline size_t CopyField(char* out, size_t size, const char* text, size_t maxChars = SIZE_MAX) {
    if (out == nullptr || size == 0) return 0;
    size_t n = text ? strnlen(text, size - 1) : 0;
    if (n > maxChars) n = maxChars;
    if (n > 0) std::memmove(out, text, n);
    out[n] = 0;
    return n;
}
