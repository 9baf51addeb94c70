/*
 * Implements two text boxes over fixed byte buffers in which a character takes one or two bytes: a
 * chat line with link tags and a history ring, and a box of several wrapped lines. Keys come in
 * through OnKey and characters through OnChar, and both do nothing without focus. Carets are byte
 * offsets kept off the second byte of a pair. The chat line scrolls sideways through FollowCaret,
 * while the larger box keeps a table of line starts that Rewrap must rebuild after each change of
 * the text. Drawing also advances the blink of the caret.
 */
#include "ui/chatedit.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/wcanvas.h"
#include "engine/wfont.h"
#include "engine/wobject.h"
#include "engine/wprim.h"
#include "ui/clipboard.h"
#include "ui/inputfocus.h"
#include "ui/linktag.h"
#include "ui/logline.h"

namespace {
// The line last entered, one buffer for all chat boxes. ChatEnterBuffer and the onEnter handler
// get a pointer to it, so its content holds only until the next Enter.
char g_chatLine[ChatEditBox::kTextSize];

// The offset of the character before pos. A kind of -1 marks the second byte of a pair, so the
// step then grows to two bytes; at 0 or below the result is 0.
int DbcsPrev(const char* text, int len, int pos) {
    if (pos <= 0) return 0;
    int p = pos - 1;
    if (p > 0 && DbcsCharKind(text, len, p) == -1) --p;
    return p;
}
}  // namespace

const char* ChatEnterBuffer() { return g_chatLine; }

// ---- ChatEditBox ----

ChatEditBox::ChatEditBox(GameWindowBase* owner, int x, int y, int w, int h) {
    rect.Init(owner, x, y, w, h);
    // The font must be set before columns is worked out, since FontHeight reads it.
    font = LogFont();
    columns = DbcsColumns(w, FontHeight());
    caretImage.Create(8, 16);
    caretImage.Clear(0);
}

ChatEditBox::~ChatEditBox() = default;

// The fallback of 12 keeps the height above zero, which the divisions in OnClick rely on.
int ChatEditBox::FontHeight() const { return font != nullptr && font->GetHeight() > 0 ? font->GetHeight() : 12; }

int ChatEditBox::Length() const { return static_cast<int>(strnlen(text, kTextSize - 1)); }

void ChatEditBox::Reset() {
    std::memset(text, 0, sizeof text);
    std::memset(history, 0, sizeof history);
    caret = firstColumn = 0;
    newest = cursor = 0;
    rect.dirty = 1;
}

// Takes over src, cut to the buffer, with the caret at its end. The memmove lets src lie in text
// itself. Bytes after the terminator may be left from the former line, so the text ends at the
// first zero byte.
void ChatEditBox::SetText(const char* src) {
    if (src == nullptr) src = "";
    int n = DbcsCutLength(src, static_cast<int>(strnlen(src, kTextSize - 1)));
    std::memmove(text, src, static_cast<size_t>(n));
    text[n] = '\0';
    caret = n;
    firstColumn = 0;
    rect.dirty = 1;
}

void ChatEditBox::Clear() {
    std::memset(text, 0, sizeof text);
    caret = firstColumn = 0;
    cursor = newest;
    // HistoryUp steps back before it compares, so starting one past newest makes the newest line
    // the first one looked at.
    lastMatch = (newest + 1) % kHistory;
    rect.dirty = 1;
}

// 0 means no limit of its own, and a negative n becomes 0. For example 250 stays 250 and 300
// becomes 251; InsertChar and InsertText still apply their fixed bounds in any case.
void ChatEditBox::SetMaxLength(int n) { maxLength = n < 0 ? 0 : (n > 250 ? 251 : n); }

// The start of the link tag that covers pos, or -1 without one or at the end of the text. The
// start itself counts as covered, so callers that ask whether the caret is inside a tag also test
// that the result is below the caret.
int ChatEditBox::LinkStartAt(int pos) const {
    int s = 0, e = 0;
    if (pos >= Length()) return -1;
    if (!FindLinkTag(text, pos, &s, &e, nullptr)) return -1;
    return s;
}

int ChatEditBox::PrevChar(int pos) const { return DbcsPrev(text, Length(), pos); }

int ChatEditBox::NextChar(int pos) const {
    const int len = Length();
    if (pos >= len) return len;
    // A lead byte at the very end of the text has no partner and counts as one byte.
    return pos + (IsLeadByte(text[pos]) && pos + 1 < len ? 2 : 1);
}

