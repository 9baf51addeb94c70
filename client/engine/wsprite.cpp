#include "engine/wsprite.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "engine/wcanvas.h"

// What a sprite keeps over one palette, in one of three forms chosen from its data:
//  - masked: every pixel's colour and, per row, a mask of the opaque pixels, so an opaque
//    draw puts its rows with one masked write; for every sprite where the canvas has masked
//    stores, else for rows of many short runs and for sprites at most a word wide;
//  - table: the colour of every data byte (header and operation bytes included, so a
//    literal run's colours sit at its indices' offsets), so a literal run is a copy; for
//    long runs, where a span per run costs little;
//  - none: no opaque pixel (a shadow): the one-colour runs alone.
// The masked form and none keep the one-colour runs (solid and translucent) of each row
// too, and the masked form a mask of the literal runs' pixels where solid runs stand
// beside them: a translucent draw is then one masked blend for the literal pixels (none
// without them) and one call for all rows' runs, each run a box note as BlendSpan makes it.
// Until built, the block holds nothing, so a sprite that is never drawn twice costs only
// the block.
//
// The block's lock is taken by every opaque draw and almost never waited for (another
// thread drawing the same sprite, or dropping its decode): a flag taken by one exchange and
// given back by a plain store, in place of a mutex's two library calls and two exchanges.
class SpriteLock {
public:
    bool try_lock() { return !held_.exchange(true, std::memory_order_acquire); }
    void lock() {
        while (!try_lock())
            while (held_.load(std::memory_order_relaxed)) std::this_thread::yield();
    }
    void unlock() { held_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> held_{false};
};

struct SpriteColours {
    static constexpr size_t kPalette = 256;
    enum Form : uint8_t { kUndecided, kMasked, kTable, kNone };  // kNone: no opaque pixel to keep
    SpriteLock lock;               // held while the decode is built, drawn from or dropped
    std::vector<uint16_t> at;      // the palette it was built over, then the colours; empty: not built
    std::vector<uint64_t> masks;   // masked: per row, (width + 63) / 64 words of opaque pixels
    std::vector<uint16_t> translucentRows;  // masked: the rows with translucent runs, in order
    std::vector<uint64_t> literal;  // masked: as masks, the literal runs' pixels; empty: the same as masks
    bool literalPixels = false;     // masked: any literal run's pixel (a translucent draw blends them)
    std::vector<WDrawTarget::BlendRun> runs;  // masked and none: every row's one-colour runs, in order
    std::vector<uint32_t> runStart;           // row r's runs are runs[runStart[r]..runStart[r + 1])
    Form form = kUndecided;        // set at the first build, from the data
    // What a draw compares to tell whether the palette still holds the colours the decode
    // was built over: the decode reads only the entries its data names, so a sprite of few
    // colours compares those (index and colour, here beside the lock) and any other the
    // copied palette from the lowest entry it reads to the highest.
    static constexpr int kCheckedEntries = 16;
    uint8_t checkCount = 0;        // entries listed below; 0: compare at[checkLo..checkHi)
    uint16_t checkLo = 0, checkHi = kPalette;
    uint8_t checkIndex[kCheckedEntries] = {};
    uint16_t checkColour[kCheckedEntries] = {};
    bool drawn = false;            // drawn once (opaque or translucent): the next draw builds
    std::atomic<uint64_t> used{0}; // when last drawn from (the store's clock)
    size_t Bytes() const {
        return at.size() * sizeof(uint16_t) + (masks.size() + literal.size()) * sizeof(uint64_t) +
               translucentRows.size() * sizeof(uint16_t) + runs.size() * sizeof(WDrawTarget::BlendRun) +
               runStart.size() * sizeof(uint32_t);
    }
    void Drop() {
        std::vector<uint16_t>().swap(at);
        std::vector<uint64_t>().swap(masks);
        std::vector<uint16_t>().swap(translucentRows);
        std::vector<uint64_t>().swap(literal);
        std::vector<WDrawTarget::BlendRun>().swap(runs);
        std::vector<uint32_t>().swap(runStart);
    }
    ~SpriteColours();
};

namespace {

std::atomic<bool> g_keptRunRows{true};

inline int32_t SpriteRead32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// Every built decode counts against one budget. Decodes are dropped only under the store's
// lock and with their own lock taken by try_lock, so one being drawn from stays, and no
// thread waits for a decode's lock while it holds the store's.
class SpriteColourStore {
public:
    static SpriteColourStore& Get() {
        static SpriteColourStore store;
        return store;
    }
    // A load and a store, not an exchange, every draw: two threads may read the same time,
    // which only makes their decodes equally old.
    uint64_t Tick() {
        const uint64_t t = clock_.load(std::memory_order_relaxed) + 1;
        clock_.store(t, std::memory_order_relaxed);
        return t;
    }
    // A decode just built (its lock held by the caller): counted, then the least recently
    // drawn others dropped while the total is over the budget, down to three quarters of it.
    void Add(SpriteColours* c) {
        std::lock_guard<std::mutex> hold(lock_);
        if (all_.insert(c).second) bytes_ += c->Bytes();
        if (bytes_ <= budget_) return;
        // Other threads stamp `used` while they draw: sort a copy of the stamps, or the sort's
        // order changes under it and its unguarded scans run off the ends.
        std::vector<std::pair<uint64_t, SpriteColours*>> order;
        order.reserve(all_.size());
        for (SpriteColours* v : all_) order.emplace_back(v->used.load(std::memory_order_relaxed), v);
        std::sort(order.begin(), order.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& entry : order) {
            SpriteColours* v = entry.second;
            if (bytes_ <= budget_ / 4 * 3) break;
            if (v == c || !v->lock.try_lock()) continue;
            bytes_ -= v->Bytes();
            all_.erase(v);
            v->Drop();
            v->lock.unlock();
        }
    }
    void Remove(SpriteColours* c) {
        std::lock_guard<std::mutex> hold(lock_);
        if (all_.erase(c) != 0) bytes_ -= c->Bytes();
    }
    size_t KeptBytes() {
        std::lock_guard<std::mutex> hold(lock_);
        return bytes_;
    }
    void SetBudget(size_t bytes) {
        std::lock_guard<std::mutex> hold(lock_);
        budget_ = bytes;
    }
    size_t Budget() {
        std::lock_guard<std::mutex> hold(lock_);
        return budget_;
    }

private:
    std::mutex lock_;
    std::unordered_set<SpriteColours*> all_;  // the decodes built and not dropped
    size_t bytes_ = 0;
    size_t budget_ = size_t{10} << 20;
    std::atomic<uint64_t> clock_{0};
};

// Sets what a draw compares of the palette (see SpriteColours::checkCount) from the
// entries a decode read, over the palette copy at c.at[0..255].
void SpriteCheckEntries(SpriteColours& c, const uint64_t (&used)[4]) {
    int count = 0, lo = SpriteColours::kPalette, hi = 0;
    for (int w = 0; w < 4; ++w) {
        count += __builtin_popcountll(used[w]);
        if (used[w] != 0) {
            lo = std::min(lo, 64 * w + __builtin_ctzll(used[w]));
            hi = 64 * w + 64 - __builtin_clzll(used[w]);
        }
    }
    c.checkLo = static_cast<uint16_t>(std::min(lo, hi));
    c.checkHi = static_cast<uint16_t>(hi);
    c.checkCount = 0;
    if (count == 0 || count > SpriteColours::kCheckedEntries) return;
    for (int w = 0; w < 4; ++w)
        for (uint64_t bits = used[w]; bits != 0; bits &= bits - 1) {
            const int i = 64 * w + __builtin_ctzll(bits);
            c.checkIndex[c.checkCount] = static_cast<uint8_t>(i);
            c.checkColour[c.checkCount] = c.at[static_cast<size_t>(i)];
            ++c.checkCount;
        }
}

// True when the palette holds the colours c was built over, as far as its decode reads them.
bool SpriteSameColours(const SpriteColours& c, const uint16_t* palette) {
    if (c.checkCount != 0) {
        bool same = true;
        for (int k = 0; k < c.checkCount; ++k) same &= palette[c.checkIndex[k]] == c.checkColour[k];
        return same;
    }
    return std::memcmp(c.at.data() + c.checkLo, palette + c.checkLo, (c.checkHi - c.checkLo) * sizeof(uint16_t)) == 0;
}

// Decodes rows of sprite data (checked) into c over the palette copy at c.at[0..255]: the
// colours and masks where c.masks is sized (the masked form), the one-colour runs always.
void SpriteDecode(SpriteColours& c, const uint8_t* data, int width, int height) {
    const size_t w = static_cast<size_t>(width), words = (w + 63) / 64;
    const bool masked = !c.masks.empty();
    uint16_t* image = c.at.data() + SpriteColours::kPalette;
    const uint16_t* pal = c.at.data();
    c.runStart.assign(static_cast<size_t>(height) + 1, 0);
    bool solid = false;
    c.literalPixels = false;
    uint64_t used[4] = {};  // the palette entries the data names
    for (int r = 0; r < height; ++r) {
        c.runStart[static_cast<size_t>(r)] = static_cast<uint32_t>(c.runs.size());
        const uint8_t* op = data + static_cast<uint32_t>(SpriteRead32(data + 16 + 4 * r));
        uint16_t* row = image + static_cast<size_t>(r) * w;
        uint64_t* mask = masked ? c.masks.data() + static_cast<size_t>(r) * words : nullptr;
        uint64_t* literal = masked ? c.literal.data() + static_cast<size_t>(r) * words : nullptr;
        int px = 0;
        const auto set = [&](uint64_t* bits, int n) {
            for (int k = px; k < px + n; ++k) bits[k >> 6] |= 1ull << (k & 63);
        };
        const auto use = [&](uint8_t index) { used[index >> 6] |= 1ull << (index & 63); };
        const auto run = [&](int n, uint8_t index, int alpha) {
            if (n > 0 && alpha > 0)
                c.runs.push_back({static_cast<uint16_t>(px), pal[index], static_cast<uint8_t>(n),
                                  static_cast<uint8_t>(alpha)});
        };
        while (*op != 0) {
            const uint8_t b = op[0];
            int n = b & 0x3F;
            switch (b >> 6) {
                case 1:
                    for (int k = 0; k < n; ++k) use(op[1 + k]);
                    if (masked) {
                        for (int k = 0; k < n; ++k) row[px + k] = pal[op[1 + k]];
                        set(mask, n);
                        set(literal, n);
                        c.literalPixels = c.literalPixels || n > 0;
                    }
                    op += 1 + n;
                    break;
                case 2:
                    use(op[1]);
                    if (masked) {
                        std::fill(row + px, row + px + n, pal[op[1]]);
                        set(mask, n);
                    }
                    run(n, op[1], 255);
                    solid = solid || n > 0;
                    op += 2;
                    break;
                case 3:
                    op += 1;
                    break;
                default:
                    if (c.translucentRows.empty() || c.translucentRows.back() != r)
                        c.translucentRows.push_back(static_cast<uint16_t>(r));
                    n = (b & 0x20) ? 1 : b & 0x1F;
                    use(op[1]);
                    run(n, op[1], (b & 0x20) ? WSprite::LevelAlpha(b & 0x1F) : op[2]);
                    op += (b & 0x20) ? 2 : 3;
                    break;
            }
            px += n;
        }
    }
    c.runStart[static_cast<size_t>(height)] = static_cast<uint32_t>(c.runs.size());
    SpriteCheckEntries(c, used);
    // Without solid runs the literal pixels are the opaque ones.
    if (!solid) std::vector<uint64_t>().swap(c.literal);
}

// Sprites larger than this are walked on every draw: their decode would crowd out many
// others under the budget.
constexpr size_t kSpriteDecodeMaxPixels = size_t{1} << 21;
// Without masked stores, opaque runs shorter than this on average make a sprite keep the
// masked form, and so does a sprite at most a word wide (a row is then a few group writes,
// whatever its runs); longer runs keep the table.
constexpr int kSpriteMaskedRunLength = 24;
constexpr int kSpriteMaskedWidth = 64;
// Narrow sprites smaller than this draw from their indices: the kept colours' look-up
// would cost more than it saves.
constexpr int kSpriteNarrowKeptPixels = 256;

SpriteColours::Form SpriteFormOf(const uint8_t* data, int width, int height) {
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    long runs = 0, opaque = 0;
    for (int r = 0; r < height; ++r) {
        const uint8_t* op = data + static_cast<uint32_t>(SpriteRead32(data + 16 + 4 * r));
        while (*op != 0) {
            int bytes, n;
            WSprite::OperationShape(op, &bytes, &n);
            const int kind = op[0] >> 6;
            if ((kind == 1 || kind == 2) && n > 0) {
                ++runs;
                opaque += n;
            }
            op += bytes;
        }
    }
    if (opaque == 0) return SpriteColours::kNone;
    // With masked stores a row is a store or two whatever its runs: every sprite keeps the
    // masked form.
    const bool stores = SpanSimdOn() && SpanMaskedStoresOn();
    if ((opaque < runs * kSpriteMaskedRunLength || width <= kSpriteMaskedWidth || stores) &&
        pixels <= kSpriteDecodeMaxPixels)
        return SpriteColours::kMasked;
    return SpriteColours::kTable;
}

// What a draw draws from, or null (the draw walks the operations and looks its colours
// up): built on the second draw, opaque or translucent, over the same palette colours,
// rebuilt when they changed. `held` keeps the block's lock for the draw. A translucent draw
// builds no table: it could not draw from one.
const SpriteColours* SpriteColoursFor(SpriteColours& c, const uint16_t* palette, const uint8_t* data, size_t length,
                                      int width, int height, bool translucent, std::unique_lock<SpriteLock>& held) {
    if (width <= 0 || height <= 0) return nullptr;
    held = std::unique_lock<SpriteLock>(c.lock);
    SpriteColourStore& store = SpriteColourStore::Get();
    constexpr size_t kPalette = SpriteColours::kPalette;
    if (!c.at.empty() && SpriteSameColours(c, palette)) {
        c.used.store(store.Tick(), std::memory_order_relaxed);
        return &c;
    }
    if (!c.drawn) {
        c.drawn = true;
        held.unlock();
        return nullptr;
    }
    if (c.form == SpriteColours::kUndecided) c.form = SpriteFormOf(data, width, height);
    if (translucent && c.form == SpriteColours::kTable) {
        held.unlock();
        return nullptr;
    }
    const bool fresh = c.at.empty();
    if (c.form == SpriteColours::kMasked || c.form == SpriteColours::kNone) {
        // The palette before the colours and a group's worth after them: the masked draw
        // reads whole groups of eight.
        const bool masked = c.form == SpriteColours::kMasked;
        const size_t words = masked ? static_cast<size_t>(height) * ((static_cast<size_t>(width) + 63) / 64) : 0;
        c.at.assign(kPalette + (masked ? static_cast<size_t>(width) * static_cast<size_t>(height) + 8 : 0), 0);
        c.masks.assign(words, 0);
        c.literal.assign(words, 0);
        c.translucentRows.clear();
        c.runs.clear();
        std::memcpy(c.at.data(), palette, kPalette * sizeof(uint16_t));
        SpriteDecode(c, data, width, height);
    } else {
        c.at.resize(kPalette + length);
        std::memcpy(c.at.data(), palette, kPalette * sizeof(uint16_t));
        uint16_t* table = c.at.data() + kPalette;
        for (size_t i = 0; i < length; ++i) table[i] = c.at[data[i]];
        // The table holds the colour of every data byte, header and run lengths included.
        c.checkCount = 0;
        c.checkLo = 0;
        c.checkHi = kPalette;
    }
    c.used.store(store.Tick(), std::memory_order_relaxed);
    if (fresh) store.Add(&c);
    return &c;
}

}  // namespace

SpriteColours::~SpriteColours() { SpriteColourStore::Get().Remove(this); }

size_t WSprite::KeptColourBytes() { return SpriteColourStore::Get().KeptBytes(); }
void WSprite::SetColourBudget(size_t bytes) { SpriteColourStore::Get().SetBudget(bytes); }
size_t WSprite::ColourBudget() { return SpriteColourStore::Get().Budget(); }

void WSprite::OperationShape(const uint8_t* op, int* bytes, int* pixels) {
    uint8_t b = op[0];
    switch (b >> 6) {
        case 0:
            if (b & 0x20) {
                *bytes = 2;
                *pixels = 1;
            } else {
                *bytes = 3;
                *pixels = b & 0x1F;
            }
            break;
        case 1:
            *bytes = 1 + (b & 0x3F);
            *pixels = b & 0x3F;
            break;
        case 2:
            *bytes = 2;
            *pixels = b & 0x3F;
            break;
        default:
            *bytes = 1;
            *pixels = b & 0x3F;
            break;
    }
}

WSprite::~WSprite() = default;

bool WSprite::Validate(const uint8_t* data, size_t length, std::string* why) {
    auto fail = [&](const char* text) {
        if (why != nullptr) *why = text;
        return false;
    };
    if (data == nullptr || length < 16) return fail("sprite data shorter than its header");
    int32_t w = SpriteRead32(data + 8), h = SpriteRead32(data + 12);
    if (w < 0 || h < 0 || w > 32767 || h > 32767) return fail("sprite size out of range");
    const size_t table = 16 + 4 * static_cast<size_t>(h);
    if (table > length) return fail("sprite row table past the end of the data");
    // Operations that cover no pixel are allowed in any number: every operation takes at
    // least one byte, so a row's walk ends at its data's end whatever it holds.
    for (int32_t r = 0; r < h; ++r) {
        uint32_t off = static_cast<uint32_t>(SpriteRead32(data + 16 + 4 * r));
        if (off < table || off >= length) return fail("sprite row offset outside the data");
        size_t at = off;
        int pixels = 0;
        for (;;) {
            if (at >= length) return fail("sprite row runs past the end of the data");
            if (data[at] == 0) break;
            int bytes, covered;
            OperationShape(data + at, &bytes, &covered);
            if (at + static_cast<size_t>(bytes) > length) return fail("sprite operation past the end of the data");
            pixels += covered;
            if (pixels > w) return fail("sprite row wider than the sprite");
            at += static_cast<size_t>(bytes);
        }
    }
    if (why != nullptr) why->clear();
    return true;
}

bool WSprite::Create(const uint16_t* palette, const uint8_t* data, size_t length) {
    Destroy();
    if (palette == nullptr) {
        error_ = "sprite without a palette";
        return false;
    }
    if (!Validate(data, length, &error_)) return false;
    return CreateChecked(palette, data, length);
}

bool WSprite::CreateChecked(const uint16_t* palette, const uint8_t* data, size_t length) {
    Destroy();
    if (palette == nullptr || data == nullptr || length < 16) {
        error_ = palette == nullptr ? "sprite without a palette" : "sprite data shorter than its header";
        return false;
    }
    error_.clear();
    palette_ = palette;
    data_ = data;
    length_ = length;
    refX_ = SpriteRead32(data);
    refY_ = SpriteRead32(data + 4);
    width_ = SpriteRead32(data + 8);
    height_ = SpriteRead32(data + 12);
    static std::atomic<uint64_t> made{0};
    made_ = made.fetch_add(1, std::memory_order_relaxed) + 1;
    DecodeNarrow();
    if (narrow_ == nullptr || width_ * height_ >= kSpriteNarrowKeptPixels) colours_ = std::make_shared<SpriteColours>();
    return true;
}

bool WSprite::CreateOver(const WSprite& source, const uint16_t* palette) {
    const WSprite from = source;  // this may be the source
    Destroy();
    if (!from.IsValid() || palette == nullptr) {
        error_ = palette == nullptr ? "sprite without a palette" : "sprite over an invalid source";
        return false;
    }
    error_.clear();
    palette_ = palette;
    data_ = from.data_;
    length_ = from.length_;
    refX_ = from.refX_;
    refY_ = from.refY_;
    width_ = from.width_;
    height_ = from.height_;
    made_ = from.made_;
    narrow_ = from.narrow_;
    return true;
}

void WSprite::DecodeNarrow() {
    narrow_.reset();
    if (width_ == 0 || width_ > kNarrow || height_ == 0) return;
    auto d = std::make_shared<Narrow>();
    d->masks.assign(static_cast<size_t>(height_), 0);
    d->indices.assign(static_cast<size_t>(height_) * static_cast<size_t>(width_), 0);
    for (int r = 0; r < height_; ++r) {
        const uint8_t* op = data_ + static_cast<uint32_t>(SpriteRead32(data_ + 16 + 4 * r));
        uint64_t& mask = d->masks[static_cast<size_t>(r)];
        uint8_t* index = d->indices.data() + static_cast<size_t>(r) * static_cast<size_t>(width_);
        int px = 0;
        while (*op != 0) {
            const uint8_t b = op[0];
            const int n = b & 0x3F;
            switch (b >> 6) {
                case 1:
                    for (int k = 0; k < n; ++k) index[px + k] = op[1 + k];
                    mask |= n == 0 ? 0 : (~0ull >> (64 - n)) << px;
                    op += 1 + n;
                    break;
                case 2:
                    for (int k = 0; k < n; ++k) index[px + k] = op[1];
                    mask |= n == 0 ? 0 : (~0ull >> (64 - n)) << px;
                    op += 2;
                    break;
                case 3:
                    op += 1;
                    break;
                default:
                    return;  // translucent operations: keep walking them
            }
            px += n;
        }
    }
    narrow_ = std::move(d);
}

void WSprite::Destroy() {
    palette_ = nullptr;
    data_ = nullptr;
    length_ = 0;
    width_ = height_ = refX_ = refY_ = 0;
    made_ = 0;
    narrow_.reset();
    colours_.reset();
}

WObject* WSprite::Duplicate() const { return new WSprite(*this); }

void SetKeptRunRows(bool on) { g_keptRunRows.store(on, std::memory_order_relaxed); }
bool KeptRunRowsOn() { return g_keptRunRows.load(std::memory_order_relaxed); }

bool WSprite::SolidRowIndices(uint8_t* indices, int room) const {
    if (data_ == nullptr || width_ <= 0 || width_ > 63 || height_ <= 0 || height_ > room ||
        length_ < 16 + 4 * static_cast<size_t>(height_))
        return false;
    for (int r = 0; r < height_; ++r) {
        const auto at = static_cast<uint32_t>(SpriteRead32(data_ + 16 + 4 * r));
        if (at > length_ || length_ - at < 3) return false;
        // One run of one colour as wide as the sprite, then the row's end.
        const uint8_t* op = data_ + at;
        if (op[0] >> 6 != 2 || (op[0] & 0x3F) != width_ || op[2] != 0) return false;
        indices[r] = op[1];
    }
    return true;
}

bool WSprite::IsCover(int x, int y) const {
    if (data_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    const uint8_t* op = data_ + static_cast<uint32_t>(SpriteRead32(data_ + 16 + 4 * y));
    int px = 0;
    while (*op != 0) {
        int bytes, covered;
        OperationShape(op, &bytes, &covered);
        if (x < px + covered) {
            uint8_t b = op[0];
            switch (b >> 6) {
                case 3: return false;
                case 0: return (b & 0x20) ? (b & 0x1F) != 0 : op[2] != 0;
                default: return true;
            }
        }
        px += covered;
        op += bytes;
    }
    return false;
}

void WSprite::DrawFunc(WDrawTarget& t, int x, int y, int style) const {
    if (data_ == nullptr) return;
    int alpha = 255;
    bool additive = style == kDrawAdditive;
    if (style == kDrawAlpha || additive) alpha = static_cast<int>(std::min<uint32_t>(userData_, 255));
    if (alpha <= 0) return;
    const uint16_t* pal = palette_;
    int r0 = std::max(0, t.ClipY0() - y), r1 = std::min(height_, t.ClipY1() - y);
    int left = t.ClipX0() - x, right = t.ClipX1() - x;  // visible columns of the sprite
    std::unique_lock<SpriteLock> held;
    const SpriteColours* kept = nullptr;
    if (colours_ != nullptr && !additive && r0 < r1)
        kept = SpriteColoursFor(*colours_, pal, data_, length_, width_, height_, alpha < 255, held);
    if (kept != nullptr && (alpha < 255 || kept->form == SpriteColours::kNone)) {
        if (kept->form != SpriteColours::kTable) {
            // Translucent: the literal pixels in one masked blend, then each row's one-colour
            // runs (kept in the row's order, so its box notes are the walk's). A shadow or
            // marker of solid runs alone has no literal pixel: its rows are runs only.
            const bool runRows = g_keptRunRows.load(std::memory_order_relaxed);
            if (kept->form == SpriteColours::kMasked && (kept->literalPixels || !runRows)) {
                const size_t words = (static_cast<size_t>(width_) + 63) / 64;
                const std::vector<uint64_t>& literal = kept->literal.empty() ? kept->masks : kept->literal;
                t.BlendColoursMaskedRows(
                    x, y + r0, r1 - r0,
                    kept->at.data() + SpriteColours::kPalette + static_cast<size_t>(r0) * static_cast<size_t>(width_),
                    static_cast<size_t>(width_), literal.data() + static_cast<size_t>(r0) * words, width_, alpha);
            }
            const uint32_t* start = kept->runStart.data();
            if (runRows) {
                t.BlendRunRows(x, y + r0, r1 - r0, kept->runs.data(), start + r0, alpha);
                return;
            }
            for (int r = r0; r < r1; ++r)
                if (start[r] != start[r + 1])
                    t.BlendRuns(x, y + r, kept->runs.data() + start[r], static_cast<int>(start[r + 1] - start[r]), alpha);
            return;
        }
        // The table holds the opaque colours alone.
        kept = nullptr;
        held.unlock();
    }
    if (kept == nullptr && narrow_ != nullptr && alpha >= 255 && !additive) {
        const Narrow& d = *narrow_;
        for (int r = r0; r < r1; ++r)
            t.PutIndexedMask(x, y + r, d.masks[static_cast<size_t>(r)],
                             d.indices.data() + static_cast<size_t>(r) * static_cast<size_t>(width_), pal);
        return;
    }
    // Table form: colours[i] is pal[data_[i]].
    const uint16_t* colours =
        kept != nullptr && kept->form == SpriteColours::kTable ? kept->at.data() + SpriteColours::kPalette : nullptr;
    // Masked form: the opaque pixels of every row in one masked write, then the kept runs of
    // the rows with translucent runs (each pixel is drawn once, so the order does not matter;
    // the solid runs among them are covered by now and draw nothing).
    if (kept != nullptr && kept->form == SpriteColours::kMasked) {
        const size_t words = (static_cast<size_t>(width_) + 63) / 64;
        t.PutColoursMasked(x, y + r0, r1 - r0,
                           kept->at.data() + SpriteColours::kPalette + static_cast<size_t>(r0) * static_cast<size_t>(width_),
                           static_cast<size_t>(width_), kept->masks.data() + static_cast<size_t>(r0) * words, width_);
        const std::vector<uint16_t>& rows = kept->translucentRows;
        const uint32_t* start = kept->runStart.data();
        for (auto it = std::lower_bound(rows.begin(), rows.end(), r0); it != rows.end() && *it < r1; ++it)
            t.BlendRuns(x, y + *it, kept->runs.data() + start[*it], static_cast<int>(start[*it + 1] - start[*it]), 255);
        return;
    }
    // A row by its operations.
    const auto walk = [&](int r) {
        const uint8_t* op = data_ + static_cast<uint32_t>(SpriteRead32(data_ + 16 + 4 * r));
        if (*op == 0) return;  // an empty row
        int ty = y + r;
        // A row that starts with a skip is tested from its first pixel: hidden behind what
        // was drawn before, it is passed over.
        const int lead = op[0] >> 6 == 3 ? op[0] & 0x3F : 0;
        if (t.SpanCovered(x + lead, ty, width_ - lead)) return;
        int px = 0;
        while (*op != 0 && px < right) {
            uint8_t b = op[0];
            int n = b & 0x3F;
            switch (b >> 6) {
                case 1:
                    if (px + n > left) {
                        if (additive)
                            t.AddIndexed(x + px, ty, op + 1, n, pal, alpha);
                        else if (colours != nullptr)
                            t.PutColours(x + px, ty, colours + (op + 1 - data_), n);
                        else if (alpha >= 255)
                            t.PutIndexed(x + px, ty, op + 1, n, pal);
                        else
                            t.BlendIndexed(x + px, ty, op + 1, n, pal, alpha);
                    }
                    op += 1 + n;
                    break;
                case 2:
                    if (px + n > left) {
                        uint16_t c = pal[op[1]];
                        if (additive) {
                            for (int k = 0; k < n; ++k) t.AddSpan(x + px + k, ty, &c, 1, alpha);
                        } else if (alpha >= 255) {
                            t.Fill(x + px, ty, n, c);
                        } else {
                            t.BlendSpan(x + px, ty, n, c, alpha);
                        }
                    }
                    op += 2;
                    break;
                case 3:
                    op += 1;
                    break;
                default:
                    if (b & 0x20) {
                        n = 1;
                        int a = LevelAlpha(b & 0x1F) * alpha / 255;
                        uint16_t c = pal[op[1]];
                        if (additive)
                            t.AddSpan(x + px, ty, &c, 1, a);
                        else
                            t.BlendSpan(x + px, ty, 1, c, a);
                        op += 2;
                    } else {
                        n = b & 0x1F;
                        int a = op[2] * alpha / 255;
                        uint16_t c = pal[op[1]];
                        if (additive) {
                            for (int k = 0; k < n; ++k) t.AddSpan(x + px + k, ty, &c, 1, a);
                        } else {
                            t.BlendSpan(x + px, ty, n, c, a);
                        }
                        op += 3;
                    }
                    break;
            }
            px += n;
        }
    };
    for (int r = r0; r < r1; ++r) walk(r);
}
