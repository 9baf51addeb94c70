#include <algorithm>
#include <thread>
#include <utility>

#include "core/tcimage.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "engine/wobject.h"
#include "engine/wprim.h"
#include "engine/wthread.h"
#include "game/wingame.h"
#include "ui/chatlog.h"
#include "world/gamemap.h"
#include "world/mapobjects.h"
#include "world/persondraw.h"
#include "world/personmessages.h"

namespace {

constexpr int kCols = GroundCanvas::kWidth / 48 + 1;   // 37
constexpr int kRows = GroundCanvas::kHeight / 16 + 1;  // 70
constexpr int kReach = 60;  // objects and overlays are looked for this far past the layer
constexpr const char* kCacheFullText = "设置的最大载入地表物品上限太小";

int ObjectGroup(int32_t v) { return ((v >> 4) & 63) + 64 * ((v >> 3) & 1) + 128 * ((v >> 2) & 1); }
int ObjectIndex(int32_t v) { return (v >> 10) & 63; }

// Cell (row, col) of a layer whose origin tile is (a, b): its tile and its x in the layer.
// Rows alternate by half a diamond (p is -1 for odd negative rows, as C division gives).
struct LayerCell {
    int ta, tb, x;
};
LayerCell CellAt(int a, int b, int row, int col) {
    const int p = row % 2;
    return {a + row / 2 + p + col, b - row / 2 + col, 32 * (p + 2 * col)};
}

bool Inside(const GameMap& m, int ta, int tb) { return ta >= 0 && ta < m.w && tb >= 0 && tb < m.h; }

const WLozenge& BlackDiamond() {
    static const WLozenge black(0, GroundTiles::kHalfHeight);
    return black;
}

// The diamond of a map cell: nothing for codes that only have an overlay.
void DrawDiamond(WCanvas* c, GroundTiles& tiles, const GameMap& m, int ta, int tb) {
    if (!Inside(m, ta, tb)) {
        c->DrawEx(&BlackDiamond(), 0);
        return;
    }
    const int32_t code = m.GetGroundCell(ta, tb) & 0xFFFF;
    if (tiles.HasOverlay(code) || GroundTiles::CodeTileB(code) < GroundTiles::CodeTileA(code)) return;
    const WLozenge d = tiles.GetLozenge(code);
    c->DrawEx(&d, 0);
}

// A finished picture read in place, drawn opaque. The shown canvas is copied through it
// so that a render holds only its own canvas's lock: the frame copies the shown canvas
// onto the screen under that canvas's lock, and the two ground canvases change roles at
// every flip, so holding both would order their locks both ways.
class PictureView final : public WObject {
public:
    PictureView(const uint16_t* pixels, int w, int h) : pixels_(pixels), w_(w), h_(h) {}
    bool IsValid() const override { return pixels_ != nullptr && w_ > 0 && h_ > 0; }
    int GetW() const override { return w_; }
    int GetH() const override { return h_; }
    void DrawFunc(WDrawTarget& t, int x, int y, int) const override {
        const int r0 = std::max(0, t.ClipY0() - y), r1 = std::min(h_, t.ClipY1() - y);
        for (int r = r0; r < r1; ++r) t.PutColours(x, y + r, pixels_ + static_cast<size_t>(r) * w_, w_);
    }
    WObject* Duplicate() const override { return new PictureView(*this); }

private:
    const uint16_t* pixels_;
    int w_, h_;
};

// Stops and joins on the game screen's teardown, and halts its render on a map change.
class GroundWorker final : public GameScreenWorker, public WorldWorker {
public:
    explicit GroundWorker(WinGame& game) : game_(game), sync_(*game.groundSync), images_(g_MapObjectImages) {
        RegisterWorldWorker(this);
        thread_ = std::thread([this] {
            Run();
            ReleaseEngineThreadState();
        });
    }
    ~GroundWorker() override { StopAndJoin(); }

    void StopAndJoin() override {
        {
            std::lock_guard<std::mutex> lock(sync_.mutex);
            sync_.stop = true;
            sync_.live.store(++sync_.generation, std::memory_order_release);
        }
        sync_.changed.notify_all();
        if (thread_.joinable()) thread_.join();
        UnregisterWorldWorker(this);
    }

