#pragma once

#include <cstdint>

#include "core/globals.h"

constexpr int kDefaultRecordLimit = 64;

// Process-wide switches read from "kq.ini" [LOGIN] at start. The shell fills the struct
// from the file; until then every value holds the file's default.
struct ClientConfig {
    int WriteLog = 0;
    int CheckObj = 0;
    int System = 0;        // traditional-Chinese display flag as read from the file
    int WalkMessage = 0;
    int I_am_a_gm_yo = 0;  // game-master flag: lifts the chat word masking
    int NoUpdate = 0;
    int CharVersion = 1;
    int FocusMin = 0;
    int Record = 1;        // 1: append received records to "record.txt"
    char Host[40] = "127.0.0.1";
    int Port = 8888;
    int NoClean = 0;
    int RunMode = 0;
    int PlayMode = 0;      // above 0: replay "record.txt"; counts the lines consumed while replaying
    int RecordMode = 1;    // above 0: also trace the timed walk lines
    int CheckMap = 0;
    int debug = 0;
    int newchar_message = 0;
    int local_action = 1;  // walk lines carry the action clock and the verb "go2"
    int AutoFight = 0;
    int RecordLimit = kDefaultRecordLimit;  // megabytes that "record.txt" and "log.txt" may each grow to
};

// RecordLimit in bytes; a value below 1 stands for its default.
uint64_t LogFileLimitBytes();

// The launch argument: the command line from its fifth character on (at most 299 bytes).
const char* LaunchArgument();
void SetLaunchArgument(const char* argument);
