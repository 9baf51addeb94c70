/*
 * Draws three moving or hovering pieces of the HUD: a scrolling broadcast line, fading banners and
 * the status tooltips. For the scrolling line, queued text waits in a deque, a frame first moves
 * the position and then draws, and drawing brings a cached row of glyphs up to that position
 * before blitting a window of it. Banners keep their age and fade level in the caller's list, so
 * each drawing call also advances and removes them. The tooltips turn a pointer position into a
 * text and a pinned box, the first matching region winning.
 */
#include "game/hudtips.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/appfonts.h"
#include "core/colorcode.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "engine/wfont.h"
#include "game/cursor.h"
#include "game/hudpanels.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "ui/tooltip.h"

namespace {

// Packs 0xRRGGBB into 5-6-5 bits by dropping the low bits of each channel: 0xFFFF00 gives 0xF800 |
// 0x07E0 | 0 = 0xFFE0.
uint16_t To565(uint32_t rgb) {
    return static_cast<uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F));
}

}  // namespace

void BroadcastMarquee::Queue(const char* text) {
    if (text == nullptr) return;
    // A flood drops the oldest text still waiting; the scrolling one finishes.
    if (texts_.size() >= kMaxTexts) texts_.erase(texts_.begin() + (texts_.size() > 1 ? 1 : 0));
    // The conversion rewrites a C string in place, so the copy carries its own terminator through
    // it. Cutting back to strlen then drops that terminator and anything behind the converted
    // text, which matters because Step measures the text by its size.
    std::string copy(text);
    copy.push_back('\0');
    ToDisplayTextInPlace(copy.data());
    copy.resize(std::strlen(copy.c_str()));
    texts_.push_back(std::move(copy));
    // Only an idle marquee is started here, at position 420, the strip's right edge. A running one
    // keeps its position, so a new text can't make the current one jump.
    if (!running_) {
        running_ = true;
        held_ = true;
        position_ = kStripWidth;
    }
}

void BroadcastMarquee::Clear() {
    texts_.clear();
    running_ = false;
    held_ = false;
    position_ = 0;
}

// Splits the text into glyphs with their colours once, so later frames only draw from the list. It
// also notes the text, font and glyph version it worked from, which Prepare compares to decide
// whether the row is still usable.
void BroadcastMarquee::Lay(const std::string& text, WFont* font) {
    laidText_ = text;
    laidFont_ = font;
    laidVersion_ = font != nullptr ? font->ImagesVersion() : 0;
    laid_ = true;
    glyphs_.clear();
    lastColours_.clear();
    uint32_t colour = 0xFFFFFF;
    for (size_t i = 0; i < text.size();) {
        // A colour code changes the colour of the glyphs after it and yields no glyph itself. The
        // extra 1 steps over the escape byte, so the loop moves on even when the parser reports a
        // length of 0.
        if (text[i] == kEsc) {
            const int skip = ParseColorCode(text.c_str() + i, 0xFFFFFF, &colour);
            i += static_cast<size_t>(skip) + 1;
            continue;
        }
        // The bytes start out zeroed and at most two are filled, so the third always ends the
        // string handed to the font.
        Glyph g{{text[i], 0, 0}, To565(colour)};
        size_t n = 1;
        // A byte from 0x80 up takes the next one with it as a double-byte character; at the very
        // end of the text it stands alone.
        if (static_cast<uint8_t>(text[i]) >= 0x80 && i + 1 < text.size()) {
            g.bytes[1] = text[i + 1];
            n = 2;
        }
        i += n;
        glyphs_.push_back(g);
        lastColours_.push_back(g.colour);
    }
    // The row starts one margin left of the strip: at position 420 the origin is -452, so the
    // strip's window begins at row column 32.
    rowGlyphs_ = 0;
    rowPen_ = 0;
    rowOrigin_ = -position_ - kRowMargin;
    if (!row_.IsValid()) row_.Create(kRowWidth, kStripHeight);
    row_.Clear(kKeyColour);
}

