#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/appfonts.h"
#include "core/textstamp.h"
#include "engine/wfont.h"
#include "engine/wobject.h"

class WCanvas;
class WObject;

// Colour-coded text drawing of the application. Texts are GBK (Big5 in the traditional
// display mode) with the colour codes of the application's dialect; colours are 0xRRGGBB.
// Every operation draws glyph by glyph on the canvas given (the application passes its
// current back canvas) and never reads past the text's terminator.

// Where the pen stopped: after the last glyph drawn, on the last line used.
struct TextPen {
    int x = 0, y = 0;
};

// The common walk: colour codes change the colour, LF starts a new line lineStep lower,
// and with wrapWidth >= 1 the pen starts a new line once it reaches x + wrapWidth - margin.
// With plain set, ESC is an ordinary character. style is the canvas draw style.
TextPen DrawColorTextWith(WCanvas* canvas, WFont* font, int x, int y, const char* text, uint32_t colour,
                          int wrapWidth, int lineStep, int margin, bool plain = false, int style = 1);

// The fixed-size variants: 14 px (line 16), 12 px (line 14), 9 px (line 11), each normal
// or bold; 18 px bold (line 20, only the low 24 bits of the colour count); 18 px without
// colour codes.
TextPen DrawColorText14(WCanvas* canvas, AppFonts& fonts, int x, int y, const char* text, uint32_t colour,
                        int wrapWidth, bool bold);
// The picture of DrawColorText14 without wrapping, made once and kept (names' titles, lines
// of speech: the same texts frame after frame). A caller drawing the same text every frame
// may keep a memo of it: the picture is then found without a look-up.
TextPen DrawColorLine14(WCanvas* canvas, AppFonts& fonts, int x, int y, const char* text, uint32_t colour,
                        TextStampMemo* memo = nullptr);
// 14-px text over a black copy one pixel right and down, readable on any ground.
void DrawShadowedText14(WCanvas* canvas, AppFonts& fonts, int x, int y, const char* text, uint32_t colour);
TextPen DrawColorText12(WCanvas* canvas, AppFonts& fonts, int x, int y, const char* text, uint32_t colour,
                        int wrapWidth, bool bold);
TextPen DrawColorText9(WCanvas* canvas, AppFonts& fonts, int x, int y, const char* text, uint32_t colour,
                       int wrapWidth, bool bold);
TextPen DrawColorText18(WCanvas* canvas, AppFonts& fonts, int x, int y, const char* text, uint32_t colour,
                        int wrapWidth);
// One line in the 18 px bold face with every glyph's coverage scaled by alpha (0..255):
// a text of any colour, black too, fades over what lies behind it.
TextPen DrawFadedText18(WCanvas* canvas, AppFonts& fonts, int x, int y, const char* text, uint32_t colour, int alpha);
// The same in the 14 px normal face, without colour codes.
TextPen DrawFadedText14(WCanvas* canvas, AppFonts& fonts, int x, int y, const char* text, uint32_t colour, int alpha);
TextPen DrawPlainText18(WCanvas* canvas, AppFonts& fonts, int x, int y, const char* text, uint32_t colour,
                        int wrapWidth, bool bold);

// One line of 14-px text without its first skip characters (a double-byte character counts
// one, LF goes 16 px down without counting); a glyph that would bring the pen to
// x + width - 16 or beyond is not drawn and ends the text.
TextPen DrawColorTextClipped(WCanvas* canvas, AppFonts& fonts, int x, int y, const char* text, uint32_t colour,
                             int skip, int width);

// 14-px text with a black shadow one pixel right and down, each line centred in width at
// 8 px a visible byte (when it fits), and the backing picture (drawn with alpha 100) laid
// behind each finished line in 16-px steps. backing may be null.
TextPen DrawBackedText(WCanvas* canvas, AppFonts& fonts, int x, int y, const char* text, uint32_t colour,
                       int width, WObject* backing);

// Fading text: each glyph's coverage is scaled by alpha / 256 into the scratch font's
// glyph, drawn in the colour and again in black one pixel right and down; each line is
// centred in width by its visible length at 10 px a byte. At most 1023 bytes are drawn.
TextPen DrawFadingText(WCanvas* canvas, int x, int y, WFont* glyphFont, WFont* scratchFont, const char* text,
                       uint32_t colour, int width, int alpha);

