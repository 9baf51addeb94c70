/*
 * Implements the labels and buttons that windows draw and feed with mouse events, and builds the
 * part records that describe their position and size. Mouse handlers change a button's state and
 * mark it for redrawing; the draw methods turn that state into a frame, a text colour and a
 * one-pixel shift while pressed. One global pointer per button kind remembers the hovered button,
 * so that a later mouse move can reset it. These pointers own nothing, and each button's
 * destructor clears the one that names it. Picture buttons take their size from the loaded image
 * and then centre their text in it.
 */
#include "ui/buttons.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/colorcode.h"
#include "core/tcimage.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "engine/wfont.h"
#include "ui/fontcache.h"
#include "ui/gamewindow.h"

MultiImageButton* HoveredMultiImageButton = nullptr;
TextButton* HoveredTextButton = nullptr;
ImageButton* HoveredImageButton = nullptr;

namespace {

// MingLiU in Big5.
const char kButtonsBig5Face[] = "\xB2\xD3\xA9\xFA\xC5\xE9";

// Draws a text that must end in a zero byte, since no length is passed. With a step above 0,
// characters stand on a fixed pitch per byte: at step 6 a one-byte character takes 6 pixels and a
// two-byte one 12. With step 0 the glyph's own width counts. Vertical text returns to the starting
// column and goes down by the font height plus 2.
void DrawGlyphs(WCanvas* canvas, WFont* font, const char* text, int x, int y, uint16_t pixel, int vertical,
                int step) {
    WChar glyph;
    uint32_t code = 0;
    size_t i = 0;
    const int startX = x;
    while (int len = NextTextCode(text, static_cast<size_t>(-1), i, &code)) {
        if (glyph.Create(font, code, pixel) == 0) canvas->SetPos(x, y)->Draw(&glyph, kDrawText);
        if (vertical) {
            x = startX;
            y += font->GetHeight() + 2;
        } else {
            x += step > 0 ? (len == 2 ? step * 2 : step) : glyph.GetWidth();
        }
        i += static_cast<size_t>(len);
    }
}

bool StrictlyInside(const WidgetRect& r, int px, int py) {
    // The rectangle is relative to its owner, so the owner's position is passed along; without an
    // owner it is 0, 0.
    int ox = r.owner != nullptr ? r.owner->x : 0, oy = r.owner != nullptr ? r.owner->y : 0;
    return r.StrictlyContains(px, py, ox, oy);
}

}  // namespace

// ---- Label ----

Label::Label(GameWindowBase* owner, int x, int y, int w, int h, const char* txt, const char* face, int weight,
             int height, int width, int vert, int fontFlag) {
    rect.Init(owner, x, y, w, h);
    if (owner != nullptr) {
        owner->labels_.push_back(this);
        // Remembered apart from rect.owner, so that the destructor removes the label from the list
        // it was really put in.
        listedBy_ = owner;
    }
    vertical = vert;
    if (txt != nullptr) {
        // Looks one byte past the limit to tell a text that just fits from one too long. A text
        // that is too long is not cut but left out, though the font is still set.
        size_t n = strnlen(txt, kMaxText + 1);
        if (n >= 1 && n <= static_cast<size_t>(kMaxText)) {
            std::memcpy(text, txt, n);
            text[n] = '\0';
            textLength = static_cast<int32_t>(n);
        }
        FontDesc desc;
        desc.height = height;
        desc.width = width;
        desc.weight = weight;
        desc.style = fontFlag;
        desc.SetFace(TraditionalDisplay() ? kButtonsBig5Face : face);
        SetFont(desc);
    }
}

Label::~Label() {
    // The window in listedBy_ must still exist here, because its list is changed.
    if (listedBy_ == nullptr) return;
    std::vector<Label*>& list = listedBy_->labels_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == this) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
}

// The font belongs to the shared cache, not to the label. On failure the former font and sizes
// stay. The text is not centred again; call CentreText when the new height should count.
bool Label::SetFont(const FontDesc& desc) {
    WFont* f = SharedFontCache.Get(desc);
    if (f == nullptr) return false;
    font = f;
    fontHeight = f->GetHeight();
    halfFontHeight = fontHeight / 2;
    rect.dirty = 1;
    return true;
}

