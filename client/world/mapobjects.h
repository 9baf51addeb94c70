#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/globals.h"
#include "core/tcimage.h"

// What the world knows of an object image (group 1..256, index 1..64): the animation
// "object/%02d/%02d.tca" in the pack "object/%02d.dat".
struct MapObjectRecord {
    int32_t slot = 0;          // the cache slot last given to it
    int32_t serial = 0;        // the cache serial of that load
    int32_t frameCounter = 0;  // advanced by the scene; the shown frame is frameCounter / 3
    int32_t flat = 0;          // 1 for the flat objects of "object/obj.txt"
    int32_t loadCount = 0;
    int32_t width = 0, height = 0;      // of the first frame ("object/chkobj.dat")
    int32_t anchorX = 0, anchorY = 0;   // the first frame's reference point
};

struct ObjectImageSlot {
    std::unique_ptr<TcaAnimation> animation;  // null when empty
    int32_t serial = 0;
    int32_t lastTick = 0;  // the frame counter of its last use; 0 free
    int32_t idle = 0;      // reset on use
    int32_t owner = -1;    // the record it was loaded for
};

// The object images of the map's object layer: which objects are flat (drawn into the
// ground layer), the size and anchor of every image (read from "object/chkobj.dat" so that
// nothing needs loading to know whether an object touches the screen), and a cache of 700
// loaded images: slots 0..59 for the flat objects of the ground layer, 60..699 for the
// standing objects of the scene. An image used within the last 31 frames is never evicted.
// The ground worker and the main thread both acquire images: the table takes a lock.
class MapObjectImages {
public:
    static constexpr int kGroups = 256;
    static constexpr int kIndexes = 64;
    static constexpr int kSlots = 700;
    static constexpr int kFlatSlots = 60;
    static constexpr int kGuardFrames = 31;
    static constexpr size_t kByteBudget = size_t{6} << 20;
    static constexpr size_t kCheckRecordBytes = 16;
    static constexpr size_t kCheckFileBytes = size_t{kGroups} * kIndexes * kCheckRecordBytes;

    // The ground layer's flat objects (slots 0..59); the scene's query, which never loads
    // anything it has not got; the worker's preloading of standing objects (60..699).
    enum Mode { kFlat = 0, kSceneQuery = 1, kPreload = 2 };
    // Results of Acquire.
    enum Result { kLoadFailed = -2, kNoSlot = -1, kNotReady = 0, kReady = 1 };

    // Reads "object/obj.txt" and "object/chkobj.dat" of the game folder (read only); a
    // missing check file leaves every size 0, which makes every object undrawable.
    MapObjectImages();
    // Empty records, nothing read (tests, tools).
    struct Empty {};
    explicit MapObjectImages(Empty);
    ~MapObjectImages();
    MapObjectImages(const MapObjectImages&) = delete;
    MapObjectImages& operator=(const MapObjectImages&) = delete;

    // Makes the image ready for drawing at (x, y) of the 992 x 728 canvas: 1 ready (in
    // the scene's query also on screen), 0 not ready, not on screen or not drawable, -1 no
    // slot of the mode's range could be freed, -2 the image cannot be loaded.
    int Acquire(int group, int index, int32_t tick, int x, int y, int mode);
    // Deletes the animation of every slot.
    void Release();
    // Rewrites "object/chkobj.dat" from every image of the object packs (a record of zeros
    // for an image that does not load). The file is replaced whole or not at all: the new
    // bytes go to a temporary file that then takes the old one's name. False when it could
    // not be written (the old file stays).
    bool WriteCheckFile();
    // The bytes WriteCheckFile writes.
    static std::vector<uint8_t> BuildCheckData();

    // Parsers of the two files' contents. The flat list is read as pairs of numbers until
    // a pair does not read; pairs outside the table are passed over. The check data is
    // taken record by record as far as it goes; a size outside 1..32767 makes its image
    // undrawable.
    void ReadFlatList(const char* text, size_t size);
    void ReadCheckData(const uint8_t* data, size_t size);

    // The record of an image (null outside the table).
    const MapObjectRecord* Record(int group, int index) const;
    // The loaded animation of an image while its slot still holds it, else null.
    const TcaAnimation* ResidentImage(int group, int index) const;
    // The frame the scene shows: frameCounter / 3, 0 when out of the animation's range.
    int ShownFrame(int group, int index) const;
    // The scene's question for one object under one lock: Acquire in the query mode and,
    // when that gives 1, the resident image and its shown frame (null and 0 otherwise).
    int AcquireShown(int group, int index, int32_t tick, int x, int y, const TcaAnimation** image, int* frame);
    // Once per frame: every image still in its slot moves on by one count, modulo three
    // times its frame count (0 for an image without frames).
    void AdvanceFrameCounters();
    // The bytes the slots' images hold. Past the budget (kByteBudget unless set) a load
    // frees the frames of the images of its range used longest ago, none used within the
    // guard.
    size_t Bytes() const;
    void SetByteBudget(size_t bytes);
    // For tests and diagnostics.
    const ObjectImageSlot& Slot(int slot) const { return slots_[slot]; }
    int32_t SlotSerial() const { return slotSerial_; }

private:
    static int RecordAt(int group, int index) { return (group - 1) * kIndexes + (index - 1); }
    int AcquireLocked(int group, int index, int32_t tick, int x, int y, int mode);
    bool OnScreen(const MapObjectRecord& r, int x, int y) const;
    size_t BytesLocked() const;
    void KeepWithinBudget(int loaded, int32_t tick, int mode);

    std::vector<MapObjectRecord> records_;
    ObjectImageSlot slots_[kSlots];
    int32_t slotSerial_ = 0;
    size_t byteBudget_ = kByteBudget;
    bool packRegistered_[kGroups + 1] = {};
    mutable std::mutex mutex_;
};

