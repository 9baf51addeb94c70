#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/textstamp.h"

class EmoteTable;

// Wraps an appended text into the fixed-width lines of the log controls. Colour codes,
// link tags and emote codes stay in their text form; every copy into a line is checked
// against the line's room first, so no text (however full of codes or long tags) writes
// past a line.
struct LogLineRules {
    int columns = 0;    // half-width cells of a line
    int lineWidth = 0;  // bytes of a line buffer without its terminator
    bool chatLog = false;  // the chat log's rules: marker byte, "^vip*" codes stored as
                           // ESC + letter, tags wrapped a column early with the colour
                           // carried, raised emotes only in '#' messages, no empty line
                           // after a text that ends a full line
    const EmoteTable* emotes = nullptr;
};

struct LogLine {
    std::string text;  // the stored bytes (after the marker byte in the chat log)
    bool raised = false;  // holds an emote below 89 drawn raised
};

// Splits text (zero-terminated, at most maxBytes read) into lines. The text of a line is
// at most lineWidth - 1 bytes counting the chat log's marker byte; a double-byte
// character and a link tag never straddle two lines.
std::vector<LogLine> BuildLogLines(const char* text, size_t maxBytes, const LogLineRules& rules);

// Byte length of a colour code stored by the logs at text: the three ANSI forms, or ESC
// and a letter, ':', '[' or ']'; 0 otherwise.
int StoredColorCodeLength(const char* text, size_t n);

// The channel name of a channel picture (89..98) for saved logs; null for other numbers.
const char* ChannelPictureName(int emote);

// A saved log line: channel pictures "#NN" (89..98) at the token "[" + byte + number
// become their names, colour codes go, everything else stays.
std::string LogLineToPlainText(const char* line, size_t n);

class WCanvas;
class WFont;
class WBitmap;
struct ColorDialect;

// How a stored log line is drawn.
struct LogDrawStyle {
    const ColorDialect* dialect = nullptr;
    uint32_t defaultColour = 0xFFFFFF;
    bool shadow = false;        // black copy one pixel right and down
    bool gridFromLeft = true;   // the pen keeps to left + columns x half the font height
    int emoteAdvance = 48;      // 0: the frame width rounded up to a multiple of 7
    int raise = 16;             // pixels an emote below 89 is lifted
    int fadeAlpha = 0;          // > 0: a black backing cell per half-width column
    const WBitmap* backing = nullptr;
    bool drawGlyphs = true;     // false: only the backing (faded lines)
};

// Where a line's first runs between emotes found their kept pictures: a line drawn again
// from the same bytes, style and font finds them without hashing its text.
struct LogLineMemos {
    static constexpr int kRuns = 4;
    TextStampCache::Memo runs[kRuns];
};

// Draws one stored line from (x, y); returns the half-width columns drawn. Memos, when
// given, are read and noted for the line's runs.
int DrawLogLine(WCanvas* canvas, WFont* font, const EmoteTable* emotes, const char* text, size_t n, int x, int y,
                const LogDrawStyle& style, LogLineMemos* memos = nullptr);

// Walks a stored line for a hit at pixel offset dx from its left edge: the byte offset
// of the character, tag start or emote there. Complete tags take their name length in
// half cells; a double-byte character a full cell, others half (emote codes count as
// their characters unless emoteCell > 0 gives them that width); colour codes nothing.
bool LogLineCharAt(const char* text, size_t n, int fontHeight, int dx, const ColorDialect& dialect,
                   const EmoteTable* emotes, int emoteCell, int* offset);

// The logs' font: height 12, width 6 from the shared font cache (the Big5 face in the
// traditional display); null when it cannot be made.
WFont* LogFont();
// The bytes the kept pictures of log lines hold, and the most they may hold.
size_t LogLineStampBytes();
constexpr size_t kLogLineStampBudget = size_t{2} << 20;
