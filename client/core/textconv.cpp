#include "core/textconv.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/winpath.h"

GbkBig5Table* g_GbkBig5Table = nullptr;

namespace {

std::atomic<bool> g_traditional{false};

// The ring is made at the first conversion that needs it.
std::unique_ptr<char[]> g_ring;
int g_ringPosition = 0;

char* NextRingBuffer() {
    if (!g_ring) {
        g_ring = std::make_unique<char[]>(kConversionRingSize * kConversionBufferSize);
        g_ringPosition = 0;
    }
    char* buffer = g_ring.get() + static_cast<size_t>(g_ringPosition) * kConversionBufferSize;
    g_ringPosition = (g_ringPosition + 1) % kConversionRingSize;
    return buffer;
}

char* CopyToRing(const char* text) {
    char* buffer = NextRingBuffer();
    size_t n = strnlen(text, kConversionBufferSize - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return buffer;
}

}  // namespace

void SetTraditionalDisplay(bool on) { g_traditional.store(on, std::memory_order_relaxed); }
bool TraditionalDisplay() { return g_traditional.load(std::memory_order_relaxed); }

GbkBig5Table::GbkBig5Table() {
    std::memset(gbkToBig5_, 0, sizeof gbkToBig5_);
    std::memset(big5ToGbk_, 0, sizeof big5ToGbk_);
    if (LoadTable("t_gbktob5.txt", gbkToBig5_)) LoadTable("t_b5togbk.txt", big5ToGbk_);
}

bool GbkBig5Table::LoadTable(const char* name, Table& table) {
    // Read-only, so an installation the player cannot write to still converts.
    std::FILE* f = OpenFile(name, "rb");
    if (!f) return false;
    // Only whole entries count; a short file leaves the rest of the table empty.
    size_t entries = std::fread(table, 2, kEntries, f);
    std::memset(&table[entries], 0, sizeof(Table) - entries * 2);
    std::fclose(f);
    return true;
}

int GbkBig5Table::IndexOf(uint8_t lead, uint8_t trail) {
    if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE) return -1;
    return (lead - 0x81) * kColumns + (trail - 0x40);
}

void GbkBig5Table::Convert(const Table& table, char* text) {
    if (!text) return;
    auto* s = reinterpret_cast<unsigned char*>(text);
    size_t length = std::strlen(text);
    size_t p = 0;
    while (p + 1 < length) {
        if (s[p] > 0x80 && s[p + 1] > 0x3F) {
            int index = IndexOf(s[p], s[p + 1]);
            // A code without a counterpart keeps its bytes: a zero byte written here would
            // cut the text (and a command line) short.
            if (index >= 0 && table[index][0] != 0 && table[index][1] != 0) {
                s[p] = table[index][0];
                s[p + 1] = table[index][1];
            }
            p += 2;
        } else {
            p += 1;
        }
    }
}

void GbkBig5Table::ToBig5(char* text) const { Convert(gbkToBig5_, text); }
void GbkBig5Table::ToGbk(char* text) const { Convert(big5ToGbk_, text); }

const char* ToDisplayText(const char* text) {
    if (!text || !TraditionalDisplay()) return text;
    char* copy = CopyToRing(text);
    if (g_GbkBig5Table) g_GbkBig5Table->ToBig5(copy);
    return copy;
}

char* ToDisplayText(char* text) {
    if (!text || !TraditionalDisplay()) return text;
    return const_cast<char*>(ToDisplayText(static_cast<const char*>(text)));
}

const char* ToServerText(const char* text) {
    if (!text || !TraditionalDisplay()) return text;
    char* copy = CopyToRing(text);
    if (g_GbkBig5Table) g_GbkBig5Table->ToGbk(copy);
    return copy;
}

char* ToServerText(char* text) {
    if (!text || !TraditionalDisplay()) return text;
    return const_cast<char*>(ToServerText(static_cast<const char*>(text)));
}

int ToBig5InPlace(char* text) {
    if (!TraditionalDisplay() || !g_GbkBig5Table || !text) return 0;
    g_GbkBig5Table->ToBig5(text);
    return 1;
}

int ToDisplayTextInPlace(char* text) { return ToBig5InPlace(text); }

void FreeConversionRing() {
    g_ring.reset();
    g_ringPosition = 0;
}

namespace {

struct SymbolRange {
    uint8_t first, last;
};

// Trail bytes refused after the symbol leads 0xA1..0xA9: blank or unassigned symbols.
// Leads 0xA2 and 0xA3 have no row.
struct SymbolRow {
    uint8_t lead;
    int count;
    SymbolRange ranges[4];
};

constexpr SymbolRow kSymbolRows[] = {
    {0xA1, 1, {{0xA1, 0xA1}}},
    {0xA4, 1, {{0xF4, 0xFE}}},
    {0xA5, 1, {{0xF7, 0xFE}}},
    {0xA6, 4, {{0xB9, 0xC0}, {0xD9, 0xDF}, {0xEC, 0xED}, {0xF6, 0xFE}}},
    {0xA7, 2, {{0xC2, 0xD0}, {0xF2, 0xFE}}},
    {0xA8, 2, {{0xC1, 0xC4}, {0xEA, 0xFE}}},
    {0xA9, 2, {{0xA1, 0xA3}, {0xF5, 0xFE}}},
};

const SymbolRow* FindSymbolRow(uint8_t lead) {
    for (const SymbolRow& row : kSymbolRows)
        if (row.lead == lead) return &row;
    return nullptr;
}

// Offset of the first refused pair, or -1. Every byte is tried as a lead, trail bytes too.
long FindGbkSymbol(const char* text) {
    if (!text) return -1;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    for (size_t p = 0; s[p]; ++p) {
        const SymbolRow* row = FindSymbolRow(s[p]);
        if (!row) continue;
        uint8_t trail = s[p + 1];
        if (trail == 0) return -1;
        for (int i = 0; i < row->count; ++i)
            if (trail >= row->ranges[i].first && trail <= row->ranges[i].last)
                return static_cast<long>(p);
    }
    return -1;
}

}  // namespace

bool CheckGbkSymbols(char* text, bool replace) {
    long at = FindGbkSymbol(text);
    if (at < 0) return false;
    if (replace) {
        text[at] = '-';
        text[at + 1] = '-';
    }
    return true;
}

bool CheckGbkSymbols(const char* text) { return FindGbkSymbol(text) >= 0; }

size_t CopyGbkText(char* out, size_t size, const char* text, size_t length) {
    if (out == nullptr || size == 0) return 0;
    size_t n = 0;
    if (text != nullptr) {
        while (n < length && text[n] != 0) {
            const size_t step = static_cast<uint8_t>(text[n]) >= 0x80 ? 2 : 1;
            // A lead byte without its trail (cut by the record or the field) is left out.
            if (n + step > length || n + step > size - 1 || (step == 2 && text[n + 1] == 0)) break;
            n += step;
        }
        if (n > 0) std::memmove(out, text, n);
    }
    out[n] = 0;
    return n;
}

size_t GbkCutLength(const char* text, size_t max) {
    size_t i = 0;
    while (i < max && text[i] != '\0') {
        const bool lead = static_cast<uint8_t>(text[i]) >= 0x80;
        if (!lead) {
            ++i;
            continue;
        }
        // A lead byte counts with its trail; a pair the limit or the text's end would
        // split is left out.
        if (i + 1 >= max || text[i + 1] == '\0') break;
        i += 2;
    }
    return i;
}
