#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/wfont.h"
#include "engine/wobject.h"

// A short text made once into a picture of opaque pixels and then drawn with one call per
// row and 64 columns: names over persons and lines of speech, the same every frame.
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
    std::vector<uint64_t> masks_;    // height * chunks: the opaque pixels of 64 columns
    std::vector<uint8_t> indices_;   // height * width: palette index of each pixel
    std::vector<uint16_t> palette_;
};

// Stamps by what made them (text, colours, fonts and their image versions), the least
// recently used dropped beyond the capacity (a count of stamps, and of bytes held). Main
// thread only, as the fonts.
class TextStampCache {
public:
    explicit TextStampCache(size_t capacity, size_t byteBudget = SIZE_MAX)
        : capacity_(capacity > 0 ? capacity : 1), byteBudget_(byteBudget) {}

    // The stamp of key, made by make() (returning the stamp or null) when missing. A null
    // result is kept too: a text that cannot be stamped is not tried again every frame.
    // With onSecondAsking, a key missing and not asked for before is only noted and null is
    // returned: a text that changes every frame is never made into a picture.
    template <typename Make>
    const TextStamp* Get(const std::string& key, Make make, bool onSecondAsking = false) {
        auto found = index_.find(key);
        if (found != index_.end()) {
            order_.splice(order_.begin(), order_, found->second);
            return found->second->second.get();
        }
        if (onSecondAsking && FirstAsking(key)) return nullptr;
        std::unique_ptr<TextStamp> made = make();
        const TextStamp* stamp = made.get();
        Insert(key, std::move(made));
        return stamp;
    }
    size_t Size() const { return index_.size(); }
    size_t Bytes() const { return bytes_; }
    void Clear();

private:
    using Entry = std::pair<std::string, std::unique_ptr<TextStamp>>;
    void Insert(const std::string& key, std::unique_ptr<TextStamp> stamp);
    // True (and the key noted) when the key was not asked for since it was last made.
    bool FirstAsking(const std::string& key);
    static size_t EntryBytes(const Entry& e) {
        return sizeof(Entry) + e.first.capacity() + (e.second != nullptr ? e.second->Bytes() : 0);
    }

    size_t capacity_, byteBudget_;
    size_t bytes_ = 0;
    std::list<Entry> order_;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    std::unordered_set<size_t> asked_;  // hashes of keys asked for once
};
