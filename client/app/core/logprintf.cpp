/*
 * Formats each log text into a stack buffer and routes it by path: a null path sends it to the
 * connected display, any other appends it to a file opened and closed for that call.
 */
#include "app/core/logprintf.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/core/clientconfig.h"
#include "app/core/links.h"
#include "platform/winpath.h"

namespace {
std::atomic<LogDisplay*> g_display{nullptr};
}

void ConnectLogDisplay(LogDisplay& display) { g_display.store(&display); }

void LogPrintf(const char* path, const char* format, ...) {
    if (format == nullptr) return;
    char buffer[kLogPrintfBufferSize];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0) return;
    // vsnprintf returns the uncut length, so a 12,000-byte result is written as the 10,239 bytes
    // the buffer holds.
    size_t size = static_cast<size_t>(length) < sizeof buffer ? static_cast<size_t>(length) : sizeof buffer - 1;

    if (path == nullptr) {
        ConnectedLink(g_display.load(), "LogDisplay").ShowLogLine(buffer);
        return;
    }
    std::FILE* file = OpenFile(path, "a");
    if (file == nullptr) return;
    std::fwrite(buffer, 1, size, file);
    std::fclose(file);
}

void ProgressLog(const char* text) {
    if (g_ClientConfig.WriteLog != 0 && text != nullptr) LogPrintf("\\log.txt", "%s\n", text);
}
