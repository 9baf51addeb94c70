/*
 * Reads, draws and flattens link tags embedded in chat text, and keeps the animations for '#'
 * emote codes. A tag is a TAB and opener, a colour, a comma, a name, '=', up to three numbers,
 * then a TAB and closer. ParseLinkTag turns this into offsets that the drawing, hit-testing and
 * reducing functions use, while StripChatLinks scans the raw text by itself. Emote frames advance
 * through EmoteTable::Step, and EmoteCodeAt accepts a code only if the table has frames for it.
 */
#include "ui/linktag.h"

#include <cstdio>
#include <cstring>

#include "core/tcimage.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "engine/wfont.h"
#include "engine/wobject.h"

namespace {

// An opener of 0 accepts any known opener; otherwise the second character must be exactly that
// one.
bool StartsTag(const char* text, char opener) {
    return text != nullptr && text[0] == kLinkTab && text[1] != '\0' && (opener ? text[1] == opener : IsLinkOpener(text[1]));
}

// A decimal number as "%d" reads it (sign, digits), saturated instead of overflowing.
int32_t ReadTagNumber(const char* text, size_t n) {
    size_t i = 0;
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    bool neg = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
    int64_t v = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        v = v * 10 + (text[i++] - '0');
        // Capped at 2147483648, one above the positive limit, so that -2147483648 can still be
        // formed; a positive value is cut to 2147483647 below. Capping at each digit keeps the
        // 64-bit value from overflowing however long the number is.
        if (v > 2147483648LL) v = 2147483648LL;
    }
    if (neg) v = -v;
    if (v > 2147483647LL) v = 2147483647LL;
    return static_cast<int32_t>(v);
}

}  // namespace

bool IsLinkTag(const char* text) { return StartsTag(text, 0); }
bool IsNameLinkTag(const char* text) { return StartsTag(text, '+'); }
bool IsItemLinkTag(const char* text) { return StartsTag(text, '*'); }
bool IsPosLinkTag(const char* text) { return StartsTag(text, '#'); }

// Returns true as soon as the text opens like a tag; out->found tells whether it is complete. For
// "\t*255,[Axe]=7,9,0\t/" the name starts at 6 with length 5, the numbers are 7, 9 and 0, and end
// is 19, just past the closer.
bool ParseLinkTag(const char* text, size_t n, LinkTag* out) {
    if (out == nullptr) return false;
    *out = LinkTag();
    if (text == nullptr || n < 2 || !IsLinkTag(text)) return false;
    int nameStart = -1, equals = -1, num[3] = {-1, -1, -1}, closer = -1;
    size_t i = 2;
    for (; i < n && text[i] != '\0'; ++i) {
        char c = text[i];
        if (c == kLinkTab && i + 1 < n && IsLinkCloser(text[i + 1])) {
            closer = static_cast<int>(i + 1);
            break;
        }
        if (c == ',') {
            if (nameStart < 0) {
                nameStart = static_cast<int>(i + 1);
            } else if (equals >= 0) {
                // Commas count as number separators only after the '='; one inside the name stays
                // part of the name.
                if (num[1] < 0) num[1] = static_cast<int>(i + 1);
                else if (num[2] < 0) num[2] = static_cast<int>(i + 1);
            }
        } else if (c == '=' && nameStart >= 0 && equals < 0) {
            equals = static_cast<int>(i);
            num[0] = static_cast<int>(i + 1);
        }
    }
    if (closer < 0 || nameStart < 0 || equals < 0) return true;  // found = 0
    out->found = 1;
    out->kind = text[1] == '+' ? 1 : 2;
    out->end = closer + 1;
    out->nameStart = nameStart;
    out->nameLength = equals - nameStart;
    // The copy in out->name is cut to kLinkNameMax, but nameLength keeps the full length, so text
    // plus nameStart is the source for the whole name.
    int copy = out->nameLength < kLinkNameMax ? out->nameLength : kLinkNameMax;
    std::memcpy(out->name, text + nameStart, static_cast<size_t>(copy));
    out->name[copy] = '\0';
    const int tagEnd = closer - 1;  // the closing TAB
    for (int k = 0; k < 3; ++k) {
        // A number that is absent or would begin at or after the closing TAB becomes 0.
        out->numbers[k] = num[k] >= 0 && num[k] < tagEnd ? ReadTagNumber(text + num[k], static_cast<size_t>(tagEnd - num[k])) : 0;
    }
    return true;
}

