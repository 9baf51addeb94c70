#pragma once
#include <cstddef>
#include <cstdint>

#include "core/globals.h"

// Display text conversion.
//
// Every text in the client, in its files and on the wire is GBK. In the traditional-
// Chinese display mode texts are shown as Big5: received texts are converted before they
// are stored, labels when they are drawn, typed texts back to GBK before they are sent.
// With the mode off every conversion hands its input back unchanged.

// The two code tables, GBK to Big5 and Big5 to GBK.
//
// A double-byte code (lead, trail) with lead 0x81..0xFE and trail 0x40..0xFE has the entry
// (lead - 0x81) * 191 + (trail - 0x40). An entry holds the target code as two bytes in
// text order; two zero bytes mean the code has no counterpart.
class GbkBig5Table {
public:
    static constexpr int kRows = 126;
    static constexpr int kColumns = 191;
    static constexpr int kEntries = kRows * kColumns;  // 24066
    static constexpr size_t kFileBytes = kEntries * 2;  // 48132

    // Reads "t_gbktob5.txt" and "t_b5togbk.txt" from the working directory. A missing
    // file leaves its table empty; when the first cannot be opened the second is not read.
    GbkBig5Table();

    // Convert a 0-terminated text in place; the length never changes. A pair without a
    // counterpart, or outside the tables' range, keeps its bytes.
    void ToBig5(char* text) const;
    void ToGbk(char* text) const;

    // Index of a pair in a table, or -1 outside lead 0x81..0xFE / trail 0x40..0xFE.
    static int IndexOf(uint8_t lead, uint8_t trail);

private:
    using Table = uint8_t[kEntries][2];
    static void Convert(const Table& table, char* text);
    static bool LoadTable(const char* name, Table& table);

    Table gbkToBig5_;
    Table big5ToGbk_;
};

// The traditional-Chinese display flag ([LOGIN] System), set once at start.
void SetTraditionalDisplay(bool on);
bool TraditionalDisplay();

// Ring of ten 512-byte buffers shared by ToDisplayText and ToServerText: a returned copy
// stays valid until ten more ring conversions have been made.
constexpr int kConversionRingSize = 10;
constexpr size_t kConversionBufferSize = 512;

// The text to show: the text itself with the flag clear; otherwise a Big5 copy of at most
// 511 bytes in the next ring buffer.
const char* ToDisplayText(const char* text);
char* ToDisplayText(char* text);

// The text to send: the text itself with the flag clear; otherwise a GBK copy of at most
// 511 bytes of a typed (Big5) text in the next ring buffer.
const char* ToServerText(const char* text);
char* ToServerText(char* text);

// With the flag set converts the text to Big5 in place and returns 1; otherwise leaves
// it and returns 0. ToDisplayTextInPlace is the same, under the name the receivers use.
int ToBig5InPlace(char* text);
int ToDisplayTextInPlace(char* text);

// Frees the ring (at shut-down); a later conversion makes it again.
void FreeConversionRing();

// True when the text holds an unassigned or blank GBK symbol (the full-width space among
// them). With replace set the first such pair becomes "--".
bool CheckGbkSymbols(char* text, bool replace);
bool CheckGbkSymbols(const char* text);

// The one bounded copy of a GBK text into a fixed field: at most size - 1 bytes and at
// most length bytes of the text (a record's field may lack a terminator), never half of
// a two-byte character (a lead byte without its second byte is left out); always
// terminated. A null text copies as empty; the text may overlap the field. Returns the
// bytes copied.
size_t CopyGbkText(char* out, size_t size, const char* text, size_t length = SIZE_MAX);

// The byte length of at most max bytes of text that ends on a character boundary (a byte
// of 0x80 or more leads a two-byte character).
size_t GbkCutLength(const char* text, size_t max);
