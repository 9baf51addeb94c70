/*
 * Turns TCB, TCA and TCP image members into sprites. Each path loader clears its object, reads the
 * member's bytes and hands them to LoadFromMemory, which checks the magic, sizes and offsets
 * before it makes sprites. The sprites are given pointers to pixel data and a palette that the
 * image object holds, so they must not be used after its Free or Clear. A failed load returns
 * kImageLoadError and leaves the reason in a per-thread text, read through ImageLoadError.
 */
#include "core/tcimage.h"

#include <atomic>
#include <bit>
#include <cstring>

#include "engine/wfile.h"

static_assert(std::endian::native == std::endian::little, "palettes and sprite data are read in place");

namespace {

// One text per thread, so a load on one thread does not overwrite the reason another is about to
// read.
thread_local std::string t_error;

int Fail(const std::string& why) {
    t_error = why;
    return kImageLoadError;
}

// Put together byte by byte, so p needs no alignment.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int16_t S16(const uint8_t* p) { return static_cast<int16_t>(U16(p)); }
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
void Put32(uint8_t* p, uint32_t v) {
    for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(v >> (8 * k));
}

// Reads the image part of a member: skip bytes, then size bytes (0: the rest). The
// member's size is what its pack claims; the buffer grows only with what is really read.
bool ReadMember(const char* path, int skip, int size, std::vector<uint8_t>* out) {
    WFile file;
    if (path == nullptr || file.Open(path) != 0) {
        t_error = std::string("cannot open ") + (path != nullptr ? path : "(null)");
        return false;
    }
    uint32_t total = file.GetSize();
    // Tested before the subtraction below, which is unsigned and would wrap for a skip past the
    // end.
    if (skip < 0 || size < 0 || static_cast<uint32_t>(skip) > total) {
        t_error = "skip or size outside the member";
        return false;
    }
    uint32_t rest = total - static_cast<uint32_t>(skip);
    uint32_t want = size == 0 ? rest : static_cast<uint32_t>(size);
    if (want > rest) {
        t_error = "image size past the end of the member";
        return false;
    }
    if (skip > 0 && file.Skip(skip) != 0) {
        t_error = "member shorter than the skip its size claims room for";
        return false;
    }
    if (file.ReadUpTo(out, want) != 0) {
        t_error = "member cannot be read (damaged pack)";
        return false;
    }
    // A read that ends early without an error is refused too, so a shortened image is not parsed.
    if (out->size() != want) {
        t_error = "member holds " + std::to_string(out->size()) + " image bytes, not the " + std::to_string(want) +
                  " its size claims";
        out->clear();
        return false;
    }
    return true;
}

const char* kMagicError = "not a TCB/TCA/TCP image of that kind (magic)";

}  // namespace

const std::string& ImageLoadError() { return t_error; }

FrameSprite::~FrameSprite() = default;

