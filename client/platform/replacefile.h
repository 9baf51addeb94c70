#pragma once
#include <sys/stat.h>

#include <string>
#include <string_view>

// Files written whole: the new content goes to a temporary file beside the file
// (".NAME.tmpPID_N"), is synced and then takes the file's place by a rename, so a crash
// or a kill leaves either the old file or the new one, never a torn one. Paths are Linux
// paths (ResolvePath first).

// Replaces the file with data. Through a symbolic link the file it points at is replaced
// and the link kept; an existing file's mode is kept. `written` (may be null) receives
// the new file's status. False (and no temporary left) when it failed.
bool ReplaceFile(std::string path, const std::string& data, struct stat* written = nullptr);

// Creates an empty temporary file beside path under a name no other writer uses, for a
// caller that builds the content itself and renames it over the file; the open
// descriptor, or -1. Whoever gets one removes it when the rename does not happen.
int CreateTemporaryBeside(const std::string& path, std::string* temporary);

// Removes the temporaries of path that a write killed half-way left behind (and those of
// a settings write into such a temporary): those of processes that are gone, and of this
// process id, which none of our writes has used yet. With kPlainNamesToo also "NAME.tmp" and "NAME.tmpPID", the names that earlier
// versions of the client gave the temporaries of its own files (the first has no owner
// to ask, so it counts as stale).
enum class OlderTemporaries { kKeep, kPlainNamesToo };
void RemoveStaleTemporaries(const std::string& path, OlderTemporaries older = OlderTemporaries::kKeep);

// The same for every file of a folder whose name `owns` accepts: files named by a pattern
// (one for each character), whose temporaries go before any of them is read.
void RemoveStaleTemporariesIn(const std::string& folder, bool (*owns)(std::string_view name),
                              OlderTemporaries older = OlderTemporaries::kKeep);
