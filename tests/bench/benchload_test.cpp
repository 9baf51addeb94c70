// The loads the benchmarks state (benchsetup.h) against what their setups build: a
// benchmark that claims persons, objects or layers it does not build fails here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "benchsetup.h"
#include "game/skillbook.h"
#include "game/wingame.h"
#include "engine/wcanvas.h"
#include "ui/chatlog.h"
#include "core/globals.h"
#include "platform/clock.h"
#include "ui/linktag.h"
#include "world/gamemap.h"
#include "world/appearance.h"
#include "world/charorder.h"
#include "world/person.h"
#include "world/pathsearch.h"
#include "protocol/dispatch.h"
#include "support/mappack.h"

class ConsignWnd;  // looked up by its table row

namespace {

using benchsetup::FigurePacks;

TEST(BenchLoad, TheFrameBuildsAndDrawsThePersonsObjectsLayersPosesAndHudItStates) {
    benchsetup::FrameWorld world(ZV_GAME_DIR);
    for (int persons : {benchload::kFramePersons, benchload::kFrameFewPersons}) {
        SCOPED_TRACE(persons);
        world.SetPersons(persons);
        const benchsetup::FrameLoad load = world.Load();
        EXPECT_EQ(load.persons, persons);
        EXPECT_EQ(load.minLayers, benchload::kFrameLayers);
        EXPECT_EQ(load.objectsPlaced, benchload::kFrameObjects);
        // Every object placed reaches the scene pass: drawn, or passed over off the view or
        // behind what is in front of it.
        EXPECT_EQ(load.objectsDrawn + load.objectsCulled, benchload::kFrameObjects);
        EXPECT_GT(load.objectsDrawn, benchload::kFrameObjects / 2);
        EXPECT_EQ(load.personsDrawn, persons + 1);  // and the hero
        EXPECT_EQ(load.minDirections, 1);  // standing: one picture a layer
        EXPECT_EQ(load.minFrames, 1);
    }
    // Stepping: every layer in every pose, and each person through all of them in as many
    // frames, a frame further each step and a direction further every kFigureFrames.
    for (int persons : {benchload::kFramePersons, benchload::kFrameFewPersons}) {
        SCOPED_TRACE(persons);
        world.SetPersons(persons, benchsetup::FrameWorld::Poses::kStepping);
        const benchsetup::FrameLoad stepping = world.Load();
        EXPECT_EQ(stepping.persons, persons);
        EXPECT_EQ(stepping.minLayers, benchload::kFrameLayers);
        EXPECT_EQ(stepping.minDirections, benchload::kFigureDirections);
        EXPECT_EQ(stepping.minFrames, benchload::kFigureFrames);
        constexpr int poses = benchload::kFigureDirections * benchload::kFigureFrames;
        std::map<Person*, std::set<std::pair<int, int>>> seen;
        std::map<Person*, int> lastFrame;
        int stalled = 0;  // a person's step that did not move it on by one frame
        for (int step = 0; step < poses; ++step) {
            world.StepPoses();
            for (Person* p : PersonTable) {
                if (p == nullptr || p == OwnPerson) continue;
                if (lastFrame.count(p))
                    stalled += (lastFrame[p] + 1) % benchload::kFigureFrames == p->cur_frame ? 0 : 1;
                lastFrame[p] = p->cur_frame;
                seen[p].insert({p->cur_dir, p->cur_frame});
            }
        }
        int everyPose = 0;
        for (const auto& [p, s] : seen) everyPose += s.size() == static_cast<size_t>(poses) ? 1 : 0;
        EXPECT_EQ(everyPose, persons);
        EXPECT_EQ(stalled, 0);
    }
    world.screen.PrepareFull();  // as every frame of the benchmark
    const benchsetup::HudLoad hud = world.screen.Load();
    EXPECT_EQ(hud.partyMembers, benchload::kHudPartyMembers);
    EXPECT_EQ(hud.chatLines, benchload::kHudChatLines);
    EXPECT_EQ(hud.minimapPlaces, benchload::kHudMinimapPlaces);
    EXPECT_EQ(hud.minimapMarks, benchload::kHudMinimapMarks);
    EXPECT_EQ(hud.skillsOnBar, benchload::kHudSkills);
    EXPECT_EQ(hud.heroStates, benchload::kHudHeroStates);
    EXPECT_TRUE(hud.target);
    EXPECT_TRUE(hud.minimapShown);
    EXPECT_TRUE(hud.serverNotice);
}

// The all-windows frame: every list its setup states is filled to that count through the
// records and calls the windows take from the server, read back from the windows.
TEST(BenchLoad, TheWindowsHoldTheListsTheAllWindowsFrameStates) {
    benchsetup::GameScreen screen(ZV_GAME_DIR);
    EXPECT_GT(benchsetup::OpenAllWindows(*screen.game), 40);
    EXPECT_GT(benchsetup::FillWindowLists(*screen.game), 0);
    // As the benchmark measures them: taken out of the frame and back by their shown byte.
    benchsetup::SetAllWindowsShown(*screen.game, false);
    benchsetup::SetAllWindowsShown(*screen.game, true);
    GameWindowBase* consign = screen.game->windows.FindAsBase<ConsignWnd>();
    ASSERT_NE(consign, nullptr);
    EXPECT_TRUE(consign->IsVisible());
    const benchsetup::WindowsLoad load = benchsetup::ReadWindowLists(*screen.game);
    EXPECT_EQ(load.friends, benchload::kWindowFriends);
    EXPECT_EQ(load.strangers, benchload::kWindowStrangers);
    EXPECT_EQ(load.blacklist, benchload::kWindowBlacklist);
    EXPECT_EQ(load.tribeMembers, benchload::kWindowTribeMembers);
    EXPECT_EQ(load.tribeApplicants, benchload::kWindowTribeApplicants);
    EXPECT_EQ(load.tribeTable, benchload::kWindowTribeTable);
    EXPECT_EQ(load.consignRows, benchload::kWindowConsignRows);
    EXPECT_EQ(load.shopGoods, benchload::kWindowShopGoods);
    EXPECT_EQ(load.storageSlots, benchload::kWindowStorageSlots);
    EXPECT_EQ(load.storagePages, benchload::kWindowStoragePages);
    EXPECT_EQ(load.mallRows, benchload::kWindowMallRows);
    EXPECT_EQ(load.masters, benchload::kWindowMasters);
    EXPECT_EQ(load.rookies, benchload::kWindowRookies);
    EXPECT_EQ(load.candidates, benchload::kWindowCandidates);
    EXPECT_EQ(load.gourdClaims, benchload::kWindowGourdClaims);
    EXPECT_EQ(load.tribesToJoin, benchload::kWindowTribesListed);
    EXPECT_EQ(load.tribesToVisit, benchload::kWindowTribesListed);
    EXPECT_EQ(load.lootMembers, benchload::kWindowLootMembers);
    EXPECT_EQ(load.questEntries, benchload::kWindowQuestEntries);
    EXPECT_EQ(load.systemLines, benchload::kWindowSystemLines);
    EXPECT_EQ(load.chatLines, benchload::kWindowChatLines);
    EXPECT_EQ(load.chatHistory, benchload::kWindowChatLines);
    EXPECT_EQ(benchsetup::WindowsLoadMismatch(load), "");
    // A list short of its load is named with what it holds.
    benchsetup::WindowsLoad shortOne = load;
    shortOne.gourdClaims = 7;
    EXPECT_EQ(benchsetup::WindowsLoadMismatch(shortOne), "gourd claims 7 of 1000");
}

// The figure packs: the cold look shows ten layers, each its own member, and the map's
// 400 persons of 40 looks show every member of their look, from the stated members and
// packs; no member is one of the sample's small placeholders.
TEST(BenchLoad, TheFigurePacksGiveTenLayersOfTheirOwnAndTheMapEntryItsLooks) {
    const std::filesystem::path before = std::filesystem::current_path();
    FigurePacks packs;
    ASSERT_EQ(chdir(ZV_GAME_DIR), 0);
    CharDrawOrder order;  // the sample game's tables: the alternative set
    CharDrawOrder* const previous = g_CharDrawOrder;
    g_CharDrawOrder = &order;
    ASSERT_TRUE(AlternativeModelSet());
    std::filesystem::current_path(packs.Folder());
    ClearAnimationCache();

    const std::vector<benchsetup::FigureLook>& looks = packs.Looks();
    ASSERT_EQ(looks.size(), static_cast<size_t>(benchload::kMapEntryLooks));
    Person p;
    FigurePacks::Dress(p, looks[0]);
    FigurePacks::LoadTenLayers(p, looks[0]);
    const std::vector<std::string> shown = FigurePacks::Shown(p);
    EXPECT_EQ(shown, looks[0].members);
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), static_cast<size_t>(benchload::kFigureLayers));

    std::set<std::string> distinct;
    for (const auto& l : looks) distinct.insert(l.members.begin(), l.members.end());
    EXPECT_EQ(distinct.size(), static_cast<size_t>(benchload::kMapEntryMembers));
    EXPECT_EQ(packs.Packs().size(), static_cast<size_t>(benchload::kMapEntryPacks));
    for (const std::string& m : distinct) {
        EXPECT_GE(packs.MemberBytes(m), benchload::kFigureFileMinBytes) << m;
        EXPECT_LE(packs.MemberBytes(m), benchload::kFigureFileMaxBytes) << m;
    }

    ClearAnimationCache();
    std::vector<Person> persons(benchload::kMapEntryPersons);
    int whole = 0;
    for (size_t i = 0; i < persons.size(); ++i) {
        const benchsetup::FigureLook& look = looks[i % looks.size()];
        FigurePacks::Dress(persons[i], look);
        FigurePacks::LoadTenLayers(persons[i], look);
        whole += FigurePacks::Shown(persons[i]) == look.members ? 1 : 0;
    }
    EXPECT_EQ(whole, benchload::kMapEntryPersons);

    ClearAnimationCache();
    ReleaseAnimationCache();
    g_CharDrawOrder = previous;
    std::filesystem::current_path(before);
}