void BroadcastMarquee::Prepare(WFont* font) {
    if (!running_ || texts_.empty()) return;
    const std::string& text = texts_.front();
    // A text scrolls from the right edge leftward only: a position further right starts a
    // new pass.
    if (!laid_ || position_ > rowPosition_ || font != laidFont_ || text != laidText_ ||
        (font != nullptr && font->ImagesVersion() != laidVersion_)) {
        Lay(text, font);
        rowDirty_ = true;
    }
    // Remembered so that the next call can tell a new pass, where the position jumps right again,
    // from ordinary scrolling.
    rowPosition_ = position_;
    // The strip shows the text's columns from -position; columns left of that never show
    // again and leave the row.
    const int start = -position_;
    if (start - rowOrigin_ > 2 * kRowMargin) {
        // Slides the row so that one margin is left before the window. With origin -452 this first
        // happens at position 387: 65 columns lie before the window, the row moves by 33, and the
        // origin becomes -419.
        const int by = start - kRowMargin - rowOrigin_;
        for (int y = 0; y < kStripHeight; ++y) {
            uint16_t* r = row_.Pixels() + y * kRowWidth;
            // After a long gap between drawings the move can exceed the row's width; nothing is
            // kept then and the fill below blanks the whole row.
            if (by < kRowWidth) std::memmove(r, r + by, sizeof(uint16_t) * (kRowWidth - by));
            std::fill(r + std::max(kRowWidth - by, 0), r + kRowWidth, kKeyColour);
        }
        rowOrigin_ += by;
        rowDirty_ = true;
    }
    // Glyphs whose pen entered the strip, in text order.
    while (font != nullptr && rowGlyphs_ < glyphs_.size() && position_ + rowPen_ < kStripWidth) {
        // The pen counts in text columns and advances by what the font reports, so subtracting the
        // origin gives the row column whatever the row has slid by.
        const Glyph& g = glyphs_[rowGlyphs_++];
        rowPen_ += font->Draw(&row_, rowPen_ - rowOrigin_, 0, g.bytes, g.colour, kDrawText);
        rowDirty_ = true;
    }
    shift_ = start - rowOrigin_;
    if (!rowDirty_) return;
    // The key colour is the row's transparency.
    if (!rowAlpha_.IsValid()) rowAlpha_.Create(kRowWidth, kStripHeight);
    const int count = kRowWidth * kStripHeight;
    std::memcpy(rowAlpha_.Pixels(), row_.Pixels(), sizeof(uint16_t) * count);
    for (int p = 0; p < count; ++p) rowAlpha_.Alpha()[p] = row_.Pixels()[p] == kKeyColour ? 0 : 255;
    shown_.Take(rowAlpha_);
    rowDirty_ = false;
    ++rowTakes_;
}

// Rebuilds the strip from the row and the shift of the last Prepare; it does not bring them up to
// date itself. An idle marquee gives a fully transparent strip.
const WAlphaBitmap& BroadcastMarquee::Strip() const {
    if (!strip_.IsValid()) strip_.Create(kStripWidth, kStripHeight);
    if (!running_ || texts_.empty() || !row_.IsValid()) {
        strip_.Clear(kKeyColour);
        strip_.ClearAlpha(0);
        return strip_;
    }
    for (int y = 0; y < kStripHeight; ++y)
        std::memcpy(strip_.Pixels() + y * kStripWidth, row_.Pixels() + y * kRowWidth + shift_, sizeof(uint16_t) * kStripWidth);
    const int count = kStripWidth * kStripHeight;
    for (int p = 0; p < count; ++p) strip_.Alpha()[p] = strip_.Pixels()[p] == kKeyColour ? 0 : 255;
    return strip_;
}

void BroadcastMarquee::Step() {
    held_ = false;
    if (!running_) return;
    --position_;
    if (texts_.empty()) {
        running_ = false;
        return;
    }
    // The width is reckoned as 7 pixels a byte, colour codes included. A 40-byte text goes when
    // the position reaches -281, and the next one starts at 420; since the step runs before
    // drawing, that one needs no hold.
    if (static_cast<int>(texts_.front().size()) * 7 + position_ < 0) {
        texts_.pop_front();
        if (texts_.empty())
            running_ = false;
        else
            position_ = kStripWidth;
    }
}

void BroadcastMarquee::FrameStep() {
    if (held_) {
        held_ = false;
        return;
    }
    Step();
}

// Prepare runs before the canvas check, so the row and the glyph colours follow the position even
// when nothing can be drawn.
void BroadcastMarquee::Draw(WCanvas* canvas, int x, int y, WFont* font) {
    if (!running_) return;
    Prepare(font);
    if (canvas == nullptr || font == nullptr || texts_.empty()) return;
    // The row reaches past the strip on both sides: the clip keeps the strip's window.
    canvas->SetClip(x, y, kStripWidth, kStripHeight);
    canvas->SetPos(x - shift_, y)->Draw(&shown_, kDrawNormal);
    canvas->ResetClip();
}

