/*
 * Edits one line of GBK text in a fixed byte buffer and draws it with its caret. Typed and pasted
 * bytes pass through InsertChar, which joins two-byte characters, then InsertBytes, which enforces
 * the limit, then ClampNumber, which caps numeric boxes. The caret, firstColumn and columns all
 * count bytes, one byte being one half-width column, so a text index doubles as a column. A lead
 * byte waiting for its partner stays in pendingLead_, outside the text, and keys, clicks, pastes,
 * SetText and Clear drop it.
 */
#include "ui/editbox.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "engine/wfont.h"
#include "engine/wprim.h"
#include "ui/clipboard.h"
#include "ui/fontcache.h"
#include "ui/gamewindow.h"
#include "ui/inputfocus.h"

namespace {

// Keeps the last unmasked entry after its callback returns, until the next unmasked Enter
// overwrites it.
char g_enterBuffer[EditBox::kTextSize];
char g_pasteBuffer[EditBox::kPasteMax + 1];

// Writing through a volatile pointer keeps the compiler from dropping the stores when the memory
// is about to go out of use, as in the destructor.
void Wipe(void* p, size_t n) {
    volatile auto* b = static_cast<volatile unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) b[i] = 0;
}

}  // namespace

const char* EditEnterBuffer() { return g_enterBuffer; }

EditBox::EditBox(GameWindowBase* owner, int x, int y, int w, int h, int lim) {
    rect.Init(owner, x, y, w, h);
    // The font has to exist before columns is computed, because FontHeight measures it and falls
    // back to 12 without one.
    ownFont_.Make(PlainFontDesc(12, kFwNormal, TraditionalDisplay()));
    font = ownFont_.Get();
    columns = DbcsColumns(w, FontHeight());
    // The positive value itself is not kept: 20 and 200 both store 256, which EffectiveLimit cuts
    // to 255.
    limit = lim > 0 ? 256 : lim;
    caretImage.Create(8, 16);
    caretImage.Clear(0);
}

EditBox::~EditBox() {
    ForgetInputFocus(this);
    Wipe(text, sizeof text);
}

int EditBox::FontHeight() const { return font != nullptr ? font->GetHeight() : 12; }

int EditBox::Length() const { return static_cast<int>(strnlen(text, kTextSize - 1)); }

int EditBox::CharKindAt(int index) const { return DbcsCharKind(text, Length(), index); }

int EditBox::EffectiveLimit() const {
    // With 20 columns, a limit of 0 allows 20 bytes. The last byte of the buffer is reserved for
    // the terminator.
    int l = limit <= 0 ? columns : limit;
    if (l > kTextSize - 1) l = kTextSize - 1;
    if (l < 0) l = 0;
    return l;
}

int EditBox::PrevBoundary(int index) const {
    // Walks from the start because a GBK trail byte can have the same value as a lead byte, so
    // looking backwards cannot tell them apart. For one ASCII letter followed by a two-byte
    // character, index 3 gives 1 and index 1 gives 0.
    int len = Length(), i = 0, prev = 0;
    while (i < index && i < len) {
        prev = i;
        i += IsLeadByte(text[i]) && i + 1 < len ? 2 : 1;
    }
    return prev;
}

int EditBox::NextBoundary(int index) const {
    int len = Length();
    if (index >= len) return len;
    // The index must already stand on a character boundary. A lead byte at the very end of the
    // text counts as one byte.
    return index + (IsLeadByte(text[index]) && index + 1 < len ? 2 : 1);
}

void EditBox::ScrollToCaret() {
    if (caret < firstColumn) firstColumn = caret;
    // With 10 columns and firstColumn 0, a caret at 10 does not scroll yet, while 11 moves
    // firstColumn to 2. The result may fall inside a two-byte character; DrawAt steps back for
    // that.
    if (caret - firstColumn > columns) firstColumn = caret - columns + 1;
    if (firstColumn < 0) firstColumn = 0;
}

