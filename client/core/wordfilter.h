#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "core/globals.h"

// Sensitive-word masking. Both list files are stored with every byte complemented.

// Hash table of words checked against chat command lines before they are sent. The list
// ("menu/share/newmap.txt") holds one word per line, at most 29 bytes each.
class WordFilter {
public:
    static constexpr size_t kMaxWordBytes = 29;
    static constexpr size_t kMinListBytes = 1000;

    // A count of 0 or less becomes 10.
    explicit WordFilter(int bucketCount);
    virtual ~WordFilter();
    WordFilter(const WordFilter&) = delete;
    WordFilter& operator=(const WordFilter&) = delete;

    // Reads the loose file at path when it has at least 1000 bytes, else the member of
    // the registered packs (also at least 1000 bytes). False when neither can be read.
    bool Load(const char* path);

    // 1 when the text holds no listed word; otherwise the first match becomes '*' bytes
    // and the result is 0. Positions from length - 3 on never start a match.
    int Check(char* text) const;

    // Dumps the buckets to "filterlog.txt".
    void WriteReport() const;

    int BucketCount() const { return bucketCount_; }
    size_t WordCount() const;

private:
    // (byte * 16 + next byte) mod bucket count, bytes unsigned.
    size_t Hash(const char* position) const;
    // The word matches when the rest of the text (rest bytes) starts with it.
    static bool Compare(const char* position, size_t rest, const std::string& word);
    void AddWord(const char* word);

    std::vector<std::vector<std::string>> buckets_;
    int bucketCount_;
};

// A plain "*"-separated list applied to displayed or entered texts: every listed word is
// overwritten with '*' byte for byte, double-byte characters compared as whole pairs.
class BanWordFilter {
public:
    // Loads the list from the registered packs or a loose file; an unreadable list is empty.
    explicit BanWordFilter(const char* listFile);
    virtual ~BanWordFilter();
    BanWordFilter(const BanWordFilter&) = delete;
    BanWordFilter& operator=(const BanWordFilter&) = delete;

    void Mask(char* text);

    const std::string& ListFile() const { return listFile_; }
    // The list after complementing, for diagnostics and tests.
    const std::vector<char>& List() const { return list_; }

private:
    // The next word of the list from the read position; false when the list is exhausted.
    bool NextWord(const char** word, size_t* length);
    void MaskWord(char* text, const char* word, size_t wordLength) const;

    std::string separator_ = "*";
    std::vector<char> list_;  // complemented back, 0-terminated (not counted in listLength_)
    size_t listLength_ = 0;
    std::string listFile_;
    char fill_ = '*';
    size_t readPosition_ = 0;
};
