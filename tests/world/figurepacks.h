#pragma once
// Small TCP members and the character packs that hold them, written into a scratch folder:
// the fixtures of the appearance, draw-order and figure tests.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/storedzip.h"
#include "support/tempdir.h"

namespace figurepacks {

inline void PutU16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
inline void PutU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Sprite data of a picture given as palette indices (0 transparent), reference (rx, ry).
inline std::string Sprite(const std::vector<std::vector<uint8_t>>& rows, int rx, int ry) {
    const int h = static_cast<int>(rows.size());
    const int w = h > 0 ? static_cast<int>(rows[0].size()) : 0;
    std::vector<std::string> encoded;
    for (const auto& row : rows) {
        std::string e;
        for (uint8_t i : row) {
            if (i == 0) {
                e += static_cast<char>(0xC1);
            } else {
                e += static_cast<char>(0x41);
                e += static_cast<char>(i);
            }
        }
        e += '\0';
        encoded.push_back(e);
    }
    std::string s;
    PutU32(s, static_cast<uint32_t>(rx));
    PutU32(s, static_cast<uint32_t>(ry));
    PutU32(s, static_cast<uint32_t>(w));
    PutU32(s, static_cast<uint32_t>(h));
    uint32_t at = 16 + 4 * h;
    for (const auto& e : encoded) {
        PutU32(s, at);
        at += static_cast<uint32_t>(e.size());
    }
    for (const auto& e : encoded) s += e;
    return s;
}

// A "TCP " member: frames[d][f] sprite data, palette entries 1.. given.
inline std::string Tcp(const std::vector<std::vector<std::string>>& frames, const std::vector<uint16_t>& colours,
                       int w, int h) {
    std::string s = "TCP ";
    const int d = static_cast<int>(frames.size());
    const int f = static_cast<int>(frames[0].size());
    PutU16(s, static_cast<uint16_t>(d));
    PutU16(s, static_cast<uint16_t>(f));
    PutU16(s, static_cast<uint16_t>(w));
    PutU16(s, static_cast<uint16_t>(h));
    for (int i = 0; i < 256; ++i) PutU16(s, i >= 1 && i <= static_cast<int>(colours.size()) ? colours[i - 1] : 0);
    uint32_t at = 512 + 4 * d * f;
    std::string blobs;
    for (const auto& dir : frames)
        for (const auto& fr : dir) {
            PutU32(s, at);
            at += static_cast<uint32_t>(fr.size());
            blobs += fr;
        }
    return s + blobs;
}

// A 4 x 3 picture whose left half is index `index` (the right half empty), feet at (2, 2):
// drawn at (x, y) it covers x - 2 .. x - 1; mirrored it covers x .. x + 1.
inline std::string LeftHalf(uint8_t index) {
    std::vector<uint8_t> row = {index, index, 0, 0};
    return Sprite({row, row, row}, 2, 2);
}

// Five stored directions of `frames` frames; stored direction 0 has its left half in
// index 1, the others (1, 2, 3, 7) in index 2.
inline std::string FiveDirections(const std::vector<uint16_t>& colours, int frames = 2) {
    std::vector<std::vector<std::string>> dirs(5);
    for (int d = 0; d < 5; ++d)
        for (int f = 0; f < frames; ++f) dirs[d].push_back(LeftHalf(d == 0 ? 1 : 2));
    return Tcp(dirs, colours, 4, 3);
}

// Packs to write: members by pack, each member "<path>.tcp" of an animation path.
class Packs {
public:
    // The pack of a member path: "char/b0002/99/01/01" -> "char/b0002.dat".
    static std::string PackOf(const std::string& path) {
        const size_t first = path.find('/');
        const size_t second = path.find('/', first + 1);
        return path.substr(0, second) + ".dat";
    }
    void Add(const std::string& path, const std::string& bytes) { packs_[PackOf(path)].push_back({path + ".tcp", bytes}); }
    void Add(const std::string& path) { Add(path, FiveDirections({0xF800, 0x07E0})); }
    void WriteTo(const TempDir& dir) const {
        for (const auto& [pack, members] : packs_) dir.Write(pack, StoredZip(members));
    }

private:
    std::map<std::string, ZipMembers> packs_;
};

}  // namespace figurepacks