void EditBox::SetText(const char* src) {
    pendingLead_ = 0;
    if (src == nullptr) src = "";
    int n = DbcsCutLength(src, static_cast<int>(strnlen(src, kTextSize - 1)));
    // memmove allows the source to overlap the box's own text.
    std::memmove(text, src, static_cast<size_t>(n));
    text[n] = '\0';
    caret = n;
    firstColumn = 0;
    rect.dirty = 1;
    ClampNumber();
}

void EditBox::Clear() {
    Wipe(text, sizeof text);
    caret = firstColumn = blink = 0;
    pendingLead_ = 0;
    rect.dirty = 1;
}

int64_t TypedNumber(const char* text, int64_t lo, int64_t hi) {
    // An inverted range collapses to lo.
    if (hi < lo) hi = lo;
    const char* p = text != nullptr ? text : "";
    while (*p == ' ') ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    // The magnitude stops growing past any 32- or 64-bit field's reach.
    constexpr int64_t kSaturated = INT64_MAX / 10 - 1;
    int64_t v = 0;
    // Digits beyond the saturation point are still read but no longer added, so neither the
    // multiplication nor the later negation can overflow. With a range of 0 to 255, "999" gives
    // 255 and "12ab" gives 12.
    for (; *p >= '0' && *p <= '9'; ++p)
        if (v < kSaturated) v = v * 10 + (*p - '0');
    if (negative) v = -v;
    return v < lo ? lo : v > hi ? hi : v;
}

bool HoldsNumber(const char* text) {
    // Tells a typed 0 from an empty box, which TypedNumber both reports as 0.
    if (text == nullptr) return false;
    while (*text == ' ') ++text;
    if (*text == '-' || *text == '+') ++text;
    return *text >= '0' && *text <= '9';
}

void EditBox::ClampNumber() {
    if (!numeric) return;
    if (maxValue <= 0 && ceiling_) {
        // Capped at 0: nothing typed stays, not even a 0.
        Wipe(text, sizeof text);
        caret = firstColumn = 0;
        return;
    }
    // Without a largest value the box still holds no more than its 32-bit number.
    const int64_t most = maxValue > 0 ? maxValue : INT32_MAX;
    // The number is read over the full 64-bit range so that the comparison sees the excess. With a
    // largest value of 50, typing 7 after 5 makes 57, and the text becomes "50" with the caret at
    // its end.
    if (TypedNumber(text, INT64_MIN, INT64_MAX) > most) {
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(most));
        End();
    }
}

void EditBox::End() {
    caret = Length();
    if (caret - firstColumn > columns) firstColumn = caret - columns + 1;
}

void EditBox::InsertBytes(const char* bytes, int n) {
    int len = Length();
    int lim = EffectiveLimit();
    // All or nothing: with 9 of 10 bytes used, a two-byte character is refused whole, while a
    // single byte still fits.
    if (len + n > lim) return;
    if (caret > len) caret = len;
    // The extra byte in the length carries the terminator along with the tail.
    std::memmove(text + caret + n, text + caret, static_cast<size_t>(len - caret + 1));
    std::memcpy(text + caret, bytes, static_cast<size_t>(n));
    caret += n;
    rect.dirty = 1;
    if (caret - firstColumn > columns) firstColumn = caret - columns + 1;
    ClampNumber();
}

void EditBox::InsertChar(uint32_t c) {
    const uint8_t ch = static_cast<uint8_t>(c);
    // Signs are refused too, and since no lead byte gets past this test, a numeric box never
    // starts a pair.
    if (numeric && (ch < '0' || ch > '9')) {
        pendingLead_ = 0;
        return;
    }
    if (pendingLead_ != 0) {
        char pair[2] = {static_cast<char>(pendingLead_), static_cast<char>(ch)};
        pendingLead_ = 0;
        // GBK trail bytes begin at 0x40. A smaller byte, such as a digit, discards the waiting
        // lead and is then inserted on its own.
        if (ch >= 0x40) {
            InsertBytes(pair, 2);
            return;
        }
        // a lead byte without a trail byte is dropped
    }
    if (ch >= 0x80) {
        pendingLead_ = ch;
        return;
    }
    char one = static_cast<char>(ch);
    InsertBytes(&one, 1);
}