// The engine frame: every figure, window and glyph it states, each wholly on the canvas,
// and diamonds over the whole canvas.
TEST(BenchLoad, TheEngineFrameLaysOutTheFiguresWindowsAndGlyphsItStates) {
    using E = benchsetup::EngineFrame;
    const E f = benchsetup::EngineFrameLayout();
    EXPECT_EQ(f.figures.size(), static_cast<size_t>(benchload::kEngineFigures));
    EXPECT_EQ(f.windows.size(), static_cast<size_t>(benchload::kEngineWindows));
    EXPECT_EQ(f.glyphs.size(), static_cast<size_t>(benchload::kEngineWindows * benchload::kEngineWindowLines *
                                                   benchload::kEngineLineGlyphs));
    auto inside = [](const std::pair<int, int>& p, int w, int h) {
        return p.first >= 0 && p.second >= 0 && p.first + w <= E::kW && p.second + h <= E::kH;
    };
    for (const auto& p : f.figures) EXPECT_TRUE(inside(p, E::kFigureW, E::kFigureH)) << p.first << "," << p.second;
    for (const auto& p : f.windows) EXPECT_TRUE(inside(p, E::kPanelW, E::kPanelH)) << p.first << "," << p.second;
    // Every pixel row and column of the canvas lies under some diamond's box.
    int minX = E::kW, minY = E::kH, maxX = 0, maxY = 0;
    for (const auto& d : f.diamonds) {
        minX = std::min(minX, d.first), minY = std::min(minY, d.second);
        maxX = std::max(maxX, d.first + 64), maxY = std::max(maxY, d.second + 32);
    }
    EXPECT_LE(minX, 0);
    EXPECT_LE(minY, 0);
    EXPECT_GE(maxX, E::kW);
    EXPECT_GE(maxY, E::kH);
}

