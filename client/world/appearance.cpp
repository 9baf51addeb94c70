/*
 * Turns a person's look fields into animations on drawing layers. LoadAppearance clears the
 * layers, builds member paths from model, weapon, mount and action, and attaches what it finds
 * through a shared cache of loaded .tcp animations. A layer keeps a pointer to its cache slot and
 * the slot's serial, so a replaced or evicted animation shows as a serial that no longer matches.
 * Stamping the attached slots with the frame tick holds off their eviction. ComputeDrawOrder then
 * arranges the layers, and DrawFigureLayers draws those whose serial still matches.
 */
#include "world/appearance.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/appsound.h"
#include "core/branding.h"
#include "core/clientconfig.h"
#include "core/formulas.h"
#include "core/globals.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "engine/wsound.h"
#include "engine/wsprite.h"
#include "platform/winpath.h"
#include "world/charorder.h"
#include "world/memberpath.h"
#include "world/person.h"

// ---------------------------------------------------------------- the animation cache

namespace {

// A node outlives the animation it names. When another path takes the slot the serials differ,
// which tells that the node no longer holds, while loads goes on counting until the cache is
// emptied.
struct IndexNode {
    std::string path;
    int slot = 0;
    int32_t serial = 0;  // the slot's serial when this path was loaded into it
    int loads = 0;
};

AnimationCacheSlot g_appearanceSlots[kAnimationCacheSlots];
std::vector<IndexNode> g_index[kAnimationIndexBuckets];
// Where the next search for a victim starts: the slot after the one filled last.
int g_appearanceCursor = 0;
// Not reset by ClearAnimationCache: a layer attached before the clear could otherwise match a slot
// refilled under the same number.
int32_t g_serialCounter = 0;
// A load goes into this object first, so that a member that does not hold together
// evicts nothing; a good load trades places with the victim's animation.
std::unique_ptr<TcpAnimation> g_spare;
bool g_wasFull = false;
// Set from the first refused load until the next good one, so that one spell of a full cache
// raises a single notice.
bool g_fullEpisode = false;
bool g_fullNoticePending = false;

// Members found missing: a figure's look tries its layers' paths down a chain of
// fallbacks each time its action changes, and a miss costs a look through every pack and
// the folders. A miss is tried again once a pack was added or the working directory
// changed, and whenever the cache is emptied. Whether a figure's sound file is there is
// kept beside them until the working directory changes or the cache is emptied (it is
// asked of the folders, not the packs): nothing writes into the game folder's sounds while
// the client runs.
struct Misses {
    std::unordered_set<std::string> paths;
    std::unordered_map<std::string, bool> sounds;
    uint64_t packAdditions = 0;
    std::string directory;
};
Misses g_misses;
// Applies to the paths and the sounds separately. A set that reaches it is emptied whole, which
// costs some repeated searches but no wrong answers.
constexpr size_t kMissLimit = 4096;

// The working directory while a FigureDirectoryScope lives: nothing changes it meanwhile,
// so the loads, pack registrations and sound checks ask the system for it once.
struct LookDirectory {
    int depth = 0;
    bool known = false;
    std::string path;
};
LookDirectory g_lookDirectory;

std::string WorkingDirectoryNow() {
    LookDirectory& d = g_lookDirectory;
    // Outside a FigureDirectoryScope the system is asked on each call; inside one the first answer
    // is reused until the outermost scope ends.
    if (d.depth == 0) return GetWorkingDirectory();
    if (!d.known) {
        d.path = GetWorkingDirectory();
        d.known = true;
    }
    return d.path;
}

// Empties the miss list when what a name resolves to may have changed since it was made.
void CheckMisses() {
    const uint64_t additions = WFile::PackAdditions();
    std::string directory = WorkingDirectoryNow();
    if (additions == g_misses.packAdditions && directory == g_misses.directory) return;
    g_misses.paths.clear();
    if (directory != g_misses.directory) g_misses.sounds.clear();
    g_misses.packAdditions = additions;
    g_misses.directory = std::move(directory);
}

// Each character shifts the earlier ones by four bits in wrapping 32-bit arithmetic, so the last
// eight characters decide the bucket. "ab" gives 97 * 16 + 98 = 1650 before the modulo. Bytes are
// read as signed, whatever the platform's plain char is.
uint32_t PathBucket(const char* path) {
    uint32_t h = 0;
    for (const char* p = path; *p != '\0'; ++p)
        h = h * 16u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
    return h % kAnimationIndexBuckets;
}

// The returned pointer goes stale when a path is added to the same bucket, since the vector may
// move its nodes.
IndexNode* FindNode(const char* path) {
    for (IndexNode& n : g_index[PathBucket(path)])
        if (n.path == path) return &n;
    return nullptr;
}

// Serial 0 marks an empty slot and must not count as a match, or a node whose own serial is still
// 0 would seem to hold it.
bool Holds(const IndexNode& n) {
    const AnimationCacheSlot& s = g_appearanceSlots[n.slot];
    return s.serial > 0 && s.serial == n.serial && s.animation != nullptr;
}

// The slot a load may take, or -1 when every slot was used within the last two frames.
// A slot that holds nothing is always free.
// A slot not used in the last two frames (tick and the game frame counter), or empty.
bool SlotIdle(int c, int32_t tick) {
    const int64_t frame = static_cast<int64_t>(g_GameFrameCounter);
    const AnimationCacheSlot& s = g_appearanceSlots[c];
    // With tick and frame counter both at 100, a slot last used at 97 is idle and one used at 98
    // is not. The sums are done in 64 bits so that subtracting from a very low tick cannot
    // overflow.
    return s.serial == 0 || (static_cast<int64_t>(s.lastTick) < static_cast<int64_t>(tick) - 2 &&
                             static_cast<int64_t>(s.lastTick) < frame - 2);
}

// The cursor's slot is tried first under a looser test: at tick 100 it may go when last used at
// 98, while the others need 97 or older. The search then goes round the remaining slots once. With
// a tick of 0 or less the last slot looked at is taken even if it is in use, so such a load is not
// refused for want of a slot.
int PickVictim(int32_t tick) {
    auto idle = [&](int c) { return SlotIdle(c, tick); };
    int c = g_appearanceCursor;
    if (g_appearanceSlots[c].serial == 0 || static_cast<int64_t>(g_appearanceSlots[c].lastTick) + 1 < tick) return c;
    for (int i = 0; i < kAnimationCacheSlots - 1; ++i) {
        c = (c + 1) % kAnimationCacheSlots;
        if (idle(c)) return c;
    }
    return tick <= 0 ? c : -1;
}

// The later clamps to dirCount - 1 and framesPerDir - 1 need at least one direction and one frame,
// so an animation without them must not reach a slot or a layer.
bool Usable(const TcpAnimation& a) { return a.frames != nullptr && a.dirCount > 0 && a.framesPerDir > 0; }

// ---- Character packs kept registered ----

struct KeptPack {
    std::string path;  // absolute: the working directory may change while it is kept
    // False for a pack that did not open. The entry still stays in the list, so the open is not
    // tried again until it is dropped, and no close is made for it.
    bool registered = false;
    uint64_t lastUse = 0;
};
constexpr size_t kKeptPacks = 48;
std::vector<KeptPack> g_keptPacks;
// A running number, not a time: the entry with the lowest lastUse is the one used longest ago.
uint64_t g_packUses = 0;

void ReleaseKeptPacks() {
    for (const KeptPack& k : g_keptPacks)
        if (k.registered) WFile::CloseDataFile(k.path.c_str());
    g_keptPacks.clear();
}

}  // namespace

