/*
 * Loads the figure draw-order tables from text files into flat byte arrays and turns a figure's
 * state into a list of layer indexes. The constructor picks one of two model sets by whether the
 * first file opens, and that choice decides which tables are filled and which look-up finds data.
 * File lines count animations and directions from 1, while the tables and accessors count from 0,
 * so both parsers and look-ups subtract one. Each look-up first sets entry 0 to 0, then folds the
 * action, direction and row onto the cells the tables use before it reads a byte and expands it
 * into an order.
 */
#include "world/charorder.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "core/formulas.h"
#include "platform/winpath.h"

CharDrawOrder* g_CharDrawOrder = nullptr;

namespace {

bool g_alternativeModelSet = false;

// The table row an action (a = animation + 1) reads: actions 1-4 and 9 share the rows of
// other figure states.
int RemapRow(int a, int row) {
    // For example, action 1 with row 5 reads row 1 and with row 4 reads row 3, while rows 1 and 3
    // stay as they are.
    if (a == 1 || a == 2) {
        if (row == 0 || row == 2 || row == 5 || row == 6) return 1;
        if (row == 4) return 3;
    } else if (a == 3) {
        return 1;
    } else if (a == 4) {
        return 0;
    } else if (a == 9) {
        if (row == 2) return 1;
        if (row == 5 || row == 6) return 0;
    }
    // Rows above 6 come through here unchanged except for actions 3 and 4, whose result is fixed,
    // so the caller still has to check the range after remapping.
    return row;
}

// The whole of a loose file of the game folder; false when it cannot be opened.
bool ReadTextFile(const char* name, std::string* out) {
    std::FILE* f = OpenFile(name, "r");
    if (f == nullptr) return false;
    char buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->append(buffer, n);
    std::fclose(f);
    return true;
}

// Calls take(numbers) for every line of the text that begins with `count` decimal
// numbers (the rest of the line is not looked at). Numbers outside the int range make
// the line unusable. Returns the lines taken.
template <int count, typename Take>
int ForEachLine(const char* text, size_t size, Take take) {
    if (text == nullptr) return 0;
    int taken = 0;
    const char* p = text;
    const char* end = text + size;
    std::string line;
    while (p < end) {
        const char* eol = p;
        while (eol < end && *eol != '\n') ++eol;
        line.assign(p, eol);  // a terminated copy: strtol must not run past the line
        p = eol < end ? eol + 1 : end;
        int values[count];
        const char* at = line.c_str();
        int got = 0;
        for (; got < count; ++got) {
            char* next = nullptr;
            // strtoll reports overflow only through errno and never clears it, so a stale ERANGE
            // would reject a good number.
            errno = 0;
            const long long v = std::strtoll(at, &next, 10);
            if (next == at || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) break;
            values[got] = static_cast<int>(v);
            at = next;
        }
        // A short or unreadable line is dropped whole, so take never sees values that were not
        // filled in.
        if (got < count) continue;
        if (take(values)) ++taken;
    }
    return taken;
}

// Writes without a bounds check: the caller's array must hold from plus the number of values.
void SetTo(int32_t* order, std::initializer_list<int32_t> values, int from) {
    int i = from;
    for (int32_t v : values) order[i++] = v;
}

}  // namespace

bool AlternativeModelSet() { return g_alternativeModelSet; }
void SetAlternativeModelSet(bool on) { g_alternativeModelSet = on; }

CharDrawOrder::CharDrawOrder(Empty)
    : partFlags_(kPartFlagBytes, 0), order1_(kOrder1Bytes, 0), order2a_(kOrder2Bytes, 0), order2b_(kOrder2Bytes, 0),
      partCodes_{10000, 10100, 10200, 10300} {
    // Fills indexes 4 to 17 in pairs: 20000 and 20100 for k = 0, up to 80000 and 80100 for k = 6.
    // The position of a code in this list is its part index in the flag table.
    for (int k = 0; k < 7; ++k) {
        partCodes_[4 + 2 * k] = 20000 + 10000 * k;
        partCodes_[5 + 2 * k] = 20100 + 10000 * k;
    }
}

