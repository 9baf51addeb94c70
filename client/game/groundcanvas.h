#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/threads.h"
#include "world/groundtiles.h"

class GameMap;
class MapObjectImages;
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

// One render of the ground layer: its origin tile, the view it was asked for (standing
// objects are preloaded around the view tile) and the generation of requests it belongs to.
struct GroundJob {
    int32_t originX = 0, originY = 0;
    int32_t viewTileX = 0, viewTileY = 0;
    int32_t viewPixelX = 0, viewPixelY = 0;
    int32_t tick = 0;  // the game's frame count, for the object cache's ages
    uint32_t generation = 0;
};

// A standing object found around the view, for the main thread to preload.
struct StandingObject {
    int32_t tileX, tileY, group, index;
};

// What one render reads and where it draws. The map, the tiles and the object images are
// read only; previous (with its origin) is the picture copied in first, shifted.
struct GroundRender {
    GameMap* map = nullptr;
    GroundTiles* tiles = nullptr;
    MapObjectImages* images = nullptr;
    GroundJob job;
    WCanvas* target = nullptr;
    WCanvas* previous = nullptr;
    int32_t previousX = 0, previousY = 0;
    // Set for the worker: the render gives up, before any cell, once request no longer
    // reads 1 or live no longer holds the job's generation.
    const std::atomic<int32_t>* request = nullptr;
    const std::atomic<uint32_t>* live = nullptr;
    bool fullRedraw = false;
};

struct GroundRenderResult {
    bool finished = false;
    int32_t cacheFull = 0;                 // objects the flat slots had no room for
    std::vector<StandingObject> standing;  // in the order found
    int32_t cells = 0;                     // cells visited (diagnostics)
};

// Renders the layer front first: the shifted previous picture, the flat objects, the
// overlays, then the diamonds (black outside the map). Runs on either thread; it reads
// only what GroundRender names and draws only into the target.
void RenderGroundLayer(const GroundRender& in, GroundRenderResult* out);

// The handshake of the ground layer between the main thread and its worker. Every change
// of the request state that is not 0 -> 1 (the map's view centring makes that one), every
// job hand-over and every flip happen under the mutex; the flip publishes the shown
// canvas's index and its origin together. The main thread ends a running render by moving
// request to 2 and the generation on, then waits until the worker is no longer busy.
struct GroundLayerSync {
    std::mutex mutex;
    std::condition_variable changed;
    // Under the mutex.
    GroundJob job;
    bool jobPosted = false;
    bool busy = false;  // the worker is inside a render
    bool stop = false;
    uint32_t generation = 0;
    bool hasPicture[2] = {false, false};
    std::vector<StandingObject> preloads;  // from the last flipped render, for the main thread
    int32_t cacheFullNotes = 0;
    // Read by the worker between cells.
    std::atomic<uint32_t> live{0};
    // Counts for tests and diagnostics.
    std::atomic<int32_t> flips{0}, discarded{0}, synchronous{0};
    // Main thread only.
    bool stale = true;  // a map change happened: the next frame renders at once
    uint32_t renderedLoadSerial = 0;
    int32_t tick = 1;  // the object cache's clock of the last frame
};
