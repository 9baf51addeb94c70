#include "engine/wcanvas.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <type_traits>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZV_CANVAS_MASKED_STORES 1
#endif

namespace {

inline int R8(uint16_t c) { int r = (c >> 11) & 0x1F; return (r << 3) | (r >> 2); }
inline int G8(uint16_t c) { int g = (c >> 5) & 0x3F; return (g << 2) | (g >> 4); }
inline int B8(uint16_t c) { int b = c & 0x1F; return (b << 3) | (b >> 2); }
inline uint16_t Pack565(int r, int g, int b) {
    r = std::min(r, 255);
    g = std::min(g, 255);
    b = std::min(b, 255);
    return Rgb565(static_cast<unsigned>(r), static_cast<unsigned>(g), static_cast<unsigned>(b));
}
// Alpha 0..255 as 0..256, so 255 is exactly opaque.
inline int A256(int alpha) {
    if (alpha <= 0) return 0;
    if (alpha >= 255) return 256;
    return alpha + (alpha >> 7);
}
// Final colour of a partly covered pixel with `behind` showing through.
inline uint16_t Resolve(const WDrawTarget::Accum& a, uint16_t behind) {
    return Pack565((a.r + a.t * R8(behind) + 128) >> 8, (a.g + a.t * G8(behind) + 128) >> 8,
                (a.b + a.t * B8(behind) + 128) >> 8);
}
inline uint16_t Sat16(int v) { return static_cast<uint16_t>(std::min(v, 65535)); }
// A pixel's first translucent colour: its share, and what still shows through (t/256).
inline void StartAccum(WDrawTarget::Accum& acc, uint16_t colour, int a, int t) {
    acc.r = static_cast<uint16_t>(R8(colour) * a);
    acc.g = static_cast<uint16_t>(G8(colour) * a);
    acc.b = static_cast<uint16_t>(B8(colour) * a);
    acc.t = static_cast<uint16_t>(t);
}
// A further colour behind the pixel's earlier ones: true once nothing shows through.
inline bool BlendBehind(WDrawTarget::Accum& acc, uint16_t colour, int a) {
    int t = acc.t;
    acc.r = Sat16(acc.r + ((t * a * R8(colour)) >> 8));
    acc.g = Sat16(acc.g + ((t * a * G8(colour)) >> 8));
    acc.b = Sat16(acc.b + ((t * a * B8(colour)) >> 8));
    t = (t * (256 - a)) >> 8;
    acc.t = static_cast<uint16_t>(t);
    return t == 0;
}

std::atomic<bool> g_spanSimd{true};

// Writes one accumulation into n > 0 pixels, two to a store (the last pair may overlap).
inline void FillAccums(WDrawTarget::Accum* acc, int n, const WDrawTarget::Accum& value) {
#ifdef __SSE2__
    if (n >= 2) {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        const __m128i pair = _mm_set1_epi64x(static_cast<long long>(bits));
        for (int k = 0; k + 2 <= n; k += 2) _mm_storeu_si128(reinterpret_cast<__m128i*>(acc + k), pair);
        if (n & 1) _mm_storeu_si128(reinterpret_cast<__m128i*>(acc + n - 2), pair);
        return;
    }
#endif
    std::fill(acc, acc + n, value);
}

#ifdef __SSE2__
// Eight pixels at a time, the same integer steps as the scalar forms above: channel
// products stay below 2^16 (t <= 256, a channel <= 255) or are taken as 24-bit products
// from their high and low halves, and the saturating adds are Sat16 and the clamp of Pack565.
struct Lanes {
    __m128i r, g, b, t;
};

inline Lanes LoadAccums(const WDrawTarget::Accum* acc) {
    const __m128i* a = reinterpret_cast<const __m128i*>(acc);
    const __m128i v0 = _mm_loadu_si128(a), v1 = _mm_loadu_si128(a + 1), v2 = _mm_loadu_si128(a + 2),
                  v3 = _mm_loadu_si128(a + 3);
    const __m128i a0 = _mm_unpacklo_epi16(v0, v1), a1 = _mm_unpackhi_epi16(v0, v1);
    const __m128i a2 = _mm_unpacklo_epi16(v2, v3), a3 = _mm_unpackhi_epi16(v2, v3);
    const __m128i rg0 = _mm_unpacklo_epi16(a0, a1), bt0 = _mm_unpackhi_epi16(a0, a1);
    const __m128i rg1 = _mm_unpacklo_epi16(a2, a3), bt1 = _mm_unpackhi_epi16(a2, a3);
    return {_mm_unpacklo_epi64(rg0, rg1), _mm_unpackhi_epi64(rg0, rg1), _mm_unpacklo_epi64(bt0, bt1),
            _mm_unpackhi_epi64(bt0, bt1)};
}

inline void StoreAccums(WDrawTarget::Accum* acc, const Lanes& l) {
    __m128i* a = reinterpret_cast<__m128i*>(acc);
    const __m128i rgLo = _mm_unpacklo_epi16(l.r, l.g), rgHi = _mm_unpackhi_epi16(l.r, l.g);
    const __m128i btLo = _mm_unpacklo_epi16(l.b, l.t), btHi = _mm_unpackhi_epi16(l.b, l.t);
    _mm_storeu_si128(a, _mm_unpacklo_epi32(rgLo, btLo));
    _mm_storeu_si128(a + 1, _mm_unpackhi_epi32(rgLo, btLo));
    _mm_storeu_si128(a + 2, _mm_unpacklo_epi32(rgHi, btHi));
    _mm_storeu_si128(a + 3, _mm_unpackhi_epi32(rgHi, btHi));
}

// R8, G8 and B8 of eight colours.
inline void Channels8(__m128i c, __m128i* r, __m128i* g, __m128i* b) {
    const __m128i r5 = _mm_srli_epi16(c, 11);
    const __m128i g6 = _mm_and_si128(_mm_srli_epi16(c, 5), _mm_set1_epi16(0x3F));
    const __m128i b5 = _mm_and_si128(c, _mm_set1_epi16(0x1F));
    *r = _mm_or_si128(_mm_slli_epi16(r5, 3), _mm_srli_epi16(r5, 2));
    *g = _mm_or_si128(_mm_slli_epi16(g6, 2), _mm_srli_epi16(g6, 4));
    *b = _mm_or_si128(_mm_slli_epi16(b5, 3), _mm_srli_epi16(b5, 2));
}

// Rgb565 of three channels each 0..255.
inline __m128i Pack8(__m128i r, __m128i g, __m128i b) {
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_and_si128(r, _mm_set1_epi16(0xF8)), 8),
                                     _mm_slli_epi16(_mm_and_si128(g, _mm_set1_epi16(0xFC)), 3)),
                        _mm_srli_epi16(b, 3));
}

// Resolve of eight pixels over eight colours behind.
inline __m128i Resolve8(const Lanes& a, __m128i behind) {
    __m128i r, g, b;
    Channels8(behind, &r, &g, &b);
    const __m128i half = _mm_set1_epi16(128);
    auto one = [&](__m128i sum, __m128i c) {
        return _mm_srli_epi16(_mm_adds_epu16(_mm_adds_epu16(sum, _mm_mullo_epi16(a.t, c)), half), 8);
    };
    return Pack8(one(a.r, r), one(a.g, g), one(a.b, b));
}

// (x * y) >> 8 for products below 2^24.
inline __m128i MulShift8(__m128i x, __m128i y) {
    return _mm_or_si128(_mm_slli_epi16(_mm_mulhi_epu16(x, y), 8), _mm_srli_epi16(_mm_mullo_epi16(x, y), 8));
}

// Lane k (of eight 16-bit lanes) all ones where bit k of bits is set.
inline __m128i LaneMask(unsigned bits) {
    const __m128i lanes = _mm_setr_epi16(1, 2, 4, 8, 16, 32, 64, 128);
    return _mm_cmpeq_epi16(_mm_and_si128(_mm_set1_epi16(static_cast<short>(bits)), lanes), lanes);
}

// Bit k set where lane k is all ones.
inline unsigned LaneBits(__m128i m) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(m, _mm_setzero_si128())));
}

inline __m128i Select(__m128i m, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(m, yes), _mm_andnot_si128(m, no));
}

// A translucent colour of one alpha as lanes: its channels, a (0 < a < 256), 256 - a and
// the accumulation it starts.
struct BoxLanes {
    __m128i r, g, b, a, keep;
    Lanes start;
};

inline BoxLanes MakeBoxLanes(uint16_t colour, int a) {
    BoxLanes l;
    Channels8(_mm_set1_epi16(static_cast<short>(colour)), &l.r, &l.g, &l.b);
    l.a = _mm_set1_epi16(static_cast<short>(a));
    l.keep = _mm_set1_epi16(static_cast<short>(256 - a));
    l.start = {_mm_mullo_epi16(l.r, l.a), _mm_mullo_epi16(l.g, l.a), _mm_mullo_epi16(l.b, l.a), l.keep};
    return l;
}

// Eight pixels under the colour: the `open` lanes take it, the `partial` ones of them
// behind what they gathered (the eight-lane step of SpanGroup with the lanes fixed).
// Returns the lanes it closed: nothing shows through them any more.
inline unsigned BoxGroup(const BoxLanes& l, WDrawTarget::Accum* at, uint16_t* pixels, unsigned open,
                         unsigned partial) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i isPartial = LaneMask(partial & open), fresh = _mm_andnot_si128(isPartial, LaneMask(open));
    const Lanes acc = LoadAccums(at);
    const Lanes behind = {_mm_adds_epu16(acc.r, MulShift8(_mm_mullo_epi16(acc.t, l.r), l.a)),
                          _mm_adds_epu16(acc.g, MulShift8(_mm_mullo_epi16(acc.t, l.g), l.a)),
                          _mm_adds_epu16(acc.b, MulShift8(_mm_mullo_epi16(acc.t, l.b), l.a)),
                          _mm_srli_epi16(_mm_mullo_epi16(acc.t, l.keep), 8)};
    StoreAccums(at, {Select(fresh, l.start.r, Select(isPartial, behind.r, acc.r)),
                     Select(fresh, l.start.g, Select(isPartial, behind.g, acc.g)),
                     Select(fresh, l.start.b, Select(isPartial, behind.b, acc.b)),
                     Select(fresh, l.start.t, Select(isPartial, behind.t, acc.t))});
    const __m128i shut = _mm_and_si128(isPartial, _mm_cmpeq_epi16(behind.t, zero));
    const unsigned closed = LaneBits(shut);
    if (closed != 0) {
        __m128i* p = reinterpret_cast<__m128i*>(pixels);
        _mm_storeu_si128(p, Select(shut, Resolve8(behind, zero), _mm_loadu_si128(p)));
    }
    return closed;
}
#endif



}  // namespace

namespace {
std::atomic<int> g_keptGroups{static_cast<int>(KeptGroups::kOn)};
std::atomic<uint64_t> g_keptPutBack{0}, g_keptCompared{0}, g_keptMismatches{0};
}  // namespace

void SetKeptGroups(KeptGroups mode) { g_keptGroups.store(static_cast<int>(mode), std::memory_order_relaxed); }
KeptGroups KeptGroupsMode() { return static_cast<KeptGroups>(g_keptGroups.load(std::memory_order_relaxed)); }
uint64_t KeptGroupsPutBack() { return g_keptPutBack.load(std::memory_order_relaxed); }
uint64_t KeptGroupsCompared() { return g_keptCompared.load(std::memory_order_relaxed); }
uint64_t KeptGroupMismatches() { return g_keptMismatches.load(std::memory_order_relaxed); }

void SetSpanSimd(bool on) { g_spanSimd.store(on, std::memory_order_relaxed); }
bool SpanSimdOn() { return g_spanSimd.load(std::memory_order_relaxed); }

namespace {
std::atomic<bool> g_spanMaskedStores{true};

bool CanvasHasMaskedStores() {
#ifdef ZV_CANVAS_MASKED_STORES
    static const bool has = __builtin_cpu_supports("avx512bw");
    return has;
#else
    return false;
#endif
}
}  // namespace

void SetSpanMaskedStores(bool on) { g_spanMaskedStores.store(on, std::memory_order_relaxed); }
bool SpanMaskedStoresOn() { return g_spanMaskedStores.load(std::memory_order_relaxed) && CanvasHasMaskedStores(); }

// ---- WDrawTarget ----

WDrawTarget::Accum* WDrawTarget::AccumAt(size_t i) { return canvas_->AccumBuffer() + i; }

void WDrawTarget::CoverPartial(size_t i, uint16_t colour) { pixels_[i] = Resolve(*AccumAt(i), colour); }

void WDrawTarget::CoverPartials(size_t base, uint64_t bits, const uint16_t* colours) {
    const Accum* acc = AccumAt(base);
    uint16_t* p = pixels_ + base;
#ifdef __SSE2__
    // Eight at a time where a group of eight lies inside the row; colours[k] is read for
    // every pixel of such a group, set or not.
    if (g_spanSimd.load(std::memory_order_relaxed)) {
        const int room = width_ - static_cast<int>(base % static_cast<size_t>(width_));
        for (int q = 0; q < 8 && bits != 0; ++q) {
            const unsigned byte = static_cast<unsigned>(bits >> (8 * q)) & 0xFF;
            if (byte == 0 || 8 * q + 8 > room || (byte & (byte - 1)) == 0) continue;
            bits &= ~(0xFFull << (8 * q));
            __m128i* at = reinterpret_cast<__m128i*>(p + 8 * q);
            const __m128i resolved =
                Resolve8(LoadAccums(acc + 8 * q), _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + 8 * q)));
            _mm_storeu_si128(at, Select(LaneMask(byte), resolved, _mm_loadu_si128(at)));
        }
    }
#endif
    for (; bits != 0; bits &= bits - 1) {
        const int k = __builtin_ctzll(bits);
        p[k] = Resolve(acc[k], colours[k]);
    }
}

void WDrawTarget::PaintBlend(size_t i, uint16_t colour, int a) {
    uint16_t d = pixels_[i];
    int na = 256 - a;
    pixels_[i] = Pack565((R8(colour) * a + R8(d) * na + 128) >> 8, (G8(colour) * a + G8(d) * na + 128) >> 8,
                      (B8(colour) * a + B8(d) * na + 128) >> 8);
}

void WDrawTarget::PaintAdd(size_t i, uint16_t colour, int a) {
    uint16_t d = pixels_[i];
    pixels_[i] = Pack565(R8(d) + ((R8(colour) * a) >> 8), G8(d) + ((G8(colour) * a) >> 8),
                      B8(d) + ((B8(colour) * a) >> 8));
}

void WDrawTarget::BlendAt(int x, int y, uint16_t colour, int a) {
    const size_t i = static_cast<size_t>(y) * width_ + x;
    const size_t w = static_cast<size_t>(y) * words_ + (x >> 6);
    const uint64_t bit = 1ull << (x & 63);
    if (cov_[w] & bit) return;
    const bool partial = (part_[w] & bit) != 0;
    if (a >= 256) {
        pixels_[i] = partial ? Resolve(*AccumAt(i), colour) : colour;
        cov_[w] |= bit;
        part_[w] &= ~bit;
        return;
    }
    Accum* acc = AccumAt(i);
    if (!partial) {
        StartAccum(*acc, colour, a, 256 - a);
        part_[w] |= bit;
        ++canvas_->partialCount_;
        return;
    }
    if (BlendBehind(*acc, colour, a)) {
        pixels_[i] = Resolve(*acc, 0);
        cov_[w] |= bit;
        part_[w] &= ~bit;
    }
}

void WDrawTarget::AddAt(int x, int y, uint16_t colour, int a) {
    const size_t i = static_cast<size_t>(y) * width_ + x;
    const size_t w = static_cast<size_t>(y) * words_ + (x >> 6);
    const uint64_t bit = 1ull << (x & 63);
    if (cov_[w] & bit) return;
    Accum* acc = AccumAt(i);
    if ((part_[w] & bit) == 0) {
        StartAccum(*acc, colour, a, 256);
        part_[w] |= bit;
        ++canvas_->partialCount_;
        return;
    }
    int t = acc->t;
    acc->r = Sat16(acc->r + ((t * a * R8(colour)) >> 8));
    acc->g = Sat16(acc->g + ((t * a * G8(colour)) >> 8));
    acc->b = Sat16(acc->b + ((t * a * B8(colour)) >> 8));
}