    void StopForMapChange() override { game_.HaltGroundRender(); }

private:
    void Run() {
        GroundRequest& request = game_.map->ground;
        std::unique_lock<std::mutex> lock(sync_.mutex);
        for (;;) {
            sync_.changed.wait(lock, [&] {
                return sync_.stop || (sync_.jobPosted && request.request.load(std::memory_order_acquire) == 1 &&
                                      request.workerPaused.load(std::memory_order_acquire) == 0);
            });
            if (sync_.stop) return;
            GroundRender in;
            in.job = sync_.job;
            sync_.jobPosted = false;
            sync_.busy = true;
            const int front = game_.currentGroundCanvas, hidden = front ^ 1;
            in.map = game_.map.get();
            in.tiles = game_.groundTiles.get();
            in.images = images_;
            in.target = game_.groundCanvas[hidden]->canvas.get();
            if (sync_.hasPicture[front]) {
                in.previous = game_.groundCanvas[front]->canvas.get();
                in.previousX = game_.groundCanvas[front]->originX;
                in.previousY = game_.groundCanvas[front]->originY;
            }
            in.request = &request.request;
            in.live = &sync_.live;
            lock.unlock();

            GroundRenderResult out;
            RenderGroundLayer(in, &out);

            lock.lock();
            sync_.busy = false;
            sync_.hasPicture[hidden] = false;
            if (out.finished && request.request.load(std::memory_order_acquire) == 1 &&
                sync_.generation == in.job.generation) {
                GroundCanvas& shown = *game_.groundCanvas[hidden];
                shown.originX = in.job.originX;
                shown.originY = in.job.originY;
                sync_.hasPicture[hidden] = true;
                game_.currentGroundCanvas = hidden;
                request.originX.store(in.job.originX, std::memory_order_release);
                request.originY.store(in.job.originY, std::memory_order_release);
                request.request.store(0, std::memory_order_release);
                sync_.preloads = std::move(out.standing);
                sync_.cacheFullNotes += out.cacheFull;
                sync_.flips.fetch_add(1, std::memory_order_relaxed);
            } else {
                sync_.discarded.fetch_add(1, std::memory_order_relaxed);
            }
            sync_.changed.notify_all();
        }
    }

    WinGame& game_;
    GroundLayerSync& sync_;
    MapObjectImages* images_;
    std::thread thread_;
};

}  // namespace

