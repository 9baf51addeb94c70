// The transport's side of a command line: what reaches the network client.
#include <gtest/gtest.h>

#include <cstring>

#include "core/globals.h"
#include "core/wordfilter.h"
#include "net/netclient.h"
#include "net/sendcommand.h"
#include "support/tempdir.h"

namespace {

// A word list file as the game stores it: every byte complemented, at least 1000 bytes.
std::string WordList(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& w : words) text += w + "\r\n";
    for (int i = 0; text.size() < 1200; ++i) text += "qqqqqqqqqq" + std::to_string(i) + "\r\n";
    for (auto& c : text) c = static_cast<char>(~c);
    return text;
}

struct SendCommandTest : ::testing::Test {
    void SetUp() override {
        filter = std::make_unique<WordFilter>(500);
        ASSERT_TRUE(filter->Load(dir.Write("newmap.txt", WordList({"badword", "worse"})).c_str()));
        g_WordFilter = filter.get();
        g_NetClient = &client;  // no thread, key exchange not run: lines are queued as they are
    }
    void TearDown() override {
        g_WordFilter = nullptr;
        g_NetClient = nullptr;
    }
    // The lines queued so far.
    std::vector<std::string> Sent() {
        std::vector<std::string> lines;
        uint8_t buffer[4096];
        int n;
        while ((n = client.PopSend(buffer, sizeof buffer)) > 0)
            lines.emplace_back(reinterpret_cast<char*>(buffer) + 2, static_cast<size_t>(n - 2));
        return lines;
    }
    void Send(const char* text) {
        char line[512] = {};
        std::strcpy(line, text);
        SendCommand(line, static_cast<int>(std::strlen(line)));
    }

    TempDir dir;
    std::unique_ptr<WordFilter> filter;
    NetClient client{std::string()};
};

}  // namespace

// The transport hands the finished line over as it is, a listed word too: the verbs
// made the line and applied its rules.
TEST_F(SendCommandTest, LineGoesOutAsGiven) {
    Send("say a badword here\r\n");
    Send("go2 1,2 3 77\r\n");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"say a badword here\r\n", "go2 1,2 3 77\r\n"}));
}

TEST_F(SendCommandTest, LeadingLineFeedIsDropped) {
    char line[16] = "\nquit\r\n";
    SendCommand(line, 7);
    EXPECT_EQ(Sent(), std::vector<std::string>{"quit\r\n"});
}