// The first byte to show so that caretPos still fits in the box. It walks back from the caret and
// counts columns: a plain byte is one, a link tag is as wide as its name, whatever its length in
// bytes. With 20 columns and 30 plain bytes, a caret at 30 gives 10.
int ChatEditBox::FirstColumnFor(int caretPos) const {
    int pos = caretPos > Length() ? Length() : caretPos, count = 0;
    while (pos > 0) {
        int s = 0, e = 0;
        LinkTag tag;
        if (FindLinkTag(text, pos - 1, &s, &e, &tag) && tag.found) {
            const int w = tag.nameLength;
            // A tag that fills the width exactly is still shown, so the view starts at its first
            // byte; a wider one is left out and the view starts behind it. With 15 of 20 columns
            // used, a name of 5 gives s and a name of 6 gives e.
            if (count + w >= columns) return count + w == columns ? s : e;
            count += w;
            pos = s;
        } else {
            ++count;
            --pos;
        }
        if (count >= columns) return pos;
    }
    return 0;
}

// Moves the view no further than the caret needs: back when the caret is left of it, forward when
// the caret would be beyond the right edge. Call it after the caret has been set.
void ChatEditBox::FollowCaret() {
    if (caret < firstColumn) firstColumn = caret;
    const int want = FirstColumnFor(caret);
    if (want > firstColumn) firstColumn = want;
    // The view must not begin inside a tag, as Draw recognises a tag only at its first byte. It
    // goes to the tag's end, or to its start when the end lies past the caret. With a tag at 4 to
    // 20 and the view at 10, a caret at 25 gives 20 and a caret at 12 gives 4.
    int s = LinkStartAt(firstColumn);
    if (s >= 0 && s < firstColumn) {
        int e = 0, ss = 0;
        FindLinkTag(text, firstColumn, &ss, &e, nullptr);
        firstColumn = e;
        if (firstColumn > caret) firstColumn = ss;
    }
}

// Inserts one byte, so a two-byte character takes two calls. On a full line nothing is inserted.
void ChatEditBox::InsertChar(uint32_t ch) {
    const int len = Length();
    rect.dirty = 1;
    if ((maxLength > 0 && len >= maxLength) || len > 251) return;
    // A caret inside a tag goes to the tag's start first, so that the new byte does not split it.
    int s = LinkStartAt(caret);
    if (s >= 0 && s < caret) caret = s;
    if (caret > len) caret = len;
    // The extra byte in the count moves the terminator along with the tail.
    std::memmove(text + caret + 1, text + caret, static_cast<size_t>(len - caret + 1));
    text[caret] = static_cast<char>(ch & 0xFF);
    ++caret;
    FollowCaret();
}

void ChatEditBox::InsertText(const char* src) {
    if (src == nullptr) return;
    rect.dirty = 1;
    // A text that begins with a link tag goes in as that tag alone, whole or not at all, because
    // part of a tag would no longer parse. What follows the tag in src is not inserted.
    if (IsLinkTag(src)) {
        LinkTag tag;
        ParseLinkTag(src, &tag);
        if (!tag.found) return;
        const int len = Length(), n = tag.end;
        if ((maxLength > 0 && len + n > maxLength) || len + n > 252) return;
        int s = LinkStartAt(caret);
        if (s >= 0 && s < caret) caret = s;
        if (caret > len) caret = len;
        std::memmove(text + caret + n, text + caret, static_cast<size_t>(len - caret + 1));
        std::memcpy(text + caret, src, static_cast<size_t>(n));
        caret += n;
        FollowCaret();
        return;
    }
    for (const char* p = src; *p != '\0'; ++p) {
        // Control characters such as line breaks are dropped, as the box has one line. The cast
        // keeps bytes from 128 up, which a signed char would make negative.
        if (static_cast<uint8_t>(*p) >= 32) InsertChar(static_cast<uint8_t>(*p));
    }
}

// Removes the bytes from `from` up to but not including `to`, both clamped to the text. In a text
// of 10 bytes, removing 3 to 5 moves six bytes, the terminator among them, and zeroes bytes 8 and
// 9. The caret is left to the caller.
void ChatEditBox::RemoveRange(int from, int to) {
    const int len = Length();
    if (from < 0) from = 0;
    if (to > len) to = len;
    if (to <= from) return;
    std::memmove(text + from, text + to, static_cast<size_t>(len - to + 1));
    std::memset(text + len - (to - from), 0, static_cast<size_t>(to - from));
}