// Finds the tag that covers pos by walking back to the nearest TAB that starts an opener or
// closer. An opener means pos is inside a tag, whose closer is then sought forwards. Start is the
// opening TAB and end is one past the closer.
bool FindLinkTag(const char* text, int pos, int* start, int* end, LinkTag* tag) {
    if (text == nullptr || pos < 0) return false;
    const int n = static_cast<int>(strlen(text));
    if (pos >= n) return false;
    int s = -1, e = -1;
    for (int i = pos; i >= 0; --i) {
        if (text[i] != kLinkTab || i + 1 >= n) continue;
        if (IsLinkCloser(text[i + 1])) {
            // Meeting a closer first means pos lies behind a finished tag, unless pos is on the
            // closing TAB or the closer itself.
            if (pos != i && pos != i + 1) return false;
            e = i + 2;
            for (int j = i - 1; j >= 0; --j) {
                if (text[j] == kLinkTab && j + 1 < n && IsLinkOpener(text[j + 1])) {
                    s = j;
                    break;
                }
            }
            if (s < 0) return false;
            break;
        }
        if (IsLinkOpener(text[i + 1])) {
            s = i;
            for (int j = i + 2; j + 1 < n; ++j) {
                if (text[j] == kLinkTab && IsLinkCloser(text[j + 1])) {
                    e = j + 2;
                    break;
                }
            }
            if (e < 0) return false;
            break;
        }
    }
    if (s < 0 || e < 0) return false;
    if (start) *start = s;
    if (end) *end = e;
    if (tag) ParseLinkTag(text + s, static_cast<size_t>(e - s), tag);
    return true;
}

uint32_t LinkTagColour(const char* text, const LinkTag& tag) {
    // The colour digits start right after the opener and reading stops at the comma. The mask
    // keeps 24 bits, so a colour written as -1 reads as 0xFFFFFF.
    return static_cast<uint32_t>(ReadTagNumber(text + 2, static_cast<size_t>(tag.end))) & 0xFFFFFF;
}

// For kind 1 the name runs to the last '=' before the closing TAB, so it may itself contain '='.
// In "\t+255,A=B=1\t-" the parsed nameLength is 1, but 3 characters, "A=B", are drawn.
int LinkTagDrawnNameLength(const char* text, const LinkTag& tag) {
    if (!tag.found) return 0;
    if (tag.kind != 1) return tag.nameLength;
    int last = tag.nameStart + tag.nameLength;  // the first '='
    for (int i = last + 1; i < tag.end - 2; ++i) {
        if (text[i] == '=') last = i;
    }
    return last - tag.nameStart;
}

