#pragma once
#include <string>
#include <string_view>

// Conversions at the edges of the program (SDL, fonts, clipboard, terminal): inside,
// every text is GBK (Big5 in the traditional-Chinese display mode). Bytes that do not
// convert become '?' so a bad text never stops the conversion.
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);
std::string Big5ToUtf8(std::string_view big5);
std::string Utf8ToBig5(std::string_view utf8);
