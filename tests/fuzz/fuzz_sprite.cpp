#include <vector>

#include "core/tcimage.h"
#include "fuzz_common.h"

// Raw sprite data: the decoder, the hit test and the mirror.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static uint16_t palette[256];
    std::vector<uint8_t> copy(data, data + size);  // exact length, so overreads are caught
    WSprite s;
    if (s.Create(palette, copy.data(), copy.size())) {
        Exercise(&s);
        std::vector<uint8_t> mirrored, twice;
        if (MirrorSpriteRows(copy.data(), copy.size(), &mirrored)) {
            WSprite m, back;
            if (!m.Create(palette, mirrored.data(), mirrored.size())) __builtin_trap();  // a mirror of sound data must be sound
            Exercise(&m);
            // The mirror covers the flipped pixels, and mirroring it again gives the source's.
            if (!MirrorSpriteRows(mirrored.data(), mirrored.size(), &twice) ||
                !back.Create(palette, twice.data(), twice.size()))
                __builtin_trap();
            const int w = s.GetW(), h = s.GetH() < 64 ? s.GetH() : 64;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w && x < 64; ++x)
                    if (s.IsCover(x, y) != m.IsCover(w - 1 - x, y) || s.IsCover(x, y) != back.IsCover(x, y))
                        __builtin_trap();
        }
    }
    return 0;
}
