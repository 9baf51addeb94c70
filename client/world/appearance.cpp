#include "world/appearance.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "app/core/formulas.h"
#include "app/core/tcimage.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "engine/wsprite.h"

namespace {

struct CacheSlot {
    std::unique_ptr<TcpAnimation> animation;
    int32_t serial = 0;  // 0: holds nothing (never loaded, or the last load failed)
    int32_t lastTick = 0;
};

struct IndexNode {
    int slot = 0;
    int32_t serial = 0;  // the slot's serial when this path was loaded into it
    int loads = 0;
};

CacheSlot g_slots[kAnimationCacheSlots];
// Keyed by the whole path: a long path is found again like a short one.
std::unordered_map<std::string, IndexNode> g_index;
int g_cursor = 0;
int32_t g_serialCounter = 0;
bool g_wasFull = false;
int32_t g_figureTick = 1;

bool Idle(const CacheSlot& s, int32_t tick, int32_t margin) {
    return s.serial == 0 || static_cast<int64_t>(s.lastTick) + margin < tick;
}

// The slot to load into, or -1 when every slot was used within the last two ticks.
int PickVictim(int32_t tick) {
    int c = g_cursor;
    if (Idle(g_slots[c], tick, 1)) return c;
    for (int i = 0; i < kAnimationCacheSlots - 1; ++i) {
        c = (c + 1) % kAnimationCacheSlots;
        if (Idle(g_slots[c], tick, 2)) return c;
    }
    if (tick <= 0) return c;
    return -1;
}

}  // namespace

int AcquireTcpAnimation(const char* path, int32_t tick) {
    g_wasFull = false;
    if (path == nullptr || path[0] == '\0') return -1;
    std::string key(path);
    auto found = g_index.find(key);
    if (found != g_index.end()) {
        CacheSlot& s = g_slots[found->second.slot];
        if (s.serial > 0 && s.serial == found->second.serial) {
            s.lastTick = tick;
            return found->second.slot;
        }
    }
    int c = PickVictim(tick);
    if (c < 0) {
        g_wasFull = true;
        return -1;
    }
    CacheSlot& s = g_slots[c];
    s.serial = 0;
    s.lastTick = 0;
    if (!s.animation) s.animation = std::make_unique<TcpAnimation>();
    std::string member = key + ".tcp";
    if (s.animation->Load(member.c_str()) != 0 || s.animation->frames == nullptr || s.animation->dirCount <= 0 ||
        s.animation->framesPerDir <= 0) {
        s.animation->Free();
        return -1;
    }
    s.serial = ++g_serialCounter;
    if (s.serial <= 0) s.serial = g_serialCounter = 1;  // never 0 after a load
    s.lastTick = tick;
    g_cursor = (c + 1) % kAnimationCacheSlots;
    IndexNode& node = g_index[key];
    node.slot = c;
    node.serial = s.serial;
    ++node.loads;
    return c;
}

bool IsAnimationCached(const char* path) { return path != nullptr && g_index.count(path) != 0; }

TcpAnimation* CachedAnimation(int slot) {
    if (slot < 0 || slot >= kAnimationCacheSlots) return nullptr;
    return g_slots[slot].animation.get();
}

int32_t AnimationSlotSerial(int slot) {
    if (slot < 0 || slot >= kAnimationCacheSlots) return 0;
    return g_slots[slot].serial;
}

void TouchAnimationSlot(int slot, int32_t tick) {
    if (slot >= 0 && slot < kAnimationCacheSlots) g_slots[slot].lastTick = tick;
}

int32_t FigureTick() { return g_figureTick; }

void AdvanceFigureTick(int32_t steps) {
    if (steps > 0) g_figureTick = g_figureTick > INT32_MAX - steps ? 1 : g_figureTick + steps;
}

bool AnimationCacheWasFull() { return g_wasFull; }

void ClearAnimationCache() { ReleaseAnimationCache(); }

void ReleaseAnimationCache() {
    for (CacheSlot& s : g_slots) {
        s.animation.reset();
        s.serial = 0;
        s.lastTick = 0;
    }
    g_index.clear();
    g_cursor = 0;
    g_wasFull = false;
}

