/*
 * Runs a Python server as a child process for one test and reads and builds the records exchanged
 * with it. The constructor copies scripts into the temporary folder, forks, and takes the port
 * from the child's first output line. After that, commands go in through a pipe and results come
 * back through the log file, which is polled. The collectors poll a client the same way, and the
 * last functions build record bytes to compare with.
 */
#include "support/net/testserver.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "net/netclient.h"

namespace {
void SleepMs(int ms) { usleep(static_cast<useconds_t>(ms) * 1000); }
}  // namespace

TestServer::TestServer(const std::string& script) {
    // The demo flow's played scripts lie beside the test's script, where "play" finds them.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ZV_SOURCE_DIR) + "/tools/server", ec))
        if (entry.path().extension() == ".script")
            std::filesystem::copy_file(entry.path(), dir_.path() / entry.path().filename(), ec);
    // Written after the copies, so the test's own script wins over a copied one of the same name.
    std::string scriptPath = dir_.Write("test.script", script);
    std::string logPath = (dir_.path() / "server.log").string();
    std::string serverPath = std::string(ZV_SOURCE_DIR) + "/tools/server/zvserver.py";
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        execl("/usr/bin/python3", "python3", serverPath.c_str(), "--port", "0", "--script", scriptPath.c_str(),
              "--log", logPath.c_str(), static_cast<char*>(nullptr));
        // Reached only if exec fails. The parent then reads end of file, port_ stays 0 and
        // Started() is false.
        _exit(127);
    }
    close(in[0]);
    // While the parent held this write end, the read loop below could not see end of file if the
    // child died before printing a line.
    close(out[1]);
    stdin_ = in[1];
    // First line: "listening 127.0.0.1:<port>".
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    size_t colon = line.rfind(':');
    if (line.rfind("listening", 0) == 0 && colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
}

TestServer::~TestServer() {
    if (stdin_ >= 0) close(stdin_);
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // Reaps the child before dir_, destroyed after this body, goes away.
        waitpid(pid_, &status, 0);
    }
}

bool TestServer::Command(const std::string& line, int timeoutMs) {
    std::string text = line + "\n";
    if (write(stdin_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return false;
    return WaitLog("E done: " + line, timeoutMs);
}

std::string TestServer::Log() const { return dir_.Read("server.log"); }

bool TestServer::WaitLog(const std::string& needle, int timeoutMs) const {
    // Only the sleeps count towards the limit: a timeout of 25 checks at 0, 10 and 20, and 0 still
    // checks once.
    for (int waited = 0; waited <= timeoutMs; waited += 10) {
        if (Log().find(needle) != std::string::npos) return true;
        SleepMs(10);
    }
    return false;
}

std::vector<std::string> TestServer::ClientLines() const {
    std::vector<std::string> lines;
    std::istringstream in(Log());
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("C ", 0) == 0) lines.push_back(line.substr(2));
    return lines;
}

std::vector<Record> Collect(NetClient& client, int timeoutMs, bool (*done)(const std::vector<Record>&)) {
    std::vector<Record> records;
    std::vector<uint8_t> buffer(kRecordBufferBytes);
    for (int waited = 0; waited <= timeoutMs;) {
        int n = client.Receive(buffer.data(), buffer.size());
        if (n > 0) {
            records.emplace_back(buffer.begin(), buffer.begin() + n);
            if (done(records)) break;
            // Time advances only when nothing was waiting, so a steady run of records is not cut
            // off by the timeout.
            continue;
        }
        SleepMs(2);
        waited += 2;
    }
    return records;
}

std::vector<Record> CollectCount(NetClient& client, size_t count, int timeoutMs) {
    std::vector<Record> records;
    std::vector<uint8_t> buffer(kRecordBufferBytes);
    for (int waited = 0; waited <= timeoutMs && records.size() < count;) {
        int n = client.Receive(buffer.data(), buffer.size());
        if (n > 0) {
            records.emplace_back(buffer.begin(), buffer.begin() + n);
            continue;
        }
        SleepMs(2);
        waited += 2;
    }
    return records;
}

// Same bytes as Short(255, {code}).
Record Status(uint8_t code) { return {3, 255, code, 0}; }

Record Short(uint8_t type, const std::vector<uint8_t>& payload) {
    // The length byte counts type, payload and closing zero but not itself: 3 payload bytes give
    // 5.
    Record r{static_cast<uint8_t>(payload.size() + 2), type};
    r.insert(r.end(), payload.begin(), payload.end());
    r.push_back(0);
    return r;
}

Record Long(uint8_t type, const std::vector<uint8_t>& payload) {
    size_t n = payload.size() + 3;
    // Two 0xFF bytes mark the long form, then the length, low byte first: 300 payload bytes give n
    // = 303, stored as 0x2F 0x01.
    Record r{0xFF, 0xFF, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), type};
    r.insert(r.end(), payload.begin(), payload.end());
    r.push_back(0);
    return r;
}