// Goes to an older line of the ring. The slot after newest is the next to be overwritten and
// bounds the walk, as an empty slot does.
void ChatEditBox::HistoryUp() {
    const int after = (newest + 1) % kHistory;
    if (history[cursor][0] == '\0' || cursor == after) return;
    // With the caret at the start, lines are walked one by one. The caret goes back to 0 after
    // SetText so that the next key walks on too, and cursor then names the next older line.
    if (caret <= 0) {
        SetText(history[cursor]);
        cursor = (cursor + kHistory - 1) % kHistory;
        caret = firstColumn = 0;
        return;
    }
    // Otherwise the bytes before the caret are a prefix, and the search goes back from the last
    // match to the next line that begins with them.
    int i = lastMatch != -1 ? lastMatch : (cursor + 1) % kHistory;
    for (int steps = 0; steps < kHistory; ++steps) {
        i = (i + kHistory - 1) % kHistory;
        if (history[i][0] == '\0' || i == after) return;
        if (std::strncmp(history[i], text, static_cast<size_t>(caret)) == 0) {
            const int keep = caret;
            SetText(history[i]);
            // SetText put the caret at the end; putting it back keeps the same prefix for the next
            // search.
            caret = keep > Length() ? Length() : keep;
            FollowCaret();
            cursor = lastMatch = i;
            return;
        }
    }
}

// Goes to a newer line, by single steps or by prefix as in HistoryUp, but not past newest. Here
// the slot is advanced before it is shown, and the prefix search passes over empty slots and moves
// only lastMatch.
void ChatEditBox::HistoryDown() {
    if (cursor == newest) return;
    if (caret <= 0) {
        cursor = (cursor + 1) % kHistory;
        SetText(history[cursor]);
        caret = firstColumn = 0;
        return;
    }
    int i = lastMatch != -1 ? lastMatch : cursor;
    for (int steps = 0; steps < kHistory && i != newest; ++steps) {
        i = (i + 1) % kHistory;
        if (history[i][0] == '\0') continue;
        if (std::strncmp(history[i], text, static_cast<size_t>(caret)) == 0) {
            const int keep = caret;
            SetText(history[i]);
            caret = keep > Length() ? Length() : keep;
            FollowCaret();
            lastMatch = i;
            return;
        }
    }
}

// Hands the line over. It is copied out and the box emptied before onEnter runs, so a text that
// the handler puts into the box stays. An empty line is not kept in the history, but onEnter is
// still called for it.
void ChatEditBox::OnEnter() {
    std::memcpy(g_chatLine, text, sizeof g_chatLine);
    g_chatLine[kTextSize - 1] = '\0';
    std::memset(text, 0, sizeof text);
    caret = firstColumn = 0;
    const size_t n = strnlen(g_chatLine, kTextSize);
    if (n >= 1 && n <= 255) {
        // The ring moves on one slot and overwrites what was there; cursor and lastMatch restart
        // from the new line.
        newest = (newest + 1) % kHistory;
        std::memcpy(history[newest], g_chatLine, sizeof history[newest]);
        cursor = newest;
        lastMatch = (newest + 1) % kHistory;
    }
    rect.dirty = 1;
    if (onEnter != nullptr) onEnter(g_chatLine);
}

void ChatEditBox::CopyToClipboard() const {
    // ReduceLinkTags changes its argument in place, so it works on a copy and the edited line
    // keeps its tags.
    char copy[kTextSize];
    std::memcpy(copy, text, sizeof copy);
    copy[kTextSize - 1] = '\0';
    ReduceLinkTags(copy);
    ClipboardSetGbk(copy);
}

void ChatEditBox::PasteFromClipboard() {
    std::string got = ClipboardGetGbk();
    char buf[kPasteMax + 1];
    // At most kPasteMax bytes are taken, which leaves room in buf for the terminator.
    int n = DbcsCutLength(got.c_str(), static_cast<int>(got.size() < kPasteMax ? got.size() : kPasteMax));
    std::memcpy(buf, got.data(), static_cast<size_t>(n));
    buf[n] = '\0';
    ReduceLinkTags(buf);
    InsertText(buf);
}