// Scopes may nest, as when LoadAppearance goes on to LoadAppearanceAlt; the remembered directory
// is forgotten when the last one ends.
FigureDirectoryScope::FigureDirectoryScope() { ++g_lookDirectory.depth; }

FigureDirectoryScope::~FigureDirectoryScope() {
    if (--g_lookDirectory.depth == 0) g_lookDirectory.known = false;
}

void KeepCharPack(const char* packPath) {
    if (packPath == nullptr || packPath[0] == '\0') return;
    // With the working directory /game, char/99.dat becomes /game/char/99.dat. A name that begins
    // with a slash is used as it stands.
    std::string path = packPath[0] == '/' ? std::string(packPath) : WorkingDirectoryNow() + "/" + packPath;
    ++g_packUses;
    for (KeptPack& k : g_keptPacks) {
        if (k.path == path) {
            k.lastUse = g_packUses;
            return;
        }
    }
    // Makes room before adding, so the list stays at 48 entries or fewer. The oldest pack has to
    // be closed before its entry, which holds the path needed for closing, is erased.
    if (g_keptPacks.size() >= kKeptPacks) {
        auto oldest = std::min_element(g_keptPacks.begin(), g_keptPacks.end(),
                                       [](const KeptPack& a, const KeptPack& b) { return a.lastUse < b.lastUse; });
        if (oldest->registered) WFile::CloseDataFile(oldest->path.c_str());
        g_keptPacks.erase(oldest);
    }
    KeptPack k;
    k.registered = WFile::OpenOptionalDataFile(path.c_str()) == 0;
    k.path = std::move(path);
    k.lastUse = g_packUses;
    g_keptPacks.push_back(std::move(k));
}

namespace {

// What a slot's animation holds: its frames, their buffers and sprites.
size_t SlotBytes(const AnimationCacheSlot& s) {
    if (s.animation == nullptr) return 0;
    // A capacity up to 15 is taken to lie inside the string object and adds nothing; a capacity of
    // 31 adds 32 bytes with the terminator.
    size_t bytes = s.path.capacity() > 15 ? s.path.capacity() + 1 : 0;
    const TcpAnimation& a = *s.animation;
    bytes += sizeof(TcpAnimation) + a.frameBuffers.capacity() * sizeof(std::vector<uint8_t>);
    for (const std::vector<uint8_t>& f : a.frameBuffers) bytes += f.capacity();
    if (a.frames != nullptr) bytes += static_cast<size_t>(a.frameCount) * sizeof(FrameSprite);
    return bytes;
}

// Past the byte budget the idle slots used longest ago give their animations back (a
// figure still naming one sees its serial change and loads it again); keep, the slot just
// loaded, and slots in use stay.
void TrimToBudget(int keep, int32_t tick) {
    // Counted in full once and then lowered slot by slot, because a full count walks the whole
    // cache and index.
    size_t bytes = AnimationCacheBytes();
    while (bytes > kAnimationCacheBudget) {
        int oldest = -1;
        for (int c = 0; c < kAnimationCacheSlots; ++c) {
            const AnimationCacheSlot& s = g_appearanceSlots[c];
            if (c == keep || s.animation == nullptr || !SlotIdle(c, tick)) continue;
            if (oldest < 0 || s.lastTick < g_appearanceSlots[oldest].lastTick) oldest = c;
        }
        // With no idle slot left the cache stays above its budget; taking an animation in use
        // would make its figure load it again at once.
        if (oldest < 0) return;
        AnimationCacheSlot& s = g_appearanceSlots[oldest];
        // Measured before the reset, since SlotBytes gives 0 for a slot without an animation.
        bytes -= SlotBytes(s);
        s.animation.reset();
        s.serial = 0;
        s.path.clear();
        s.path.shrink_to_fit();
    }
}

}  // namespace

// Returns the slot that holds the path's animation, loading path + ".tcp" when it is not resident,
// or -1. A hit just renews the slot's tick. After a -1, AnimationCacheWasFull tells a refusal for
// want of a slot from a member that is missing or unusable.
int AcquireTcpAnimation(const char* path, int32_t tick) {
    g_wasFull = false;
    if (path == nullptr || path[0] == '\0') return -1;
    IndexNode* node = FindNode(path);
    if (node != nullptr && Holds(*node)) {
        g_appearanceSlots[node->slot].lastTick = tick;
        return node->slot;
    }
    // The victim is chosen before anything is read: a full cache reads no file.
    const int c = PickVictim(tick);
    if (c < 0) {
        g_wasFull = true;
        if (!g_fullEpisode) g_fullNoticePending = true;
        g_fullEpisode = true;
        return -1;
    }
    // Must come before the lookup, or a miss noted under another directory or fewer packs would
    // hide a member that can now be found.
    CheckMisses();
    std::string member = std::string(path) + ".tcp";
    if (g_misses.paths.count(member) != 0) return -1;
    WFile file;
    if (file.Load(member.c_str()) != 0) {
        if (g_misses.paths.size() >= kMissLimit) g_misses.paths.clear();
        g_misses.paths.insert(std::move(member));
        return -1;
    }
    if (g_spare == nullptr) g_spare = std::make_unique<TcpAnimation>();
    if (g_spare->LoadFromMemory(file.Data().data(), file.Data().size()) != 0 || !Usable(*g_spare)) {
        g_spare->Free();
        return -1;
    }
    g_fullEpisode = false;
    AnimationCacheSlot& s = g_appearanceSlots[c];
    // The new animation goes into the slot and the evicted one becomes the spare, whose object the
    // next load reuses. A slot that was empty hands back null, and the next load then makes a new
    // spare.
    std::swap(s.animation, g_spare);
    if (g_spare != nullptr) g_spare->Free();
    // Runs from 1 to INT32_MAX and then back to 1, leaving out 0 for empty slots. Loading the same
    // path again also gives a new serial, so layers attached to the earlier copy notice the
    // change.
    g_serialCounter = g_serialCounter >= INT32_MAX ? 1 : g_serialCounter + 1;
    s.serial = g_serialCounter;
    s.lastTick = tick;
    s.path = path;
    g_appearanceCursor = (c + 1) % kAnimationCacheSlots;
    TrimToBudget(c, tick);
    // A path loaded before keeps its node and just gets the new slot and serial, so a path has one
    // node and its loads add up.
    if (node == nullptr) {
        std::vector<IndexNode>& chain = g_index[PathBucket(path)];
        chain.push_back(IndexNode());
        node = &chain.back();
        node->path = path;
    }
    node->slot = c;
    node->serial = s.serial;
    ++node->loads;
    return c;
}

