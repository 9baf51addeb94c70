// The popup menu: frame width from the longest entry, a full menu of 30 entries, the
// strict hit bounds, clicks that close, the cursor modes a menu keeps, placement at the
// edges of the surface, and the registry of menus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/tcimage.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "support/tempdir.h"
#include "support/screenparts.h"
#include "ui/gamewindow.h"
#include "ui/inputcount.h"
#include "ui/popupmenu.h"
#include "ui/scrollbar.h"
#include "uifixture.h"

namespace {


class MenuWnd : public GameWindowBase {
public:
    MenuWnd() : GameWindowBase(0, 0, 300, 200) { shown = 1; }
    void OnEntry(int value, int) { ran.push_back(value); }
    void OnMenuHover(int, int point) { hovers.push_back(point); }
    std::vector<int> ran;
    std::vector<int> hovers;
};

constexpr uint16_t kFrame = 0x8410;

class PopupMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        uitest::Members members;
        for (int set = 1; set <= 2; ++set)
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    members.push_back({"menu/share/hole/" + std::to_string(set) + "/" + std::to_string(r) +
                                           std::to_string(c) + ".tcb",
                                       uitest::Tcb(10, 10, kFrame)});
        members.push_back({"menu/share/arrowhead/arrhead.tcb", uitest::Tcb(6, 9, 0xFFE0)});
        members.push_back({"menu/share/newbutton.tca", uitest::Tca(4, 64, 22, 0x3186)});
        game.WritePack("menu/share.dat", members);
        game.Register("menu/share.dat");
    }
    // A menu of n entries "e0" .. with callbacks running their index + 100.
    std::unique_ptr<PopupMenu> Menu(int n, int style = 1) {
        auto m = std::make_unique<PopupMenu>(&wnd, style);
        for (int i = 0; i < n; ++i) {
            m->entryCallbacks[m->count] = {WindowThunk<MenuWnd, &MenuWnd::OnEntry>, 0};
            m->values[m->count] = 100 + i;
            EXPECT_EQ(m->AddItem(("e" + std::to_string(i)).c_str(), 0), 1);
        }
        return m;
    }
    uitest::GameFolder game;
    MenuWnd wnd;
};

}  // namespace

TEST_F(PopupMenuTest, WidthGrowsWithTheLongestEntryInPieces) {
    auto m = Menu(0);
    struct Case {
        const char* text;
        int width, across;
    };
    const Case cases[] = {
        {"123456789012", 100, 10},            // 10 + 8 x 10 >= 84, then the right piece
        {"short", 100, 10},                   // a shorter entry changes nothing
        {"1234567890123456", 130, 13},        // 112 -> 120, + 10
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m->AddItem(c.text, 0), 1);
        EXPECT_EQ(m->width, c.width) << c.text;
        EXPECT_EQ(m->piecesAcross, c.across) << c.text;
        EXPECT_EQ(m->HighlightBar().GetW(), c.width - 6);
        EXPECT_EQ(m->HighlightBar().GetH(), 14);
    }
    // Entry texts keep at most 99 bytes.
    std::string longText(300, 'x');
    m->AddItem(longText.c_str(), 1);
    EXPECT_EQ(std::string(m->Text(3)).size(), 99u);
    EXPECT_EQ(m->arrows[3], 1);
    // Frame rows: one top piece, middle pieces past the rows, then the bottom.
    EXPECT_EQ(m->piecesDown, 8);  // 60 > 3 rows x 18 after six pieces, + 2
}

// A menu holding all 30 entries opens, highlights, draws and runs its entries like any
// other; only a 31st entry is refused.
TEST_F(PopupMenuTest, AFullMenuOfThirtyEntriesWorks) {
    auto m = Menu(PopupMenu::kMaxEntries);
    EXPECT_EQ(m->AddItem("one more", 0), 0);
    EXPECT_EQ(m->Count(), 30);
    EXPECT_EQ(m->Show(20, 10), 1);
    EXPECT_TRUE(m->IsOpen());
    const int lastRowY = 10 + 29 * 18 + 5;
    EXPECT_EQ(m->OnMouseMove(0, P(30, lastRowY)), 30);
    WCanvas canvas(800, 600);
    m->Draw(&canvas);
    canvas.EndFrame();
    EXPECT_EQ(canvas.GetPixel(20, 10), kFrame);
    EXPECT_EQ(m->OnClick(1, P(30, lastRowY)), 1);
    ASSERT_EQ(wnd.ran.size(), 1u);
    EXPECT_EQ(wnd.ran[0], 129);
    EXPECT_FALSE(m->IsOpen());
    EXPECT_EQ(m->clicked, 1);
}

