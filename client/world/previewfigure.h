#pragma once
#include <cstdint>

class WCanvas;

// The least of a person that the start screens' preview figures need: the appearance
// numbers a character slot or the new-character choices set, the layer tints, the pose
// and direction, and a frame counter. Loading and drawing the body animation itself comes
// with the world model's animation store; until then LoadAppearance only records that
// the appearance changed and DrawAt draws nothing.
class PreviewFigure {
public:
    static constexpr int kLayers = 10;

    PreviewFigure() { Reset(); }
    // Back to an empty figure (no model).
    void Reset();
    // Takes over the current numbers (counts the reloads).
    void LoadAppearance();
    // One drawing step at (x, y); advances the frame.
    void DrawAt(WCanvas* canvas, int x, int y);
    // Direction 0..7 with wrapping.
    void Turn(int step);
    bool HasModel() const { return model != 0; }

    int32_t model;        // body model number (10002.. male, 11002.. female; 0: none)
    int32_t variant;      // model variant
    int32_t kind;         // 2: creature
    int32_t subId;        // face (1.., 1001.. for a female)
    int32_t actionBase;   // 60 by default
    int32_t actionValue;
    int16_t look[4];      // look numbers A..D
    uint32_t tint[kLayers];  // 24-bit layer tints
    int32_t pose;         // 130 standing in the list, -1 chosen
    int32_t direction;    // 0..7
    uint32_t frame;
    int reloads;
};

// 0xRRGGBB from an RGB565 value: each component moved to the top of its byte.
constexpr uint32_t Rgb565ToRgb888(uint16_t c) {
    return (static_cast<uint32_t>(c & 0xF800) << 8) | (static_cast<uint32_t>(c & 0x07E0) << 5) |
           (static_cast<uint32_t>(c & 0x001F) << 3);
}
