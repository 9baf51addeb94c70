#pragma once
// Test packs for the toolkit: zip archives of stored members holding TCB and TCA pictures
// of solid colours, written into a temporary game folder that becomes the working
// directory.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/wfile.h"
#include "support/storedzip.h"
#include "support/tempdir.h"
#include "ui/widget.h"

// A point as the controls' mouse handlers take it.
inline PackedPoint P(int x, int y) { return MakePackedPoint(x, y); }

namespace uitest {

using Members = std::vector<std::pair<std::string, std::string>>;

inline void Put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

using ::StoredZip;

// A palette whose index i is the RGB565 colour given (index 1 by default).
inline std::string Palette(uint16_t colour) {
    std::string p;
    Put16(p, 0);
    Put16(p, colour);
    for (int i = 2; i < 256; ++i) Put16(p, 0);
    return p;
}

// Sprite data of a w x h rectangle of one palette index (1 by default).
inline std::string SolidSprite(int w, int h, int index = 1) {
    std::string rows;
    std::vector<uint32_t> offsets;
    const uint32_t head = 16 + 4 * static_cast<uint32_t>(h);
    for (int y = 0; y < h; ++y) {
        offsets.push_back(head + static_cast<uint32_t>(rows.size()));
        for (int left = w; left > 0;) {
            int n = left > 63 ? 63 : left;
            rows += static_cast<char>(0x80 | n);
            rows += static_cast<char>(index);
            left -= n;
        }
        rows += '\0';
    }
    std::string s;
    Put32(s, 0), Put32(s, 0), Put32(s, static_cast<uint32_t>(w)), Put32(s, static_cast<uint32_t>(h));
    for (uint32_t o : offsets) Put32(s, o);
    return s + rows;
}

inline std::string Tcb(int w, int h, uint16_t colour) { return "TCB " + Palette(colour) + SolidSprite(w, h); }

// n frames of w x h; all frames share the colour (the frame count is what tests read).
inline std::string Tca(int frames, int w, int h, uint16_t colour) {
    std::string out = "TCA ";
    Put16(out, static_cast<uint32_t>(frames));
    Put16(out, 0);
    out += Palette(colour);
    std::string sprite = SolidSprite(w, h);
    uint32_t at = 512 + 4 * static_cast<uint32_t>(frames);
    for (int i = 0; i < frames; ++i) Put32(out, at + static_cast<uint32_t>(i * sprite.size()));
    for (int i = 0; i < frames; ++i) out += sprite;
    return out;
}

// Frames of w x h, frame i in colours[i] (RGB565), to tell the frames apart on a canvas.
inline std::string TcaColoured(int w, int h, const std::vector<uint16_t>& colours) {
    std::string out = "TCA ";
    const int frames = static_cast<int>(colours.size());
    Put16(out, static_cast<uint32_t>(frames));
    Put16(out, 0);
    std::string palette;
    Put16(palette, 0);
    for (int i = 1; i < 256; ++i) Put16(palette, i <= frames ? colours[i - 1] : 0);
    out += palette;
    std::vector<std::string> sprites;
    for (int i = 0; i < frames; ++i) sprites.push_back(SolidSprite(w, h, i + 1));
    uint32_t at = 512 + 4 * static_cast<uint32_t>(frames);
    for (const auto& sp : sprites) {
        Put32(out, at);
        at += static_cast<uint32_t>(sp.size());
    }
    for (const auto& sp : sprites) out += sp;
    return out;
}

// A temporary game folder as the working directory, with "menu/share.dat" (the button
// strip and the close button) and "menu/pic.dat"; unregisters every pack it knows of at
// the end.
class GameFolder {
public:
    GameFolder() : cwd_(dir_.path()) {
        WritePack("menu/share.dat", {{"menu/share/newbutton.tca", Tca(4, 64, 22, 0x3186)},
                                     {"menu/share/close.tca", Tca(4, 16, 16, 0xF800)}});
        WritePack("menu/pic.dat", {{"menu/pic/01.tcb", Tcb(32, 32, 0x8410)}});
    }
    ~GameFolder() {
        for (const auto& p : packs_)
            while (WFile::DataFileCount(p.c_str()) > 0) WFile::CloseDataFile(p.c_str());
    }
    void WritePack(const std::string& rel, const Members& members) {
        dir_.Write(rel, StoredZip(members));
        packs_.push_back(rel);
    }
    // Registers a pack for the test's life (the application keeps share.dat registered).
    void Register(const std::string& rel) { WFile::OpenDataFile(rel.c_str()); }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    ScopedCwd cwd_;
    std::vector<std::string> packs_;
};

}  // namespace uitest
