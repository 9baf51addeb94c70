// The item mall's top-up link: "play.ini" [URLLINK] Shop is opened only as an http or
// https address without control bytes, handed to "xdg-open" as one argument.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/openurl.h"
#include "support/tempdir.h"
#include "support/windowcontext.h"
#include "wnd/trade/itemmallwnd.h"

namespace {

class TopUp : public ::testing::Test {
protected:
    void SetUp() override {
        SetUrlSpawnerForTests([this](const std::vector<std::string>& argv) {
            started.push_back(argv);
            return true;
        });
    }
    void TearDown() override { SetUrlSpawnerForTests(nullptr); }
    std::vector<std::vector<std::string>> started;
};

TEST_F(TopUp, OnlyWebAddressesReachTheOpener) {
    const struct {
        const char* configured;  // null: no play.ini
        bool opened;
    } cases[] = {
        {"https://pay.example.com/shop?id=1&x=$(id)", true},
        {"http://example.com/", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"", false},
        {nullptr, false},  // the default, the scheme alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configured ? c.configured : "(none)");
        TempDir dir;
        ScopedCwd cwd(dir.path());
        if (c.configured != nullptr) std::ofstream(dir.path() / "play.ini") << "[URLLINK]\nShop=" << c.configured << "\n";
        started.clear();
        TestWindowContext context;
        ItemMallWnd mall(context.context);
        mall.OnTopUpClick();
        if (c.opened) EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"xdg-open", c.configured}}));
        else EXPECT_TRUE(started.empty());
    }
}

// The sample game's play.ini names a top-up address, so the button opens it in the demo.
TEST_F(TopUp, TheSampleGameOpensItsShopAddress) {
    ScopedCwd cwd(ZV_GAME_DIR);
    TestWindowContext context;
    ItemMallWnd mall(context.context);
    mall.OnTopUpClick();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0][1].rfind("https://", 0), 0u) << started[0][1];
    EXPECT_EQ(started[0][1], mall.TopUpAddress());
}

TEST_F(TopUp, ControlBytesAndBlanksAreRefused) {
    for (const char* url : {"http://example.com/\r\nx", "https://a b", "http://a\x7f", "https://"}) {
        EXPECT_FALSE(OpenUrl(url)) << url;
    }
    EXPECT_TRUE(started.empty());
}

}  // namespace
