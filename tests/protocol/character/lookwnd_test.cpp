// The equipment view of another player: message 86 in its short and long forms (the
// player's words, the nine items, the two looks), cut and oversized records, the turning
// figure, the mouse, and a bounded random run of records.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/appfonts.h"
#include "core/appsound.h"
#include "core/itemquality.h"
#include "charfixture.h"
#include <random>
#include "ui/tooltip.h"
#include "wnd/character/lookwnd.h"

using charfix::At;
using charfix::Rec;

namespace {

class LookWndTest : public charfix::CharWindowTest {
protected:
    LookWnd& Look() { return game_->windows.Get<LookWnd>(); }
    LookWnd* Existing() { return game_->windows.Find<LookWnd>(); }
    static Rec Player(const std::string& words) { return std::move(Rec(MessageType::kLookData).U8(LookMessage::kPlayer).Text(words)); }
    static Rec Item(uint8_t sub, int32_t picture, int16_t count, uint8_t quality, const std::string& name,
                    const std::string& description) {
        return std::move(Rec(MessageType::kLookData).U8(sub).I32(picture).I16(count).U8(quality).Text(name, 20)
                             .Text(description));
    }
};

}  // namespace

TEST_F(LookWndTest, PlayerWordsAreSplitByTokensAndCopiedBounded) {
    struct Case {
        const char* what;
        std::string words;
        std::string name, t1, t2, t3, t4;
    };
    const std::string longWord(300, 'a');
    const Case cases[] = {
        {"five words", "Name w1 w2 w3 w4", "Name", "w1", "w2", "w3", "w4"},
        {"the part in parentheses goes", "小龙(新手) 勇士 城 无 你好", "小龙", "勇士", "城", "无", "你好"},
        {"runs of blanks, tabs and line ends", "  A\t\tB \r\n C   D\nE  ", "A", "B", "C", "D", "E"},
        {"fewer words leave the rest empty", "Only two", "Only", "two", "", "", ""},
        {"each word keeps at most its field less one", longWord + " " + longWord + " b c " + longWord,
         std::string(199, 'a'), std::string(19, 'a'), "b", "c", std::string(199, 'a')},
        {"a two-byte character is never split", "x " + std::string(18, 'k') + "\xD6\xD0", "x",
         std::string(18, 'k'), "", "", ""},
        {"words past the fifth are dropped", "a b c d e f g", "a", "b", "c", "d", "e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Look().Reset(0);
        Feed(Player(c.words).Short().size() <= 255 ? Player(c.words).Short() : Player(c.words).Long());
        LookWnd& w = Look();
        EXPECT_EQ(w.playerName, c.name);
        EXPECT_EQ(w.text1, c.t1);
        EXPECT_EQ(w.text2, c.t2);
        EXPECT_EQ(w.text3, c.t3);
        EXPECT_EQ(w.text4, c.t4);
        EXPECT_TRUE(w.IsVisible());
    }
}

TEST_F(LookWndTest, ANewPlayerEmptiesTheItemsAndTints) {
    Feed(Player("A b c d e").Long());
    Feed(Item('e', 204, 1, 1, "铁剑", "普通的铁剑。").Long());
    Feed(Rec(LongMessageType::kLookData).U8(LookMessage::kFigure).I32(10002).I16(0xF800).U8(60).U8(1).Text("hi")
             .Long());
    ASSERT_STREQ(Look().items[0].name, "铁剑");
    ASSERT_NE(Look().preview.tint[1], 0u);
    Look().Show(false);
    Feed(Player("B b c d e").Long());
    for (const LookWnd::Item& item : Look().items) {
        EXPECT_EQ(item.name[0], 0);
        EXPECT_EQ(item.picture, 0);
        EXPECT_EQ(item.count, 0);
    }
    for (int layer = 0; layer <= 8; ++layer) EXPECT_EQ(Look().preview.tint[layer], 0u) << layer;
    EXPECT_TRUE(Look().IsVisible());
}

TEST_F(LookWndTest, EveryPlayerShownSoundsTheWindowOpeningAlsoWhileItStands) {
    ClearRecentSoundEffects();
    Feed(Player("A b c d e").Long());
    Feed(Player("B b c d e").Long());
    ASSERT_TRUE(Look().IsVisible());
    const std::vector<int>& played = RecentSoundEffects();
    EXPECT_EQ(std::count(played.begin(), played.end(), kSoundWindowOpen), 2);
    ClearRecentSoundEffects();
    Look().Show(false);
    EXPECT_TRUE(RecentSoundEffects().empty()) << "hiding is silent";
}

TEST_F(LookWndTest, ItemRecordsFillTheirIndexAndLandInTheirCells) {
    for (int i = 0; i < LookWnd::kItems; ++i)
        Feed(Item(static_cast<uint8_t>('e' + i), 200 + i, static_cast<int16_t>(i + 1), static_cast<uint8_t>(i + 1),
                  "n" + std::to_string(i), "d" + std::to_string(i))
                 .Long());
    LookWnd& w = Look();
    for (int i = 0; i < LookWnd::kItems; ++i) {
        EXPECT_EQ(w.items[i].picture, 200 + i);
        EXPECT_EQ(w.items[i].count, i + 1);
        EXPECT_EQ(w.items[i].quality, i + 1);
        EXPECT_EQ(w.items[i].name, "n" + std::to_string(i));
        EXPECT_EQ(w.items[i].description, "d" + std::to_string(i));
    }
    // The cell over the weapon (item 0) is the top-left one; the helmet (1) the top-right.
    EXPECT_EQ(w.CellAt(w.x + 20, w.y + 93), 0);
    EXPECT_EQ(LookWnd::kCellItem[w.CellAt(w.x + 255, w.y + 93)], 1);
    EXPECT_EQ(w.CellAt(w.x + 19, w.y + 93), -1);
    // Without a player record nothing shows the window; 'z' and 'd' change nothing.
    EXPECT_FALSE(w.IsVisible());
    Feed(Item('z', 1, 1, 1, "zz", "zz").Long());
    Feed(Item('d', 1, 1, 1, "dd", "dd").Long());
    EXPECT_EQ(w.items[0].name, std::string("n0"));
    EXPECT_EQ(w.items[8].picture, 208);
}

TEST_F(LookWndTest, CutAndOversizedItemRecordsStayInsideTheirFields) {
    // Numbers cut off: the record is refused.
    Feed(Rec(MessageType::kLookData).U8(LookMessage::kFirstItem).I32(204).I16(1).Short());
    EXPECT_EQ(Look().items[0].picture, 0);
    // Name cut by the record's end: what arrived, no description.
    Feed(Rec(MessageType::kLookData).U8(LookMessage::kFirstItem).I32(204).I16(2).U8(3).Text("ab").Short());
    EXPECT_STREQ(Look().items[0].name, "ab");
    EXPECT_EQ(Look().items[0].description[0], 0);
    // A name filling all 20 bytes without a terminator, then a 700-byte description.
    const std::string name(20, 'N'), description(700, 'D');
    Feed(Rec(LongMessageType::kLookData).U8('f').I32(1).I16(1).U8(1).Text(name).Text(description).Long());
    EXPECT_EQ(Look().items[1].name, name);
    EXPECT_EQ(std::strlen(Look().items[1].description), 499u);
    EXPECT_EQ(Look().items[1].description[499], 0);
    // A count of 1 shows no number in the cell; 12 does (the drawing reads the count).
    Feed(Item('g', 209, 12, 7, "宝石", "x").Short());
    EXPECT_EQ(Look().items[2].count, 12);
}

TEST_F(LookWndTest, LooksSetTheFigureWithTintsInRgb888) {
    Feed(Player("A b c d e").Long());
    Feed(Rec(LongMessageType::kLookData).U8(LookMessage::kFigure).I32(10002).I16(0xFFFF).U8(60).U8(3).Text("sign")
             .Long());
    PreviewFigure& p = Look().preview;
    EXPECT_EQ(p.model, 10002);
    EXPECT_EQ(p.tint[1], 0xF8FCF8u);
    EXPECT_EQ(p.actionBase, 60);
    EXPECT_EQ(p.weaponLook, 3);
    EXPECT_STREQ(Look().text4, "sign");

    Feed(Rec(LongMessageType::kLookData).U8(LookMessage::kFullFigure).I32(11004).I16(0xF800).I16(1003).I16(0x07E0)
             .I16(7).I16(0x001F).I16(8).I16(0x0841)
             .I16(9).I16(0x8000).U8(70).U8(2).I16(0x0020).I16(0x0001).Text("full")
             .Long());
    EXPECT_EQ(p.model, 11004);
    EXPECT_EQ(p.tint[6], 0xF80000u);
    EXPECT_EQ(p.hair, 1003);
    EXPECT_EQ(p.tint[5], 0x00FC00u);
    EXPECT_EQ(p.figure.equipmentId, 7);
    EXPECT_EQ(p.tint[7], 0x0000F8u);
    EXPECT_EQ(p.figure.equipment2Id, 8);
    EXPECT_EQ(p.tint[4], 0x080808u);
    EXPECT_EQ(Look().altSet3, 9);
    EXPECT_EQ(p.tint[9], 0x800000u);
    EXPECT_EQ(p.actionBase, 70);
    EXPECT_EQ(p.weaponLook, 2);
    EXPECT_EQ(p.tint[1], 0x000400u);
    EXPECT_EQ(p.tint[3], 0x000008u);
    EXPECT_STREQ(Look().text4, "full");

    // A look cut before its numbers end changes nothing.
    Feed(Rec(MessageType::kLookData).U8(LookMessage::kFullFigure).I32(10002).I16(0).Short());
    EXPECT_EQ(p.model, 11004);
    // Its 200-byte text keeps 199 bytes.
    Feed(Rec(LongMessageType::kLookData).U8(LookMessage::kFigure).I32(10002).I16(0).U8(60).U8(1)
             .Text(std::string(400, 't')).Long());
    EXPECT_EQ(std::strlen(Look().text4), 199u);
}

TEST_F(LookWndTest, TheFigureTurnsAndTheMouseFollowsTheWindowRules) {
    Feed(Player("A b c d e").Long());
    EXPECT_EQ(TakeSounds(), std::vector<int>{kSoundWindowOpen});
    LookWnd& w = Look();
    ASSERT_GT(w.turnLeft->rect.width, 0) << "the sample game's arrows load";
    const int lx = w.x + 86 + w.turnLeft->rect.width / 2, ly = w.y + 170 + w.turnLeft->rect.height / 2;
    const int rx = w.x + 168 + w.turnRight->rect.width / 2;
    EXPECT_EQ(w.preview.direction, 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(w.OnLButtonDown(0, At(lx, ly)), 1);
    EXPECT_EQ(w.preview.direction, 0) << "eight turns to the left come round";
    w.OnLButtonDown(0, At(rx, ly));
    EXPECT_EQ(w.preview.direction, 7);
    EXPECT_EQ(TakeSounds(), std::vector<int>(9, kSoundButton));

    // The figure's area takes a press; elsewhere the window is dragged.
    EXPECT_EQ(w.OnLButtonDown(0, At(w.x + 200, w.y + 100)), 1);
    EXPECT_EQ(g_WindowDrag.window, nullptr);
    EXPECT_EQ(w.OnLButtonDown(0, At(w.x + 5, w.y + 5)), 0);
    EXPECT_EQ(g_WindowDrag.window, &w);

    // A right press on a button keeps the window, elsewhere it hides it.
    w.OnRButtonDown(0, At(lx, ly));
    EXPECT_TRUE(w.IsVisible());
    w.OnRButtonDown(0, At(w.x + 5, w.y + 5));
    EXPECT_FALSE(w.IsVisible());
}

TEST_F(LookWndTest, HoveringAnItemPinsTheTooltipToItAndTakesTheItemCursor) {
    Feed(Player("A b c d e").Long());
    Feed(Item('e', 204, 1, 1, "铁剑", "普通的铁剑。").Long());
    Feed(Item('f', 206, 1, 2, "皮帽", "").Long());
    LookWnd& w = Look();
    TooltipBox& tip = *game_->tooltip;
    // The weapon (item 0) in the top-left cell: the box hangs 60 pixels below the cell's
    // corner, centred on the cell; the window names the item, the panel copies nothing.
    EXPECT_EQ(w.OnMouseMove(0, At(w.x + 30, w.y + 100)), 1);
    EXPECT_EQ(tip.subject, 1);
    EXPECT_EQ(tip.pinned, 1);
    EXPECT_EQ(tip.anchor[0], w.y + 93 + 60);
    EXPECT_EQ(tip.anchor[1], w.y + 93 + 60);
    EXPECT_EQ(tip.anchor[2], w.x + 20 + 20);
    EXPECT_EQ(TooltipText(), "");
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kLinkHandStart);
    TooltipContent content;
    ASSERT_EQ(w.TooltipFor(1, &content), TooltipAnswer::Show);
    EXPECT_STREQ(content.text, "普通的铁剑。");
    EXPECT_EQ(content.drawer, TooltipDrawer::TextBox);
    // The helmet (item 1, top-right cell) has no description: nothing shows, not its name.
    game_->cursor.SetMode(CursorMode::kNormal);
    EXPECT_EQ(w.OnMouseMove(0, At(w.x + 230, w.y + 100)), 1);
    EXPECT_EQ(tip.subject, 2);
    EXPECT_EQ(w.TooltipFor(2, &content), TooltipAnswer::Hidden);
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kLinkHandStart);
    // An empty cell (item 8) leaves the panel its own text and the cursor its mode.
    game_->cursor.SetMode(CursorMode::kNormal);
    EXPECT_EQ(w.OnMouseMove(0, At(w.x + 125, w.y + 215)), 1);
    EXPECT_EQ(tip.subject, 9);
    EXPECT_EQ(w.TooltipFor(9, &content), TooltipAnswer::None);
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kNormal);
    EXPECT_EQ(w.TooltipFor(0, &content), TooltipAnswer::None);
    EXPECT_EQ(w.TooltipFor(10, &content), TooltipAnswer::None);
    // Off the cells a free mode is left; a held one (a skill drag) stays.
    game_->cursor.SetMode(CursorMode::kDragSkill);
    EXPECT_EQ(w.OnMouseMove(0, At(w.x + 5, w.y + 5)), 0);
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kDragSkill);
}

