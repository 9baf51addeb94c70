// The loads the benchmarks state (benchsetup.h) against what their setups build: a
// benchmark that claims persons, objects or layers it does not build fails here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "benchsetup.h"
#include "game/wingame.h"
#include "core/globals.h"
#include "world/appearance.h"
#include "world/charorder.h"
#include "world/person.h"

namespace {

using benchsetup::FigurePacks;

TEST(BenchLoad, TheFrameBuildsAndDrawsThePersonsObjectsLayersAndHudItStates) {
    benchsetup::FrameWorld world(ZV_GAME_DIR);
    for (int persons : {benchload::kFramePersons, benchload::kFrameFewPersons}) {
        SCOPED_TRACE(persons);
        world.SetPersons(persons);
        const benchsetup::FrameLoad load = world.Load();
        EXPECT_EQ(load.persons, persons);
        EXPECT_EQ(load.minLayers, benchload::kFrameLayers);
        EXPECT_EQ(load.objectsPlaced, benchload::kFrameObjects);
        EXPECT_EQ(load.objectsDrawn, benchload::kFrameObjects);
        EXPECT_EQ(load.personsDrawn, persons + 1);  // and the hero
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
    GameWindowBase* consign = screen.game->windows.Find(WindowSlot::kConsignWnd);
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

}  // namespace