void RenderGroundLayer(const GroundRender& in, GroundRenderResult* out) {
    WCanvas* c = in.target;
    const GameMap& m = *in.map;
    GroundTiles& tiles = *in.tiles;
    const GroundJob& job = in.job;
    const int a = job.originX, b = job.originY;
    out->finished = false;
    auto givenUp = [&] {
        return in.request != nullptr && (in.request->load(std::memory_order_acquire) != 1 ||
                                         in.live->load(std::memory_order_acquire) != job.generation);
    };
    auto end = [&](bool finished) {
        c->EndFrame();
        out->finished = finished;
    };

    // Front first: the old picture, moved by the change of origin, lies in front of
    // everything drawn after it, so only the newly uncovered margin is really painted.
    if (in.previous != nullptr) {
        // Nothing draws into the shown canvas while a render runs: its pixels stay put.
        const PictureView old(in.previous->Pixels(), in.previous->GetW(), in.previous->GetH());
        c->SetPos(32 * (in.previousX + in.previousY - a - b), 16 * (in.previousX - in.previousY - a + b));
        c->Draw(&old, 0);
    }

    // Flat objects, bottom rows first (they lie in front of the rows above).
    for (int row = kRows + kReach; row >= -kReach; --row) {
        for (int col = kCols + kReach; col >= -kReach; --col) {
            if (givenUp()) return end(false);
            const LayerCell t = CellAt(a, b, row, col);
            if (!Inside(m, t.ta, t.tb)) continue;
            const int32_t v = m.GetObjectCell(t.ta, t.tb);
            const int g = ObjectGroup(v), i = ObjectIndex(v);
            if (g == 0 || i == 0 || in.images == nullptr) continue;
            const MapObjectRecord* r = in.images->Record(g, i);
            if (r == nullptr || r->flat == 0) continue;
            const int got = in.images->Acquire(g, i, job.tick, job.viewPixelX + t.x + 47,
                                               job.viewPixelY + 16 * row + 47, MapObjectImages::kFlat);
            if (got == MapObjectImages::kNoSlot) ++out->cacheFull;
            if (got == MapObjectImages::kNotReady) continue;
            const TcaAnimation* anim = in.images->ResidentImage(g, i);
            if (anim == nullptr) continue;
            // The worker draws the first frame: the frame counters belong to the main thread.
            const int frame = in.request != nullptr ? 0 : in.images->ShownFrame(g, i);
            const FrameSprite* sprite = anim->Frame(frame) != nullptr ? anim->Frame(frame) : anim->Frame(0);
            if (sprite == nullptr) continue;
            // The sprite's reference point goes on the cell's point.
            c->SetPos(t.x - 1 - sprite->GetX(), 16 * row + 16 - sprite->GetY());
            c->DrawEx(sprite, 0);
        }
    }

    // Overlays.
    tiles.AgeOverlays();
    c->Change();
    for (int row = kRows + kReach; row >= -kReach; --row) {
        for (int col = kCols + kReach; col >= -kReach; --col) {
            if (givenUp()) return end(false);
            const LayerCell t = CellAt(a, b, row, col);
            if (!Inside(m, t.ta, t.tb)) continue;
            const int32_t code = m.GetGroundCell(t.ta, t.tb) & 0xFFFF;
            if (!tiles.HasOverlay(code)) continue;
            if (const FrameSprite* s = tiles.NextOverlayFrame(code)) {
                c->SetPos(t.x - 1 - s->GetX(), 16 * row + 15 - s->GetY());
                c->DrawEx(s, 0);
            }
        }
    }

    // Diamonds, black outside the map.
    c->SetChange(in.fullRedraw ? 1 : 0);
    for (int row = -3; row <= kRows + 2; ++row) {
        for (int col = -3; col <= kCols + 2; ++col) {
            if (givenUp()) return end(false);
            const LayerCell t = CellAt(a, b, row, col);
            c->SetPos(t.x - 32, 16 * row);
            DrawDiamond(c, tiles, m, t.ta, t.tb);
            ++out->cells;
        }
    }

    // Standing objects around the view, for the scene's cache.
    for (int row = kRows + kReach; row >= -kReach; --row) {
        for (int col = kCols + kReach; col >= -kReach; --col) {
            if (givenUp()) return end(false);
            const LayerCell t = CellAt(job.viewTileX, job.viewTileY, row, col);
            if (!Inside(m, t.ta, t.tb)) continue;
            const int32_t v = m.GetObjectCell(t.ta, t.tb);
            const int g = ObjectGroup(v), i = ObjectIndex(v);
            if (g == 0 || i == 0 || in.images == nullptr) continue;
            const MapObjectRecord* r = in.images->Record(g, i);
            if (r == nullptr || r->flat != 0) continue;
            out->standing.push_back({t.ta, t.tb, g, i});
        }
    }
    end(true);
}

// ---- the game screen's side ----

void WinGame::StartGroundLayer() {
    groundTiles = std::make_unique<GroundTiles>();
    groundTiles->ScanOverlays();
    groundSync = std::make_unique<GroundLayerSync>();
    if (map != nullptr && groundCanvas[0] != nullptr && groundCanvas[1] != nullptr)
        AdoptWorker(std::make_unique<GroundWorker>(*this));
}

void WinGame::HaltGroundRender() {
    if (groundSync == nullptr || map == nullptr) return;
    GroundLayerSync& s = *groundSync;
    std::unique_lock<std::mutex> lock(s.mutex);
    s.live.store(++s.generation, std::memory_order_release);
    map->ground.request.store(2, std::memory_order_release);
    s.jobPosted = false;
    s.stale = true;
    s.changed.wait(lock, [&] { return !s.busy; });
}

