/*
 * Formats a text into a fixed stack buffer, then opens, measures, appends to and closes the file
 * on each call. One mutex covers the set of full files and the writing, so LogPrintf calls from
 * several threads take turns and report a full path once.
 */
#include "core/logprintf.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "core/clientconfig.h"
#include "platform/winpath.h"

namespace {
// The files that reached the size limit in this process, by their full path: nothing more
// goes into them, not even a line that would still fit.
std::mutex g_fullMutex;
std::set<std::string> g_fullFiles;

std::string FullPath(const char* windowsName) {
    std::string path = ResolvePath(windowsName);
    // A relative path gets the working directory in front, so the same name under two directories
    // counts as two files.
    return !path.empty() && path[0] == '/' ? path : GetWorkingDirectory() + "/" + path;
}
}  // namespace

void ReportLogFileFull(const char* name, uint64_t limitBytes) {
    std::fprintf(stderr, "%s reached its size limit of %llu MB ([LOGIN] RecordLimit): nothing more is written to it\n",
                 name, static_cast<unsigned long long>(limitBytes >> 20));
}

void LogPrintf(const char* path, const char* format, ...) {
    char buffer[kLogPrintfBufferSize];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0) return;
    // vsnprintf returns the length of the uncut text: for 20,000 bytes, size becomes 10,239.
    size_t size = static_cast<size_t>(length) < sizeof buffer ? static_cast<size_t>(length) : sizeof buffer - 1;

    std::lock_guard<std::mutex> lock(g_fullMutex);
    std::string full = FullPath(path);
    if (g_fullFiles.count(full) != 0) return;
    std::FILE* file = OpenFile(path, "a");
    if (file == nullptr) return;
    struct stat st = {};
    uint64_t limit = LogFileLimitBytes();
    // Reaching the limit exactly is allowed; when fstat fails, the text is written unmeasured.
    if (fstat(fileno(file), &st) == 0 && static_cast<uint64_t>(st.st_size) + size > limit) {
        g_fullFiles.insert(full);
        ReportLogFileFull(full.c_str(), limit);
    } else {
        std::fwrite(buffer, 1, size, file);
    }
    std::fclose(file);
}

void ProgressLog(const char* text) {
    if (g_ClientConfig.WriteLog != 0 && text != nullptr) LogPrintf("\\log.txt", "%s\n", text);
}
