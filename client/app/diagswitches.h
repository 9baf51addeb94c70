#pragma once

struct StartupOptions;

// Diagnostic switches for headless runs of the programs (the end-to-end tests), read from
// the environment. Nothing changes when neither is set.
//   ZV_CHARS_AT_START=13[,c...]  characters posted as typed (WM_CHAR) before the first
//                                frame, decimal or 0x hex; 13 on the server list takes the
//                                stored server, as the Enter key does.
//   ZV_SCREENSHOT_AT_EXIT=FILE   with ZV_QUIT_AFTER_FRAMES=N: the picture shown by frame N,
//                                the last one, is written to FILE (a plain path) as an
//                                800 x 600 24-bit BMP.
void InstallDiagnosticSwitches(StartupOptions* options);
// The end of every frame: takes the exit picture when it is due.
void DiagnosticFrameEnd();

// The characters of a ZV_CHARS_AT_START value (at most 64; bad entries are skipped).
// Exposed for its test.
int ParseDiagnosticChars(const char* text, unsigned out[64]);
