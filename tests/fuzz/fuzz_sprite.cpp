#include <vector>

#include "app/core/tcimage.h"
#include "fuzz_common.h"

// Raw sprite data: the decoder, the hit test and the mirror.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static uint16_t palette[256];
    std::vector<uint8_t> copy(data, data + size);  // exact length, so overreads are caught
    WSprite s;
    if (s.Create(palette, copy.data(), copy.size())) {
        Exercise(&s);
        std::vector<uint8_t> mirrored;
        if (MirrorSpriteRows(copy.data(), copy.size(), &mirrored)) {
            WSprite m;
            if (m.Create(palette, mirrored.data(), mirrored.size())) Exercise(&m);
            else __builtin_trap();  // a mirror of sound data must be sound
        }
    }
    return 0;
}
