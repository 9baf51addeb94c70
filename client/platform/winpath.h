#pragma once
#include <cstdio>
#include <string>
#include <string_view>

// Windows-style names on a case-sensitive file system.
//
// The client builds names the Windows way: "\kq.ini" (relative to the working
// directory), "<cwd>\kq.ini" (absolute), "menu/share/newmap.txt" (relative),
// with either slash. ResolvePath turns such a name into a Linux path:
//  - backslashes become '/';
//  - a name beginning with a single backslash is relative to the working directory;
//  - every component that exists is matched without case against the folder's entries
//    (an exact match wins); components that do not exist are kept as written,
//    so a path for a new file can be resolved too.
std::string ResolvePath(std::string_view windowsName);

// The current working directory without a trailing slash (the client's "_getcwd").
std::string GetWorkingDirectory();
bool SetWorkingDirectory(const std::string& dir);

// Small wrappers that resolve the name first.
bool FileExists(const char* windowsName);
bool RemoveFile(const char* windowsName);
bool RenameFile(const char* fromName, const char* toName);
bool MakeDirectory(const char* windowsName);  // true when it exists afterwards

// fopen with the name resolved; modes as in the C library.
std::FILE* OpenFile(const char* windowsName, const char* mode);