void DrawLinkTag(const char* text, WFont* font, WCanvas* canvas, int* penX, int* penY, int* next, bool shadow) {
    if (next) *next = -1;
    LinkTag tag;
    if (!ParseLinkTag(text, &tag) || !tag.found) return;
    // Set before the drawing arguments are checked, so a caller without a font or canvas can still
    // step over the tag.
    if (next) *next = tag.end;
    if (font == nullptr || canvas == nullptr || penX == nullptr || penY == nullptr) return;
    const int32_t savedChange = canvas->changeFlag;
    const uint16_t pixel = Rgb888To565(LinkTagColour(text, tag));
    const int len = LinkTagDrawnNameLength(text, tag);
    const char* name = text + tag.nameStart;
    WChar glyph, under;
    for (int i = 0; i < len;) {
        uint32_t code = 0;
        int step = NextTextCode(name, static_cast<size_t>(len), static_cast<size_t>(i), &code);
        if (step == 0) break;
        // The underline code has as many bytes as the character above it.
        const uint32_t underCode = step == 2 ? 0x5F5F : 0x5F;
        glyph.Create(font, code, pixel);
        under.Create(font, underCode, 0xFFFF);
        canvas->SetPos(*penX, *penY)->Draw(&glyph, kDrawText);
        canvas->SetPos(*penX, *penY + 2)->Draw(&under, kDrawText);
        if (shadow) {
            WChar dark, darkUnder;
            dark.Create(font, code, 0);
            darkUnder.Create(font, underCode, 0);
            canvas->SetPos(*penX + 1, *penY + 1)->Draw(&dark, kDrawText);
            canvas->SetPos(*penX + 1, *penY + 3)->Draw(&darkUnder, kDrawText);
        }
        // The pen moves by the underline's width, so the underlines join up; the font's own
        // advance is used when that width is 0.
        int adv = under.GetWidth() > 0 ? under.GetWidth() : font->CharAdvance(code);
        *penX += adv;
        i += step;
    }
    canvas->changeFlag = savedChange;
}

// Maps a pixel offset within the name to a character, counting half the font height per byte. At
// height 14 each byte is 7 wide, so offset 15 in "[Axe]" falls in 14 to 20 and gives 'x'. A height
// below 2 is refused because the cell width would be 0.
bool LinkTagCharAt(const char* text, int fontHeight, int offset, uint32_t* ch) {
    LinkTag tag;
    if (!ParseLinkTag(text, &tag) || !tag.found || fontHeight < 2 || offset < 0) return false;
    const int half = fontHeight / 2;
    const char* name = text + tag.nameStart;
    int x = 0;
    for (int i = 0; i < tag.nameLength;) {
        uint32_t code = 0;
        int step = NextTextCode(name, static_cast<size_t>(tag.nameLength), static_cast<size_t>(i), &code);
        if (step == 0) break;
        if (offset < x + step * half) {
            if (ch) *ch = code;
            return true;
        }
        x += step * half;
        i += step;
    }
    return false;
}

int ItemChatLink(char* out, size_t size, uint32_t colour, const char* name, int owner, int item) {
    if (out == nullptr || size == 0) return 0;
    int n = std::snprintf(out, size, "\t*%d,[%s]=%d,%d,%d\t/", static_cast<int>(colour), name ? name : "", owner, item, 0);
    // snprintf returns the length it needed, so a result of size or more means the tag was cut.
    // The output is then emptied, leaving no half tag in the text.
    if (n < 0 || static_cast<size_t>(n) >= size) {
        out[0] = '\0';
        return 0;
    }
    return n;
}

// Rewrites the text in place and returns its new length: "Hi \t*255,[Axe]=7,9,0\t/!" becomes "Hi
// [Axe]!", length 9. Incomplete tags are copied through unchanged.
int ReduceLinkTags(char* text) {
    if (text == nullptr) return 0;
    size_t r = 0, w = 0;
    const size_t n = strlen(text);
    while (r < n) {
        LinkTag tag;
        if (IsLinkTag(text + r) && ParseLinkTag(text + r, n - r, &tag) && tag.found) {
            const char* name = text + r + tag.nameStart;
            int a = 0, b = tag.nameLength;
            const void* open = std::memchr(name, '[', static_cast<size_t>(tag.nameLength));
            // If the name has a '[', only the part from it through the next ']' is kept, brackets
            // included; without a ']' the rest of the name is kept.
            if (open != nullptr) {
                a = static_cast<int>(static_cast<const char*>(open) - name);
                const void* close = std::memchr(name + a, ']', static_cast<size_t>(tag.nameLength - a));
                b = close ? static_cast<int>(static_cast<const char*>(close) - name) + 1 : tag.nameLength;
            }
            std::memmove(text + w, name + a, static_cast<size_t>(b - a));  // w <= r: never ahead
            w += static_cast<size_t>(b - a);
            r += static_cast<size_t>(tag.end);
            continue;
        }
        text[w++] = text[r++];
    }
    text[w] = '\0';
    return static_cast<int>(w);
}