TEST_F(LookWndTest, NamesAreDrawnOnlyWhileAltIsHeld) {
    Feed(Player("A b c d e").Long());
    Feed(Item('e', 204, 1, 6, "铁剑", "x").Long());
    AppFonts fonts;
    if (!fonts.Create(false)) GTEST_SKIP() << "no fonts";
    g_AppFonts = &fonts;
    WCanvas plain(800, 600), named(800, 600);
    Look().Draw(&plain);
    SetKeyDown(VK_MENU, true);
    Look().Draw(&named);
    SetKeyDown(VK_MENU, false);
    g_AppFonts = nullptr;
    const LookWnd& w = Look();
    int differing = 0;
    for (int y = w.y + 93; y < w.y + 133; ++y)
        for (int x = w.x + 20; x < w.x + 64; ++x) differing += plain.GetPixel(x, y) != named.GetPixel(x, y);
    EXPECT_GT(differing, 0);
    EXPECT_EQ(ItemQualityColour(6), 0xE8240Fu);
    EXPECT_EQ(ItemQualityColour(0), 0xFFFFFFu);
}

// The player looked at: the name (without its bracket) and the words are kept, and the
// window draws neither: two players' windows look the same.
TEST_F(LookWndTest, TheNameAndWordsOfThePlayerAreKeptNotDrawn) {
    AppFonts fonts;
    if (!fonts.Create(false)) GTEST_SKIP() << "no fonts";
    g_AppFonts = &fonts;
    auto draw = [&](const std::string& words, WCanvas& canvas) {
        Feed(Player(words).Long());
        Look().Draw(&canvas);
    };
    WCanvas blank(800, 600), named(800, 600);
    draw("", blank);
    draw("侠客(新手) 勇士 新手村 无 一起去打怪吧", named);
    g_AppFonts = nullptr;
    EXPECT_STREQ(Look().playerName, "侠客");
    EXPECT_STREQ(Look().text4, "一起去打怪吧");
    int differing = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) differing += named.GetPixel(x, y) != blank.GetPixel(x, y);
    EXPECT_EQ(differing, 0);
}

