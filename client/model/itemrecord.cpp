/*
 * Decodes an item from a server record: ten fixed bytes, then whatever the record still holds of
 * the name.
 */
#include "model/itemrecord.h"

#include <cstring>

#include "core/textconv.h"
#include "net/recordreader.h"

ItemRecord ItemRecord::Read(const RecordReader& r, size_t offset) {
    ItemRecord item;
    item.pictureId = r.U32(offset);
    item.count = r.I16(offset + 4);
    item.type = r.I8(offset + 6);
    item.quality = r.I8(offset + 7);
    item.requiredLevel = r.U8(offset + 8);
    item.unused = r.I8(offset + 9);
    const size_t at = offset + 10;
    // The lengths are unsigned, so this test must precede the subtraction, which would otherwise
    // wrap to a huge count.
    if (at < r.Length()) {
        const size_t available = r.Length() - at;
        char name[31];
        const size_t n = available < sizeof name ? available : sizeof name;
        r.Bytes(at, name, n);
        CopyGbkText(item.name, sizeof item.name, name, n);
    }
    return item;
}
