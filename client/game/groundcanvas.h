#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/threads.h"

class WCanvas;

// A canvas the ground is pre-rendered into: the view (992 x 728) with a margin on every
// side, so that the view can scroll a while before the ground must be rendered again.
struct GroundCanvas {
    static constexpr int kMarginX = 768;
    static constexpr int kMarginY = 384;
    static constexpr int kWidth = kMarginX + 992;   // 1760
    static constexpr int kHeight = kMarginY + 728;  // 1112

    std::unique_ptr<WCanvas> canvas;
    int32_t marginX = kMarginX, marginY = kMarginY;
    int32_t originX = 0, originY = 0;  // the ground origin it was rendered at
};

// The free list ground canvases come from: taken and given back on either thread under
// the engine's lock word, the list refilled 32 objects at a time. A canvas's pixels are
// made when it is taken and freed when it comes back.
class CanvasPool {
public:
    static constexpr int kRefill = 32;

    CanvasPool() = default;
    CanvasPool(const CanvasPool&) = delete;
    CanvasPool& operator=(const CanvasPool&) = delete;

    // A canvas of the ground size; null when its pixels cannot be made.
    GroundCanvas* Take();
    void Give(GroundCanvas* canvas);
    int FreeCount();
    int Allocated();

private:
    WLockWord lock_{0};
    std::vector<std::unique_ptr<GroundCanvas[]>> blocks_;
    std::vector<GroundCanvas*> free_;
};