void Label::CentreText() {
    if (font == nullptr || text[0] == '\0') return;
    fontHeight = font->GetHeight();
    halfFontHeight = fontHeight / 2;
    int tw, th;
    if (!vertical) {
        // Half the font height per byte: 8 bytes in a 12-pixel font are 48 pixels, which in a
        // rectangle 100 wide gives an offset of 26.
        tw = halfFontHeight * textLength;
        th = fontHeight;
    } else {
        // Vertical text goes by characters, not bytes, so a lead byte takes its second byte with
        // it. Four two-byte characters in a 12-pixel font are 4 * 14 = 56 pixels high.
        int count = 0;
        for (int i = 0; i < textLength; ++i, ++count)
            if (static_cast<uint8_t>(text[i]) >= 0x80 && i + 1 < textLength) ++i;
        th = (fontHeight + 2) * count;
        tw = halfFontHeight;
    }
    if (tw > rect.width) tw = 0;
    if (th > rect.height) th = 0;
    offsetX = (rect.width - tw) / 2;
    offsetY = (rect.height - th) / 2;
}

void Label::DrawText(WCanvas* canvas, int x, int y) {
    if (canvas == nullptr || font == nullptr || textSuppressed || text[0] == '\0') return;
    drawn = true;
    int px = x + offsetX, py = y + offsetY;
    // The text moves one pixel right and down with the pressed colour, so it appears to sink with
    // the button.
    if (colourIndex == pressedIndex) {
        ++px;
        ++py;
    }
    // An index outside the four colours falls back to 1, the normal colour.
    int index = colourIndex >= 0 && colourIndex < 4 ? colourIndex : 1;
    DrawGlyphs(canvas, font, ToDisplayText(text), px, py, Rgb888To565(colours[index]), vertical, 0);
}

// ---- ImageButton ----

ImageButton::ImageButton(GameWindowBase* owner, int x, int y, int w, int h, const char* txt, const char* face,
                         int weight, int height, int width, int vert, int fontFlag)
    : StateButton(owner, x, y, w, h, txt, face, weight, height, width, vert, fontFlag) {}

ImageButton::~ImageButton() {
    if (HoveredImageButton == this) HoveredImageButton = nullptr;
}

void ImageButton::SetImage(const char* path) {
    rect.dirty = 1;
    changed = 1;
    // The kept drawing belongs to the former picture and must go before the new one is loaded.
    kept.Forget();
    animation = std::make_unique<TcaAnimation>();
    // When the file cannot be used, a stock picture takes its place and the label's text is no
    // longer drawn.
    if (path == nullptr || animation->Load(path) != 0 || animation->frameCount <= 0) {
        textSuppressed = 1;
        animation->Load("menu/share/close.tca");
    }
    if (FrameSprite* f = animation->Frame(0)) {
        rect.width = f->GetW();
        rect.height = f->GetH();
    }
    // Comes after the rectangle has taken the size of frame 0, since the offsets are worked out
    // from it.
    CentreText();
}

// Records this button as the hovered one without telling the one before it, which keeps its hover
// state unless it was left first.
void ImageButton::Hover(uint32_t msg, PackedPoint point) {
    OnMouseEnter(msg, point);
    HoveredImageButton = this;
}

// Does nothing unless this button is the recorded one, so a stray call cannot reset another
// button's hover.
void ImageButton::LeaveHover(uint32_t msg, PackedPoint point) {
    if (HoveredImageButton != this) return;
    OnMouseLeave(msg, point);
    HoveredImageButton = nullptr;
}

// Drops the record but leaves the state as it is, unlike LeaveHover, which also returns the button
// to normal.
void ImageButton::ForgetHover() {
    if (HoveredImageButton == this) HoveredImageButton = nullptr;
}

bool ImageButton::IsHovered() const { return HoveredImageButton == this; }

ImageButton* ImageButton::Hovered() { return HoveredImageButton; }

void ImageButton::LeaveHoveredOf(const GameWindowBase* owner, uint32_t msg, PackedPoint point) {
    // The owner is compared so that one window does not end the hover in another.
    if (HoveredImageButton != nullptr && HoveredImageButton->rect.owner == owner)
        HoveredImageButton->LeaveHover(msg, point);
}