#ifdef __SSE2__
template <bool kAdditive, typename Source>
void WDrawTarget::SpanGroup(size_t rowBase, int cx0, unsigned open, unsigned partial, uint64_t& cov, uint64_t& part,
                            int bit0, Source source) {
    // The lanes are set from registers: eight small stores read back as one vector would
    // stall on the store forwarding.
    SpanPixel px[8];
    for (int k = 0; k < 8; ++k) {
        px[k] = ((open >> k) & 1) != 0 ? source(cx0 + k) : SpanPixel{0, 0};
        px[k].a256 = std::clamp(px[k].a256, 0, 256);
    }
    const auto colourLanes = [&px](auto... k) { return _mm_setr_epi16(static_cast<short>(px[k].colour)...); };
    const auto alphaLanes = [&px](auto... k) { return _mm_setr_epi16(static_cast<short>(px[k].a256)...); };
    SpanLanes<kAdditive>(rowBase, cx0, open, partial, cov, part, bit0, colourLanes(0, 1, 2, 3, 4, 5, 6, 7),
                         alphaLanes(0, 1, 2, 3, 4, 5, 6, 7));
}

// Inlined into its callers: a call per group of eight costs as much as its lanes.
template <bool kAdditive, typename Lane>
__attribute__((always_inline)) inline void WDrawTarget::SpanLanes(size_t rowBase, int cx0, unsigned open, unsigned partial, uint64_t& cov, uint64_t& part,
                            int bit0, Lane c, Lane a) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(256);
    const __m128i drawn = _mm_andnot_si128(_mm_cmpeq_epi16(a, zero), LaneMask(open));
    if (partial == 0) {
        // No pixel of the group is partly covered (a shadow or panel over fresh ground):
        // nothing gathered so far is read, and the accumulations of the lanes that start
        // nothing are not looked at again, so all eight are written.
        const __m128i opaque = kAdditive ? zero : _mm_cmpeq_epi16(a, full);
        const __m128i startMask = _mm_andnot_si128(opaque, drawn), writeMask = _mm_and_si128(opaque, drawn);
        const unsigned started = LaneBits(startMask), written = LaneBits(writeMask);
        if (started != 0) {
            __m128i cr, cg, cb;
            Channels8(c, &cr, &cg, &cb);
            StoreAccums(AccumAt(rowBase + static_cast<size_t>(cx0)),
                        {_mm_mullo_epi16(cr, a), _mm_mullo_epi16(cg, a), _mm_mullo_epi16(cb, a),
                         kAdditive ? full : _mm_sub_epi16(full, a)});
        }
        if (written != 0) {
            __m128i* p = reinterpret_cast<__m128i*>(pixels_ + rowBase + static_cast<size_t>(cx0));
            _mm_storeu_si128(p, Select(writeMask, c, _mm_loadu_si128(p)));
        }
        const uint64_t shift = static_cast<uint64_t>(bit0);
        cov |= static_cast<uint64_t>(written) << shift;
        part |= static_cast<uint64_t>(started) << shift;
        canvas_->partialCount_ += static_cast<size_t>(__builtin_popcount(started));
        return;
    }
    partial &= open;
    const __m128i isPartial = LaneMask(partial);
    const __m128i fresh = _mm_andnot_si128(isPartial, drawn), old = _mm_and_si128(isPartial, drawn);
    const __m128i opaque = kAdditive ? zero : _mm_cmpeq_epi16(a, full);
    __m128i cr, cg, cb;
    Channels8(c, &cr, &cg, &cb);
    Accum* accAt = AccumAt(rowBase + static_cast<size_t>(cx0));
    uint16_t* pixAt = pixels_ + rowBase + static_cast<size_t>(cx0);
    Lanes acc = LoadAccums(accAt);
    // Fresh pixels: an opaque one is written and closed, the others start their colour.
    const Lanes start = {_mm_mullo_epi16(cr, a), _mm_mullo_epi16(cg, a), _mm_mullo_epi16(cb, a),
                         kAdditive ? full : _mm_sub_epi16(full, a)};
    const __m128i startMask = _mm_andnot_si128(opaque, fresh);
    __m128i writeMask = _mm_and_si128(opaque, fresh);
    __m128i pixels = c;
    // Pixels partly covered already: this colour goes behind what they hold.
    const __m128i tr = _mm_mullo_epi16(acc.t, cr), tg = _mm_mullo_epi16(acc.t, cg), tb = _mm_mullo_epi16(acc.t, cb);
    Lanes behind = {_mm_adds_epu16(acc.r, MulShift8(tr, a)), _mm_adds_epu16(acc.g, MulShift8(tg, a)),
                    _mm_adds_epu16(acc.b, MulShift8(tb, a)), acc.t};
    __m128i closeMask = zero;
    if (!kAdditive) {
        behind.t = _mm_srli_epi16(_mm_mullo_epi16(acc.t, _mm_sub_epi16(full, a)), 8);
        // An opaque colour closes over the accumulation; one that leaves nothing showing
        // through closes over black.
        const __m128i opaqueOld = _mm_and_si128(opaque, old);
        const __m128i blended = _mm_andnot_si128(opaque, old);
        const __m128i shut = _mm_and_si128(blended, _mm_cmpeq_epi16(behind.t, zero));
        const __m128i overColour = Resolve8(acc, c);
        const __m128i overBlack = Resolve8(behind, zero);
        pixels = Select(opaqueOld, overColour, Select(shut, overBlack, pixels));
        closeMask = _mm_or_si128(opaqueOld, shut);
        writeMask = _mm_or_si128(writeMask, closeMask);
        acc = {Select(startMask, start.r, Select(blended, behind.r, acc.r)),
               Select(startMask, start.g, Select(blended, behind.g, acc.g)),
               Select(startMask, start.b, Select(blended, behind.b, acc.b)),
               Select(startMask, start.t, Select(blended, behind.t, acc.t))};
    } else {
        acc = {Select(startMask, start.r, Select(old, behind.r, acc.r)),
               Select(startMask, start.g, Select(old, behind.g, acc.g)),
               Select(startMask, start.b, Select(old, behind.b, acc.b)),
               Select(startMask, start.t, acc.t)};
    }
    StoreAccums(accAt, acc);
    const unsigned written = LaneBits(writeMask);
    if (written != 0) {
        __m128i* p = reinterpret_cast<__m128i*>(pixAt);
        _mm_storeu_si128(p, Select(writeMask, pixels, _mm_loadu_si128(p)));
    }
    const unsigned started = LaneBits(startMask), closed = LaneBits(closeMask);
    const uint64_t shift = static_cast<uint64_t>(bit0);
    cov |= static_cast<uint64_t>(written) << shift;
    part = (part | (static_cast<uint64_t>(started) << shift)) & ~(static_cast<uint64_t>(closed) << shift);
    canvas_->partialCount_ += static_cast<size_t>(__builtin_popcount(started));
}
#endif

template <bool kAdditive, typename Source>
void WDrawTarget::SpanOf(int x, int y, int n, Source source) {
    int skip;
    if (!Clip(x, y, n, skip)) return;
    if (cov_ == nullptr) {
        const size_t base = static_cast<size_t>(y) * width_ + x;
        for (int k = 0; k < n; ++k) {
            const SpanPixel px = source(skip + k);
            if (px.a256 <= 0) continue;
            if constexpr (kAdditive)
                PaintAdd(base + k, px.colour, px.a256);
            else
                PaintBlend(base + k, px.colour, px.a256);
        }
        return;
    }
    // Word by word: a pixel nothing has touched yet starts its accumulation here (the
    // common case of a translucent panel over the world), one already partly covered
    // goes through the full per-pixel step.
    const size_t rowBase = static_cast<size_t>(y) * width_;
    uint64_t* cov = cov_ + static_cast<size_t>(y) * words_;
    uint64_t* part = part_ + static_cast<size_t>(y) * words_;
    const int end = x + n;
    for (int at = x; at < end;) {
        const int w = at >> 6, wordStart = w << 6;
        const int lo = at - wordStart, hi = std::min(64, end - wordStart);
        at = wordStart + hi;
        SpanWord<kAdditive>(y, rowBase, cov, part, w, lo, hi, x, skip, source);
    }
}

template <bool kAdditive, typename Source>
void WDrawTarget::SpanWord(int y, size_t rowBase, uint64_t* cov, uint64_t* part, int w, int lo, int hi, int x,
                           int skip, Source source) {
    const int wordStart = w << 6;
    Accum* accRow = AccumAt(rowBase);
    uint64_t open = SpanMask(lo, hi) & ~cov[w];
    if (open == 0) return;
#ifdef __SSE2__
    // Groups of eight inside the row with more than one pixel open go eight lanes at a
    // time; the rest below, pixel by pixel.
    if (g_spanSimd.load(std::memory_order_relaxed)) {
        for (int q = lo >> 3; q <= (hi - 1) >> 3; ++q) {
            const unsigned byte = static_cast<unsigned>(open >> (8 * q)) & 0xFF;
            if ((byte & (byte - 1)) == 0 || wordStart + 8 * q + 8 > width_) continue;
            open &= ~(0xFFull << (8 * q));
            SpanGroup<kAdditive>(rowBase, wordStart + 8 * q, byte, static_cast<unsigned>(part[w] >> (8 * q)) & 0xFF,
                                 cov[w], part[w], 8 * q, [&](int cx) { return source(skip + cx - x); });
        }
        if (open == 0) return;
    }
#endif
    const uint64_t partial = open & part[w];
    uint64_t started = 0, covered = 0;
    for (uint64_t b = open & ~partial; b != 0; b &= b - 1) {
        const int bit = __builtin_ctzll(b);
        const int k = wordStart + bit - x;
        const SpanPixel px = source(skip + k);
        if (px.a256 <= 0) continue;
        const int cx = wordStart + bit;
        if (!kAdditive && px.a256 >= 256) {
            pixels_[rowBase + cx] = px.colour;
            covered |= 1ull << bit;
            continue;
        }
        StartAccum(accRow[cx], px.colour, px.a256, kAdditive ? 256 : 256 - px.a256);
        started |= 1ull << bit;
    }
    cov[w] |= covered;
    part[w] |= started;
    canvas_->partialCount_ += static_cast<size_t>(__builtin_popcountll(started));
    uint64_t closed = 0;
    for (uint64_t b = partial; b != 0; b &= b - 1) {
        const int bit = __builtin_ctzll(b);
        const int k = wordStart + bit - x;
        const SpanPixel px = source(skip + k);
        if (px.a256 <= 0) continue;
        if constexpr (kAdditive) {
            AddAt(x + k, y, px.colour, px.a256);
        } else {
            // What shows through this pixel so far takes this colour's share.
            const int cx = wordStart + bit;
            Accum& acc = accRow[cx];
            if (px.a256 >= 256) {
                pixels_[rowBase + cx] = Resolve(acc, px.colour);
                closed |= 1ull << bit;
                continue;
            }
            if (BlendBehind(acc, px.colour, px.a256)) {
                pixels_[rowBase + cx] = Resolve(acc, 0);
                closed |= 1ull << bit;
            }
        }
    }
    cov[w] |= closed;
    part[w] &= ~closed;
}

void WDrawTarget::BlendSpan(int x, int y, int n, uint16_t colour, int alpha) { BlendRect(x, y, n, 1, colour, alpha); }

void WDrawTarget::BlendRect(int x, int y, int w, int h, uint16_t colour, int alpha) {
    const int a = A256(alpha);
    if (a == 0 || w <= 0 || h <= 0) return;
    const int y0 = std::max(y, cy0_), y1 = static_cast<int>(std::min<int64_t>(int64_t{y} + h, cy1_));
    if (a >= 256) {
        for (int row = y0; row < y1; ++row) Fill(x, row, w, colour);
        return;
    }
    if (cov_ == nullptr) {
        const auto source = [colour, a](int) { return SpanPixel{colour, a}; };
        for (int row = y0; row < y1; ++row) SpanOf<false>(x, row, w, source);
        return;
    }
    int cx = x, n = w, skip;
    if (y0 >= y1 || !Clip(cx, y0, n, skip)) return;
    // Pixels nothing has reached yet in this frame are left open: the box is blended over
    // them when the frame ends, after everything behind it, so what is drawn behind goes
    // straight in. Pixels already partly covered take it behind what they gathered.
    const int end = cx + n, w0 = cx >> 6, w1 = (end - 1) >> 6;
    const uint64_t head = ~0ull << (cx & 63), tail = ~0ull >> (63 - ((end - 1) & 63));
    WCanvas& canvas = *canvas_;
    const auto a16 = static_cast<uint16_t>(a);
    for (int row = y0; row < y1; ++row) {
        const size_t rowWord = static_cast<size_t>(row) * words_;
        const auto rowBase = static_cast<uint32_t>(static_cast<size_t>(row) * width_);
        uint64_t* cov = cov_ + rowWord;
        const uint64_t* part = part_ + rowWord;
        for (int wd = w0; wd <= w1; ++wd) {
            const uint64_t m = (wd == w0 ? head : ~0ull) & (wd == w1 ? tail : ~0ull), open = m & ~cov[wd];
            if (open == 0) continue;
            const uint64_t partial = open & part[wd], fresh = open & ~partial;
            if (fresh != 0)
                canvas.NoteBox(static_cast<uint32_t>(rowWord + static_cast<size_t>(wd)),
                               rowBase + static_cast<uint32_t>(wd << 6), fresh, colour, a16);
            if (partial != 0) BoxOverPartials(row, wd, partial, colour, a);
        }
    }
}

void WDrawTarget::BoxOverPartials(int row, int wd, uint64_t partial, uint16_t colour, int a) {
    const size_t rowBase = static_cast<size_t>(row) * width_;
    const int wordStart = wd << 6;
    uint64_t& cov = cov_[static_cast<size_t>(row) * words_ + static_cast<size_t>(wd)];
    uint64_t& part = part_[static_cast<size_t>(row) * words_ + static_cast<size_t>(wd)];
#ifdef __SSE2__
    if (g_spanSimd.load(std::memory_order_relaxed) && wordStart + 64 <= width_) {
        const BoxLanes lanes = MakeBoxLanes(colour, a);
        Accum* acc = AccumAt(rowBase + static_cast<size_t>(wordStart));
        uint64_t closed = 0;
        for (uint64_t left = partial; left != 0;) {
            const int q = __builtin_ctzll(left) >> 3;
            const unsigned byte = static_cast<unsigned>(left >> (8 * q)) & 0xFF;
            left &= ~(0xFFull << (8 * q));
            closed |= static_cast<uint64_t>(BoxGroup(lanes, acc + 8 * q, pixels_ + rowBase + wordStart + 8 * q, byte,
                                                     byte))
                      << (8 * q);
        }
        part &= ~closed;
        cov |= closed;
        return;
    }
#endif
    (void)cov;
    (void)part;
    for (uint64_t b = partial; b != 0; b &= b - 1) BlendAt(wordStart + __builtin_ctzll(b), row, colour, a);
}

void WDrawTarget::BlendIndexed(int x, int y, const uint8_t* index, int n, const uint16_t* palette, int alpha) {
    int a = A256(alpha);
    if (a == 0) return;
    if (a >= 256) return PutIndexed(x, y, index, n, palette);
    SpanOf<false>(x, y, n, [&](int k) { return SpanPixel{palette[index[k]], a}; });
}

void WDrawTarget::BlendColours(int x, int y, const uint16_t* colours, int n, int alpha) {
    int a = A256(alpha);
    if (a == 0) return;
    if (a >= 256) return PutColours(x, y, colours, n);
    SpanOf<false>(x, y, n, [&](int k) { return SpanPixel{colours[k], a}; });
}

