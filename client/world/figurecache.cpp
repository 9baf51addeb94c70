#include "world/figurecache.h"

#include <atomic>
#include <cstring>
#include <list>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/wcomposed.h"
#include "engine/wsprite.h"

namespace {

// A crowd of 400 persons in a few poses of ten frames each fits many times over.
constexpr size_t kDefaultBudget = size_t{64} << 20;

// Hash of a palette's 256 colours: four independent lanes keep the multiplies apart. The
// lanes stay in scalar registers: vectorised, each 64-bit multiply is emulated and the
// hash takes twice as long.
uint64_t PaletteHash(const uint16_t* palette) {
    constexpr uint64_t k = 0xFF51AFD7ED558CCDull;
    uint64_t a = 0x9E3779B97F4A7C15ull, b = 0xC2B2AE3D27D4EB4Full, c = 0x165667B19E3779F9ull, d = 0x27D4EB2F165667C5ull;
    for (int i = 0; i < 256; i += 16) {
        uint64_t w[4];
        std::memcpy(w, palette + i, sizeof w);
        a = (a ^ w[0]) * k, b = (b ^ w[1]) * k, c = (c ^ w[2]) * k, d = (d ^ w[3]) * k;
        a ^= a >> 32, b ^= b >> 32, c ^= c >> 32, d ^= d >> 32;
        asm("" : "+r"(a), "+r"(b), "+r"(c), "+r"(d));
    }
    uint64_t h = a ^ (b * 3) ^ (c * 5) ^ (d * 7);
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 29);
}

// Per layer: data, length, serial, place and palette; and the alpha.
using Key = std::vector<uint64_t>;

uint64_t HashKey(const Key& key) {
    uint64_t h = 0x84222325CBF29CE4ull;
    for (uint64_t w : key) {
        h = (h ^ w) * 0x100000001B3ull;
        h ^= h >> 31;
    }
    return h;
}

class FigureCache {
public:
    std::shared_ptr<const WComposedSprite> Get(const FigureLayer* layers, int count, int alpha) {
        // Built in a buffer of the thread's own: a picture found again allocates nothing.
        thread_local Key key;
        key.clear();
        for (int i = 0; i < count; ++i) {
            const WSprite& s = *layers[i].sprite;
            key.push_back(reinterpret_cast<uintptr_t>(s.Data()));
            key.push_back(s.DataLength());
            key.push_back(static_cast<uint32_t>(layers[i].serial));
            key.push_back((static_cast<uint64_t>(static_cast<uint32_t>(layers[i].x)) << 32) |
                          static_cast<uint32_t>(layers[i].y));
            key.push_back(PaletteHash(s.Palette()));
        }
        key.push_back(static_cast<uint32_t>(alpha));
        const uint64_t h = HashKey(key);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++lookups_;
            auto range = index_.equal_range(h);
            for (auto it = range.first; it != range.second; ++it) {
                if (it->second->key != key) continue;
                entries_.splice(entries_.begin(), entries_, it->second);
                return it->second->picture;
            }
            // A picture is made the second time its layers are asked for: a figure shown
            // once (a walker's passing frame) costs no more than its layers.
            if (seen_.insert(h).second) {
                if (seen_.size() > kSeenLimit) seen_.clear();
                return nullptr;
            }
        }
        auto picture = std::make_shared<WComposedSprite>();
        picture->Begin();
        for (int i = 0; i < count; ++i) picture->Add(*layers[i].sprite, layers[i].x, layers[i].y, alpha);
        picture->Finish();
        if (!picture->IsValid()) return nullptr;
        made_.fetch_add(1, std::memory_order_relaxed);
        const size_t bytes = picture->Bytes() + key.size() * sizeof(uint64_t) + 64;
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.push_front({key, h, bytes, picture});
        index_.emplace(h, entries_.begin());
        bytes_ += bytes;
        Trim();
        return picture;
    }
    void SetBudget(size_t bytes) {
        std::lock_guard<std::mutex> lock(mutex_);
        budget_ = bytes;
        Trim();
    }
    size_t Bytes() {
        std::lock_guard<std::mutex> lock(mutex_);
        return bytes_;
    }
    uint64_t Lookups() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lookups_;
    }
    uint64_t Made() const { return made_.load(std::memory_order_relaxed); }

private:
    struct Entry {
        Key key;
        uint64_t hash;
        size_t bytes;
        std::shared_ptr<const WComposedSprite> picture;
    };
    void Trim() {
        while (bytes_ > budget_ && !entries_.empty()) {
            auto last = std::prev(entries_.end());
            auto range = index_.equal_range(last->hash);
            for (auto it = range.first; it != range.second; ++it) {
                if (it->second == last) {
                    index_.erase(it);
                    break;
                }
            }
            bytes_ -= last->bytes;
            entries_.erase(last);
        }
    }

    static constexpr size_t kSeenLimit = 1 << 16;
    std::mutex mutex_;
    std::unordered_set<uint64_t> seen_;  // keys asked for once
    std::list<Entry> entries_;  // most recently used first
    std::unordered_multimap<uint64_t, std::list<Entry>::iterator> index_;
    size_t bytes_ = 0;
    size_t budget_ = kDefaultBudget;
    uint64_t lookups_ = 0;
    std::atomic<uint64_t> made_{0};
};

FigureCache& Cache() {
    static FigureCache cache;
    return cache;
}

std::atomic<bool> g_composedOn{true};

}  // namespace

std::shared_ptr<const WComposedSprite> ComposedFigure(const FigureLayer* layers, int count, int alpha) {
    return Cache().Get(layers, count, alpha);
}

void SetComposedFigures(bool on) { g_composedOn = on; }
bool ComposedFiguresOn() { return g_composedOn; }
void SetComposedFigureBudget(size_t bytes) { Cache().SetBudget(bytes); }
size_t ComposedFigureBytes() { return Cache().Bytes(); }
uint64_t ComposedFigureLookups() { return Cache().Lookups(); }
uint64_t ComposedFiguresMade() { return Cache().Made(); }
