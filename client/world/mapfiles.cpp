/*
 * Fills a GameMap and a few plain lists from the raw bytes of a map's members. Binary layers are
 * copied cell by cell, while text is cut into lines and read by a bounded scanner.
 * ReadGroundMember has to run before ReadObjectMember: it sets the map's size and yields the
 * header by which the object rows are found. The block, area and tip readers loop over the map's
 * walk size, so that must be set as well. Short data is accepted: cells it does not reach get zero
 * in the tile layers and stay as they were in the others.
 */
#include "world/mapfiles.h"

#include <climits>
#include <cstring>
#include <string>

#include "core/formulas.h"
#include "core/sectionfile.h"
#include "world/gamemap.h"

namespace {

// Put together from single bytes, so neither the alignment of p nor the machine's byte order
// matters.
int32_t Le32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Reads one line the way the scanf formats of the map files do, but never past the line
// and never into an unbounded field; numbers that do not fit an int32 are clamped.
class LineScanner {
public:
    LineScanner(const char* begin, const char* end) : p_(begin), end_(end) {}

    void SkipSpace() {
        while (p_ < end_ && IsSpace(*p_)) ++p_;
    }
    // Skips no white space, unlike Int and Word: "( 3,4)" can be read, but "(3 ,4)" fails at the
    // comma.
    bool Literal(char c) {
        if (p_ >= end_ || *p_ != c) return false;
        ++p_;
        return true;
    }
    bool Int(int32_t* out) {
        SkipSpace();
        // Works on a copy of the position, so a failed read uses up white space but not a lone
        // sign.
        const char* q = p_;
        bool negative = false;
        if (q < end_ && (*q == '+' || *q == '-')) negative = *q++ == '-';
        if (q >= end_ || *q < '0' || *q > '9') return false;
        int64_t value = 0;
        // Past INT64_MAX / 16 further digits are consumed but not added, which keeps the
        // multiplication from overflowing. The value is then far beyond int32 and is clamped:
        // "99999999999999999999" gives 2147483647.
        for (; q < end_ && *q >= '0' && *q <= '9'; ++q)
            if (value <= INT64_MAX / 16) value = value * 10 + (*q - '0');
        if (negative) value = -value;
        *out = static_cast<int32_t>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
        p_ = q;
        return true;
    }
    // One word of non-space bytes (a zero byte ends it too).
    bool Word(std::string* out) {
        SkipSpace();
        const char* q = p_;
        while (q < end_ && !IsSpace(*q) && *q != '\0') ++q;
        if (q == p_) return false;
        out->assign(p_, q);
        p_ = q;
        return true;
    }

private:
    const char* p_;
    const char* end_;
};

// Calls body(begin, end) for each line of the text, without its line feed.
template <typename Body>
void MapFilesForEachLine(const char* text, size_t size, Body body) {
    const char* p = text;
    const char* end = text + size;
    while (p < end) {
        // A carriage return stays in the line, where the scanner takes it for white space. Text
        // after the last line feed still counts as a line.
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* lineEnd = lf ? lf : end;
        // A body that returns false ends the whole walk, not just its line.
        if (!body(p, lineEnd)) return;
        p = lf ? lf + 1 : end;
    }
}

// Rows of a layer laid out as the ".map" header says: the value of tile (x, y) when the
// member holds it, else 0.
void ReadTileRows(const uint8_t* data, size_t size, const GroundHeader& header, GameMap& map,
                  void (GameMap::*set)(int, int, int32_t)) {
    // The header comes from the data, so the offsets are computed in 64 bits, where row times
    // width cannot wrap.
    const uint64_t rowLength = header.w > 0 ? static_cast<uint64_t>(header.w) : 0;
    const int64_t rows = header.h > 0 ? header.h : 0;
    for (int y = 0; y < map.h; ++y) {
        for (int x = 0; x < map.w; ++x) {
            // Tiles without data are written as 0 rather than skipped, so no earlier value
            // survives.
            int32_t value = 0;
            if (static_cast<uint64_t>(x) < rowLength && y < rows) {
                // Rows are as long as the header says, whatever the map's width. With a header
                // width of 100, tile (3, 2) lies at 8 + 4 * 203 = 820.
                uint64_t offset = 8 + 4 * (static_cast<uint64_t>(y) * rowLength + static_cast<uint64_t>(x));
                if (offset + 4 <= size) value = Le32(data + offset);
            }
            (map.*set)(x, y, value);
        }
    }
}

void ReadCellBytes(const uint8_t* data, size_t size, GameMap& map, void (GameMap::*set)(int, int, int)) {
    const size_t cells = static_cast<size_t>(map.walkW) * static_cast<size_t>(map.walkH);
    // A walk size of zero gives n = 0, so the divisions by walkW below are never reached.
    const size_t n = size < cells ? size : cells;
    for (size_t i = 0; i < n; ++i) {
        // The cell keeps what it had; these layers are not cleared here.
        if (data[i] == 0) continue;
        (map.*set)(static_cast<int>(i % static_cast<size_t>(map.walkW)),
                   static_cast<int>(i / static_cast<size_t>(map.walkW)), data[i]);
    }
}

// Parses "(a,b,...)" of count numbers at p.
bool Group(const char* p, const char* end, int32_t* values, int count) {
    LineScanner s(p, end);
    if (!s.Literal('(')) return false;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !s.Literal(',')) return false;
        if (!s.Int(&values[i])) return false;
    }
    // No closing parenthesis is asked for, so surplus numbers are ignored: "(1,2,3,4)" read with
    // count 3 gives 1, 2, 3.
    return true;
}

}  // namespace

