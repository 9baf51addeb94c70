#pragma once
#include <cstdint>

// Private-profile ("ini") files with the Windows semantics the client relies on:
// sections and keys matched without case, values as raw bytes (GBK), defaults,
// comments and unknown lines kept on rewrite. File names go through ResolvePath.
//
// GetPrivateProfileStringA copies at most size - 1 bytes and terminates; it returns
// the number of bytes copied. A null key lists the section's keys, a null section
// lists the sections (each terminated, the list ended by an extra zero byte; a list that
// does not fit is cut, still ends with two zeros, and size - 2 is returned). A value in
// matching quotes is read without them; a missing value gives the default without its
// trailing blanks. With duplicate sections or keys the first one counts.
uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                                  char* out, uint32_t size, const char* fileName);

// The value read as a decimal number (leading spaces and a sign allowed, digits up to the
// first non-digit); the default when the key is missing.
uint32_t GetPrivateProfileIntA(const char* section, const char* key, int defaultValue,
                               const char* fileName);

// Writes a value (creating the file, section or key as needed). A null value deletes the
// key, a null key deletes the section (every copy of it). The file is replaced atomically
// (temporary file in the same folder, fsync, rename); an unchanged value writes nothing.
// Inside a ProfileWriteBatch the file is replaced when the batch ends (true here then
// means the value was taken).
// Nothing can forge other lines: a value ends at its first line break, and a section or
// key with a line break, or a key with '=' or beginning with ';' or '[', is refused (false).
bool WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* fileName);

// While a batch lives on a thread, that thread's writes change the kept copy of their file
// only (reads, also other threads', see them); when the outermost batch of the thread ends,
// each file it changed is replaced once, and not at all when its text came out as it was.
// One step that writes several keys (the start's, the login's) so costs one rewrite of the
// file, however large it is.
class ProfileWriteBatch {
public:
    ProfileWriteBatch();
    ~ProfileWriteBatch();
    ProfileWriteBatch(const ProfileWriteBatch&) = delete;
    ProfileWriteBatch& operator=(const ProfileWriteBatch&) = delete;
};
