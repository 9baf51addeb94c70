// What the tests of the equipment view, hair change, learning and skill windows share: a
// record builder for short and long server records, and a game screen over the sample
// game with the hero's data and own person that the records reach through the router.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/globals.h"
#include "engine/wapp.h"
#include "engine/wmsg.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "support/netfakes.h"
#include "support/sentlines.h"
#include "support/tempdir.h"
#include "support/screenparts.h"
#include "wnd/character/screenfixture.h"
#include "ui/inputfocus.h"
#include "protocol/character/record.h"
#include "protocol/router.h"
#include "wnd/character/skillwnd.h"
#include "world/person.h"

namespace charfix {

inline PackedPoint At(int x, int y) { return MakePackedPoint(x, y); }

class CharWindowTest : public CharacterScreenTest {
protected:
    void SetUp() override {
        CharacterScreenTest::SetUp();
        own_.id = 1001;
        own_.cloth = 10002;
        own_.weapon = 60;
        own_.hair = 3;
        own_.faceId = 2;
    }
    // A whole record through the router, as the frame hands it.
    void Feed(std::vector<uint8_t> record) { RouteServerMessage(record.data(), record.size()); }
    void FeedSkill(std::vector<uint8_t> record) { Feed(std::move(record)); }
    std::vector<std::string> Sent() const { return SentCommandLines(); }

};

}  // namespace charfix
