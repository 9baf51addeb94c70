#pragma once
#include <atomic>
#include <cstdint>

#include "screens/serverlist.h"

// The speed of the server groups: one ICMP echo to each group's ping host, measured one
// group after another on a thread of its own so that a silent host never stalls a frame.

// One measurement: -1 not measured, -2 timed out, else the average round trip in ms.
struct IcmpPinger {
    std::atomic<int32_t> result{-1};
    std::atomic<uint8_t> started{0};

    // Sends tries echo requests (1 s apart) and waits at most a second for each answer.
    // Returns the average in ms, or 0 when the host cannot be measured (no socket, host
    // not resolved: the result stays -1) or did not answer (the result becomes -2).
    uint32_t Ping(int tries, const char* host);
};

// The process-wide table, indexed group * 30 + server; only server 0 of each group is used.
constexpr int kPingTableSize = kMaxServerGroups * kMaxGroupServers;
IcmpPinger& PingEntry(int index);
// The speed result of a group (-1 outside the table).
int32_t GroupSpeed(int group);
// Back to "not measured" (tests).
void ResetPingTable();

struct PingJob {
    int32_t server;  // always 0
    int32_t group;
    int32_t tries;   // 0: unused record
    char host[kServerTextBytes];
};

// Starts a driver thread on a copy of the jobs (the window may go before it ends). The
// driver measures every job with tries != 0 in order, one at a time. A driver still
// running when a new one starts finishes its current measurement and stops.
void StartPingDriver(const PingJob* jobs, int count);
// Drivers still running.
int RunningPingDrivers();
// Waits until no driver runs (at most timeoutMs); true when none runs.
bool WaitForPingDrivers(int timeoutMs);
