#pragma once
// The dialogue and prompt windows over test packs of plain pictures.
#include <gtest/gtest.h>

#include "support/guiderequestsfake.h"
#include "support/screenparts.h"
#include "ui/gamewindow.h"
#include "ui/inputfocus.h"
#include "ui/uifixture.h"

class GuideTest : public ::testing::Test {
protected:
    // The dialogue's pictures: a 440 x 150 panel, a 6-pixel top strip, 22-pixel rows and a
    // 24-pixel closing strip; the prompt's panel is 200 x 162.
    void SetUp() override {
        game.WritePack("menu/talk.dat", {{"menu/talk/back.tcb", uitest::Tcb(440, 150, 0x2104)},
                                         {"menu/talk/top.tcb", uitest::Tcb(436, 6, 0x4208)},
                                         {"menu/talk/med.tcb", uitest::Tcb(436, 22, 0x4208)},
                                         {"menu/talk/bottom.tcb", uitest::Tcb(436, 24, 0x4208)}});
        game.WritePack("menu/answer.dat", {{"menu/answer/back.tcb", uitest::Tcb(200, 162, 0x2104)}});
        game.Register("menu/share.dat");
        ActiveWindowStack().Clear();
    }
    void TearDown() override {
        ReleaseInputFocus();
        ActiveWindowStack().Clear();
    }
    // A press and release at a screen point.
    template <class W>
    static void Click(W& window, int px, int py) {
        const PackedPoint p = MakePackedPoint(px, py);
        window.OnLButtonDown(0, p);
        window.OnLButtonUp(0, p);
    }

    uitest::GameFolder game;
    TestGuideContext guideContext;
};
