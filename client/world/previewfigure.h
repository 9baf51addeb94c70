#pragma once
#include <cstdint>

#include "world/person.h"

class WCanvas;

// A figure of the start screens: the appearance numbers a character slot or the
// new-character choices set, the layer tints, the pose and direction. Its pictures are a
// person's (`figure`, never in the person table), made by the same loader and cache as the
// world's figures. Drawn with its feet at a point, turning its standing animation.
class PreviewFigure {
public:
    static constexpr int kLayers = Person::kLayers;

    PreviewFigure() { Reset(); }
    // Back to an empty figure (no model, no layers, server id -1).
    void Reset();
    // Rebuilds the layers from the current numbers; a figure whose body cannot be made
    // gets server id -1 and draws nothing.
    void LoadAppearance();
    // Draws the figure with its feet at (x, y) and advances its animation; reloads the
    // layers first when the cache has reused one of their animations. The layers are
    // stamped with the game frame counter, as the world's figures are.
    void DrawAt(WCanvas* canvas, int x, int y);
    // Direction 0..7 with wrapping.
    void Turn(int step);
    bool HasModel() const { return model != 0; }
    // The frame DrawAt draws next (of the standing animation).
    int CurrentFrame() const;

    int32_t serverId;     // -1: nothing to show (reset, or the pictures could not be made)
    int32_t model;        // body model number (10002.. male, 11002.. female; 0: none)
    int32_t variant;      // model variant
    int32_t kind;         // 2: creature; kinds above 2 draw nothing
    int32_t subId;        // face (1.., 1001.. for a female)
    int32_t actionBase;   // 60 by default (the weapon code of the figure)
    int32_t actionValue;
    int16_t look[4];      // look numbers A..D
    uint32_t tint[kLayers];  // 24-bit layer tints
    int32_t pose;         // 130 standing in the list, -1 chosen
    int32_t direction;    // 0..7
    int32_t hair;         // hair style (0: the model's own)
    int32_t weaponLook;
    uint32_t frame;       // draws so far
    int32_t clock;        // animation clock, 10 per draw
    int reloads;
    Person figure;        // the layers, palettes and draw order
};

// 0xRRGGBB from an RGB565 value: each component moved to the top of its byte.
constexpr uint32_t Rgb565ToRgb888(uint16_t c) {
    return (static_cast<uint32_t>(c & 0xF800) << 8) | (static_cast<uint32_t>(c & 0x07E0) << 5) |
           (static_cast<uint32_t>(c & 0x001F) << 3);
}
