// What the windows show after a person record the world handled: the protocol makes the
// calls on the game screen's windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "engine/wcanvas.h"
#include "net/trace.h"
#include "protocol/dispatchfixture.h"
#include "support/tempdir.h"
#include "wnd/character/personwnd.h"
#include "wnd/guide/answerwnd.h"
#include "wnd/guide/tutorialhelper.h"
#include "world/performcache.h"
#include "world/performfx.h"
#include "world/personaction.h"
#include "world/personupdates.h"

namespace {

class PersonFollowUpsTest : public DispatchTest {
protected:
    // Message 60: the hero enters map 100 at (40, 45); an instance map carries the marker.
    void EnterMap(bool instance) {
        Payload p;
        p.u16(100).u16(40).u16(45);
        if (instance) p.text("副本");
        p.text("地下城");
        Route(Short(MessageType::kMapChange, p));
    }
    // Message 105: a creature of the monster set with that appearance byte comes into view.
    void CreatureInView(int32_t id, int appearance) {
        Route(Short(MessageType::kFullPerson, Payload()
                             .u8(128).i32(id).u16(30).u16(30).u8(1).u8(130).u8(1)
                             .i32(1201).u8(appearance).u8(0).i32(0)
                             .field("史莱姆|||| 怪物", 60)));
    }
    // The item names the shortcut slots show, slot by slot up to the last bound one.
    std::vector<std::string> ShortcutNames() {
        std::vector<std::string> out;
        for (int k = 0; k < SkillBook::kShortcuts; ++k) out.push_back(game_->skills.Shortcut(k)->itemName);
        while (!out.empty() && out.back().empty()) out.pop_back();
        return out;
    }
    void PutInBag(int32_t id, int serverSlot, const char* name) {
        ItemRecord r;
        r.pictureId = 100 + id;
        r.count = 1;
        r.type = 9;
        std::strncpy(r.name, name, sizeof r.name - 1);
        game_->bag->SetItem(id, serverSlot, r);
    }
};

// The same on the program's game screen, which keeps the tutorial helper.
class PersonFollowUpsOnGameScreenTest : public PersonFollowUpsTest {
protected:
    std::unique_ptr<WinGame> MakeGame() override { return std::make_unique<GameScreen>(); }
    TutorialHelper& Helper() { return static_cast<GameScreen&>(*game_).tutorialHelper; }
};

// Message 79 places its effects where the frame draws them: drawn at the cell, one image
// per frame time, gone after the last image; a mode-0 record ends a loop in place.
TEST_F(PersonFollowUpsTest, PerformEffectsAreDrawnAtTheirCellAndFreedAfterTheirAnimation) {
    ScopedCwd gameFolder(ZV_GAME_DIR);
    PlacedEffects().Clear();
    const int32_t kEffect = 820007;
    // Source 30, target 25, one effect of layer 1 at two frames an image, mode 1 (once).
    auto perform = [](int mode) {
        return Short(MessageType::kPerformEffects, Payload().u16(30).u16(25).i32(kEffect).u8(1).u8(2).u8(mode));
    };
    Route(perform(1));
    ASSERT_EQ(PlacedEffects().Size(), 1u);
    const EffectNode node = PlacedEffects().Nodes()[0];
    EXPECT_EQ(node.cellX, 30);
    EXPECT_EQ(node.cellY, 25);
    EXPECT_EQ(node.layer, 1);
    EXPECT_EQ(node.framesPerImage, 2);
    const TcaAnimation* animation = PerformAnimation(node.slot);
    ASSERT_NE(animation, nullptr);
    const int frames = animation->frameCount;
    ASSERT_GT(frames, 0);

    // With the hero on the same cell it lies around the view's middle (430, 314).
    WCanvas canvas(992, 728);
    auto drawnPixels = [&canvas](bool above) {
        canvas.Clear(0);
        canvas.EndFrame();
        PlacedEffects().DrawPass(&canvas, above, 0, 0, 30, 25);
        canvas.EndFrame();
        int n = 0;
        for (int y = 200; y < 450; ++y)
            for (int x = 300; x < 560; ++x) n += canvas.GetPixel(x, y) != 0;
        return n;
    };
    EXPECT_EQ(drawnPixels(true), 0) << "a layer-1 effect is not drawn above the persons";
    EXPECT_GT(drawnPixels(false), 0);
    for (int i = 1; i < 2 * frames - 1; ++i) drawnPixels(false);
    EXPECT_EQ(PlacedEffects().Size(), 1u) << "still on its last image";
    drawnPixels(false);
    EXPECT_EQ(PlacedEffects().Size(), 0u) << "freed after its last image";

    // A loop (mode 2) stays until the mode-0 record for its cell ends it.
    Route(perform(2));
    for (int i = 0; i < 4 * frames; ++i) drawnPixels(false);
    EXPECT_EQ(PlacedEffects().Size(), 1u);
    Route(perform(0));
    drawnPixels(false);  // its last image, held for its frame time
    drawnPixels(false);
    EXPECT_EQ(PlacedEffects().Size(), 0u);
}

TEST_F(PersonFollowUpsTest, AnInstanceMapHidesTheShownAnswerWindow) {
    // Without an answer window none is made.
    EnterMap(true);
    EXPECT_EQ(game_->windows.Find<AnswerWnd>(), nullptr);
    AnswerWnd& answer = game_->windows.Get<AnswerWnd>();
    const struct {
        bool instance;
        bool shownAfter;
    } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases) {
        answer.Show(true);
        EnterMap(c.instance);
        EXPECT_EQ(answer.IsVisible(), c.shownAfter) << c.instance;
        EXPECT_EQ(Hero().instanceFlag, c.instance ? 1 : 0);
    }
}