// Stays true after the animation was evicted: it tells that the member exists, which the fallback
// chains use to choose what to try first. IsAnimationResident tells whether a slot holds it now.
bool IsAnimationCached(const char* path) {
    if (path == nullptr) return false;
    const IndexNode* n = FindNode(path);
    return n != nullptr && n->loads > 0;
}

bool IsAnimationResident(const char* path) {
    if (path == nullptr) return false;
    const IndexNode* n = FindNode(path);
    return n != nullptr && Holds(*n);
}

int AnimationLoads(const char* path) {
    if (path == nullptr) return 0;
    const IndexNode* n = FindNode(path);
    return n != nullptr ? n->loads : 0;
}

AnimationCacheSlot* AnimationSlot(int slot) {
    return slot >= 0 && slot < kAnimationCacheSlots ? &g_appearanceSlots[slot] : nullptr;
}

int AnimationSlotIndex(const AnimationCacheSlot* slot) {
    if (slot < g_appearanceSlots || slot >= g_appearanceSlots + kAnimationCacheSlots) return -1;
    return static_cast<int>(slot - g_appearanceSlots);
}

TcpAnimation* CachedAnimation(int slot) {
    if (slot < 0 || slot >= kAnimationCacheSlots) return nullptr;
    return g_appearanceSlots[slot].animation.get();
}

const char* AnimationSlotPath(int slot) {
    if (slot < 0 || slot >= kAnimationCacheSlots || g_appearanceSlots[slot].serial == 0) return "";
    return g_appearanceSlots[slot].path.c_str();
}

int32_t AnimationSlotSerial(int slot) {
    if (slot < 0 || slot >= kAnimationCacheSlots) return 0;
    return g_appearanceSlots[slot].serial;
}

void TouchAnimationSlot(int slot, int32_t tick) {
    if (slot >= 0 && slot < kAnimationCacheSlots) g_appearanceSlots[slot].lastTick = tick;
}

bool AnimationCacheWasFull() { return g_wasFull; }

// Reading the notice clears it, so the caller reports a spell of refusals once.
bool TakeAnimationCacheFullNotice() {
    const bool pending = g_fullNoticePending;
    g_fullNoticePending = false;
    return pending;
}

size_t AnimationCacheBytes() {
    // The slot and index arrays count towards the budget together with what they own; the spare
    // animation is left out.
    size_t bytes = sizeof g_appearanceSlots + sizeof g_index;
    for (const AnimationCacheSlot& s : g_appearanceSlots) bytes += SlotBytes(s);
    for (const std::vector<IndexNode>& chain : g_index) {
        bytes += chain.capacity() * sizeof(IndexNode);
        for (const IndexNode& n : chain) bytes += n.path.capacity() > 15 ? n.path.capacity() + 1 : 0;
    }
    return bytes;
}

// Layers may still point at the slots afterwards. The pointers stay valid because the slots are a
// static array, and the serial of 0 makes LayersStale report those layers.
void ClearAnimationCache() {
    for (AnimationCacheSlot& s : g_appearanceSlots) {
        s.animation.reset();
        s.serial = 0;
        s.lastTick = 0;
        std::string().swap(s.path);
    }
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    for (std::vector<IndexNode>& chain : g_index) std::vector<IndexNode>().swap(chain);
    g_spare.reset();
    g_misses.paths.clear();
    g_misses.sounds.clear();
    g_appearanceCursor = 0;
    g_wasFull = g_fullEpisode = g_fullNoticePending = false;
}

// ClearAnimationCache alone leaves the character packs open, so figures can be loaded again
// without opening them anew.
void ReleaseAnimationCache() {
    ClearAnimationCache();
    ReleaseKeptPacks();
}

// ---------------------------------------------------------------- palettes, states, sounds

void TintPalette565(uint16_t* palette, uint32_t tint) {
    if (palette == nullptr) return;
    // Each byte of the tint is a factor in 64ths: 0x40 leaves a channel as it is, 0x80 doubles it
    // and 0 turns it black. Red 16 of 31 with 0x80 gives 128 * 128 / 64 = 256, held at 255 and
    // stored as 31. The palette is changed in place, so a second tint multiplies onto the first.
    const uint32_t tr = (tint >> 16) & 0xFF, tg = (tint >> 8) & 0xFF, tb = tint & 0xFF;
    for (int i = 0; i < 256; ++i) {
        const uint32_t c = palette[i];
        const uint32_t r = std::min<uint32_t>(255, ((c >> 11) & 31) * 8 * tr / 64);
        const uint32_t g = std::min<uint32_t>(255, ((c >> 5) & 63) * 4 * tg / 64);
        const uint32_t b = std::min<uint32_t>(255, (c & 31) * 8 * tb / 64);
        palette[i] = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    }
}

// Several states share one animation: 6, 7 and 8 give 3, for example. A state outside 1 to 12
// comes back unchanged.
int ActionForState(int state) {
    switch (state) {
        case 1: return 1;
        case 2: return 2;
        case 3: return 6;
        case 4: return 1;
        case 5: return 7;
        case 6: case 7: case 8: return 3;
        case 9: case 10: return 4;
        case 11: return 1;
        case 12: return 5;
        default: return state;
    }
}

namespace {
// Empties the text before the size check, so a caller whose buffer is under 48 bytes gets an empty
// path and not what the buffer held before.
bool SoundBuffer(char* out, size_t size) {
    if (out == nullptr || size == 0) return false;
    out[0] = '\0';
    return size >= 48;
}
}  // namespace

// Figure 53 with animation 1 gives music/char/99/0053/01.ogg, or music/char/99/000053/01.ogg with
// six digits.
void MonsterSoundPath(int32_t figure, int animation, bool sixDigits, char* out, size_t size) {
    if (!SoundBuffer(out, size)) return;
    MemberPath("music/char/99/")
        .Number(figure, sixDigits ? 6 : 4)
        .Text("/")
        .Number(animation, 2)
        .Text(".ogg")
        .CopyTo(out, size);
}

void WeaponSoundPath(int32_t weaponSet, int animation, int effect, char* out, size_t size) {
    if (!SoundBuffer(out, size)) return;
    MemberPath("music/char/w")
        .Number(weaponSet, 5)
        .Text("/")
        .Number(animation, 2)
        .Text("/00/")
        .Number(effect, 2)
        .Text(".mp3")
        .CopyTo(out, size);
}

void WeaponPartSoundPath(int32_t weaponPart, int animation, int effect, char* out, size_t size) {
    if (!SoundBuffer(out, size)) return;
    MemberPath("music/char/p")
        .Number(weaponPart, 4)
        .Text("/")
        .Number(animation, 2)
        .Text("/00/")
        .Number(effect, 0)
        .Text(".ogg")
        .CopyTo(out, size);
}

FigureDiagnostics& AppearanceDiagnostics() {
    static FigureDiagnostics values;
    return values;
}

bool InFigureTest(const Person& p) { return &p == OwnPerson && AppearanceDiagnostics().testModel != 0; }

// ---------------------------------------------------------------- a person's layers

