#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Data packs and files, as the client's code expects of the engine.
//
// A pack (".dat") is a zip archive. OpenDataFile registers it for the whole process,
// CloseDataFile unregisters it; registration is counted, so a pack registered twice
// stays until it is unregistered twice (registering again does not move it forward).
// A pack is named by its path, absolute or relative to the working directory.
//
// Open looks a name up in this order:
//  1. the registered packs, newest registration first;
//  2. a loose file (relative names below the working directory).
// So a pack member wins over a loose file of the same name. An absolute name inside the
// working directory ("<cwd>/menu/quit/back.tcb", either slash) is looked up as the
// member "menu/quit/back.tcb" as well; other absolute names are loose files only.
//
// Member and pack names are matched without case (ASCII letters; the second byte of a
// GBK character is compared exactly) and with either slash; a leading "./" or a single
// leading backslash is ignored. A member whose stored name has a backslash byte (a GBK
// trail byte) cannot be read from a pack. A file that is open stays readable after its
// pack is unregistered. Registration and look-ups may run on any thread; one WFile
// object belongs to one thread at a time.
class WFile {
public:
    WFile();
    ~WFile();
    WFile(const WFile&) = delete;
    WFile& operator=(const WFile&) = delete;

    // 0 on success, non-zero when the pack cannot be opened (missing or corrupt). Members
    // whose headers are damaged are left out and named in one line on stderr (once for the
    // same damage); the pack's other members are read.
    static int OpenDataFile(const char* packPath);
    // The same for a pack the game may not have: a missing pack is not reported (non-zero
    // all the same); one that exists but cannot be read is.
    static int OpenOptionalDataFile(const char* packPath);
    // 0 when the pack was registered (one count is taken away), non-zero otherwise.
    static int CloseDataFile(const char* packPath);
    // Number of registrations of a pack (0 when not registered); for tests and diagnostics.
    static int DataFileCount(const char* packPath);
    // Why the pack's last registration failed ("is a folder, not a pack", "the archive's
    // end record is damaged"...); empty when it did not.
    static std::string PackProblem(const char* packPath);
    // Read-only counts for tests that prove a path reads nothing: calls of Open (every
    // member or loose-file look-up, also through Load) and packs mounted by OpenDataFile,
    // since the process started.
    static uint64_t OpenCalls();
    static uint64_t PackMounts();
    // Counts the times a pack joined the registered ones: a name that could not be opened
    // stays unopenable, in the same working directory, while this count stays the same.
    static uint64_t PackAdditions();

    // 0 on success (pack member or loose file), non-zero when it cannot be opened.
    int Open(const char* path);
    bool IsOpen() const;
    // The size the pack's directory (or the file system) gives. A damaged pack may claim
    // far more than the member holds: ReadUpTo and Load size their buffers from what is
    // really read, never from this alone.
    uint32_t GetSize() const;
    // Reads up to count bytes; the number read goes to outCount when given. 0 on success,
    // also when the end leaves fewer bytes (even none); non-zero when not open or damaged.
    int Read(void* buffer, uint32_t count, uint32_t* outCount);
    // Reads up to count bytes from the read position into *out (its old contents go).
    // The buffer grows with the bytes really read, so a member claiming 2 GB that holds
    // 2 KB costs 2 KB. 0 on success, also when the end comes first (out->size() says how
    // many were had); non-zero when not open or damaged (out holds what came before).
    int ReadUpTo(std::vector<uint8_t>* out, uint64_t count);
    // Moves the read position forward (or back, for a negative count), kept inside the file.
    // 0 when it moved by the whole count; non-zero when it stopped at an end or is not open.
    int Skip(int32_t bytes);
    uint32_t Tell() const;
    void Close();

    // Opens, reads the whole file into Data() and closes it. 0 on success; on failure
    // (not found, damaged, or fewer bytes than its size claims) Data() is empty.
    int Load(const char* path);
    const std::vector<uint8_t>& Data() const { return data_; }

private:
    struct Impl;
    Impl* impl_;
    std::vector<uint8_t> data_;
};