TEST_F(PersonFollowUpsTest, ANewCharactersFirstMapBindsItsTwoShortcutKeys) {
    PutInBag(1, 1, "行军散");
    PutInBag(2, 2, "回城符");
    g_Session.newCharacter = 1;
    EnterMap(false);
    EXPECT_EQ(ShortcutNames(), (std::vector<std::string>{"行军散", "回城符"}));
    const std::vector<std::string>& sent = SentCommandLines();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "key 1 行军散\r\n"), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), "key 2 回城符\r\n"), sent.end());
    // The next map binds nothing.
    game_->skills.Reset();
    SentCommandLines().clear();
    EnterMap(false);
    EXPECT_TRUE(ShortcutNames().empty());
    for (const std::string& line : SentCommandLines()) EXPECT_NE(line.rfind("key ", 0), 0u) << line;
}

// A run of map changes through the frame's receive step: only its last map is loaded,
// yet an instance entered on the way still hides the answer window, a new character's
// keys are bound once, and the hero stands where the last change puts it.
TEST_F(PersonFollowUpsTest, ARunOfMapChangesKeepsWhatItsReplacedChangesDid) {
    TempDir dir;
    ScopedCwd cwd(dir.path());  // where the frame keeps its trace
    TestClock clock(1000);  // the run's time budget is not what this test is about
    PutInBag(1, 1, "行军散");
    PutInBag(2, 2, "回城符");
    g_Session.newCharacter = 1;
    AnswerWnd& answer = game_->windows.Get<AnswerWnd>();
    answer.Show(true);
    auto change = [](int map, int x, bool instance) {
        Payload p;
        p.u16(map).u16(x).u16(45);
        if (instance) p.text("副本");
        return Short(MessageType::kMapChange, p.text("地下城"));
    };
    NetClient client{std::string()};
    for (const Record& r : {change(101, 10, false), change(109, 11, true), change(101, 12, false),
                            change(102, 13, false)})
        ASSERT_GT(client.FrameMessage(r.data(), r.size()), 0);
    NetStopFlag.store(0);  // the client is made stopped
    const uint64_t before = HandledMessageCount(RecordForm::kShort, static_cast<uint8_t>(MessageType::kMapChange));
    ReceiveNetworkMessages(client, RouteServerMessage, PassReplacedServerMessage);
    EXPECT_FALSE(client.HasReceived());
    EXPECT_EQ(HandledMessageCount(RecordForm::kShort, static_cast<uint8_t>(MessageType::kMapChange)) - before, 1u);
    EXPECT_FALSE(answer.IsVisible());
    EXPECT_EQ(Hero().instanceFlag, 0);
    EXPECT_EQ(Hero().mapNumber, 102);
    EXPECT_EQ(OwnPerson->x, 13);
    EXPECT_EQ(OwnPerson->y, 45);
    EXPECT_EQ(ShortcutNames(), (std::vector<std::string>{"行军散", "回城符"}));
    const std::vector<std::string>& sent = SentCommandLines();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "key 1 行军散\r\n"), 1);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "key 2 回城符\r\n"), 1);
}

TEST_F(PersonFollowUpsTest, TheCharacterSheetsPreviewFollowsTheOwnModel) {
    OwnPerson->cloth = 10002;
    PersonWnd& sheet = game_->windows.Get<PersonWnd>();
    sheet.Character().Reset();
    sheet.Character().TurnPreview(3);
    const Person& preview = *sheet.Character().preview;
    // Message 35: a person takes a model (id, model, colour).
    auto modelChange = [&](int32_t id, int32_t model) { Route(Short(MessageType::kModelChange, Payload().i32(id).i32(model).u16(0))); };
    modelChange(2000, 10004);
    EXPECT_EQ(preview.cloth, 10002);  // another person's model is not the sheet's
    modelChange(kOwnId, 10003);
    EXPECT_EQ(OwnPerson->cloth, 10003);
    EXPECT_EQ(preview.cloth, 10003);
    EXPECT_EQ(preview.cur_dir, 3);  // facing as the player turned it
}

TEST_F(PersonFollowUpsOnGameScreenTest, ACreatureOfAppearanceFiftyGivesTheFightingTipOnce) {
    TempDir installation;
    ScopedCwd cwd(installation.path());
    game_->tips.FirstSeeBugbear = 0;
    TutorialHelper& helper = Helper();
    helper.LoadTips();  // the installation's tips: none yet
    CreatureInView(3000, 7);
    EXPECT_EQ(game_->tips.FirstSeeBugbear, 0);
    CreatureInView(3001, 50);
    EXPECT_EQ(game_->tips.FirstSeeBugbear, 1);
    EXPECT_NE(installation.Read("kq.ini").find("FirstSeeBugbear=1"), std::string::npos);
    // The helper has the tip at once; its file follows once the tips have settled.
    ASSERT_EQ(helper.Tips().size(), 1u);
    EXPECT_EQ(helper.Tips()[0].id, 5);
    EXPECT_STREQ(helper.Tips()[0].title, "战斗");
    EXPECT_TRUE(game_->tips.given.empty());
    ASSERT_TRUE(helper.SaveTips());
    EXPECT_EQ(installation.Read("menu/tutorial/info.dat").rfind("5$战斗$", 0), 0u);
    CreatureInView(3002, 50);
    EXPECT_EQ(helper.Tips().size(), 1u);
}

}  // namespace
