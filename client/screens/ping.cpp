/*
 * Measures how fast the host of each server group answers and keeps the results in a table of
 * atomics, which readers can query while a measurement runs. StartPingDriver copies the jobs,
 * raises the generation and starts a detached RunDriver thread, which calls IcmpPinger::Ping for
 * one job after another. A driver whose generation is outdated ends before its next job, and
 * g_runningDrivers counts the drivers that WaitForPingDrivers waits for.
 */
#include "screens/ping.h"

#include <unistd.h>

#include <memory>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/icmp.h"

namespace {

IcmpPinger g_pingTable[kPingTableSize];
std::atomic<int> g_runningDrivers{0};
std::atomic<uint32_t> g_driverGeneration{0};

void RunDriver(std::vector<PingJob> jobs, uint32_t generation) {
    for (const PingJob& job : jobs) {
        // Tested between jobs, not inside Ping, so a replaced driver can still store the result of
        // the measurement it is in.
        if (g_driverGeneration.load() != generation) break;
        if (job.tries == 0) continue;
        int index = job.group * kMaxGroupServers + job.server;
        if (index < 0 || index >= kPingTableSize) continue;
        IcmpPinger& entry = g_pingTable[index];
        entry.started.store(1);
        entry.Ping(1, job.host);
    }
    g_runningDrivers.fetch_sub(1);
}

}  // namespace

uint32_t IcmpPinger::Ping(int tries, const char* host) {
    if (tries <= 0) return 0;
    result.store(-1);
    IcmpEchoSocket socket;
    if (!socket.Open()) return 0;
    uint32_t address = 0;
    if (!ResolveIpv4Host(host, &address)) return 0;
    uint32_t sum = 0;
    for (int i = 0; i < tries; ++i) {
        uint8_t packet[kEchoRequestBytes];
        BuildEchoRequest(packet, timeGetTime());
        bool sent = socket.Send(address, packet, sizeof packet);
        uint32_t t0 = timeGetTime();
        if (!sent || socket.WaitReply(address, 1000) != 1) {
            result.store(-2);
            return 0;
        }
        sum += timeGetTime() - t0;
        if (tries > 1 && i + 1 < tries) Sleep(1000);
    }
    uint32_t average = sum / static_cast<uint32_t>(tries);
    result.store(static_cast<int32_t>(average & 0x7FFFFFFF));
    return average;
}

IcmpPinger& PingEntry(int index) {
    if (index < 0 || index >= kPingTableSize) index = 0;
    return g_pingTable[index];
}

int32_t GroupSpeed(int group) {
    if (group < 0 || group >= kMaxServerGroups) return -1;
    return g_pingTable[group * kMaxGroupServers].result.load(std::memory_order_relaxed);
}

void ResetPingTable() {
    for (IcmpPinger& p : g_pingTable) {
        p.result.store(-1);
        p.started.store(0);
    }
}

void StartPingDriver(const PingJob* jobs, int count) {
    std::vector<PingJob> copy;
    for (int i = 0; jobs != nullptr && i < count; ++i) {
        if (jobs[i].tries == 0) continue;
        PingJob job = jobs[i];
        job.host[kServerTextBytes - 1] = '\0';
        copy.push_back(job);
    }
    // Raised before the test for an empty list, so a call without usable jobs still stops a
    // running driver.
    uint32_t generation = g_driverGeneration.fetch_add(1) + 1;
    if (copy.empty()) return;
    // Counted before the thread starts; otherwise WaitForPingDrivers could see 0 while the new
    // driver has yet to run.
    g_runningDrivers.fetch_add(1);
    std::thread(RunDriver, std::move(copy), generation).detach();
}

int RunningPingDrivers() { return g_runningDrivers.load(); }

bool WaitForPingDrivers(int timeoutMs) {
    uint32_t start = timeGetTime();
    while (g_runningDrivers.load() != 0) {
        // The unsigned difference stays right when the millisecond clock wraps.
        if (static_cast<int>(timeGetTime() - start) >= timeoutMs) return false;
        usleep(10000);
    }
    return true;
}
