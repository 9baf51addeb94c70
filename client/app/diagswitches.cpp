#include "app/diagswitches.h"

#include <cstdlib>
#include <string>

#include "app/clientapp.h"
#include "app/startup.h"
#include "engine/wcanvas.h"
#include "engine/wmsg.h"

namespace {

unsigned g_chars[64];
int g_charCount = 0;
std::string g_shotPath;
bool g_shotTaken = false;
void (*g_previousBeforeLoop)() = nullptr;

}  // namespace

void DiagnosticFrameEnd() {
    if (g_shotPath.empty() || g_App == nullptr || g_shotTaken || g_App->quitAfterFrames == 0) return;
    // The frame after this one only posts the quit: this is the last picture to take.
    if (g_App->idleCount < g_App->quitAfterFrames) return;
    g_shotTaken = true;
    SaveBmp565(g_shotPath.c_str(), g_App->GetWindow()->LastPicture(), WCanvas::kViewWidth, WCanvas::kViewHeight,
               WCanvas::kViewWidth);
}

namespace {

void BeforeLoop() {
    if (g_previousBeforeLoop != nullptr) g_previousBeforeLoop();
    if (g_App == nullptr) return;
    for (int i = 0; i < g_charCount; ++i) g_App->PostMessage(WM_CHAR, g_chars[i], 0);
}

}  // namespace

int ParseDiagnosticChars(const char* text, unsigned out[64]) {
    int count = 0;
    if (text == nullptr) return 0;
    const char* p = text;
    while (*p != '\0' && count < 64) {
        char* end = nullptr;
        unsigned long v = std::strtoul(p, &end, 0);
        if (end != p && v > 0 && v < 256 && (*end == ',' || *end == '\0')) out[count++] = static_cast<unsigned>(v);
        while (*end != '\0' && *end != ',') ++end;  // skip what did not read as a number
        p = *end == ',' ? end + 1 : end;
    }
    return count;
}

void InstallDiagnosticSwitches(StartupOptions* options) {
    if (options == nullptr) return;
    g_charCount = ParseDiagnosticChars(std::getenv("ZV_CHARS_AT_START"), g_chars);
    const char* shot = std::getenv("ZV_SCREENSHOT_AT_EXIT");
    g_shotPath = shot != nullptr ? shot : "";
    g_shotTaken = false;
    if (g_charCount == 0 && g_shotPath.empty()) return;
    if (options->beforeLoop != BeforeLoop) g_previousBeforeLoop = options->beforeLoop;
    options->beforeLoop = BeforeLoop;
}
