#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/netclient.h"
#include "support/screenparts.h"

// The command lines that reached the network client, for the tests of the layers that
// send them. Before every test a thread-less client stands in for the connection unless
// one is installed already (a test may install its own afterwards). SentCommandLines()
// takes what the installed client queued and keeps it until the test clears it.
inline std::vector<std::string>& KeptSentCommandLines() {
    static std::vector<std::string> lines;
    return lines;
}

inline std::vector<std::string>& SentCommandLines() {
    std::vector<std::string>& lines = KeptSentCommandLines();
    if (g_NetClient != nullptr) {
        uint8_t buffer[4096];
        int n;
        while ((n = g_NetClient->PopSend(buffer, sizeof buffer)) > 2)
            lines.emplace_back(reinterpret_cast<char*>(buffer) + 2, static_cast<size_t>(n - 2));
    }
    return lines;
}

class SentCommandLinesListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        if (g_NetClient == nullptr) {
            // A new client raises the stop flag, as at start-up; the tests keep theirs.
            const uint8_t stop = NetStopFlag.load();
            static NetClient client{std::string()};
            NetStopFlag.store(stop);
            g_NetClient = &client;
            installed_ = &client;
        }
        SentCommandLines().clear();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        SentCommandLines().clear();
        if (installed_ != nullptr && g_NetClient == installed_) g_NetClient = nullptr;
        installed_ = nullptr;
    }
    NetClient* installed_ = nullptr;
};
inline const bool kSentCommandLinesRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SentCommandLinesListener);
    return true;
}();
