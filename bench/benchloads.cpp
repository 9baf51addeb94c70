// The loads of the engine frame, scene, world map, ground, chat, path search and network
// benchmarks, built where the load test reads them back.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>

#include "../tests/world/pathmaze.h"
#include "benchsetup.h"
#include "core/appsound.h"
#include "core/globals.h"
#include "core/shellscreens.h"
#include "game/skillbook.h"
#include "platform/clock.h"
#include "ui/chatlog.h"
#include "ui/linktag.h"
#include "world/gamemap.h"

namespace benchsetup {

// Positions come from one generator with a fixed seed, so two runs lay out the same frame. The
// figures draw from it before the windows, so another number of figures also moves the windows.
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
    // Rows and columns start one step outside the frame to cover its top and left edges. Odd rows
    // shift by half a diamond, and since -1 & 1 is 1, row -1 does too: its first diamond is at
    // (-32, -16).
    for (int row = -1; row < E::kH / 16 + 1; ++row)
        for (int col = -1; col < E::kW / 64 + 1; ++col) f.diamonds.push_back({col * 64 + (row & 1) * 32, row * 16});
    return f;
}

namespace {

void Add16(std::vector<uint8_t>& b, int v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// The value turns unsigned before the shift, so a negative number gives its two's complement
// bytes: -2 becomes FE FF FF FF.
void Add32(std::vector<uint8_t>& b, int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
// Byte 0 of a record is left free for its length. The size is stored before the closing zero is
// appended, so it counts itself but not that zero. It has one byte, so a record must stay below
// 256; a person of SceneBurst takes 46.
std::vector<uint8_t> Finish(std::vector<uint8_t> b) {
    b[0] = static_cast<uint8_t>(b.size());
    b.push_back(0);
    return b;
}

}  // namespace

// Gives one record per person, then the walks, which name a person by the id from its first
// record. x and y follow the persons through the walks, so that a walk starts on the cell where
// that person's previous one ended.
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
    // Entry k of paths and entry k of ends belong together: ends holds the shift in x and y booked
    // for that path, and the start of the person's next walk is reckoned from it.
    const char* paths[] = {"1", "15", "373", "8", "24", "6"};
    const int ends[][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}, {0, -2}, {-1, 1}};
    for (int w = 0; w < benchload::kSceneWalks; ++w) {
        // The walks go round the persons, and a person takes the next path with each round. Six
        // rounds use each path once and leave the person one cell further in x and in y, as the
        // shifts sum to (1, 1).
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

// Packs v into bits 10 to 15 and two tile numbers, less one, into bits 5 to 9 and 0 to 4, so a
// tile must be 1..32. Here one tile fills both places: Plain(2, 5) is 5120 + 32 + 1 = 5153.
int32_t Plain(int tile, int v) { return (v & 63) << 10 | (tile - 1) << 5 | (tile - 1); }
int32_t Pair(int a, int b, int v) { return (v & 63) << 10 | (b - 1) << 5 | (a - 1); }

}  // namespace

// The generator restarts with each call, so the same view gives the same map. The result is the
// number of objects placed, which stays below kGroundFlatObjects when the tries run out.
int FillGroundMap(GameMap& m, int viewX, int viewY) {
    m.SetSize(benchload::kGroundMapW, benchload::kGroundMapH);
    uint32_t s = 1;
    // A linear congruential generator that relies on unsigned wrap-around. It returns bits 16 to
    // 30, 0..32767, so the remainders taken below are never negative. The first draw is 41.
    auto next = [&s] {
        s = s * 214013u + 2531011u;
        return static_cast<int>((s >> 16) & 0x7FFF);
    };
    for (int x = 0; x < benchload::kGroundMapW; ++x)
        for (int y = 0; y < benchload::kGroundMapH; ++y) {
            // Patches of 12 x 9 cells share one kind of ground. At x = 30, y = 20 the patch is (2
            // * 7 + 2 * 3) % 9 = 2, plain tile 1; at x = 12, y = 0 it is 7, the pair of tiles 1
            // and 3.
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
    // The view must be set before the placing below, which reads viewTileX and viewTileY.
    m.SetViewCenter(viewX, viewY);
    // Within the layer's reach (60 cells past its edges) of the view tile; a cell taken
    // already is passed over, so that every object counts.
    int placed = 0;
    // At most 100 tries per object, so the loop ends even when the cells in reach are full.
    for (int k = 0; placed < benchload::kGroundFlatObjects && k < 100 * benchload::kGroundFlatObjects; ++k) {
        const int ta = m.viewTileX - 10 + next() % 60, tb = m.viewTileY - 20 + next() % 50;
        if (m.GetObjectCell(ta, tb) != 0) continue;
        m.SetObjectCell(ta, tb, (1 + placed % 3) << 10 | 2 << 4);
        ++placed;
    }
    return placed;
}

// Both tables get the same ids, since an id is built from row and place alone. The clock is read
// once, so the odd places share one end time an hour ahead, while the even ones pass 0.
int ArmCooldowns(SkillBook& book) {
    const uint32_t now = timeGetTime();
    int armed = 0;
    for (SkillRowTable* t : {&book.profession, &book.life})
        for (int row = 0; row < SkillRowTable::kRows; ++row)
            for (int place = 0; place < SkillRowTable::kPlaces; ++place) {
                SkillEntry& e = t->entries[row][place];
                e.id = 5100 + row * 100 + place + 1;
                book.SetCooldown(e, 3600000, place % 2 != 0 ? now + 3600000 : 0);
                ++armed;
            }
    return armed;
}

namespace {

// Texts of mixed characters, two thirds Chinese, a colour code of the list given every
// codeEvery characters.
std::vector<std::string> MixedTexts(uint32_t seed, int lines, int chars, int codeEvery, const std::vector<const char*>& codes) {
    std::mt19937 rng(seed);
    std::vector<std::string> texts;
    for (int l = 0; l < lines; ++l) {
        std::string s;
        for (int c = 0; c < chars; ++c) {
            // c starts at 0, so a text opens with a code. Codes come on top of chars: 25
            // characters with a code every 10 get three, before characters 0, 10 and 20.
            if (c % codeEvery == 0) s += codes[rng() % codes.size()];
            if (rng() % 3) {
                // A vocabulary of 320 characters of the common level-1 block: chat repeats
                // its words, and the 1024-character cache holds them all.
                s += static_cast<char>(0xB0 + rng() % 8);
                s += static_cast<char>(0xA1 + rng() % 40);
            } else {
                s += static_cast<char>('a' + rng() % 26);
            }
        }
        texts.push_back(s);
    }
    return texts;
}

}  // namespace

std::vector<std::string> ChatTexts() {
    return MixedTexts(1, benchload::kChatPanelLines, benchload::kChatTextChars, 10,
                      {"\x1b" "R", "\x1b" "G", "\x1b[1;33m", "\x1b[36m", "\x1b" "N", "\x1b[2;37;0m"});
}

// Puts a head of links and emotes in front of each text. Without at least one raised emote and one
// channel picture in the table the result is empty, not a set of messages lacking them.
std::vector<std::string> ChatMessages(const std::vector<std::string>& texts, const EmoteTable& emotes) {
    // The emotes of the sample game: the raised ones (below 89) and a channel picture.
    std::vector<int> raised;
    // 0 can stand for none found yet, because a channel picture's number is at least 89.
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
        out.push_back(links + texts[i]);
    }
    return out;
}

int FillChatPanel(ChatLogBox& panel, const std::vector<std::string>& messages) {
    panel.Clear();
    for (const std::string& m : messages) panel.AddMessage(m.c_str(), 0);
    return static_cast<int>(panel.Count());
}

std::vector<ChatPanelLine> ChatPanelDrawnLines(const ChatLogBox& panel) {
    std::vector<ChatPanelLine> out;
    panel.ForShownLines([&out](int slot, int y) { out.push_back({slot, y}); });
    return out;
}

// Measures two things: the lines held and the lines the panel shows. A held line counts as a
// message of the load with exactly kChatLineLinks links and at least kChatLineMinEmotes emotes.
ChatPanelLoad ReadChatPanel(const ChatLogBox& panel, const EmoteTable& emotes) {
    ChatPanelLoad load;
    load.heldLines = static_cast<int>(panel.Count());
    load.shownRows = panel.ShownRows();
    for (const ChatLogBox::Line& l : panel.Lines())
        load.heldMessages += ChatLinks(l.text) == benchload::kChatLineLinks &&
                                     ChatEmotes(l.text, emotes) >= benchload::kChatLineMinEmotes
                                 ? 1
                                 : 0;
    for (const ChatPanelLine& l : ChatPanelDrawnLines(panel)) {
        const std::string text = panel.LineText(l.slot);
        ++load.drawnLines;
        load.drawnRows += panel.LineRaised(l.slot) ? 2 : 1;
        load.drawnLinks += ChatLinks(text);
        load.drawnEmotes += ChatEmotes(text, emotes);
    }
    return load;
}

int ChatLinks(const std::string& l) {
    int links = 0;
    for (size_t i = 0; i < l.size(); ++i) links += l[i] == kLinkTab && IsLinkTag(l.c_str() + i) ? 1 : 0;
    return links;
}

// The scan moves on by one byte even after a hit, so each '#' is judged on its own. The number and
// length reported are not used here.
int ChatEmotes(const std::string& l, const EmoteTable& emotes) {
    int found = 0;
    for (size_t i = 0; i < l.size(); ++i) {
        int n = 0, len = 0;
        found += l[i] == '#' && EmoteCodeAt(l.c_str() + i, l.size() - i, &emotes, &n, &len) ? 1 : 0;
    }
    return found;
}

}  // namespace benchsetup