namespace {

// A character pack registered the first time one of its members must really be read:
// a figure whose animations are all cached touches no file.
class LookPack {
public:
    LookPack() = default;
    // The name is made only when a member is missing from the cache: most looks are
    // resident and never need it.
    explicit LookPack(const char* format, int number = 0) : format_(format), number_(number) {}
    // The flag saves repeated work along one fallback chain; across figures KeepCharPack itself
    // recognises a pack it already keeps.
    void Ensure() {
        if (ensured_ || format_ == nullptr) return;
        ensured_ = true;
        char name[48];
        std::snprintf(name, sizeof name, format_, number_);
        KeepCharPack(name);
    }

private:
    const char* format_ = nullptr;
    int number_ = 0;
    bool ensured_ = false;
};

// Figure sounds play through the effect player while the settings allow sound.
bool FigureSoundOn() { return g_SoundEffectPlayer != nullptr && !SoundSwitchedOff(); }

// Whether a figure's sound file is there; asked of the file system once per name and
// working directory (a figure asks each time its action changes).
bool FigureSoundExists(const char* path) {
    CheckMisses();
    auto known = g_misses.sounds.find(path);
    if (known != g_misses.sounds.end()) return known->second;
    if (g_misses.sounds.size() >= kMissLimit) g_misses.sounds.clear();
    const bool exists = FileExists(path);
    g_misses.sounds.emplace(path, exists);
    return exists;
}
void PlayFigureSound(const char* path) {
    if (FigureSoundOn()) PlaySoundFileOnce(path);
}

// Two shared folders stand in for the single weapon classes: 3, 4, 13 and 14 use 98, the others
// 97.
int VariantClass(int k) { return k == 3 || k == 4 || k == 13 || k == 14 ? 98 : 97; }
// 1007 and 1008 are 7 and 8 after LoadAppearanceAlt has added a thousand for a female figure.
bool IsBow(int32_t e) { return e == 7 || e == 8 || e == 1007 || e == 1008; }

// The member forms of the alternative set's look parts: number, class, animation.
enum class Part { kBody1, kBody2, kHair, kFace, kEquipment, kBowEquipment, kSecondEquipment };

// Body 1 with class 97 and animation 2 gives char/b0001/97/02/01 as its first part and
// char/b0001/97/02/02 as its second. The equipment kinds keep the starting folder and differ in
// the tail alone.
void PartPath(Part part, int id, int cls, int a, char* out, size_t size) {
    const char* folder = "char/e";
    const char* tail = "";
    switch (part) {
        case Part::kBody1: folder = "char/b", tail = "/01"; break;
        case Part::kBody2: folder = "char/b", tail = "/02"; break;
        case Part::kHair: folder = "char/h"; break;
        case Part::kFace: folder = "char/f"; break;
        case Part::kEquipment: break;
        case Part::kBowEquipment: tail = "/02"; break;
        case Part::kSecondEquipment: tail = "/01"; break;
    }
    MemberPath(folder).Number(id, 4).Text("/").Number(cls, 2).Text("/").Number(a, 2).Text(tail).CopyTo(out, size);
}

// Attaches a member after registering its pack when the cache does not hold it.
int AttachFrom(Person& p, LookPack& pack, int layer, const char* path) {
    // The pack has to be registered before AttachLayer, which reads the member at once. During a
    // look load if_blit is the tick, brought up to the frame counter by BeginAppearance.
    if (!IsAnimationResident(path)) pack.Ensure();
    return p.AttachLayer(layer, path, p.if_blit);
}

// The fallback chain of a look part: the exact member or its variant-class member when
// the cache has had them; else the common member (class 99); else the variant member,
// then the exact one.
void AttachChain(Person& p, LookPack& pack, int layer, Part part, int id, int k, int a) {
    char exact[64], variant[64], common[64];
    PartPath(part, id, k, a, exact, sizeof exact);
    PartPath(part, id, VariantClass(k), a, variant, sizeof variant);
    PartPath(part, id, 99, a, common, sizeof common);
    // A member that has loaded before is known to exist, so trying it first avoids a failed
    // search. Since this stays true after eviction, a figure does not drop back to the common
    // member just because its own one left the cache.
    if (IsAnimationCached(exact)) AttachFrom(p, pack, layer, exact);
    if (!p.HasLayer(layer) && IsAnimationCached(variant)) AttachFrom(p, pack, layer, variant);
    if (!p.HasLayer(layer)) AttachFrom(p, pack, layer, common);
    if (!p.HasLayer(layer)) AttachFrom(p, pack, layer, variant);
    if (!p.HasLayer(layer)) AttachFrom(p, pack, layer, exact);
}

// The member of a monster-set or NPC figure for an animation.
void FigurePath(int32_t figure, int a, bool sixDigits, char* out, size_t size) {
    int anim = a;
    // These figures show animation 1 whatever is asked, while the next group changes only 5 to 1.
    if ((figure >= 9901 && figure <= 9904) || figure == 9380) anim = 1;
    if (((figure >= 3007 && figure <= 3030) || figure == 8100) && a == 5) anim = 1;
    MemberPath("char/99/").Number(figure, sixDigits ? 6 : 4).Text("/").Number(anim, 2).CopyTo(out, size);
}

// Frame and direction counts from the attached layers, every attached slot stamped, and the
// animation speed of the new look.
void FinishLayers(Person& p) {
    // 1000 is a start for the minimum: layers with 8 and 6 frames give maxframe 6, so both have a
    // picture for each frame counted. Without a layer both values stay at 1000.
    p.maxframe = p.maxdir = 1000;
    for (int i = 0; i < Person::kLayers; ++i) {
        if (p.tcp[i] == nullptr || p.tcp[i]->animation == nullptr) continue;
        const TcpAnimation& a = *p.tcp[i]->animation;
        p.maxframe = std::min<int32_t>(p.maxframe, a.framesPerDir);
        p.maxdir = std::min<int32_t>(p.maxdir, a.dirCount);
    }
    p.StampLayers(p.if_blit);
    p.ComputeAnimationSpeed();
}

// What every figure does first: the walking step time, the diagnostic model preview, and
// the layers emptied. False for the effects, which have no layers of their own.
bool BeginAppearance(Person& p) {
    if (g_ClientConfig.local_action != 0) {
        // The branding decides whether mount 6 alone walks fast or mount 6 and above. When this
        // person and the own hero are both marked, a step that is not fast takes twice as long:
        // 902 for 451, or 870 for 435 with the two slow models.
        const bool fast = CurrentBranding().fastWalkNeedsMountSix ? p.mount == 6 : p.mount >= 6;
        const bool slowModel = p.cloth == 10002 || p.cloth == 11002;
        if (fast)
            p.stepTime = 220;
        else if (p.marked != 0 && OwnPerson != nullptr && OwnPerson->marked != 0)
            p.stepTime = slowModel ? 870 : 902;
        else
            p.stepTime = slowModel ? 435 : 451;
    }
    const FigureDiagnostics& diag = AppearanceDiagnostics();
    if (diag.modelPreview && p.iFlag == kPersonOwnHero) {
        p.cloth = diag.model;
        // Adds 10 when the model's hundreds digit is 1: 10100 gives 101 % 10 = 1, while 10002
        // gives 0.
        p.weapon = diag.weaponCode + (diag.model / 100 % 10 == 1 ? 10 : 0);
        p.action = 2;
        p.weaponlevel = diag.weaponLook;
    }
    if (p.iFlag == kPersonFlyingEffect || p.iFlag == kPersonStandingEffect) return false;
    const int64_t frame = static_cast<int64_t>(g_GameFrameCounter);
    // The tick moves only forward here, and a counter beyond INT32_MAX is not taken over, as it
    // would turn negative in 32 bits.
    if (frame <= INT32_MAX && frame > p.if_blit) p.if_blit = static_cast<int32_t>(frame);
    p.maxframe = p.maxdir = 1000;
    p.dirty = 1;
    // The person owns the music waiting for its frame. It belongs to the old look, and the pointer
    // must be cleared because not every new look sets another.
    delete p.music;
    p.music = nullptr;
    p.ClearLayers();
    if (p.action == 0) p.action = 1;
    return true;
}

// For cloth 99 the figure's number is in hair; otherwise the cloth is the number itself. The sound
// is handled first, then layer 0 is attached with its fallbacks.
void MonsterSetFigure(Person& p, bool alternative) {
    const bool monsterSet = p.cloth == 99;
    int32_t figure = monsterSet ? p.hair : p.cloth;
    if (monsterSet && figure == 9905) figure = p.hair = 9904;
    const int a = ActionForState(p.action);
    // In the alternative set a number taken from cloth has six digits, one taken from hair only
    // when it lies in 400000 to 499999.
    const bool six = alternative && (!monsterSet || (figure >= 400000 && figure <= 499999));
    char path[64];
    MonsterSoundPath(figure, a, six, path, sizeof path);
    if (!alternative) {
        PlayFigureSound(path);
    } else {
        // A dead figure's sound is not played again for the animation that follows.
        if (FigureSoundOn() && (!monsterSet || (p.lastSoundAction != 6 && FigureSoundExists(path))))
            PlaySoundFileOnce(path);
        // Stored after the sound was decided, because the test above needs the animation of the
        // previous look. The 6 it looks for is what ActionForState gives for state 3.
        p.lastSoundAction = a;
    }
    LookPack pack("char/99.dat");
    FigurePath(figure, a, six, path, sizeof path);
    AttachFrom(p, pack, 0, path);
    if (!p.HasLayer(0)) {
        // A cloth 99 figure keeps its animation and changes the figure: to 000000 in the
        // alternative set, else to 53, which is also written to hair. Other figures first try
        // their own animation 1, and only the alternative set then goes on to 000000.
        if (monsterSet) {
            if (alternative) {
                MemberPath("char/99/000000/").Number(a, 2).CopyTo(path, sizeof path);
            } else {
                p.hair = 53;
                FigurePath(53, a, false, path, sizeof path);
            }
            AttachFrom(p, pack, 0, path);
        } else {
            p.fallbackAction = 1;
            FigurePath(figure, 1, six, path, sizeof path);
            AttachFrom(p, pack, 0, path);
            if (!p.HasLayer(0) && alternative) {
                p.hair = 0;
                MemberPath("char/99/000000/").Number(1, 2).CopyTo(path, sizeof path);
                AttachFrom(p, pack, 0, path);
            }
        }
    }
    if (p.HasLayer(0)) {
        FinishLayers(p);
        // For a cloth below 10000 this copies layer 0's palette afresh before tinting, so a
        // layerTint[0] put on while attaching gives way to layerTint[1].
        p.ApplyLayerColours(p.layerTint[1]);
    } else if (monsterSet) {
        p.id = -1;
    }
}

// The own hero's test figure in the animation of its test state, else that figure's
// standing. False when neither loads: the hero then keeps its own look.
bool TestFigure(Person& p) {
    if (!InFigureTest(p)) return false;
    const FigureDiagnostics& diag = AppearanceDiagnostics();
    LookPack pack("char/99.dat");
    char path[64];
    FigurePath(diag.testModel, diag.testState, false, path, sizeof path);
    AttachFrom(p, pack, 0, path);
    if (!p.HasLayer(0)) {
        FigurePath(diag.testModel, 1, false, path, sizeof path);
        AttachFrom(p, pack, 0, path);
    }
    if (!p.HasLayer(0)) return false;
    FinishLayers(p);
    return true;
}

void AmbientFigure(Person& p) {
    LookPack pack("char/100.dat");
    char path[48];
    std::snprintf(path, sizeof path, "char/100/%02d", static_cast<int>(p.hair));
    AttachFrom(p, pack, 0, path);
    FinishLayers(p);
    p.ApplyLayerColours(p.layerTint[4]);
}

// The figure family's rule on the attack animations, with the weapon class k.
int FamilyAnimation(int32_t model, int k, int a) {
    // The family is the ten-thousands digit: model 31205 is family 3, which keeps animation 7 and
    // turns 8 into 6. With weapon class 0 or 10 its 7 becomes 6 too; family 2 alone keeps both.
    const int family = model / 10000 % 10;
    if (family == 1 || (family >= 5 && family <= 8)) {
        if (a == 7 || a == 8) a = 6;
    } else if (family == 3 || family == 4) {
        if (a == 8) a = 6;
    }
    if (family != 2 && (k == 0 || k == 10) && (a == 7 || a == 8)) a = 6;
    return a;
}

void ClassicPlayerFigure(Person& p) {
    const int32_t model = p.cloth;
    const int k = WeaponClassForCode(p.weapon, model);
    int a = FamilyAnimation(model, k, AnimationForAction(p.action, p.actionParam1));
    if (AppearanceDiagnostics().animationOverride && AppearanceDiagnostics().animation > 0)
        a = AppearanceDiagnostics().animation;
    // Keeps the look within 1 to 14 for the member name: level 0 uses 01 and level 20 uses 14.
    const int look = std::clamp<int32_t>(p.weaponlevel, 1, 14);
    const bool mounted = p.mount > 0;
    // Kept because 1 and 11 both become 12 for the rider, while the mount's own pictures use 14
    // for 11.
    const int beforeMount = a;
    if (mounted) {
        if (a == 1 || a == 11)
            a = 12;
        else if (a == 2)
            a = 13;
    }
    char path[64];
    {
        LookPack pack("char/c%05d.dat", static_cast<int>(model));
        const MemberPath exact = MemberPath("char/c").Number(model, 5).Text("/").Number(k, 2).Text("/").Number(a, 2);
        if (IsAnimationCached(exact.c_str())) {
            AttachFrom(p, pack, 0, exact.c_str());
        } else {
            // The common clothes stand in until the exact member is known.
            const MemberPath common = MemberPath("char/c").Number(model, 5).Text("/99/").Number(a, 2);
            // Asked before the attach, since a good load would make it true. The exact member is
            // tried only when the common one has not loaded before and does not load now.
            const bool known = IsAnimationCached(common.c_str());
            AttachFrom(p, pack, 0, common.c_str());
            if (!known && !p.HasLayer(0)) AttachFrom(p, pack, 0, exact.c_str());
        }
    }
    // From animation 12 on, a rider shows no weapon: layers 1 and 2 then hold the mount's two
    // pictures. In lower animations a mounted figure still gets its weapon layers and no mount.
    if (!mounted || a < 12) {
        // Puts the weapon class on the model's full hundreds: model 20315 with class 4 gives
        // 20304.
        const int g = k + model / 100 * 100;
        LookPack pack("char/w%05d.dat", g);
        // For 20000 to 20099 layer 1 stays empty, but the lights below are still attached.
        if (g / 100 != 200) {
            const MemberPath weapon = MemberPath("char/w").Number(g, 5).Text("/").Number(a, 2).Text("/").Number(look, 2);
            AttachFrom(p, pack, 1, weapon.c_str());
        }
        const int32_t lights[3] = {p.weaponlight, p.weaponlight2, p.effectLayer3};
        for (int i = 0; i < 3; ++i) {
            // Each light has its fixed layer, 2, 3 or 4; an unset one leaves its layer empty and
            // does not move the next one up.
            if (lights[i] <= 0) continue;
            const MemberPath light =
                MemberPath("char/w").Number(g, 5).Text("/").Number(a, 2).Text("/00/").Number(lights[i], 2);
            AttachFrom(p, pack, 2 + i, light.c_str());
        }
        // The glow's sound waits as the person's music for its frame.
        if (p.weaponlight > 0 && p.sound != nullptr && !SoundSwitchedOff()) {
            // Lights count from 1 and their sounds from 0, so light 1 plays effect 00.
            WeaponSoundPath(g, a, p.weaponlight - 1, path, sizeof path);
            if (FigureSoundExists(path)) p.music = p.sound->OpenMusic(path);
        }
    } else {
        if (beforeMount == 11) a = 14;
        LookPack pack("char/r%03d.dat", static_cast<int>(p.mount));
        for (int i = 0; i < 2; ++i) {
            const MemberPath mount = MemberPath("char/r").Number(p.mount, 3).Text("/").Number(a, 2).Text("/").Number(i + 1, 2);
            AttachFrom(p, pack, 1 + i, mount.c_str());
        }
    }
    FinishLayers(p);
}

}  // namespace