void WDrawTarget::BlendColoursMasked(int x, int y, const uint16_t* colours, const uint8_t* alphas, int n,
                                     int alpha) {
    int common = A256(alpha);
    if (common == 0) return;
    if (common < 256 || cov_ == nullptr) {
        SpanOf<false>(x, y, n, [&](int k) { return SpanPixel{colours[k], (A256(alphas[k]) * common) >> 8}; });
        return;
    }
    // Pictures with an alpha plane are mostly opaque inside (a round map, a portrait):
    // stretches of opaque pixels go as opaque spans, the edges through the blend.
    constexpr int kOpaqueStretch = 16;
    int from = 0;  // first pixel not drawn yet
    for (int k = 0; k < n;) {
        if (alphas[k] != 255) {
            ++k;
            continue;
        }
        int e = k + 1;
        while (e < n && alphas[e] == 255) ++e;
        if (e - k >= kOpaqueStretch) {
            if (k > from)
                SpanOf<false>(x + from, y, k - from,
                              [&](int j) { return SpanPixel{colours[from + j], A256(alphas[from + j])}; });
            PutColours(x + k, y, colours + k, e - k);
            from = e;
        }
        k = e;
    }
    if (from < n)
        SpanOf<false>(x + from, y, n - from, [&](int j) { return SpanPixel{colours[from + j], A256(alphas[from + j])}; });
}

void WDrawTarget::CoverageSpan(int x, int y, const uint8_t* coverage, int n, uint16_t colour, int alpha) {
    int common = A256(alpha);
    if (common == 0) return;
    SpanOf<false>(x, y, n, [&](int k) { return SpanPixel{colour, (A256(coverage[k]) * common) >> 8}; });
}

void WDrawTarget::BlendRuns(int x, int y, const BlendRun* runs, int count, int scale) {
    if (count <= 0) return;
    const uint32_t start[2] = {0, static_cast<uint32_t>(count)};
    BlendRunRows(x, y, 1, runs, start, scale);
}

void WDrawTarget::BlendRunRows(int x, int y, int rows, const BlendRun* runs, const uint32_t* start, int scale) {
    if (rows <= 0 || scale <= 0) return;
    if (cov_ == nullptr) {
        for (int r = 0; r < rows; ++r)
            for (const BlendRun* run = runs + start[r]; run != runs + start[r + 1]; ++run)
                BlendSpan(x + run->at, y + r, run->n, run->colour, run->alpha * scale / 255);
        return;
    }
    const int r0 = std::max(0, cy0_ - y), r1 = std::min(rows, cy1_ - y);
    const int cx0 = cx0_, cx1 = cx1_;
    // Each run as BlendRect's row: open pixels take a box note (joined to the last one when
    // it is the same box on the same word), partly covered ones the colour behind theirs.
    // A sprite's runs mostly share one alpha: its scaled value is kept from the run before.
    int runAlpha = -1, a = 0;
    for (int r = r0; r < r1; ++r) {
        const BlendRun* run = runs + start[r];
        const BlendRun* const last = runs + start[r + 1];
        if (run == last) continue;
        const int row = y + r;
        const size_t rowWord = static_cast<size_t>(row) * words_, rowBase = static_cast<size_t>(row) * width_;
        uint64_t* cov = cov_ + rowWord;
        const uint64_t* part = part_ + rowWord;
        for (; run != last; ++run) {
            if (run->alpha != runAlpha) {
                runAlpha = run->alpha;
                a = A256(runAlpha * scale / 255);
            }
            if (a == 0 || run->n == 0) continue;
            const uint16_t colour = run->colour;
            const int cx = std::max(x + run->at, cx0), end = std::min(x + run->at + run->n, cx1);
            if (end <= cx) continue;
            if (a >= 256) {
                Fill(cx, row, end - cx, colour);
                continue;
            }
            for (int at = cx; at < end;) {
                const int wd = at >> 6, wordStart = wd << 6;
                const int lo = at - wordStart, hi = std::min(64, end - wordStart);
                at = wordStart + hi;
                const uint64_t m = SpanMask(lo, hi), open = m & ~cov[wd];
                if (open == 0) continue;
                const uint64_t partial = open & part[wd], fresh = open & ~partial;
                if (fresh != 0)
                    canvas_->NoteBox(static_cast<uint32_t>(rowWord + static_cast<size_t>(wd)),
                                     static_cast<uint32_t>(rowBase + static_cast<size_t>(wordStart)), fresh, colour,
                                     static_cast<uint16_t>(a));
                if (partial != 0) BoxOverPartials(row, wd, partial, colour, a);
            }
        }
    }
}

void WDrawTarget::BlendColoursMaskedRows(int x, int y, int rows, const uint16_t* colours, size_t stride,
                                         const uint64_t* masks, int n, int alpha) {
    const int a = A256(alpha);
    if (a == 0 || n <= 0 || rows <= 0) return;
    const int words = (n + 63) >> 6;
    if (a >= 256 || cov_ == nullptr) {
        // The runs of set bits as spans.
        for (int r = 0; r < rows; ++r)
            for (int i = 0; i < words; ++i)
                for (uint64_t b = masks[static_cast<size_t>(r) * words + i]; b != 0;) {
                    const int s = __builtin_ctzll(b);
                    const uint64_t rest = ~(b >> s);
                    const int e = rest == 0 ? 64 : s + __builtin_ctzll(rest);
                    const int k = 64 * i + s;
                    BlendColours(x + k, y + r, colours + static_cast<size_t>(r) * stride + k, e - s, alpha);
                    b &= ~SpanMask(s, e);
                }
        return;
    }
    const int r0 = std::max(0, cy0_ - y), r1 = std::min(rows, cy1_ - y);
    const int c0 = std::max(x, cx0_), c1 = std::min(x + n, cx1_);
    if (r0 >= r1 || c1 <= c0) return;
    const int wFirst = c0 >> 6, wLast = (c1 - 1) >> 6;
#ifdef __SSE2__
    const __m128i alphas = _mm_set1_epi16(static_cast<short>(a));
#endif
    for (int r = r0; r < r1; ++r) {
        const size_t rowBase = static_cast<size_t>(y + r) * width_;
        uint64_t* cov = cov_ + static_cast<size_t>(y + r) * words_;
        uint64_t* part = part_ + static_cast<size_t>(y + r) * words_;
        const uint64_t* m = masks + static_cast<size_t>(r) * words;
        const uint16_t* cr = colours + static_cast<size_t>(r) * stride;
        for (int w = wFirst; w <= wLast; ++w) {
            const int wordStart = w << 6;
            const int k0 = wordStart - x;  // picture column of the word's bit 0 (-64 < k0)
            uint64_t bits;
            if (k0 < 0) {
                bits = m[0] << -k0;
            } else {
                const int i = k0 >> 6, o = k0 & 63;
                bits = i < words ? m[i] >> o : 0;
                if (o != 0 && i + 1 < words) bits |= m[i + 1] << (64 - o);
            }
            bits &= SpanMask(std::max(c0 - wordStart, 0), std::min(c1 - wordStart, 64)) & ~cov[w];
            if (bits == 0) continue;
            const uint16_t* from = cr + k0;  // from[bit]: the colour of the word's pixel bit
#ifdef __SSE2__
            // Groups of eight inside the row as eight lanes, the others pixel by pixel below.
            if (lanes_) {
                for (uint64_t g = bits; g != 0;) {
                    const int q = __builtin_ctzll(g) >> 3;
                    const unsigned byte = static_cast<unsigned>(g >> (8 * q)) & 0xFF;
                    g &= ~(0xFFull << (8 * q));
                    if (wordStart + 8 * q + 8 > width_) continue;
                    bits &= ~(0xFFull << (8 * q));
                    SpanLanes<false>(rowBase, wordStart + 8 * q, byte, static_cast<unsigned>(part[w] >> (8 * q)) & 0xFF,
                                     cov[w], part[w], 8 * q,
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 8 * q)), alphas);
                }
                if (bits == 0) continue;
            }
#endif
            Accum* acc = AccumAt(rowBase + static_cast<size_t>(wordStart));
            const uint64_t partial = bits & part[w], fresh = bits & ~partial;
            for (uint64_t b = fresh; b != 0; b &= b - 1) {
                const int bit = __builtin_ctzll(b);
                StartAccum(acc[bit], from[bit], a, 256 - a);
            }
            part[w] |= fresh;
            canvas_->partialCount_ += static_cast<size_t>(__builtin_popcountll(fresh));
            uint64_t closed = 0;
            for (uint64_t b = partial; b != 0; b &= b - 1) {
                const int bit = __builtin_ctzll(b);
                if (BlendBehind(acc[bit], from[bit], a)) {
                    pixels_[rowBase + static_cast<size_t>(wordStart + bit)] = Resolve(acc[bit], 0);
                    closed |= 1ull << bit;
                }
            }
            cov[w] |= closed;
            part[w] &= ~closed;
        }
    }
}

namespace {

// Bit k of *full: mask[k] == 255; of *some: mask[k] != 0 (n <= 64). Sixteen at a time
// straight from the mask where sixteen are left, the tail (a glyph row) one by one.
inline void MaskBits(const uint8_t* mask, int n, uint64_t* full, uint64_t* some) {
    uint64_t f = 0, z = 0;
    int b = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi8(static_cast<char>(0xFF));
    for (; b + 16 <= n; b += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + b));
        f |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, ones)))) << b;
        z |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)))) << b;
    }
#endif
    for (; b < n; ++b) {
        f |= static_cast<uint64_t>(mask[b] == 255) << b;
        z |= static_cast<uint64_t>(mask[b] == 0) << b;
    }
    const uint64_t valid = n >= 64 ? ~0ull : ((1ull << n) - 1);
    *full = f & valid;
    *some = ~z & valid;
}

// Writes colour to the pixels of row[0..63] whose bit is set, bits only within lo..hi-1;
// groups of eight wholly inside the row (row[0..limit-1]) go as one select.
inline void SelectFill(uint16_t* row, uint64_t bits, int lo, int hi, int limit, uint16_t colour) {
#ifdef __SSE2__
    const __m128i lanes = _mm_setr_epi16(1, 2, 4, 8, 16, 32, 64, 128);
    const __m128i fill = _mm_set1_epi16(static_cast<short>(colour));
    for (int q = lo >> 3; q <= (hi - 1) >> 3; ++q) {
        const int byte = static_cast<int>((bits >> (8 * q)) & 0xFF);
        uint16_t* at = row + 8 * q;
        if (8 * q + 8 <= limit) {
            const __m128i sel = _mm_cmpeq_epi16(_mm_and_si128(_mm_set1_epi16(static_cast<short>(byte)), lanes), lanes);
            const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_or_si128(_mm_and_si128(sel, fill), _mm_andnot_si128(sel, old)));
        } else {
            for (int k = 0; k < 8; ++k)
                if ((byte >> k) & 1) at[k] = colour;
        }
    }
#else
    (void)limit;
    for (int k = lo; k < hi; ++k)
        if ((bits >> k) & 1) row[k] = colour;
#endif
}

}  // namespace

void WDrawTarget::FillMasked(int x, int y, const uint8_t* mask, int n, uint16_t colour) {
    int skip;
    if (!Clip(x, y, n, skip)) return;
    mask += skip;
    if (cov_ == nullptr) {
        uint16_t* p = pixels_ + static_cast<size_t>(y) * width_ + x;
        for (int k = 0; k < n; ++k) {
            if (mask[k] == 255)
                p[k] = colour;
            else if (mask[k] != 0)
                PaintBlend(static_cast<size_t>(p + k - pixels_), colour, A256(mask[k]));
        }
        return;
    }
    const size_t rowBase = static_cast<size_t>(y) * width_;
    uint16_t* p = pixels_ + rowBase + x;  // p[k]: pixel k of the span
    uint64_t* cov = cov_ + static_cast<size_t>(y) * words_;
    uint64_t* part = part_ + static_cast<size_t>(y) * words_;
    const int end = x + n;
    for (int at = x; at < end;) {
        const int w = at >> 6, wordStart = w << 6;
        const int lo = at - wordStart, hi = std::min(64, end - wordStart);
        at = wordStart + hi;
        uint64_t open = SpanMask(lo, hi) & ~cov[w];
        if (open == 0) continue;
        const int k0 = wordStart - x;
        // Which pixels of the word the mask fills and which it touches at all.
        uint64_t full = 0, some = 0;
        MaskBits(mask + k0 + lo, hi - lo, &full, &some);
        full <<= lo;
        some <<= lo;
        if (some == 0) continue;
        // Untouched pixels under a full mask are written and closed at once, untouched ones
        // under its edges (faded text: all of them) start their share here; pixels already
        // partly covered go one by one.
        const uint64_t direct = full & open & ~part[w];
        if (direct != 0) {
            SelectFill(p + k0, direct, lo, hi, width_ - wordStart, colour);
            cov[w] |= direct;
        }
        const uint64_t rest = some & open & ~direct, fresh = rest & ~part[w];
        if (fresh != 0) {
            Accum* acc = AccumAt(rowBase + static_cast<size_t>(wordStart));
            for (uint64_t b = fresh; b != 0; b &= b - 1) {
                const int bit = __builtin_ctzll(b), a = A256(mask[k0 + bit]);
                StartAccum(acc[bit], colour, a, 256 - a);
            }
            part[w] |= fresh;
            canvas_->partialCount_ += static_cast<size_t>(__builtin_popcountll(fresh));
        }
        for (uint64_t b = rest & ~fresh; b != 0; b &= b - 1) {
            const int k = k0 + __builtin_ctzll(b);
            BlendAt(x + k, y, colour, A256(mask[k]));
        }
    }
}

void WDrawTarget::BlendPixel(int x, int y, uint16_t colour, int alpha) { BlendSpan(x, y, 1, colour, alpha); }

void WDrawTarget::AddSpan(int x, int y, const uint16_t* colours, int n, int alpha) {
    int a = A256(alpha);
    if (a == 0) return;
    SpanOf<true>(x, y, n, [&](int k) { return SpanPixel{colours[k], a}; });
}

void WDrawTarget::AddIndexed(int x, int y, const uint8_t* index, int n, const uint16_t* palette, int alpha) {
    int a = A256(alpha);
    if (a == 0) return;
    SpanOf<true>(x, y, n, [&](int k) { return SpanPixel{palette[index[k]], a}; });
}

void WDrawTarget::MarkCovered(int x, int y, int w, int h) {
    if (cov_ == nullptr) return;
    for (int row = y; row < y + h; ++row) {
        int cx = x, n = w, skip;
        if (!Clip(cx, row, n, skip)) continue;
        const size_t rowBase = static_cast<size_t>(row) * width_;
        uint64_t* cov = cov_ + static_cast<size_t>(row) * words_;
        uint64_t* part = part_ + static_cast<size_t>(row) * words_;
        const int end = cx + n;
        for (int at = cx; at < end;) {
            const int wd = at >> 6, wordStart = wd << 6;
            const int lo = at - wordStart, hi = std::min(64, end - wordStart);
            at = wordStart + hi;
            const uint64_t m = SpanMask(lo, hi);
            // Closed over the picture of the frame before, or under notes blended at the
            // frame's end: these pixels are not what a kept group drew.
            const size_t word = static_cast<size_t>(row) * words_ + static_cast<size_t>(wd);
            if ((part[wd] & m) != 0 || ((m & ~cov[wd]) != 0 && !canvas_->notes_.empty() && canvas_->WordNoted(word)))
                ++canvas_->unwrittenCovers_;
            // Partly covered pixels close over what is there now.
            for (uint64_t b = part[wd] & m; b != 0; b &= b - 1) {
                const size_t i = rowBase + static_cast<size_t>(wordStart + __builtin_ctzll(b));
                pixels_[i] = Resolve(*AccumAt(i), pixels_[i]);
            }
            part[wd] &= ~m;
            cov[wd] |= m;
        }
    }
}