namespace benchsetup {

namespace {

// No game screen exists in the scene: the protocol's calls on it do nothing.
struct NoWindows final : ShellLink {
    void UpdateTitle() override {}
    void PostQuit() override {}
    int LaunchMode() override { return {}; }
    bool IsFullScreen() override { return false; }
    void ApplyScreenMode(bool) override {}
    void ResetViewOrigin() override {}
    void PlaceGameView() override {}
};

}  // namespace

// The working folder changes for the whole process and is not put back. Clear deletes the own
// person and makes a new one, so the position is written after it; a later Clear does not repeat
// that.
SceneWorld::SceneWorld(const char* gameDir) : map(std::make_unique<GameMap>()) {
    // No sound or music.
    g_GameSound = {.shown = true, .soundOn = false, .musicOn = false};
    // The sample game's character packs, as the program finds them: a figure missing
    // from every pack would send each new person to the file system instead.
    std::filesystem::current_path(gameDir);
    map->SetSize(200, 200);
    g_GameMap = map.get();
    static NoWindows windows;
    ConnectShell(windows);
    Clear();
    OwnPerson->x = OwnPerson->end_x = 130;
    OwnPerson->y = OwnPerson->end_y = 130;
}

namespace {

// A person is unfiled before it is deleted, so that the map keeps no pointer to freed memory.
void DeleteScenePersons() {
    for (Person*& p : PersonTable) {
        UnfilePersonFromMap(p);
        delete p;
        p = nullptr;
    }
    UnfilePersonFromMap(OwnPerson);
    delete OwnPerson;
    OwnPerson = nullptr;
}

}  // namespace

SceneWorld::~SceneWorld() {
    DeleteScenePersons();
    g_GameMap = nullptr;
}

void SceneWorld::Clear() {
    DeleteScenePersons();
    CreateOwnPerson();
    OwnPerson->id = 99999;
    map->ClearTileIndex();
}

// Tops up persons with fewer than two queued actions, before their queue runs dry. The path is the
// pair 15 ten times over, which SceneBurst books with a shift of (0, 0), so start and end are one
// cell and nobody drifts away.
void SceneWorld::KeepWalking() {
    const char* loop = "15151515151515151515";
    for (Person* p : PersonTable)
        if (p != nullptr && p->id > 0 && p->QueuedActions() < 2) p->QueueWalkPath(p->end_x, p->end_y, p->end_x, p->end_y, 0, loop, 0);
}

// One entry per table slot, (-1, -1) for a slot without a person, so that Moved can compare two
// snapshots index by index.
std::vector<std::pair<int, int>> SceneWorld::Cells() {
    std::vector<std::pair<int, int>> cells;
    for (const Person* p : PersonTable) cells.push_back(p != nullptr && p->id > 0 ? std::pair{p->x, p->y} : std::pair{-1, -1});
    return cells;
}

int SceneWorld::Moved(const std::vector<std::pair<int, int>>& before, const std::vector<std::pair<int, int>>& after) {
    int moved = 0;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i)
        moved += before[i].first >= 0 && after[i].first >= 0 && before[i] != after[i] ? 1 : 0;
    return moved;
}

