#pragma once
#include <cstdint>

// printf-style log: the text is appended to the file at path (a Windows-style name)
// unless that would take the file past LogFileLimitBytes(): from then on nothing more
// goes into it, and one line on stderr says so. The text is cut at 10,239 bytes. Outside
// text goes in as an argument ("%s"), never as the format.
void LogPrintf(const char* path, const char* format, ...) __attribute__((format(printf, 2, 3), nonnull(1, 2)));

constexpr int kLogPrintfBufferSize = 10240;

// The one stderr line of a log file (full path or name) that has reached its size limit.
void ReportLogFileFull(const char* name, uint64_t limitBytes);

// Appends "%s\n" to "log.txt" in the working directory when [LOGIN] WriteLog is set.
void ProgressLog(const char* text);