void StateButton::SetTooltip(const char* t) { CopyBounded(tooltip, t, sizeof tooltip, sizeof tooltip); }

void StateButton::OnMouseEnter(uint32_t, PackedPoint) {
    // A disabled or pressed button keeps its state when the pointer enters.
    if (state == kButtonNormal) state = kButtonHover;
    rect.dirty = changed = 1;
}
void StateButton::OnMouseLeave(uint32_t, PackedPoint) {
    // Hover and pressed both return to normal; a disabled button stays disabled.
    if (state > kButtonNormal) state = kButtonNormal;
    rect.dirty = changed = 1;
}
void StateButton::OnMouseDown(uint32_t, PackedPoint) {
    rect.dirty = changed = 1;
    if (state > kButtonDisabled) {
        state = kButtonPressed;
        // The click runs on the press, not on the release, and gets clickUser when set, otherwise
        // the button. It comes last, so this method touches nothing of the button afterwards.
        if (click != nullptr) click(clickUser != nullptr ? clickUser : this);
    }
}
void StateButton::OnMouseUp(uint32_t, PackedPoint) {
    rect.dirty = changed = 1;
    // The pointer is taken to be still over the button; leaving it later brings the state back to
    // normal.
    if (state > kButtonDisabled) state = kButtonHover;
}

void ImageButton::DrawAt(WCanvas* canvas, int dx, int dy, int alpha) {
    if (canvas == nullptr) return;
    CanvasDirtyScope scope(canvas, &rect, &rect.dirty);
    scope.Track(dx, dy);
    drawn = true;
    int frame = ButtonFrameOf(state);
    int count = animation != nullptr ? animation->frameCount : 0;
    // An animation with fewer frames shows its last one: frame 3 of a two-frame animation becomes
    // 1.
    if (frame > count - 1) frame = count - 1;
    // The text colour follows the frame really shown, and with it the pressed shift in DrawText.
    if (frame >= 0 && frame <= 3) colourIndex = frame;
    changed = 0;
    FrameSprite* f = animation != nullptr ? animation->Frame(frame) : nullptr;
    const int x = rect.x + dx, y = rect.y + dy;
    if (KeepsPicture()) {
        if (f == nullptr) return;
        const uint32_t shown = PictureAlpha(alpha);
        // The key is built from the frame, its Made value and the alpha, the things that decide
        // how the picture looks. When BeginKept returns true there is nothing left to draw;
        // otherwise the frame is drawn and EndKept closes the recording. The label's text is not
        // drawn on this path.
        if (canvas->BeginKept(kept, KeptKey().Add(f).Add(f->Made()).Add(shown).Value(), x, y, f->GetW(), f->GetH())) return;
        f->SetUserData(shown);
        canvas->SetPos(x, y)->Draw(f, kDrawAlpha);
        canvas->EndKept(kept);
        return;
    }
    // Text goes first, so the picture is blended over it.
    DrawText(canvas, x, y);
    if (f != nullptr) {
        f->SetUserData(PictureAlpha(alpha));
        canvas->SetPos(x, y)->Draw(f, kDrawAlpha);
    }
}

// Draws the picture alone at the rectangle's own position, with a base alpha of 140, no text and
// no owner offset. It leaves the changed and dirty marks set.
void ImageButton::Draw(WCanvas* canvas) {
    if (canvas == nullptr || animation == nullptr) return;
    drawn = true;
    int frame = ButtonFrameOf(state);
    if (frame > animation->frameCount - 1) frame = animation->frameCount - 1;
    if (FrameSprite* f = animation->Frame(frame)) {
        f->SetUserData(PictureAlpha(140));
        canvas->SetPos(rect.x, rect.y)->Draw(f, kDrawAlpha);
    }
}

// ---- MultiImageButton ----

MultiImageButton::MultiImageButton(GameWindowBase* owner, int x, int y, int w, int h, int count, const char* txt,
                                   const char* face, int weight, int height, int width, int vert, int fontFlag)
    : StateButton(owner, x, y, w, h, txt, face, weight, height, width, vert, fontFlag) {
    // Without images the list stays empty, and LoadImages and both draw methods return at once.
    if (count < 1) return;
    imageCount = count;
    images.resize(static_cast<size_t>(count));
}

