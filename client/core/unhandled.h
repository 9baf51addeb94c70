#pragma once

// The one place that counts what the server sends that this client does not act on (windows
// and models it does not have): their handlers call NoteUnhandled instead of acting. Each
// entry logs its first use (to "log.txt" with [LOGIN] WriteLog on) and counts every use.
void NoteUnhandled(const char* entry);
// Uses counted for an entry (by name), and a reset for tests.
int UnhandledCount(const char* entry);
void ResetUnhandledCounts();