CharDrawOrder::CharDrawOrder() : CharDrawOrder(Empty{}) {
    std::string text;
    const bool alternative = ReadTextFile("char\\order1.dat", &text);
    // Set in both cases, so constructing again after the file has gone switches the process back
    // to the classic set.
    SetAlternativeModelSet(alternative);
    if (alternative) {
        // Swapping with an empty vector gives the memory back, which clear() would not do. The
        // empty table then makes PartFlag return 0 and ReadPartFlags take nothing.
        std::vector<uint8_t>().swap(partFlags_);  // the alternative set never looks up part codes
        ReadOrder1(text.data(), text.size());
        text.clear();
        if (ReadTextFile("char\\order2.dat", &text)) ReadOrder2(text.data(), text.size());
        return;
    }
    if (ReadTextFile("char\\order.txt", &text)) ReadPartFlags(text.data(), text.size());
}

void CharDrawOrder::Release() {
    std::vector<uint8_t>().swap(partFlags_);
    std::vector<uint8_t>().swap(order1_);
    std::vector<uint8_t>().swap(order2a_);
    std::vector<uint8_t>().swap(order2b_);
}

// Row-major index with the direction varying fastest. It checks nothing, so callers must
// range-check first; the largest valid arguments (1, 2, 6, 10, 39, 7) give 147839, the last byte
// of the table.
size_t CharDrawOrder::Order1At(int g, int h, int row, int a, int frame, int d) {
    return ((((static_cast<size_t>(g) * kWeaponClasses + h) * kRows + row) * kAnimations + a) * kFrames + frame) *
               kDirections +
           d;
}

size_t CharDrawOrder::Order2At(int g, int row, int a, int frame, int d) {
    return (((static_cast<size_t>(g) * kRows + row) * kAnimations + a) * kFrames + frame) * kDirections + d;
}

size_t CharDrawOrder::PartAt(int part, int weaponClass, int a, int frame, int d) {
    return (((static_cast<size_t>(part) * kPartClasses + weaponClass) * kAnimations + a) * kFrames + frame) *
               kDirections +
           d;
}

int CharDrawOrder::PartIndex(int32_t partCode) const {
    for (int i = 0; i < kParts; ++i)
        if (partCodes_[i] == partCode) return i;
    return -1;
}

int CharDrawOrder::ReadOrder1(const char* text, size_t size) {
    if (order1_.empty()) return 0;
    return ForEachLine<7>(text, size, [&](const int* v) {
        // The weapon class is the sixth number on the line, although it is the second dimension of
        // the table.
        int g = v[0], row = v[1], a = v[2], frame = v[3], d = v[4], h = v[5];
        if (a < 1 || a > kAnimations) return false;
        // Frames are clamped rather than rejected: a line with frame 99 writes frame 39, and a
        // direction above 8 writes the last one. A later line for the same cell overwrites the
        // earlier one.
        frame = frame < 0 ? 0 : frame > kFrames - 1 ? kFrames - 1 : frame;
        if (d > kDirections) d = kDirections;
        if (d < 1 || g < 0 || g >= kGroups || h < 0 || h >= kWeaponClasses || row < 0 || row >= kRows) return false;
        order1_[Order1At(g, h, row, a - 1, frame, d - 1)] = static_cast<uint8_t>(v[6]);
        return true;
    });
}

int CharDrawOrder::ReadOrder2(const char* text, size_t size) {
    if (order2a_.empty()) return 0;
    return ForEachLine<7>(text, size, [&](const int* v) {
        int g = v[0], row = v[1], a = v[2], frame = v[3], d = v[4];
        if (a < 1 || a > kAnimations) return false;
        frame = frame < 0 ? 0 : frame > kFrames - 1 ? kFrames - 1 : frame;
        if (d > kDirections) d = kDirections;
        if (d < 1 || g < 0 || g >= kGroups || row < 0 || row >= kRows) return false;
        // One line fills the same cell of both tables, its sixth number going to the first and its
        // seventh to the second.
        const size_t at = Order2At(g, row, a - 1, frame, d - 1);
        order2a_[at] = static_cast<uint8_t>(v[5]);
        order2b_[at] = static_cast<uint8_t>(v[6]);
        return true;
    });
}

