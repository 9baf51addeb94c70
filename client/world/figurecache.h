#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/wcomposed.h"

class WSprite;

// Composed figures: the layers a person shows in one frame, recorded into one picture
// (WComposedSprite) and kept, so a crowd draws one picture a person instead of ten. A
// picture holds each pixel's palette index and layer, not its colour, and is drawn over
// the person's own palettes: it is found again by what decides its shapes (each layer's
// frame data, the sprite's Made number, its place and its bank, and the figure's alpha),
// and persons of the same look share it whatever their colours. Once the byte budget
// is full a new picture takes the place of the least recently drawn one only when it is
// asked for again sooner than that one was last drawn: a crowd of more poses than the
// budget holds keeps the pictures it has and draws the other poses layer by layer, instead
// of every new picture pushing out one that is needed again soon. Used from any thread.
struct FigureLayer {
    const WSprite* sprite;  // its frame data; its palette is not read
    int x, y;  // the sprite's top-left corner relative to the figure point
    int bank;  // the palette the layer's colours come from when the picture is drawn (0..255)
};

// A picture the cache keeps, and the cache's clock when it was last drawn.
struct KeptFigure {
    WComposedSprite picture;
    mutable std::atomic<uint64_t> drawn{0};
    mutable std::atomic<bool> kept{true};  // false once the cache let it go
    uint64_t id = 0;  // no other picture the cache made has it
};

// The picture of the layers in draw order at alpha 0..255 (255 opaque), recorded (by
// WComposedSprite::AddCoded with the layers' banks, drawn by DrawOver) when
// the same layers are asked for the second time; null the first time, when a full budget
// keeps the pictures it has, or when it cannot be made (the caller draws the layers).
std::shared_ptr<const KeptFigure> ComposedFigure(const FigureLayer* layers, int count, int alpha);
// Tells the cache a picture was drawn without asking for it (from a person's memo of its
// last picture), so that it counts as in use.
void MarkFigureDrawn(const KeptFigure& figure);

// Switches the composed drawing (on by default; off draws layer by layer), and the
// budget in bytes (the pictures beyond it go at once). For comparisons and tests.
void SetComposedFigures(bool on);
bool ComposedFiguresOn();
void SetComposedFigureBudget(size_t bytes);
size_t ComposedFigureBytes();
// The budget in force (64 MiB less 768 KiB unless set).
size_t ComposedFigureBudget();
// How often pictures were looked up (ComposedFigure calls), since the program started.
uint64_t ComposedFigureLookups();
// The pictures recorded since the start of the process.
uint64_t ComposedFiguresMade();