#ifdef ZV_CANVAS_MASKED_STORES
namespace {
// The fresh pixels of a canvas word: bit k puts from[k] at p[k]. Masked loads and stores
// touch no other pixel, so nothing past the row's ends is read.
__attribute__((target("avx512bw"))) inline void CanvasPutWordMasked(uint16_t* p, const uint16_t* from,
                                                                      uint64_t bits) {
    const __mmask32 lo = static_cast<__mmask32>(bits), hi = static_cast<__mmask32>(bits >> 32);
    if (lo != 0) _mm512_mask_storeu_epi16(p, lo, _mm512_maskz_loadu_epi16(lo, from));
    if (hi != 0) _mm512_mask_storeu_epi16(p + 32, hi, _mm512_maskz_loadu_epi16(hi, from + 32));
}

// A table of up to 256 colours in registers, 64 a pair: a code's low six bits pick its
// colour in each pair, its top bits the pair.
struct CanvasRegisterTable {
    __m512i half[8];
    int pairs;  // 0: the table is too long to be held
};

__attribute__((target("avx512bw"))) inline CanvasRegisterTable CanvasLoadTable(const uint16_t* table, int size) {
    CanvasRegisterTable t;  // the halves past the pairs stay unused
    t.pairs = size > 0 && size <= WDrawTarget::kRegisterTable ? (size + 63) / 64 : 0;
    for (int i = 0; i < 2 * t.pairs; ++i) {
        // Only the table's own colours are read; the lanes past its end hold nothing.
        const int left = std::min(size - 32 * i, 32);
        const __mmask32 have = left <= 0 ? 0 : left >= 32 ? ~0u : (1u << left) - 1;
        t.half[i] = _mm512_maskz_loadu_epi16(have, table + 32 * i);
    }
    return t;
}

// The colours of 32 codes.
__attribute__((target("avx512bw"))) inline __m512i CanvasLookUp(const CanvasRegisterTable& t, __m512i codes) {
    __m512i colours = _mm512_permutex2var_epi16(t.half[0], codes, t.half[1]);
    if (t.pairs > 1) {
        const __m512i pair = _mm512_srli_epi16(codes, 6);
        for (int i = 1; i < t.pairs; ++i)
            colours = _mm512_mask_mov_epi16(colours, _mm512_cmpeq_epi16_mask(pair, _mm512_set1_epi16(static_cast<short>(i))),
                                            _mm512_permutex2var_epi16(t.half[2 * i], codes, t.half[2 * i + 1]));
    }
    return colours;
}

// The fresh pixels of a canvas word from codes: bit k puts the colour of codes[k] at p[k].
__attribute__((target("avx512bw"))) inline void CanvasPutCodesWordMasked(uint16_t* p, const uint16_t* codes,
                                                                           uint64_t bits, const CanvasRegisterTable& t) {
    const __mmask32 lo = static_cast<__mmask32>(bits), hi = static_cast<__mmask32>(bits >> 32);
    if (lo != 0) _mm512_mask_storeu_epi16(p, lo, CanvasLookUp(t, _mm512_maskz_loadu_epi16(lo, codes)));
    if (hi != 0) _mm512_mask_storeu_epi16(p + 32, hi, CanvasLookUp(t, _mm512_maskz_loadu_epi16(hi, codes + 32)));
}

__attribute__((target("avx512bw"))) inline void CanvasPutCodesWordMasked(uint16_t* p, const uint8_t* codes,
                                                                           uint64_t bits, const CanvasRegisterTable& t) {
    const __mmask32 lo = static_cast<__mmask32>(bits), hi = static_cast<__mmask32>(bits >> 32);
    const __m512i bytes = _mm512_maskz_loadu_epi8(bits, codes);
    // The halves by zero-masked extracts (GCC 12 warns of the plain ones' undefined lanes).
    if (lo != 0)
        _mm512_mask_storeu_epi16(p, lo, CanvasLookUp(t, _mm512_cvtepu8_epi16(_mm512_maskz_extracti64x4_epi64(0xF, bytes, 0))));
    if (hi != 0)
        _mm512_mask_storeu_epi16(p + 32, hi,
                                 CanvasLookUp(t, _mm512_cvtepu8_epi16(_mm512_maskz_extracti64x4_epi64(0xF, bytes, 1))));
}
}  // namespace

// Flattened, so the loop and its word writes are compiled for the masked stores.
__attribute__((target("avx512bw"), flatten)) void WDrawTarget::PutColoursMaskedStores(
    int x, int y, int rows, const uint16_t* colours, size_t stride, const uint64_t* masks, int n,
    const uint16_t* table, int tableSize) {
    // Colours (a sprite's rows) apart from codes: compiled without the look-ups, the loop
    // keeps its state in registers.
    if (table == nullptr)
        PutColoursMaskedWith<true>(x, y, rows, colours, stride, masks, n, nullptr, 0);
    else
        PutColoursMaskedWith<true>(x, y, rows, colours, stride, masks, n, table, tableSize);
}

__attribute__((target("avx512bw"), flatten)) void WDrawTarget::PutCodesMaskedStores(
    int x, int y, int rows, const uint8_t* codes, size_t stride, const uint64_t* masks, int n, const uint16_t* table,
    int tableSize) {
    PutColoursMaskedWith<true>(x, y, rows, codes, stride, masks, n, table, tableSize);
}
#else
void WDrawTarget::PutColoursMaskedStores(int x, int y, int rows, const uint16_t* colours, size_t stride,
                                         const uint64_t* masks, int n, const uint16_t* table, int tableSize) {
    PutColoursMaskedWith<false>(x, y, rows, colours, stride, masks, n, table, tableSize);
}

void WDrawTarget::PutCodesMaskedStores(int x, int y, int rows, const uint8_t* codes, size_t stride,
                                       const uint64_t* masks, int n, const uint16_t* table, int tableSize) {
    PutColoursMaskedWith<false>(x, y, rows, codes, stride, masks, n, table, tableSize);
}
#endif

void WDrawTarget::PutColoursMasked(int x, int y, int rows, const uint16_t* colours, size_t stride,
                                   const uint64_t* masks, int n) {
    if (maskedStores_)
        PutColoursMaskedStores(x, y, rows, colours, stride, masks, n, nullptr, 0);
    else
        PutColoursMaskedWith<false>(x, y, rows, colours, stride, masks, n, nullptr, 0);
}

void WDrawTarget::PutCodesMasked(int x, int y, int rows, const uint16_t* codes, size_t stride, const uint64_t* masks,
                                 int n, const uint16_t* table, int tableSize) {
    if (maskedStores_)
        PutColoursMaskedStores(x, y, rows, codes, stride, masks, n, table, tableSize);
    else
        PutColoursMaskedWith<false>(x, y, rows, codes, stride, masks, n, table, tableSize);
}

void WDrawTarget::PutCodesMasked(int x, int y, int rows, const uint8_t* codes, size_t stride, const uint64_t* masks,
                                 int n, const uint16_t* table, int tableSize) {
    if (maskedStores_)
        PutCodesMaskedStores(x, y, rows, codes, stride, masks, n, table, tableSize);
    else
        PutColoursMaskedWith<false>(x, y, rows, codes, stride, masks, n, table, tableSize);
}

namespace {
// The mask words that give a canvas word's column its bits, from row r0 on: a row's bits
// are (*lo >> sr) | (*hi << sl), and the next row's are loStep and hiStep further on. A
// mask word the column has no part of reads kNoMaskBits and stays there. k0 is the
// picture index of the canvas word's bit 0 (-64 < k0: a row starting inside the word).
constexpr uint64_t kNoMaskBits = 0;
struct MaskColumn {
    const uint64_t* lo;
    const uint64_t* hi;
    size_t loStep, hiStep;
    int sr, sl;
};
inline MaskColumn MaskColumnOf(const uint64_t* masks, int words, int k0, int r0) {
    MaskColumn c{&kNoMaskBits, &kNoMaskBits, 0, 0, 0, 0};
    if (k0 < 0) {
        c.hi = masks, c.hiStep = static_cast<size_t>(words), c.sl = -k0;
    } else {
        const int i = k0 >> 6, o = k0 & 63;
        if (i < words) c.lo = masks + i, c.loStep = static_cast<size_t>(words), c.sr = o;
        if (o != 0 && i + 1 < words) c.hi = masks + i + 1, c.hiStep = static_cast<size_t>(words), c.sl = 64 - o;
    }
    c.lo += static_cast<size_t>(r0) * c.loStep;
    c.hi += static_cast<size_t>(r0) * c.hiStep;
    return c;
}
}  // namespace

#ifdef ZV_CANVAS_MASKED_STORES
namespace {
// The colours of 32 codes over a table of kPairs pairs (0: as many as it holds).
template <int kPairs>
__attribute__((target("avx512bw"))) inline __m512i CanvasLookUpPairs(const CanvasRegisterTable& t, __m512i codes) {
    if constexpr (kPairs == 1)
        return _mm512_permutex2var_epi16(t.half[0], codes, t.half[1]);
    else
        return CanvasLookUp(t, codes);
}

// The state a column of the masked-store form steps through: the canvas's pixels, its
// covered and partly covered bits (words a row) and its width.
struct CanvasColumnState {
    uint16_t* pixels;
    uint64_t* cov;
    uint64_t* part;
    size_t words, width;
};

// One canvas word's column (w) of a masked picture on a front-first canvas, down the rows
// r0..r1-1, as PutColoursMaskedWith draws it with masked stores: colours (kPairs -1, no
// table), or codes over a table in registers of kPairs pairs (0: as many as it holds).
// cover(base, partial, under) closes the partly covered pixels of a word.
template <int kPairs, typename Cell, typename Cover>
__attribute__((target("avx512bw"))) inline void CanvasMaskedColumn(const CanvasColumnState& c, int w, int x, int y,
                                                                    int r0, int r1, int c0, int c1, const Cell* cells,
                                                                    size_t stride, const uint64_t* masks, int words,
                                                                    const uint16_t* table,
                                                                    const CanvasRegisterTable& registers, Cover cover) {
    const int wordStart = w << 6;
    const int k0 = wordStart - x;  // code index of the word's bit 0
    const int from = std::max(c0 - wordStart, 0), to = std::min(c1 - wordStart, 64);
    const uint64_t clip = (~0ull >> (64 - to)) & (~0ull << from);
    auto [lo, hi, loStep, hiStep, sr, sl] = MaskColumnOf(masks, words, k0, r0);
    const size_t covStep = c.words, rowStep = c.width;
    const size_t state = static_cast<size_t>(y + r0) * covStep + static_cast<size_t>(w);
    uint64_t* cov = c.cov + state;
    uint64_t* part = c.part + state;
    size_t base = static_cast<size_t>(y + r0) * rowStep + static_cast<size_t>(wordStart);  // the word's pixel 0
    uint16_t* const pixels = c.pixels;
    const Cell* at = cells + static_cast<size_t>(r0) * stride + k0;  // at[bit]: the code of the word's pixel bit
    for (int r = r0; r < r1; ++r, lo += loStep, hi += hiStep, cov += covStep, part += covStep, base += rowStep,
             at += stride) {
        const uint64_t m = ((*lo >> sr) | (*hi << sl)) & clip;
        const uint64_t open = m & ~*cov;
        if (open == 0) continue;
        *cov |= m;
        const uint64_t partial = *part & open, fresh = open & ~partial;
        uint16_t* p = pixels + base;
        const __mmask32 fl = static_cast<__mmask32>(fresh), fh = static_cast<__mmask32>(fresh >> 32);
        if constexpr (kPairs < 0) {
            if (fl != 0) _mm512_mask_storeu_epi16(p, fl, _mm512_maskz_loadu_epi16(fl, at));
            if (fh != 0) _mm512_mask_storeu_epi16(p + 32, fh, _mm512_maskz_loadu_epi16(fh, at + 32));
        } else if constexpr (std::is_same_v<Cell, uint8_t>) {
            const __m512i bytes = _mm512_maskz_loadu_epi8(fresh, at);
            // The halves by zero-masked extracts (GCC 12 warns of the plain ones' undefined lanes).
            if (fl != 0)
                _mm512_mask_storeu_epi16(
                    p, fl, CanvasLookUpPairs<kPairs>(registers, _mm512_cvtepu8_epi16(_mm512_maskz_extracti64x4_epi64(0xF, bytes, 0))));
            if (fh != 0)
                _mm512_mask_storeu_epi16(
                    p + 32, fh,
                    CanvasLookUpPairs<kPairs>(registers, _mm512_cvtepu8_epi16(_mm512_maskz_extracti64x4_epi64(0xF, bytes, 1))));
        } else {
            if (fl != 0) _mm512_mask_storeu_epi16(p, fl, CanvasLookUpPairs<kPairs>(registers, _mm512_maskz_loadu_epi16(fl, at)));
            if (fh != 0)
                _mm512_mask_storeu_epi16(p + 32, fh, CanvasLookUpPairs<kPairs>(registers, _mm512_maskz_loadu_epi16(fh, at + 32)));
        }
        if (partial == 0) continue;
        *part &= ~partial;
        uint16_t under[64];  // set for the partial bits; the others are read and dropped
        for (uint64_t b = partial; b != 0; b &= b - 1) {
            const int bit = __builtin_ctzll(b);
            if constexpr (kPairs < 0)
                under[bit] = at[bit];
            else
                under[bit] = table[at[bit]];
        }
        cover(base, partial, under);
    }
}
}  // namespace
#endif