MultiImageButton::~MultiImageButton() {
    if (HoveredMultiImageButton == this) HoveredMultiImageButton = nullptr;
}

void MultiImageButton::LoadImages(const char* directory) {
    if (images.empty()) return;
    rect.dirty = changed = 1;
    kept.Forget();
    for (int n = 1; n <= imageCount; ++n) {
        char path[260];
        // Files are numbered from 1 while the list starts at 0: with a count of 4, the directory's
        // 1.tcb to 4.tcb fill places 0 to 3.
        std::snprintf(path, sizeof path, "%s/%d.tcb", directory != nullptr ? directory : "", n);
        images[n - 1] = std::make_unique<TcbImage>();
        if (images[n - 1]->Load(path) != 0) {
            images[n - 1]->Load("menu/pic/01.tcb");
            // One failed image is enough to turn off the text for the whole button, whichever
            // state is shown.
            textSuppressed = 1;
        }
    }
    // The first image sets the size for all states, so the others should have the same dimensions.
    if (images[0]->IsLoaded()) {
        rect.width = images[0]->width;
        rect.height = images[0]->height;
    }
    CentreText();
}

void MultiImageButton::DrawAt(WCanvas* canvas, int dx, int dy, int alpha) {
    if (canvas == nullptr || images.empty()) return;
    CanvasDirtyScope scope(canvas, &rect, &rect.dirty);
    scope.Track(dx, dy);
    drawn = true;
    int frame = ButtonFrameOf(state);
    // With fewer images than states the last image stands in, which also keeps the index inside
    // the list.
    if (frame > imageCount - 1) frame = imageCount - 1;
    colourIndex = frame;
    changed = 0;
    TcbImage* img = images[frame].get();
    const bool loaded = img != nullptr && img->IsLoaded();
    const int x = rect.x + dx, y = rect.y + dy;
    if (KeepsPicture()) {
        if (!loaded) return;
        const uint32_t shown = PictureAlpha(alpha);
        if (canvas->BeginKept(kept, KeptKey().Add(img).Add(img->sprite.Made()).Add(shown).Value(), x, y, img->sprite.GetW(), img->sprite.GetH()))
            return;
        DrawSpriteAlpha(canvas, img->sprite, x, y, shown);
        canvas->EndKept(kept);
        return;
    }
    DrawText(canvas, x, y);
    if (loaded) DrawSpriteAlpha(canvas, img->sprite, x, y, PictureAlpha(alpha));
}

void MultiImageButton::Draw(WCanvas* canvas) {
    if (canvas == nullptr || images.empty()) return;
    drawn = true;
    int frame = ButtonFrameOf(state);
    if (frame > imageCount - 1) frame = imageCount - 1;
    TcbImage* img = images[frame].get();
    if (img == nullptr || !img->IsLoaded()) return;
    DrawSpriteAlpha(canvas, img->sprite, rect.x, rect.y, PictureAlpha(140));
}

// ---- TextButton ----

TextButton::TextButton(GameWindowBase* owner, int x, int y, int w, int h) {
    rect.Init(owner, x, y, w, h);
    ownFont.Make(PlainFontDesc(12, kFwNormal, TraditionalDisplay()));
    font = ownFont.Get();
    columns = DbcsColumns(w, font != nullptr ? font->GetHeight() : 12);
}

TextButton::~TextButton() {
    if (HoveredTextButton == this) HoveredTextButton = nullptr;
}

