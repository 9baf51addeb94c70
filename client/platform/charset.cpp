#include "platform/charset.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

namespace {

enum class From { DoubleByte, Utf8 };

// One converter per direction and thread: iconv_open is costly and converters carry state.
class Converter {
public:
    Converter(const char* to, const char* from, const char* fallbackFrom = nullptr) {
        cd_ = iconv_open(to, from);
        if (cd_ == reinterpret_cast<iconv_t>(-1) && fallbackFrom) cd_ = iconv_open(to, fallbackFrom);
    }
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

// Length of the well-formed UTF-8 sequence at p, or 0.
size_t Utf8Length(const unsigned char* p, size_t left) {
    unsigned char c = p[0];
    size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || n > left) return 0;
    for (size_t i = 1; i < n; ++i)
        if ((p[i] & 0xC0) != 0x80) return 0;
    return n;
}

// Length of the unit to replace by one '?' in a GBK/Big5 text: a lead byte with a byte
// from the trail range is one character, whatever it maps to; anything else is one byte,
// so an ASCII byte after a stray lead byte survives.
size_t DoubleByteLength(const unsigned char* p, size_t left) {
    if (left >= 2 && p[0] >= 0x81 && p[0] <= 0xFE) {
        unsigned char t = p[1];
        if ((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFE)) return 2;
    }
    return 1;
}

// A pair the main decoder refuses may still be a character of the wider GB18030 set
// (GBK's later additions, the user-defined areas); empty when it is not.
std::string Rescue(const Converter* rescue, const char* pair) {
    if (!rescue || !rescue->ok()) return {};
    iconv(rescue->get(), nullptr, nullptr, nullptr, nullptr);
    char buf[16];
    char* src = const_cast<char*>(pair);
    size_t srcLeft = 2;
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    if (iconv(rescue->get(), &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft != 0) return {};
    return std::string(buf, sizeof buf - dstLeft);
}

std::string Convert(const Converter& conv, std::string_view in, From from, const Converter* rescue = nullptr) {
    std::string out;
    if (in.empty()) return out;
    if (!conv.ok()) {
        // No converter on this system: keep ASCII, mark the rest.
        out.reserve(in.size());
        const unsigned char* p = reinterpret_cast<const unsigned char*>(in.data());
        size_t left = in.size();
        while (left) {
            size_t n = 1;
            if (p[0] < 0x80) {
                out += static_cast<char>(p[0]);
            } else {
                n = from == From::Utf8 ? Utf8Length(p, left) : DoubleByteLength(p, left);
                if (n == 0) n = 1;
                out += '?';
            }
            p += n;
            left -= n;
        }
        return out;
    }

    iconv(conv.get(), nullptr, nullptr, nullptr, nullptr);  // fresh state
    out.resize(in.size() * 2 + 16);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    size_t used = 0;
    while (srcLeft > 0) {
        char* dst = out.data() + used;
        size_t dstLeft = out.size() - used;
        size_t r = iconv(conv.get(), &src, &srcLeft, &dst, &dstLeft);
        used = out.size() - dstLeft;
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ (bad or unmappable) or EINVAL (cut short at the end): one '?' per unit.
        const unsigned char* p = reinterpret_cast<const unsigned char*>(src);
        size_t skip = 1;
        if (from == From::Utf8 && errno == EINVAL) {
            skip = srcLeft;  // a sequence cut off at the end
        } else if (from == From::Utf8) {
            size_t n = Utf8Length(p, srcLeft);
            skip = n ? n : 1;
        } else {
            skip = DoubleByteLength(p, srcLeft);
        }
        std::string replacement = skip == 2 && errno == EILSEQ ? Rescue(rescue, src) : std::string();
        if (replacement.empty()) replacement = "?";
        if (used + replacement.size() > out.size()) out.resize(out.size() * 2 + replacement.size());
        out.replace(used, replacement.size(), replacement);
        used += replacement.size();
        src += skip;
        srcLeft -= skip;
        iconv(conv.get(), nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(used);
    return out;
}

// GBK as the Windows code page has it (0x80 is the euro sign, as our encoder writes it);
// pairs it lacks are tried as GB18030.
const Converter& GbkDecoder() {
    thread_local Converter c("UTF-8", "GBK", "CP936");
    return c;
}
const Converter& GbkRescue() {
    thread_local Converter c("UTF-8", "GB18030");
    return c;
}
const Converter& GbkEncoder() {
    thread_local Converter c("GBK", "UTF-8");
    return c;
}
const Converter& Big5Decoder() {
    thread_local Converter c("UTF-8", "BIG5", "CP950");
    return c;
}
const Converter& Big5Encoder() {
    thread_local Converter c("BIG5", "UTF-8");
    return c;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
    return Convert(GbkDecoder(), gbk, From::DoubleByte, &GbkRescue());
}
std::string Utf8ToGbk(std::string_view utf8) { return Convert(GbkEncoder(), utf8, From::Utf8); }
std::string Big5ToUtf8(std::string_view big5) { return Convert(Big5Decoder(), big5, From::DoubleByte); }
std::string Utf8ToBig5(std::string_view utf8) { return Convert(Big5Encoder(), utf8, From::Utf8); }
