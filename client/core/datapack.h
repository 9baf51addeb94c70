#pragma once
#include <cstdint>

// Reads a whole pack member (or loose file) into a new buffer of size + 1 bytes ending
// in a zero byte; the caller frees it with delete[]. The size is reported whenever the
// member opens (as the pack claims it); members under 1000 bytes, and members holding
// fewer bytes than their size claims, are refused (false, no buffer).
bool ReadPackedFile(const char* path, char** outBuffer, uint32_t* outSize);
