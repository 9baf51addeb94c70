#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/colorcode.h"
#include "core/colortext.h"
#include "engine/wcanvas.h"
#include "engine/wprim.h"
#include "support/tempdir.h"
#include "ui/chatedit.h"
#include "ui/chatlog.h"
#include "ui/fontcache.h"
#include "ui/linktag.h"
#include "ui/logline.h"
#include "ui/messagelog.h"
#include "ui/tooltip.h"

namespace {

// Everything a log line can hold, drawn with the sample game's emotes: the drawing must
// stay inside its buffers and keep the view rules.
const char* const kRich[] = {
    "#89\x1bR红色 \t+7,[名字]=7\t- 说：#00你好 \x1b[下划线\x1b] ^vip*G绿色 \t*255,[剑]=1,2,3\t/",
    "#03 raised \t#0,[门]=1,20,30\t/ \x1b[1;33myellow\x1b[2;37;0m back \x1bp kept \x1b",
    "\t*1,[cut",
};

TEST(LogDrawTest, RichLinesDrawInBothLogs) {
    EmoteTable emotes;
    {
        ScopedCwd cwd(ZV_GAME_DIR);
        emotes.Load();
    }
    WCanvas canvas(800, 600);
    MessageLogBox msg(nullptr, 24, 64, 300, 80, &emotes);
    msg.SetCapacity(4, 300);
    msg.fade = 1;
    ChatLogBox chat(nullptr, 0, 400, 400, 160, &emotes);
    chat.SetCapacity(300, 300);
    chat.SetTopLine(8);
    for (int round = 0; round < 20; ++round) {
        for (const char* t : kRich) {
            msg.AddText(t);
            chat.AddMessage(t, round);
        }
        emotes.Step();
        EXPECT_EQ(msg.Draw(&canvas), 0);
        EXPECT_EQ(chat.Draw(&canvas), 0);
        EXPECT_EQ(chat.DrawAt(&canvas, 3, 4), 1);
        EXPECT_EQ(msg.DrawAt(&canvas, 1, 1), 1);
        canvas.EndFrame();
    }
    chat.viewLock = 1;
    chat.ScrollUp();
    chat.ScrollUp();
    EXPECT_EQ(chat.Draw(&canvas), 0);
    EXPECT_EQ(ChatLogBox().Draw(&canvas), 1);  // an empty log
    EXPECT_GT(chat.VisibleLength((chat.RingEnd() + 299) % 300), 0);
}

// The chat box's lines drawn from kept pictures against the same lines glyph by glyph: the
// same picture for plain, coloured, double-byte and long lines, lines with links (names,
// items, places, one left open), text between emotes, the text a picture cannot hold
// (underline, a '#' that is no emote), over a translucent box, and again after the box's colour, shadow or place changed, or its
// lines scrolled.
TEST(LogDrawTest, ChatLinesFromKeptPicturesMatchGlyphByGlyph) {
    EmoteTable emotes;
    {
        ScopedCwd cwd(ZV_GAME_DIR);
        emotes.Load();
    }
    const char* const lines[] = {
        "plain text",
        "双字节的中文文字",
        "\x1bR红色\x1bG green \x1b[1;33myellow\x1b[2;37;0m back",
        "a long line of text that runs well past sixty-four pixels 这是一行很长的文字",
        "#03 raised and #89 channel",
        "\t+7,[名字]=7\t- 说：你好",
        "\t+65280,name=b=9\t- \x1bR says \t*255,[剑]=1,2,3\t/ and \t#16711680,[门]=1,20,30\t$",
        "open \t*1,[cut",
        "#94\t+5020,[路人20]=5020\t-：#03今天天气真好 #89",
        "#92[部落]\x1bG\t+5031,[路人31]=5031\t-：#03#03 今晚 #03\x1b[下划线\x1b] #94 after",
        "# not an emote #94 but #x is text",
        "\x1b[下划线\x1b] after",
        "",
        "trailing escape \x1b",
    };
    struct Change {
        const char* name;
        uint32_t colour;
        uint8_t shadow;
        int dx, dy, scrolls;
    };
    const Change changes[] = {
        {"first", 0xFFFFFF, 1, 0, 0, 0},
        {"again", 0xFFFFFF, 1, 0, 0, 0},
        {"another colour", 0x00FF00, 1, 0, 0, 0},
        {"no shadow", 0x00FF00, 0, 0, 0, 0},
        {"moved", 0x00FF00, 0, 7, -3, 0},
        {"scrolled", 0xFFFFFF, 1, 0, 0, 1},
    };
    WCanvas stamped(800, 600), byGlyph(800, 600);
    ChatLogBox boxes[2] = {ChatLogBox(nullptr, 10, 300, 500, 200, &emotes), ChatLogBox(nullptr, 10, 300, 500, 200, &emotes)};
    for (ChatLogBox& box : boxes) {
        box.SetCapacity(300, 300);
        box.SetTopLine(12);
        for (int round = 0; round < 2; ++round)
            for (const char* t : lines) box.AddMessage(t, 0);
    }
    WBox veil(300, 120, 0x001F);
    veil.SetUserData(120);
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        for (int k = 0; k < 2; ++k) {
            WCanvas& canvas = k == 0 ? stamped : byGlyph;
            ChatLogBox& box = boxes[k];
            box.colour = c.colour;
            box.shadow = c.shadow;
            if (c.scrolls > 0) {
                box.viewLock = 1;
                box.ScrollUp();
            }
            SetTextStamps(k == 0);
            canvas.SetPos(40, 330)->Draw(&veil, kDrawAlpha);
            box.DrawAt(&canvas, c.dx, c.dy);
            canvas.Clear(0x4208);
            canvas.EndFrame();
        }
        SetTextStamps(true);
        const std::vector<uint16_t> a(stamped.Pixels(), stamped.Pixels() + 800 * 600);
        const std::vector<uint16_t> b(byGlyph.Pixels(), byGlyph.Pixels() + 800 * 600);
        EXPECT_TRUE(a == b);
        EXPECT_NE(std::count(b.begin(), b.end(), uint16_t{0x4208}), 800 * 600);  // the lines show
    }
}