// Writes src flipped left to right as a new sprite: 16 bytes of x, y, w and h, a table of h row
// offsets, then the rows. A row is a list of operations ended by a 0 byte; they are written in
// reverse order, and the uncovered space at the row's right end becomes the transparent run in
// front. False, with out empty, when src is not a valid sprite. out must not be the buffer behind
// src, as it is cleared first.
bool MirrorSpriteRows(const uint8_t* src, size_t length, std::vector<uint8_t>* out) {
    out->clear();
    // Must come first: the loops below follow row offsets and operations without bounds checks of
    // their own.
    if (!WSprite::Validate(src, length, nullptr)) return false;
    const int32_t x = static_cast<int32_t>(U32(src)), y = static_cast<int32_t>(U32(src + 4));
    const int32_t w = static_cast<int32_t>(U32(src + 8)), h = static_cast<int32_t>(U32(src + 12));
    // Rows are built one by one, each sized from its own operations.
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(h));
    std::vector<const uint8_t*> ops;
    size_t total = 16 + 4 * static_cast<size_t>(h);
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t* op = src + U32(src + 16 + 4 * r);
        ops.clear();
        int p = 0;
        bool leading = true;
        while (*op != 0) {
            int bytes, pixels;
            WSprite::OperationShape(op, &bytes, &pixels);
            // Counts leading transparent runs too, though they are not kept; rem below depends on
            // the full distance covered.
            p += pixels;
            // Transparent runs at the very start only move the row: the mirror's own run
            // in front stands for them. Every other operation is kept, runs of no pixels
            // included, so a mirror of a mirror gives the row back.
            if (!(leading && (*op >> 6) == 3)) {
                leading = false;
                ops.push_back(op);
            }
            op += bytes;
        }
        std::vector<uint8_t>& row = rows[static_cast<size_t>(r)];
        // In a row 100 wide with a leading run of 10 and 20 pixels after it, p is 30 and rem 70:
        // one fill of 61 (0xFD) and a run of 9 (0xC9). The old leading run of 10 is left as
        // uncovered space at the right.
        int rem = w - p;
        int fills = 0;
        while (rem > 61) {
            ++fills;
            rem -= 61;
        }
        if (rem > 0) row.push_back(static_cast<uint8_t>(0xC0 | rem));
        row.insert(row.end(), static_cast<size_t>(fills), 0xFD);
        for (auto it = ops.rbegin(); it != ops.rend(); ++it) {
            const uint8_t* o = *it;
            int bytes, pixels;
            WSprite::OperationShape(o, &bytes, &pixels);
            // Kind 1 carries one byte per pixel after its first byte, so those bytes are reversed
            // as well. The other kinds are copied with their bytes in order.
            if ((*o >> 6) == 1) {
                row.push_back(*o);
                for (int k = pixels; k >= 1; --k) row.push_back(o[k]);
            } else {
                row.insert(row.end(), o, o + bytes);
            }
        }
        row.push_back(0);
        total += row.size();
    }
    out->resize(total);
    uint8_t* d = out->data();
    // An x of 10 in a width of 48 becomes 38, and mirroring again gives 10. The subtraction is in
    // 64 bits because w minus a negative x may not fit in 32.
    Put32(d, static_cast<uint32_t>(static_cast<int64_t>(w) - x));
    Put32(d + 4, static_cast<uint32_t>(y));
    Put32(d + 8, static_cast<uint32_t>(w));
    Put32(d + 12, static_cast<uint32_t>(h));
    size_t at = 16 + 4 * static_cast<size_t>(h);
    for (int32_t r = 0; r < h; ++r) {
        // Row offsets count from the start of the sprite, as they do in src.
        Put32(d + 16 + 4 * r, static_cast<uint32_t>(at));
        std::memcpy(d + at, rows[static_cast<size_t>(r)].data(), rows[static_cast<size_t>(r)].size());
        at += rows[static_cast<size_t>(r)].size();
    }
    return true;
}

// ---- TcbImage ----

TcbImage::TcbImage() = default;
TcbImage::~TcbImage() { Free(); }

// Back to the empty state, which each load starts from, so a failed load leaves no earlier picture
// behind.
int TcbImage::Free() {
    pixelBuffer.reset();
    bufferLength = 0;
    palette = nullptr;
    sprite.Destroy();
    width = height = 0;
    x = y = 0;
    return 0;
}

int TcbImage::Load(const char* path, int skip, int size) {
    Free();
    std::vector<uint8_t> bytes;
    if (!ReadMember(path, skip, size, &bytes)) return kImageLoadError;
    return LoadFromMemory(bytes.data(), bytes.size());
}