bool ReadGroundMember(const uint8_t* data, size_t size, GameMap& map, GroundHeader* header) {
    if (data == nullptr || size < 8) return false;
    GroundHeader h;
    h.w = Le32(data);
    h.h = Le32(data + 4);
    // Has to come before the rows, which are read for the map's size and not for the header's.
    map.SetSize(h.w, h.h);
    ReadTileRows(data, size, h, map, &GameMap::SetGroundCell);
    if (header) *header = h;
    return true;
}

bool ReadObjectMember(const uint8_t* data, size_t size, const GroundHeader& header, GameMap& map) {
    if (data == nullptr || size < 8) return false;
    // The member's own first eight bytes are skipped unread; the row length is that of the ground
    // header.
    ReadTileRows(data, size, header, map, &GameMap::SetObjectCell);
    return true;
}

void ReadBlockMember(const uint8_t* data, size_t size, GameMap& map) {
    if (data == nullptr) return;
    size_t offset = 8;
    for (int plane = 0; plane < 2; ++plane) {
        // Two bit planes follow each other: all rows for value 2, then all rows for value 1.
        const int value = plane == 0 ? 2 : 1;
        for (int y = 0; y < map.walkH; ++y) {
            // Every row starts on a new word of 15 cells, so 100 cells take 7 words.
            for (int x = 0; x < map.walkW; x += 15) {
                // Data that ends early stops the reading, and the blocks set so far stay.
                if (offset + 2 > size) return;
                const unsigned word = data[offset] | data[offset + 1] << 8;
                offset += 2;
                if ((word & 0x7FFF) == 0) continue;
                // Bit 14 is the leftmost cell: at x = 30 the word 0x4001 marks cells 30 and 44.
                // Bit 15 is ignored.
                for (int b = 14; b >= 0; --b)
                    if (word & (1u << b)) map.SetBlock(x + 14 - b, y, value);
            }
        }
    }
}

void ReadAreaMember(const uint8_t* data, size_t size, GameMap& map) {
    if (data) ReadCellBytes(data, size, map, &GameMap::SetAreaId);
}

void ReadTipMember(const uint8_t* data, size_t size, GameMap& map) {
    if (data) ReadCellBytes(data, size, map, &GameMap::SetTipZone);
}

