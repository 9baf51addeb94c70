// The fuzz targets read from memory only: packs never open here.
#include "engine/wfile.h"

struct WFile::Impl {};
WFile::WFile() : impl_(nullptr) {}
WFile::~WFile() = default;
// A result of 1 means failure here, as in the other calls that open or read.
int WFile::OpenDataFile(const char*) { return 1; }
int WFile::CloseDataFile(const char*) { return 1; }
int WFile::DataFileCount(const char*) { return 0; }
int WFile::Open(const char*) { return 1; }
bool WFile::IsOpen() const { return false; }
uint32_t WFile::GetSize() const { return 0; }
// The count is zeroed as well, so a caller that looks only at it sees no bytes.
int WFile::Read(void*, uint32_t, uint32_t* outCount) {
    if (outCount != nullptr) *outCount = 0;
    return 1;
}
// Clearing drops what the buffer held before; unlike outCount above, out must not be null.
int WFile::ReadUpTo(std::vector<uint8_t>* out, uint64_t) {
    out->clear();
    return 1;
}
int WFile::Skip(int32_t) { return 1; }
uint32_t WFile::Tell() const { return 0; }
void WFile::Close() {}
int WFile::Load(const char*) { return 1; }
