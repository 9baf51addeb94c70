#include "app/core/datapack.h"

#include <new>

#include "engine/wfile.h"

bool ReadPackedFile(const char* path, char** outBuffer, uint32_t* outSize) {
    WFile file;
    if (file.Open(path) != 0) return false;
    const uint32_t size = file.GetSize();
    if (outSize) *outSize = size;
    if (size < 1000 || !outBuffer) return false;
    // The size comes from the pack; a damaged one may claim more than can be had.
    char* buffer = new (std::nothrow) char[static_cast<size_t>(size) + 1]();
    if (!buffer) return false;
    uint32_t got = 0;
    if (file.Read(buffer, size, &got) != 0 || got != size) {
        // A short member is a damaged one: the reader's caller would parse the zero tail.
        delete[] buffer;
        return false;
    }
    buffer[size] = 0;
    *outBuffer = buffer;
    return true;
}
