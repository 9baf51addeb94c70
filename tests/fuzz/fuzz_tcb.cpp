/*
 * Loads the input as one image and exercises its sprite on success.
 */
#include "core/tcimage.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TcbImage image;
    if (image.LoadFromMemory(data, size) == 0) Exercise(&image.sprite);
    return 0;
}
