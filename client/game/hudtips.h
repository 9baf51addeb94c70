#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/colortext.h"
#include "engine/walphapicture.h"
#include "engine/wbitmap.h"

class Cursor;
class HeroData;
class TooltipBox;
class WCanvas;
class WFont;
struct BannerEntry;

// The broadcast marquee: texts of message 163 scroll right to left one after another
// through a key-coloured strip, one pixel a frame (the game screen's step moves it). At most 100 texts wait; a flood drops
// the oldest waiting one, never the one scrolling.
class BroadcastMarquee {
public:
    static constexpr size_t kMaxTexts = 100;
    static constexpr int kStripWidth = 420;
    static constexpr int kStripHeight = 14;
    static constexpr uint16_t kKeyColour = 0xF81F;

    // A copy of the text (display-converted) joins the queue; the marquee starts when idle.
    void Queue(const char* text);
    // Draws the strip of the front text at the current position at (x, y); font null draws
    // nothing (tests without fonts). Drawing again at the same position draws the same.
    void Draw(WCanvas* canvas, int x, int y, WFont* font);
    // Brings the text's row up to the position; Draw does it too. Nothing changes when the
    // row already shows the position.
    void Prepare(WFont* font);
    // One pixel's movement; a text that has left the strip goes.
    void Step();
    // The movement of a drawn frame, run before its drawing: a text that has just started
    // is drawn at the strip's right edge first, as before any step.
    void FrameStep();
    void Clear();

    bool Running() const { return running_; }
    int Position() const { return position_; }
    size_t Count() const { return texts_.size(); }
    const std::string* Front() const { return texts_.empty() ? nullptr : &texts_.front(); }
    // Glyphs put into the strip by the last Draw, with the colour of each (RGB565).
    const std::vector<uint16_t>& LastColours() const { return lastColours_; }
    // The strip the last Draw showed, built when asked.
    const WAlphaBitmap& Strip() const;
    // Times the drawn row was taken as a picture (it changes with the glyphs, not the frame).
    uint64_t RowTakes() const { return rowTakes_; }

private:
    // The front text's glyphs are drawn once, each the first frame its pen enters the strip,
    // onto a row that follows the strip along the text; a frame's strip is the row's window
    // at the position. Glyphs land on the row in the order and at the pens the strip drew
    // them, so every pixel of the window is the strip's.
    struct Glyph {
        char bytes[3];
        uint16_t colour;
    };
    static constexpr int kRowMargin = 32;  // wider than a glyph reaches past its pen
    static constexpr int kRowWidth = kStripWidth + 5 * kRowMargin;
    void Lay(const std::string& text, WFont* font);
    std::deque<std::string> texts_;
    bool running_ = false;
    bool held_ = false;  // started since the last frame's step
    int position_ = 0;
    mutable WAlphaBitmap strip_;
    std::vector<uint16_t> lastColours_;
    std::string laidText_;
    const WFont* laidFont_ = nullptr;
    uint64_t laidVersion_ = 0;
    bool laid_ = false;
    std::vector<Glyph> glyphs_;
    size_t rowGlyphs_ = 0;  // glyphs drawn onto the row
    int rowPen_ = 0;        // the next glyph's pen, in text columns
    int rowOrigin_ = 0;     // the text column of the row's first column
    int rowPosition_ = 0;   // the position the row last showed
    WBitmap row_;
    int shift_ = 0;          // strip column x is row column x + shift
    bool rowDirty_ = true;   // the row changed since it was last taken
    uint64_t rowTakes_ = 0;
    // The row as drawn, clipped to the strip: its glyph pixels in one masked write, the key
    // colour never walked; taken again only when glyphs land or the row moves along.
    WAlphaBitmap rowAlpha_;
    WAlphaPicture shown_;
};

// Draws at most two banners of kind 1 from the front of the list at (ox + 180, oy + 80 +
// 38n): whole for ten seconds from their start, then fading by 2 a frame; a banner whose
// alpha fell below 30 is removed. The second banner's ten seconds start only once it is
// first. Returns how many were drawn.
// A banner is the same picture frame after frame while whole: the two places keep theirs.
struct BannerPictures {
    FadingTextPicture kept[2];
};
int DrawBanners(WCanvas* canvas, std::vector<BannerEntry>& banners, BannerPictures& pictures, int ox, int oy,
                uint32_t now);

// The hero status tooltips: experience, life and mana figures, rank and the summoned pet's
// percentages. Writes the tooltip text and pins the box; 1 when the point lies on one of
// the hero's regions. lifeBarWidth, manaBarWidth and petBarWidth are the images' widths.
struct StatusTooltipInput {
    int lifeBarWidth = 0, manaBarWidth = 0, petLifeBarWidth = 0, petManaBarWidth = 0;
    int rankValue = 0;            // the hero's rank value
    int petPanelX = 126, petPanelY = 41;
    int petLife = 0, petMaxLife = 0, petMana = 0, petMaxMana = 0;
};
int UpdateStatusTooltip(int x, int y, const HeroData& hero, const StatusTooltipInput& in, TooltipBox& box,
                        Cursor* cursor);