// What DrawFadingText draws, kept: drawn at (x, y) it puts the same rows of coverage in the
// same colours and order as DrawFadingText at (x, y), without scaling or looking up a glyph.
class FadingTextPicture : public WObject {
public:
    bool IsValid() const override { return !pieces_.empty(); }
    int GetW() const override { return width_; }
    int GetH() const override { return 0; }
    void DrawFunc(WDrawTarget& target, int x, int y, int style) const override;
    WObject* Duplicate() const override { return new FadingTextPicture(*this); }

    bool MadeFrom(const char* text, WFont* glyphFont, WFont* scratchFont, uint32_t colour, int width, int alpha) const;
    void Make(const char* text, WFont* glyphFont, WFont* scratchFont, uint32_t colour, int width, int alpha);

private:
    struct Piece {
        int x, y, w, h;
        uint16_t colour;
        size_t at;  // the first coverage byte
    };
    std::vector<Piece> pieces_;
    std::vector<uint8_t> coverage_;
    bool made_ = false;
    std::string text_;
    const WFont* glyphFont_ = nullptr;
    const WFont* scratchFont_ = nullptr;
    uint64_t glyphVersion_ = 0, scratchVersion_ = 0;
    uint32_t colour_ = 0;
    int width_ = 0, alpha_ = 0;
};
// DrawFadingText through a kept picture, made again when any of its inputs differ: for a
// text drawn the same way frame after frame.
void DrawKeptFadingText(WCanvas* canvas, int x, int y, WFont* glyphFont, WFont* scratchFont, const char* text,
                        uint32_t colour, int width, int alpha, FadingTextPicture& kept);

// A plain text with the default font: at most 99 bytes, converted to Big5 first in the
// traditional display mode; no colour codes.
TextPen DrawPlainText(WCanvas* canvas, AppFonts& fonts, int x, int y, const char* text, uint32_t colour);
// The same for a text already in its display form (received names kept converted): no
// second conversion, which would turn Big5 into other glyphs.
TextPen DrawShownPlainText(WCanvas* canvas, AppFonts& fonts, int x, int y, const char* text, uint32_t colour);

// Text with a one-pixel black outline (names over persons); the colour is RGB565 and
// colour codes are skipped. Pen advance: glyph width + 2. The picture is made once and kept
// (found through the memo, when given, as DrawColorLine14's).
TextPen DrawOutlinedText(WCanvas* canvas, AppFonts& fonts, const char* text, int x, int y, uint16_t pixel,
                         TextStampMemo* memo = nullptr);
// A picture a drawer keeps for itself (KeptText, NamePlate), counted with the others in
// KeptTextBytes: one that would take them past kKeptTextBudget is not kept, and the drawer
// draws through the shared stamps instead.
class OwnedStamp {
public:
    OwnedStamp() = default;
    ~OwnedStamp() { Reset(nullptr); }
    OwnedStamp(OwnedStamp&& other) noexcept : stamp_(std::move(other.stamp_)) {}
    OwnedStamp& operator=(OwnedStamp&& other) noexcept;
    OwnedStamp(const OwnedStamp&) = delete;
    OwnedStamp& operator=(const OwnedStamp&) = delete;
    // Keeps the stamp when the budget has room for it, else keeps none.
    void Reset(std::unique_ptr<TextStamp> stamp);
    const TextStamp* get() const { return stamp_.get(); }
    const TextStamp& operator*() const { return *stamp_; }
    const TextStamp* operator->() const { return stamp_.get(); }
    bool operator==(std::nullptr_t) const { return stamp_ == nullptr; }

private:
    std::unique_ptr<TextStamp> stamp_;
};
size_t KeptTextBytes();
constexpr size_t kKeptTextBudget = size_t{4} << 20;

// What DrawColorTextWith draws in an opaque style (colour codes read), kept by whoever
// draws it (a person's signature, its stall's name, a line of its speech): made again when
// the text, the colour, the layout or the font (or its images) differs; with stamps off, a
// glyph that cannot be stamped, or no room in the kept texts' budget, drawn by
// DrawColorTextWith.
class KeptText {
public:
    TextPen Draw(WCanvas* canvas, WFont* font, int x, int y, const char* text, uint32_t colour, int wrapWidth,
                 int lineStep, int margin);
    // Pictures made since the start, of every kept text.
    static uint64_t Made();

private:
    bool made_ = false;
    std::string text_;
    const WFont* font_ = nullptr;
    uint64_t version_ = 0;
    uint32_t colour_ = 0;
    int wrapWidth_ = 0, lineStep_ = 0, margin_ = 0;
    OwnedStamp stamp_;  // null: a glyph could not be stamped, or no room in the budget
};

