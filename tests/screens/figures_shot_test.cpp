// The preview figures of the start screens drawn with the sample game's character packs (its
// alternative model set): "figures_selection.bmp" (two characters) and
// "figures_new_character.bmp" (ShotPath: ZV_SCREENSHOT_DIR when set), to be looked at; checks
// that each figure stands at its slot in its occupation's colours.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "core/appfonts.h"
#include "core/globals.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "game/wingame.h"
#include "screens/loginscreens.h"
#include "screens/newloginwnd.h"
#include "screens/selpersonwnd.h"
#include "screens/samplescreens.h"
#include "screens/screenstest.h"
#include "support/shots.h"
#include "support/tempdir.h"
#include "world/appearance.h"
#include "world/charorder.h"

namespace fs = std::filesystem;

namespace {

CharacterSlot Slot(int slot, int32_t id, int32_t model, int hairColour, const std::string& name,
                   const std::string& occupation) {
    CharacterSlot c = SlotOf(slot, id, name, occupation, 30, model);
    c.colours[1] = static_cast<uint16_t>(hairColour);  // layer 5
    c.actionBase = model >= 11000 ? 70 : 60;
    return c;
}

constexpr uint16_t Rgb565(int r, int g, int b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// The start screens on the sample game.
class FigurePictures : public SampleStartScreens {
protected:
    // Named before the working directory moves to the scratch folder.
    const std::string selectionShot = ShotPath("figures_selection.bmp");
    const std::string newCharacterShot = ShotPath("figures_new_character.bmp");
};

TEST_F(FigurePictures, SelectionAndNewCharacterShowTheirFigures) {
    CreateLoginScreen(StartScreens::kCharacterSelection);
    SelPersonWnd& sel = *g_LoginScreens.selPerson;
    auto a = Slot(1, 1001, 10002, 0, "小龙", "刀客");
    auto b = Slot(2, 1002, 11003, NewLoginWnd::kHairColours[2], "青青", "法师");
    sel.SetSlot(a);
    sel.SetSlot(b);
    sel.Show(true);
    ASSERT_FALSE(sel.slots[0].preview.figure.LayersEmpty());
    ASSERT_FALSE(sel.slots[1].preview.figure.LayersEmpty());
    WCanvas selCanvas(800, 600);
    for (int i = 0; i < 5; ++i) sel.Draw(&selCanvas);  // a few frames: the chosen one breathes
    EXPECT_TRUE(selCanvas.SaveBMP(selectionShot.c_str(), true));
    // Torsos in the occupations' colours above each slot's point, nothing at the empty slot.
    EXPECT_EQ(selCanvas.GetPixel(345, 212), Rgb565(200, 40, 40));
    EXPECT_EQ(selCanvas.GetPixel(505, 212), Rgb565(40, 90, 210));
    EXPECT_NE(selCanvas.GetPixel(665, 212), Rgb565(200, 40, 40));
    // The female figure's arms, tinted hair and face are drawn too.
    for (int layer : {6, 5, 9}) EXPECT_TRUE(sel.slots[1].preview.figure.HasLayer(layer)) << layer;

    CreateLoginScreen(StartScreens::kNewCharacter);
    NewLoginWnd& nw = *g_LoginScreens.newLogin;
    nw.Show(true);
    WCanvas newCanvas(800, 600);
    nw.Draw(&newCanvas);
    EXPECT_TRUE(newCanvas.SaveBMP(newCharacterShot.c_str(), true));
    EXPECT_EQ(newCanvas.GetPixel(400, 222), Rgb565(200, 40, 40));
}

// Standing still, the selection redraws only its animated area (the frame narrows the clip
// to it and clears only there): every frame shows the same picture as a whole redraw, over
// many steps of the figures' and the marks' animations and after the selection moves.
// Between the animations' steps the area is empty: those frames draw nothing new.
TEST_F(FigurePictures, TheSelectionsAnimatedAreaRedrawnAloneShowsTheWholePicture) {
    CreateLoginScreen(StartScreens::kCharacterSelection);
    SelPersonWnd& sel = *g_LoginScreens.selPerson;
    sel.SetSlot(Slot(1, 1001, 10002, 0, "小龙", "刀客"));
    sel.SetSlot(Slot(2, 1002, 11003, NewLoginWnd::kHairColours[2], "青青", "法师"));
    sel.SetSlot(Slot(5, 1005, 10004, 0, "阿强", "猎人"));
    sel.Show(true);

    WCanvas whole(800, 600), narrowed(800, 600);
    struct Counters {
        int32_t frameCounter;
        uint32_t frame[SelPersonWnd::kSlots];
        int32_t clock[SelPersonWnd::kSlots];
    };
    auto save = [&] {
        Counters c{sel.frameCounter, {}, {}};
        for (int k = 0; k < SelPersonWnd::kSlots; ++k) {
            c.frame[k] = sel.slots[k].preview.frame;
            c.clock[k] = sel.slots[k].preview.clock;
        }
        return c;
    };
    auto restore = [&](const Counters& c) {
        sel.frameCounter = c.frameCounter;
        for (int k = 0; k < SelPersonWnd::kSlots; ++k) {
            sel.slots[k].preview.frame = c.frame[k];
            sel.slots[k].preview.clock = c.clock[k];
        }
    };
    int narrowedFrames = 0, changes = 0, emptyFrames = 0;
    std::vector<uint16_t> before(800 * 600), pictureA(800 * 600), pictureB(800 * 600);
    for (int step = 0; step < 90; ++step) {
        if (step == 45) sel.SelectSlot(1);
        if (step == 60) sel.SelectSlot(4);
        // The same frame twice, from the same animation counters: whole, then narrowed when
        // the screen says it may be.
        const Counters c = save();
        int x = 0, y = 0, w = 0, h = 0;
        const bool narrow = sel.AnimatedArea(&x, &y, &w, &h);
        const bool wasDirty = sel.dirty != 0;
        sel.Draw(&whole);
        whole.Clear(0);
        restore(c);
        sel.dirty = wasDirty ? 1 : 0;
        if (narrow) {
            ++narrowedFrames;
            EXPECT_LT(w * h, 800 * 600 / 2) << "the animated area is a small part";
            narrowed.SetClip(x, y, w, h);
        }
        sel.Draw(&narrowed);
        narrowed.Clear(0);
        narrowed.ResetClip();
        whole.CopyRect(0, 0, 800, 600, pictureA.data(), 800);
        narrowed.CopyRect(0, 0, 800, 600, pictureB.data(), 800);
        ASSERT_EQ(pictureA, pictureB) << "frame " << step;
        if (narrow && w * h == 0) {
            ++emptyFrames;
            EXPECT_EQ(pictureA, before) << "an empty area, yet the picture changed at frame " << step;
        }
        changes += pictureA != before ? 1 : 0;
        before = pictureA;
    }
    EXPECT_GT(narrowedFrames, 80);
    EXPECT_GT(changes, 10) << "the figures and marks moved";
    EXPECT_GT(emptyFrames, 5) << "the frames between the steps";
}

}  // namespace
