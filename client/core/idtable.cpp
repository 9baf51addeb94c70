/*
 * Looks up an id by binary search over entries in ascending order.
 */
#include "core/idtable.h"

int IdTableFind(uint32_t id, const IdTable* table) {
    if (table == nullptr || table->entries == nullptr || table->count <= 0) return -1;
    int low = 0;
    int high = table->count - 1;
    while (low <= high) {
        int middle = low + (high - low) / 2;
        uint32_t found = table->entries[middle].id;
        if (found == id) return middle;
        if (found < id)
            low = middle + 1;
        else
            high = middle - 1;
    }
    // low is now the insertion index: searching {10, 20} for 15 leaves it at 1, giving -2.
    return -1 - low;
}
