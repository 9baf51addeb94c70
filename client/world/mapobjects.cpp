/*
 * Keeps a table of object image records and a fixed set of cache slots for their loaded
 * animations. Record and slot point at each other: the record holds its slot number and a serial,
 * the slot holds its owner and the same serial, and an image is resident only while the serials
 * match, so a reused slot needs no change to its former record. Acquire and AcquireShown both go
 * through AcquireLocked, which picks a slot, loads the image and then trims memory. Sizes must
 * have been read from the check data first, since a record without a size is refused.
 * WriteCheckFile produces the file that the constructor reads.
 */
#include "world/mapobjects.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/wfile.h"
#include "platform/winpath.h"
#include "world/charorder.h"

MapObjectImages* g_MapObjectImages = nullptr;

namespace {

constexpr int kCanvasWidth = 992;
constexpr int kCanvasHeight = 728;
const char kCheckFile[] = "object\\chkobj.dat";
const char kCheckFileNew[] = "object\\chkobj.dat.new";

void PackName(int group, char* out, size_t size) { std::snprintf(out, size, "object/%02d.dat", group); }
void ImageName(int group, int index, char* out, size_t size) {
    std::snprintf(out, size, "object/%02d/%02d.tca", group, index);
}

// Built from unsigned bytes, so the result does not depend on the machine's byte order and the top
// byte may fill the sign bit.
int32_t ReadI32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

void PutI32(uint8_t* p, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

// Missing frames count as unloaded only when the animation has some to show; one with a frame
// count of 0 is not loaded anew on each acquire.
bool Loaded(const TcaAnimation& a) { return a.frames != nullptr || a.frameCount <= 0; }

// Appends to out, so a caller reusing the vector clears it between files. A read error ends the
// loop as the end of the file does, and still returns true.
bool ReadWholeFile(const char* name, const char* mode, std::vector<uint8_t>* out) {
    std::FILE* f = OpenFile(name, mode);
    if (f == nullptr) return false;
    uint8_t buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->insert(out->end(), buffer, buffer + n);
    std::fclose(f);
    return true;
}

}  // namespace

// The table gets its 256 * 64 = 16384 records here and is not resized afterwards, so pointers
// handed out by Record stay valid as long as this object lives.
MapObjectImages::MapObjectImages(Empty) : records_(static_cast<size_t>(kGroups) * kIndexes) {}

// Delegates first, so that the records exist before the two parsers write into them.
MapObjectImages::MapObjectImages() : MapObjectImages(Empty{}) {
    std::vector<uint8_t> bytes;
    if (ReadWholeFile("object\\obj.txt", "r", &bytes))
        ReadFlatList(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    bytes.clear();
    // Read only: a game folder the player may not write still draws its objects.
    if (ReadWholeFile(kCheckFile, "rb", &bytes)) ReadCheckData(bytes.data(), bytes.size());
}

// Closes only the packs this object registered. Entry 0 of packRegistered_ is unused because
// groups count from 1.
MapObjectImages::~MapObjectImages() {
    Release();
    for (int g = 1; g <= kGroups; ++g) {
        if (!packRegistered_[g]) continue;
        char pack[32];
        PackName(g, pack, sizeof pack);
        WFile::CloseDataFile(pack);
    }
}

// "3 5 300 1 4 2" marks 3/5 and 4/2 and passes over 300/1. The mark is only ever set, so a second
// list adds to the first.
void MapObjectImages::ReadFlatList(const char* text, size_t size) {
    if (text == nullptr) return;
    const std::string copy(text, size);  // terminated, so the number reader stops at the end
    const char* at = copy.c_str();
    for (;;) {
        long long v[2];
        for (long long& n : v) {
            char* next = nullptr;
            errno = 0;
            n = std::strtoll(at, &next, 10);
            // strtoll leaves next at its start when it finds no number. errno is cleared before
            // the call because a success does not reset it.
            if (next == at || errno == ERANGE) return;
            at = next;
        }
        // Compared as long long, before the casts, so that a huge number cannot narrow into a
        // valid group or index.
        if (v[0] < 1 || v[0] > kGroups || v[1] < 1 || v[1] > kIndexes) continue;
        records_[static_cast<size_t>(RecordAt(static_cast<int>(v[0]), static_cast<int>(v[1])))].flat = 1;
    }
}

// Takes no lock, so it must not run beside an acquire.
void MapObjectImages::ReadCheckData(const uint8_t* data, size_t size) {
    if (data == nullptr) return;
    // A partial record at the end is ignored, as are records past the table: 40 bytes give two
    // records.
    const size_t count = std::min(size / kCheckRecordBytes, records_.size());
    for (size_t k = 0; k < count; ++k) {
        const uint8_t* p = data + k * kCheckRecordBytes;
        MapObjectRecord& r = records_[k];
        r.anchorX = ReadI32(p);
        r.anchorY = ReadI32(p + 4);
        r.width = ReadI32(p + 8);
        r.height = ReadI32(p + 12);
        // One bad side zeroes both; AcquireLocked takes a zero size as not drawable.
        if (r.width < 1 || r.width > 32767 || r.height < 1 || r.height > 32767) r.width = r.height = 0;
    }
}

const MapObjectRecord* MapObjectImages::Record(int group, int index) const {
    if (group < 1 || group > kGroups || index < 1 || index > kIndexes) return nullptr;
    return &records_[static_cast<size_t>(RecordAt(group, index))];
}

const TcaAnimation* MapObjectImages::ResidentImage(int group, int index) const {
    const MapObjectRecord* r = Record(group, index);
    if (r == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    // A new record names slot 0 with serial 0, so serial 0 has to be ruled out before the serials
    // are compared.
    if (r->slot < 0 || r->slot >= kSlots || r->serial == 0) return nullptr;
    const ObjectImageSlot& s = slots_[r->slot];
    return s.animation != nullptr && s.serial == r->serial ? s.animation.get() : nullptr;
}

// Each frame lasts three counts: counter 7 shows frame 2.
int MapObjectImages::ShownFrame(int group, int index) const {
    const MapObjectRecord* r = Record(group, index);
    const TcaAnimation* a = ResidentImage(group, index);
    if (r == nullptr || a == nullptr) return 0;
    const int frame = r->frameCounter / 3;
    return frame >= 0 && frame < a->frameCount ? frame : 0;
}

// Acquiring and looking up happen under one lock, so no other thread can reuse the slot between
// the two. The lock ends on return; the image pointer holds only until the slot's animation is
// deleted.
int MapObjectImages::AcquireShown(int group, int index, int32_t tick, int x, int y, const TcaAnimation** image,
                                  int* frame) {
    *image = nullptr;
    *frame = 0;
    std::lock_guard<std::mutex> lock(mutex_);
    const int result = AcquireLocked(group, index, tick, x, y, kSceneQuery);
    if (result != kReady) return result;
    const MapObjectRecord& r = records_[static_cast<size_t>(RecordAt(group, index))];
    if (r.slot < 0 || r.slot >= kSlots || r.serial == 0) return result;
    const ObjectImageSlot& s = slots_[r.slot];
    if (s.animation == nullptr || s.serial != r.serial) return result;
    *image = s.animation.get();
    const int shown = r.frameCounter / 3;
    *frame = shown >= 0 && shown < s.animation->frameCount ? shown : 0;
    return result;
}

// Walks the 700 slots rather than all records and reaches each record through the slot's owner.
void MapObjectImages::AdvanceFrameCounters() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const ObjectImageSlot& s : slots_) {
        if (s.owner < 0 || s.animation == nullptr) continue;
        MapObjectRecord& r = records_[static_cast<size_t>(s.owner)];
        if (r.serial != s.serial) continue;
        const int n = s.animation->frameCount;
        // With 4 frames the counter runs 0 to 11 and starts again, which also keeps it from
        // overflowing.
        r.frameCounter = n > 0 ? (r.frameCounter + 1) % (3 * n) : 0;
    }
}

// Moves the image's rectangle by its anchor and clips it to the canvas; something must remain.
// With x 10, anchorX 30 and width 20 it spans -20 to 0 and is off screen, while width 21 leaves
// one column. The 64-bit sums keep anchors read from the file from overflowing.
bool MapObjectImages::OnScreen(const MapObjectRecord& r, int x, int y) const {
    const int64_t x0 = static_cast<int64_t>(x) - r.anchorX, y0 = static_cast<int64_t>(y) - r.anchorY;
    const int64_t left = std::max<int64_t>(x0, 0), top = std::max<int64_t>(y0, 0);
    const int64_t right = std::min<int64_t>(x0 + r.width, kCanvasWidth);
    const int64_t bottom = std::min<int64_t>(y0 + r.height, kCanvasHeight);
    return left < right && top < bottom;
}

int MapObjectImages::Acquire(int group, int index, int32_t tick, int x, int y, int mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    return AcquireLocked(group, index, tick, x, y, mode);
}

// The caller holds mutex_, which is not recursive. A scene query gives up on an image that is not
// resident, but it does reload one whose slot is kept and whose frames were freed.
int MapObjectImages::AcquireLocked(int group, int index, int32_t tick, int x, int y, int mode) {
    if (group < 1 || group > kGroups || index < 1 || index > kIndexes) return kNotReady;
    const int at = RecordAt(group, index);
    MapObjectRecord& r = records_[static_cast<size_t>(at)];
    if (r.width == 0 || r.height == 0) return kNotReady;
    const bool resident = r.serial != 0 && r.slot >= 0 && r.slot < kSlots && slots_[r.slot].animation != nullptr &&
                          slots_[r.slot].serial == r.serial;
    if (mode == kSceneQuery && !resident) return kNotReady;

    int chosen;
    if (resident) {
        ObjectImageSlot& s = slots_[r.slot];
        s.idle = 0;
        if (Loaded(*s.animation)) {
            // An off-screen query leaves lastTick alone, so the image goes on ageing and can be
            // evicted.
            if (mode == kSceneQuery && !OnScreen(r, x, y)) return kNotReady;
            s.lastTick = tick;
            return kReady;
        }
        chosen = r.slot;  // the object is kept but its frames went: load them again
    } else {
        const int first = mode == kFlat ? 0 : kFlatSlots;
        const int last = mode == kFlat ? kFlatSlots - 1 : kSlots - 1;
        chosen = -1;
        // Free slots are taken from the low end, so the last one stays free until the range has
        // filled. A slot freed later by a failed load has tick 0 and turns up as the smallest in
        // the search below.
        if (slots_[last].lastTick == 0) {
            for (int k = first; k <= last && chosen < 0; ++k)
                if (slots_[k].lastTick == 0) chosen = k;
        }
        if (chosen < 0) {
            int32_t smallest = slots_[first].lastTick, largest = slots_[first].lastTick;
            chosen = first;
            for (int k = first + 1; k <= last; ++k) {
                if (slots_[k].lastTick < smallest) {
                    smallest = slots_[k].lastTick;
                    chosen = k;
                }
                largest = std::max(largest, slots_[k].lastTick);
            }
            // Everything of the range was used within the guard: an image still drawn
            // must not lose its slot.
            const int64_t m = std::max<int64_t>(tick, largest);
            // With a smallest tick of 100 the slot is kept while m is up to 131 and goes at 132.
            // Taking the larger of tick and largest covers a caller whose tick lags behind
            // another's.
            if (static_cast<int64_t>(smallest) + kGuardFrames >= m) return kNoSlot;
        }
        ObjectImageSlot& s = slots_[chosen];
        r.slot = chosen;
        s.lastTick = tick;
        if (s.animation != nullptr) s.animation->Free();
        // Serial 0 ends the former owner's claim, and the new record is not resident either until
        // its load succeeds.
        s.serial = 0;
        s.owner = -1;
    }

    // A pack is registered at the group's first load and stays so until the destructor. If opening
    // fails, the load below is tried anyway and the next load tries the pack again.
    if (!packRegistered_[group]) {
        char pack[32];
        PackName(group, pack, sizeof pack);
        packRegistered_[group] = WFile::OpenOptionalDataFile(pack) == 0;
    }
    ObjectImageSlot& s = slots_[chosen];
    if (s.animation == nullptr) s.animation = std::make_unique<TcaAnimation>();
    char image[40];
    ImageName(group, index, image, sizeof image);
    // A failed load makes the slot free again. The failure is not remembered, so the next acquire
    // that may load tries once more.
    if (s.animation->LoadHeader(image, 1) != 0) {
        s.animation.reset();
        s.serial = 0;
        s.lastTick = 0;
        s.owner = -1;
        return kLoadFailed;
    }
    // Wraps to 1, because 0 means no load.
    slotSerial_ = slotSerial_ == INT32_MAX ? 1 : slotSerial_ + 1;
    s.serial = r.serial = slotSerial_;
    s.owner = at;
    s.idle = 0;
    ++r.loadCount;
    s.lastTick = tick;
    KeepWithinBudget(chosen, tick, mode);
    if (mode == kSceneQuery && !OnScreen(r, x, y)) return kNotReady;
    return kReady;
}

size_t MapObjectImages::BytesLocked() const {
    size_t bytes = 0;
    for (const ObjectImageSlot& s : slots_)
        if (s.animation != nullptr) bytes += s.animation->Bytes();
    return bytes;
}

// The total counts all slots, but only the mode's own range is trimmed, and never the image just
// loaded. The budget is therefore a soft limit: when nothing is old enough, the total stays above
// it.
void MapObjectImages::KeepWithinBudget(int loaded, int32_t tick, int mode) {
    size_t bytes = BytesLocked();
    if (bytes <= byteBudget_) return;
    // The frames of the range's images used longest ago go; their slots keep the object,
    // whose frames load again when it is next acquired. An image used within the guard may
    // still be drawn and is kept.
    const int first = mode == kFlat ? 0 : kFlatSlots;
    const int last = mode == kFlat ? kFlatSlots - 1 : kSlots - 1;
    while (bytes > byteBudget_) {
        int oldest = -1;
        for (int k = first; k <= last; ++k) {
            const ObjectImageSlot& s = slots_[k];
            if (k == loaded || s.animation == nullptr || s.animation->frames == nullptr) continue;
            if (static_cast<int64_t>(s.lastTick) + kGuardFrames >= tick) continue;
            if (oldest < 0 || s.lastTick < slots_[oldest].lastTick) oldest = k;
        }
        if (oldest < 0) return;
        const size_t before = slots_[oldest].animation->Bytes();
        slots_[oldest].animation->Free();
        // Subtracts the measured drop, so bytes still held after Free stay counted.
        bytes -= before - slots_[oldest].animation->Bytes();
    }
}

size_t MapObjectImages::Bytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return BytesLocked();
}