int TcbImage::LoadFromMemory(const uint8_t* data, size_t size) {
    Free();
    t_error.clear();
    if (data == nullptr || size < 4) return Fail(kMagicError);
    size_t header;
    bool full;
    if (std::memcmp(data, "TCB ", 4) == 0) {
        header = 4;
        full = false;
    } else if (std::memcmp(data, "TCB+", 4) == 0) {
        header = 12;
        full = true;
    } else {
        return Fail(kMagicError);
    }
    // The least size is 532 bytes for "TCB " and 540 for "TCB+"; past this check the palette and
    // the sprite's 16-byte header can be read.
    if (size < header + 512 + 16) return Fail("TCB image shorter than its header, palette and sprite header");
    size_t length = size - header;
    pixelBuffer.reset(new uint8_t[length]);
    std::memcpy(pixelBuffer.get(), data + header, length);
    bufferLength = length;
    // Points at the first 512 bytes of pixelBuffer, 256 entries of 16 bits, and is valid only as
    // long as that buffer.
    palette = reinterpret_cast<const uint16_t*>(pixelBuffer.get());
    if (!sprite.Create(palette, pixelBuffer.get() + 512, length - 512)) {
        // The text is copied before Free destroys the sprite it comes from.
        std::string why = "TCB sprite: " + sprite.LastError();
        Free();
        return Fail(why);
    }
    // "TCB+" carries size and origin in its own header. For "TCB " they come from the sprite,
    // whose header follows the palette: x at byte 512, y at 516.
    if (full) {
        width = U16(data + 4);
        height = U16(data + 6);
        x = S16(data + 8);
        y = S16(data + 10);
    } else {
        width = static_cast<uint16_t>(sprite.GetW());
        height = static_cast<uint16_t>(sprite.GetH());
        x = static_cast<int16_t>(U32(pixelBuffer.get() + 512));
        y = static_cast<int16_t>(U32(pixelBuffer.get() + 516));
    }
    return 0;
}

// ---- TcaAnimation ----

TcaAnimation::TcaAnimation() = default;
TcaAnimation::~TcaAnimation() { Free(); }

// Unlike Clear, this keeps frameCount, sizes and origin, so a non-zero frameCount does not mean
// that there are frames: test frames before indexing it.
int TcaAnimation::Free() {
    // Only loaded frames are released; a header read alone stays as it is.
    if (frames != nullptr) {
        frames.reset();
        dataBuffer.reset();
        bufferLength = 0;
        palette = nullptr;
    }
    return 0;
}

void TcaAnimation::Clear() {
    frames.reset();
    dataBuffer.reset();
    bufferLength = 0;
    palette = nullptr;
    frameCount = 0;
    width = height = 0;
    x = y = 0;
    extra = 0;
}

int TcaAnimation::Load(const char* path, int skip, int size) {
    Clear();
    std::vector<uint8_t> bytes;
    if (!ReadMember(path, skip, size, &bytes)) return kImageLoadError;
    return LoadFromMemory(bytes.data(), bytes.size());
}

// With full 0, a "TCA+" member sets the count, sizes and origin and leaves frames null. "TCA " has
// no sizes in its header, so its frames are made either way. The whole member is read in both
// cases.
int TcaAnimation::LoadHeader(const char* path, int full) {
    Clear();
    std::vector<uint8_t> bytes;
    if (!ReadMember(path, 0, 0, &bytes)) return kImageLoadError;
    return LoadFromMemory(bytes.data(), bytes.size(), full == 0);
}