void TintPalette565(uint16_t* palette, uint32_t tint) {
    if (palette == nullptr) return;
    const uint32_t tr = (tint >> 16) & 0xFF, tg = (tint >> 8) & 0xFF, tb = tint & 0xFF;
    for (int i = 0; i < 256; ++i) {
        uint32_t c = palette[i];
        uint32_t r = std::min<uint32_t>(255, ((c >> 11) & 31) * 8 * tr / 64);
        uint32_t g = std::min<uint32_t>(255, ((c >> 5) & 63) * 4 * tg / 64);
        uint32_t b = std::min<uint32_t>(255, (c & 31) * 8 * tb / 64);
        palette[i] = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    }
}

// ---------------------------------------------------------------- layers

void FigureLayers::Clear() {
    for (int i = 0; i < kLayers; ++i) {
        slot[i] = -1;
        serial[i] = 0;
        order[i] = i;
    }
    std::memset(palette, 0, sizeof palette);
    maxFrame = maxDir = 1000;
}

int FigureLayers::Attach(int layer, const char* path, int32_t tick, uint32_t tint) {
    if (layer < 0 || layer >= kLayers) return -1;
    int s = AcquireTcpAnimation(path, tick);
    if (s < 0) return s;
    TcpAnimation* a = CachedAnimation(s);
    if (a == nullptr || a->frames == nullptr) return -1;
    if (slot[layer] == s && serial[layer] == AnimationSlotSerial(s)) return s;
    slot[layer] = s;
    serial[layer] = AnimationSlotSerial(s);
    std::memcpy(palette[layer], a->palette, sizeof palette[layer]);
    if (tint != 0) TintPalette565(palette[layer], tint);
    return s;
}

bool FigureLayers::Empty() const {
    for (int i = 0; i < kLayers; ++i)
        if (slot[i] >= 0) return false;
    return true;
}

bool FigureLayers::Stale() const {
    for (int i = 0; i < kLayers; ++i)
        if (slot[i] >= 0 && AnimationSlotSerial(slot[i]) != serial[i]) return true;
    return false;
}

void FigureLayers::Touch(int32_t tick) const {
    for (int i = 0; i < kLayers; ++i)
        if (slot[i] >= 0) TouchAnimationSlot(slot[i], tick);
}

void FigureLayers::Draw(WCanvas* canvas, int x, int y, int dir, int frame) const {
    if (canvas == nullptr) return;
    // The canvas keeps what is drawn first in front: walk the order from the front back.
    for (int i = kLayers - 1; i >= 0; --i) {
        int layer = order[i];
        if (layer < 0 || layer >= kLayers || slot[layer] < 0) continue;
        if (AnimationSlotSerial(slot[layer]) != serial[layer]) continue;
        const TcpAnimation* a = CachedAnimation(slot[layer]);
        if (a == nullptr || a->frames == nullptr || a->dirCount <= 0 || a->framesPerDir <= 0) continue;
        int d = std::clamp(dir, 0, a->dirCount - 1);
        int f = std::clamp(frame, 0, a->framesPerDir - 1);
        const FrameSprite* source = a->Frame(d, f);
        if (source == nullptr || !source->IsValid()) continue;
        WSprite sprite;
        if (!sprite.Create(palette[layer], source->Data(), source->DataLength())) continue;
        canvas->SetPos(x - sprite.GetX(), y - sprite.GetY())->Draw(&sprite, kDrawNormal);
    }
}

// ---------------------------------------------------------------- player figures

namespace {

// Registers a pack for the time of one appearance load.
class PackScope {
public:
    explicit PackScope(const char* path) : path_(path), open_(WFile::OpenDataFile(path) == 0) {}
    ~PackScope() {
        if (open_) WFile::CloseDataFile(path_.c_str());
    }
    PackScope(const PackScope&) = delete;
    PackScope& operator=(const PackScope&) = delete;

private:
    std::string path_;
    bool open_;
};

int Family(int32_t model) { return model / 10000 % 10; }

}  // namespace