// The box notes where each shown line found its kept pictures: a ring slot written again
// by a new message, another colour or font, and the pictures dropped by other lines in
// between must each show the new picture the next frame, as the glyphs drawn one by one do.
TEST(LogDrawTest, ChatLinesNotedPicturesFollowTheirSlotsTextColourFontAndDrops) {
    EmoteTable emotes;
    {
        ScopedCwd cwd(ZV_GAME_DIR);
        emotes.Load();
    }
    WFont* font = LogFont();
    ASSERT_NE(font, nullptr);
    WCanvas stamped(800, 600), byGlyph(800, 600), scratch(800, 100);
    ChatLogBox boxes[2] = {ChatLogBox(nullptr, 10, 300, 500, 200, &emotes), ChatLogBox(nullptr, 10, 300, 500, 200, &emotes)};
    for (ChatLogBox& box : boxes) {
        box.SetCapacity(4, 300);  // four slots: every new message writes over a shown one
        box.SetTopLine(12);
    }
    std::vector<std::vector<uint16_t>> seen;
    const auto frame = [&](const char* what, bool mustBeNew) {
        SCOPED_TRACE(what);
        for (int k = 0; k < 2; ++k) {
            WCanvas& canvas = k == 0 ? stamped : byGlyph;
            SetTextStamps(k == 0);
            boxes[k].Draw(&canvas);
            canvas.Clear(0x4208);
            canvas.EndFrame();
        }
        SetTextStamps(true);
        const std::vector<uint16_t> a(stamped.Pixels(), stamped.Pixels() + 800 * 600);
        const std::vector<uint16_t> b(byGlyph.Pixels(), byGlyph.Pixels() + 800 * 600);
        EXPECT_TRUE(a == b);
        if (mustBeNew) { EXPECT_TRUE(std::find(seen.begin(), seen.end(), a) == seen.end()); }
        seen.push_back(a);
    };
    const auto add = [&](const char* text) {
        for (ChatLogBox& box : boxes) box.AddMessage(text, 0);
    };
    add("first line");
    add("second #03 line with an emote");
    frame("two lines", true);
    frame("again", false);
    for (int n = 0; n < 6; ++n) {
        const std::string text = "message " + std::to_string(n) + " 中文 #89 tail " + std::to_string(n * 7);
        add(text.c_str());
        frame(text.c_str(), true);
    }
    for (ChatLogBox& box : boxes) box.colour = 0x00FF00;
    frame("another colour", true);
    for (ChatLogBox& box : boxes) box.SetFont(PlainFontDesc(14, kFwNormal, false));
    frame("another font", true);
    for (ChatLogBox& box : boxes) box.SetFont(PlainFontDesc(12, kFwNormal, false));
    frame("the font back", false);
    // Other lines fill the kept pictures until the box's are dropped.
    LogDrawStyle style;
    style.dialect = &ChatLogColors();
    for (int n = 0; n < 400; ++n) {
        const std::string text = "filler " + std::to_string(n);
        DrawLogLine(&scratch, font, &emotes, text.c_str(), text.size(), 0, 10, style);
    }
    scratch.EndFrame();
    frame("after the drops", false);
    add("the last line");
    frame("the last line", true);
}