int TcaAnimation::LoadFromMemory(const uint8_t* data, size_t size, bool headerOnly) {
    Clear();
    t_error.clear();
    if (data == nullptr || size < 4) return Fail(kMagicError);
    bool full;
    if (std::memcmp(data, "TCA ", 4) == 0)
        full = false;
    else if (std::memcmp(data, "TCA+", 4) == 0)
        full = true;
    else
        return Fail(kMagicError);
    const size_t header = full ? 16 : 8;
    if (size < header) return Fail("TCA image shorter than its header");
    const int16_t n = S16(data + 4);
    if (n < 0) return Fail("TCA frame count below 0");
    if (full) {
        frameCount = n;
        width = U16(data + 6);
        height = U16(data + 8);
        x = S16(data + 10);
        y = S16(data + 12);
        extra = U16(data + 14);
        // Only the sizes are wanted (map object sizes): no frames.
        if (headerOnly) return 0;
        // Back to 0 until the frames are made, so that a failure below does not leave a count
        // without frames.
        frameCount = 0;
    }
    const size_t table = 4 * static_cast<size_t>(n);
    if (size < header + 512 + table) return Fail("TCA image shorter than its palette and frame table");
    const size_t length = size - header - table;  // palette and frame data
    const uint8_t* offsets = data + header + 512;
    // Check every frame before keeping anything.
    for (int i = 0; i < n; ++i) {
        uint32_t off = U32(offsets + 4 * i);
        // Offsets count from the palette, with the frame table between it and the frames. The
        // table is not kept, so each offset drops by its size: with 10 frames the table takes 40
        // bytes, and a frame at 552 lies at 512 in dataBuffer.
        if (off < 512 + table || off - table >= length) return Fail("TCA frame offset outside the image");
    }
    dataBuffer.reset(new uint8_t[length]);
    bufferLength = length;
    std::memcpy(dataBuffer.get(), data + header, 512);
    std::memcpy(dataBuffer.get() + 512, data + header + 512 + table, length - 512);
    palette = reinterpret_cast<const uint16_t*>(dataBuffer.get());
    // With no frames the pointer stays null.
    if (n > 0) frames.reset(new FrameSprite[static_cast<size_t>(n)]);
    for (int i = 0; i < n; ++i) {
        size_t at = U32(offsets + 4 * i) - table;
        // The table gives no frame lengths, so each sprite gets everything up to the end of the
        // buffer as its limit.
        if (!frames[i].Create(palette, dataBuffer.get() + at, length - at)) {
            std::string why = "TCA frame " + std::to_string(i) + ": " + frames[i].LastError();
            Clear();
            return Fail(why);
        }
    }
    frameCount = n;
    if (!full) {
        extra = 1;
        if (n > 0) {
            width = static_cast<uint16_t>(frames[0].GetW());
            height = static_cast<uint16_t>(frames[0].GetH());
            x = static_cast<int16_t>(frames[0].GetX());
            y = static_cast<int16_t>(frames[0].GetY());
        }
    }
    return 0;
}

// ---- TcpAnimation ----