bool LoadPlayerFigure(FigureLayers* layers, const PlayerLook& look, int32_t tick) {
    if (layers == nullptr) return false;
    layers->Clear();
    const int32_t model = look.model;
    if (model < 10000 || model > 99999) return false;
    int state = look.state == 0 ? 1 : look.state;
    int a = AnimationForAction(state, look.actionParam);
    const int family = Family(model);
    const int k = WeaponClassForCode(look.weaponCode, model);
    if (family == 1 || (family >= 5 && family <= 8)) {
        if (a == 7 || a == 8) a = 6;
    } else if (family == 3 || family == 4) {
        if (a == 8) a = 6;
    }
    if (family != 2 && (k == 0 || k == 10) && (a == 7 || a == 8)) a = 6;
    const int weaponLook = std::clamp(look.weaponLook, 1, 14);
    // Paths use at most two digits where the numbers are meant to fit; larger values
    // only make a member that does not exist.
    const int kk = std::clamp(k, 0, 99);
    char pack[48];
    char path[64];

    const bool mounted = look.mount > 0;
    const int beforeMount = a;
    if (mounted) {
        if (a == 1 || a == 11) a = 12;
        else if (a == 2) a = 13;
    }
    {
        std::snprintf(pack, sizeof pack, "char/c%05d.dat", static_cast<int>(model));
        PackScope scope(pack);
        char exact[64];
        std::snprintf(exact, sizeof exact, "char/c%05d/%02d/%02d", static_cast<int>(model), kk, a);
        if (IsAnimationCached(exact)) {
            layers->Attach(0, exact, tick, look.tint[0]);
        } else {
            std::snprintf(path, sizeof path, "char/c%05d/99/%02d", static_cast<int>(model), a);
            bool known = IsAnimationCached(path);
            layers->Attach(0, path, tick, look.tint[0]);
            if (!known && !layers->Has(0)) layers->Attach(0, exact, tick, look.tint[0]);
        }
    }
    if (!layers->Has(0)) {
        layers->Clear();
        return false;
    }
    if (!mounted || a < 12) {
        const int g = k + model / 100 * 100;
        std::snprintf(pack, sizeof pack, "char/w%05d.dat", g);
        PackScope scope(pack);
        if (g / 100 != 200) {
            std::snprintf(path, sizeof path, "char/w%05d/%02d/%02d", g, a, weaponLook);
            layers->Attach(1, path, tick, look.tint[1]);
        }
        for (int i = 0; i < 3; ++i) {
            if (look.weaponLight[i] <= 0) continue;
            std::snprintf(path, sizeof path, "char/w%05d/%02d/00/%02d", g, a, std::min(look.weaponLight[i], 99));
            layers->Attach(2 + i, path, tick, look.tint[2 + i]);
        }
    } else {
        if (beforeMount == 11) a = 14;
        std::snprintf(pack, sizeof pack, "char/r%03d.dat", std::min(look.mount, 999));
        PackScope scope(pack);
        for (int i = 0; i < 2; ++i) {
            std::snprintf(path, sizeof path, "char/r%03d/%02d/%02d", std::min(look.mount, 999), a, i + 1);
            layers->Attach(1 + i, path, tick, look.tint[1 + i]);
        }
    }
    // The hair as a layer of its own, when the model has a hair pack: its tint is the
    // hair colour chosen for the character.
    {
        int s = model == 10000 || model == 10100 || model > 19999 ? model / 10000 + (model / 100 % 100) * 1000
                                                                  : model - 10000;
        int hair = look.hair;
        if (hair == 0 || !((hair >= 1 && hair <= 8) || (hair >= 1001 && hair <= 1008))) hair = s;
        int h = hair % 1000 + s / 1000 * 1000;
        if (h > 0 && h <= 9999) {
            std::snprintf(pack, sizeof pack, "char/h%04d.dat", h);
            PackScope scope(pack);
            char exact[64];
            std::snprintf(exact, sizeof exact, "char/h%04d/%02d/%02d", h, kk, a);
            if (IsAnimationCached(exact)) layers->Attach(5, exact, tick, look.tint[5]);
            if (!layers->Has(5)) {
                std::snprintf(path, sizeof path, "char/h%04d/99/%02d", h, a);
                layers->Attach(5, path, tick, look.tint[5]);
            }
            if (!layers->Has(5)) layers->Attach(5, exact, tick, look.tint[5]);
        }
    }
    layers->maxFrame = layers->maxDir = 1000;
    for (int i = 0; i < FigureLayers::kLayers; ++i) {
        if (!layers->Has(i)) continue;
        const TcpAnimation* anim = CachedAnimation(layers->slot[i]);
        layers->maxFrame = std::min<int>(layers->maxFrame, anim->framesPerDir);
        layers->maxDir = std::min<int>(layers->maxDir, anim->dirCount);
    }
    layers->Touch(tick);
    return true;
}