// Takes walkable cells on every third column and every 97th row. Slots are filled from 0 without a
// look at what they hold, so the table has to be empty before. placed has gone up when the id is
// set: slot 0 gets id 1001. The result is smaller than kWorldMapPersons when the grid ends first.
int FileTablePersons(GameMap& map) {
    static_assert(benchload::kWorldMapPersons <= kPersonTableSize);
    int placed = 0;
    for (int x = 1; x < map.walkW && placed < benchload::kWorldMapPersons; x += 3) {
        for (int y = 1; y < map.walkH && placed < benchload::kWorldMapPersons; y += 97) {
            if (map.GetBlock(x, y) != 0) continue;
            Person* p = PersonTable[placed++] = new Person(true);
            p->id = 1000 + placed;
            p->x = p->end_x = x;
            p->y = p->end_y = y;
            p->iFlag = kPersonOther;
            map.AddPerson(x, y, p, 1);
            map.MoveInTileIndex(x, y, p, 1);
        }
    }
    return placed;
}

void DeleteTablePersons() {
    for (Person*& p : PersonTable) {
        delete p;
        p = nullptr;
    }
}

std::vector<std::string> SysMsgTexts() {
    return MixedTexts(67, benchload::kSysMsgLines, benchload::kSysMsgChars, benchload::kSysMsgCodeEvery,
                      {"\x1b" "N", "\x1b" "Y"});
}