// ---------------------------------------------------------------- Person

void Person::ClearLayers() {
    for (int i = 0; i < kLayers; ++i) {
        tcp[i] = nullptr;
        counts[i] = 0;
    }
}

bool Person::HasLayer(int layer) const { return layer >= 0 && layer < kLayers && tcp[layer] != nullptr; }

bool Person::LayersEmpty() const {
    for (const AnimationCacheSlot* s : tcp)
        if (s != nullptr) return false;
    return true;
}

// A slot's serial changes when it is refilled or emptied, so one mismatch means that the layer's
// pointer now leads to another animation or to none.
bool Person::LayersStale() const {
    for (int i = 0; i < kLayers; ++i)
        if (tcp[i] != nullptr && tcp[i]->serial != counts[i]) return true;
    return false;
}

void Person::StampLayers(int32_t tick) const {
    for (AnimationCacheSlot* s : tcp)
        if (s != nullptr) s->lastTick = tick;
}

int Person::LayerSlot(int layer) const { return HasLayer(layer) ? AnimationSlotIndex(tcp[layer]) : -1; }

// Points a layer at the path's cache slot and gives the person a palette copy of its own. When no
// slot is found it returns -1 and the layer stays as it was.
int Person::AttachLayer(int layer, const char* path, int32_t tick) {
    if (layer < 0 || layer >= kLayers) return -1;
    int slot = AcquireTcpAnimation(path, tick);
    // After a refusal by a full cache the idle member may well exist, so the NPC is not switched
    // to standing in that case.
    if (slot < 0 && cloth == 99 && cType == 128 && action == 5 && !AnimationCacheWasFull()) {
        // A quest NPC without its idle variant stands instead.
        action = 1;
        CountChar = 0;
        KeepCharPack("char/99.dat");
        char fallback[48];
        std::snprintf(fallback, sizeof fallback, "char/99/%04d/%02d", static_cast<int>(hair), 1);
        slot = AcquireTcpAnimation(fallback, tick);
        if (slot < 0) {
            std::snprintf(fallback, sizeof fallback, "char/99/000000/%02d", 1);
            slot = AcquireTcpAnimation(fallback, tick);
        }
    }
    if (slot < 0) return slot;
    AnimationCacheSlot* s = AnimationSlot(slot);
    if (s == nullptr || s->animation == nullptr || !Usable(*s->animation)) return slot;
    // Attaching the same load again leaves the palette alone, with the tints put on it since.
    if (tcp[layer] == s && counts[layer] == s->serial) return slot;
    tcp[layer] = s;
    s->lastTick = tick;
    counts[layer] = s->serial;
    uint16_t* palette = MutablePalette(layer);
    // Figures share the slot's frames, so tinting has to work on a copy or it would recolour the
    // others too. A tint of 0 means none here; passed to TintPalette565 it would turn the layer
    // black.
    std::memcpy(palette, s->animation->palette, 256 * sizeof(uint16_t));
    if (layerTint[layer] != 0) TintPalette565(palette, static_cast<uint32_t>(layerTint[layer]));
    return slot;
}