// ---- emotes ----

EmoteTable::EmoteTable() = default;
EmoteTable::~EmoteTable() = default;

int EmoteTable::Load() {
    WFile::OpenDataFile("emote.dat");
    int loaded = 0;
    for (int k = 0; k < kCount; ++k) {
        char path[32];
        // File numbers start at 1 and slots at 0, so slot 5 comes from emote/06.tca.
        std::snprintf(path, sizeof path, "emote/%02d.tca", k + 1);
        auto anim = std::make_unique<TcaAnimation>();
        anim->Load(path, 0, 0);
        Set(k, std::move(anim));
        // Counts only animations that ended up with frames; a slot without them stays unusable
        // through HasFrames.
        if (HasFrames(k)) ++loaded;
    }
    tick_ = 0;
    return loaded;
}

void EmoteTable::Free() {
    for (int k = 0; k < kCount; ++k) Set(k, nullptr);
    tick_ = 0;
}

void EmoteTable::Set(int n, std::unique_ptr<TcaAnimation> animation) {
    if (n < 0 || n >= kCount) return;
    anims_[n] = std::move(animation);
    // The frame restarts at 0 because the old index could lie beyond the new animation's last
    // frame.
    frames_[n] = 0;
}

bool EmoteTable::HasFrames(int n) const {
    return n >= 0 && n < kCount && anims_[n] != nullptr && anims_[n]->frameCount > 0;
}

// Frames move on one call in four, when tick_ is 0, and each animation wraps at its own frame
// count.
void EmoteTable::Step() {
    if (tick_ == 0) {
        for (int k = 0; k < kCount; ++k) {
            if (!HasFrames(k)) continue;
            if (++frames_[k] >= anims_[k]->frameCount) frames_[k] = 0;
        }
    }
    tick_ = (tick_ + 1) % 4;
}

bool EmoteCodeAt(const char* text, size_t n, const EmoteTable* table, int* number, int* length) {
    if (text == nullptr || n < 2 || text[0] != '#' || text[1] < '0' || text[1] > '9') return false;
    int v = text[1] - '0', len = 2;
    // A second digit is always taken when present: "#5a" is 5 with length 2, "#123" is 12 with
    // length 3. If the two-digit number has no frames, the code is refused without trying the
    // first digit alone.
    if (n > 2 && text[2] >= '0' && text[2] <= '9') {
        v = v * 10 + (text[2] - '0');
        len = 3;
    }
    if (table == nullptr || !table->HasFrames(v)) return false;
    if (number) *number = v;
    if (length) *length = len;
    return true;
}

// Replaces '+' and '*' tags by their names, brackets included, and leaves '#' tags alone.
void StripChatLinks(char* text) {
    if (text == nullptr) return;
    size_t i = 0;
    while (text[i] != 0) {
        if (text[i] != '\t' || (text[i + 1] != '+' && text[i + 1] != '*')) {
            ++i;
            continue;
        }
        char closer = text[i + 1] == '+' ? '-' : '/';
        char* start = text + i + 2;
        char* end = std::strchr(start, closer);
        char* comma = std::strchr(start, ',');
        char* equals = comma ? std::strchr(comma + 1, '=') : nullptr;
        if (end == nullptr || comma == nullptr || equals == nullptr || comma > end || equals > end) {
            // A tag whose comma, '=' or closer is absent or out of order ends the text at its TAB,
            // dropping everything after it.
            text[i] = 0;
            return;
        }
        size_t nameLength = size_t(equals - comma - 1);
        std::memmove(text + i, comma + 1, nameLength);
        // The tail moves with its terminating NUL, after the name is in place. The scan then
        // resumes behind the name, so the name is not searched for tags.
        std::memmove(text + i + nameLength, end + 1, std::strlen(end + 1) + 1);
        i += nameLength;
    }
}