template <bool kStores, typename Cell>
inline void WDrawTarget::PutColoursMaskedWith(int x, int y, int rows, const Cell* cells, size_t stride,
                                              const uint64_t* masks, int n, const uint16_t* table, int tableSize) {
    const int r0 = std::max(0, cy0_ - y), r1 = std::min(rows, cy1_ - y);
    const int c0 = std::max(x, cx0_), c1 = std::min(x + n, cx1_);
    if (r0 >= r1 || c1 <= c0 || n <= 0) return;
#ifdef ZV_CANVAS_MASKED_STORES
    // A short table goes into registers once for the whole picture.
    struct NoRegisters {
        int pairs = 0;
    };
    std::conditional_t<kStores, CanvasRegisterTable, NoRegisters> registers;
    if constexpr (kStores) {
        registers.pairs = 0;
        if (table != nullptr) registers = CanvasLoadTable(table, tableSize);
    }
#else
    (void)tableSize;
#endif
    const int words = (n + 63) >> 6;
    const int wFirst = c0 >> 6, wLast = (c1 - 1) >> 6;
#ifdef ZV_CANVAS_MASKED_STORES
    if constexpr (kStores) {
        // Colours, or codes over a table in registers, on a front-first canvas: the loop
        // below with nothing else in it, so its state stays in registers (the state words
        // and the rows are stepped, not found again each row).
        const CanvasColumnState state{pixels_, cov_, part_, static_cast<size_t>(words_), static_cast<size_t>(width_)};
        const auto cover = [this](size_t base, uint64_t partial, const uint16_t* under) {
            CoverPartials(base, partial, under);
        };
        if (table == nullptr && cov_ != nullptr) {
            if constexpr (std::is_same_v<Cell, uint16_t>) {
                for (int w = wFirst; w <= wLast; ++w)
                    CanvasMaskedColumn<-1>(state, w, x, y, r0, r1, c0, c1, cells, stride, masks, words, table,
                                           registers, cover);
                return;
            }
        }
        if (registers.pairs > 0 && cov_ != nullptr) {
            for (int w = wFirst; w <= wLast; ++w) {
                if (registers.pairs == 1)
                    CanvasMaskedColumn<1>(state, w, x, y, r0, r1, c0, c1, cells, stride, masks, words, table,
                                          registers, cover);
                else
                    CanvasMaskedColumn<0>(state, w, x, y, r0, r1, c0, c1, cells, stride, masks, words, table,
                                          registers, cover);
            }
            return;
        }
    }
#endif
    // A canvas word's column at a time, down the rows: what the column needs from every
    // row (which mask words give its bits and how they shift, its clip, which of its groups
    // of eight lie in the canvas row) stays in registers, and a row costs the mask and state
    // words alone. Every pixel is drawn at most once, so the order of the words is free.
    for (int w = wFirst; w <= wLast; ++w) {
        const int wordStart = w << 6;
        const int k0 = wordStart - x;  // colour index of the word's bit 0
        const uint64_t clip = SpanMask(std::max(c0 - wordStart, 0), std::min(c1 - wordStart, 64));
        auto [lo, hi, loStep, hiStep, sr, sl] = MaskColumnOf(masks, words, k0, r0);
        // A group's colours may lie past the sprite row (the caller pads them, and the mask
        // has no bit there), not past the canvas row.
        const int room = width_ - wordStart;
        const uint64_t inside = room >= 64 ? ~0ull : (room >= 8 ? SpanMask(0, room & ~7) : 0);
        size_t state = static_cast<size_t>(y + r0) * static_cast<size_t>(words_) + static_cast<size_t>(w);
        for (int r = r0; r < r1; ++r, lo += loStep, hi += hiStep, state += static_cast<size_t>(words_)) {
            const uint64_t m = ((*lo >> sr) | (*hi << sl)) & clip;
            if (m == 0) continue;
            uint64_t fresh = m, partial = 0;
            if (cov_ != nullptr) {
                uint64_t& cw = cov_[state];
                const uint64_t open = m & ~cw;
                if (open == 0) continue;
                cw |= m;
                uint64_t& pw = part_[state];
                partial = pw & open;
                fresh = open & ~partial;
                pw &= ~partial;
            }
            const size_t rowBase = static_cast<size_t>(y + r) * static_cast<size_t>(width_);
            const Cell* cr = cells + static_cast<size_t>(r) * stride;
            uint16_t* p = pixels_ + rowBase + wordStart;
            const Cell* at = cr + k0;  // at[bit]: the colour or code of the word's pixel bit
#ifdef ZV_CANVAS_MASKED_STORES
            if constexpr (kStores) {
                if (registers.pairs > 0) {
                    CanvasPutCodesWordMasked(p, at, fresh, registers);
                    if (partial != 0) {
                        uint16_t under[64];  // set for the partial bits; the others are read and dropped
                        for (uint64_t b = partial; b != 0; b &= b - 1) {
                            const int bit = __builtin_ctzll(b);
                            under[bit] = table[at[bit]];
                        }
                        CoverPartials(rowBase + static_cast<size_t>(w << 6), partial, under);
                    }
                    continue;
                }
            }
#endif
            const uint16_t* from = nullptr;  // from[bit]: the colour of the word's pixel bit
            if constexpr (std::is_same_v<Cell, uint16_t>) from = at;
            uint16_t looked[64];  // codes: the colours of the bits drawn
            if (table != nullptr) {
                // Every code from the first bit drawn to the last: the codes between them
                // lie in the row (a pixel not drawn holds some code), and a straight loop
                // costs less than finding each bit.
                const uint64_t b = fresh | partial;
                const int first = __builtin_ctzll(b), end = 64 - __builtin_clzll(b);
                for (int bit = first; bit < end; ++bit) looked[bit] = table[at[bit]];
                from = looked;
            }
#ifdef ZV_CANVAS_MASKED_STORES
            if constexpr (kStores) {
                CanvasPutWordMasked(p, from, fresh);
                fresh = 0;
            }
#endif
#ifdef __SSE2__
            // Eight at a time where the group's pixels lie in the canvas row; the other
            // bits one by one below.
            if (!kStores && lanes_) {
                uint64_t groups = fresh & inside;
                fresh &= ~inside;
                while (groups != 0) {
                    const int q = __builtin_ctzll(groups) >> 3;
                    const unsigned byte = static_cast<unsigned>(groups >> (8 * q)) & 0xFF;
                    groups &= ~(0xFFull << (8 * q));
                    __m128i* at = reinterpret_cast<__m128i*>(p + 8 * q);
                    const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 8 * q));
                    _mm_storeu_si128(at, byte == 0xFF ? src : Select(LaneMask(byte), src, _mm_loadu_si128(at)));
                }
            }
#endif
            for (; fresh != 0; fresh &= fresh - 1) {
                const int bit = __builtin_ctzll(fresh);
                p[bit] = from[bit];
            }
            if (partial != 0) {
                uint16_t under[64];  // set for the partial bits; the others are read and dropped
                for (uint64_t b = partial; b != 0; b &= b - 1) {
                    const int bit = __builtin_ctzll(b);
                    under[bit] = from[bit];
                }
                CoverPartials(rowBase + static_cast<size_t>(w << 6), partial, under);
            }
        }
    }
}

uint64_t WCanvas::SameNotePixels(size_t word) const {
    const WordNotesPair& notes = notes_[word];
    if (notes.firstBefore == kNoNote) return 0;
    struct Keyed {
        uint64_t bits;
        uint32_t key;
    };
    Keyed was[kNotesCompared];
    int count = 0;
    // Pixels under more than one note in either frame are left to be blended again.
    uint64_t seen = 0, twice = 0;
    for (uint32_t i = notes.firstBefore; i != kNoNote; i = before_.links[i]) {
        if (count == kNotesCompared) return 0;
        const BoxOver& b = before_.boxes[i];
        twice |= seen & b.bits;
        seen |= b.bits;
        was[count++] = {b.bits, b.key};
    }
    uint64_t same = 0;
    seen = 0;
    int walked = 0;
    for (uint32_t i = notes.first; i != kNoNote; i = now_.links[i]) {
        if (++walked > kNotesCompared) return 0;
        const BoxOver& b = now_.boxes[i];
        twice |= seen & b.bits;
        seen |= b.bits;
        for (int k = 0; k < count; ++k)
            if (was[k].key == b.key) same |= b.bits & was[k].bits;
    }
    return same & ~twice;
}

void WDrawTarget::PutColoursOver(int x, int y, const uint16_t* colours, int n, uint64_t* shown) {
    int skip;
    if (!Clip(x, y, n, skip)) return;
    colours += skip;
    const size_t rowBase = static_cast<size_t>(y) * width_;
    uint16_t* p = pixels_ + rowBase + x;  // p[k]: pixel k of the span
    uint64_t* cov = cov_ + static_cast<size_t>(y) * words_;
    uint64_t* part = part_ + static_cast<size_t>(y) * words_;
    // The row's box notes (none before the canvas keeps them).
    const size_t rowWord = static_cast<size_t>(y) * words_;
    WCanvas& c = *canvas_;
    const bool notes = !c.notes_.empty();
    uint64_t* boxedRow = notes ? c.backdropBoxed_.data() + rowWord : nullptr;
    const int end = x + n, w0 = x >> 6, w1 = (end - 1) >> 6;
    const uint64_t head = ~0ull << (x & 63), tail = ~0ull >> (63 - ((end - 1) & 63));
    for (int w = w0; w <= w1; ++w) {
        const int wordStart = w << 6;
        const uint64_t m = (w == w0 ? head : ~0ull) & (w == w1 ? tail : ~0ull);
        const size_t word = rowWord + static_cast<size_t>(w);
        const bool wordNoted = notes && c.WordNoted(word);
        // Most of the ground's words have no notes, nothing partly covered and nothing to
        // write (every open pixel shows it): their open pixels stay shown, none boxed.
        const uint64_t covered = cov[w];
        if (!wordNoted && ((part[w] | ~shown[w]) & m & ~covered) == 0) {
            shown[w] = (shown[w] & ~m) | (m & ~covered);
            cov[w] = covered | m;
            if (notes && (boxedRow[w] & m) != 0) boxedRow[w] &= ~m;
            continue;
        }
        const uint64_t open = m & ~covered;
        const uint64_t partial = part[w] & open, fresh = open & ~partial;
        // Untouched pixels that still hold this span's colour stay; the others are written.
        uint64_t write = fresh & ~shown[w];
        shown[w] = (shown[w] & ~m) | fresh;
        if (notes) {
            // Under box notes that are last frame's: pixels that hold this span's colour
            // blended with them stay as they are, and the notes leave them.
            uint64_t& boxed = boxedRow[w];
            if (wordNoted) {
                uint64_t noted;
                uint64_t same = c.SameNotesBits(word, &noted);
                if (same == 0 && (fresh & noted & boxed) != 0) same = c.SameNotePixels(word);
                const uint64_t keep = fresh & same & boxed;
                c.boxKept_[word] |= keep;
                write &= ~keep;
                boxed = (boxed & ~m) | (fresh & noted);
                // Blended with the notes at the frame's end, they no longer show the ground
                // as it is (the notes of a frame come before its ground).
                shown[w] &= ~noted;
            } else if ((boxed & m) != 0) {
                boxed &= ~m;
            }
        }
        if (open == 0) continue;
        cov[w] |= m;
        const int k0 = wordStart - x;  // span index of the word's bit 0
        while (write != 0) {
            const int s = __builtin_ctzll(write);
            const uint64_t rest = ~(write >> s);
            const int e = rest == 0 ? 64 : s + __builtin_ctzll(rest);
            CopyPiece(p + k0 + s, colours + k0 + s, e - s);
            write &= ~SpanMask(s, e);
        }
        if (partial != 0) {
            part[w] &= ~partial;
            uint16_t under[64];  // set for the partial bits; the others are read and dropped
            for (uint64_t b = partial; b != 0; b &= b - 1) {
                const int bit = __builtin_ctzll(b);
                under[bit] = colours[k0 + bit];
            }
            CoverPartials(rowBase + static_cast<size_t>(wordStart), partial, under);
        }
    }
}

// ---- WDC ----

namespace {
std::atomic<uint64_t> g_dcSerial{0};
}

WDC::WDC(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      pixels_(static_cast<size_t>(width_) * height_, 0), changedLast_(height_ - 1),
      columns_(static_cast<size_t>(height_), Columns{0, width_}), serial_(++g_dcSerial) {}
WDC::~WDC() = default;
bool WDC::SaveBMP(const char* path) const { return SaveBmp565(path, pixels_.data(), width_, height_, width_); }

#ifdef ZV_CANVAS_MASKED_STORES
namespace {
// Rgb565ToXrgb8888's steps for 32 pixels: pixels 0..15 go to *lo, 16..31 to *hi.
__attribute__((target("avx512bw"))) inline void CanvasXrgb32(__m512i p, __m512i* lo, __m512i* hi) {
    // Each 128-bit lane takes pixels 4j..4j+3 and 16+4j..16+4j+3, so the unpacks within
    // the lanes give the pixels in order.
    p = _mm512_maskz_permutexvar_epi64(0xFF, _mm512_setr_epi64(0, 4, 1, 5, 2, 6, 3, 7), p);
    const __m512i scale5 = _mm512_set1_epi16(1053);
    const __m512i g = _mm512_and_si512(_mm512_srli_epi16(p, 5), _mm512_set1_epi16(63));
    const __m512i r8 = _mm512_srli_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(p, 11), scale5), 7);
    const __m512i b8 = _mm512_srli_epi16(_mm512_mullo_epi16(_mm512_and_si512(p, _mm512_set1_epi16(31)), scale5), 7);
    const __m512i g8 = _mm512_add_epi16(
        _mm512_slli_epi16(g, 2),
        _mm512_srli_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(g, 3), _mm512_set1_epi16(11)), 5));
    const __m512i gb = _mm512_or_si512(_mm512_slli_epi16(g8, 8), b8);
    const __m512i ar = _mm512_or_si512(_mm512_set1_epi16(-256), r8);
    *lo = _mm512_unpacklo_epi16(gb, ar);
    *hi = _mm512_unpackhi_epi16(gb, ar);
}

// Of 32 pixels, the converted colours of those set in `write` go to to[0..31].
__attribute__((target("avx512bw"))) inline void CanvasPutXrgb32(uint32_t* to, __m512i pixels, __mmask32 write) {
    __m512i lo, hi;
    CanvasXrgb32(pixels, &lo, &hi);
    if (static_cast<__mmask16>(write) != 0) _mm512_mask_storeu_epi32(to, static_cast<__mmask16>(write), lo);
    if ((write >> 16) != 0) _mm512_mask_storeu_epi32(to + 16, static_cast<__mmask16>(write >> 16), hi);
}

// The first n (0..32) of 32 lanes.
inline __mmask32 CanvasFirstLanes(int n) { return n >= 32 ? ~0u : (1u << n) - 1; }

__attribute__((target("avx512bw"))) void CanvasRgb565ToXrgb8888Wide(const uint16_t* from, uint32_t* to, int count) {
    for (int i = 0; i < count; i += 32) {
        const __mmask32 in = CanvasFirstLanes(count - i);
        CanvasPutXrgb32(to + i, _mm512_maskz_loadu_epi16(in, from + i), in);
    }
}
}  // namespace
#endif

void Rgb565ToXrgb8888(const uint16_t* from, uint32_t* to, int count) {
#ifdef ZV_CANVAS_MASKED_STORES
    if (SpanSimdOn() && SpanMaskedStoresOn()) return CanvasRgb565ToXrgb8888Wide(from, to, count);
#endif
    // SDL's table: red and blue x * 255 / 31 rounded down, which x * 1053 >> 7 gives for
    // 0..31; green 4 g plus a third of its top three bits (its high byte's part, rounded
    // down on its own).
    int i = 0;
#if defined(__SSE2__)
    const __m128i low5 = _mm_set1_epi16(31), low6 = _mm_set1_epi16(63), alpha = _mm_set1_epi16(-256);
    const __m128i scale5 = _mm_set1_epi16(1053), third = _mm_set1_epi16(11);
    for (; i + 8 <= count; i += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i g = _mm_and_si128(_mm_srli_epi16(p, 5), low6);
        const __m128i r8 = _mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(p, 11), scale5), 7);
        const __m128i b8 = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(p, low5), scale5), 7);
        const __m128i g8 =
            _mm_add_epi16(_mm_slli_epi16(g, 2), _mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(g, 3), third), 5));
        const __m128i gb = _mm_or_si128(_mm_slli_epi16(g8, 8), b8);
        const __m128i ar = _mm_or_si128(alpha, r8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_unpacklo_epi16(gb, ar));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 4), _mm_unpackhi_epi16(gb, ar));
    }
#endif
    for (; i < count; ++i) {
        const uint32_t p = from[i];
        const uint32_t r = p >> 11, g = (p >> 5) & 63u, b = p & 31u;
        to[i] = 0xFF000000u | (r * 1053u >> 7) << 16 | (g * 4u + ((g >> 3) * 11u >> 5)) << 8 | (b * 1053u >> 7);
    }
}