void TextButton::SetText(const char* src) {
    // The normal colour goes back to white before the codes are read, so a colour given through
    // SetColors is lost here. Call SetColors after SetText to keep it.
    colours[1] = 0xFFFFFF;
    rect.dirty = changed = 1;
    if (src == nullptr) {
        text[0] = '\0';
        return;
    }
    // At most 127 bytes, never ending in the lead byte of a two-byte character.
    char cut[sizeof text];
    const size_t n = CopyGbkText(cut, sizeof cut, src);
    size_t out = 0;
    for (size_t i = 0; i < n; ++i) {
        char c = cut[i];
        if (c == '\r') continue;
        if (c == kEsc) {
            // A colour code is ESC and one letter; both are taken out of the text. An ESC before
            // anything else stays in as a character.
            if (i + 1 >= n) break;  // a final ESC ends the text
            char letter = cut[i + 1];
            bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
            if (isLetter) {
                char code[3] = {kEsc, letter, 0};
                ColorCodeInfo info = ParseColorCodeIn(code, 2, ButtonColors());
                // The colour applies to the whole text in its normal state, so with several codes
                // the last one that sets a colour wins. The other states keep theirs.
                if (info.op == ColorOp::Set) colours[1] = info.colour;
                ++i;
                continue;
            }
        }
        text[out++] = c;
    }
    text[out] = '\0';
}

void TextButton::SetColors(uint32_t disabled, uint32_t normal, uint32_t hover, uint32_t pressed) {
    // Stored in the order of the state values, because DrawAt uses the state as the index.
    colours[0] = disabled;
    colours[1] = normal;
    colours[2] = hover;
    colours[3] = pressed;
    rect.dirty = changed = 1;
}

void TextButton::OnMouseEnter(uint32_t, PackedPoint) {
    if (state == kButtonNormal) state = kButtonHover;
    rect.dirty = changed = 1;
}
void TextButton::OnMouseLeave(uint32_t, PackedPoint) {
    if (state > kButtonNormal) state = kButtonNormal;
    rect.dirty = changed = 1;
}
void TextButton::OnMouseDown(uint32_t, PackedPoint) {
    rect.dirty = changed = 1;
    if (state > kButtonDisabled) state = kButtonPressed;
    if (click != nullptr) click(clickUser != nullptr ? clickUser : this);
}
void TextButton::OnMouseUp(uint32_t, PackedPoint) {
    rect.dirty = changed = 1;
    if (state > kButtonDisabled) state = kButtonHover;
}

namespace {

// The byte lengths of the wrapped lines of a text: the first line holds columns bytes, the
// following ones columns - hang, each ending between whole characters.
std::vector<size_t> WrapLengths(const char* text, int columns, int hang) {
    // With 20 columns and a hang of 2, a text of 50 one-byte characters gives 20, 18 and 12. The
    // lengths add up to the whole text, so a caller can walk through it by summing them.
    std::vector<size_t> lengths;
    const size_t total = std::strlen(text);
    size_t start = 0;
    while (start < total) {
        const int room = lengths.empty() ? columns : columns - hang;
        size_t cut = GbkCutLength(text + start, room > 0 ? static_cast<size_t>(room) : 0);
        // A line too narrow for one character still takes one: the wrap always moves on.
        if (cut == 0) cut = static_cast<uint8_t>(text[start]) >= 0x80 && start + 1 < total ? 2 : 1;
        lengths.push_back(cut);
        start += cut;
    }
    // An empty text still counts as one line of length 0.
    if (lengths.empty()) lengths.push_back(0);
    return lengths;
}

}  // namespace

int TextButton::WrappedLines() const {
    if (wrapPitch <= 0 || font == nullptr) return 1;
    // Uses the same wrap as DrawAt, so the count agrees with what is drawn, except that DrawAt
    // stops at the lines that fit the height.
    return static_cast<int>(WrapLengths(text, DbcsColumns(rect.width, font->GetHeight()), hangColumns).size());
}

