// Every chat line also reaches the system message window: the dispatcher's cost per chat
// line (message 67 routed as the frame routes it: the chat log, the word mask, the copy
// for the window) with the line landing in a tab of the system message window (channel 1,
// the "世界" tab), against two references:
// - ratio: the same lines on channel 4, which has no tab. This reference still makes the
//   window's 400-byte copy of the line, strips its links, converts it for display and
//   looks the channel up for a tab; it skips only the tab's AddText and its bar.
// - ratio_whole: the channel-1 time less the window's whole share, that share timed on its
//   own as the dispatcher runs it for each line (the copy, the link strip, the conversion
//   and AddSystemMessage into the tab): the lines as they would cost with no system
//   message window at all.
// Load: 1000 distinct lines of 60 characters, two thirds of them Chinese, with a colour
// code every 12 characters (benchsetup.h's SysMsgTexts), sender 5001; the game screen of
// the sample game with its chat log and the window made. The three are timed in turn, a
// batch of the 1000 lines each, the one going first moving on each iteration; figures in
// nanoseconds per line (the medians of the batches) and the ratios of the medians (goal:
// at most 2).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "benchsetup.h"
#include "benchutil.h"
#include "core/appfonts.h"
#include "core/globals.h"
#include "engine/wfile.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "protocol/messagetable.h"
#include "net/recordreader.h"
#include "protocol/router.h"
#include "ui/chatlog.h"
#include "ui/linktag.h"
#include "core/textconv.h"
#include "protocol/socialnotices.h"
#include "wnd/social/sysmsgwnd.h"

namespace {

constexpr int kLines = benchload::kSysMsgLines, kSender = 5001;
constexpr int kWithTab = 1, kWithoutTab = 4;

// Message 67 records of a channel, each in a buffer of the frame's size.
std::vector<std::vector<uint8_t>> Records(const std::vector<std::string>& texts, int channel) {
    std::vector<std::vector<uint8_t>> records;
    for (const std::string& t : texts) {
        std::vector<uint8_t> r(512, 0);
        const size_t n = 2 + 1 + 4 + t.size() + 1;
        r[0] = static_cast<uint8_t>(n);
        r[1] = static_cast<uint8_t>(MessageType::kChatLine);
        r[2] = static_cast<uint8_t>(channel);
        for (int i = 0; i < 4; ++i) r[3 + i] = static_cast<uint8_t>(static_cast<uint32_t>(kSender) >> (8 * i));
        std::copy(t.begin(), t.end(), r.begin() + 7);
        records.push_back(r);
    }
    return records;
}

struct Screen {
    Screen() {
        if (chdir(ZV_GAME_DIR) != 0) std::perror("chdir");
        WFile::OpenDataFile("menu/share.dat");
        fonts.Create(false);
        g_AppFonts = &fonts;
        hero.Reset();
        g_HeroData = &hero;
        game = std::make_unique<WinGame>();
        g_WinGame = game.get();
    }
    AppFonts fonts;
    HeroData hero;
    std::unique_ptr<WinGame> game;
};

double RouteAll(std::vector<std::vector<uint8_t>>& records) {
    const double start = benchutil::NowNs();
    for (std::vector<uint8_t>& r : records) RouteServerMessage(r.data(), r.size());
    return benchutil::NowNs() - start;
}

// The window's share of each line, as the chat line's handling runs it.
double WindowShare(const std::vector<std::string>& texts) {
    const double start = benchutil::NowNs();
    for (const std::string& t : texts) {
        char copy[401];
        CopyField(copy, sizeof copy, t.c_str());
        StripChatLinks(copy);
        AddSystemMessage(kWithTab, ToDisplayText(copy));
    }
    return benchutil::NowNs() - start;
}

void BM_ChatLineWithSystemWindow(benchmark::State& state) {
    static Screen* screen = new Screen;  // left to the end of the process, as the program's is
    const std::vector<std::string> texts = benchsetup::SysMsgTexts();
    std::vector<std::vector<uint8_t>> with = Records(texts, kWithTab), without = Records(texts, kWithoutTab);
    // The stated load: the tab's lines arrive, the other channel's do not, both reach the log.
    RouteAll(with);
    RouteAll(without);
    SysMsgWnd* window = screen->game->windows.Find<SysMsgWnd>();
    if (window == nullptr || window->View(2).LineCount() == 0 || screen->game->chat.log->Lines().empty()) {
        state.SkipWithError("the chat lines did not reach the chat log and the system message window");
        return;
    }
    for (int tab = 0; tab < SysMsgWnd::kTabs; ++tab)
        if (tab != 2 && window->View(tab).LineCount() != 0) {
            state.SkipWithError("a line without a tab reached the window");
            return;
        }
    const std::array<double, 3> t = benchutil::RotatedMedians<3>(
        state, {[&] { return RouteAll(with); }, [&] { return RouteAll(without); }, [&] { return WindowShare(texts); }});
    const double withNs = t[0], withoutNs = t[1], shareNs = t[2];
    state.counters["ns_per_line_with_window"] = withNs / kLines;
    state.counters["ns_per_line_without_tab"] = withoutNs / kLines;
    state.counters["ns_per_line_window_share"] = shareNs / kLines;
    state.counters["ratio"] = withoutNs > 0 ? withNs / withoutNs : 0;
    state.counters["ratio_whole"] = withNs > shareNs ? withNs / (withNs - shareNs) : 0;
    state.counters["lines"] = static_cast<double>(texts.size());
}

}  // namespace

BENCHMARK(BM_ChatLineWithSystemWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
