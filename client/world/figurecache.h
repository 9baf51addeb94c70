#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

class WComposedSprite;
class WSprite;

// Composed figures: the layers a person shows in one frame, recorded into one picture
// (WComposedSprite) and kept, so a crowd draws one picture a person instead of ten. A
// picture is found again by what decides its pixels: each layer's frame data (pointer,
// length and the slot's load serial), the contents of the palette it is drawn over, its
// place and the figure's alpha; persons of the same look share them. The oldest pictures
// go when the byte budget is full. Used from any thread.
struct FigureLayer {
    const WSprite* sprite;
    int x, y;  // the sprite's top-left corner relative to the figure point
    int32_t serial;
};

// The picture of the layers in draw order at alpha 0..255 (255 opaque), recorded when
// the same layers are asked for the second time; null the first time or when it cannot
// be made (the caller draws the layers).
std::shared_ptr<const WComposedSprite> ComposedFigure(const FigureLayer* layers, int count, int alpha);

// Switches the composed drawing (on by default; off draws layer by layer), and the
// budget in bytes (the pictures beyond it go at once). For comparisons and tests.
void SetComposedFigures(bool on);
bool ComposedFiguresOn();
void SetComposedFigureBudget(size_t bytes);
size_t ComposedFigureBytes();
// How often pictures were looked up (ComposedFigure calls), since the program started.
uint64_t ComposedFigureLookups();
// The pictures recorded since the start of the process.
uint64_t ComposedFiguresMade();
