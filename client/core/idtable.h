#pragma once
#include <cstdint>

// A table of 12-byte entries sorted by their first word (compared unsigned).
struct IdTableEntry {
    uint32_t id;
    uint32_t value1;
    uint32_t value2;
};
static_assert(sizeof(IdTableEntry) == 12);

struct IdTable {
    int32_t count;
    const IdTableEntry* entries;
};

// Index of the entry whose id equals id, or -1 - (the index where it would be
// inserted) when there is none. A null or empty table gives -1.
int IdTableFind(uint32_t id, const IdTable* table);
