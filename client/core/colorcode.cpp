/*
 * Recognises colour codes embedded in displayed text and tells how many bytes a code takes and
 * what it does to the colour. The Make functions build one lookup table per dialect at compile
 * time, and the accessors hand these constants out. ParseColorCodeIn tries the ANSI forms, then
 * the byte after ESC, and for text that starts with '^' the vip form; a length of 0 means no code.
 * ParseColorCode and ColorCodeLength do the same with the application's dialect.
 */
#include "core/colorcode.h"

namespace {

// Entry 0 only fills the place: Ansi keeps the current colour for bright 0.
constexpr uint32_t kBright[8] = {0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
constexpr uint32_t kDim[8] = {0x000000, 0x7F0000, 0x007F00, 0x7F7F00, 0x00007F, 0x7F007F, 0x007F7F, 0xBFBFBF};

struct Letter {
    char c;
    uint32_t colour;
};
constexpr Letter kLetters[] = {
    {'B', 0x0000FF}, {'b', 0x00007F}, {'C', 0x00FFFF}, {'c', 0x007F7F}, {'G', 0x00FF00}, {'g', 0x007F00},
    {'K', 0x7F7F7F}, {'k', 0x000000}, {'M', 0xFF00FF}, {'m', 0x7F007F}, {'R', 0xFF0000}, {'r', 0x7F0000},
    {'W', 0xFFFFFF}, {'w', 0xBFBFBF}, {'Y', 0xFFFF00}, {'y', 0x7F7F00},
};

constexpr bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

constexpr void Set(ColorEntry* table, int c, ColorOp op, uint32_t colour = 0) {
    table[static_cast<uint8_t>(c)] = ColorEntry{op, colour};
}

// Letters keep the colour unless the table gives one; N goes back to the caller's colour.
constexpr void AddLetters(ColorDialect& d, bool pink) {
    // Every letter becomes a code that keeps the colour, and the following calls overwrite some of
    // them, so this loop has to run first.
    for (int c = 0; c < 256; ++c)
        if (IsLetter(c)) Set(d.pair, c, ColorOp::Keep);
    for (const Letter& l : kLetters) Set(d.pair, l.c, ColorOp::Set, l.colour);
    Set(d.pair, 'N', ColorOp::Default);
    if (pink) Set(d.pair, 'p', ColorOp::Set, 0xF076FC);
}

constexpr void AddVip(ColorDialect& d) {
    d.vip = true;
    for (int c = 0; c < 256; ++c)
        if (IsLetter(c)) Set(d.vipLetter, c, ColorOp::Keep);
    // Only capitals other than 'K' set a colour here. 'r', 'K' and 'N' after "^vip*" are still
    // codes, but keep the current colour.
    for (const Letter& l : kLetters)
        if (l.c >= 'A' && l.c <= 'Z' && l.c != 'K') Set(d.vipLetter, l.c, ColorOp::Set, l.colour);
}

constexpr ColorDialect MakeApp() {
    ColorDialect d{};
    AddLetters(d, true);
    Set(d.pair, '[', ColorOp::Keep);
    Set(d.pair, ']', ColorOp::Keep);
    return d;
}

constexpr ColorDialect MakeButton() {
    ColorDialect d{};
    // The table has no entry for '[' either, so a button takes a whole ANSI sequence for no code
    // at all.
    d.ansi = false;
    AddLetters(d, true);
    return d;
}

constexpr ColorDialect MakeMessageLog() {
    ColorDialect d{};
    // The range goes in first and the calls below overwrite parts of it; the other way round,
    // letters with a colour would fall back to Keep. '[' and ']' lie inside the range and are
    // codes here too.
    for (int c = ':'; c <= 0x7F; ++c) Set(d.pair, c, ColorOp::Keep);
    AddLetters(d, false);
    Set(d.pair, 'e', ColorOp::Set, 0xFAD67E);
    Set(d.pair, ':', ColorOp::Set, 0xEAEAEA);
    AddVip(d);
    return d;
}

constexpr ColorDialect MakeChatLog() {
    ColorDialect d{};
    AddLetters(d, false);
    Set(d.pair, 'e', ColorOp::Set, 0xFAD67E);
    Set(d.pair, ':', ColorOp::Set, 0xEAEAEA);
    Set(d.pair, '[', ColorOp::UnderlineOn);
    Set(d.pair, ']', ColorOp::UnderlineOff);
    AddVip(d);
    return d;
}

constexpr ColorDialect MakeAnsiLog() {
    ColorDialect d{};
    // Starts at 1 because byte 0 ends the text and must never count as part of a code.
    for (int c = 1; c < 256; ++c) Set(d.pair, c, ColorOp::Keep);
    AddLetters(d, true);
    return d;
}

constexpr ColorDialect MakeTooltip() {
    ColorDialect d{};
    d.ansiDigitOnly = true;
    AddLetters(d, true);
    return d;
}

// The bytes of a pattern in which '?' is any byte but the terminator; nothing is read past
// the first zero or n.
bool Matches(const char* text, size_t n, const char* pattern, char* wild) {
    size_t i = 0;
    // The bounds are tested before text[i] is read, and a zero byte ends the match even where the
    // pattern has '?'. *wild may be written although a later byte fails, so it has a meaning only
    // when the result is true.
    for (; pattern[i] != '\0'; ++i) {
        if (i >= n || text[i] == '\0') return false;
        if (pattern[i] == '?') {
            *wild = text[i];
        } else if (text[i] != pattern[i]) {
            return false;
        }
    }
    return true;
}

// Bright '3' sets 0xFFFF00, bright '0' keeps the colour, and dim '0' sets black. '8' is still a
// code of full length that keeps the colour; so is 'x', unless digitOnly is set, when the result
// is empty.
ColorCodeInfo Ansi(int length, const uint32_t* table, char n, bool digitOnly) {
    if (digitOnly && (n < '0' || n > '9')) return {};
    ColorCodeInfo r{length, ColorOp::Keep, 0};
    int k = n - '0';
    if (k >= 0 && k <= 7 && !(table == kBright && k == 0)) {
        r.op = ColorOp::Set;
        r.colour = table[k];
    }
    return r;
}

}  // namespace

const ColorDialect& AppColors() {
    // With constinit the table must be a compile-time constant, so the first call has nothing to
    // build.
    static constinit const ColorDialect dialect = MakeApp();
    return dialect;
}
const ColorDialect& ButtonColors() {
    static constinit const ColorDialect dialect = MakeButton();
    return dialect;
}
const ColorDialect& MessageLogColors() {
    static constinit const ColorDialect dialect = MakeMessageLog();
    return dialect;
}
const ColorDialect& ChatLogColors() {
    static constinit const ColorDialect dialect = MakeChatLog();
    return dialect;
}
const ColorDialect& AnsiLogColors() {
    static constinit const ColorDialect dialect = MakeAnsiLog();
    return dialect;
}
const ColorDialect& TooltipColors() {
    static constinit const ColorDialect dialect = MakeTooltip();
    return dialect;
}

ColorCodeInfo ParseColorCodeIn(const char* text, size_t n, const ColorDialect& d) {
    if (text == nullptr || n == 0 || text[0] == '\0') return {};
    char wild = 0;
    if (text[0] == kEsc) {
        if (d.ansi) {
            // The pattern is 6 bytes and the ESC before it makes 7. If Ansi refuses N, the search
            // goes on to the two-byte codes instead of giving up.
            if (Matches(text + 1, n - 1, "[1;3?m", &wild)) {
                ColorCodeInfo r = Ansi(7, kBright, wild, d.ansiDigitOnly);
                if (r.length) return r;
            }
            if (Matches(text + 1, n - 1, "[2;37;0m", &wild)) return {9, ColorOp::Default, 0};
            if (Matches(text + 1, n - 1, "[3?m", &wild)) {
                ColorCodeInfo r = Ansi(5, kDim, wild, d.ansiDigitOnly);
                if (r.length) return r;
            }
        }
        if (n < 2 || text[1] == '\0') return {};
        const ColorEntry& e = d.pair[static_cast<uint8_t>(text[1])];
        if (e.op == ColorOp::None) return {};
        return {2, e.op, e.colour};
    }
    // Matched from the '^' itself, so the 6 bytes are the five of "^vip*" and the letter.
    if (d.vip && text[0] == '^' && Matches(text, n, "^vip*?", &wild)) {
        const ColorEntry& e = d.vipLetter[static_cast<uint8_t>(wild)];
        if (e.op != ColorOp::None) return {6, e.op, e.colour};
    }
    return {};
}

int ParseColorCode(const char* text, uint32_t defaultColour, uint32_t* colour) {
    ColorCodeInfo code = ParseColorCodeIn(text, AppColors());
    if (colour != nullptr) *colour = code.op == ColorOp::Set ? code.colour : defaultColour;
    // A two-byte code returns 1, the smallest value a code can give, so 0 clearly means there was
    // none.
    return code.length > 0 ? code.length - 1 : 0;
}

int ColorCodeLength(const char* text) { return ParseColorCodeIn(text, AppColors()).length; }