bool SaveBmp565(const char* path, const uint16_t* pixels, int width, int height, int stride) {
    if (path == nullptr || pixels == nullptr || width <= 0 || height <= 0) return false;
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return false;
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t image = rowBytes * static_cast<uint32_t>(height);
    uint8_t header[54] = {};
    auto put32 = [&](int at, uint32_t v) {
        for (int k = 0; k < 4; ++k) header[at + k] = static_cast<uint8_t>(v >> (8 * k));
    };
    header[0] = 'B';
    header[1] = 'M';
    put32(2, image + 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    header[26] = 1;
    header[28] = 24;
    put32(34, image);
    bool ok = std::fwrite(header, 1, 54, f) == 54;
    std::vector<uint8_t> row(rowBytes, 0);
    for (int y = height - 1; ok && y >= 0; --y) {
        const uint16_t* src = pixels + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            uint32_t c = Rgb565To888(src[x]);
            row[x * 3] = static_cast<uint8_t>(c);
            row[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(c >> 16);
        }
        ok = std::fwrite(row.data(), 1, rowBytes, f) == rowBytes;
    }
    return std::fclose(f) == 0 && ok;
}

// ---- WCanvas ----

namespace {
std::atomic<uint64_t> g_canvasId{0};
}  // namespace

WCanvas::WCanvas(int width, int height)
    : width_(std::clamp(width, 1, 16384)), height_(std::clamp(height, 1, 16384)),
      clipX0_(0), clipY0_(0), clipX1_(width_), clipY1_(height_),
      boundX0_(0), boundY0_(0), boundX1_(width_), boundY1_(height_), id_(++g_canvasId),
      pixels_(static_cast<size_t>(width_) * height_, 0),
      words_((width_ + 63) / 64),
      cov_(static_cast<size_t>(words_) * height_, 0),
      part_(static_cast<size_t>(words_) * height_, 0) {}

WCanvas::~WCanvas() = default;

bool WCanvas::IsValid() const { return true; }

size_t WCanvas::Bytes() const {
    const size_t accum = accum_ ? static_cast<size_t>(width_) * height_ * sizeof(WDrawTarget::Accum) : 0;
    return pixels_.capacity() * sizeof(uint16_t) +
           (cov_.capacity() + part_.capacity() + backdropShown_.capacity() + backdropBoxed_.capacity() +
            boxKept_.capacity() + notedWords_.capacity()) * sizeof(uint64_t) +
           notes_.capacity() * sizeof(WordNotesPair) + accum +
           (static_cast<size_t>(now_.capacity) + before_.capacity) * (sizeof(BoxOver) + sizeof(uint32_t));
}

void WCanvas::GrowNotes() {
    const uint32_t capacity = std::max<uint32_t>(64, 2 * now_.capacity);
    auto boxes = std::make_unique_for_overwrite<BoxOver[]>(capacity);
    auto links = std::make_unique_for_overwrite<uint32_t[]>(capacity);
    if (now_.count != 0) {
        std::memcpy(boxes.get(), now_.boxes.get(), now_.count * sizeof(BoxOver));
        std::memcpy(links.get(), now_.links.get(), now_.count * sizeof(uint32_t));
    }
    now_.boxes = std::move(boxes);
    now_.links = std::move(links);
    now_.capacity = capacity;
}

WDrawTarget::Accum* WCanvas::AccumBuffer() {
    if (!accum_) accum_.reset(new WDrawTarget::Accum[static_cast<size_t>(width_) * height_]);
    return accum_.get();
}

namespace {
std::atomic<uint64_t> g_canvasFrameSerial{0};
}  // namespace

void WCanvas::BeginFrameLocked() {
    if (frameOpen_) return;
    frameSerial_ = g_canvasFrameSerial.fetch_add(1, std::memory_order_relaxed) + 1;
    ++frameCount_;
    backdropDraws_ = 0;
    // The partly covered bits are all clear here: EndFrameLocked and Clear leave them so.
    std::memset(cov_.data(), 0, cov_.size() * sizeof(uint64_t));
    partialCount_ = 0;
    frameOpen_ = true;
}

void WCanvas::EndFrameLocked() {
    if (!frameOpen_) return;
    if (partialCount_ > 0) {
        // What is still let through shows the previous picture. Few words have such
        // pixels: the others are only read, so their cache lines are not written back.
        uint64_t* part = part_.data();
        const size_t words = part_.size();
        // Mostly none are left (what came behind covered them): four words to a test.
        for (size_t from = 0; from < words; from += 4) {
            const size_t to = std::min(words, from + 4);
            if (to - from == 4 && (part[from] | part[from + 1] | part[from + 2] | part[from + 3]) == 0) continue;
            for (size_t i = from; i < to; ++i) {
                if (part[i] == 0) continue;
                const size_t y = i / static_cast<size_t>(words_), w = i % static_cast<size_t>(words_);
                const size_t base = y * static_cast<size_t>(width_) + (w << 6);
                uint16_t* at = pixels_.data() + base;
                const WDrawTarget::Accum* acc = accum_.get() + base;
                for (uint64_t b = part[i]; b != 0; b &= b - 1) {
                    const int k = __builtin_ctzll(b);
                    at[k] = Resolve(acc[k], at[k]);
                }
                part[i] = 0;
            }
        }
    }
    partialCount_ = 0;
    BlendBoxesOverLocked();
    // Only a frame with one whole backdrop leaves its pixels known.
    if (backdropDraws_ != 1) backdrop_ = Backdrop{};
    if (!notes_.empty()) {
        std::swap(now_, before_);
        std::fill(notedWords_.begin(), notedWords_.end(), uint64_t{0});
        if (++noteFrame_ == 0) {
            // A wrapped count would take stale notes for this frame's.
            std::fill(notes_.begin(), notes_.end(), WordNotesPair{});
            std::fill(backdropBoxed_.begin(), backdropBoxed_.end(), uint64_t{0});
            noteFrame_ = kFirstNoteFrame;
        }
    }
    now_.count = 0;
    frameOpen_ = false;
}

#ifdef ZV_CANVAS_MASKED_STORES
namespace {
// Resolve8's steps for 32 pixels, of one accumulation.
struct CanvasWideLanes {
    __m512i r, g, b, t;
};

__attribute__((target("avx512bw"))) inline CanvasWideLanes CanvasWiden(const WDrawTarget::Accum& a) {
    return {_mm512_set1_epi16(static_cast<short>(a.r)), _mm512_set1_epi16(static_cast<short>(a.g)),
            _mm512_set1_epi16(static_cast<short>(a.b)), _mm512_set1_epi16(static_cast<short>(a.t))};
}

// (sum + t * c + 128) >> 8 with saturating adds.
__attribute__((target("avx512bw"))) inline __m512i CanvasResolveChannel(__m512i sum, __m512i t, __m512i c) {
    return _mm512_srli_epi16(_mm512_adds_epu16(_mm512_adds_epu16(sum, _mm512_mullo_epi16(t, c)), _mm512_set1_epi16(128)),
                             8);
}

__attribute__((target("avx512bw"))) inline __m512i CanvasResolve32(const CanvasWideLanes& a, __m512i behind) {
    const __m512i r5 = _mm512_srli_epi16(behind, 11);
    const __m512i g6 = _mm512_and_si512(_mm512_srli_epi16(behind, 5), _mm512_set1_epi16(0x3F));
    const __m512i b5 = _mm512_and_si512(behind, _mm512_set1_epi16(0x1F));
    const __m512i r =
        CanvasResolveChannel(a.r, a.t, _mm512_or_si512(_mm512_slli_epi16(r5, 3), _mm512_srli_epi16(r5, 2)));
    const __m512i g =
        CanvasResolveChannel(a.g, a.t, _mm512_or_si512(_mm512_slli_epi16(g6, 2), _mm512_srli_epi16(g6, 4)));
    const __m512i b =
        CanvasResolveChannel(a.b, a.t, _mm512_or_si512(_mm512_slli_epi16(b5, 3), _mm512_srli_epi16(b5, 2)));
    return _mm512_or_si512(_mm512_or_si512(_mm512_slli_epi16(_mm512_and_si512(r, _mm512_set1_epi16(0xF8)), 8),
                                           _mm512_slli_epi16(_mm512_and_si512(g, _mm512_set1_epi16(0xFC)), 3)),
                           _mm512_srli_epi16(b, 3));
}

// The pixels of bits (0..31 of p) blended under the lanes.
__attribute__((target("avx512bw"))) inline void CanvasBlendWord32(uint16_t* p, __mmask32 bits,
                                                                    const CanvasWideLanes& box) {
    if (bits != 0) _mm512_mask_storeu_epi16(p, bits, CanvasResolve32(box, _mm512_maskz_loadu_epi16(bits, p)));
}
}  // namespace
#endif

template <bool kWide>
inline void WCanvas::BlendBoxesOverWith() {
    // The box drawn last lies furthest back: blended first. Neighbouring notes are mostly
    // of the same box, so its lanes are made once for the run of them.
    const bool lanesOn = g_spanSimd.load(std::memory_order_relaxed);
    uint16_t* pixels = pixels_.data();
    const size_t size = pixels_.size();
    uint32_t key = UINT32_MAX;
    WDrawTarget::Accum start{};
#ifdef __SSE2__
    Lanes box{};
#endif
#ifdef ZV_CANVAS_MASKED_STORES
    struct NoLanes {};
    std::conditional_t<kWide, CanvasWideLanes, NoLanes> wide{};
#endif
    // The notes jump about the picture: the rows of a note a few ahead are fetched meanwhile.
    // Over the ground, a note's pixels left as they were (kept) are known from its word's
    // bits, fetched further ahead: the rows of a note left whole are not fetched.
    constexpr uint32_t kAhead = 6, kKeptAhead = 12;
    const uint64_t* kept = backdrop_.source != nullptr ? boxKept_.data() : nullptr;
    const BoxOver* notes = now_.boxes.get();
    for (uint32_t i = now_.count; i-- != 0;) {
        const BoxOver* it = notes + i;
        if (i >= kAhead) {
            const BoxOver& next = it[-static_cast<ptrdiff_t>(kAhead)];
            if (kept == nullptr || (next.bits & ~kept[next.word]) != 0) {
                __builtin_prefetch(pixels + next.base, 1);
                __builtin_prefetch(pixels + next.base + 32, 1);
            }
            if (kept != nullptr && i >= kKeptAhead)
                __builtin_prefetch(kept + it[-static_cast<ptrdiff_t>(kKeptAhead)].word);
        }
        const uint32_t base = it->base;
        uint16_t* p = pixels + base;
        uint64_t bits = it->bits;
        if (kept != nullptr) {
            // A note's word had its kept pixels cleared when its first note of the frame
            // was chained (or when the notes began to be kept, all of them).
            bits &= ~kept[it->word];
            if (bits == 0) continue;
        }
        if (it->key != key) {
            key = it->key;
            const auto colour = static_cast<uint16_t>(key), a = static_cast<uint16_t>(key >> 16);
            StartAccum(start, colour, a, 256 - a);
#ifdef __SSE2__
            box = MakeBoxLanes(colour, a).start;
#endif
#ifdef ZV_CANVAS_MASKED_STORES
            if constexpr (kWide) wide = CanvasWiden(start);
#endif
        }
#ifdef ZV_CANVAS_MASKED_STORES
        if constexpr (kWide) {
            CanvasBlendWord32(p, static_cast<__mmask32>(bits), wide);
            CanvasBlendWord32(p + 32, static_cast<__mmask32>(bits >> 32), wide);
            continue;
        }
#endif
#ifdef __SSE2__
        if (lanesOn && base + 64 <= size) {
            while (bits != 0) {
                const int q = __builtin_ctzll(bits) >> 3;
                const unsigned byte = static_cast<unsigned>(bits >> (8 * q)) & 0xFF;
                bits &= ~(0xFFull << (8 * q));
                __m128i* at = reinterpret_cast<__m128i*>(p + 8 * q);
                const __m128i behind = _mm_loadu_si128(at);
                const __m128i blended = Resolve8(box, behind);
                _mm_storeu_si128(at, byte == 0xFF ? blended : Select(LaneMask(byte), blended, behind));
            }
            continue;
        }
#endif
        for (; bits != 0; bits &= bits - 1) {
            const int k = __builtin_ctzll(bits);
            p[k] = Resolve(start, p[k]);
        }
    }
    (void)lanesOn;
    (void)size;
}

#ifdef ZV_CANVAS_MASKED_STORES
// Flattened, so the loop and its blends are compiled for the masked stores.
__attribute__((target("avx512bw"), flatten)) void WCanvas::BlendBoxesOverWide() { BlendBoxesOverWith<true>(); }
#else
void WCanvas::BlendBoxesOverWide() { BlendBoxesOverWith<false>(); }
#endif

void WCanvas::BlendBoxesOverLocked() {
    if (g_spanSimd.load(std::memory_order_relaxed) && SpanMaskedStoresOn()) return BlendBoxesOverWide();
    BlendBoxesOverWith<false>();
}

WDrawTarget WCanvas::TargetLocked() {
    BeginFrameLocked();
    TouchClipRowsLocked();
    WDrawTarget t;
    t.pixels_ = pixels_.data();
    t.cov_ = cov_.data();
    t.part_ = part_.data();
    t.words_ = words_;
    t.canvas_ = this;
    t.width_ = width_;
    t.height_ = height_;
    t.cx0_ = clipX0_;
    t.cy0_ = clipY0_;
    t.cx1_ = clipX1_;
    t.cy1_ = clipY1_;
    return t;
}

void WCanvas::DrawFunc(WDrawTarget& target, int x, int y, int style) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const_cast<WCanvas*>(this)->EndFrameLocked();
    int alpha = style == kDrawAlpha ? static_cast<int>(std::min<uint32_t>(userData_, 255)) : 255;
    // A canvas drawn whole (the ground, last in the frame) finds little of its rows in the
    // cache: the columns inside the clip of the row kAhead on are fetched meanwhile, unless
    // most of them are known to show already.
    const int c0 = std::max(target.ClipX0() - x, 0), c1 = std::min(target.ClipX1() - x, width_);
    constexpr int kAhead = 2;
    // Drawn whole and opaque onto a canvas: pixels still showing the same picture from the
    // frame before are known there and not written again.
    WCanvas* onto = target.canvas_;
    uint64_t* shown = nullptr;
    if (onto != nullptr && style != kDrawAdditive && alpha >= 255 && SpanSimdOn()) {
        const Backdrop now{this, frameSerial_, x, y, target.ClipX0(), target.ClipY0(), target.ClipX1(), target.ClipY1()};
        if (onto->backdropShown_.empty()) {
            onto->backdropShown_.assign(onto->cov_.size(), 0);
            onto->backdropBoxed_.assign(onto->cov_.size(), 0);
            onto->boxKept_.assign(onto->cov_.size(), 0);
            onto->notes_.assign(onto->cov_.size(), WordNotesPair{});
            onto->notedWords_.assign(onto->cov_.size() / 64 + 1, 0);
            // The notes of this frame so far are chained as any other: the ground leaves
            // their pixels to be written again.
            for (uint32_t i = 0; i < onto->now_.count; ++i) {
                const BoxOver& b = onto->now_.boxes[i];
                onto->ChainBoxNote(b.word, i, b.bits, b.key);
            }
        }
        if (!(onto->backdrop_ == now)) {
            std::fill(onto->backdropShown_.begin(), onto->backdropShown_.end(), uint64_t{0});
            std::fill(onto->backdropBoxed_.begin(), onto->backdropBoxed_.end(), uint64_t{0});
        }
        onto->backdrop_ = now;
        ++onto->backdropDraws_;
        shown = onto->backdropShown_.data();
    }
    for (int row = 0; row < height_; ++row) {
        int ty = y + row;
        if (ty < target.ClipY0() || ty >= target.ClipY1()) continue;
        const uint16_t* src = pixels_.data() + static_cast<size_t>(row) * width_;
        if (shown == nullptr && row + kAhead < height_ && ty + kAhead < target.ClipY1()) {
            const uint16_t* next = src + static_cast<size_t>(kAhead) * width_;
            for (int k = c0; k < c1; k += 32) __builtin_prefetch(next + k);
        }
        if (style == kDrawAdditive)
            target.AddSpan(x, ty, src, width_, static_cast<int>(std::min<uint32_t>(userData_, 255)));
        else if (shown != nullptr)
            target.PutColoursOver(x, ty, src, width_, shown + static_cast<size_t>(ty) * onto->words_);
        else if (alpha >= 255)
            target.PutColours(x, ty, src, width_);
        else
            target.BlendColours(x, ty, src, width_, alpha);
    }
}

WCanvas* WCanvas::SetPos(int x, int y) {
    posX_ = x;
    posY_ = y;
    return this;
}

namespace {
// The canvas the running thread holds (WCanvas::Hold), the innermost when it holds several.
thread_local const WCanvas* t_heldCanvas = nullptr;
}  // namespace

WCanvas::Hold::Hold(WCanvas& canvas) : canvas_(canvas), before_(t_heldCanvas) {
    canvas_.mutex_.lock();
    t_heldCanvas = &canvas_;
}

WCanvas::Hold::~Hold() {
    t_heldCanvas = before_;
    canvas_.mutex_.unlock();
}

WCanvas::DrawLock::DrawLock(const WCanvas& canvas)
    : mutex_(t_heldCanvas == &canvas ? nullptr : &canvas.mutex_) {
    if (mutex_ != nullptr) mutex_->lock();
}

void WCanvas::Draw(const WObject* object, int style) {
    if (object == nullptr || object == this || !object->IsValid()) return;
    DrawLock lock(*this);
    WDrawTarget t = TargetLocked();
    object->DrawFunc(t, posX_, posY_, style);
}

void WCanvas::DrawEx(const WObject* object, int style) { Draw(object, style); }

void WCanvas::MoveTo(int x, int y) {
    viewX_ = x;
    viewY_ = y;
}

void WCanvas::Reset(int rectangles) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    EndFrameLocked();
    rectangles_ = rectangles;
    changeFlag = 1;
    wholeRedraw = 1;
    pending = 0;
}

