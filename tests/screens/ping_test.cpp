// The speed measurement: results, the driver, and a host that cannot be measured.
#include <gtest/gtest.h>

#include "platform/icmp.h"
#include "screens/ping.h"

namespace {

// Exercises the echo measurement at two levels: a single IcmpPinger, whose result stays -1 when
// nothing can be measured, and the driver, which takes an array of jobs and leaves its results in
// a shared table. That table is reset around the driver test and read once WaitForPingDrivers
// reports success.
PingJob Job(int group, const char* host) {
    PingJob j{};
    j.group = group;
    j.tries = 1;
    std::snprintf(j.host, sizeof j.host, "%s", host);
    return j;
}

TEST(IcmpPinger, UnmeasurableHostsStayUnmeasured) {
    IcmpPinger p;
    EXPECT_EQ(p.Ping(0, "127.0.0.1"), 0u);  // no tries: nothing happens
    EXPECT_EQ(p.result.load(), -1);
    // The switch belongs to the class, not to p, so it is put back before the empty host is tried.
    IcmpEchoSocket::SetOpenDisabledForTests(true);
    EXPECT_EQ(p.Ping(1, "127.0.0.1"), 0u);
    EXPECT_EQ(p.result.load(), -1);
    IcmpEchoSocket::SetOpenDisabledForTests(false);
    EXPECT_EQ(p.Ping(1, ""), 0u);  // cannot be resolved
    EXPECT_EQ(p.result.load(), -1);
}

TEST(PingDriver, MeasuresGroupsInOrderIntoTheTable) {
    ResetPingTable();
    IcmpEchoSocket probe;
    // Whether this process may open an echo socket decides which speed is expected for group 0
    // below.
    bool allowed = probe.Open();
    probe.Close();
    PingJob jobs[3] = {Job(0, "127.0.0.1"), PingJob{}, Job(2, "")};
    StartPingDriver(jobs, 3);
    ASSERT_TRUE(WaitForPingDrivers(5000));
    EXPECT_EQ(PingEntry(0).started.load(), 1);
    EXPECT_EQ(PingEntry(1 * kMaxGroupServers).started.load(), 0);  // unused record
    EXPECT_EQ(PingEntry(2 * kMaxGroupServers).started.load(), 1);
    EXPECT_EQ(GroupSpeed(2), -1);
    if (allowed) {
        EXPECT_GE(GroupSpeed(0), 0);
        EXPECT_LT(GroupSpeed(0), 1000);
    } else {
        EXPECT_EQ(GroupSpeed(0), -1);
    }
    EXPECT_EQ(GroupSpeed(-1), -1);
    EXPECT_EQ(GroupSpeed(100), -1);
    ResetPingTable();
}

}  // namespace