TEST_F(PopupMenuTest, HitBoundsAreStrict) {
    auto m = Menu(3);
    m->Show(100, 50);  // width 30 (one byte entries fit the first pieces), rows 50 .. 104
    ASSERT_EQ(m->width, 30);
    struct Case {
        const char* what;
        int x, y, result;
    };
    const Case cases[] = {
        {"left edge", 100, 60, 0},  {"inside first row", 101, 51, 1}, {"top edge", 110, 50, 0},
        {"last row", 110, 103, 3},   {"bottom edge", 110, 104, 0},    {"right edge", 130, 60, 0},
        {"just inside right", 129, 60, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m->OnMouseMove(0, P(c.x, c.y)), c.result) << c.what;
        EXPECT_EQ(m->highlight, c.result > 0 ? 1 : 0) << c.what;
        EXPECT_EQ(m->hovered, c.result - 1) << c.what;
    }
}

TEST_F(PopupMenuTest, AClickAfterTheMouseLeftOnlyCloses) {
    auto m = Menu(3);
    m->Show(100, 50);
    m->OnMouseMove(0, P(110, 60));
    m->OnMouseMove(0, P(300, 300));
    EXPECT_EQ(m->OnClick(1, P(300, 300)), 0);
    EXPECT_FALSE(m->IsOpen());
    EXPECT_TRUE(wnd.ran.empty());
    // Closed: moves report -3 and clicks do nothing.
    EXPECT_EQ(m->OnMouseMove(0, P(110, 60)), -3);
    EXPECT_EQ(m->OnClick(1, P(110, 60)), 0);
    // An entry without a callback closes the menu and runs nothing.
    m->Show(100, 50);
    m->entryCallbacks[1] = {};
    m->OnMouseMove(0, P(110, 70));
    EXPECT_EQ(m->OnClick(1, P(110, 70)), 0);
    EXPECT_FALSE(m->IsOpen());
    EXPECT_TRUE(wnd.ran.empty());
}