void EditBox::TypeText(const char* t) {
    if (t == nullptr) return;
    // Unlike OnChar, this works without the focus and does not replace marked text.
    for (size_t i = 0; t[i] != '\0' && i < 4096; ++i) InsertChar(static_cast<uint8_t>(t[i]));
}

int EditBox::OnKey(uint32_t key, uint32_t) {
    if (!focus) return 0;
    // Otherwise a waiting lead byte could join a byte typed after the caret has moved elsewhere.
    pendingLead_ = 0;
    const int len = Length();
    switch (key) {
        case 8: {  // Backspace
            // Windows sends Backspace both as a key and as character 8. Unmarking here keeps
            // OnChar from treating that character as a replacement and clearing the whole text.
            marked = 0;
            if (caret > len) caret = len;
            if (caret <= 0) break;
            int start = PrevBoundary(caret);
            // Removes the whole character before the caret, one or two bytes, and pulls the
            // terminator along with the tail.
            std::memmove(text + start, text + caret, static_cast<size_t>(len - caret + 1));
            caret = start;
            ScrollToCaret();
            rect.dirty = 1;
            break;
        }
        case 27:  // Esc
            Clear();
            break;
        case 35:  // End
            End();
            rect.dirty = 1;
            break;
        case 36:  // Home
            caret = firstColumn = 0;
            rect.dirty = 1;
            break;
        case 37:  // Left
            marked = 0;
            caret = PrevBoundary(caret > len ? len : caret);
            ScrollToCaret();
            rect.dirty = 1;
            break;
        case 39:  // Right
            marked = 0;
            caret = NextBoundary(caret);
            ScrollToCaret();
            rect.dirty = 1;
            break;
        case 46: {  // Delete
            marked = 0;
            if (caret >= len) break;
            int n = NextBoundary(caret) - caret;
            // With 5 bytes, the caret at 1 and a two-byte character there, 3 bytes move: the last
            // two of the text and the terminator.
            std::memmove(text + caret, text + caret + n, static_cast<size_t>(len - caret - n + 1));
            rect.dirty = 1;
            break;
        }
        default: break;
    }
    return 0;
}

void EditBox::Enter() {
    if (mask) {
        // A password never rests in a shared buffer: the callee gets a copy that is wiped.
        char secret[kTextSize];
        std::memcpy(secret, text, sizeof secret);
        if (onEnter != nullptr) onEnter(secret, enterUser);
        Wipe(secret, sizeof secret);
        return;
    }
    // The callback reads a copy, so it can change or clear the box without altering the text it
    // was given.
    std::memcpy(g_enterBuffer, text, sizeof g_enterBuffer);
    if (onEnter != nullptr) onEnter(g_enterBuffer, enterUser);
}

int EditBox::OnChar(uint32_t c, uint32_t) {
    if (!focus) return 0;
    const uint8_t ch = static_cast<uint8_t>(c);
    // Enter confirms the marked text as it stands: only typing replaces it.
    if (marked && ch != 1 && ch != 13) {
        if (ch == 3) {  // copying the marked text keeps it
            CopyToClipboard();
            return 0;
        }
        // Pasting comes through here as well, so pasted text replaces the marked text; marking
        // always covers the entire text.
        Clear();
        marked = 0;
    }
    // Ctrl with a letter arrives as a control code: 1 for A, 3 for C, 22 for V. Other codes below
    // 32 insert nothing.
    switch (ch) {
        case 1: marked = 1; rect.dirty = 1; break;
        case 3: CopyToClipboard(); break;
        case 13: Enter(); break;
        case 22: PasteFromClipboard(); break;
        default:
            if (ch >= 32) InsertChar(ch);
            break;
    }
    return 0;
}