void Person::TintLayer(int layer, int32_t tint) {
    if (layer < 0 || layer >= kLayers) return;
    TintPalette565(MutablePalette(layer), static_cast<uint32_t>(tint));
}

// For cloth 99 or below 10000 only c1 counts, put on a fresh palette of layer 0. For other figures
// c1, c2, c4, c5 and c6 go to layers 1, 2, 4, 5 and 6, multiplied onto the palettes as they stand;
// a colour of 0 is skipped.
void Person::ApplyLayerColours(int32_t c1, int32_t c2, int32_t c3, int32_t c4, int32_t c5, int32_t c6) {
    (void)c3;  // the second glow keeps its own colours
    dirty = 1;
    if (cloth == 99 || cloth < 10000) {
        if (tcp[0] == nullptr || tcp[0]->animation == nullptr) return;
        std::memcpy(MutablePalette(0), tcp[0]->animation->palette, 256 * sizeof(uint16_t));
        if (c1 != 0) TintLayer(0, c1);
        return;
    }
    const int layers[5] = {1, 2, 4, 5, 6};
    const int32_t tints[5] = {c1, c2, c4, c5, c6};
    for (int i = 0; i < 5; ++i)
        if (tcp[layers[i]] != nullptr && tints[i] != 0) TintLayer(layers[i], tints[i]);
}

