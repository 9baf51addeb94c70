#pragma once
#include <cstddef>

// Copies a colour-coded GBK text into destination (destinationSize bytes, cleared
// first), inserting LF where a line must break. A line holds lineWidth + 1 single bytes
// counted by their index in the text (a double-byte character must start before the
// limit); colour codes take no width and an LF of the text ends a line without moving the
// limit. When lineLimit lines (0: no limit) are reached the page ends in "..." and the
// result is the position in text where the next page starts. The result is null when
// the whole text was copied, the text is empty, or the destination is full. Never splits
// a double-byte character or a colour code, and always leaves a terminating zero.
const char* WrapColorText(char* destination, size_t destinationSize, const char* text, int lineWidth,
                          int lineLimit);

// The decimal text of number with separator between groups of groupLength digits
// ("1,234,567"); a minus sign stays in front of the first group. Returns destination,
// or null when destination is null or the text does not fit in destinationSize bytes
// with its terminating zero (destination then left empty).
char* FormatGroupedNumber(int number, char* destination, size_t destinationSize, int groupLength,
                          const char* separator);