// The scene's burst: a placing record for each person and the walks spread over them,
// each record sized by its first byte and ended by its zero.
TEST(BenchLoad, TheSceneBurstPlacesThePersonsAndWalksItStates) {
    const std::vector<std::vector<uint8_t>> burst = benchsetup::SceneBurst();
    std::set<int32_t> placed;
    std::map<int32_t, int> walks;
    int other = 0, malformed = 0;
    for (const std::vector<uint8_t>& r : burst) {
        malformed += r.size() < 7 || r[0] != r.size() - 1 || r.back() != 0 ? 1 : 0;
        if (r.size() < 7) continue;
        int32_t id = 0;
        if (r[1] == 105) {
            std::memcpy(&id, &r[3], 4);
            placed.insert(id);
        } else if (r[1] == 71) {
            std::memcpy(&id, &r[2], 4);
            ++walks[id];
        } else {
            ++other;
        }
    }
    EXPECT_EQ(malformed, 0);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(placed.size(), static_cast<size_t>(benchload::kScenePersons));
    int walked = 0;
    for (const auto& [id, n] : walks) {
        EXPECT_TRUE(placed.count(id)) << id;
        walked += n;
    }
    EXPECT_EQ(walked, benchload::kSceneWalks);
    EXPECT_EQ(walks.size(), placed.size());  // every person walks
}

