/*
 * Gathers the command line and environment into startup options, runs the client with them, and
 * returns its exit code.
 */
#include "app/entry.h"

#include <cstdlib>
#include <string>

#include "core/branding.h"
#include "app/diagswitches.h"
#include "app/startup.h"

int RunClient(const Branding& branding, int argc, char** argv) {
    SetCurrentBranding(branding);
    StartupOptions options;
    // A null argument becomes an empty string, so the later ones keep their positions.
    for (int i = 1; i < argc; ++i) options.args.push_back(argv[i] != nullptr ? argv[i] : "");
    // Headless runs of tests and scripts end after a number of frames.
    if (const char* frames = std::getenv("ZV_QUIT_AFTER_FRAMES")) options.quitAfterFrames = std::strtoul(frames, nullptr, 10);
    InstallDiagnosticSwitches(&options);
    const int code = WinMain(options);
    ReportDiagnosticFrameTimes();
    return code;
}
