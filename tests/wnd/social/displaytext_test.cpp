// In the traditional display every plain caption and received name of the social windows
// reads as its text converted once: the window's pixels there equal those of the
// once-converted text drawn alone, and differ from a text converted twice.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/appfonts.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "game/wingame.h"
#include "net/recordreader.h"
#include "protocol/gourdmsg.h"
#include "protocol/relationsmsg.h"
#include "support/socialrequestsfake.h"
#include "support/payload.h"
#include "support/tempdir.h"
#include "ui/inputfocus.h"
#include "wnd/social/apprenticerewardwnd.h"
#include "wnd/social/autoreplywnd.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/declarationwnd.h"
#include "wnd/social/findfriendwnd.h"
#include "wnd/social/findwnd.h"
#include "wnd/social/gmhelpwnd.h"
#include "wnd/social/gourdwnd.h"
#include "wnd/social/meritwnd.h"
#include "wnd/social/onlinemsgwnd.h"
#include "wnd/social/sysmsgwnd.h"
#include "wnd/social/unchainrelationwnd.h"

namespace {

// The fixture sets up the fonts, the GBK to Big5 table and the game behind their process-wide
// pointers, and one table-driven test uses them. Each case opens a window on a fresh game under
// the traditional display and draws it to a canvas. The expected text is then drawn alone on two
// other canvases, converted once and converted twice. The white pixels around the text decide: the
// window's must match the single conversion, and a final count shows that enough cases could have
// revealed a second one.
class DisplayTexts : public ::testing::Test {
protected:
    void SetUp() override {
        ActiveWindowStack().Clear();
        ASSERT_TRUE(fonts_.Create(false));
        g_AppFonts = &fonts_;
        game_ = std::make_unique<WinGame>();
        social_ = std::make_unique<TableSocialRequests>(*game_);
        g_WinGame = game_.get();
        table_ = std::make_unique<GbkBig5Table>();
        g_GbkBig5Table = table_.get();
    }
    // The display switch outlives the fixture, so it is put back first. Focus is released before
    // the game goes, since it may point at a field inside one of the game's windows, and the fonts
    // and table are withdrawn after the windows are destroyed.
    void TearDown() override {
        SetTraditionalDisplay(false);
        ReleaseInputFocus();
        game_.reset();
        g_WinGame = nullptr;
        g_AppFonts = nullptr;
        g_GbkBig5Table = nullptr;
        ActiveWindowStack().Clear();
    }
    // The text is taken by value because ToBig5 rewrites the buffer in place; the caller's literal
    // is left alone and the byte length stays the same.
    static std::string Converted(std::string text, int times) {
        for (int i = 0; i < times; ++i) g_GbkBig5Table->ToBig5(text.data());
        return text;
    }
    // Declared first and so destroyed last: the working directory holds while the other members
    // are built and torn down.
    ScopedCwd cwd_{ZV_GAME_DIR};
    AppFonts fonts_;
    std::unique_ptr<GbkBig5Table> table_;
    std::unique_ptr<WinGame> game_;
    std::unique_ptr<TableSocialRequests> social_;
};

// Wraps a body as a record: length byte, 169, subtype, body, closing zero. The length is one less
// than the whole record, so a body of 32 bytes gives 35 in a record of 36. A body above 252 bytes
// would not fit the length byte.
std::vector<uint8_t> MasterRecord(int subType, const Payload& body) {
    Payload p;
    p.u8(static_cast<int>(body.bytes.size()) + 3).u8(169).u8(subType);
    p.bytes.insert(p.bytes.end(), body.bytes.begin(), body.bytes.end());
    p.u8(0);
    return p.bytes;
}

TEST_F(DisplayTexts, CaptionsAndNamesAreConvertedOnce) {
    // If a second conversion changed nothing here, the once and twice pictures could not be told
    // apart and the test would prove nothing.
    ASSERT_NE(Converted("修改宣言", 1), Converted("修改宣言", 2)) << "the sample game's conversion table";
    // Each case opens its window in the traditional display (received texts arrive in GBK)
    // and names one text the window draws in white at a window-local point.
    struct Case {
        const char* name;
        // Kept as a function so that the window is opened inside the loop, on that case's own game
        // and with the traditional display already on.
        std::function<GameWindowBase&()> open;
        int x, y;
        const char* text;
    };
    // Lists two apprentices under one master, so that the second name lands on a row of its own.
    // Each entry goes into the store first and the window is handed the stored one; a record that
    // fails to parse is skipped and shows up as missing text.
    auto unchain = [this]() -> GameWindowBase& {
        auto& w = game_->windows.Get<UnchainRelationWnd>();
        for (auto [id, name] : {std::pair{501, "阿青"}, std::pair{502, "石头"}}) {
            const auto r = MasterRecord(
                14, Payload().i32(id).i32(5201).field(name, 12).field("张师傅", 12));
            RelationEntry e;
            if (ReadRelationEntry(RecordReader::ForRecord(r.data(), r.size()), e))
                w.OnRelationListed(game_->stores.relations.AddRelation(e));
        }
        w.Show(true);
        return w;
    };
    // The record must reach the store before OnGourdChanged, which carries no data itself.
    auto gourd = [this]() -> GameWindowBase& {
        auto& w = game_->windows.Get<GourdWnd>();
        const Payload p = Payload().i32(1).i32(2).i32(1).i32(1).i32(1002).field("青青", 12);
        GourdRecord g;
        if (ReadGourdRecord(RecordReader(p.bytes.data(), p.bytes.size()), g)) game_->stores.gourd.Apply(g);
        w.OnGourdChanged();
        w.Show(true);
        return w;
    };
    // The tag pointer is always null and serves for its type alone, which lets callers pick the
    // window class without template syntax on a lambda.
    auto shown = [this](auto* tag) -> GameWindowBase& {
        using W = std::remove_pointer_t<decltype(tag)>;
        auto& w = game_->windows.Get<W>();
        w.Show(true);
        return w;
    };
    // Where a caption is centred, its x is worked out: 71 + (169 - 56) / 2 is 71 + 56 = 127, with
    // 56 pixels for eight bytes of text at 7 pixels each.
    const Case cases[] = {
        {"declaration caption", [&]() -> GameWindowBase& { return shown((DeclarationWnd*)nullptr); }, 121, 15,
         "修改宣言"},
        {"declaration title label", [&]() -> GameWindowBase& { return shown((DeclarationWnd*)nullptr); }, 34, 50,
         "标题"},
        {"separation caption", unchain, 113, 18, "解除师徒关系"},
        {"separation master label", unchain, 30, 55, "当前师傅:"},
        {"separation master name", unchain, 100, 55, "张师傅"},
        {"separation apprentices label", unchain, 30, 78, "当前徒弟:"},
        {"separation second apprentice", unchain, 30, 116, "石头"},
        {"gourd status", gourd, 27, 33, "已被领取"},
        {"gourd carrier", gourd, 17, 81, "青青"},
        {"find caption",
         [this]() -> GameWindowBase& {
             // Opened by mode rather than merely shown, because the expected caption belongs to
             // the add-friend mode.
             auto& w = game_->windows.Get<FindWnd>();
             w.OpenWithMode(FindWnd::kAddFriend);
             return w;
         },
         60, 12, "添加好友"},
        {"find name label", [&]() -> GameWindowBase& { return shown((FindWnd*)nullptr); }, 17, 42,
         "请输入查询的名称"},
        {"friend filter caption", [&]() -> GameWindowBase& { return shown((FindFriendWnd*)nullptr); }, 62, 17,
         "查询好友"},
        {"merit caption", [&]() -> GameWindowBase& { return shown((MeritWnd*)nullptr); }, 71 + (169 - 56) / 2, 18,
         "领取奖励"},
        {"apprentice reward caption", [&]() -> GameWindowBase& { return shown((ApprenticeRewardWnd*)nullptr); },
         71 + (169 - 56) / 2, 18, "领取奖励"},
        {"bulletin caption", [&]() -> GameWindowBase& { return shown((OnLineMsgWnd*)nullptr); }, 170, 18,
         "澜岳告示"},
        {"system messages caption", [&]() -> GameWindowBase& { return shown((SysMsgWnd*)nullptr); }, 183, 14,
         "信息查看"},
        {"GM help caption", [&]() -> GameWindowBase& { return shown((GmHelpWnd*)nullptr); }, 170, 18,
         "GM求助频道"},
        {"auto reply caption", [&]() -> GameWindowBase& { return shown((AutoReplyWnd*)nullptr); }, 28, 17,
         "自动回复"},
        {"chat title",
         [this]() -> GameWindowBase& {
             // The name goes in already converted while the expected title is converted as a
             // whole, so the two agree when the window converts its own words and leaves the name
             // alone.
             auto& w = game_->windows.Get<ChatWnd>();
             // Friend names are kept in display form, as the friend list receives them.
             w.OpenWith(9, ToDisplayText("青青"));
             return w;
         },
         80, 20, "与青青聊天中"},
    };
    int showing = 0;  // cases whose text a second conversion changes
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game per case keeps relations, gourd data and open windows of the previous case
        // out of the picture. The request table is bound to a game, so it is rebuilt right after.
        game_ = std::make_unique<WinGame>();
        social_ = std::make_unique<TableSocialRequests>(*game_);
        g_WinGame = game_.get();
        ActiveWindowStack().Clear();
        // On before the window opens, because names are converted while opening, and off again
        // once all three canvases are drawn, so they share one setting.
        SetTraditionalDisplay(true);
        GameWindowBase& w = c.open();
        WCanvas drawn(800, 600);
        w.Draw(&drawn);
        // Draws the text at the window's screen position with the same fonts, on an otherwise
        // empty canvas, so pixel positions compare directly.
        auto alone = [&](int times) {
            auto canvas = std::make_unique<WCanvas>(800, 600);
            DrawShownPlainText(canvas.get(), fonts_, w.x + c.x, w.y + c.y, Converted(c.text, times).c_str(),
                               0xFFFFFF);
            return canvas;
        };
        const auto once = alone(1), twice = alone(2);
        SetTraditionalDisplay(false);
        // The compared box starts one pixel above and left of the text and allows 7 pixels a byte
        // plus 4: a four-byte label gets 32 columns and 16 rows.
        const int x0 = w.x + c.x - 1, y0 = w.y + c.y - 1;
        const int x1 = x0 + 7 * static_cast<int>(std::strlen(c.text)) + 4, y1 = y0 + 16;
        // The text's full-white pixels, whatever the window's picture lays around them.
        auto whites = [&](WCanvas& canvas) {
            // Positions are stored as row * 800 + column, in scan order, so comparing two lists
            // compares both the shape and the place of the text.
            std::vector<int> at;
            for (int py = y0; py < y1; ++py)
                for (int px = x0; px < x1; ++px)
                    if (canvas.GetPixel(px, py) == 0xFFFF) at.push_back(py * 800 + px);
            return at;
        };
        const auto expected = whites(*once);
        // Two empty lists would compare equal, so the reference itself must contain some text.
        EXPECT_GT(expected.size(), 10u) << "the text is drawn";
        EXPECT_EQ(whites(drawn), expected) << "the window draws the text converted once";
        if (whites(*twice) != expected) ++showing;
    }
    // Some texts look the same after a second conversion. With 19 cases the bound is 19 / 2 = 9,
    // so at least ten must be able to tell.
    EXPECT_GT(showing, static_cast<int>(std::size(cases)) / 2) << "most cases can show a second conversion";
}

}  // namespace