// The ground: the map's size, and every flat object on a cell of its own within the
// layer's reach (60 cells past the layer that starts 10 columns before the view tile).
TEST(BenchLoad, TheGroundMapHoldsTheFlatObjectsItStates) {
    GameMap m;
    EXPECT_EQ(benchsetup::FillGroundMap(m, 330, 250), benchload::kGroundFlatObjects);
    int objects = 0, outOfReach = 0;
    for (int x = 0; x < benchload::kGroundMapW; ++x)
        for (int y = 0; y < benchload::kGroundMapH; ++y) {
            if (m.GetObjectCell(x, y) == 0) continue;
            ++objects;
            outOfReach += std::abs(x - m.viewTileX) > 60 || std::abs(y - m.viewTileY) > 60 ? 1 : 0;
        }
    EXPECT_EQ(objects, benchload::kGroundFlatObjects);
    EXPECT_EQ(outOfReach, 0);
}

// The cooldown pass: before each pass every entry is busy, half waiting to start and half
// running; the pass starts the waiting ones and leaves the running ones running.
TEST(BenchLoad, TheCooldownTablesHoldHalfWaitingAndHalfRunningBeforeEachPass) {
    TestClock clock;
    auto book = std::make_unique<SkillBook>();
    // The busy entries: waiting to start, and running past the clock's time.
    auto busy = [&] {
        std::pair<int, int> waitingRunning{0, 0};
        for (const SkillRowTable* t : {&book->profession, &book->life})
            for (const auto& row : t->entries)
                for (const SkillEntry& e : row) {
                    if (e.id == 0 || e.pendingCooldown == 0) continue;
                    if (e.readyTime == 0) ++waitingRunning.first;
                    else if (static_cast<int32_t>(e.readyTime - clock.Now()) > 0) ++waitingRunning.second;
                }
        return waitingRunning;
    };
    constexpr int half = benchload::kCooldownEntries / 2;
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(benchsetup::ArmCooldowns(*book), benchload::kCooldownEntries);
        EXPECT_EQ(busy(), std::make_pair(half, half));
        book->UpdateCooldowns();
        EXPECT_EQ(busy(), std::make_pair(0, benchload::kCooldownEntries));
        clock.Advance(33);
    }
}

// The chat panel: the game screen's own panel holding the stated messages, each of the
// stated characters with both links and the emotes, at its tallest; the lines the
// benchmark counts as drawn are where one draw of the panel puts ink, and no ink falls
// outside them.
TEST(BenchLoad, TheChatPanelHoldsTheMessagesAndDrawsTheLinesItStates) {
    const std::filesystem::path before = std::filesystem::current_path();
    {
        benchsetup::GameScreen screen(ZV_GAME_DIR);
        EmoteTable& emotes = *screen.game->emotes;
        EXPECT_GT(emotes.Load(), 0);
        const std::vector<std::string> texts = benchsetup::ChatTexts();
        ASSERT_EQ(texts.size(), static_cast<size_t>(benchload::kChatPanelLines));
        for (const std::string& t : texts) EXPECT_EQ(benchsetup::TextChars(t), benchload::kChatTextChars);
        ChatLogBox& panel = *screen.game->chat.log;
        EXPECT_GE(benchsetup::FillChatPanel(panel, benchsetup::ChatMessages(texts, emotes)), benchload::kChatPanelLines);
        const benchsetup::ChatPanelLoad load = benchsetup::ReadChatPanel(panel, emotes);
        EXPECT_EQ(load.heldMessages, benchload::kChatPanelLines);
        EXPECT_EQ(load.shownRows, benchload::kChatPanelRows);
        EXPECT_EQ(load.drawnRows, benchload::kChatPanelRows);
        EXPECT_EQ(load.drawnLinks, benchload::kChatLineLinks);
        EXPECT_GE(load.drawnEmotes, benchload::kChatLineMinEmotes);

        const std::vector<benchsetup::ChatPanelLine> drawn = benchsetup::ChatPanelDrawnLines(panel);
        ASSERT_EQ(drawn.size(), static_cast<size_t>(load.drawnLines));
        WCanvas canvas(992, 728);
        panel.Draw(&canvas);
        canvas.Clear(0x0841);  // behind the panel: the canvas draws front first
        const int step = panel.LineHeight();
        auto inked = [&](int y0, int y1) {
            int n = 0;
            for (int y = std::max(y0, 0); y < std::min(y1, 728); ++y)
                for (int x = 0; x < 992; ++x) n += canvas.GetPixel(x, y) != 0x0841 ? 1 : 0;
            return n;
        };
        for (const benchsetup::ChatPanelLine& l : drawn) EXPECT_GT(inked(l.y, l.y + step), 0) << l.slot;
        // A raised line's emote rises into its upper row; a glyph may reach a pixel above its pen.
        const int top = drawn.front().y - (panel.LineRaised(drawn.front().slot) ? step : 0) - 2;
        EXPECT_EQ(inked(0, top), 0);
        EXPECT_EQ(inked(drawn.back().y + step, 728), 0);
    }
    std::filesystem::current_path(before);
}