// A text and its shadow one pixel right and down, each kept as last drawn. The shadow is
// drawn after the text: the canvas draws front first, so it lies behind.
struct KeptShadowedText {
    KeptText text, shadow;
    void Draw(WCanvas* canvas, WFont* font, int x, int y, const char* s, uint32_t colour, uint32_t shadowColour,
              int lineStep, int margin);
};

// A number as "%d" writes it, without the formatting machinery (a dozen a frame).
const char* DecimalText(char (&out)[16], int32_t value);

// A name and its title as one picture, kept by whoever draws them (a person): the name as
// DrawOutlinedText draws it at (x, y) and the title as DrawColorLine14 draws it at
// (x + titleDx, y + 14), the name in front where they meet. Made again when a text, a
// colour, the title's place or a font (or its images) differs; with stamps off, or a glyph
// that cannot be stamped, or no room in the kept texts' budget, the two are drawn apart
// (through the memos).
class NamePlate {
public:
    void Draw(WCanvas* canvas, AppFonts& fonts, const char* name, int x, int y, uint16_t pixel, const char* title,
              int titleDx, uint32_t titleColour);
    // Pictures made since the start, of every plate: a plate drawn the same way again makes none.
    static uint64_t Made();

    // A drawer whose texts, colours and their places follow from a few bytes of its own (a
    // person's name and title arrays, its kind and the name's colour) notes those bytes
    // after a Draw, with the plate's place from its anchor x. While they stay the same byte
    // for byte and the fonts keep their images, DrawSame draws the kept plate at x + dx
    // after one compare, and Draw's texts are neither made nor compared; false: nothing
    // drawn (the drawer calls Draw). Every Draw that makes the plate anew forgets the note,
    // and one that did not draw the kept plate takes none.
    static constexpr size_t kSourceBytes = 96;
    void NoteSource(const void* source, size_t bytes, int dx);
    bool DrawSame(WCanvas* canvas, AppFonts& fonts, const void* source, size_t bytes, int x, int y);

    TextStampMemo nameMemo, titleMemo;

private:
    bool MadeFrom(const char* name, uint16_t pixel, const char* title, int titleDx, uint32_t titleColour,
                  const WFont* const (&fonts)[3]) const;

    bool made_ = false;
    std::string name_, title_;
    uint16_t pixel_ = 0;
    uint32_t titleColour_ = 0;
    int titleDx_ = 0;
    const WFont* fonts_[3] = {};
    uint64_t versions_[3] = {};
    OwnedStamp stamp_;  // null: a glyph could not be stamped, or no room in the budget
    bool stamped_ = false;    // the last Draw drew the kept plate
    size_t sourceBytes_ = 0;  // 0: no source noted
    int sourceDx_ = 0;
    uint8_t source_[kSourceBytes] = {};
};
// The same picture drawn glyph by glyph, each character and then its outline.
TextPen DrawOutlinedTextByGlyph(WCanvas* canvas, AppFonts& fonts, const char* text, int x, int y, uint16_t pixel);
// Draws the outline of one character at the canvas position, building it in the outline
// font's cache the first time. glyph is reused for the drawing (may be null).
void DrawOutlinedGlyph(WCanvas* canvas, WChar* glyph, WFont* glyphFont, WFont* outlineFont, uint32_t code,
                       uint16_t pixel);

// With stamps off, DrawOutlinedText and DrawColorLine14 draw glyph by glyph every time:
// the reference a measurement compares the stamps with. On by default.
void SetTextStamps(bool on);
bool TextStampsOn();
// The bytes the shared stamps (the windows' lines, texts drawn where no drawer keeps them)
// hold, and the most they may hold (each of the two caches drops its least recently used
// stamps past half of it). Persons keep their names and speech apart (kKeptTextBudget).
size_t TextStampBytes();
constexpr size_t kTextStampBudget = size_t{8} << 20;

// Copies the character's coverage from font into glyphFont's glyph of the same character,
// each non-zero value scaled by alpha / 256, and draws that glyph in the colour (0xRRGGBB)
// at the canvas position. Returns the glyph's advance.
int DrawGlyphAlpha(WCanvas* canvas, WFont* font, WFont* glyphFont, uint32_t code, uint32_t colour, int alpha);

// Visible bytes of a text before its first LF; colour codes do not count (any ESC that
// starts none is one invisible byte).
int ColorTextVisibleLength(const char* text);