// The press picks the row under it whatever the last move the menu saw: a move that went
// elsewhere, one made before the menu opened, or one over another row.
TEST_F(PopupMenuTest, APressRunsTheRowUnderItWhateverTheLastMove) {
    struct Case {
        const char* what;
        bool moveBeforeOpening;
        int moveX, moveY;  // the last move the menu saw; none when moveX < 0
        int pressY, ran;
    };
    const Case cases[] = {
        {"no move at all", false, -1, -1, 90, 102},
        {"the opening press's move only", true, 100, 50, 70, 101},
        {"a move over another row", false, 110, 55, 90, 102},
        {"a move off the menu", false, 300, 300, 55, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wnd.ran.clear();
        auto m = Menu(3);
        if (c.moveBeforeOpening) m->OnMouseMove(0, P(c.moveX, c.moveY));
        m->Show(100, 50);
        if (!c.moveBeforeOpening && c.moveX >= 0) m->OnMouseMove(0, P(c.moveX, c.moveY));
        EXPECT_EQ(m->OnClick(1, P(110, c.pressY)), 1);
        EXPECT_EQ(wnd.ran, std::vector<int>{c.ran});
        EXPECT_FALSE(m->IsOpen());
    }
}

TEST_F(PopupMenuTest, HoverCallbackFiresOncePerNewPositionWhileTheOwnerRectIsSet) {
    auto m = Menu(3);
    m->hoverCallback = {WindowThunk<MenuWnd, &MenuWnd::OnMenuHover>, 0};
    m->Show(100, 50);
    m->OnMouseMove(0, P(110, 60));
    EXPECT_TRUE(wnd.hovers.empty());  // no owner rectangle yet
    m->SetOwnerRect(0, 0, 300, 200);
    m->OnMouseMove(0, P(110, 61));
    m->OnMouseMove(0, P(110, 61));
    m->OnMouseMove(0, P(111, 61));
    m->OnMouseMove(0, P(500, 61));  // off the menu
    ASSERT_EQ(wnd.hovers.size(), 2u);
    EXPECT_EQ(static_cast<uint32_t>(wnd.hovers[1]), P(111, 61));
}

TEST_F(PopupMenuTest, TargetedCursorModesSurviveAMoveOverAMenu) {
    auto m = Menu(2);
    m->Show(10, 10);
    struct Case {
        CursorMode mode;
        bool cancelled;
    };
    const Case cases[] = {{CursorMode::kTrade, false},    {CursorMode::kPickUp, true},  {CursorMode::kTargeted, false},
                          {CursorMode::kGiveStart, false}, {CursorMode::kGiveEnd, true}, {CursorMode::kNormal, true}};
    for (const Case& c : cases) {
        ScreenParts().cursor.SetMode(c.mode);
        ScreenParts().cursor.cancelCount = 0;
        m->OnMouseMove(0, P(15, 15));
        EXPECT_EQ(ScreenParts().cursor.cancelCount, c.cancelled ? 1 : 0) << ToInt(c.mode);
        // The quantity dialog and the layout tool follow the same rule.
        ScreenParts().cursor.SetMode(c.mode);
        ScreenParts().cursor.cancelCount = 0;
        CancelUntargetedCursorMode();
        EXPECT_EQ(ScreenParts().cursor.cancelCount, c.cancelled ? 1 : 0) << ToInt(c.mode);
    }
}

namespace {
// The contrast ratio of two colours by their relative luminance (sRGB).
double Luminance(uint32_t rgb) {
    auto channel = [](uint32_t v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) + 0.0722 * channel(rgb & 0xFF);
}
double Contrast(uint32_t a, uint32_t b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
}  // namespace

TEST_F(PopupMenuTest, GoldAndBlueEntriesTakeTheirColoursInStyleOne) {
    auto one = Menu(0, 1);
    auto two = Menu(0, 2);
    for (PopupMenu* m : {one.get(), two.get()}) {
        m->AddItem("金色", 0);
        m->AddItem("蓝色", 0);
        m->AddItem("红色", 0);
    }
    EXPECT_EQ(one->EntryColour(0), 0xFFFF00u);
    const uint32_t blue = one->EntryColour(1);
    EXPECT_GT(blue & 0xFF, std::max((blue >> 16) & 0xFF, (blue >> 8) & 0xFF)) << "still a blue";
    EXPECT_EQ(one->EntryColour(2), 0xF8F0C7u);
    EXPECT_EQ(two->EntryColour(0), 0xF8F0C7u);
    EXPECT_EQ(two->EntryColour(1), 0xF8F0C7u);
    // Readable on the style-one fill of the sample game's menu frame (40, 36, 50).
    EXPECT_GE(Contrast(blue, 0x282432), 4.5);
    EXPECT_GE(Contrast(one->EntryColour(0), 0x282432), 4.5);
}

// The menu opens where it is asked, also against the edges of the 800 x 600 surface: the
// canvas clips what lies outside and the hit test and rows follow the stored point.
TEST_F(PopupMenuTest, PlacementAtTheSurfaceEdges) {
    struct Case {
        const char* what;
        int x, y;
    };
    const Case cases[] = {
        {"top-left corner", 0, 0},
        {"right edge", 790, 100},
        {"bottom edge", 300, 590},
        {"bottom-right corner", 799, 599},
        {"beyond the surface", 850, 640},
        {"negative", -20, -10},
    };
    for (const Case& c : cases) {
        auto m = Menu(4);
        m->Show(c.x, c.y);
        EXPECT_EQ(m->openX, c.x);
        EXPECT_EQ(m->openY, c.y);
        EXPECT_EQ(m->OnMouseMove(0, P(c.x + 5, c.y + 18 * 2 + 3)), 3) << c.what;
        WCanvas canvas(800, 600);
        m->Draw(&canvas);
        canvas.EndFrame();
        if (c.x >= 0 && c.x < 800 && c.y >= 0 && c.y < 600) {
            EXPECT_EQ(canvas.GetPixel(c.x, c.y), kFrame) << c.what;
        }
        if (c.x > 0 && c.y > 0 && c.x < 800 && c.y < 600) {
            EXPECT_EQ(canvas.GetPixel(c.x - 1, c.y - 1), 0) << c.what;
        }
    }
}

TEST_F(PopupMenuTest, RegistryKeepsOrderAndIndices) {
    const int base = PopupMenuCount();
    auto a = Menu(1);
    auto b = Menu(1);
    auto c = Menu(1);
    EXPECT_EQ(PopupMenuCount(), base + 3);
    EXPECT_EQ(c->RegistryIndex(), base + 2);
    b.reset();
    EXPECT_EQ(PopupMenuCount(), base + 2);
    EXPECT_EQ(c->RegistryIndex(), base + 1);
    EXPECT_EQ(PopupMenuAt(base + 1), c.get());
    a.reset();
    c.reset();
    EXPECT_EQ(PopupMenuCount(), base);
    auto d = Menu(1);
    EXPECT_EQ(PopupMenuCount(), base + 1);
    EXPECT_EQ(d->RegistryIndex(), base);
    // The game screen's walk: the last open menu of a visible owner takes the press.
    auto e = Menu(2);
    d->Show(0, 0);
    e->Show(0, 0);
    EXPECT_EQ(OfferPopupMenusMove(0, P(5, 5)), 1);
    EXPECT_EQ(OfferPopupMenusClick(1, P(5, 5)), 1);
    EXPECT_FALSE(e->IsOpen());
    EXPECT_TRUE(d->IsOpen());
    wnd.shown = 0;
    EXPECT_EQ(OfferPopupMenusClick(1, P(5, 5)), 0);
    EXPECT_TRUE(d->IsOpen());
    // Beyond 49 menus the registry takes no more, and the menus still work alone.
    std::vector<std::unique_ptr<PopupMenu>> many;
    while (PopupMenuCount() < PopupMenu::kRegistrySize) many.push_back(Menu(1));
    auto extra = Menu(1);
    EXPECT_EQ(extra->RegistryIndex(), -1);
    EXPECT_EQ(extra->Show(0, 0), 1);
    many.clear();
    extra.reset();
    EXPECT_EQ(PopupMenuCount(), base + 2);
}

TEST_F(PopupMenuTest, ClearEmptiesEntriesButKeepsRowHeightAndArrows) {
    auto m = Menu(3);
    m->rowHeight = 17;
    m->arrows[0] = 1;
    m->Show(5, 5);
    m->Clear();
    EXPECT_EQ(m->Count(), 0);
    EXPECT_EQ(m->width, 0);
    EXPECT_FALSE(m->IsOpen());
    EXPECT_EQ(m->entryCallbacks[0].fn, nullptr);
    EXPECT_EQ(m->values[2], 1);
    EXPECT_EQ(m->rowHeight, 17);
    EXPECT_EQ(m->arrows[0], 1);
}

// The sample game's shared pack holds what the menus, scroll bars and trees load.
TEST(SampleGameLists, SharedPackServesTheControls) {
    ScopedCwd cwd(ZV_GAME_DIR);
    ASSERT_EQ(WFile::OpenDataFile("menu/share.dat"), 0);
    {
        GameWindowBase wnd(0, 0, 300, 200);
        for (int style : {1, 2}) {
            PopupMenu m(&wnd, style);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) EXPECT_TRUE(m.Piece(r, c).IsLoaded()) << style << r << c;
            EXPECT_TRUE(m.Arrowhead().IsLoaded());
        }
        ScrollBar bar(&wnd, 0, 0, 10, 193, "menu/share/scroll.tca", ScrollBar::kVertical, nullptr);
        ASSERT_NE(bar.GetAnimation(), nullptr);
        EXPECT_GE(bar.GetAnimation()->frameCount, 3);
        bar.SetRange(10);
        EXPECT_EQ(bar.GetTravel(), 27);
        TcaAnimation expander;
        ASSERT_EQ(expander.Load("menu/share/addsub.tca"), 0);
        EXPECT_EQ(expander.frameCount, 3);
        VThumbSlider slider(&wnd, 630, 125, 22, 362, "menu/share/scroll2.tca");
        EXPECT_GT(slider.thumbHeight, 0);
    }
    WFile::CloseDataFile("menu/share.dat");
}