// Frees nothing itself; the new budget takes effect at the next load.
void MapObjectImages::SetByteBudget(size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    byteBudget_ = bytes;
}

// Image pointers handed out earlier are dead after this. Records keep their old slot and serial,
// which match nothing because slotSerial_ is not reset and later loads get new numbers.
void MapObjectImages::Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (ObjectImageSlot& s : slots_) {
        s.animation.reset();
        s.serial = 0;
        s.lastTick = 0;
        s.idle = 0;
        s.owner = -1;
    }
}

// Loads each image into one scratch animation and leaves the cache alone.
std::vector<uint8_t> MapObjectImages::BuildCheckData() {
    std::vector<uint8_t> out(kCheckFileBytes, 0);
    TcaAnimation scratch;
    for (int g = 1; g <= kGroups; ++g) {
        char pack[32];
        PackName(g, pack, sizeof pack);
        const bool registered = WFile::OpenOptionalDataFile(pack) == 0;
        for (int i = 1; i <= kIndexes; ++i) {
            char image[40];
            ImageName(g, i, image, sizeof image);
            if (scratch.LoadHeader(image, 1) != 0) continue;
            const FrameSprite* f = scratch.Frame(0);
            if (f != nullptr && f->IsValid()) {
                // Same order as ReadCheckData: group 2, index 3 is record 66, at byte 1056.
                uint8_t* p = out.data() + static_cast<size_t>(RecordAt(g, i)) * kCheckRecordBytes;
                PutI32(p, f->GetX());
                PutI32(p + 4, f->GetY());
                PutI32(p + 8, f->GetW());
                PutI32(p + 12, f->GetH());
            }
            scratch.Free();
        }
        if (registered) WFile::CloseDataFile(pack);
    }
    return out;
}

// Does not update this object's own records.
bool MapObjectImages::WriteCheckFile() {
    const std::vector<uint8_t> bytes = BuildCheckData();
    MakeDirectory("object");
    std::FILE* f = OpenFile(kCheckFileNew, "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The call stands before "&& ok" so that each step runs even after a failure; the file is
    // closed in any case.
    ok = std::fflush(f) == 0 && ok;
    // The bytes must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    ok = fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = RenameFile(kCheckFileNew, kCheckFile);
    if (!ok) RemoveFile(kCheckFileNew);
    return ok;
}