bool WinGame::RedrawGroundLayer(int originX, int originY, int mode, int) {
    if (map == nullptr || groundTiles == nullptr || groundSync == nullptr) return false;
    GroundLayerSync& s = *groundSync;
    const int front = currentGroundCanvas;
    GroundCanvas* target = groundCanvas[mode == 1 ? front ^ 1 : front];
    if (target == nullptr || target->canvas == nullptr) return false;
    GroundRender in;
    in.map = map.get();
    in.tiles = groundTiles.get();
    in.images = g_MapObjectImages;
    in.job = {originX, originY, map->viewTileX, map->viewTileY, map->viewPixelX, map->viewPixelY, s.tick, s.generation};
    in.target = target->canvas.get();
    in.fullRedraw = fullRedraw != 0;
    if (mode == 1 && s.hasPicture[front]) {
        in.previous = groundCanvas[front]->canvas.get();
        in.previousX = groundCanvas[front]->originX;
        in.previousY = groundCanvas[front]->originY;
    }
    GroundRenderResult out;
    RenderGroundLayer(in, &out);
    // Preloading and the cache notes belong to this (the main) thread.
    for (const StandingObject& o : out.standing) {
        if (g_MapObjectImages == nullptr) break;
        const int got = g_MapObjectImages->Acquire(o.group, o.index, s.tick, 0, 0, MapObjectImages::kPreload);
        if (got == MapObjectImages::kNoSlot) ++out.cacheFull;
        if (got == MapObjectImages::kLoadFailed)
            map->SetObjectCell(o.tileX, o.tileY, map->GetObjectCell(o.tileX, o.tileY) & ~0xFFFF);
    }
    if (out.cacheFull > 0 && chat.log != nullptr) chat.log->AddMessage(ToDisplayText(kCacheFullText));
    target->originX = originX;
    target->originY = originY;
    return out.finished;
}

void WinGame::RedrawGroundNow(bool clearFirst) {
    if (map == nullptr || groundSync == nullptr || groundCanvas[0] == nullptr || groundCanvas[1] == nullptr) return;
    GroundLayerSync& s = *groundSync;
    HaltGroundRender();
    const int a = map->viewTileX - 10, b = map->viewTileY;
    int front;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        front = currentGroundCanvas;
        if (clearFirst) s.hasPicture[0] = s.hasPicture[1] = false;
    }
    if (clearFirst) {
        WCanvas* c = groundCanvas[front]->canvas.get();
        c->Clear(0);
        c->EndFrame();
    }
    RedrawGroundLayer(a, b, 0, 1);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.hasPicture[front] = true;
    map->ground.originX.store(a, std::memory_order_release);
    map->ground.originY.store(b, std::memory_order_release);
    map->ground.request.store(0, std::memory_order_release);
    s.renderedLoadSerial = map->loadSerial;
    s.stale = false;
    s.synchronous.fetch_add(1, std::memory_order_relaxed);
}

void WinGame::DrawGroundOverlays(WCanvas* canvas) {
    if (map == nullptr || groundTiles == nullptr || canvas == nullptr) return;
    const GameMap& m = *map;
    // Placed as the pre-rendered layer would be, so that switching modes keeps the ground still.
    const int ox = canvas->GetViewX() + m.viewPixelX + 48, oy = canvas->GetViewY() + m.viewPixelY + 32;
    // The persons' low effects lie on the ground: drawn first, the ground goes under them.
    for (const Person* p : PersonTable)
        if (p != nullptr) DrawGroundLevelEffects(canvas, *p);
    canvas->SetChange(fullRedraw != 0 ? 1 : 0);
    groundTiles->AgeOverlays();
    for (int row = 136; row >= -100; --row) {
        for (int col = 113; col >= -100; --col) {
            const LayerCell t = CellAt(m.viewTileX, m.viewTileY, row, col);
            if (!Inside(m, t.ta, t.tb)) continue;
            const int32_t code = m.GetGroundCell(t.ta, t.tb) & 0xFFFF;
            if (!groundTiles->HasOverlay(code)) continue;
            if (const FrameSprite* s = groundTiles->NextOverlayFrame(code)) {
                canvas->SetPos(ox + t.x - 1 - s->GetX(), oy + 16 * row + 15 - s->GetY());
                canvas->DrawEx(s, 0);
            }
        }
    }
    for (int row = -3; row <= 38; ++row) {
        for (int col = -3; col <= 15; ++col) {
            const LayerCell t = CellAt(m.viewTileX, m.viewTileY, row, col);
            canvas->SetPos(ox + t.x - 32, oy + 16 * row);
            DrawDiamond(canvas, *groundTiles, m, t.ta, t.tb);
        }
    }
}

