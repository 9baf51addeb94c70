#pragma once
// The game screen, the hero and the own person around the character sheet, with the
// lines sent to the network client recorded.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/globals.h"
#include "engine/wapp.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "support/sentlines.h"
#include "support/tempdir.h"
#include "support/screenparts.h"
#include "screenfixture.h"
#include "ui/inputfocus.h"
#include "wnd/character/personwnd.h"
#include "world/person.h"

class SheetTest : public CharacterScreenTest {
protected:
    void SetUp() override {
        CharacterScreenTest::SetUp();
        own_.id = 77;
        own_.real_id = 7001;
    }

    PersonWnd& Sheet() { return game_->windows.Get<PersonWnd>(); }
    PackedPoint At(int rx, int ry) { return MakePackedPoint(Sheet().x + rx, Sheet().y + ry); }
    // A left press and release at the middle of a button, as the player clicks it.
    void Click(ImageButton& b) {
        const PackedPoint p = At(b.rect.x + b.rect.width / 2, b.rect.y + b.rect.height / 2);
        Sheet().OnLButtonDown(0, p);
        Sheet().OnLButtonUp(0, p);
    }
    // The command lines sent since the last call, without CR LF.
    std::vector<std::string> Sent() {
        std::vector<std::string> lines;
        for (std::string c : SentCommandLines()) {
            while (!c.empty() && (c.back() == '\n' || c.back() == '\r')) c.pop_back();
            lines.push_back(c);
        }
        SentCommandLines().clear();
        return lines;
    }
    bool Active(const ImageButton* b) {
        for (const ImageButton* active : Sheet().ActiveButtons())
            if (active == b) return true;
        return false;
    }
};