int CharDrawOrder::ReadPartFlags(const char* text, size_t size) {
    if (partFlags_.empty()) return 0;
    return ForEachLine<5>(text, size, [&](const int* v) {
        const int part = PartIndex(v[0]);
        // Class 99 in the file is stored as 19, the last class of the table.
        int weaponClass = v[1] == 99 ? 19 : v[1];
        const int a = v[2], frame = v[3], d = v[4];
        // Unlike the other two parsers this one clamps nothing, so a line with frame 40 is
        // skipped.
        if (part < 0 || weaponClass < 0 || weaponClass >= kPartClasses || a < 1 || a > kAnimations || frame < 0 ||
            frame >= kFrames || d < 1 || d > kDirections)
            return false;
        // Lines can only set a flag, so repeated lines change nothing and their order does not
        // matter.
        partFlags_[PartAt(part, weaponClass, a - 1, frame, d - 1)] = 1;
        return true;
    });
}

uint8_t CharDrawOrder::Order1(int g, int h, int row, int a, int frame, int d) const {
    // The empty test comes first because the tables can be freed while the object lives on. A
    // result of 0 is also a valid cell value, so callers cannot tell it from a failed look-up.
    if (order1_.empty() || g < 0 || g >= kGroups || h < 0 || h >= kWeaponClasses || row < 0 || row >= kRows ||
        a < 0 || a >= kAnimations || frame < 0 || frame >= kFrames || d < 0 || d >= kDirections)
        return 0;
    return order1_[Order1At(g, h, row, a, frame, d)];
}

uint8_t CharDrawOrder::Order2a(int g, int row, int a, int frame, int d) const {
    if (order2a_.empty() || g < 0 || g >= kGroups || row < 0 || row >= kRows || a < 0 || a >= kAnimations ||
        frame < 0 || frame >= kFrames || d < 0 || d >= kDirections)
        return 0;
    return order2a_[Order2At(g, row, a, frame, d)];
}

uint8_t CharDrawOrder::Order2b(int g, int row, int a, int frame, int d) const {
    if (order2b_.empty() || g < 0 || g >= kGroups || row < 0 || row >= kRows || a < 0 || a >= kAnimations ||
        frame < 0 || frame >= kFrames || d < 0 || d >= kDirections)
        return 0;
    return order2b_[Order2At(g, row, a, frame, d)];
}

uint8_t CharDrawOrder::PartFlag(int part, int weaponClass, int a, int frame, int d) const {
    if (partFlags_.empty() || part < 0 || part >= kParts || weaponClass < 0 || weaponClass >= kPartClasses ||
        a < 0 || a >= kAnimations || frame < 0 || frame >= kFrames || d < 0 || d >= kDirections)
        return 0;
    return partFlags_[PartAt(part, weaponClass, a, frame, d)];
}

void CharDrawOrder::GetOrderByPart(int32_t model, int32_t weaponCode, int32_t state, int32_t actionParam1, int frame,
                                   int direction, int32_t* order) const {
    if (order == nullptr) return;
    order[0] = 0;
    const int weaponClass = WeaponClassForCode(weaponCode, model);
    int a = AnimationForAction(state, actionParam1);
    // Only models 20000 and 20100 read their own cells for animation 8; the others share those of
    // animation 6.
    if (model != 20000 && model != 20100 && a == 8) a = 6;
    const int part = PartIndex(model);
    if (weaponClass < 0 || weaponClass >= kPartClasses || a < 1 || a > kAnimations || frame < 0 ||
        frame >= kFrames || direction < 0 || direction >= kDirections || part < 0)
        return;
    // The two orders differ only in whether layer 1 or layer 0 comes last.
    if (PartFlag(part, weaponClass, a - 1, frame, direction) == 0)
        SetTo(order, {4, 3, 2, 1, 0}, 0);
    else
        SetTo(order, {4, 3, 2, 0, 1}, 0);
}