void TextButton::DrawAt(WCanvas* canvas, int dx, int dy) {
    if (canvas == nullptr || font == nullptr) return;
    CanvasDirtyScope scope(canvas, &rect, &rect.dirty);
    scope.Track(dx, dy);
    int p = state == kButtonPressed ? 1 : 0;
    int fh = font->GetHeight();
    int index = state >= 0 && state < 4 ? state : 1;
    if (wrapPitch > 0) {
        const int columns = DbcsColumns(rect.width, fh);
        const std::vector<size_t> lengths = WrapLengths(text, columns, hangColumns);
        // At least one line is drawn even when the rectangle is lower than the pitch; a height of
        // 40 with a pitch of 16 gives 2 lines.
        const int fits = rect.height / wrapPitch > 0 ? rect.height / wrapPitch : 1;
        size_t start = 0;
        for (int line = 0; line < static_cast<int>(lengths.size()) && line < fits; ++line) {
            char shown[sizeof text];
            std::memcpy(shown, text + start, lengths[line]);
            shown[lengths[line]] = '\0';
            start += lengths[line];
            // Lines after the first are indented by the columns they were shortened by: a hang of
            // 2 in a 12-pixel font is 12 pixels.
            const int indent = line == 0 ? 0 : hangColumns * (fh / 2);
            DrawGlyphs(canvas, font, ToDisplayText(shown), rect.x + dx + p + indent,
                       rect.y + dy + p + line * wrapPitch + (wrapPitch - fh) / 2, Rgb888To565(colours[index]), 0, fh / 2);
        }
        changed = 0;
        return;
    }
    char shown[sizeof text];
    // The cut is made in a copy, so the full text is still there when the rectangle grows.
    std::memcpy(shown, text, sizeof shown);
    if (cutToWidth) {
        const int fit = DbcsColumns(rect.width, fh);
        shown[GbkCutLength(shown, fit > 0 ? static_cast<size_t>(fit) : 0)] = '\0';
    }
    DrawGlyphs(canvas, font, ToDisplayText(shown), rect.x + dx + p, rect.y + dy + p + (rect.height - fh) / 2,
               Rgb888To565(colours[index]), 0, fh / 2);
    changed = 0;
}

void TextButton::Draw(WCanvas* canvas) { DrawAt(canvas, 0, 0); }

// ---- hovered registers ----

void LeaveHoveredButtons(uint32_t msg, PackedPoint point) {
    // Tests the three hovered buttons separately. One the pointer has left gets its leave event
    // before its record is cleared, so it returns to normal and is marked for redrawing.
    const int px = PackedX(point), py = PackedY(point);
    if (HoveredMultiImageButton != nullptr && !StrictlyInside(HoveredMultiImageButton->rect, px, py)) {
        HoveredMultiImageButton->OnMouseLeave(msg, point);
        HoveredMultiImageButton = nullptr;
    }
    if (HoveredImageButton != nullptr && !StrictlyInside(HoveredImageButton->rect, px, py)) {
        HoveredImageButton->OnMouseLeave(msg, point);
        HoveredImageButton = nullptr;
    }
    if (HoveredTextButton != nullptr && !StrictlyInside(HoveredTextButton->rect, px, py)) {
        HoveredTextButton->OnMouseLeave(msg, point);
        HoveredTextButton = nullptr;
    }
}

// Only the records are cleared; no leave event is sent and the buttons keep their states.
void ClearHoveredButtons() {
    HoveredImageButton = nullptr;
    HoveredMultiImageButton = nullptr;
    HoveredTextButton = nullptr;
}

WindowPart ButtonPart(const char* name, const Label& button) {
    WindowPart part;
    part.name = name;
    part.x = button.rect.x;
    part.y = button.rect.y;
    part.width = button.rect.width;
    part.height = button.rect.height;
    // A horizontal label is drawn half its font's height a byte.
    if (button.font != nullptr && button.vertical == 0) part.textWidth = button.font->GetHeight() / 2 * button.textLength;
    // The address ties the record to its label, and NamePart finds the record by it.
    part.label = &button;
    return part;
}

WindowPart RectPart(const char* name, const WidgetRect& rect, bool holder) {
    WindowPart part;
    part.name = name;
    part.x = rect.x;
    part.y = rect.y;
    part.width = rect.width;
    part.height = rect.height;
    part.holder = holder;
    return part;
}

WindowPart TextPart(const char* name, int x, int y, const char* text, int fontHeight) {
    WindowPart part;
    part.name = name;
    part.x = x;
    part.y = y;
    // Half the font height is rounded down before it is multiplied: 5 bytes at height 13 give 30
    // pixels. A null text has width 0.
    part.width = fontHeight / 2 * static_cast<int>(text != nullptr ? std::strlen(text) : 0);
    part.height = fontHeight;
    return part;
}

// Renames the records made for this label, found by address and not by their former name. Without
// a match the list stays unchanged.
void NamePart(WindowParts& parts, const Label& label, const char* name) {
    for (WindowPart& part : parts)
        if (part.label == &label) part.name = name;
}
