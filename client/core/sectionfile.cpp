/*
 * Keeps the text as it was read, with an index of where its sections begin, and scans the text
 * again for each lookup. GetValue chains the steps: FindSection gives the offset that FindKey
 * scans from, and the value is copied from where FindKey ends. Offsets hold until the next load or
 * Clear.
 */
#include "core/sectionfile.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "engine/wfile.h"

bool SectionFile::Load(const char* path) {
    Clear();
    if (path == nullptr) return false;
    WFile file;
    if (file.Open(path) != 0) return false;
    // The size is what the pack claims; the buffer grows only with what is really read.
    std::vector<uint8_t> buffer;
    if (file.ReadUpTo(&buffer, file.GetSize()) != 0) return false;
    file.Close();
    LoadText(reinterpret_cast<const char*>(buffer.data()), buffer.size());
    return true;
}

void SectionFile::LoadText(const char* text, size_t length) {
    Clear();
    // Offsets are ints; a section file is never near 2 GB, but a bad one must not wrap them.
    if (text == nullptr || length > static_cast<size_t>(INT_MAX) - 1) return;
    text_.assign(text, text + length);
    for (size_t i = 0; i < length; ++i) {
        // For "[a]" at the start of the text the offset is 1. A '[' further along a line opens
        // nothing.
        if (text_[i] == '[' && (i == 0 || text_[i - 1] == '\n')) sections_.push_back(static_cast<int>(i + 1));
    }
}

int SectionFile::FindSection(const char* name) const {
    if (name == nullptr) return -1;
    const size_t nameLength = std::strlen(name);
    const size_t length = text_.size();
    for (int start : sections_) {
        size_t end = static_cast<size_t>(start);
        while (end < length && text_[end] != ']' && text_[end] != '\n') ++end;
        size_t nameEnd = end;
        // "[abc" CR LF without ']' still names abc.
        if (end < length && text_[end] == '\n' && nameEnd > static_cast<size_t>(start) && text_[nameEnd - 1] == '\r')
            --nameEnd;
        if (nameEnd - start == nameLength && std::memcmp(text_.data() + start, name, nameLength) == 0) return start;
    }
    return -1;
}

int SectionFile::FindKey(int sectionOffset, const char* key) const {
    const size_t length = text_.size();
    if (key == nullptr || sectionOffset < 0 || static_cast<size_t>(sectionOffset) > length) return -1;
    const size_t keyLength = std::strlen(key);
    // The offset lies inside the header line, so the loop steps over that line first and a key
    // written on it is not found.
    size_t line = static_cast<size_t>(sectionOffset);
    for (;;) {
        // Step to the start of the next line.
        while (line < length && text_[line] != '\n') ++line;
        if (line >= length) return -1;
        ++line;
        if (line >= length || text_[line] == '[') return -1;
        // Strictly greater, so that the byte after the key, where '=' must stand, is still inside
        // the text.
        if (length - line > keyLength && std::memcmp(text_.data() + line, key, keyLength) == 0 &&
            text_[line + keyLength] == '=')
            return static_cast<int>(line + keyLength + 1);
    }
}

bool SectionFile::GetValue(const char* section, const char* key, char* destination, size_t size) const {
    if (text_.empty() || section == nullptr || key == nullptr) return false;
    int start = FindSection(section);
    if (start < 0) return false;
    int value = FindKey(start, key);
    if (value < 0 || static_cast<size_t>(value) >= text_.size()) return false;
    if (destination == nullptr || size == 0) return false;
    std::memset(destination, 0, size);
    size_t end = static_cast<size_t>(value);
    while (end < text_.size() && text_[end] != '\n') ++end;
    size_t count = end - value;
    // The cut to size comes before the CR test, then one byte is kept for the terminator. With
    // size 4 and "abc" CR, count goes from 4 to 3 and the whole "abc" fits.
    if (count > size) count = size;
    if (count > 0 && text_[value + count - 1] == '\r') --count;
    if (count >= size) count = size - 1;
    std::memcpy(destination, text_.data() + value, count);
    return true;
}

void SectionFile::Clear() {
    text_.clear();
    text_.shrink_to_fit();
    sections_.clear();
    sections_.shrink_to_fit();
}