void CharDrawOrder::GetOrder(int32_t bodySet, int32_t equipment, int32_t row, int32_t state, int32_t actionParam1,
                             int frame, int direction, int32_t* order) const {
    if (order == nullptr) return;
    order[0] = 0;
    // Maps 4 to 2, 5 to 1 and 6 to 0; directions 3 and 7 keep their own cells.
    if (direction == 4 || direction == 5 || direction == 6) direction = 6 - direction;
    int a = AnimationForAction(state, actionParam1);
    if (a == 5)
        a = 1;
    else if (a == 7 || a == 8 || a == 11)
        a = 6;
    else if (a == 10)
        a = 9;
    const int d = a - 1;
    // Rows up to 999 pass here on purpose of the later steps: remapping may still bring them into
    // the table, and the bow form accepts a raw row beyond it.
    if (row < 0 || row / 100 > 9 || d < 0 || d >= kAnimations || frame < 0 || frame >= kFrames || direction < 0 ||
        direction >= kDirections || bodySet < 1 || bodySet > 1999)
        return;
    const int g = bodySet / 1000;
    int h;
    int e = equipment;
    // Body set 1203 with equipment 1007 gives group 1 and equipment 7, which takes the bow form.
    // In group 0 the 1000 is not taken off.
    if (g == 1 && e > 1000) e -= 1000;
    if (e == 7 || e == 8) {
        GetOrderSpecial(g, row, d, frame, direction, order);
        return;
    }
    if (e == 5)
        h = 2;
    else if (e == 1 || (g == 0 && e == 3))
        h = 0;
    else
        h = 1;
    // Must come before the range check below: row 8 with action 3 becomes row 1 and gets an order,
    // while with action 6 it stays 8 and gets none.
    row = RemapRow(a, row);
    // The tables hold rows 0..6 only: a larger row has no order.
    if (row >= kRows) return;
    const uint8_t v = Order1(g, h, row, d, frame, direction);
    // Entries 0 and 1 are the same for every cell value and the switch fills 2 to 9, so the array
    // needs ten entries. A value above 5 leaves those eight as the caller had them.
    order[0] = 8;
    order[1] = 2;
    switch (v) {
        case 0: SetTo(order, {3, 1, 9, 5, 7, 4, 6, 0}, 2); break;
        case 1: SetTo(order, {9, 5, 7, 4, 6, 0, 3, 1}, 2); break;
        case 2: SetTo(order, {3, 1, 9, 5, 6, 0, 7, 4}, 2); break;
        case 3: SetTo(order, {9, 5, 6, 0, 7, 4, 3, 1}, 2); break;
        case 4: SetTo(order, {7, 3, 1, 9, 5, 6, 0, 4}, 2); break;
        case 5: SetTo(order, {7, 9, 5, 6, 0, 4, 3, 1}, 2); break;
        default: break;
    }
}

void CharDrawOrder::GetOrderSpecial(int g, int row, int d, int frame, int direction, int32_t* order) const {
    if (order == nullptr) return;
    int p = 0, q = 0, b = 0;
    int i = 0;
    // A raw row outside the tables takes the plain form from entry 0.
    if (row >= 0 && row < kRows && d >= 0 && d < kAnimations && frame >= 0 && frame < kFrames && direction >= 0 &&
        direction < kDirections && g >= 0 && g < kGroups) {
        // Read with the raw row, before remapping; the two bow tables below use the remapped one.
        // Action 1 with row 2 takes b from row 2 but p and q from row 1.
        b = Order1(g, 0, row, d, frame, direction);
        const int a = d + 1;
        row = RemapRow(a, row);
        p = Order2a(g, row, d, frame, direction);
        q = Order2b(g, row, d, frame, direction);
        // Each of 0, 1 and 2 matches exactly one place for layer 7, and likewise q for layer 4.
        // Folding other values to 0 keeps both layers in the list exactly once.
        if (p != 1 && p != 2) p = 0;
        if (q != 1 && q != 2) q = 0;
        order[0] = 8;
        order[1] = 2;
        i = 2;
    }
    // Either branch below appends eight entries, ending at entry 9 after the prefix, or at entry 7
    // when the row was outside the tables.
    auto put = [&](int32_t v) { order[i++] = v; };
    // Here layers 1 and 3 close the list. With b = 1, p = 1 and q = 2 the entries from 2 on are 9
    // 5 4 7 6 0 1 3.
    if (b != 0 && b != 2) {
        if (p == 0) put(7);
        put(9);
        put(5);
        if (q == 2) put(4);
        if (p == 1) put(7);
        if (q == 0) put(4);
        put(6);
        put(0);
        if (p == 2) put(7);
        if (q == 1) put(4);
        put(1);
        put(3);
    } else {
        // Here layers 3 and 1 open the list, and q = 2 puts layer 4 ahead of 9 rather than after
        // 5. With b = 0, p = 1 and q = 2 the result is 3 1 4 9 5 7 6 0.
        put(3);
        put(1);
        if (p == 0) put(7);
        if (q == 2) put(4);
        put(9);
        put(5);
        if (p == 1) put(7);
        if (q == 0) put(4);
        put(6);
        put(0);
        if (p == 2) put(7);
        if (q == 1) put(4);
    }
}
