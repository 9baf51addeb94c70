/*
 * Loads the input as an animation and exercises its frames.
 */
#include "core/tcimage.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TcaAnimation a;
    // Testing size first keeps data[0] unread on empty input.
    if (a.LoadFromMemory(data, size, size > 0 && (data[0] & 1)) == 0)
        for (int i = 0; i < a.frameCount; ++i) Exercise(a.Frame(i));
    return 0;
}