int ChatEditBox::OnKey(uint32_t key, uint32_t) {
    if (!focus) return 0;
    rect.dirty = 1;
    const int len = Length();
    switch (key) {
        case 8: {  // Backspace
            marked = 0;
            if (caret <= 0) break;
            int s = 0, e = 0;
            // A tag goes as a whole when the byte before the caret belongs to it; otherwise one
            // character goes, of one or two bytes.
            if (FindLinkTag(text, caret - 1, &s, &e, nullptr)) {
                RemoveRange(s, e);
                caret = s;
            } else {
                int p = PrevChar(caret);
                RemoveRange(p, caret);
                caret = p;
            }
            // Once the caret has passed the left edge, the view moves back by up to a full width,
            // so the text before the caret is visible again.
            if (caret < firstColumn) firstColumn = FirstColumnFor(caret);
            // An emptied prefix ends the history search, and the next one starts from the newest
            // line.
            if (caret == 0) {
                cursor = newest;
                lastMatch = (newest + 1) % kHistory;
            }
            break;
        }
        case 27: Clear(); break;
        case 35:
            marked = 0;
            caret = len;
            firstColumn = FirstColumnFor(caret);
            break;
        case 36:
            marked = 0;
            caret = firstColumn = 0;
            break;
        case 37: {
            marked = 0;
            if (caret <= 0) break;
            caret = PrevChar(caret);
            // A step back that lands in a tag goes on to its start, so the caret passes a tag in
            // one key.
            int s = LinkStartAt(caret);
            if (s >= 0) caret = s;
            FollowCaret();
            break;
        }
        case 38: marked = 0; HistoryUp(); break;
        case 39: {
            int s = 0, e = 0;
            // From inside a tag or from its first byte the caret jumps to the tag's end; elsewhere
            // it moves by one character.
            if (caret < len && FindLinkTag(text, caret, &s, &e, nullptr) && s < caret) {
                caret = e;
            } else if (caret < len && IsLinkTag(text + caret) && FindLinkTag(text, caret, &s, &e, nullptr)) {
                caret = e;
            } else {
                marked = 0;
                caret = NextChar(caret);
            }
            FollowCaret();
            break;
        }
        case 40: marked = 0; HistoryDown(); break;
        case 46: {
            marked = 0;
            if (caret >= len) break;
            int s = 0, e = 0;
            // The tag at the caret goes whole, even from its middle, and the caret then stands
            // where it began.
            if (FindLinkTag(text, caret, &s, &e, nullptr)) {
                RemoveRange(s, e);
                caret = s;
            } else {
                RemoveRange(caret, NextChar(caret));
            }
            break;
        }
        default: break;
    }
    return 0;
}

int ChatEditBox::OnChar(uint32_t ch, uint32_t) {
    if (!focus) return 0;
    rect.dirty = 1;
    // A marked line is replaced by what is typed or pasted. Only the line goes: the
    // history stays (copying and entering keep the line too).
    if (marked && ch != 1 && ch != 3) {
        marked = 0;
        if (ch != 13) Clear();
    }
    // Codes 1, 3, 13 and 22 are commands: mark, copy, enter and paste. Other codes below 32 insert
    // nothing; backspace, for one, is handled in OnKey.
    switch (ch) {
        case 1: marked = 1; break;
        case 3: CopyToClipboard(); break;
        case 13: OnEnter(); break;
        case 22: PasteFromClipboard(); break;
        default:
            if ((ch & 0xFF) >= 32) InsertChar(ch & 0xFF);
            break;
    }
    return 0;
}

int ChatEditBox::OnClick(uint32_t, PackedPoint point) {
    marked = 0;
    const int px = PackedX(point), py = PackedY(point);
    if (px < rect.x || px > rect.x + rect.width || py < rect.y || py > rect.y + rect.height) return 0;
    focus = 1;
    const int len = Length();
    // Each byte is taken as half a font height wide. At height 12, a click 30 pixels from the left
    // edge gives 30 * 2 / 12 = 5 bytes after firstColumn.
    int c = firstColumn + (px - rect.x) * 2 / FontHeight();
    if (c > 256) c = 256;
    if (c > len) c = len;
    // A click on the second half of a two-byte character puts the caret before it.
    if (c > 0 && c < len && DbcsCharKind(text, len, c) == -1) --c;
    caret = c;
    FollowCaret();
    rect.dirty = 1;
    return 0;
}

int ChatEditBox::DrawAt(WCanvas* canvas, int dx, int dy) {
    // Draw works from rect, so the shift has to stay in scope until Draw has returned.
    WidgetRectShift shift(rect, dx, dy);
    Draw(canvas);
    return 1;
}

