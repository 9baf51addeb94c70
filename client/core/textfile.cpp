/*
 * Loads a whole file into memory and hands it out line by line, with the same line cutter also
 * serving plain 0-terminated strings, and a bounded search-and-replace beside it. Open must
 * succeed before ReadLine yields anything; each ReadLine then moves position_ past the line it
 * copied. The object owns both the open file and the text buffer until Close, which Open and the
 * destructor also call.
 */
#include "core/textfile.h"

#include <cstring>

#include "platform/winpath.h"

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Copies the line at text (up to CR, LF or 0) into destination, cut to fit, and
// returns the length of the line plus the CR/LF run after it.
size_t CopyLine(const char* text, size_t available, char* destination, size_t size) {
    if (destination != nullptr && size > 0) std::memset(destination, 0, size);
    size_t length = 0;
    while (length < available && text[length] != '\0' && !IsLineEnd(text[length])) ++length;
    if (destination != nullptr && size > 0) {
        // Only the copy is cut; the returned length still covers the full line, so the rest of an
        // overlong line is skipped, not delivered as the next one.
        size_t copied = length < size - 1 ? length : size - 1;
        std::memcpy(destination, text, copied);
    }
    // Takes the whole run, so blank lines between two texts vanish: "a\r\n\r\nb" gives 'a' and
    // returns 5, leaving the caller at 'b'.
    size_t end = length;
    while (end < available && IsLineEnd(text[end])) ++end;
    return end;
}

}  // namespace

TextFile::~TextFile() { Close(); }

void TextFile::Close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    delete[] text_;
    text_ = nullptr;
    position_ = 0;
    size_ = 0;
}

bool TextFile::Open(const char* path, const char* mode) {
    Close();
    if (path == nullptr || mode == nullptr) return false;
    std::FILE* probe = OpenFile(path, "rb");
    if (probe == nullptr) return false;
    // Stays -1 if the seek fails, the same value ftell gives on error, so one test below covers
    // both.
    long size = -1;
    if (std::fseek(probe, 0, SEEK_END) == 0) size = std::ftell(probe);
    std::fclose(probe);
    if (size < 0) return false;

    file_ = OpenFile(path, mode);
    if (file_ == nullptr) return false;
    text_ = new char[static_cast<size_t>(size) + 1];
    size_t got = std::fread(text_, 1, static_cast<size_t>(size), file_);
    // The file may have shrunk between the two opens; keep what was read.
    text_[got] = '\0';
    size_ = got;
    position_ = 0;
    return true;
}

int TextFile::ReadLine(char* destination, size_t size) {
    if (text_ == nullptr) {
        if (destination != nullptr && size > 0) std::memset(destination, 0, size);
        return 0;
    }
    size_t consumed = CopyLine(text_ + position_, size_ - position_, destination, size);
    position_ += consumed;
    // 0 means the end, or a zero byte inside the file, which stops reading there for good; an
    // empty first line still returns its CR/LF count.
    return static_cast<int>(consumed);
}

const char* ReadLineFrom(const char* text, char* destination, size_t destinationSize) {
    if (text == nullptr) {
        if (destination != nullptr && destinationSize > 0) std::memset(destination, 0, destinationSize);
        return nullptr;
    }
    // No length is known, so the terminating zero is the only bound. At the end the result points
    // at that zero, not null.
    return text + CopyLine(text, static_cast<size_t>(-1), destination, destinationSize);
}

void StringReplace(const char* source, const char* find, const char* replacement,
                   char* destination, size_t size) {
    if (source == nullptr || find == nullptr || replacement == nullptr || destination == nullptr) return;
    const size_t replacementLength = std::strlen(replacement);
    // Returns with destination untouched, not even terminated.
    if (replacementLength > size || size == 0) return;
    const size_t sourceLength = std::strlen(source);
    const size_t findLength = std::strlen(find);
    const size_t limit = size - 1;  // room for the terminating zero
    size_t out = 0;
    auto put = [&](const char* bytes, size_t count) {
        size_t room = limit - out;
        if (count > room) count = room;
        std::memcpy(destination + out, bytes, count);
        out += count;
    };
    if (findLength == 0 || findLength > sourceLength) {
        put(source, sourceLength);
    } else {
        size_t i = 0;
        while (i < sourceLength && out < limit) {
            // Matches are taken left to right and inserted text is not searched again: "ab" to "x"
            // turns "aabb" into "axb".
            if (std::strncmp(source + i, find, findLength) == 0) {
                put(replacement, replacementLength);
                i += findLength;
            } else {
                put(source + i, 1);
                ++i;
            }
        }
    }
    destination[out] = '\0';
}