// The chat lines routed to the system messages: as many distinct lines as stated, each
// of the stated characters with a colour code every kSysMsgCodeEvery of them.
TEST(BenchLoad, TheSystemMessageLinesAreTheDistinctLinesOfTheCharactersTheyState) {
    const std::vector<std::string> texts = benchsetup::SysMsgTexts();
    EXPECT_EQ(texts.size(), static_cast<size_t>(benchload::kSysMsgLines));
    EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()).size(), texts.size());
    const int codes = (benchload::kSysMsgChars + benchload::kSysMsgCodeEvery - 1) / benchload::kSysMsgCodeEvery;
    for (const std::string& t : texts) {
        EXPECT_EQ(benchsetup::TextChars(t), benchload::kSysMsgChars);
        EXPECT_EQ(std::count(t.begin(), t.end(), '\x1b'), codes);
    }
    // A colour code is not a character; a GBK pair is one.
    EXPECT_EQ(benchsetup::TextChars("\x1b" "Y\xb0\xa1" "a\x1b[1;33mb"), 3);
}

// The scene's walking frame: every person the burst places walks when kept walking.
TEST(BenchLoad, EveryPersonOfTheSceneWalksWhenKeptWalking) {
    const std::filesystem::path before = std::filesystem::current_path();
    {
        TestClock clock;
        benchsetup::SceneWorld world(ZV_GAME_DIR);
        int placed = 0;
        for (std::vector<uint8_t>& r : benchsetup::SceneBurst()) {
            if (r[1] != 105) continue;
            DispatchServerMessage(r.data(), r.size());
            ++placed;
        }
        ASSERT_EQ(placed, benchload::kScenePersons);
        const std::vector<std::pair<int, int>> start = benchsetup::SceneWorld::Cells();
        EXPECT_EQ(std::count_if(start.begin(), start.end(), [](const auto& c) { return c.first >= 0; }), benchload::kScenePersons);
        // As the benchmark's frames do, for at most as many frames as it runs.
        int walked = 0;
        for (int frame = 0; frame < 2000 && walked < benchload::kSceneWalkingPersons; ++frame) {
            clock.Advance(33);
            benchsetup::SceneWorld::KeepWalking();
            for (Person* p : PersonTable)
                if (p != nullptr && p->id >= 0) p->Update(nullptr, 33);
            walked = benchsetup::SceneWorld::Moved(start, benchsetup::SceneWorld::Cells());
        }
        EXPECT_EQ(walked, benchload::kSceneWalkingPersons);
        // Standing persons are not counted as walking.
        EXPECT_EQ(benchsetup::SceneWorld::Moved(start, start), 0);
    }
    std::filesystem::current_path(before);
}

