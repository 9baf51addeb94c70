#pragma once
#include <cstddef>
#include <cstdio>

// A whole text file held in memory and read line by line.
//
// A line ends at CR, LF or the end of the text; the whole run of CR and LF characters
// that follows is consumed, so blank lines are skipped. A line longer than the
// destination is cut to size - 1 bytes (the destination always ends in 0) but is still
// consumed whole.
class TextFile {
public:
    TextFile() = default;
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Opens the file (Windows-style name) with the mode, keeps it open and reads it
    // whole. False when the file cannot be opened or read.
    bool Open(const char* path, const char* mode);
    // Copies the next line to destination (size bytes, cleared first); returns the
    // number of bytes consumed, 0 at the end of the text.
    int ReadLine(char* destination, size_t size);
    void Close();

    const char* Text() const { return text_; }
    size_t Size() const { return size_; }

private:
    std::FILE* file_ = nullptr;
    char* text_ = nullptr;
    size_t position_ = 0;
    size_t size_ = 0;
};

// The same line rule on any 0-terminated text: copies the line at text to destination
// (destinationSize bytes, cleared first; cut when too long) and returns the position
// after the line and the CR/LF run that ends it. At the end of the text the result
// points at the terminating 0. A null text gives null (destination cleared).
const char* ReadLineFrom(const char* text, char* destination, size_t destinationSize);

// Copies source to destination with every occurrence of find replaced by replacement
// (left to right, resuming after each replaced occurrence). Nothing happens when
// source, find or destination is null or the replacement is longer than size. An empty
// source gives an empty destination; an empty find, or one longer than the source,
// copies the source. Replacing stops once the output has passed size - 1 bytes; the
// rest of the source is copied unchanged. Never writes past size bytes; the output is
// 0-terminated when it fits (callers clear the destination first, as before).
void StringReplace(const char* source, const char* find, const char* replacement,
                   char* destination, size_t size);
