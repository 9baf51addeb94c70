#include "core/wordfilter.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

#include "core/datapack.h"
#include "core/textfile.h"
#include "engine/wfile.h"
#include "platform/winpath.h"

WordFilter* g_WordFilter = nullptr;

namespace {

// Word lists are a few kilobytes; anything far larger is not a list and is not read.
constexpr uint64_t kMaxListBytes = 16u << 20;

void Complement(char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(~static_cast<unsigned char>(bytes[i]));
}

// The loose file at path, when it is a regular file of at least minBytes bytes.
std::unique_ptr<char[]> ReadLooseFile(const char* path, size_t minBytes, size_t* outSize) {
    std::error_code ec;
    std::filesystem::path resolved = ResolvePath(path);
    if (!std::filesystem::is_regular_file(resolved, ec)) return nullptr;
    uintmax_t size = std::filesystem::file_size(resolved, ec);
    if (ec || size < minBytes || size > kMaxListBytes) return nullptr;
    std::FILE* f = std::fopen(resolved.c_str(), "rb");
    if (!f) return nullptr;
    auto buffer = std::make_unique<char[]>(size + 1);
    size_t got = std::fread(buffer.get(), 1, size, f);
    std::fclose(f);
    if (got != size) return nullptr;
    buffer[size] = '\0';
    *outSize = size;
    return buffer;
}

}  // namespace

WordFilter::WordFilter(int bucketCount) : bucketCount_(bucketCount > 0 ? bucketCount : 10) {
    buckets_.resize(static_cast<size_t>(bucketCount_));
}

WordFilter::~WordFilter() = default;

size_t WordFilter::Hash(const char* position) const {
    const auto* s = reinterpret_cast<const unsigned char*>(position);
    return (static_cast<size_t>(s[0]) * 16 + s[1]) % static_cast<size_t>(bucketCount_);
}

bool WordFilter::Compare(const char* position, size_t rest, const std::string& word) {
    return rest >= word.size() && std::memcmp(position, word.data(), word.size()) == 0;
}

void WordFilter::AddWord(const char* word) { buckets_[Hash(word)].emplace_back(word); }

size_t WordFilter::WordCount() const {
    size_t n = 0;
    for (const auto& bucket : buckets_) n += bucket.size();
    return n;
}

bool WordFilter::Load(const char* path) {
    if (!path) return false;
    size_t size = 0;
    std::unique_ptr<char[]> owned = ReadLooseFile(path, kMinListBytes, &size);
    char* text = owned.get();
    char* packed = nullptr;
    if (!text) {
        uint32_t packedSize = 0;
        if (!ReadPackedFile(path, &packed, &packedSize) || !packed) return false;
        text = packed;
        size = packedSize;
    }
    Complement(text, size);

    // One word a line. A zero byte inside the list (a stored 0xFF) also ends a line, so
    // the words after it are not lost; blank lines give no word.
    char word[kMaxWordBytes + 1];
    size_t pos = 0;
    while (pos < size) {
        if (text[pos] == '\0') {
            ++pos;
            continue;
        }
        const char* next = ReadLineFrom(text + pos, word, sizeof word);
        if (!next || next <= text + pos) break;
        pos = static_cast<size_t>(next - text);
        if (word[0] != '\0') AddWord(word);
    }
    delete[] packed;
    return true;
}

int WordFilter::Check(char* text) const {
    if (!text) return 1;
    size_t length = std::strlen(text);
    // The last three bytes (a command line's final character and its CR LF) never start
    // a match; a shorter text has nothing to examine.
    if (length <= 3) return 1;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    size_t p = 0;
    while (p < length - 3) {
        for (const std::string& word : buckets_[Hash(text + p)]) {
            if (Compare(text + p, length - p, word)) {
                std::memset(text + p, '*', word.size());
                return 0;
            }
        }
        p += s[p] >= 0x80 ? 2 : 1;
    }
    return 1;
}

void WordFilter::WriteReport() const {
    std::FILE* f = OpenFile("filterlog.txt", "w+");
    if (!f) return;
    for (size_t i = 0; i < buckets_.size(); ++i) {
        std::fprintf(f, "m_bans[%d]: \n", static_cast<int>(i));
        for (size_t j = 0; j < buckets_[i].size(); ++j)
            std::fprintf(f, "j=%d : %s\n", static_cast<int>(j), buckets_[i][j].c_str());
    }
    std::fclose(f);
}

BanWordFilter::BanWordFilter(const char* listFile) : listFile_(listFile ? listFile : "") {
    list_.assign(1, '\0');
    if (!listFile) return;
    WFile file;
    if (file.Open(listFile) != 0) return;
    uint32_t size = file.GetSize();
    std::vector<uint8_t> bytes;
    // The buffer follows what the member really holds, not the size its pack claims.
    if (size <= kMaxListBytes && file.ReadUpTo(&bytes, size) == 0) {
        listLength_ = bytes.size();
        list_.assign(listLength_ + 1, '\0');
        if (listLength_ > 0) std::memcpy(list_.data(), bytes.data(), listLength_);
        Complement(list_.data(), listLength_);
    }
    file.Close();
}

BanWordFilter::~BanWordFilter() = default;

bool BanWordFilter::NextWord(const char** word, size_t* length) {
    std::string_view list(list_.data(), listLength_);
    const size_t sep = separator_.size();
    while (readPosition_ < list.size() && list.compare(readPosition_, sep, separator_) == 0)
        readPosition_ += sep;
    if (readPosition_ >= list.size()) return false;
    size_t end = list.find(separator_, readPosition_);
    if (end == std::string_view::npos) end = list.size();
    *word = list_.data() + readPosition_;
    *length = end - readPosition_;
    readPosition_ = end;
    return true;
}

namespace {

// Character width at i: a lead byte (0x80 or above) with a byte after it takes two.
size_t TextCharWidth(const unsigned char* s, size_t i) { return s[i] >= 0x80 && s[i + 1] != 0 ? 2 : 1; }

size_t WordCharWidth(const unsigned char* w, size_t length, size_t k) {
    return w[k] >= 0x80 && k + 1 < length ? 2 : 1;
}

}  // namespace

void BanWordFilter::MaskWord(char* text, const char* word, size_t wordLength) const {
    auto* s = reinterpret_cast<unsigned char*>(text);
    const auto* w = reinterpret_cast<const unsigned char*>(word);
    const size_t first = WordCharWidth(w, wordLength, 0);
    size_t i = 0;
    for (;;) {
        // The first text character equal to the word's first character.
        while (s[i]) {
            size_t width = TextCharWidth(s, i);
            if (width == first && std::memcmp(s + i, w, first) == 0) break;
            i += width;
        }
        if (!s[i]) return;
        // The rest must follow at once; a difference ends the search for this word.
        size_t j = i + first;
        for (size_t k = first; k < wordLength;) {
            size_t width = WordCharWidth(w, wordLength, k);
            if (!s[j] || TextCharWidth(s, j) != width || std::memcmp(s + j, w + k, width) != 0) return;
            j += width;
            k += width;
        }
        std::memset(s + i, fill_, j - i);
        i = j;
    }
}

void BanWordFilter::Mask(char* text) {
    if (!text) return;
    readPosition_ = 0;
    const char* word = nullptr;
    size_t length = 0;
    while (NextWord(&word, &length)) MaskWord(text, word, length);
}