int DrawBanners(WCanvas* canvas, std::vector<BannerEntry>& banners, BannerPictures& pictures, int ox, int oy,
                uint32_t now) {
    int drawn = 0;
    for (size_t i = 0; i < banners.size() && drawn < 2;) {
        BannerEntry& b = banners[i];
        if (b.kind != 1) {
            ++i;
            continue;
        }
        // Restarting the clock on every call keeps the second banner whole; its time begins to run
        // once it moves up to first place.
        if (drawn == 1) b.arrival = now;
        int alpha = 255;
        // The unsigned difference stays right when the millisecond clock wraps round to 0.
        if (now - b.arrival >= 10000) {
            if (b.value < 30) {
                banners.erase(banners.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            // The entry's value doubles as its alpha. From 32 it falls to 30 and is drawn, and the
            // next call takes it to 28 and removes it. After an erase the index stays, because the
            // next entry has moved into its place.
            b.value -= 2;
            alpha = b.value;
            if (alpha < 30) {
                banners.erase(banners.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
        }
        if (canvas != nullptr && g_AppFonts != nullptr) {
            DrawKeptFadingText(canvas, ox + 180, oy + 80 + 38 * drawn, g_AppFonts->Get(kAppFont18Bold),
                               g_AppFonts->Get(kAppFontFadeScratch1), b.text, 0xFFFF00, 470, alpha, pictures.kept[drawn]);
        }
        ++drawn;
        ++i;
    }
    return drawn;
}

namespace {

// Ends the cursor's current mode unless it is a held one, then converts a copy of the text, cut to
// the box's size, because the conversion works in place.
void Show(TooltipBox& box, Cursor* cursor, const char* text, int top, int bottom, int centre) {
    if (cursor != nullptr && !IsHeld(cursor->Mode())) cursor->CancelMode();
    char converted[TooltipBox::kTextSize];
    std::snprintf(converted, sizeof converted, "%s", text);
    ToDisplayTextInPlace(converted);
    box.SetText(converted);
    box.Pin(top, bottom, centre, 1);
}

// The product is taken in 64 bits, since value * 100 passes the int range above about 21 million.
// Fractions are cut, so 2 of 3 gives 66, and a maximum of 0 or less gives 0.
int Percent(int value, int max) { return max > 0 ? static_cast<int>(static_cast<int64_t>(value) * 100 / max) : 0; }

}  // namespace

int UpdateStatusTooltip(int x, int y, const HeroData& hero, const StatusTooltipInput& in, TooltipBox& box, Cursor* cursor) {
    char text[128];
    if (x >= 5 && x <= WCanvas::kViewWidth - 5 && y >= 589 && y <= WCanvas::kViewHeight) {
        std::snprintf(text, sizeof text, "当前经验：%d\n升级所需：%d\n", hero.experience, hero.experienceToNext);
        Show(box, cursor, text, 589, 589, 400);
        return 1;
    }
    if (x >= 62 && x <= 124 && y >= 26 && y <= 37) {
        std::snprintf(text, sizeof text, "生命：%d/%d", hero.hp, hero.maxHp);
        // The centre shifts right by 3.5 pixels a byte, half of 7 pixels a byte: a 20-byte text
        // beside a bar 60 wide is centred at 60 + 70 + 72 = 202.
        Show(box, cursor, text, 26, 0, in.lifeBarWidth + static_cast<int>(3.5 * static_cast<double>(std::strlen(text))) + 72);
        return 1;
    }
    if (x >= 62 && x <= 126 && y >= 40 && y <= 48) {
        std::snprintf(text, sizeof text, "法力：%d/%d", hero.mp, hero.maxMp);
        Show(box, cursor, text, 40, 0, in.manaBarWidth + static_cast<int>(3.5 * static_cast<double>(std::strlen(text))) + 72);
        return 1;
    }
    const int width = RankIconsWidth(in.rankValue);
    if (in.rankValue > 0 && x >= 92 && x <= 92 + width && y >= 52 && y <= 64) {
        std::snprintf(text, sizeof text, "修为等级：%d级", in.rankValue);
        Show(box, cursor, text, 102, 102, 152);
        return 1;
    }
    // The range check on the selected pet must come before the array is indexed with it. The pet's
    // tips are shown like the others, but the result stays 0, as 1 stands for the hero's own
    // regions.
    if (hero.petCount > 0 && hero.selectedPet >= 0 && hero.selectedPet < HeroData::kPets && hero.pets[hero.selectedPet].id != 0) {
        const int px = in.petPanelX, py = in.petPanelY;
        if (x >= px + 38 && x <= px + 79 && y >= py + 2 && y <= py + 8) {
            std::snprintf(text, sizeof text, "生命百分比：%d %%", Percent(in.petLife, in.petMaxLife));
            Show(box, cursor, text, py + 2, py + 2, px + 38 + in.petLifeBarWidth + static_cast<int>(3.5 * std::strlen(text)));
        } else if (x >= px + 38 && x <= px + 79 && y >= py + 12 && y <= py + 18) {
            std::snprintf(text, sizeof text, "法力百分比：%d %%", Percent(in.petMana, in.petMaxMana));
            Show(box, cursor, text, py + 12, py + 12, px + 38 + in.petManaBarWidth + static_cast<int>(3.5 * std::strlen(text)));
        }
    }
    return 0;
}