// Fills a layer that is still empty with part 1 of its kind, or part 7 for layer 4. The variant
// class is tried before the exact weapon class, and other layer numbers are ignored.
void Person::LoadDefaultPart(int layer, int32_t equipment, int weaponClass, int animation) {
    if (HasLayer(layer)) return;
    Part part;
    int id;
    switch (layer) {
        case 0: part = Part::kBody1; id = 1; break;
        case 4: part = Part::kSecondEquipment; id = 7; break;
        case 5: part = Part::kHair; id = 1; break;
        case 6: part = Part::kBody2; id = 1; break;
        case 7: part = IsBow(equipment) ? Part::kBowEquipment : Part::kEquipment; id = 1; break;
        default: return;
    }
    LookPack pack(layer == 0 || layer == 6 ? "char/b%04d.dat" : layer == 5 ? "char/h%04d.dat" : "char/e%04d.dat", id);
    char path[64];
    PartPath(part, id, VariantClass(weaponClass), animation, path, sizeof path);
    AttachFrom(*this, pack, layer, path);
    if (HasLayer(layer)) return;
    PartPath(part, id, weaponClass, animation, path, sizeof path);
    AttachFrom(*this, pack, layer, path);
}

// Chooses the kind of figure by cloth: 10000 and up is a player, 100 an ambient figure, and the
// other positive numbers, 99 among them, come from the monster set. A negative cloth ends with its
// layers cleared.
void Person::LoadAppearance() {
    const FigureDirectoryScope scope;
    if (AlternativeModelSet()) {
        LoadAppearanceAlt();
        return;
    }
    if (!BeginAppearance(*this)) return;
    if (TestFigure(*this)) return;
    if (cloth == 0) {
        id = -1;  // nothing to make pictures of
        return;
    }
    if (cloth >= 10000)
        ClassicPlayerFigure(*this);
    else if (cloth == 100)
        AmbientFigure(*this);
    else if (cloth > 0)
        MonsterSetFigure(*this, false);
}

// Builds a player from separate parts: body on layers 0 and 6, hair on 5, face on 9, equipment on
// 7 and 4, and weapon or mount on 1 to 3. Models outside 10000 to 100000 are handed to the ambient
// or monster-set figures.
void Person::LoadAppearanceAlt() {
    const FigureDirectoryScope scope;
    if (!BeginAppearance(*this)) return;
    if (TestFigure(*this)) return;
    const int32_t model = cloth;
    if (model == 0) {
        id = -1;
        return;
    }
    if (model == 100) {
        AmbientFigure(*this);
        return;
    }
    if (model < 10000 || model > 100000) {
        if (model > 0) MonsterSetFigure(*this, true);
        return;
    }
    // The look ids: body set, hair, equipment and weapon part.
    int32_t s = model;
    // Model 10002 gives set 2 by taking off 10000. Model 10100 gives 1 + 1 * 1000 = 1001, and
    // 20300 gives 2 + 3 * 1000 = 3002.
    if (model > 9999)
        s = model > 19999 || model == 10000 || model == 10100 ? model / 10000 + (model / 100 % 100) * 1000
                                                              : model - 10000;
    int32_t hairStyle = hair;
    // Styles outside 1 to 8 and 1001 to 1008 take the body set's number, so style 9 on set 1001
    // becomes 1001.
    if (hairStyle == 0 || !((hairStyle >= 1 && hairStyle <= 8) || (hairStyle >= 1001 && hairStyle <= 1008)))
        hairStyle = s;
    int32_t equipment = equipmentId, equipment2 = equipment2Id;
    // On set 1001 equipment 7 becomes 1007, while an id already at 1000 or above stays.
    if (model > 10000 && s > 1000) {
        // A female figure's parts lie in the thousands; zero stays "none".
        auto lift = [](int32_t v) { return v > 0 && v < 1000 ? v + 1000 : v; };
        equipment = lift(equipment);
        equipment2 = lift(equipment2);
        hairStyle = lift(hairStyle);
    }
    // Weapons 62 and 72 both give 200. Anything below 61 falls to 0 and 65 would give 500, held at
    // 300, so the class k taken from it lies between 0 and 3.
    int32_t part = weapon > 69 ? weapon * 100 - 7000 : weapon * 100 - 6000;
    part = std::clamp<int32_t>(part, 0, 300);
    // Kept on the person because ComputeDrawOrderSpecial later asks the order table by body set
    // and weapon part.
    bodySet = s;
    hairId = hairStyle;
    weaponPart = part;
    const int k = part / 100;

    int a = AnimationForAction(action, actionParam1);
    if (a == 5)
        a = 1;
    else if (a == 7 || a == 8)
        a = 6;
    else if (a == 10)
        a = 9;
    a = FamilyAnimation(model, k, a);
    if (AppearanceDiagnostics().animationOverride && AppearanceDiagnostics().animation > 0)
        a = AppearanceDiagnostics().animation;
    const int look = std::clamp<int32_t>(weaponlevel, 1, 14);
    const bool mounted = mount > 0;
    const int beforeMount = a;
    if (mounted) {
        if (a == 1 || a == 11)
            a = 12;
        else if (a == 2)
            a = 13;
    } else if (a == 11) {
        // On foot 11 is shown as 6; a rider's 11 has become 12 above, and its mount uses 14.
        a = 6;
    }

    {
        LookPack pack("char/b%04d.dat", static_cast<int>(s));
        AttachChain(*this, pack, 0, Part::kBody1, s, k, a);
        LoadDefaultPart(0, equipment, k, a);
        AttachChain(*this, pack, 6, Part::kBody2, s, k, a);
        LoadDefaultPart(6, equipment, k, a);
    }
    // Joins the style's last three digits with the body set's thousands: style 3 on set 1001 gives
    // 1003, and style 1003 on set 2 gives 3.
    const int32_t h = hairStyle % 1000 + s / 1000 * 1000;
    if (h != 0) {
        LookPack pack("char/h%04d.dat", static_cast<int>(h));
        AttachChain(*this, pack, 5, Part::kHair, h, k, a);
        if (!HasLayer(5)) {
            LookPack fallback("char/h%04d.dat", 1);
            char path[48];
            MemberPath("char/h0001/").Number(VariantClass(k), 2).Text("/").Number(a, 2).CopyTo(path, sizeof path);
            AttachFrom(*this, fallback, 5, path);
        }
    }
    const int32_t f = faceId % 1000 + s / 1000 * 1000;
    if (f != 0) {
        LookPack pack("char/f%04d.dat", static_cast<int>(f));
        AttachChain(*this, pack, 9, Part::kFace, f, k, a);
    }
    if (equipment != 0) {
        LookPack pack("char/e%04d.dat", static_cast<int>(equipment));
        AttachChain(*this, pack, 7, IsBow(equipment) ? Part::kBowEquipment : Part::kEquipment, equipment, k, a);
        // The second equipment counts only beside a first one and only as a bow; otherwise layer 4
        // stays empty.
        if (IsBow(equipment2)) {
            pack.Ensure();
            LookPack second("char/e%04d.dat", static_cast<int>(equipment2));
            AttachChain(*this, second, 4, Part::kSecondEquipment, equipment2, k, a);
        }
    }
    char path[64];
    if (!mounted || a < 12) {
        if (part > 0) {
            // Part 200 on body set 1001 uses member 1200, while the glow and its sound further
            // down use the plain 200 for every body.
            const int t = part % 1000 + s / 1000 * 1000;
            LookPack pack("char/p%04d.dat", t);
            const MemberPath weaponPath =
                MemberPath("char/p").Number(t, 4).Text("/").Number(a, 2).Text("/").Number(look, 2);
            weaponPath.CopyTo(path, sizeof path);
            AttachFrom(*this, pack, 1, path);
            // The tint doubles as a switch: layer 3 is attached only when it is positive, and
            // AttachLayer then applies it.
            if (layerTint[3] > 0) {
                MemberPath("char/p").Number(t, 4).Text("/").Number(a, 2).Text("/00/02").CopyTo(path, sizeof path);
                AttachFrom(*this, pack, 3, path);
            }
            const int plain = part % 1000;
            LookPack glow("char/p%04d.dat", plain);
            if (weaponlight >= 1) {
                const MemberPath glowPath =
                    MemberPath("char/p").Number(plain, 4).Text("/").Number(a, 2).Text("/00/").Number(weaponlight, 0);
                glowPath.CopyTo(path, sizeof path);
                AttachFrom(*this, glow, 2, path);
                WeaponPartSoundPath(plain, a, weaponlight, path, sizeof path);
                PlayFigureSound(path);
            }
        }
    } else {
        if (beforeMount == 11) a = 14;
        LookPack pack("char/nr%03d.dat", static_cast<int>(mount));
        LookPack fallback("char/nr%03d.dat", 1);
        for (int i = 0; i < 2; ++i) {
            const MemberPath mountPath =
                MemberPath("char/nr").Number(mount, 3).Text("/").Number(a, 2).Text("/").Number(i + 1, 2);
            mountPath.CopyTo(path, sizeof path);
            AttachFrom(*this, pack, 1 + i, path);
            // The two pictures fall back one by one, so a mount that has just one of them gets the
            // other from mount 1.
            if (HasLayer(1 + i)) continue;
            MemberPath("char/nr001/").Number(a, 2).Text("/").Number(i + 1, 2).CopyTo(path, sizeof path);
            AttachFrom(*this, fallback, 1 + i, path);
        }
    }
    FinishLayers(*this);
}