namespace {

// Fills a run with one colour, leaving it alone when it already holds that colour (the
// usual case for a background cleared the same way every frame): reading a line is
// cheaper than writing it back.
void FillRun(uint16_t* p, int n, uint16_t colour) {
    unsigned diff = 0;
    for (int k = 0; k < n; ++k) diff |= static_cast<unsigned>(p[k] ^ colour);
    if (diff != 0) std::fill(p, p + n, colour);
}

// Sets the pixels of a 64-pixel word whose bit is set in `bits`, leaving the others:
// a select eight pixels at a time, without a branch per run of pixels (text leaves
// words with many short gaps).
void SelectFill64(uint16_t* p, uint64_t bits, uint16_t colour) {
#ifdef __SSE2__
    const __m128i lanes = _mm_setr_epi16(1, 2, 4, 8, 16, 32, 64, 128);
    const __m128i fill = _mm_set1_epi16(static_cast<short>(colour));
    for (int q = 0; q < 8; ++q, bits >>= 8) {
        const int byte = static_cast<int>(bits & 0xFF);
        if (byte == 0) continue;
        __m128i* at = reinterpret_cast<__m128i*>(p + 8 * q);
        const __m128i sel = _mm_cmpeq_epi16(_mm_and_si128(_mm_set1_epi16(static_cast<short>(byte)), lanes), lanes);
        const __m128i old = _mm_loadu_si128(at);
        _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(sel, fill), _mm_andnot_si128(sel, old)));
    }
#else
    for (int k = 0; k < 64; ++k)
        if ((bits >> k) & 1) p[k] = colour;
#endif
}

}  // namespace

void WCanvas::Clear(uint16_t colour) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    BeginFrameLocked();
    TouchClipRowsLocked();
    uint64_t* cov = cov_.data();
    uint64_t* part = part_.data();
    const bool partials = partialCount_ > 0;
    // Only the clip rectangle is cleared: outside it the picture of the frame before stays.
    const int w0 = clipX0_ >> 6, w1 = clipX1_ > clipX0_ ? ((clipX1_ - 1) >> 6) + 1 : w0;
    cov += static_cast<size_t>(clipY0_) * words_;
    part += static_cast<size_t>(clipY0_) * words_;
    for (int y = clipY0_; y < clipY1_; ++y, cov += words_, part += words_) {
        uint16_t* row = pixels_.data() + static_cast<size_t>(y) * width_;
        const WDrawTarget::Accum* acc = partials ? accum_.get() + static_cast<size_t>(y) * width_ : nullptr;
        for (int w = w0; w < w1; ++w) {
            const int start = w << 6;
            const int lo = std::max(clipX0_ - start, 0), hi = std::min(clipX1_ - start, 64);
            const uint64_t valid = WDrawTarget::SpanMask(lo, hi);
            const uint64_t c = cov[w], pb = partials ? part[w] & valid : 0;
            uint64_t open = valid & ~c & ~pb;
            cov[w] |= valid;
            if (open == 0) {
            } else if (open == valid) {
                FillRun(row + start + lo, hi - lo, colour);
            } else if (start + 64 <= width_) {
                SelectFill64(row + start, open, colour);
            } else {
                while (open != 0) {
                    const int s = __builtin_ctzll(open);
                    const uint64_t rest = ~(open >> s);
                    const int e = rest == 0 ? 64 : s + __builtin_ctzll(rest);
                    FillRun(row + start + s, e - s, colour);
                    open &= ~WDrawTarget::SpanMask(s, e);
                }
            }
            if (pb != 0) {
                for (uint64_t b = pb; b != 0; b &= b - 1) {
                    const int x = start + __builtin_ctzll(b);
                    row[x] = Resolve(acc[x], colour);
                }
                part[w] &= ~pb;
            }
        }
    }
    // Pixels outside a narrowed clip may still be partly covered: the count stays an upper bound.
    if (clipX0_ == 0 && clipY0_ == 0 && clipX1_ == width_ && clipY1_ == height_) partialCount_ = 0;
}

void WCanvas::SetOvlRect(int width, int height) {
    DrawLock lock(*this);
    WDrawTarget t = TargetLocked();
    t.MarkCovered(posX_, posY_, width, height);
}

bool WCanvas::RectHidden(int x, int y, int w, int h) {
    DrawLock lock(*this);
    const int x0 = std::max(x, clipX0_), y0 = std::max(y, clipY0_);
    const int x1 = std::min(x + std::max(w, 0), clipX1_), y1 = std::min(y + std::max(h, 0), clipY1_);
    if (x1 <= x0 || y1 <= y0) return true;
    if (!frameOpen_) return false;  // the next draw starts a frame with nothing covered
    WDrawTarget t = TargetLocked();
    for (int row = y0; row < y1; ++row)
        if (!t.SpanCovered(x0, row, x1 - x0)) return false;
    return true;
}

void WCanvas::SetClip(int x, int y, int w, int h) {
    clipX0_ = std::clamp(x, boundX0_, boundX1_);
    clipY0_ = std::clamp(y, boundY0_, boundY1_);
    clipX1_ = std::clamp(x + std::max(w, 0), clipX0_, boundX1_);
    clipY1_ = std::clamp(y + std::max(h, 0), clipY0_, boundY1_);
}

void WCanvas::ResetClip() { SetClip(0, 0, width_, height_); }

// Whole words: a draw may set bits of its words outside its clip (Clear covers them whole).
template <typename F>
bool WCanvas::ForKeptWords(const Kept& kept, F f) const {
    if (kept.ax0_ >= kept.ax1_ || kept.ay0_ >= kept.ay1_) return true;
    const int w0 = kept.ax0_ >> 6, w1 = (kept.ax1_ - 1) >> 6;
    const uint64_t head = ~0ull << (kept.ax0_ & 63), tail = ~0ull >> (63 - ((kept.ax1_ - 1) & 63));
    size_t k = 0;
    for (int row = kept.ay0_; row < kept.ay1_; ++row) {
        const size_t rowWord = static_cast<size_t>(row) * words_, rowBase = static_cast<size_t>(row) * width_;
        for (int w = w0; w <= w1; ++w, ++k) {
            const uint64_t mask = (w == w0 ? head : ~0ull) & (w == w1 ? tail : ~0ull);
            if (!f(rowWord + static_cast<size_t>(w), k, rowBase + (static_cast<size_t>(w) << 6), mask)) return false;
        }
    }
    return true;
}

bool WCanvas::KeptEntrySame(const Kept& kept) {
    const bool bits = ForKeptWords(kept, [&](size_t word, size_t k, size_t, uint64_t mask) {
        return (cov_[word] & mask) == kept.entryCov_[k] && (part_[word] & mask) == kept.entryPart_[k];
    });
    if (!bits) return false;
    const WDrawTarget::Accum* acc = accum_.get();
    size_t j = 0;
    const bool accums = ForKeptWords(kept, [&](size_t word, size_t, size_t base, uint64_t mask) {
        for (uint64_t b = part_[word] & mask; b != 0; b &= b - 1, ++j)
            if (std::memcmp(&acc[base + static_cast<size_t>(__builtin_ctzll(b))], &kept.entryAccum_[j],
                            sizeof(WDrawTarget::Accum)) != 0)
                return false;
        return true;
    });
    // The notes in front blend over what the group covers at the frame's end: the colours
    // it kept under them are those of the same notes.
    return accums && KeptFrontNotes(kept, nullptr) == kept.frontNotes_;
}

uint64_t WCanvas::KeptFrontNotes(const Kept& kept, std::vector<std::pair<uint32_t, uint64_t>>* under) const {
    KeptKey notes;
    if (notes_.empty()) return notes.Value();
    const BoxOver* boxes = now_.boxes.get();
    const uint32_t* links = now_.links.get();
    // Only the notes over pixels still open matter: what lies under the others is drawn.
    ForKeptWords(kept, [&](size_t word, size_t k, size_t, uint64_t mask) {
        const uint64_t open = mask & ~cov_[word];
        if (!WordNoted(word) || notes_[word].frame != noteFrame_ || (notes_[word].all & open) == 0) return true;
        const WordNotesPair& n = notes_[word];
        notes.Add(k);
        for (uint32_t at = n.first; at != kNoNote; at = links[at])
            if ((boxes[at].bits & open) != 0) notes.Add(boxes[at].bits & open).Add(boxes[at].key);
        if (under != nullptr) under->emplace_back(static_cast<uint32_t>(k), n.all & open);
        return true;
    });
    return notes.Value();
}

void WCanvas::PutKeptBack(Kept& kept) {
    WDrawTarget::Accum* acc = kept.exitAccum_.empty() ? nullptr : AccumBuffer();
    size_t j = 0;
    ForKeptWords(kept, [&](size_t word, size_t k, size_t base, uint64_t mask) {
        cov_[word] = (cov_[word] & ~mask) | kept.exitCov_[k];
        part_[word] = (part_[word] & ~mask) | kept.exitPart_[k];
        for (uint64_t b = kept.exitPart_[k]; b != 0; b &= b - 1)
            acc[base + static_cast<size_t>(__builtin_ctzll(b))] = kept.exitAccum_[j++];
        return true;
    });
    partialCount_ += kept.newPartials_;
    // The pixels the group covered still hold the colours it gave them: nothing writes a
    // covered pixel before its frame ends, the frame's end only blends notes over it (the
    // group's own and those in front of it, the same in each frame since it was drawn:
    // their pixels are written back here), and no frame since the one that drew the group
    // passed it by.
    for (size_t i = 0; i < kept.restoreAt_.size(); ++i) pixels_[kept.restoreAt_[i]] = kept.restoreColour_[i];
    // Its notes as it pushed them, one by one: a note drawn behind it may join the last.
    for (const BoxOver& box : kept.boxes_) {
        const uint32_t at = now_.count;
        if (at == now_.capacity) GrowNotes();
        now_.boxes[at] = box;
        now_.count = at + 1;
        ChainBoxNote(box.word, at, box.bits, box.key);
    }
    TouchRowsLocked(kept.ay0_, kept.ay1_);
}

bool WCanvas::BeginKept(Kept& kept, uint64_t key, int x, int y, int w, int h) {
    DrawLock lock(*this);
    BeginFrameLocked();
    const KeptGroups mode = KeptGroupsMode();
    if (mode == KeptGroups::kOff) {
        kept.valid_ = kept.open_ = false;
        return false;
    }
    int ax0 = std::max(x, clipX0_), ay0 = std::max(y, clipY0_);
    int ax1 = static_cast<int>(std::min<int64_t>(int64_t{x} + std::max(w, 0), clipX1_));
    int ay1 = static_cast<int>(std::min<int64_t>(int64_t{y} + std::max(h, 0), clipY1_));
    if (ax1 <= ax0 || ay1 <= ay0) ax0 = ax1 = clipX0_, ay0 = ay1 = clipY0_;
    if (kept.valid_ && kept.canvas_ == this && kept.canvasId_ == id_ && kept.canvasW_ == width_ &&
        kept.canvasH_ == height_ && kept.key_ == key && kept.x_ == x && kept.y_ == y && kept.w_ == w &&
        kept.h_ == h && kept.cx0_ == clipX0_ && kept.cy0_ == clipY0_ && kept.cx1_ == clipX1_ &&
        kept.cy1_ == clipY1_ && kept.frame_ + 1 == frameCount_ && !notes_.empty() && KeptEntrySame(kept)) {
        if (mode == KeptGroups::kOn) {
            PutKeptBack(kept);
            kept.frame_ = frameCount_;
            g_keptPutBack.fetch_add(1, std::memory_order_relaxed);
            return true;
        }
        g_keptPutBack.fetch_add(1, std::memory_order_relaxed);
        // Checking: the effect the put back would give, and the colours it would leave in
        // the pixels the group covers (those it finds there now).
        auto expected = std::make_unique<Kept::Effect>();
        expected->cov = kept.exitCov_;
        expected->part = kept.exitPart_;
        expected->accum = kept.exitAccum_;
        expected->boxes = kept.boxes_;
        expected->restoreAt = kept.restoreAt_;
        expected->restoreColour = kept.restoreColour_;
        // Those under notes were blended at the frame's end: the put back writes them.
        std::vector<std::pair<uint32_t, uint16_t>> restored;
        for (size_t i = 0; i < kept.restoreAt_.size(); ++i) restored.emplace_back(kept.restoreAt_[i], kept.restoreColour_[i]);
        std::sort(restored.begin(), restored.end());
        ForKeptWords(kept, [&](size_t, size_t k, size_t base, uint64_t) {
            for (uint64_t b = kept.exitCov_[k] & ~kept.entryCov_[k]; b != 0; b &= b - 1) {
                const size_t at = base + static_cast<size_t>(__builtin_ctzll(b));
                const auto it = std::lower_bound(restored.begin(), restored.end(),
                                                 std::pair<uint32_t, uint16_t>(static_cast<uint32_t>(at), 0));
                expected->covered.push_back(it != restored.end() && it->first == at ? it->second : pixels_[at]);
            }
            return true;
        });
        kept.expected_ = std::move(expected);
    } else {
        kept.expected_.reset();
    }
    kept.canvas_ = this;
    kept.canvasId_ = id_;
    kept.canvasW_ = width_;
    kept.canvasH_ = height_;
    kept.valid_ = false;
    kept.open_ = true;
    kept.key_ = key;
    kept.x_ = x, kept.y_ = y, kept.w_ = w, kept.h_ = h;
    kept.cx0_ = clipX0_, kept.cy0_ = clipY0_, kept.cx1_ = clipX1_, kept.cy1_ = clipY1_;
    kept.ax0_ = ax0, kept.ay0_ = ay0, kept.ax1_ = ax1, kept.ay1_ = ay1;
    kept.frame_ = frameCount_;
    kept.entryCov_.clear();
    kept.entryPart_.clear();
    kept.entryAccum_.clear();
    // Before the canvas keeps notes (no ground drawn yet) their words are not known.
    kept.keepable_ = !notes_.empty() && ForKeptWords(kept, [&](size_t word, size_t, size_t base, uint64_t mask) {
        kept.entryCov_.push_back(cov_[word] & mask);
        kept.entryPart_.push_back(part_[word] & mask);
        for (uint64_t b = part_[word] & mask; b != 0; b &= b - 1)
            kept.entryAccum_.push_back(accum_[base + static_cast<size_t>(__builtin_ctzll(b))]);
        return true;
    });
    kept.frontUnder_.clear();
    kept.frontNotes_ = KeptFrontNotes(kept, &kept.frontUnder_);
    kept.notesAtBegin_ = now_.count;
    kept.noteBeforeBits_ = now_.count != 0 ? now_.boxes[now_.count - 1].bits : 0;
    kept.coversAtBegin_ = unwrittenCovers_;
    kept.savedClip_[0] = clipX0_, kept.savedClip_[1] = clipY0_, kept.savedClip_[2] = clipX1_, kept.savedClip_[3] = clipY1_;
    kept.savedBound_[0] = boundX0_, kept.savedBound_[1] = boundY0_, kept.savedBound_[2] = boundX1_,
    kept.savedBound_[3] = boundY1_;
    // What the group draws outside its rectangle would not be kept: it may not reach there.
    boundX0_ = clipX0_ = ax0, boundY0_ = clipY0_ = ay0, boundX1_ = clipX1_ = ax1, boundY1_ = clipY1_ = ay1;
    return false;
}

