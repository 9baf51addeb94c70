// The loads of the engine frame, scene, ground and chat benchmarks, built where the load
// test reads them back.
#include <cstdio>
#include <cstring>
#include <random>
#include <set>

#include "benchsetup.h"
#include "ui/linktag.h"
#include "ui/logline.h"
#include "world/gamemap.h"

namespace benchsetup {

EngineFrame EngineFrameLayout() {
    using E = EngineFrame;
    E f;
    std::mt19937 rng(42);
    for (int i = 0; i < benchload::kEngineFigures; ++i)
        f.figures.push_back({static_cast<int>(rng() % (E::kW - E::kFigureW)), static_cast<int>(rng() % (E::kH - E::kFigureH))});
    for (int i = 0; i < benchload::kEngineWindows; ++i)
        f.windows.push_back({96 + static_cast<int>(rng() % 550), 64 + static_cast<int>(rng() % 420)});
    for (const auto& w : f.windows)
        for (int line = 0; line < benchload::kEngineWindowLines; ++line)
            for (int ch = 0; ch < benchload::kEngineLineGlyphs; ++ch)
                f.glyphs.push_back({w.first + 10 + ch * 8, w.second + 12 + line * 18});
    for (int row = -1; row < E::kH / 16 + 1; ++row)
        for (int col = -1; col < E::kW / 64 + 1; ++col) f.diamonds.push_back({col * 64 + (row & 1) * 32, row * 16});
    return f;
}

namespace {

void Add16(std::vector<uint8_t>& b, int v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Add32(std::vector<uint8_t>& b, int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
std::vector<uint8_t> Finish(std::vector<uint8_t> b) {
    b[0] = static_cast<uint8_t>(b.size());
    b.push_back(0);
    return b;
}

}  // namespace

std::vector<std::vector<uint8_t>> SceneBurst() {
    constexpr int n = benchload::kScenePersons;
    std::vector<std::vector<uint8_t>> records;
    std::vector<int> x(n), y(n);
    for (int i = 0; i < n; ++i) {
        x[i] = 100 + (i % 20) * 3;
        y[i] = 100 + (i / 20) * 3;
        std::vector<uint8_t> b = {0, 105, 0};
        Add32(b, 1 + i);
        Add16(b, x[i]);
        Add16(b, y[i]);
        b.insert(b.end(), {1, 5, 1});
        Add32(b, 10002);
        Add16(b, 0);
        b.insert(b.end(), {60, 0, 100, 0, 0, 0});
        Add32(b, 5000 + i);
        const char name[16] = "路人";
        b.insert(b.end(), name, name + 16);
        records.push_back(Finish(b));
    }
    const char* paths[] = {"1", "15", "373", "8", "24", "6"};
    const int ends[][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}, {0, -2}, {-1, 1}};
    for (int w = 0; w < benchload::kSceneWalks; ++w) {
        const int i = w % n, k = (w / n + i) % 6;
        std::vector<uint8_t> b = {0, 71};
        Add32(b, 1 + i);
        Add32(b, 0);
        Add16(b, x[i]);
        Add16(b, y[i]);
        b.push_back(static_cast<uint8_t>(ends[k][0]));
        b.push_back(static_cast<uint8_t>(ends[k][1]));
        b.push_back(0);
        b.insert(b.end(), paths[k], paths[k] + std::strlen(paths[k]));
        x[i] += ends[k][0];
        y[i] += ends[k][1];
        records.push_back(Finish(b));
    }
    return records;
}

namespace {

int32_t Plain(int tile, int v) { return (v & 63) << 10 | (tile - 1) << 5 | (tile - 1); }
int32_t Pair(int a, int b, int v) { return (v & 63) << 10 | (b - 1) << 5 | (a - 1); }

}  // namespace

int FillGroundMap(GameMap& m, int viewX, int viewY) {
    m.SetSize(benchload::kGroundMapW, benchload::kGroundMapH);
    uint32_t s = 1;
    auto next = [&s] {
        s = s * 214013u + 2531011u;
        return static_cast<int>((s >> 16) & 0x7FFF);
    };
    for (int x = 0; x < benchload::kGroundMapW; ++x)
        for (int y = 0; y < benchload::kGroundMapH; ++y) {
            const int patch = ((x / 12) * 7 + (y / 9) * 3) % 9;
            int32_t code;
            if (patch < 3) code = Plain(1, next() % 13);
            else if (patch == 3) code = Plain(1, 14 + next() % 50);
            else if (patch == 4) code = Plain(2, next() % 13);
            else if (patch == 5) code = Plain(4, next() % 13);
            else if (patch == 6) code = Plain(3, 12 + next() % 4);
            else if (patch == 7) code = Pair(1, 3, next() % 60);
            else code = Pair(1, 2, next() % 60);
            m.SetGroundCell(x, y, code);
            m.SetObjectCell(x, y, 0);
        }
    m.SetViewCenter(viewX, viewY);
    // Within the layer's reach (60 cells past its edges) of the view tile; a cell taken
    // already is passed over, so that every object counts.
    int placed = 0;
    for (int k = 0; placed < benchload::kGroundFlatObjects && k < 100 * benchload::kGroundFlatObjects; ++k) {
        const int ta = m.viewTileX - 10 + next() % 60, tb = m.viewTileY - 20 + next() % 50;
        if (m.GetObjectCell(ta, tb) != 0) continue;
        m.SetObjectCell(ta, tb, (1 + placed % 3) << 10 | 2 << 4);
        ++placed;
    }
    return placed;
}

std::vector<std::string> ChatTexts() {
    static const char* kCodes[] = {"\x1b" "R", "\x1b" "G", "\x1b[1;33m", "\x1b[36m", "\x1b" "N", "\x1b[2;37;0m"};
    std::mt19937 rng(1);
    std::vector<std::string> lines;
    for (int l = 0; l < benchload::kChatPanelLines; ++l) {
        std::string s;
        for (int c = 0; c < benchload::kChatTextChars; ++c) {
            if (c % 10 == 0) s += kCodes[rng() % 6];
            if (rng() % 3) {
                // A vocabulary of 320 characters of the common level-1 block: chat repeats
                // its words, and the 1024-character cache holds them all.
                s += static_cast<char>(0xB0 + rng() % 8);
                s += static_cast<char>(0xA1 + rng() % 40);
            } else {
                s += static_cast<char>('a' + rng() % 26);
            }
        }
        lines.push_back(s);
    }
    return lines;
}

std::vector<std::string> ChatStoredLines(const std::vector<std::string>& texts, const EmoteTable& emotes) {
    LogLineRules rules;
    rules.columns = 200;
    rules.lineWidth = 299;
    rules.chatLog = true;
    rules.emotes = &emotes;
    // The emotes of the sample game: the raised ones (below 89) and a channel picture.
    std::vector<int> raised;
    int channel = 0;
    for (int n = 0; n < EmoteTable::kCount; ++n) {
        if (!emotes.HasFrames(n)) continue;
        if (n < 89) raised.push_back(n);
        else if (channel == 0) channel = n;
    }
    if (raised.empty() || channel == 0) return {};
    std::vector<std::string> out;
    for (size_t i = 0; i < texts.size(); ++i) {
        char links[160];
        std::snprintf(links, sizeof links, "##%d\t+2,侠客%zu=%zu\t-：#%02d\t*4,[青龙剑]=1,2,3\t/", channel, i, 1000 + i,
                      raised[i % raised.size()]);
        const std::string text = links + texts[i];
        out.push_back(BuildLogLines(text.c_str(), text.size(), rules).front().text);
    }
    return out;
}

int ChatLinks(const std::string& l) {
    int links = 0;
    for (size_t i = 0; i < l.size(); ++i) links += l[i] == kLinkTab && IsLinkTag(l.c_str() + i) ? 1 : 0;
    return links;
}

int ChatEmotes(const std::string& l, const EmoteTable& emotes) {
    int found = 0;
    for (size_t i = 0; i < l.size(); ++i) {
        int n = 0, len = 0;
        found += l[i] == '#' && EmoteCodeAt(l.c_str() + i, l.size() - i, &emotes, &n, &len) ? 1 : 0;
    }
    return found;
}

}  // namespace benchsetup
