#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Data packs and files, as the client's code expects of the engine.
//
// A pack (".dat") is a zip archive. OpenDataFile registers it for the whole process,
// CloseDataFile unregisters it; registration is counted, so a pack registered twice
// stays until it is unregistered twice. Open finds a name in the registered packs
// (newest registration first), then as a loose file below the working directory.
// Member and pack names are matched without case and with either slash.
class WFile {
public:
    WFile();
    ~WFile();
    WFile(const WFile&) = delete;
    WFile& operator=(const WFile&) = delete;

    // 0 on success, non-zero when the pack cannot be opened (missing or corrupt).
    static int OpenDataFile(const char* packPath);
    // 0 when the pack was registered (one count is taken away), non-zero otherwise.
    static int CloseDataFile(const char* packPath);
    // Number of registrations of a pack (0 when not registered); for tests and diagnostics.
    static int DataFileCount(const char* packPath);

    // 0 on success (pack member or loose file), non-zero when it cannot be opened.
    int Open(const char* path);
    bool IsOpen() const;
    uint32_t GetSize() const;
    // Reads up to count bytes; the number read goes to outCount when given. 0 on success.
    int Read(void* buffer, uint32_t count, uint32_t* outCount);
    // Moves the read position forward (or back, for a negative count), kept inside the file.
    int Skip(int32_t bytes);
    uint32_t Tell() const;
    void Close();

    // Opens, reads the whole file into Data() and closes it. 0 on success.
    int Load(const char* path);
    const std::vector<uint8_t>& Data() const { return data_; }

private:
    struct Impl;
    Impl* impl_;
    std::vector<uint8_t> data_;
};