// ---------------------------------------------------------------- draw order

void Person::ComputeDrawOrder() {
    if (AlternativeModelSet()) {
        ComputeDrawOrderSpecial();
        return;
    }
    // These figures have layer 0 alone, so their order is left as it is.
    if (cloth == 99 || cloth == 100) return;
    for (int i = 0; i < kLayers; ++i) order[i] = i;
    const int dir = cur_dir;
    // The order runs from the first layer drawn to the last, and later ones cover earlier ones.
    // Layers 1 and 2 are the mount's two pictures here, so 1, 0, 2 puts the rider between them,
    // while 0, 2, 1 draws both over the rider.
    if (mount > 0 && (action == 1 || action == 2 || action == 11)) {
        if (dir == 1 || dir == 5) {
            order[0] = 0, order[1] = 1, order[2] = 2;
        } else if (dir == 3 || ((dir == 2 || dir == 4) && (mount == 4 || mount == 7))) {
            order[0] = 0, order[1] = 2, order[2] = 1;
        } else if (dir == 2 || dir == 4) {
            order[0] = 0, order[1] = 1, order[2] = 2;
        } else {
            order[0] = 1, order[1] = 0, order[2] = 2;
        }
        return;
    }
    // Without the order table the plain numbering set above stands.
    if (g_CharDrawOrder != nullptr)
        g_CharDrawOrder->GetOrderByPart(cloth, weapon, action, actionParam1, cur_frame, dir, order);
}

void Person::ComputeDrawOrderSpecial() {
    if (cloth < 10000 || cloth > 100000) return;
    for (int i = 0; i < kLayers; ++i) order[i] = i;
    const int dir = cur_dir;
    if (mount > 0 && (action == 1 || action == 2 || action == 11)) {
        // For mount 4 the two mount pictures change places around the rider in the directions left
        // to the last case: 2 comes first and 1 last, where other mounts have 1 first and 2 last.
        const int f = mount == 4 ? 1 : 0;
        // Directions 2 and 4 take the order of 3 for mounts 4 and 7, else that of 1.
        const int d = (dir == 2 || dir == 4) ? (mount == 4 || mount == 7 ? 3 : 1) : dir;
        // The entries after the list keep their own numbers.
        auto set = [&](std::initializer_list<int32_t> values) {
            int i = 0;
            for (int32_t v : values) order[i++] = v;
        };
        // A bow carrier's lists also place layer 4, the second equipment, which the other lists
        // leave out.
        if (IsBow(equipmentId)) {
            if (d == 1 || d == 5)
                set({9, 5, 7, 4, 6, 0, 1, 2});
            else if (d == 3)
                set({9, 5, 7, 4, 6, 0, 2, 1});
            else
                set({f ? 2 : 1, 9, 5, 6, 0, 7, 4, f ? 1 : 2});
        } else if (d == 1 || d == 5) {
            set({9, 5, 7, 6, 0, 1, 2});
        } else if (d == 3) {
            set({9, 5, 7, 6, 0, 2, 1});
        } else {
            set({f + 1, 9, 5, 6, 0, 7, 2 - f});
        }
        return;
    }
    if (g_CharDrawOrder != nullptr)
        g_CharDrawOrder->GetOrder(bodySet, equipmentId, weaponPart / 100, action, actionParam1, cur_frame, dir,
                                  order);
}

// ---------------------------------------------------------------- drawing

void DrawFigureLayers(WCanvas* canvas, const Person& person, int x, int y, int dir, int frame, int alpha) {
    if (canvas == nullptr) return;
    for (int i = 0; i < Person::kLayers; ++i) {
        const int layer = person.order[i];
        if (layer < 0 || layer >= Person::kLayers) continue;
        const AnimationCacheSlot* s = person.tcp[layer];
        // The slot may have been refilled since the layer was attached. Its frames would then not
        // belong to the person's palette copy, so the layer is skipped until the look is loaded
        // again.
        if (s == nullptr || s->serial != person.counts[layer] || s->animation == nullptr) continue;
        const TcpAnimation& a = *s->animation;
        if (!Usable(a)) continue;
        // Layers can differ in length, so each is clamped by itself: direction 7 in an animation
        // with 5 directions shows direction 4.
        const FrameSprite* source = a.Frame(std::clamp(dir, 0, a.dirCount - 1), std::clamp(frame, 0, a.framesPerDir - 1));
        if (source == nullptr || !source->IsValid()) continue;
        WSprite sprite;
        // Pairs the cached frame with the person's own palette, which is how the tints reach the
        // screen.
        if (!sprite.CreateOver(*source, person.LayerPalette(layer))) continue;
        int style = kDrawNormal;
        // A negative alpha draws the figure plainly; from 0 up it is blended, with values above
        // 255 held at 255.
        if (alpha >= 0) {
            sprite.SetUserData(static_cast<uint32_t>(std::min(alpha, 255)));
            style = kDrawAlpha;
        }
        // The frame's own offset is taken off the anchor, so frames of different sizes stay on one
        // spot: x 300 with an offset of 40 draws at 260.
        canvas->SetPos(x - sprite.GetX(), y - sprite.GetY())->Draw(&sprite, style);
    }
}