void WCanvas::EndKept(Kept& kept) {
    DrawLock lock(*this);
    if (!kept.open_) return;
    kept.open_ = false;
    clipX0_ = kept.savedClip_[0], clipY0_ = kept.savedClip_[1], clipX1_ = kept.savedClip_[2], clipY1_ = kept.savedClip_[3];
    boundX0_ = kept.savedBound_[0], boundY0_ = kept.savedBound_[1], boundX1_ = kept.savedBound_[2],
    boundY1_ = kept.savedBound_[3];
    // A frame ended among its draws (the canvas was read) leaves no whole effect to keep.
    if (!kept.keepable_ || !frameOpen_ || kept.frame_ != frameCount_ || unwrittenCovers_ != kept.coversAtBegin_ ||
        notes_.empty() || now_.count < kept.notesAtBegin_)
        return;
    // The group's first box joined the note in front of it: that note holds what the group drew.
    if (kept.notesAtBegin_ != 0 && now_.boxes[kept.notesAtBegin_ - 1].bits != kept.noteBeforeBits_) return;
    kept.exitCov_.clear();
    kept.exitPart_.clear();
    kept.exitAccum_.clear();
    kept.newPartials_ = 0;
    ForKeptWords(kept, [&](size_t word, size_t k, size_t base, uint64_t mask) {
        kept.exitCov_.push_back(cov_[word] & mask);
        kept.exitPart_.push_back(part_[word] & mask);
        const uint64_t partial = part_[word] & mask;
        for (uint64_t b = partial; b != 0; b &= b - 1)
            kept.exitAccum_.push_back(accum_[base + static_cast<size_t>(__builtin_ctzll(b))]);
        kept.newPartials_ += static_cast<size_t>(__builtin_popcountll(partial & ~kept.entryPart_[k]));
        return true;
    });
    kept.boxes_.assign(now_.boxes.get() + kept.notesAtBegin_, now_.boxes.get() + now_.count);
    kept.restoreAt_.clear();
    kept.restoreColour_.clear();
    // Pixels a canvas drawn in the group left holding it blended with the notes of the
    // frame before are not blended again at the frame's end: not the group's drawing.
    const auto restore = [&](size_t word, size_t base, uint64_t bits) {
        if ((boxKept_[word] & bits) != 0) return false;
        for (uint64_t b = bits; b != 0; b &= b - 1) {
            const auto at = static_cast<uint32_t>(base + static_cast<size_t>(__builtin_ctzll(b)));
            kept.restoreAt_.push_back(at);
            kept.restoreColour_.push_back(pixels_[at]);
        }
        return true;
    };
    for (const BoxOver& box : kept.boxes_)
        if (!restore(box.word, box.base, box.bits & cov_[box.word])) return;
    if (!kept.frontUnder_.empty()) {
        size_t next = 0;
        const bool restored = ForKeptWords(kept, [&](size_t word, size_t k, size_t base, uint64_t) {
            if (next == kept.frontUnder_.size() || kept.frontUnder_[next].first != k) return true;
            const uint64_t under = kept.frontUnder_[next++].second;
            return restore(word, base, under & kept.exitCov_[k] & ~kept.entryCov_[k]);
        });
        if (!restored) return;
    }
    kept.valid_ = true;
    if (std::unique_ptr<Kept::Effect> expected = std::move(kept.expected_)) {
        const auto sameBoxes = [](const std::vector<BoxOver>& a, const std::vector<BoxOver>& b) {
            if (a.size() != b.size()) return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (a[i].bits != b[i].bits || a[i].base != b[i].base || a[i].word != b[i].word || a[i].key != b[i].key)
                    return false;
            return true;
        };
        bool same = expected->cov == kept.exitCov_ && expected->part == kept.exitPart_ &&
                    expected->accum.size() == kept.exitAccum_.size() &&
                    (expected->accum.empty() ||
                     std::memcmp(expected->accum.data(), kept.exitAccum_.data(),
                                 expected->accum.size() * sizeof(WDrawTarget::Accum)) == 0) &&
                    sameBoxes(expected->boxes, kept.boxes_) && expected->restoreAt == kept.restoreAt_ &&
                    expected->restoreColour == kept.restoreColour_;
        size_t i = 0;
        if (same)
            ForKeptWords(kept, [&](size_t, size_t k, size_t base, uint64_t) {
                for (uint64_t b = kept.exitCov_[k] & ~kept.entryCov_[k]; b != 0 && same; b &= b - 1)
                    same = i < expected->covered.size() &&
                           expected->covered[i++] == pixels_[base + static_cast<size_t>(__builtin_ctzll(b))];
                return same;
            });
        g_keptCompared.fetch_add(1, std::memory_order_relaxed);
        if (!same || i != expected->covered.size()) g_keptMismatches.fetch_add(1, std::memory_order_relaxed);
    }
}

void WCanvas::CopyRect(int x, int y, int w, int h, uint16_t* out, int outStride) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    EndFrameLocked();
    for (int row = 0; row < h; ++row) {
        uint16_t* dst = out + static_cast<size_t>(row) * outStride;
        int sy = y + row;
        for (int col = 0; col < w; ++col) {
            int sx = x + col;
            dst[col] = (sx >= 0 && sy >= 0 && sx < width_ && sy < height_)
                           ? pixels_[static_cast<size_t>(sy) * width_ + sx]
                           : 0;
        }
    }
}

namespace {

// The changed pixels found so far: from the first to past the last (first < 0: none).
struct SpanFound {
    int first = -1, end = 0;
    void Add(int from, int to) {
        if (first < 0) first = from;
        end = to;
    }
};

void CopyChangedPixels(uint16_t* to, const uint16_t* from, int x, int count, SpanFound* found) {
    for (; x < count; ++x)
        if (to[x] != from[x]) {
            to[x] = from[x];
            found->Add(x, x + 1);
        }
}

#ifdef __SSE2__
// Whether 32 pixels are the same in both rows: one test for the common unchanged stretch.
bool SameThirtyTwo(const uint16_t* to, const uint16_t* from) {
    const auto d = [&](int k) {
        return _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + k)));
    };
    const __m128i any = _mm_or_si128(_mm_or_si128(d(0), d(8)), _mm_or_si128(d(16), d(24)));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF;
}

// Eight pixels a step, a block of 32 passed over at once while it is the same.
int CopyChangedEights(uint16_t* to, const uint16_t* from, int count, SpanFound* found) {
    const auto unequal = [&](int x) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + x));
        return ~_mm_movemask_epi8(_mm_cmpeq_epi16(a, b)) & 0xFFFF;  // two bits a pixel
    };
    const auto copy = [&](int x) {
        const int bits = unequal(x);
        if (bits == 0) return;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x)));
        found->Add(x + __builtin_ctz(static_cast<unsigned>(bits)) / 2,
                   x + (32 - __builtin_clz(static_cast<unsigned>(bits))) / 2);
    };
    int x = 0;
    for (; x + 32 <= count; x += 32) {
        if (SameThirtyTwo(to + x, from + x)) continue;
        for (int k = 0; k < 32; k += 8) copy(x + k);
    }
    for (; x + 8 <= count; x += 8) copy(x);
    return x;
}

// CopyChangedEights converting the changed eights into mirror as well, a run of them at
// a time: the surface is written once, while the row is at hand.
int CopyChangedEightsInto(uint16_t* to, const uint16_t* from, int count, uint32_t* mirror, SpanFound* found) {
    int runStart = 0, runEnd = 0;
    const auto flush = [&] {
        if (runEnd > runStart) Rgb565ToXrgb8888(to + runStart, mirror + runStart, runEnd - runStart);
    };
    const auto copy = [&](int x) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + x));
        const int bits = ~_mm_movemask_epi8(_mm_cmpeq_epi16(a, b)) & 0xFFFF;
        if (bits == 0) return;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), a);
        found->Add(x + __builtin_ctz(static_cast<unsigned>(bits)) / 2,
                   x + (32 - __builtin_clz(static_cast<unsigned>(bits))) / 2);
        if (x != runEnd) {
            flush();
            runStart = x;
        }
        runEnd = x + 8;
    };
    int x = 0;
    for (; x + 32 <= count; x += 32) {
        if (SameThirtyTwo(to + x, from + x)) continue;
        for (int k = 0; k < 32; k += 8) copy(x + k);
    }
    for (; x + 8 <= count; x += 8) copy(x);
    flush();
    return x;
}
#endif

#ifdef ZV_CANVAS_MASKED_STORES
// The copy of the changed pixels (and their conversion into mirror, when there is one)
// in one pass, 32 pixels a step with masked loads and stores, the tail too: only the
// changed pixels are written, and a block of 64 the same is passed over with one test.
// Of 32 pixels from column x, those changed go to the row and the mirror.
__attribute__((target("avx512bw"))) inline void CanvasPutChanged(uint16_t* to, uint32_t* mirror, int x, __m512i pixels,
                                                                   __mmask32 changed, SpanFound* found) {
    if (changed == 0) return;
    _mm512_mask_storeu_epi16(to + x, changed, pixels);
    found->Add(x + __builtin_ctz(changed), x + 32 - __builtin_clz(changed));
    if (mirror != nullptr) CanvasPutXrgb32(mirror + x, pixels, changed);
}

__attribute__((target("avx512bw"))) void CopyChangedWide(uint16_t* to, const uint16_t* from, int count,
                                                         uint32_t* mirror, SpanFound* found) {
    int x = 0;
    for (; x + 64 <= count; x += 64) {
        const __m512i a0 = _mm512_loadu_si512(from + x), a1 = _mm512_loadu_si512(from + x + 32);
        const __mmask32 d0 = _mm512_cmpneq_epi16_mask(a0, _mm512_loadu_si512(to + x));
        const __mmask32 d1 = _mm512_cmpneq_epi16_mask(a1, _mm512_loadu_si512(to + x + 32));
        if ((d0 | d1) == 0) continue;
        CanvasPutChanged(to, mirror, x, a0, d0, found);
        CanvasPutChanged(to, mirror, x + 32, a1, d1, found);
    }
    for (; x < count; x += 32) {
        const __mmask32 in = CanvasFirstLanes(count - x);
        const __m512i a = _mm512_maskz_loadu_epi16(in, from + x);
        CanvasPutChanged(to, mirror, x, a, _mm512_mask_cmpneq_epi16_mask(in, a, _mm512_maskz_loadu_epi16(in, to + x)),
                         found);
    }
}
#endif

// CopyChangedSpan for a blit into a context with a mirror (null: none): the changed
// pixels go there too, converted.
void CopyChangedRow(uint16_t* to, const uint16_t* from, int count, uint32_t* mirror, int* first, int* end) {
#ifdef ZV_CANVAS_MASKED_STORES
    if (SpanSimdOn() && SpanMaskedStoresOn()) {
        SpanFound found;
        CopyChangedWide(to, from, count, mirror, &found);
        *first = found.first < 0 ? 0 : found.first;
        *end = found.first < 0 ? 0 : found.end;
        return;
    }
#endif
    if (mirror == nullptr) return CopyChangedSpan(to, from, count, first, end);
    SpanFound found;
    count = std::max(count, 0);
    if (std::memcmp(to, from, static_cast<size_t>(count) * sizeof(uint16_t)) != 0) {
        int x = 0;
#ifdef __SSE2__
        if (SpanSimdOn()) x = CopyChangedEightsInto(to, from, count, mirror, &found);
#endif
        for (; x < count; ++x)
            if (to[x] != from[x]) {
                to[x] = from[x];
                Rgb565ToXrgb8888(to + x, mirror + x, 1);
                found.Add(x, x + 1);
            }
    }
    *first = found.first < 0 ? 0 : found.first;
    *end = found.first < 0 ? 0 : found.end;
}

}  // namespace

void CopyChangedSpan(uint16_t* to, const uint16_t* from, int count, int* first, int* end) {
#ifdef ZV_CANVAS_MASKED_STORES
    if (SpanSimdOn() && SpanMaskedStoresOn()) return CopyChangedRow(to, from, count, nullptr, first, end);
#endif
    SpanFound found;
    count = std::max(count, 0);
    // Most rows of a still picture are whole the same: the library's compare is the
    // fastest there.
    if (std::memcmp(to, from, static_cast<size_t>(count) * sizeof(uint16_t)) != 0) {
        int x = 0;
#ifdef __SSE2__
        if (SpanSimdOn()) x = CopyChangedEights(to, from, count, &found);
#endif
        CopyChangedPixels(to, from, x, count, &found);
    }
    *first = found.first < 0 ? 0 : found.first;
    *end = found.first < 0 ? 0 : found.end;
}

void WCanvas::Blit2DC(WDC* dc, int x, int y) {
    if (dc == nullptr) return;
    int w = dc->Width() - x, h = dc->Height() - y;
    const uint64_t rowsNamed = dc->RowsNamed();
    dc->SetChangedRows(0, -1);
    if (w > 0 && h > 0 && x >= 0 && y >= 0) {
        // The view starts at the view origin moved by the draw position.
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        EndFrameLocked();
        int sx0 = viewX_ + posX_, sy0 = viewY_ + posY_;
        // The same view into the same context again: only the rows drawn since then.
        // The context must hold what the last blit put there: nothing else wrote into it.
        int row0 = 0, row1 = h;
        const bool sameView = dc->Serial() == lastDcSerial_ && rowsNamed == lastDcRows_ && x == lastBlitX_ &&
                              y == lastBlitY_ && sx0 == lastSourceX_ && sy0 == lastSourceY_;
        if (sameView) {
            row0 = std::clamp(touchedY0_ - sy0, 0, h);
            row1 = std::clamp(touchedY1_ - sy0, row0, h);
        }
        lastDcSerial_ = dc->Serial();
        lastBlitX_ = x;
        lastBlitY_ = y;
        lastSourceX_ = sx0;
        lastSourceY_ = sy0;
        touchedY0_ = touchedY1_ = 0;
        dc->SetChangedRows(y + row0, y + row1 - 1);
        lastDcRows_ = dc->RowsNamed();
        // Into a context that shows its picture each row is compared with what it holds
        // and only the changed columns are copied: a window then sends those without
        // comparing again. A memory context only keeps the picture: a plain copy is
        // cheaper there.
        const bool memoryOnly = !dc->ShowsPicture();
        // The changed pixels go on into the context's mirror, converted.
        int mirrorPitch = 0;
        uint32_t* mirror = memoryOnly ? nullptr : dc->Mirror(&mirrorPitch);
        for (int row = row0; row < row1 && memoryOnly; ++row) {
            uint16_t* dst = dc->Pixels() + static_cast<size_t>(y + row) * dc->Width() + x;
            int sy = sy0 + row;
            if (sy < 0 || sy >= height_) {
                std::fill(dst, dst + w, 0);
                continue;
            }
            const uint16_t* src = pixels_.data() + static_cast<size_t>(sy) * width_;
            int col = 0;
            for (; col < w && sx0 + col < 0; ++col) dst[col] = 0;
            int run = std::min(w, width_ - sx0) - col;
            if (run > 0) {
                std::memcpy(dst + col, src + sx0 + col, static_cast<size_t>(run) * 2);
                col += run;
            }
            for (; col < w; ++col) dst[col] = 0;
        }
        for (int row = row0; row < row1 && !memoryOnly; ++row) {
            uint16_t* dst = dc->Pixels() + static_cast<size_t>(y + row) * dc->Width() + x;
            const int sy = sy0 + row;
            const uint16_t* src = nullptr;
            if (sy >= 0 && sy < height_ && sx0 >= 0 && sx0 + w <= width_) {
                src = pixels_.data() + static_cast<size_t>(sy) * width_ + sx0;
            } else {
                // Past the canvas's edge the view is black.
                blitRow_.assign(static_cast<size_t>(w), 0);
                const int col0 = std::clamp(-sx0, 0, w), col1 = std::clamp(width_ - sx0, col0, w);
                if (sy >= 0 && sy < height_)
                    std::copy(pixels_.data() + static_cast<size_t>(sy) * width_ + sx0 + col0,
                              pixels_.data() + static_cast<size_t>(sy) * width_ + sx0 + col1, blitRow_.data() + col0);
                src = blitRow_.data();
            }
            uint32_t* mirrorRow =
                mirror == nullptr
                    ? nullptr
                    : reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(mirror) +
                                                  static_cast<size_t>(y + row) * mirrorPitch) + x;
            int first = 0, end = 0;
            CopyChangedRow(dst, src, w, mirrorRow, &first, &end);
            dc->SetChangedColumns(y + row, x + first, x + end);
        }
        dc->SetMirrored(mirror);
    }
    dc->Present();
}

void WCanvas::EndFrame() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    EndFrameLocked();
}

const uint16_t* WCanvas::Pixels() {
    EndFrame();
    return pixels_.data();
}

uint16_t WCanvas::GetPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    EndFrameLocked();
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

bool WCanvas::SaveBMP(const char* path, bool viewOnly) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    EndFrameLocked();
    if (!viewOnly) return SaveBmp565(path, pixels_.data(), width_, height_, width_);
    std::vector<uint16_t> view(static_cast<size_t>(kViewWidth) * kViewHeight);
    CopyRect(viewX_, viewY_, kViewWidth, kViewHeight, view.data(), kViewWidth);
    return SaveBmp565(path, view.data(), kViewWidth, kViewHeight, kViewWidth);
}
