// A confirmed question of the trade windows sends its line only on OK.
#include <gtest/gtest.h>

#include <optional>

#include <memory>

#include "game/wingame.h"
#include "support/sentlines.h"
#include "support/tempdir.h"
#include "support/screenparts.h"
#include "support/tablerequests.h"
#include "ui/messagewnd.h"
#include "wnd/confirm.h"

namespace {

// The working folder member is declared first, so it is in place before SetUp makes the game and
// is put back after the other members are gone.
class TradeWindowCalls : public ::testing::Test {
protected:
    void SetUp() override {
        game_ = std::make_unique<WinGame>();
        g_WinGame = game_.get();
        requests_.emplace(*game_);
    }
    void TearDown() override {
        // The game is destroyed while g_WinGame still points at it; the pointer is nulled only
        // afterwards.
        game_.reset();
        g_WinGame = nullptr;
        ActiveWindowStack().Clear();
    }
    ScopedCwd cwd_{ZV_GAME_DIR};
    std::unique_ptr<WinGame> game_;
    std::optional<TableRequests> requests_;
};

}  // namespace

TEST_F(TradeWindowCalls, AConfirmedQuestionSendsItsLineOnlyOnOk) {
    MessageWnd* box = &game_->windows.Get<MessageWnd>();
    ConfirmThenSend(*box, "你是否要放生 小白?", "pet 1f# free");
    EXPECT_TRUE(box->IsVisible());
    EXPECT_EQ(box->Text(), "你是否要放生 小白?");
    EXPECT_TRUE(SentCommandLines().empty());
    box->OnOk();
    EXPECT_FALSE(box->IsVisible());
    // The line is handed over without its ending; CR LF is added on the way out.
    EXPECT_EQ(SentCommandLines(), (std::vector<std::string>{"pet 1f# free\r\n"}));
    // A cancelled question sends nothing; a new one replaces the old line.
    ConfirmThenSend(*box, "a?", "first");
    ConfirmThenSend(*box, "b?", "second");
    box->OnCancel();
    ConfirmThenSend(*box, "c?", "third");
    box->OnOk();
    // The list is not cleared in between, so the first line still leads it. "first" was replaced
    // by "second" and that was cancelled, which leaves "third".
    EXPECT_EQ(SentCommandLines(), (std::vector<std::string>{"pet 1f# free\r\n", "third\r\n"}));
}