namespace {
// Moves on when the frames of a TcpAnimation are made or dropped, so two equal readings mean that
// no such change was counted in between. Relaxed order is enough for a bare count; it does not
// make other data visible to a reader.
std::atomic<uint64_t> g_tcpChanges{0};
void NoteTcpChange() { g_tcpChanges.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

uint64_t TcpAnimationChanges() { return g_tcpChanges.load(std::memory_order_relaxed); }

TcpAnimation::TcpAnimation() = default;
TcpAnimation::~TcpAnimation() { Free(); }

int TcpAnimation::Free() {
    // Counted only when there are frames, so a second Free, or destroying an empty animation,
    // leaves the counter alone. The counts, sizes and origin stay as they were.
    if (frames != nullptr) {
        NoteTcpChange();
        frames.reset();
        frameBuffers.clear();
    }
    return 0;
}

void TcpAnimation::Clear() {
    if (frames != nullptr) NoteTcpChange();
    frames.reset();
    frameBuffers.clear();
    dirCount = framesPerDir = 0;
    width = height = 0;
    x = y = 0;
    extra = 0;
    frameCount = 0;
}

int TcpAnimation::Load(const char* path, int skip, int size) {
    Clear();
    std::vector<uint8_t> bytes;
    if (!ReadMember(path, skip, size, &bytes)) return kImageLoadError;
    return LoadFromMemory(bytes.data(), bytes.size());
}

// Works in stages: header, mirror marks, stored frames, expansion to all directions, then sprites.
// Frame j of direction k is entry k * f + j, both in the file's table and in frameBuffers.
// Failures before the expansion return with the object still cleared; later ones call Clear first.
int TcpAnimation::LoadFromMemory(const uint8_t* data, size_t size) {
    Clear();
    t_error.clear();
    if (data == nullptr || size < 4) return Fail(kMagicError);
    enum { kPlain, kFull, kMarked } form;
    if (std::memcmp(data, "TCP ", 4) == 0)
        form = kPlain;
    else if (std::memcmp(data, "TCP+", 4) == 0)
        form = kFull;
    else if (std::memcmp(data, "TCP#", 4) == 0)
        form = kMarked;
    else
        return Fail(kMagicError);
    const size_t header = form == kPlain ? 12 : 20;
    if (size < header + 512) return Fail("TCP image shorter than its header and palette");
    const int16_t d = S16(data + 4), f = S16(data + 6);
    if (d <= 0 || f <= 0) return Fail("TCP direction or frame count not above 0");
    // 5 or 2 stored directions are expanded to 8 ("TCP#" files are stored whole).
    const int s = form != kMarked && (d == 5 || d == 2) ? d : 0;
    const int dirs = s != 0 ? 8 : d;
    // A "TCP " file with 5 directions of 4 frames has 20 table entries, while frameCount becomes
    // 32.
    const size_t entries = static_cast<size_t>(s != 0 ? s : d) * static_cast<size_t>(f);
    const size_t length = size - header;  // L: palette, table and frame data
    // Ties the two counts to the bytes really present before the table is read or room for the
    // frames is allocated.
    if (512 + 4 * entries > length) return Fail("TCP frame table past the end of the image");
    const uint8_t* base = data + header;  // offsets count from here
    const uint8_t* table = base + 512;
    const uint32_t dataStart = static_cast<uint32_t>(512 + 4 * entries);
    const int storedDirs = s != 0 ? s : d;

    // Directions of a "TCP#" file that mirror another one.
    std::vector<int> mirrorOf(static_cast<size_t>(storedDirs), -1);
    if (form == kMarked) {
        for (int k = 0; k < d; ++k) {
            // The mark sits in the first entry of a direction: the top bit set, the source
            // direction in the low 31 bits. 0x80000002 at direction 6 makes it the mirror of
            // direction 2. A source that is itself marked is refused, so marks cannot form chains
            // or loops.
            uint32_t e = U32(table + 4 * static_cast<size_t>(k) * f);
            if (e & 0x80000000u) {
                uint32_t src = e & 0x7FFFFFFFu;
                if (src >= static_cast<uint32_t>(d) || (U32(table + 4 * static_cast<size_t>(src) * f) & 0x80000000u))
                    return Fail("TCP# mirror mark names no stored direction");
                mirrorOf[static_cast<size_t>(k)] = static_cast<int>(src);
            }
        }
    }
    // The stored frames in file order, each running to the next stored frame (or to L).
    std::vector<size_t> storedEntry;  // entry index of each stored frame
    for (int k = 0; k < storedDirs; ++k) {
        // A marked direction has no frames of its own, so the end of the frame before it comes
        // from the next unmarked direction.
        if (mirrorOf[static_cast<size_t>(k)] >= 0) continue;
        for (int j = 0; j < f; ++j) storedEntry.push_back(static_cast<size_t>(k) * f + j);
    }
    std::vector<std::vector<uint8_t>> stored(entries);
    for (size_t i = 0; i < storedEntry.size(); ++i) {
        uint32_t off = U32(table + 4 * storedEntry[i]);
        uint32_t end = i + 1 < storedEntry.size() ? U32(table + 4 * storedEntry[i + 1]) : static_cast<uint32_t>(length);
        // An end before off would hand assign a reversed range.
        if (off < dataStart || off > length || end < off || end > length)
            return Fail("TCP frame offset outside the image or out of order");
        std::vector<uint8_t>& buf = stored[storedEntry[i]];
        buf.assign(base + off, base + end);
        if (!WSprite::Validate(buf.data(), buf.size(), &t_error)) {
            std::string why = "TCP frame " + std::to_string(storedEntry[i]) + ": " + t_error;
            return Fail(why);
        }
    }

    frameCount = dirs * f;
    frameBuffers.assign(static_cast<size_t>(frameCount), {});
    // Frames taken as stored (or copied) were checked above; mirrored ones are checked
    // when their sprites are made.
    std::vector<uint8_t> checked(static_cast<size_t>(frameCount), 0);
    auto at = [&](int dir, int j) -> std::vector<uint8_t>& {
        return frameBuffers[static_cast<size_t>(dir) * f + j];
    };
    auto storedAt = [&](int dir, int j) -> std::vector<uint8_t>& {
        return stored[static_cast<size_t>(dir) * f + j];
    };
    bool ok = true;
    // ok is shared by all calls: after one failure the rest do nothing, so a single test after the
    // expansion is enough.
    auto mirror = [&](int to, int from) {
        for (int j = 0; j < f && ok; ++j) {
            const std::vector<uint8_t>& src = at(from, j);
            ok = MirrorSpriteRows(src.data(), src.size(), &at(to, j));
        }
    };
    // Puts a frame that has passed Validate in its place and marks it, which lets CreateChecked be
    // used for it below.
    auto take = [&](int dir, int j, std::vector<uint8_t>&& from) {
        at(dir, j) = std::move(from);
        checked[static_cast<size_t>(dir) * f + j] = 1;
    };
    // Stored directions 0 to 3 keep their places and stored 4 becomes 7; 4, 5 and 6 mirror 2, 1
    // and 0. The takes come first because mirror reads its source from frameBuffers.
    if (s == 5) {
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j < f; ++j) take(k, j, std::move(storedAt(k, j)));
        mirror(4, 2);
        mirror(5, 1);
        mirror(6, 0);
        for (int j = 0; j < f; ++j) take(7, j, std::move(storedAt(4, j)));
    } else if (s == 2) {
        // Stored direction 0 serves as 0 and 1, stored 1 as 2 and 3. The second of each pair is a
        // copy, since every frame has its own buffer.
        for (int j = 0; j < f; ++j) {
            take(0, j, std::move(storedAt(0, j)));
            take(1, j, std::vector<uint8_t>(at(0, j)));
            take(2, j, std::move(storedAt(1, j)));
            take(3, j, std::vector<uint8_t>(at(2, j)));
        }
        mirror(4, 3);
        mirror(5, 1);
        mirror(6, 1);
        mirror(7, 0);
    } else {
        // All unmarked directions are placed before any mirroring, because a mark may name a
        // direction that comes later.
        for (int k = 0; k < d; ++k)
            if (mirrorOf[static_cast<size_t>(k)] < 0)
                for (int j = 0; j < f; ++j) take(k, j, std::move(storedAt(k, j)));
        for (int k = 0; k < d; ++k)
            if (mirrorOf[static_cast<size_t>(k)] >= 0) mirror(k, mirrorOf[static_cast<size_t>(k)]);
    }
    if (!ok) {
        // frameCount and frameBuffers are already filled here and must not outlast the failure.
        Clear();
        return Fail("TCP frame cannot be mirrored");
    }
    // Copied into the object, because the frames lie in separate buffers and data belongs to the
    // caller. The sprites made below are given this copy.
    std::memcpy(palette, base, 512);
    dirCount = static_cast<int16_t>(dirs);
    framesPerDir = f;
    width = U16(data + 8);
    height = U16(data + 10);
    if (form != kPlain) {
        x = S16(data + 12);
        y = S16(data + 14);
        extra = U16(data + 16);
    }
    frames.reset(new FrameSprite[static_cast<size_t>(frameCount)]);
    for (int i = 0; i < frameCount; ++i) {
        std::vector<uint8_t>& buf = frameBuffers[static_cast<size_t>(i)];
        // Mirrored frames were built here and not yet validated, so they go through Create.
        const bool made = checked[static_cast<size_t>(i)] != 0 ? frames[i].CreateChecked(palette, buf.data(), buf.size())
                                                              : frames[i].Create(palette, buf.data(), buf.size());
        if (!made) {
            std::string why = "TCP frame " + std::to_string(i) + ": " + frames[i].LastError();
            Clear();
            return Fail(why);
        }
    }
    // Counted once all sprites are made; a failure in the loop is counted by Clear, as frames is
    // set by then.
    NoteTcpChange();
    // The "TCP " header has no origin, so it comes from the first frame, which exists because both
    // counts are above 0.
    if (form == kPlain) {
        x = static_cast<int16_t>(frames[0].GetX());
        y = static_cast<int16_t>(frames[0].GetY());
        extra = 1;
    }
    return 0;
}