// Lines of emotes and text drawn straight, with pens the emotes carry off the column grid
// (wide or narrow emote advances, the grid kept or not, with and without shadow): the
// kept pictures of the runs between the emotes give the glyph walk's picture and columns.
TEST(LogDrawTest, TextBetweenEmotesFromKeptPicturesMatchesGlyphByGlyph) {
    EmoteTable emotes;
    {
        ScopedCwd cwd(ZV_GAME_DIR);
        emotes.Load();
    }
    WFont* font = LogFont();
    ASSERT_NE(font, nullptr);
    const char* const lines[] = {
        "#94\t+5020,[路人20]=5020\t-：#03今天天气真好 #89",
        "ab#03cd#03\x1bRef #90 \t*255,[剑]=1,2,3\t/ 双字节",
        "#03#03#03 end #94il.,;:'|! ij",
    };
    struct Case {
        const char* name;
        int emoteAdvance;
        bool grid, shadow;
    } cases[] = {{"wide emotes", 61, true, true}, {"narrow emotes", 20, true, false},
                 {"frame widths", 0, true, true},  {"no grid", 61, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogDrawStyle style;
        style.dialect = &ChatLogColors();
        style.defaultColour = 0xC0FFC0;
        style.shadow = c.shadow;
        style.gridFromLeft = c.grid;
        style.emoteAdvance = c.emoteAdvance;
        WCanvas canvases[2] = {WCanvas(800, 200), WCanvas(800, 200)};
        int cols[2][3] = {};
        for (int k = 0; k < 2; ++k) {
            SetTextStamps(k == 0);
            for (int frame = 0; frame < 2; ++frame) {
                for (int l = 0; l < 3; ++l)
                    cols[k][l] = DrawLogLine(&canvases[k], font, &emotes, lines[l], strlen(lines[l]), 13, 30 + 50 * l, style);
                canvases[k].Clear(0x4208);
                canvases[k].EndFrame();
            }
        }
        SetTextStamps(true);
        for (int l = 0; l < 3; ++l) EXPECT_EQ(cols[0][l], cols[1][l]) << l;
        const std::vector<uint16_t> a(canvases[0].Pixels(), canvases[0].Pixels() + 800 * 200);
        const std::vector<uint16_t> b(canvases[1].Pixels(), canvases[1].Pixels() + 800 * 200);
        EXPECT_TRUE(a == b);
    }
}

TEST(LogDrawTest, EditBoxesAndTooltipDraw) {
    WCanvas canvas(800, 600);
    ChatEditBox line(nullptr, 10, 570, 400, 16);
    line.focus = 1;
    char link[64];
    ItemChatLink(link, sizeof link, 0x00FF00, "宝剑", 1, 2);
    line.InsertText("你好 ");
    line.InsertText(link);
    line.OnChar(1, 0);
    for (int k = 0; k < 6; ++k) line.Draw(&canvas);
    EXPECT_EQ(line.DrawAt(&canvas, 2, 2), 1);
    MultiLineEditBox area(nullptr, 10, 10, 120, 60);
    area.focus = 1;
    area.SetText("第一行^N second line that wraps around^N三");
    for (int k = 0; k < 6; ++k) area.Draw(&canvas);
    area.DrawAt(&canvas, 5, 5);
    TooltipBox tip(nullptr, 0, 0, 0, 0);
    tip.SetText("\x1bYhint\nsecond line");
    tip.Pin(300, 300, 400, 1);
    tip.Draw(&canvas);
    int r[4] = {};
    tip.DrawDescription(r, &canvas, 100, 100, "desc\nmore", 0, 1, true);
    EXPECT_EQ(r[0], 100);
    tip.DrawColumnsText(&canvas, "a\nb\n", 18);
    canvas.EndFrame();
}

}  // namespace
