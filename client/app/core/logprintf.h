#pragma once

// printf-style log. With a path the text is appended to that file (a Windows-style
// name); with a null path it goes to the sink the game screen installs (its chat and
// system log), and nowhere while there is none. The text is cut at 10,239 bytes.
// Outside text goes in as an argument ("%s"), never as the format.
void LogPrintf(const char* path, const char* format, ...) __attribute__((format(printf, 2, 3)));

using LogPrintfSink = void (*)(const char* text);
// Installs (or, with null, removes) the receiver of LogPrintf(nullptr, ...).
void SetLogPrintfSink(LogPrintfSink sink);

constexpr int kLogPrintfBufferSize = 10240;

// Appends "%s\n" to "log.txt" in the working directory when [LOGIN] WriteLog is set.
void ProgressLog(const char* text);
