/*
 * Turns a raw byte buffer of text lines into consecutive cost rows, so a row's index is the number
 * of valid lines before it.
 */
#include "model/skillcosts.h"

#include <cstdio>


int SkillCostTable::Parse(const uint8_t* data, size_t size) {
    for (Row& r : rows) r = Row();
    filled = 0;
    size_t i = 0;
    while (i < size) {
        // One line, at most 1000 bytes; the rest of a longer line counts as the next.
        char line[1001];
        size_t n = 0;
        while (i < size && data[i] != '\r' && data[i] != '\n' && data[i] != 0xFF && n < sizeof line - 1)
            line[n++] = static_cast<char>(data[i++]);
        line[n] = 0;
        while (i < size && (data[i] == '\r' || data[i] == '\n' || data[i] == 0xFF)) ++i;
        int experience = 0, money = 0;
        // A blank or broken line leaves no gap: "120,50", "x", "130,60" fill rows 0 and 1.
        if (std::sscanf(line, "%d,%d", &experience, &money) != 2) continue;
        if (filled >= kRows) continue;
        rows[filled].experience = experience;
        rows[filled].money = money;
        ++filled;
    }
    return filled;
}
