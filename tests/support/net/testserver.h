#pragma once
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/tempdir.h"

class NetClient;

// The scripted test server (tools/server/zvserver.py) on a free loopback port, for one test.
class TestServer {
public:
    explicit TestServer(const std::string& script);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    bool Started() const { return port_ > 0; }
    int Port() const { return port_; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    // A command in the script syntax for the newest connection; waits until it has run.
    bool Command(const std::string& line, int timeoutMs = 30000);
    // Waits until the log holds a line that contains needle.
    bool WaitLog(const std::string& needle, int timeoutMs = 30000) const;
    std::string Log() const;
    // The lines the client sent ("C " lines), in order.
    std::vector<std::string> ClientLines() const;

private:
    TempDir dir_;
    pid_t pid_ = -1;
    int stdin_ = -1;
    int port_ = 0;
};

using Record = std::vector<uint8_t>;

// Pops records until one satisfies done (or the time runs out); returns all popped.
std::vector<Record> Collect(NetClient& client, int timeoutMs, bool (*done)(const std::vector<Record>&));
// Pops records until count have come (or the time runs out).
std::vector<Record> CollectCount(NetClient& client, size_t count, int timeoutMs = 30000);
Record Status(uint8_t code);
Record Short(uint8_t type, const std::vector<uint8_t>& payload);
Record Long(uint8_t type, const std::vector<uint8_t>& payload);

// Polls check every 2 ms until it holds or the time runs out.
template <class Check>
bool WaitUntil(Check check, int timeoutMs = 30000) {
    for (int waited = 0; waited <= timeoutMs; waited += 2) {
        if (check()) return true;
        usleep(2000);
    }
    return false;
}