void ChatEditBox::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    CanvasDirtyScope scope(canvas, &rect, &rect.dirty);
    scope.Track(rect.x, rect.y);
    // The flag is raised for the drawing below and put back at the end, unless it was set before
    // or the whole canvas has changed.
    const int32_t saved = canvas->changeFlag;
    canvas->changeFlag = 1;
    const int len = Length(), fh = FontHeight(), half = fh / 2;
    if (marked) {
        caretImage.SetUserData(130);
        for (int i = firstColumn, k = 0; i < len && k < columns; ++i, ++k) {
            canvas->SetPos(rect.x + k * half, rect.y)->Draw(&caretImage, kDrawAlpha);
        }
    }
    if (font != nullptr) {
        const uint16_t pixel = Rgb888To565(colour);
        // blink counts draws from 0 to 4; the caret shows in the first three and is hidden in the
        // other two, so its pace follows the drawing rate.
        const bool showCaret = focus && blink < 3;
        int px = rect.x, used = 0, i = firstColumn;
        WChar glyph;
        while (i < len && used < columns) {
            LinkTag tag;
            // A tag is drawn as its name: used grows by the name's length, i by all the bytes of
            // the tag. The caret on a tag underlines its whole drawn width.
            if (IsLinkTag(text + i) && ParseLinkTag(text + i, static_cast<size_t>(len - i), &tag) && tag.found) {
                int pen = px, py = rect.y, next = 0;
                DrawLinkTag(text + i, font, canvas, &pen, &py, &next, true);
                if (showCaret && caret == i) {
                    WLine line(pen - px, 0, 0xFFFF);
                    canvas->SetPos(px, rect.y + fh + 2)->Draw(&line, kDrawNormal);
                }
                used += tag.nameLength;
                px = pen;
                i += tag.end;
                continue;
            }
            uint32_t code = 0;
            int step = NextTextCode(text, static_cast<size_t>(len), static_cast<size_t>(i), &code);
            // A step of 0 would keep the loop at the same byte forever.
            if (step == 0) break;
            glyph.Create(font, code, pixel);
            canvas->SetPos(px, rect.y)->Draw(&glyph, kDrawText);
            WChar dark;
            dark.Create(font, code, 0);
            canvas->SetPos(px + 1, rect.y + 1)->Draw(&dark, kDrawText);
            if (showCaret && i == caret) {
                int w = glyph.GetWidth() < fh ? glyph.GetWidth() : fh;
                WLine line(w > 0 ? w : half, 0, pixel);
                canvas->SetPos(px, rect.y + fh)->Draw(&line, kDrawNormal);
            }
            // A glyph without a width still takes its columns: at height 12 a two-byte character
            // advances by 2 * 6 = 12 pixels.
            px += glyph.GetWidth() > 0 ? glyph.GetWidth() : step * half;
            used += step;
            i += step;
        }
        // The loop ends before the end of the text, so a caret there gets its own line of 8
        // pixels.
        if (showCaret && caret >= len) {
            WLine line(8, 0, pixel);
            canvas->SetPos(px, rect.y + fh)->Draw(&line, kDrawNormal);
        }
    }
    blink = (blink + 1) % 5;
    if (saved == 0 && !canvas->IsAllChanged()) canvas->changeFlag = 0;
}

// ---- MultiLineEditBox ----

MultiLineEditBox::MultiLineEditBox(GameWindowBase* owner, int x, int y, int w, int h) {
    rect.Init(owner, x, y, w, h);
    font = LogFont();
    columns = DbcsColumns(w, FontHeight());
    // A row is the font's height plus 2 pixels of space, the same pitch as in OnClick and DrawAt.
    rows = h / (FontHeight() + 2);
    // Entries hold a line's start plus one, so that 0 can mean unused. Even an empty text has one
    // line.
    table[0] = 1;
    lineCount = 1;
}

// The input focus must not be left on a box that no longer exists.
MultiLineEditBox::~MultiLineEditBox() { ForgetInputFocus(this); }

int MultiLineEditBox::FontHeight() const { return font != nullptr && font->GetHeight() > 0 ? font->GetHeight() : 12; }

int MultiLineEditBox::Length() const { return static_cast<int>(strnlen(text, kTextSize - 1)); }

// The end of a line is the start of the next one, so a closing '\n' is counted in the line. The
// last line ends with the text.
int MultiLineEditBox::LineEnd(int line) const {
    if (line + 1 < kMaxLines && line + 1 < lineCount && table[line + 1] > 0) return table[line + 1] - 1;
    return Length();
}

