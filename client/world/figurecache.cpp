#include "world/figurecache.h"

#include <atomic>
#include <cstring>
#include <list>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/wcomposed.h"
#include "engine/wsprite.h"

namespace {

// A crowd of 400 persons in a few poses of ten frames each fits many times over. The
// colours each person keeps of its last picture (FigurePoses::used, 400 x 512 bytes and
// their keys), its last looks and the picture it holds come out of it, so the caches'
// budgets together stay as they were.
constexpr size_t kDefaultBudget = (size_t{64} << 20) - (size_t{768} << 10);

// Per layer: the frame data's Made number, place and bank; and the alpha.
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
    std::shared_ptr<const KeptFigure> Get(const FigureLayer* layers, int count, int alpha) {
        // Built in a buffer of the thread's own: a picture found again allocates nothing.
        thread_local Key key;
        key.clear();
        for (int i = 0; i < count; ++i) {
            const WSprite& s = *layers[i].sprite;
            key.push_back(s.Made());
            key.push_back((static_cast<uint64_t>(static_cast<uint32_t>(layers[i].x)) << 32) |
                          static_cast<uint32_t>(layers[i].y));
            key.push_back(static_cast<uint32_t>(layers[i].bank));
        }
        key.push_back(static_cast<uint32_t>(alpha));
        const uint64_t h = HashKey(key);
        uint64_t now;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            now = clock_.fetch_add(1, std::memory_order_relaxed) + 1;
            auto range = index_.equal_range(h);
            for (auto it = range.first; it != range.second; ++it) {
                Entry& e = *it->second;
                if (e.key != key) continue;
                e.figure->drawn.store(now, std::memory_order_relaxed);
                e.listed = now;
                entries_.splice(entries_.begin(), entries_, it->second);
                return e.figure;
            }
            // A picture is made the second time its layers are asked for: a figure shown
            // once (a walker's passing frame) costs no more than its layers.
            auto [asked, first] = asked_.try_emplace(h, now);
            const uint64_t since = now - asked->second;
            asked->second = now;
            if (first) {
                if (asked_.size() > kAskedLimit) asked_.clear();
                return nullptr;
            }
            if (!Admits(since, now)) return nullptr;
            asked_.erase(asked);
        }
        auto figure = std::make_shared<KeptFigure>();
        WComposedSprite& picture = figure->picture;
        picture.Begin();
        for (int i = 0; i < count; ++i) picture.AddCoded(*layers[i].sprite, layers[i].x, layers[i].y, alpha, layers[i].bank);
        picture.Finish();
        if (!picture.IsValid()) return nullptr;
        figure->drawn.store(now, std::memory_order_relaxed);
        figure->id = made_.fetch_add(1, std::memory_order_relaxed) + 1;
        const size_t bytes = picture.Bytes() + key.size() * sizeof(uint64_t) + 64;
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.push_front({key, h, bytes, now, figure});
        index_.emplace(h, entries_.begin());
        bytes_ += bytes;
        Trim();
        return figure;
    }
    void MarkDrawn(const KeptFigure& figure) const {
        figure.drawn.store(clock_.load(std::memory_order_relaxed), std::memory_order_relaxed);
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
    size_t Budget() {
        std::lock_guard<std::mutex> lock(mutex_);
        return budget_;
    }
    uint64_t Lookups() const { return clock_.load(std::memory_order_relaxed); }
    uint64_t Made() const { return made_.load(std::memory_order_relaxed); }

private:
    struct Entry {
        Key key;
        uint64_t hash;
        size_t bytes;
        uint64_t listed;  // the clock when the entry took its place in the list
        std::shared_ptr<KeptFigure> figure;
    };
    // While a picture of the average size still fits, every picture asked for twice; once
    // full, one asked for again within fewer look-ups than the coldest picture has gone
    // undrawn: a crowd cycling through more poses than fit asks for each pose again only
    // after the pictures kept were drawn, so it keeps them.
    bool Admits(uint64_t since, uint64_t now) {
        if (!Full()) return true;
        return since < now - Coldest().figure->drawn.load(std::memory_order_relaxed);
    }
    bool Full() const { return !entries_.empty() && bytes_ + bytes_ / entries_.size() > budget_; }
    // The least recently drawn entry, at the list's end: entries drawn from a memo since
    // they took their place go to the front first.
    Entry& Coldest() {
        for (size_t n = entries_.size(); n > 1; --n) {
            Entry& last = entries_.back();
            const uint64_t drawn = last.figure->drawn.load(std::memory_order_relaxed);
            if (drawn == last.listed) break;
            last.listed = drawn;
            entries_.splice(entries_.begin(), entries_, std::prev(entries_.end()));
        }
        return entries_.back();
    }
    void Trim() {
        while (bytes_ > budget_ && !entries_.empty()) {
            Entry& last = Coldest();
            auto range = index_.equal_range(last.hash);
            for (auto it = range.first; it != range.second; ++it) {
                if (&*it->second == &last) {
                    index_.erase(it);
                    break;
                }
            }
            // Asked for again, it counts from when it was last drawn.
            asked_[last.hash] = last.figure->drawn.load(std::memory_order_relaxed);
            last.figure->kept.store(false, std::memory_order_relaxed);
            bytes_ -= last.bytes;
            entries_.pop_back();
        }
        if (asked_.size() > kAskedLimit) asked_.clear();
    }

    static constexpr size_t kAskedLimit = 1 << 16;
    std::mutex mutex_;
    std::unordered_map<uint64_t, uint64_t> asked_;  // keys without a picture: the clock when last asked for
    std::list<Entry> entries_;  // most recently drawn first
    std::unordered_multimap<uint64_t, std::list<Entry>::iterator> index_;
    size_t bytes_ = 0;
    size_t budget_ = kDefaultBudget;
    std::atomic<uint64_t> clock_{0};  // look-ups so far
    std::atomic<uint64_t> made_{0};
};

FigureCache& Cache() {
    static FigureCache cache;
    return cache;
}

std::atomic<bool> g_composedOn{true};

}  // namespace

std::shared_ptr<const KeptFigure> ComposedFigure(const FigureLayer* layers, int count, int alpha) {
    return Cache().Get(layers, count, alpha);
}

void MarkFigureDrawn(const KeptFigure& figure) { Cache().MarkDrawn(figure); }

void SetComposedFigures(bool on) { g_composedOn = on; }
bool ComposedFiguresOn() { return g_composedOn; }
void SetComposedFigureBudget(size_t bytes) { Cache().SetBudget(bytes); }
size_t ComposedFigureBytes() { return Cache().Bytes(); }
size_t ComposedFigureBudget() { return Cache().Budget(); }
uint64_t ComposedFigureLookups() { return Cache().Lookups(); }
uint64_t ComposedFiguresMade() { return Cache().Made(); }