int EditBox::OnClick(uint32_t, PackedPoint point) {
    marked = 0;
    focus = 1;
    pendingLead_ = 0;
    const int len = Length();
    // A half-width column is half the font height wide. With a height of 12, a click 27 pixels
    // into the box lands on column 27 * 2 / 12 = 4 after firstColumn.
    int col = firstColumn + (PackedX(point) - rect.x) * 2 / FontHeight();
    if (col < 0) col = 0;
    if (col > kTextSize) col = kTextSize;
    if (col > len) col = len;
    // CharKindAt gives -1 on the second byte of a character, so the caret steps back to its first
    // byte. This comes before the scrolling below, which must use the final column.
    if (CharKindAt(col) == -1) --col;
    if (col >= firstColumn + columns) firstColumn = col - columns + 1;
    if (col < firstColumn) firstColumn = col;
    caret = col;
    rect.dirty = 1;
    return 0;
}

void EditBox::CopyToClipboard() {
    if (mask) return;
    ClipboardSetGbk(text);
}

void EditBox::PasteFromClipboard() {
    std::string data = ClipboardGetGbk();
    // Takes at most 251 bytes, shortened further if the cut would split a two-byte character.
    int n = DbcsCutLength(data.data(), static_cast<int>(strnlen(data.c_str(), kPasteMax)));
    std::memcpy(g_pasteBuffer, data.data(), static_cast<size_t>(n));
    g_pasteBuffer[n] = '\0';
    // The clipboard may hold a password, so both this copy and the paste buffer are wiped after
    // use.
    Wipe(data.data(), data.size());
    pendingLead_ = 0;
    for (int i = 0; i < n;) {
        uint8_t b = static_cast<uint8_t>(g_pasteBuffer[i]);
        if (b >= 0x80) {
            // The pair is checked before anything is inserted, because InsertChar would hold a
            // lone lead byte over to the next character. Going through InsertChar also applies the
            // digit filter, the limit and the cap to each pasted character.
            if (i + 1 < n && static_cast<uint8_t>(g_pasteBuffer[i + 1]) >= 0x40) {
                InsertChar(b);
                InsertChar(static_cast<uint8_t>(g_pasteBuffer[i + 1]));
                i += 2;
            } else {
                ++i;  // a lead byte without its trail byte
            }
            continue;
        }
        // Control bytes (CR, LF, TAB, ESC, ...) are refused as typing refuses them.
        if (b >= 32) InsertChar(b);
        ++i;
    }
    Wipe(g_pasteBuffer, sizeof g_pasteBuffer);
}