// Random records of every sub-type, cut anywhere, in both forms: every field stays
// terminated inside its size.
TEST_F(LookWndTest, RandomRecordsStayInsideTheFields) {
    std::mt19937 rng(29);
    const uint8_t subs[] = {0, 'e', 'h', 'm', 0xFF, 0xFE, 'z'};
    for (int round = 0; round < 1500; ++round) {
        Rec r(86);
        r.U8(subs[rng() % sizeof subs]);
        const size_t n = rng() % 900;
        for (size_t i = 0; i < n; ++i) {
            const uint32_t v = rng();
            r.U8(v % 7 == 0 ? ' ' : v % 11 == 0 ? 0 : static_cast<uint8_t>(v >> 8));
        }
        std::vector<uint8_t> record = n + 3 <= 255 && round % 2 == 0 ? r.Short() : r.Long();
        // Cut the buffer anywhere: the length the record claims may run past it.
        record.resize(1 + rng() % record.size());
        RouteServerMessage(record.data(), record.size());
    }
    const LookWnd* w = Existing();
    ASSERT_NE(w, nullptr);
    EXPECT_LT(strnlen(w->playerName, sizeof w->playerName), sizeof w->playerName);
    EXPECT_LT(strnlen(w->text1, sizeof w->text1), sizeof w->text1);
    EXPECT_LT(strnlen(w->text2, sizeof w->text2), sizeof w->text2);
    EXPECT_LT(strnlen(w->text3, sizeof w->text3), sizeof w->text3);
    EXPECT_LT(strnlen(w->text4, sizeof w->text4), sizeof w->text4);
    for (const LookWnd::Item& item : w->items) {
        EXPECT_LE(strnlen(item.name, sizeof item.name), 20u);
        EXPECT_LT(strnlen(item.description, sizeof item.description), sizeof item.description);
    }
    WCanvas canvas(800, 600);
    game_->windows.Get<LookWnd>().Draw(&canvas);
}
