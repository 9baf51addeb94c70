/*
 * Frees the calling thread's SDL thread-local slots, error text included.
 */
#include "engine/wthread.h"

#include <SDL.h>

void ReleaseEngineThreadState() { SDL_TLSCleanup(); }
