#pragma once

// The one place that counts what the server sends for windows and models this client does
// not have yet: their handlers call NoteHandledLater instead of acting. Each entry logs
// its first use (to "log.txt" with [LOGIN] WriteLog on) and counts every use.
void NoteHandledLater(const char* entry);
// Uses counted for an entry (by name), and a reset for tests.
int HandledLaterCount(const char* entry);
void ResetHandledLaterCounts();
