#pragma once
#include <cstdint>

// Private-profile ("ini") files with the Windows semantics the client relies on:
// sections and keys matched without case, values as raw bytes (GBK), defaults,
// comments and unknown lines kept on rewrite. File names go through ResolvePath.
//
// GetPrivateProfileStringA copies at most size - 1 bytes and terminates; it returns
// the number of bytes copied. A null key lists the section's keys, a null section
// lists the sections (each terminated, the list ended by an extra zero byte).
uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                                  char* out, uint32_t size, const char* fileName);

// The value read as a decimal number (leading spaces and a sign allowed, digits up to the
// first non-digit); the default when the key is missing.
uint32_t GetPrivateProfileIntA(const char* section, const char* key, int defaultValue,
                               const char* fileName);

// Writes a value (creating the file, section or key as needed). A null value deletes the
// key, a null key deletes the section. The file is replaced atomically (write, then rename).
bool WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* fileName);
