/*
 * Lends out ground canvases from a free list. The objects stay in their blocks for the pool's
 * lifetime, so pointers to them remain valid; the lock covers the lists, while pixels are made and
 * freed outside it.
 */
#include "game/groundcanvas.h"

#include <new>

#include "engine/wcanvas.h"

GroundCanvas* CanvasPool::Take() {
    GroundCanvas* g = nullptr;
    {
        WLockGuard guard(&lock_);
        if (free_.empty()) {
            blocks_.push_back(std::make_unique<GroundCanvas[]>(kRefill));
            GroundCanvas* block = blocks_.back().get();
            // Pushed backwards so that block[0] is taken first.
            for (int i = kRefill - 1; i >= 0; --i) free_.push_back(&block[i]);
        }
        g = free_.back();
        free_.pop_back();
    }
    g->canvas.reset(new (std::nothrow) WCanvas(GroundCanvas::kWidth, GroundCanvas::kHeight));
    g->marginX = GroundCanvas::kMarginX;
    g->marginY = GroundCanvas::kMarginY;
    g->originX = g->originY = 0;
    if (g->canvas == nullptr) {
        Give(g);
        return nullptr;
    }
    return g;
}

void CanvasPool::Give(GroundCanvas* g) {
    if (g == nullptr) return;
    // Freed before listing, since another thread may then take the object.
    g->canvas.reset();
    WLockGuard guard(&lock_);
    free_.push_back(g);
}

int CanvasPool::FreeCount() {
    WLockGuard guard(&lock_);
    return static_cast<int>(free_.size());
}

int CanvasPool::Allocated() {
    WLockGuard guard(&lock_);
    return static_cast<int>(blocks_.size()) * kRefill;
}
