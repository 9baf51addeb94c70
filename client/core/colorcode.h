#pragma once
#include <cstddef>
#include <cstdint>

// In-band colour codes of displayed texts (ESC = 27), tried in this order:
//   ESC "[1;3" N "m"   7 bytes, bright colour N
//   ESC "[2;37;0m"     9 bytes, back to the caller's colour
//   ESC "[3" N "m"     5 bytes, dim colour N
//   ESC letter         2 bytes; the letter is A-Z, a-z, '[' or ']'
// A code counts only when all its bytes lie inside the text.
constexpr char kEsc = 27;

// Byte length of the colour code at text, 0 when text does not start with one.
int ColorCodeLength(const char* text);

// Dialects: the drawers read the three ANSI forms (text buttons do not), but the controls grew their own
// tables for ESC and one byte, and the logs add "^vip*" and a letter (6 bytes). A dialect is
// one such table; ColorCodeLength reads the application's.

enum class ColorOp : uint8_t {
    None,          // not a code
    Keep,          // a code that leaves the colour as it is
    Set,           // the code's colour
    Default,       // back to the caller's colour
    UnderlineOn,   // chat log: ESC "["
    UnderlineOff,  // chat log: ESC "]"
};

struct ColorCodeInfo {
    int length = 0;  // bytes of the code; 0 when the text does not start with one
    ColorOp op = ColorOp::None;
    uint32_t colour = 0;  // 0xRRGGBB for Set
};

struct ColorEntry {
    ColorOp op = ColorOp::None;
    uint32_t colour = 0;
};

struct ColorDialect {
    bool ansi = true;            // the three ANSI forms
    bool ansiDigitOnly = false;  // N must be a digit (otherwise any byte but the terminator)
    bool vip = false;            // "^vip*" codes
    ColorEntry pair[256];        // ESC + byte
    ColorEntry vipLetter[256];   // "^vip*" + byte
};

// The application's drawers and the list control: letters, '[' and ']'.
const ColorDialect& AppColors();
// Text buttons: ESC and a letter only.
const ColorDialect& ButtonColors();
// The message log: ESC with any byte from ':' to 0x7F; "e", ":" and vip codes; "p" keeps.
const ColorDialect& MessageLogColors();
// The chat log: ESC with a letter, ':', '[' (underline on) or ']' (off); vip codes.
const ColorDialect& ChatLogColors();
// The ANSI text log: ESC with any byte is a code.
const ColorDialect& AnsiLogColors();
// The tooltip measurers and drawers: ESC and a letter; N of the ANSI forms a digit.
const ColorDialect& TooltipColors();

// The code at text, reading at most n bytes and never past a terminating zero.
ColorCodeInfo ParseColorCodeIn(const char* text, size_t n, const ColorDialect& dialect);
inline ColorCodeInfo ParseColorCodeIn(const char* text, const ColorDialect& dialect) {
    return ParseColorCodeIn(text, static_cast<size_t>(-1), dialect);
}
// The colour after a code: current for Keep and for the underline codes.
inline uint32_t ApplyColorCode(const ColorCodeInfo& code, uint32_t current, uint32_t callerColour) {
    switch (code.op) {
        case ColorOp::Set: return code.colour;
        case ColorOp::Default: return callerColour;
        default: return current;
    }
}

// The application's single-code parser: when text starts with a code, stores its colour
// (the default colour for the codes that go back to it or keep the colour) and returns the
// code's length minus one; otherwise stores the default colour and returns 0.
int ParseColorCode(const char* text, uint32_t defaultColour, uint32_t* colour);
