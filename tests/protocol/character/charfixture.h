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
#include "protocol/router.h"
#include "wnd/character/skillwnd.h"
#include "world/person.h"

namespace charfix {

// A server record: the fields in order, closed as a short record (length byte, type) or a
// long one (FF FF, 16-bit length, type).
class Rec {
public:
    explicit Rec(uint8_t type) : type_(type) {}
    Rec& U8(uint8_t v) {
        bytes_.push_back(v);
        return *this;
    }
    Rec& I16(int32_t v) {
        for (int i = 0; i < 2; ++i) bytes_.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Rec& I32(int32_t v) {
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    // The text's bytes, then zeros up to size (size 0: the text alone, no terminator).
    Rec& Text(const std::string& text, size_t size = 0) {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        for (size_t i = text.size(); i < size; ++i) bytes_.push_back(0);
        return *this;
    }
    Rec& Fill(size_t count, uint8_t value) {
        bytes_.insert(bytes_.end(), count, value);
        return *this;
    }
    const std::vector<uint8_t>& Payload() const { return bytes_; }
    std::vector<uint8_t> Short() const {
        std::vector<uint8_t> b{0, type_};
        b.insert(b.end(), bytes_.begin(), bytes_.end());
        b[0] = static_cast<uint8_t>(b.size());
        b.push_back(0);
        return b;
    }
    std::vector<uint8_t> Long() const {
        std::vector<uint8_t> b{0xFF, 0xFF, 0, 0, type_};
        b.insert(b.end(), bytes_.begin(), bytes_.end());
        const size_t n = b.size() - 2;
        b[2] = static_cast<uint8_t>(n);
        b[3] = static_cast<uint8_t>(n >> 8);
        b.push_back(0);
        return b;
    }

private:
    uint8_t type_;
    std::vector<uint8_t> bytes_;
};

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