int MultiLineEditBox::LineOf(int pos) const {
    int l = 0;
    for (int k = 0; k < lineCount; ++k) {
        if (table[k] - 1 <= pos) l = k;
        else break;
    }
    return l;
}

void MultiLineEditBox::FollowCaretLine() {
    if (caretLine < firstLine) firstLine = caretLine;
    if (rows > 0 && caretLine > firstLine + rows - 1) firstLine = caretLine - rows + 1;
    if (firstLine < 0) firstLine = 0;
}

// Rebuilds the line table from the given line on and keeps the entries before it, so the text
// before that line must be unchanged. It then derives the caret's line from the caret and scrolls
// to it.
void MultiLineEditBox::Rewrap(int line) {
    if (line < 0) line = 0;
    if (line >= lineCount) line = lineCount > 0 ? lineCount - 1 : 0;
    const int start = line > 0 ? LineStart(line) : 0;
    for (int k = line + 1; k < kMaxLines; ++k) table[k] = 0;
    table[line] = start + 1;
    int len = Length(), pos = start, col = 0, l = line;
    auto newLine = [&](int at) -> bool {
        if (l + 1 >= kMaxLines) {  // the table is full: the text ends here
            std::memset(text + at, 0, static_cast<size_t>(kTextSize - at));
            len = at;
            return false;
        }
        table[++l] = at + 1;
        col = 0;
        return true;
    };
    while (pos < len) {
        if (text[pos] == '\n') {
            // The '\n' stays at the end of its line. After a final '\n' an empty last line begins
            // at the end of the text.
            ++pos;
            if (!newLine(pos)) break;
            continue;
        }
        const int w = IsLeadByte(text[pos]) && pos + 1 < len ? 2 : 1;
        // A pair is not split between lines. With 5 columns and three pairs, two pairs take 4
        // columns and the third starts a new line at offset 4. Testing col > 0 lets a character
        // wider than the box have a line; without it the loop would open lines without moving on.
        if (col > 0 && col + w > columns) {
            if (!newLine(pos)) break;
        }
        col += w;
        pos += w;
    }
    lineCount = 0;
    while (lineCount < kMaxLines && table[lineCount] != 0) ++lineCount;
    if (caret > len) caret = len;
    caretLine = LineOf(caret);
    FollowCaretLine();
    rect.dirty = 1;
}

void MultiLineEditBox::Clear() {
    std::memset(text, 0, sizeof text);
    std::memset(table, 0, sizeof table);
    table[0] = 1;
    lineCount = 1;
    caret = caretLine = firstLine = 0;
    rect.dirty = 1;
}

// Replaces the text, turning each "^N" into a line break; a '^' before anything else stays. Clear
// wipes the buffer first, so src must not point into it.
void MultiLineEditBox::SetText(const char* src) {
    Clear();
    if (src == nullptr) return;
    int n = DbcsCutLength(src, static_cast<int>(strnlen(src, kTextSize - 1)));
    int w = 0;
    for (int r = 0; r < n; ++r) {
        if (src[r] == '^' && r + 1 < n && src[r + 1] == 'N') {
            text[w++] = '\n';
            ++r;
        } else {
            text[w++] = src[r];
        }
    }
    text[w] = '\0';
    caret = 0;
    Rewrap(0);
    // Rewrap may have cut a text with too many lines, so the length is read again.
    caret = Length();
    caretLine = lineCount - 1;
    firstLine = caretLine > rows ? caretLine - rows : 0;
}

// Inserts one byte and leaves the line table stale: the caller must call Rewrap. It refuses once
// kTypedMax bytes are reached or the last entry of the table is in use.
void MultiLineEditBox::InsertChar(uint32_t ch) {
    const int len = Length();
    if (len >= kTypedMax || table[kMaxLines - 1] != 0) return;
    if (caret > len) caret = len;
    std::memmove(text + caret + 1, text + caret, static_cast<size_t>(len - caret + 1));
    text[caret] = static_cast<char>(ch & 0xFF);
    if (caret < kTextSize - 1 && caret < len + 1) ++caret;
    rect.dirty = 1;
}

void MultiLineEditBox::InsertText(const char* src) {
    if (src == nullptr) return;
    const int line = caretLine;
    for (const char* p = src; *p != '\0'; ++p) InsertChar(static_cast<uint8_t>(*p));
    // One Rewrap serves the whole text. The table does not change during the loop, so lines beyond
    // its size are cut here.
    Rewrap(line);
}

