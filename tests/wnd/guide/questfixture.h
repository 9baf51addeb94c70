#pragma once
// A game screen for the quest log and the level dictionary: the hero's data, the window
// table, the chat log, the driven clock, the recording command sink and requests.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/branding.h"
#include "core/globals.h"
#include "game/followpath.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "net/recordreader.h"
#include "platform/clock.h"
#include "support/guiderequestsfake.h"
#include "support/sentlines.h"
#include "support/tempdir.h"
#include "ui/chatlog.h"
#include "ui/gamewindow.h"
#include "ui/inputfocus.h"

// The bytes of a record from its sub-type byte on, ending in the record's zero.
class Bytes {
public:
    Bytes& u8(int v) {
        b.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    Bytes& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    Bytes& u32(uint32_t v) { return u16(static_cast<int>(v & 0xFFFF)).u16(static_cast<int>(v >> 16)); }
    Bytes& text(const std::string& t) {
        b.insert(b.end(), t.begin(), t.end());
        return *this;
    }
    // The record as a handler reads it: its fields, the closing zero outside.
    RecordReader Reader() {
        b.push_back(0);
        return RecordReader(b.data(), b.size() - 1);
    }
    std::vector<uint8_t> b;
};

class GuideScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        hero_.Reset();
        g_HeroData = &hero_;
        game_ = std::make_unique<WinGame>();
        g_WinGame = game_.get();
        game_->windowContext.screen_ = &screen_;
        game_->windowContext.guide_ = &guide_;
        ActiveWindowStack().Clear();
        SentCommandLines().clear();
        ReleaseInputFocus();
        SetChatLineFocus(false);
    }
    void TearDown() override {
        if (game_->navigation) game_->Navigation().JoinWorker();
        game_.reset();
        g_WinGame = nullptr;
        g_HeroData = nullptr;
        ActiveWindowStack().Clear();
        ReleaseInputFocus();
        SetCurrentBranding(FirstBranding());
        g_WindowDrag = WindowDragState();
    }
    std::vector<std::string> ChatLines() const {
        std::vector<std::string> out;
        for (const ChatLogBox::Line& l : game_->chat.log->Lines()) out.push_back(l.text);
        return out;
    }
    static void Click(GameWindowBase& w, int px, int py) {
        const PackedPoint p = MakePackedPoint(px, py);
        w.OnLButtonDown(0, p);
        w.OnLButtonUp(0, p);
    }

    ScopedCwd cwd_{ZV_GAME_DIR};
    TestClock clock_{100000};
    HeroData hero_;
    FakeScreenRequests screen_;
    FakeGuideRequests guide_;
    std::unique_ptr<WinGame> game_;
};
