#pragma once
#include <cstddef>

// Clears a secret in place so that it does not linger in memory.
void WipeSecret(void* data, size_t size);
