#include "model/itemrecord.h"

#include <cstring>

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
    if (at < r.Length()) {
        const size_t available = r.Length() - at;
        CopyGbkField(item.name, sizeof item.name, reinterpret_cast<const char*>(r.Data() + at),
                     available < 31 ? available : 31);
    }
    return item;
}
