#pragma once
#include <cstddef>
#include <vector>

// A file of sections read from a pack member or a loose file:
//
//   [name]
//   key=value
//
// A section begins with a '[' at the start of the text or right after a line feed.
// Names and keys are matched exactly (case counts, no spaces are trimmed), as the
// area files of the maps are written.
class SectionFile {
public:
    SectionFile() = default;
    ~SectionFile() = default;
    SectionFile(const SectionFile&) = delete;
    SectionFile& operator=(const SectionFile&) = delete;
    SectionFile(SectionFile&&) = default;
    SectionFile& operator=(SectionFile&&) = default;

    // Reads the whole file through WFile and indexes its sections; false when it cannot
    // be opened or read (the previous contents are gone either way).
    bool Load(const char* path);
    // The same on text already in memory (also what Load ends with).
    void LoadText(const char* text, size_t length);

    // Offset just after the '[' of the first section with this name, or -1. The name runs
    // up to ']', a line feed or the end; a CR right before the line feed is not part of it.
    int FindSection(const char* name) const;
    // Offset just after "key=" in the lines of the section that starts at sectionOffset,
    // or -1 when the section ends (a line beginning with '[' or the end) first.
    int FindKey(int sectionOffset, const char* key) const;
    // Copies the value of key in the named section to destination (size bytes, cleared
    // first), without a final CR, cut to size - 1 bytes. False without the section or key,
    // or when the value would start at the end of the text.
    bool GetValue(const char* section, const char* key, char* destination, size_t size) const;

    void Clear();

    int SectionCount() const { return static_cast<int>(sections_.size()); }
    size_t Length() const { return text_.size(); }

private:
    std::vector<char> text_;     // not terminated
    std::vector<int> sections_;  // offsets just after each section's '['
};
