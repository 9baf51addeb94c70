#pragma once
// The rectangles of a window's listed parts, for the tests that check a window fits: where a
// part stands, and which parts overlap.
#include <sstream>
#include <string>
#include <vector>

#include "ui/gamewindow.h"

struct PartBox {
    int x, y, w, h;
    bool Overlaps(const PartBox& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    bool Holds(const PartBox& o) const { return o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h; }
};

inline PartBox BoxOf(const WindowPart& p) { return {p.x, p.y, p.width, p.height}; }

// A part by its name (GBK, as the window keeps it) and its rectangle in the window.
inline std::string Where(const WindowPart& p) {
    std::ostringstream s;
    s << p.name << " (" << p.x << "," << p.y << " " << p.width << "x" << p.height << ")";
    return s.str();
}

// "A overlaps B" for each two parts that overlap, unless one is a holder that holds the other.
inline std::vector<std::string> OverlapFaults(const WindowParts& parts) {
    std::vector<std::string> out;
    for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = i + 1; j < parts.size(); ++j) {
            const WindowPart& a = parts[i];
            const WindowPart& b = parts[j];
            const PartBox ba = BoxOf(a), bb = BoxOf(b);
            if (!ba.Overlaps(bb)) continue;
            if ((a.holder && ba.Holds(bb)) || (b.holder && bb.Holds(ba))) continue;
            out.push_back(Where(a) + " overlaps " + Where(b));
        }
    return out;
}
