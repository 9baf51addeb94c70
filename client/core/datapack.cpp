#include "core/datapack.h"

#include <cstring>
#include <new>
#include <vector>

#include "engine/wfile.h"

bool ReadPackedFile(const char* path, char** outBuffer, uint32_t* outSize) {
    WFile file;
    if (file.Open(path) != 0) return false;
    const uint32_t size = file.GetSize();
    if (outSize) *outSize = size;
    if (size < 1000 || !outBuffer) return false;
    // The size comes from the pack and a damaged one may claim far more than the member
    // holds: nothing is allocated from the claim alone, and a short member is refused
    // (the caller would parse a zero tail).
    std::vector<uint8_t> bytes;
    if (file.ReadUpTo(&bytes, size) != 0 || bytes.size() != size) return false;
    char* buffer = new (std::nothrow) char[static_cast<size_t>(size) + 1];
    if (!buffer) return false;
    std::memcpy(buffer, bytes.data(), size);
    buffer[size] = 0;
    *outBuffer = buffer;
    return true;
}
