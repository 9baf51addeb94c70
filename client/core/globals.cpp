#include "core/globals.h"

// Kept with its declaration rather than beside its class: below the game screen's own
// libraries nothing names it, so its definition stays out of them too.
WinGame* g_WinGame = nullptr;
