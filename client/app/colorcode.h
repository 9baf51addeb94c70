#pragma once

// In-band colour codes of displayed texts (ESC = 27), tried in this order:
//   ESC "[1;3" N "m"   7 bytes, bright colour N
//   ESC "[2;37;0m"     9 bytes, back to the caller's colour
//   ESC "[3" N "m"     5 bytes, dim colour N
//   ESC letter         2 bytes; the letter is A-Z, a-z, '[' or ']'
// A code counts only when all its bytes lie inside the text.
constexpr char kEsc = 27;

// Byte length of the colour code at text, 0 when text does not start with one.
int ColorCodeLength(const char* text);
