/*
 * Loads the input as an animation and exercises each frame of each direction.
 */
#include "core/tcimage.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TcpAnimation a;
    if (a.LoadFromMemory(data, size) == 0)
        for (int d = 0; d < a.dirCount; ++d)
            for (int f = 0; f < a.framesPerDir; ++f) Exercise(a.Frame(d, f));
    return 0;
}