void ReadAreaNames(const char* text, size_t size, GameMap& map) {
    // Cleared before the null test, so a map without names does not keep those of the one before.
    std::memset(map.areaNames, 0, sizeof map.areaNames);
    if (text == nullptr) return;
    SectionFile file;
    file.LoadText(text, size);
    for (int i = 0; i < GameMap::kAreaNames; ++i) {
        char* name = map.areaNames[i];
        // Keys count from 1 and entries from 0: key "1" fills areaNames[0].
        if (!file.GetValue("area", std::to_string(i + 1).c_str(), name, GameMap::kAreaNameBytes)) continue;
        TrimBrokenDbcsTail(name);
    }
}

std::vector<SoundLine> ParseSoundLines(const char* text, size_t size) {
    std::vector<SoundLine> lines;
    if (text == nullptr) return lines;
    MapFilesForEachLine(text, size, [&](const char* begin, const char* end) {
        LineScanner s(begin, end);
        SoundLine line;
        // "(12,34) 5" gives x 12, y 34 and sound 5, and text after that is ignored. A line that
        // breaks the pattern anywhere is left out.
        if (s.Literal('(') && s.Int(&line.x) && s.Literal(',') && s.Int(&line.y) && s.Literal(')') &&
            s.Int(&line.soundId))
            lines.push_back(line);
        return true;
    });
    return lines;
}

AniMember ParseAniMember(const char* text, size_t size) {
    AniMember member;
    if (text == nullptr) return member;
    const char* p = text;
    const char* end = text + size;
    if (p < end && *p == '#') {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', size));
        LineScanner s(p, lf ? lf : end);
        int32_t value;
        while (member.ids.size() < 10) {
            if (!member.ids.empty()) s.SkipSpace();
            if (!s.Literal('#') || !s.Int(&value)) break;
            member.ids.push_back(value);
        }
        // The '#' line is used up even when no number could be read from it, so it is never taken
        // for an area.
        p = lf ? lf + 1 : end;
    }
    MapFilesForEachLine(p, static_cast<size_t>(end - p), [&](const char* begin, const char* lineEnd) {
        const char* opens[6];
        int openCount = 0;
        // Six parentheses are enough for the rectangle and at most five creatures; later ones are
        // ignored.
        for (const char* q = begin; q < lineEnd && openCount < 6; ++q)
            if (*q == '(') opens[openCount++] = q;
        AniArea area;
        int32_t rect[4];
        LineScanner s(begin, lineEnd);
        if (openCount == 0 || !s.Int(&area.shape) || !Group(opens[0], lineEnd, rect, 4)) return true;
        area.x1 = rect[0], area.y1 = rect[1], area.x2 = rect[2], area.y2 = rect[3];
        for (int i = 1; i < openCount; ++i) {
            int32_t c[3];
            // A malformed group is dropped alone; the area and its other creatures stay.
            if (Group(opens[i], lineEnd, c, 3)) area.creatures.push_back({c[0], c[1], c[2]});
        }
        member.areas.push_back(std::move(area));
        // Stops after the tenth area; rejected lines do not count towards it.
        return member.areas.size() < 10;
    });
    return member;
}

std::vector<PositionLine> ParsePositionLines(const char* text, size_t size, size_t max) {
    std::vector<PositionLine> lines;
    if (text == nullptr) return lines;
    MapFilesForEachLine(text, size, [&](const char* begin, const char* end) {
        LineScanner s(begin, end);
        PositionLine line;
        if (!s.Int(&line.id)) return true;
        s.SkipSpace();
        if (!(s.Literal('(') && s.Int(&line.x) && s.Literal(',') && s.Int(&line.y) && s.Literal(')') &&
              s.Word(&line.name)))
            return true;
        if (lines.size() < max) {
            // At most 39 bytes, never half of a two-byte character.
            size_t keep = 0;
            // Twenty two-byte characters are 40 bytes: nineteen of them fill 38, and the next
            // would pass 39, so the name is cut at 38. A lead byte without its partner at the end
            // is dropped too.
            while (keep < line.name.size()) {
                size_t step = static_cast<unsigned char>(line.name[keep]) >= 0x80 ? 2 : 1;
                if (keep + step > 39 || keep + step > line.name.size()) break;
                keep += step;
            }
            line.name.resize(keep);
            lines.push_back(std::move(line));
        }
        return true;
    });
    return lines;
}
