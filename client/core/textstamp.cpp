/*
 * Flattens a run of hard-edged glyphs into one picture and keeps finished pictures under their
 * keys. Add collects positioned glyphs, Finish measures their common box and fills a bit mask,
 * palette indices and a palette, and DrawFunc hands these to the target in one call. The cache
 * pairs a list in order of use with a hash index into it. Uses are logged and applied by Reorder,
 * which has to run before Insert drops anything, so that no logged iterator outlives its entry.
 */
#include "core/textstamp.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>

#include "engine/wcanvas.h"

bool TextStamp::Builder::Add(const WGlyph& glyph, int x, int y, uint16_t colour) {
    if (glyph.width <= 0 || glyph.height <= 0) return true;
    if (glyph.coverage.size() != static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height)) return true;
    // One partly covered pixel is enough: failed_ stays set, so Finish gives null whatever is
    // added later.
    for (uint8_t c : glyph.coverage)
        if (c != 0 && c != 255) {
            failed_ = true;
            return false;
        }
    pieces_.push_back(Piece{x + glyph.left, y + glyph.top, glyph.width, glyph.height, colour, glyph.coverage});
    return true;
}

std::unique_ptr<TextStamp> TextStamp::Builder::Finish(int penX, int penY) {
    if (failed_) return nullptr;
    auto stamp = std::make_unique<TextStamp>();
    stamp->penX_ = penX;
    stamp->penY_ = penY;
    // A text without visible glyphs still gives a stamp that carries the pen position; its width
    // of 0 makes DrawFunc return at once.
    if (pieces_.empty()) return stamp;
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (const Piece& p : pieces_) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x + p.w), y1 = std::max(y1, p.y + p.h);
    }
    TextStamp& s = *stamp;
    s.left_ = x0, s.top_ = y0, s.width_ = x1 - x0, s.height_ = y1 - y0;
    // Rounded up to whole 64-bit words: a width of 70 takes 2, and column 69 is bit 5 of the
    // second.
    s.chunks_ = (s.width_ + 63) / 64;
    s.masks_.assign(static_cast<size_t>(s.height_) * s.chunks_, 0);
    s.indices_.assign(kPad + static_cast<size_t>(s.height_) * s.width_ + kPad, 0);
    for (const Piece& p : pieces_) {
        auto at = std::find(s.palette_.begin(), s.palette_.end(), p.colour);
        if (at == s.palette_.end()) {
            if (s.palette_.size() == 256) return nullptr;
            at = s.palette_.insert(s.palette_.end(), p.colour);
        }
        const auto index = static_cast<uint8_t>(at - s.palette_.begin());
        for (int r = 0; r < p.h; ++r) {
            const int row = p.y + r - y0;
            for (int c = 0; c < p.w; ++c) {
                if (p.coverage[static_cast<size_t>(r) * p.w + c] == 0) continue;
                const int col = p.x + c - x0;
                uint64_t& mask = s.masks_[static_cast<size_t>(row) * s.chunks_ + col / 64];
                const uint64_t bit = 1ull << (col % 64);
                if (mask & bit) continue;  // an earlier glyph stays in front
                mask |= bit;
                s.indices_[kPad + static_cast<size_t>(row) * s.width_ + col] = index;
            }
        }
    }
    return stamp;
}

void TextStamp::DrawFunc(WDrawTarget& target, int x, int y, int /*style*/) const {
    if (width_ <= 0) return;
    // Every index lies in the palette (a pixel not drawn holds index 0, and a stamp with
    // pixels has a colour).
    target.PutCodesMasked(x + left_, y + top_, height_, indices_.data() + kPad, static_cast<size_t>(width_),
                          masks_.data(), width_, palette_.data(), static_cast<int>(palette_.size()));
}

uint64_t TextStampCache::NextSerial() {
    // The first serial is 1, so a fresh memo, which holds 0, matches no cache.
    static std::atomic<uint64_t> serial{0};
    return ++serial;
}

// With the order A B C and the log B C B, the backward walk places B, then C, skips the older B
// and ends with B C A.
void TextStampCache::Reorder() {
    // The last use first: each entry's first sight in the log backwards puts it behind the
    // ones placed before it; those used not at all keep their order behind them.
    const uint64_t pass = ++reorders_;
    Order::iterator next = order_.begin();
    for (size_t i = used_; i-- > 0;) {
        const Order::iterator at = useLog_[i];
        if (at->reordered == pass) continue;
        at->reordered = pass;
        // An entry already in place must be stepped over, or the next one would be put in front of
        // it.
        if (at == next) ++next;
        else order_.splice(next, order_, at);
    }
    used_ = 0;
}

void TextStampCache::Clear() {
    used_ = 0;
    drops_ += index_.size();
    index_.clear();
    order_.clear();
    asked_.clear();
    bytes_ = 0;
}

size_t TextStampCache::HashKey(std::string_view key) {
    const char* p = key.data();
    size_t n = key.size();
    // The length goes into the seed because the tail is padded with zeros: otherwise "a" and "a"
    // followed by a zero byte would hash alike.
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    uint64_t w = 0;
    std::memcpy(&w, p, n);
    h = (h ^ w) * 0x94D049BB133111EBull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<size_t>(h ^ (h >> 32));
}

TextStampCache::Order::iterator TextStampCache::Insert(size_t hash, std::string_view key,
                                                       std::unique_ptr<TextStamp> stamp) {
    Reorder();
    order_.push_front(Entry{hash, std::string(key), std::move(stamp), 0});
    // The index key views the string inside the list node, which stays put when the list is
    // reordered. For the same reason an index entry is erased before its node is popped.
    index_.emplace(IndexKey{hash, order_.front().key}, order_.begin());
    bytes_ += EntryBytes(order_.front());
    // The newest stays even alone over the budget: it is drawn right away.
    while (index_.size() > capacity_ || (bytes_ > byteBudget_ && index_.size() > 1)) {
        const Entry& last = order_.back();
        bytes_ -= EntryBytes(last);
        index_.erase(IndexKey{last.hash, last.key});
        order_.pop_back();
        ++drops_;
    }
    return order_.begin();
}

bool TextStampCache::FirstAsking(size_t hash) {
    // The second asking removes the note, so a stamp dropped later needs two askings again.
    if (asked_.erase(hash) != 0) return false;
    // Texts asked for once and never again: forgotten together now and then.
    if (asked_.size() >= 4 * capacity_) asked_.clear();
    asked_.insert(hash);
    return true;
}