// The world map's persons: all of them filed at free cells of the benchmark's maze.
TEST(BenchLoad, TheWorldMapMazeTakesThePersonsItStates) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("zvbenchload-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    MazeFixture(4).WriteTo(folder.string(), "map/0004");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    {
        GameMap map;
        ASSERT_TRUE(map.Load("map/0004"));
        EXPECT_EQ(benchsetup::FileTablePersons(map), benchload::kWorldMapPersons);
        int onFreeCells = 0;
        for (const Person* p : PersonTable)
            onFreeCells += p != nullptr && map.GetBlock(p->x, p->y) == 0 ? 1 : 0;
        EXPECT_EQ(onFreeCells, benchload::kWorldMapPersons);
        benchsetup::DeleteTablePersons();
    }
    std::filesystem::current_path(before);
    std::filesystem::remove_all(folder);
}

// The path search's grids: the windows' sizes and the counts the benchmark's header
// states, the walled-off target out of reach, the maze's target at its distance and the
// cells the navigation's flood of the corridor maze reaches.
TEST(BenchLoad, ThePathGridsHoldTheWindowsAndCountsTheSearchStates) {
    benchsetup::PathGrids grids;
    for (const GameMap* m : {grids.fine.get(), grids.maze.get()}) {
        EXPECT_EQ(m->walkW, benchload::kPathGridW);
        EXPECT_EQ(m->walkH, benchload::kPathGridH);
    }
    GameMap* const previous = g_GameMap;
    g_GameMap = grids.fine.get();
    benchsetup::Flood flood;
    char out[101];
    {
        const auto& w = grids.walledOff;
        GridPathSearch search;
        search.FindPath(w.fromX, w.fromY, w.toX, w.toY, out, 100);
        EXPECT_EQ(search.InsertedCount(), benchload::kPathOpenListCap);
        const GridPathSearch::Cell end = search.PathCell(search.PathLength() - 1);
        EXPECT_FALSE(end.x == w.toX && end.y == w.toY);
        EXPECT_EQ(flood.Run(*grids.fine, w.X0(), w.Y0(), benchload::kPathWindow, benchload::kPathWindow, w.fromX, w.fromY),
                  benchload::kPathWindowFreeCells);
        EXPECT_EQ(flood.Run(*grids.fine, w.X0(), w.Y0(), benchload::kPathWindow, benchload::kPathWindow, w.fromX, w.fromY,
                            benchload::kPathOpenListCap),
                  benchload::kPathOpenListCap);
    }
    {
        const auto& w = grids.throughMaze;
        EXPECT_EQ(grids.mazeDistance, benchload::kPathMazeCorridorCells);
        GridPathSearch search;
        search.FindPath(w.fromX, w.fromY, w.toX, w.toY, out, 100);
        const GridPathSearch::Cell end = search.PathCell(search.PathLength() - 1);
        EXPECT_EQ(end.x, w.toX);
        EXPECT_EQ(end.y, w.toY);
    }
    // bench_navigation's reference: the corridor maze flooded from its corner.
    EXPECT_EQ(flood.Run(*grids.maze, 0, 0, benchload::kPathGridW, benchload::kPathGridH, 1, 1), benchload::kPathMazeFreeCells);
    g_GameMap = previous;
}

// The network stream: at least the bytes stated, in whole blocks, and every record it
// counts read back from it.
TEST(BenchLoad, TheNetworkStreamHoldsTheBytesAndRecordsItStates) {
    const benchsetup::NetStream s = benchsetup::NetStreamPlain();
    EXPECT_GE(s.plain.size(), benchload::kNetStreamBytes);
    EXPECT_LT(s.plain.size(), benchload::kNetStreamBytes + 8192);
    EXPECT_EQ(s.plain.size() % 16, 0u);
    size_t records = 0, at = 0;
    bool framed = true;
    while (at < s.plain.size() && framed) {
        if (s.plain[at] == 0) {  // a block's padding
            ++at;
            continue;
        }
        size_t length;  // the record's bytes before its ending zero
        if (s.plain[at] == 0xFF && at + 4 < s.plain.size() && s.plain[at + 1] == 0xFF)
            length = 2 + (s.plain[at + 2] | s.plain[at + 3] << 8);
        else
            length = s.plain[at];
        framed = at + length < s.plain.size() && s.plain[at + length] == 0;
        at += length + 1;
        records += framed ? 1 : 0;
    }
    EXPECT_TRUE(framed);
    EXPECT_EQ(records, s.records);
    EXPECT_GT(s.records, 10000u);
}

}  // namespace
