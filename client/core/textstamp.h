#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/wfont.h"
#include "engine/wobject.h"

// A short text made once into a picture of opaque pixels and then drawn with one masked
// call for all its rows: names over persons and lines of speech, the same every frame.
//
// Built from the glyphs in the order the text draws them. On the front-first canvas the
// first draw at a pixel stays, so the first glyph to reach a pixel gives its colour, and an
// opaque pixel of a stamp meets what lies behind it exactly as the glyph's would. Smoothed
// glyphs (coverage other than 0 and full) cannot be stamped: a translucent pixel covered
// twice blends twice.
class TextStamp : public WObject {
public:
    bool IsValid() const override { return width_ > 0; }
    int GetW() const override { return width_; }
    int GetH() const override { return height_; }
    // (x, y) is the text's pen origin; the style is ignored (the pixels are opaque).
    void DrawFunc(WDrawTarget& target, int x, int y, int style) const override;
    WObject* Duplicate() const override { return new TextStamp(*this); }

    // Where the text's pen stopped, relative to its origin.
    int PenX() const { return penX_; }
    int PenY() const { return penY_; }
    // The memory the picture holds.
    size_t Bytes() const {
        return sizeof(*this) + masks_.size() * sizeof(uint64_t) + indices_.size() + palette_.size() * sizeof(uint16_t);
    }

    class Builder {
    public:
        // A glyph drawn in colour with its pen at (x, y) of the text. False (and the
        // stamp fails) when the glyph is smoothed.
        bool Add(const WGlyph& glyph, int x, int y, uint16_t colour);
        // The stamp, or null when a glyph could not be stamped or more than 256 colours
        // were used.
        std::unique_ptr<TextStamp> Finish(int penX, int penY);

    private:
        struct Piece {
            int x, y, w, h;
            uint16_t colour;
            std::vector<uint8_t> coverage;
        };
        std::vector<Piece> pieces_;
        bool failed_ = false;
    };

private:
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0, chunks_ = 0;
    int penX_ = 0, penY_ = 0;
    // The masked draw reads whole groups of eight: the indices have a group's room before
    // and after them.
    static constexpr size_t kPad = 8;
    std::vector<uint64_t> masks_;    // height * chunks: the opaque pixels of 64 columns
    std::vector<uint8_t> indices_;   // kPad + height * width + kPad: palette index of each pixel
    std::vector<uint16_t> palette_;
};

// Stamps by what made them (text, colours, fonts and their image versions), the least
// recently used dropped beyond the capacity (a count of stamps, and of bytes held). Main
// thread only, as the fonts.
class TextStampCache {
    struct Entry {
        size_t hash;
        std::string key;
        std::unique_ptr<TextStamp> stamp;
        uint64_t reordered = 0;  // the reordering that last moved it
    };
    using Order = std::list<Entry>;

public:
    // A caller's note of the key it asked for last and where its stamp is kept: asked again
    // for the same key it is given the stamp without hashing or a look-up, while the cache
    // has dropped nothing since (a dropped stamp is never given again).
    class Memo {
    private:
        friend class TextStampCache;
        // The key is kept beside the note when it is short (names, titles, labels): read
        // without a second place in memory.
        bool Holds(std::string_view key) const {
            return key.size() == size_ && std::memcmp(key.data(), size_ <= sizeof short_ ? short_ : far_.data(), size_) == 0;
        }
        void Note(const TextStampCache* cache, std::string_view key, Order::iterator at) {
            cache_ = cache->serial_;
            drops_ = cache->drops_;
            at_ = at;
            size_ = key.size();
            if (size_ <= sizeof short_) std::memcpy(short_, key.data(), size_);
            else far_.assign(key);
        }

        uint64_t cache_ = 0;  // the cache's serial: a cache made later at the same place is another
        uint64_t drops_ = 0;
        Order::iterator at_;
        size_t size_ = 0;
        char short_[96] = {};
        std::string far_;
    };

    explicit TextStampCache(size_t capacity, size_t byteBudget = SIZE_MAX)
        : capacity_(capacity > 0 ? capacity : 1), byteBudget_(byteBudget) {}

    // The stamp of key, made by make() (returning the stamp or null) when missing. A null
    // result is kept too: a text that cannot be stamped is not tried again every frame.
    // With onSecondAsking, a key missing and not asked for before is only noted and null is
    // returned: a text that changes every frame is never made into a picture. A memo, when
    // given, is read first and then notes the key and its stamp.
    template <typename Make>
    const TextStamp* Get(std::string_view key, Make make, bool onSecondAsking = false, Memo* memo = nullptr) {
        if (memo != nullptr && memo->cache_ == serial_ && memo->drops_ == drops_ && memo->Holds(key)) {
            Used(memo->at_);
            return memo->at_->stamp.get();
        }
        const size_t hash = HashKey(key);
        Order::iterator at;
        auto found = index_.find(IndexKey{hash, key});
        if (found != index_.end()) {
            at = found->second;
            Used(at);
        } else {
            if (onSecondAsking && FirstAsking(hash)) return nullptr;
            at = Insert(hash, key, make());
        }
        if (memo != nullptr) memo->Note(this, key, at);
        return at->stamp.get();
    }
    size_t Size() const { return index_.size(); }
    size_t Bytes() const { return bytes_; }
    void Clear();

    // The hash of a key: eight bytes a step (keys are a few dozen bytes).
    static size_t HashKey(std::string_view key);

private:
    // The index's key: the hash made once, and the bytes kept in the entry.
    struct IndexKey {
        size_t hash;
        std::string_view bytes;
        bool operator==(const IndexKey& o) const { return hash == o.hash && bytes == o.bytes; }
    };
    struct IndexHash {
        size_t operator()(const IndexKey& k) const noexcept { return k.hash; }
    };

    Order::iterator Insert(size_t hash, std::string_view key, std::unique_ptr<TextStamp> stamp);
    // A stamp given again goes to the front of the order; the moves wait in the log (a
    // fixed array: its bytes are the cache's own) until the order is read or the log is
    // full, and are then made once an entry, the last use deciding: the same order as a
    // move at every use, without one for each of the names asked for every frame.
    void Used(Order::iterator at) {
        if (used_ == kUseLog) Reorder();
        useLog_[used_++] = at;
    }
    void Reorder();
    static constexpr size_t kUseLog = 4096;
    // True (and the key noted) when the key was not asked for since it was last made.
    bool FirstAsking(size_t hash);
    static uint64_t NextSerial();
    static size_t EntryBytes(const Entry& e) {
        return sizeof(Entry) + e.key.capacity() + (e.stamp != nullptr ? e.stamp->Bytes() : 0);
    }

    size_t capacity_, byteBudget_;
    size_t bytes_ = 0;
    uint64_t drops_ = 0;  // stamps dropped since the cache was made (by age, or all by Clear)
    uint64_t serial_ = NextSerial();
    Order order_;  // most recently used first, once the logged uses are made
    std::unique_ptr<Order::iterator[]> useLog_ = std::make_unique<Order::iterator[]>(kUseLog);
    size_t used_ = 0;
    uint64_t reorders_ = 0;
    std::unordered_map<IndexKey, Order::iterator, IndexHash> index_;
    std::unordered_set<size_t> asked_;  // hashes of keys asked for once
};

using TextStampMemo = TextStampCache::Memo;