void WinGame::DrawGround(WCanvas* canvas) {
    if (map == nullptr || groundSync == nullptr || canvas == nullptr) return;
    GroundLayerSync& s = *groundSync;
    GroundRequest& g = map->ground;
    // The object cache's clock is the game's frame count, as the scene's (one ahead: a
    // tick of 0 would mark a slot free).
    s.tick = static_cast<int32_t>(g_GameFrameCounter) + 1;
    if (g.noDraw != 0 || groundCanvas[0] == nullptr || groundCanvas[1] == nullptr) {
        DrawGroundOverlays(canvas);
        return;
    }
    const int vx = canvas->GetViewX(), vy = canvas->GetViewY();
    auto placeOf = [&](int ox, int oy, int* px, int* py) {
        *px = vx + 32 * ((ox + oy) - (map->viewTileX + map->viewTileY)) + map->viewPixelX + 48;
        *py = vy + 16 * ((ox - oy) - (map->viewTileX - map->viewTileY) + 2) + map->viewPixelY;
    };
    if (s.stale || map->loadSerial != s.renderedLoadSerial || g.originX.load() == GroundRequest::kNoOrigin) {
        RedrawGroundNow(true);
    } else {
        int px, py;
        placeOf(g.originX.load(), g.originY.load(), &px, &py);
        // A view that jumped beyond the layer gets its ground now, not a frame of black.
        if (px > vx || py > vy || px + GroundCanvas::kWidth < vx + WCanvas::kViewWidth ||
            py + GroundCanvas::kHeight < vy + WCanvas::kViewHeight)
            RedrawGroundNow(false);
    }

    std::vector<StandingObject> preloads;
    int32_t notes = 0;
    WCanvas* front = nullptr;
    int ox = 0, oy = 0;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // The worker is idle until a job is posted, so the map may change here.
        if (!s.busy && !s.jobPosted) {
            preloads.swap(s.preloads);
            notes = std::exchange(s.cacheFullNotes, 0);
        }
        if (g.request.load(std::memory_order_acquire) == 1 && !s.jobPosted && !s.busy && preloads.empty()) {
            s.job = {map->viewTileX - 10, map->viewTileY, map->viewTileX, map->viewTileY,
                     map->viewPixelX,     map->viewPixelY, s.tick,        s.generation};
            s.jobPosted = true;
            s.changed.notify_all();
        }
        const GroundCanvas* shown = groundCanvas[currentGroundCanvas];
        front = shown->canvas.get();
        ox = shown->originX;
        oy = shown->originY;
    }
    for (const StandingObject& o : preloads) {
        if (g_MapObjectImages == nullptr) break;
        const int got = g_MapObjectImages->Acquire(o.group, o.index, s.tick, 0, 0, MapObjectImages::kPreload);
        if (got == MapObjectImages::kNoSlot) ++notes;
        if (got == MapObjectImages::kLoadFailed)
            map->SetObjectCell(o.tileX, o.tileY, map->GetObjectCell(o.tileX, o.tileY) & ~0xFFFF);
    }
    if (notes > 0 && chat.log != nullptr) chat.log->AddMessage(ToDisplayText(kCacheFullText));
    int px, py;
    placeOf(ox, oy, &px, &py);
    // Only the view is shown: the canvas's margins around it take no ground.
    canvas->SetClip(vx, vy, WCanvas::kViewWidth, WCanvas::kViewHeight);
    canvas->SetPos(px, py);
    canvas->Draw(front, 0);
    canvas->ResetClip();
}