int MultiLineEditBox::LineHome() {
    caret = LineStart(caretLine);
    rect.dirty = 1;
    return caretLine;
}

int MultiLineEditBox::OffCharTail(int lineStart, int pos) const {
    // Steps back off the second byte of a pair, counting pairs from the line's start.
    int i = lineStart;
    // With two pairs in bytes 0 to 3, position 3 gives 2, the start of the second pair. lineStart
    // must itself be the start of a character.
    while (i < pos) {
        int w = IsLeadByte(text[i]) && i + 1 < Length() ? 2 : 1;
        if (i + w > pos) return i;
        i += w;
    }
    return pos;
}

int MultiLineEditBox::OnChar(uint32_t ch, uint32_t) {
    // A read-only box takes no characters at all, copying included, though OnKey still moves its
    // caret.
    if (readOnly || !focus) return 0;
    ch &= 0xFF;
    if (ch == 13) {
        InsertChar('\n');
        Rewrap(caretLine);
    } else if (ch == 3) {
        ClipboardSetGbk(text);
    } else if (ch == 22) {
        std::string got = ClipboardGetGbk();
        int n = DbcsCutLength(got.c_str(), static_cast<int>(got.size() < kPasteMax ? got.size() : kPasteMax));
        got.resize(static_cast<size_t>(n));
        InsertText(got.c_str());
    } else if (ch >= 32) {
        InsertChar(ch);
        Rewrap(caretLine);
    }
    return 0;
}

int MultiLineEditBox::OnKey(uint32_t key, uint32_t) {
    if (!focus) return 0;
    rect.dirty = 1;
    const int len = Length();
    switch (key) {
        case 8: {
            if (readOnly || caret <= 0) break;
            int p = caret - 1;
            if (p > 0 && DbcsCharKind(text, len, p) == -1) --p;
            std::memmove(text + p, text + caret, static_cast<size_t>(len - caret + 1));
            caret = p;
            // Wrapping restarts one line higher, because what is left may now fit on the line
            // above.
            Rewrap(caretLine > 0 ? caretLine - 1 : 0);
            break;
        }
        case 33:
            firstLine = firstLine - rows < 0 ? 0 : firstLine - rows;
            if (caretLine > firstLine + rows - 1) {
                caretLine = firstLine + rows - 1 < lineCount - 1 ? firstLine + rows - 1 : lineCount - 1;
                caret = LineStart(caretLine);
            }
            break;
        case 34:
            if (firstLine + 1 < lineCount) {
                firstLine += rows;
                if (firstLine > kMaxLines - 2) firstLine = kMaxLines - 2;
                if (firstLine > lineCount - 1) firstLine = lineCount - 1;
                if (caretLine < firstLine) {
                    caretLine = firstLine;
                    caret = LineStart(caretLine);
                }
            }
            break;
        case 35:
            // LineEnd is already the next line's start, so the caret stops one byte before it, in
            // front of a closing '\n'.
            caret = caretLine + 1 < lineCount ? LineEnd(caretLine) - 1 : len;
            if (caret < LineStart(caretLine)) caret = LineStart(caretLine);
            break;
        case 36: LineHome(); break;
        case 37:
            if (caret > 0) {
                caret = DbcsPrev(text, len, caret);
                if (caret < LineStart(caretLine) && caretLine > 0) --caretLine;
                FollowCaretLine();
            }
            break;
        case 38:
            if (caretLine > 0) {
                const int off = caret - LineStart(caretLine);
                --caretLine;
                if (firstLine > 0) --firstLine;
                if (firstLine > caretLine) firstLine = caretLine;
                // The caret keeps its distance in bytes from the line's start, cut to the line
                // above and kept before its '\n'. Going from offset 5 up to "ab\n" gives 3 and
                // then 2.
                int p = LineStart(caretLine) + off;
                const int end = LineEnd(caretLine);
                if (p > end) p = end;
                if (p > LineStart(caretLine) && end > LineStart(caretLine) && p == end && text[end - 1] == '\n') p = end - 1;
                caret = OffCharTail(LineStart(caretLine), p);
                FollowCaretLine();
            }
            break;
        case 39:
            if (caret < len) {
                caret += IsLeadByte(text[caret]) && caret + 1 < len ? 2 : 1;
                // Stepping over the last character of a line, or over its '\n', brings the caret
                // to the start of the next one.
                if (caretLine + 1 < lineCount && caret >= LineStart(caretLine + 1)) ++caretLine;
                FollowCaretLine();
            }
            break;
        case 40:
            if (caretLine + 1 < lineCount) {
                const int off = caret - LineStart(caretLine);
                ++caretLine;
                int p = LineStart(caretLine) + off;
                const int end = LineEnd(caretLine);
                if (p > end) p = end;
                if (p > len) p = len;
                caret = OffCharTail(LineStart(caretLine), p);
                FollowCaretLine();
            }
            break;
        case 46:
            if (readOnly || caret >= len) break;
            {
                int w = IsLeadByte(text[caret]) && caret + 1 < len ? 2 : 1;
                std::memmove(text + caret, text + caret + w, static_cast<size_t>(len - caret - w + 1));
                Rewrap(caretLine);
            }
            break;
        default: break;
    }
    return 0;
}