// Counts characters without colour codes; a two-byte character counts once. In \x1b[36mab the skip
// ends on the m and the result is 2. A bracket code that is never closed runs to the end of the
// text.
int TextChars(const std::string& t) {
    int chars = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (c == 0x1b) {
            ++i;
            if (i < t.size() && t[i] == '[')
                while (i < t.size() && t[i] != 'm') ++i;
            continue;
        }
        if (c >= 0x80) ++i;
        ++chars;
    }
    return chars;
}

namespace {

// The four straight steps must stay in front: CellAtDistance uses the first four, Flood::Run all
// eight.
constexpr int kSteps[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// The first cell (in flood order, four neighbours) of the window around (fromX, fromY)
// at the given corridor distance; false when there is none.
bool CellAtDistance(const GameMap& map, int fromX, int fromY, int distance, int* toX, int* toY) {
    constexpr int n = benchload::kPathWindow, half = n / 2;
    std::vector<int> dist(n * n, -1);
    const int x0 = fromX - half, y0 = fromY - half;
    std::vector<int> queue{half * n + half};
    dist[static_cast<size_t>(half * n + half)] = 0;
    for (size_t i = 0; i < queue.size(); ++i) {
        const int c = queue[i];
        // The queue holds cells in rising distance, so a hit is at its shortest corridor distance.
        // On failure toX and toY stay untouched.
        if (dist[static_cast<size_t>(c)] == distance) {
            *toX = x0 + c % n;
            *toY = y0 + c / n;
            return true;
        }
        for (int s = 0; s < 4; ++s) {
            const int x = c % n + kSteps[s][0], y = c / n + kSteps[s][1];
            if (x < 0 || y < 0 || x >= n || y >= n || map.GetBlock(x0 + x, y0 + y) != 0) continue;
            if (dist[static_cast<size_t>(y * n + x)] >= 0) continue;
            dist[static_cast<size_t>(y * n + x)] = dist[static_cast<size_t>(c)] + 1;
            queue.push_back(y * n + x);
        }
    }
    return false;
}

}  // namespace

PathGrids::PathGrids() : fine(std::make_unique<GameMap>()), maze(std::make_unique<GameMap>()) {
    using benchload::kPathGridW, benchload::kPathGridH;
    // Open ground with the target inside a closed ring of walls.
    fine->SetWalkGridSize(kPathGridW, kPathGridH);
    // The block is filled first and its inside cleared after, which leaves a wall one cell thick
    // round a 9 x 9 room.
    pathmaze::Fill(*fine, 180, 245, 11, 11, 2);
    pathmaze::Fill(*fine, 181, 246, 9, 9, 0);
    // A maze of one-cell corridors; the target a room kPathMazeCorridorCells away.
    pathmaze::Maze m = pathmaze::Carve(*fine, 350, 150, 201, 201, 1, 1, 1, 1, 16);
    // The start is the room in the middle of the maze. mazeDistance is set just when a target was
    // found, so it also tells whether throughMaze has one.
    throughMaze.fromX = m.RoomX(m.cols / 2);
    throughMaze.fromY = m.RoomY(m.rows / 2);
    if (CellAtDistance(*fine, throughMaze.fromX, throughMaze.fromY, benchload::kPathMazeCorridorCells, &throughMaze.toX,
                       &throughMaze.toY))
        mazeDistance = benchload::kPathMazeCorridorCells;
    // The whole grid: corridors three cells wide between one-cell walls.
    maze->SetWalkGridSize(kPathGridW, kPathGridH);
    pathmaze::Carve(*maze, 0, 0, kPathGridW, kPathGridH, 3, 3, 1, 1, 4);
}

// Returns the number of cells reached over eight neighbours in the window at (x0, y0), the start
// included. The start must lie inside the window and counts even if blocked. With limit above 0
// the flood stops at that many cells, but the start alone is not compared, so a limit of 1 can
// return 2.
int Flood::Run(const GameMap& map, int x0, int y0, int w, int h, int fromX, int fromY, int limit) {
    const size_t n = static_cast<size_t>(w) * h;
    if (seen_.size() < n) {
        seen_.resize(n);
        queue_.resize(n);
    }
    std::fill(seen_.begin(), seen_.begin() + static_cast<long>(n), 0);
    size_t head = 0, tail = 0;
    queue_[tail++] = (fromY - y0) * w + (fromX - x0);
    seen_[static_cast<size_t>(queue_[0])] = 1;
    while (head < tail) {
        const int cell = queue_[head++];
        const int cx = cell % w, cy = cell / w;
        for (const auto& s : kSteps) {
            const int x = cx + s[0], y = cy + s[1];
            if (x < 0 || y < 0 || x >= w || y >= h || x0 + x >= map.walkW || y0 + y >= map.walkH) continue;
            const int next = y * w + x;
            if (seen_[static_cast<size_t>(next)] || map.GetBlock(x0 + x, y0 + y) != 0) continue;
            // Marked when queued, not when taken out, so a cell enters the queue once and n places
            // suffice.
            seen_[static_cast<size_t>(next)] = 1;
            queue_[tail++] = next;
            if (limit > 0 && static_cast<int>(tail) >= limit) return static_cast<int>(tail);
        }
    }
    return static_cast<int>(tail);
}

// About one record in eight has the long form, two FF bytes and a 16-bit length; the rest have a
// one-byte length. Both lengths count themselves, the byte after them and the payload, but not the
// FF marks or the closing zero.
NetStream NetStreamPlain() {
    NetStream s;
    std::mt19937 rng(7);
    s.plain.reserve(benchload::kNetStreamBytes + 8192);
    while (s.plain.size() < benchload::kNetStreamBytes) {
        const size_t before = s.plain.size();
        if (rng() % 8 == 0) {
            const size_t payload = 200 + rng() % 4000;
            const size_t n = payload + 3;
            s.plain.insert(s.plain.end(), {0xFF, 0xFF, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), 120});
            for (size_t i = 0; i < payload; ++i) s.plain.push_back(static_cast<uint8_t>(rng() | 1));
        } else {
            // The length byte comes to 6..125, so it cannot be taken for an FF mark.
            const size_t payload = 4 + rng() % 120;
            s.plain.push_back(static_cast<uint8_t>(payload + 2));
            s.plain.push_back(static_cast<uint8_t>(1 + rng() % 200));
            for (size_t i = 0; i < payload; ++i) s.plain.push_back(static_cast<uint8_t>(rng() | 1));
        }
        s.plain.push_back(0);
        ++s.records;
        // Records start on multiples of 16. A short one with a payload of 10 takes 13 bytes with
        // its zero and gets 3 more; the outer remainder turns a pad of 16 into 0.
        const size_t pad = (16 - (s.plain.size() - before) % 16) % 16;
        s.plain.insert(s.plain.end(), pad, 0);
    }
    return s;
}

}  // namespace benchsetup
