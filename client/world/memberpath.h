#pragma once
#include <charconv>
#include <cstddef>
#include <cstdint>

// The name of a member of a figure pack ("char/c10002/06/01"): a fixed text and numbers,
// each zero-padded to its width as "%0Nd" pads it. Placing a person looks up several of
// these; building them directly costs a fraction of formatting them. Names longer than
// the buffer are cut (the packs' names are far shorter).
class MemberPath {
public:
    explicit MemberPath(const char* text) { Text(text); }
    MemberPath& Text(const char* text) {
        while (*text != 0 && n_ < kMax) buf_[n_++] = *text++;
        buf_[n_] = 0;
        return *this;
    }
    // The number in at least `width` characters, the sign counted, zeros after the sign.
    MemberPath& Number(int32_t value, int width) {
        char digits[12];
        const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
        const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
        const int count = static_cast<int>(end - digits);
        if (value < 0) Put('-');
        for (int pad = width - count - (value < 0 ? 1 : 0); pad > 0; --pad) Put('0');
        for (const char* d = digits; d != end; ++d) Put(*d);
        buf_[n_] = 0;
        return *this;
    }
    const char* c_str() const { return buf_; }
    // Into a caller's buffer, cut to its size as snprintf cuts.
    void CopyTo(char* out, size_t size) const {
        if (out == nullptr || size == 0) return;
        const size_t n = n_ < size - 1 ? n_ : size - 1;
        for (size_t i = 0; i < n; ++i) out[i] = buf_[i];
        out[n] = 0;
    }

private:
    static constexpr size_t kMax = 63;
    void Put(char c) {
        if (n_ < kMax) buf_[n_++] = c;
    }
    char buf_[kMax + 1] = {};
    size_t n_ = 0;
};