int MultiLineEditBox::OnClick(int x, int y) {
    if (readOnly) return 0;
    if (x < rect.x || x > rect.x + rect.width || y < rect.y || y > rect.y + rect.height) return 0;
    focus = 1;
    // At height 12 a row is 14 pixels, so a click 30 pixels below the top is on the third visible
    // row. Below the last line the caret goes to the end of the text.
    const int line = firstLine + (y - rect.y) / (FontHeight() + 2);
    if (line >= lineCount) {
        caret = Length();
        caretLine = lineCount - 1;
    } else {
        caretLine = line;
        int p = LineStart(line) + (x - rect.x) * 2 / FontHeight();
        int end = line + 1 < lineCount ? LineEnd(line) - 1 : Length();
        if (end < LineStart(line)) end = LineStart(line);
        if (p > end) p = end;
        caret = OffCharTail(LineStart(line), p);
    }
    rect.dirty = 1;
    return 0;
}

void MultiLineEditBox::Draw(WCanvas* canvas) { DrawAt(canvas, 0, 0); }

void MultiLineEditBox::DrawAt(WCanvas* canvas, int dx, int dy) {
    if (canvas == nullptr) return;
    CanvasDirtyScope scope(canvas, &rect, &rect.dirty);
    scope.Track(rect.x + dx, rect.y + dy);
    const int32_t saved = canvas->changeFlag;
    canvas->changeFlag = 1;
    const int fh = FontHeight(), half = fh / 2;
    const uint16_t pixel = Rgb888To565(colour);
    // The shadow contrasts with the text: white for grey or black text, light grey for red, dark
    // grey for other colours.
    const uint32_t shade = colour == 0x7F7F7F || colour == 0 ? 0xFFFFFF : (colour == 0xFF0000 ? 0xAFAFAF : 0x404040);
    const int len = Length();
    WChar glyph, dark;
    for (int r = 0; r < rows && firstLine + r < lineCount && font != nullptr; ++r) {
        const int l = firstLine + r;
        const int y = rect.y + dy + r * (fh + 2);
        int px = rect.x + dx;
        for (int i = LineStart(l), end = LineEnd(l); i < end && i < len;) {
            // This comes before the '\n' test, so that a caret on an empty line or at a line's end
            // is drawn too.
            if (i == caret && focus && blink < 3) {
                WLine line(8, 0, pixel);
                canvas->SetPos(px, y + fh)->Draw(&line, kDrawNormal);
            }
            if (text[i] == '\n') break;
            uint32_t code = 0;
            // The line's end is passed as the limit, so that a character is not read across it.
            int step = NextTextCode(text, static_cast<size_t>(end), static_cast<size_t>(i), &code);
            if (step == 0) break;
            glyph.Create(font, code, pixel);
            canvas->SetPos(px, y)->Draw(&glyph, kDrawText);
            if (shadow) {
                dark.Create(font, code, Rgb888To565(shade));
                canvas->SetPos(px + 1, y + 1)->Draw(&dark, kDrawText);
                canvas->SetPos(px + 1, y)->Draw(&dark, kDrawText);
            }
            px += glyph.GetWidth() > 0 ? glyph.GetWidth() : step * half;
            i += step;
        }
        // A caret at the end of the text is not reached by the loop above and is drawn after the
        // last glyph.
        if (l == caretLine && caret >= LineEnd(l) && caret == len && focus && blink < 3) {
            WLine line(8, 0, pixel);
            canvas->SetPos(px, y + fh)->Draw(&line, kDrawNormal);
        }
    }
    blink = (blink + 1) % 5;
    if (saved == 0 && !canvas->IsAllChanged()) canvas->changeFlag = 0;
}
