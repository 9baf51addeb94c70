#pragma once

// Frees what the engine's libraries keep per thread (the decoders' error texts and the
// other thread-local slots). A thread of the program's own that has decoded pictures
// calls it last; threads the engine did not start keep those slots otherwise.
void ReleaseEngineThreadState();