void EditBox::DrawAt(WCanvas* canvas, int dx, int dy, int caretRows) {
    if (canvas == nullptr || font == nullptr) return;
    const int fh = FontHeight();
    const uint16_t pixel = Rgb888To565(colour);
    const int len = Length();
    // Character boundaries come from text but the drawn bytes from shown, at the same index, so
    // the conversion has to keep byte positions. A masked box needs no conversion, as only stars
    // are drawn.
    const char* shown = mask ? text : ToDisplayText(text);
    int i = firstColumn > len ? len : firstColumn;
    if (i > 0 && CharKindAt(i) == -1) --i;
    int px = rect.x + dx, py = rect.y + dy;
    int used = 0;
    WChar glyph;
    bool caretDrawn = false;
    while (i < len && used < columns) {
        int n = IsLeadByte(text[i]) && i + 1 < len ? 2 : 1;
        // A two-byte character that would straddle the right edge is left out.
        if (used + n > columns) break;
        // A masked two-byte character draws two stars, one for each byte, so the stars keep to the
        // column count.
        for (int part = 0; part < (mask ? n : 1); ++part) {
            uint32_t code = mask ? '*' : (n == 2 ? (static_cast<uint8_t>(shown[i]) << 8) | static_cast<uint8_t>(shown[i + 1])
                                                  : static_cast<uint8_t>(shown[i]));
            glyph.Create(font, code, pixel);
            // On a character the caret is an underline as wide as the glyph, at most one font
            // height.
            if (focus && blink < 3 && i == caret && part == 0) {
                int w = glyph.GetWidth() < fh ? glyph.GetWidth() : fh;
                WLine line(w, 0, pixel);
                canvas->SetPos(px, py + fh)->Draw(&line, kDrawNormal);
                caretDrawn = true;
            }
            canvas->SetPos(px, py)->Draw(&glyph, kDrawText);
            px += glyph.GetWidth();
        }
        used += n;
        i += n;
    }
    // Past the drawn text the caret is a stack of 8-pixel lines ending at the font's bottom:
    // caretRows 0 draws one, 2 draws three, and a negative value none.
    if (focus && !caretDrawn && caret >= i && blink < 3 && caretRows >= 0) {
        for (int r = 0; r <= caretRows; ++r) {
            WLine line(8, 0, pixel);
            canvas->SetPos(px, py + fh - (caretRows - r))->Draw(&line, kDrawNormal);
        }
    }
    // Counts draw calls, not time: the caret shows in three of every five.
    blink = (blink + 1) % 5;
}

void EditBox::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    const int32_t saved = canvas->changeFlag;
    canvas->changeFlag = 1;
    // The marking is painted before DrawAt so that the glyphs lie on top of it.
    if (marked && font != nullptr) {
        const int half = FontHeight() / 2;
        const int len = Length();
        caretImage.SetUserData(130);
        int px = rect.x;
        for (int i = firstColumn, k = 0; i < len && k < columns; ++i, ++k) {
            canvas->SetPos(px, rect.y)->Draw(&caretImage, kDrawAlpha);
            px += half;
        }
    }
    DrawAt(canvas, 0, 0, 0);
    // The flag returns to 0 only if it was 0 before and the canvas does not report itself wholly
    // changed; otherwise it stays 1.
    if (saved == 0 && !canvas->IsAllChanged()) canvas->changeFlag = 0;
}

// ---- EditBoxNode ----

EditBoxNode::EditBoxNode(GameWindowBase* owner, int x, int y, int w, int h, int limit, ControlNode* parent)
    : ControlNode(parent), box(owner, x, y, w, h, limit) {}

int EditBoxNode::GetWindowX() const { return box.rect.x + (parent_ != nullptr ? parent_->GetWindowX() : 0); }
int EditBoxNode::GetWindowY() const { return box.rect.y + (parent_ != nullptr ? parent_->GetWindowY() : 0); }
int EditBoxNode::GetScreenX() const {
    // The owner window's origin is added only when there is no parent; with one, the parent's own
    // screen position takes its place.
    if (parent_ != nullptr) return box.rect.x + parent_->GetScreenX();
    return box.rect.x + (box.rect.owner != nullptr ? box.rect.owner->x : 0);
}
int EditBoxNode::GetScreenY() const {
    if (parent_ != nullptr) return box.rect.y + parent_->GetScreenY();
    return box.rect.y + (box.rect.owner != nullptr ? box.rect.owner->y : 0);
}

int EditBoxNode::HitAndFocus(uint32_t, PackedPoint point) {
    int lx = PackedX(point) - GetScreenX(), ly = PackedY(point) - GetScreenY();
    // Both edges count, so a width of 100 accepts offsets 0 to 100. A hit sets the focus but
    // leaves the caret where it is, and a miss does not take the focus away.
    if (lx >= 0 && lx <= box.rect.width && ly >= 0 && ly <= box.rect.height) {
        box.focus = 1;
        return 1;
    }
    return 0;
}
