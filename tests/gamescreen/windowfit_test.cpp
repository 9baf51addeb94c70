// Every window of the game screen's table, opened in the sample game where the game puts it
// (one that shows what the server sent, with a few such records) and again after F12 has
// sent it home, fits the 800 x 600 view: what it draws (its pictures as large as they are,
// a panel hung below it included) lies inside it, no part of it lies under the summoned
// pet's panel, which the frame draws in front of the windows, its title and close button
// stay clear of the HUD's hero panel, the broadcast line and the two announcement banners,
// no two of the parts it draws overlap (a part may lie inside a holder that contains it),
// and each label fits the part it is drawn in. A window that does not show is a fault too.
// A failure names the window and the part. With ZV_SCREENSHOT_DIR set each window is also
// saved as a picture ("fit_<window>.bmp", "fit_<window>_home.bmp") to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/appfonts.h"
#include "engine/wbitmap.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "game/hudimages.h"
#include "game/hudpanels.h"
#include "game/minimap.h"
#include "gamescreen/gamescreen.h"
#include "gamescreen/windowclasses.h"
#include "model/herodata.h"
#include "model/shopstore.h"
#include "platform/charset.h"
#include "screens/quitwnd.h"
#include "support/partboxes.h"
#include "support/screenparts.h"
#include "support/shots.h"
#include "support/tempdir.h"
#include "ui/gamewindow.h"
#include "ui/inputfocus.h"
#include "world/appearance.h"
#include "wnd/guide/helptree.h"
#include "wnd/guide/helpwnd.h"
#include "wnd/guide/noticewnd.h"
#include "wnd/guide/talkwnd.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/friendwnd.h"
#include "wnd/social/orgwnd.h"
#include "wnd/trade/itemwnd.h"

namespace {

using Box = PartBox;

// What the screen shows at the top of the view: the HUD's hero panel in the top left corner
// (the sample art's hero_status picture), behind the windows; the broadcast line, which
// runs in front of them (420 x 14 from (180, 40)); and the two announcement banners, also in
// front of them: each a line of the 18-pixel bold font with its one-pixel shadow, centred in
// 470 pixels from (180, 80 + 38 n), here as wide as the widest line.
constexpr Box kHeroPanel{0, 0, 232, 68};
constexpr Box kBroadcastLine{180, 40, 420, 14};
std::vector<Box> Banners() {
    const int line = g_AppFonts->Get(kAppFont18Bold)->GetHeight() + 1;
    return {{180, 80, 470, line}, {180, 80 + 38, 470, line}};
}
// The server's notice lines as the demo town shows them for as long as the player stays:
// right-aligned on the left edge of the town's minimap picture (300 wide), 16 rows each
// from y 20, "【公告】今晚八点服务器维护" (26 bytes) and "双倍经验活动进行中" (18 bytes shown).
std::vector<Box> NoticeLines() {
    const int right = ServerNoticeRight(true, 300);
    std::vector<Box> lines;
    int y = 20;
    for (int bytes : {26, 18}) {
        lines.push_back({right - 7 * bytes, y, 7 * bytes, 16});
        y += 16;
    }
    return lines;
}

using FaultLines = std::set<std::string>;

// The rectangle of the pixels the window draws by itself, on a canvas larger than the view so
// that what it draws past the view's right and bottom edges shows too. Empty when it draws
// nothing.
Box DrawnBox(GameWindowBase& w) {
    constexpr int kW = WCanvas::kViewWidth + 300, kH = WCanvas::kViewHeight + 300;
    constexpr uint16_t kMarker = 0xF81F;  // a magenta no sample picture holds
    WCanvas canvas(kW, kH);
    w.dirty = 1;
    w.Draw(&canvas);
    // The canvas keeps what is drawn first in front: the marker goes behind the window.
    canvas.Clear(kMarker);
    const uint16_t* px = canvas.Pixels();
    int x0 = kW, y0 = kH, x1 = -1, y1 = -1;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (px[static_cast<size_t>(y) * kW + x] != kMarker) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {0, 0, 0, 0};
    return {x0, y0, x1 + 1 - x0, y1 + 1 - y0};
}

// What is wrong with the window as it stands, one line a fault (none when it fits).
FaultLines Faults(GameWindowBase& w, const Box& petPanel) {
    FaultLines out;
    auto add = [&out](const std::ostream& line) { out.insert(static_cast<const std::ostringstream&>(line).str()); };
    if (w.x < 0 || w.y < 0 || w.x + w.width > WCanvas::kViewWidth || w.y + w.height > WCanvas::kViewHeight)
        add(std::ostringstream() << "window at (" << w.x << "," << w.y << " " << w.width << "x" << w.height
                                 << ") leaves the view");
    const Box drawn = DrawnBox(w);
    if (drawn.w > 0 && !Box{0, 0, WCanvas::kViewWidth, WCanvas::kViewHeight}.Holds(drawn))
        add(std::ostringstream() << "draws (" << drawn.x << "," << drawn.y << " " << drawn.w << "x" << drawn.h
                                 << ") past the view");
    WindowParts parts;
    w.ListParts(parts);
    for (const WindowPart& p : parts) {
        const Box b{p.x, p.y, p.width, p.height};
        if (!Box{0, 0, w.width, w.height}.Holds(b)) add(std::ostringstream() << Where(p) << " leaves the window");
        // A close button or title under the broadcast line or a banner is hidden; a title
        // over the hero panel hides the hero's numbers.
        const std::string name = p.name;
        const bool mustShow = name == "close" || name == "title";
        const Box onScreen{w.x + p.x, w.y + p.y, p.width, p.height};
        if (onScreen.Overlaps(petPanel))
            add(std::ostringstream() << Where(p) << " at (" << onScreen.x << "," << onScreen.y << ") under the pet panel");
        if (mustShow && onScreen.Overlaps(kBroadcastLine)) add(std::ostringstream() << Where(p) << " under the broadcast line");
        for (const Box& banner : Banners())
            if (mustShow && onScreen.Overlaps(banner))
                add(std::ostringstream() << Where(p) << " at y " << onScreen.y << " under the banner at y " << banner.y);
        for (const Box& notice : NoticeLines())
            if (mustShow && onScreen.Overlaps(notice))
                add(std::ostringstream() << Where(p) << " at (" << onScreen.x << "," << onScreen.y
                                         << ") under the server's notice line at y " << notice.y);
        if (name == "title" && onScreen.Overlaps(kHeroPanel)) add(std::ostringstream() << Where(p) << " over the HUD's hero panel");
        if (p.textWidth > p.width) add(std::ostringstream() << Where(p) << " label " << p.textWidth << " px wide is cut");
        if (p.textHeight > p.height)
            add(std::ostringstream() << Where(p) << " label " << p.textHeight << " px high is cut");
    }
    for (const std::string& overlap : OverlapFaults(parts)) out.insert(overlap);
    return out;
}

class WindowFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_HeroData = &hero_;
        // The windows' own texts, so that the pictures show what a player reads.
        ASSERT_TRUE(fonts_.Create(false));
        g_AppFonts = &fonts_;
        cwd_ = std::make_unique<ScopedCwd>(ZV_GAME_DIR);
        WFile::OpenDataFile("menu/share.dat");
        WFile::OpenDataFile("perform.dat");
        // The quit window lives for the process: one an earlier test made without the
        // sample game's packs goes, so that the screen lends one made from them.
        DeleteQuitWnd();
        game_ = std::make_unique<GameScreen>();
        g_WinGame = game_.get();
        game_->tips.PersonWindow = 1;
        game_->tips.SkillWindow = 1;
    }
    void TearDown() override {
        game_.reset();
        g_WinGame = nullptr;
        DeleteQuitWnd();
        ActiveWindowStack().Clear();
        ReleaseInputFocus();
        g_HeroData = nullptr;
        g_AppFonts = nullptr;
        for (const char* pack : {"menu/share.dat", "perform.dat", "menu/main.dat", "cursor.dat", "item/bag.dat"}) {
            while (WFile::DataFileCount(pack) > 0) WFile::CloseDataFile(pack);
        }
        ReleaseAnimationCache();
        cwd_.reset();
    }

    // Where the summoned pet's panel stands: its frame and its three bars at their places
    // from the panel's corner, as large as the sample pictures.
    Box PetPanel() const {
        const HudPanels& panels = game_->panels;
        const int px = panels.petPanelX, py = panels.petPanelY;
        int x0 = px, y0 = py, x1 = px + panels.myPetStatus.width, y1 = py + panels.myPetStatus.height;
        const std::pair<HudImages::BarId, int> bars[] = {
            {HudImages::kMyPetHp, 2}, {HudImages::kMyPetMp, 12}, {HudImages::kMyPetExp, 21}};
        for (const auto& [bar, dy] : bars) {
            const WAlphaBitmap& picture = game_->hud.bars[bar].full;
            x0 = std::min(x0, px + 38);
            y0 = std::min(y0, py + dy);
            x1 = std::max(x1, px + 38 + picture.GetW());
            y1 = std::max(y1, py + dy + picture.GetH());
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }

    // Draws the screen as it stands, so that each window lists the labels it shows; when
    // pictures are asked for, saves it.
    void Shoot(const std::string& name) {
        WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
        game_->Draw(&canvas);
        if (std::getenv("ZV_SCREENSHOT_DIR") == nullptr) return;
        canvas.SaveBMP(ShotPath("fit_" + name + ".bmp").c_str(), true);
    }

    // Opens the window where the game puts it (then lets `open` bring it into the state to
    // check), records its faults under its name and saves its picture.
    void Check(GameWindowBase& w, const std::string& name, const std::function<void()>& open = {}) {
        w.Show(true);
        if (open) open();
        if (!w.IsVisible()) {
            found_[name] = {"not shown"};
            ActiveWindowStack().Clear();
            return;
        }
        Shoot(name);
        const Box petPanel = PetPanel();
        FaultLines faults = Faults(w, petPanel);
        // The tribe window's tabs each show their own buttons.
        if (auto* org = dynamic_cast<OrgWnd*>(&w)) {
            for (int tab = OrgWnd::kRosterTab; tab < OrgWnd::kTabs; ++tab) {
                org->SelectTab(tab);
                Shoot(name + "_tab" + std::to_string(tab));
                for (const std::string& line : Faults(w, petPanel)) faults.insert(line);
            }
        }
        // F12 sends every shown window home, as the state it is in stands.
        StackGoHome(ActiveWindowStack());
        Shoot(name + "_home");
        for (const std::string& line : Faults(w, petPanel)) faults.insert(line);
        if (!faults.empty()) found_[name] = faults;
        w.Show(false);
        ActiveWindowStack().Clear();
    }

    // Brings a window that shows what the server sent into a state a player meets, the way
    // the records do: the stores filled and the window told, or its typed method called.
    std::function<void()> Opener(const std::string& name) {
        GameScreen& g = *game_;
        if (name == "ShopWnd") {
            return [&g] {
                ShopHeader header;
                header.kind = 1;
                header.shopId = 7;
                std::snprintf(header.title, sizeof header.title, "%s", "杂货铺");
                if (g.stores.shop.Open(header, 0)) g.windows.Get<ShopWnd>().OnShopOpened();
                const char* goods[] = {"回城符", "小还丹", "金创药", "皮帽", "布衣", "铁剑"};
                for (int slot = 1; slot <= 6; ++slot) {
                    ShopGoodsRecord good;
                    good.slot = slot;
                    good.price = 100 * slot;
                    good.pictureId = slot;
                    std::snprintf(good.name, sizeof good.name, "%s", goods[slot - 1]);
                    if (g.stores.shop.Apply(good) != ShopStore::Added::kNothing) g.windows.Get<ShopWnd>().OnGoodsChanged();
                }
                g.windows.Get<ShopWnd>().Show(true);
            };
        }
        if (name == "TalkWnd") {
            return [&g] {
                // A greeting over three options, the last one as long as an option may be.
                std::string longest;
                while (longest.size() + 2 <= static_cast<size_t>(TalkWnd::kLabelBytes)) longest += "说";
                const std::string text =
                    "欢迎光临，客官想要些什么？\n\x1b买东西\nbuy\n\x1b卖东西\nsell\n\x1b" + longest + "\nchat\n";
                TalkWnd& talk = g.windows.Get<TalkWnd>();
                talk.SetDialogue(text.c_str());
                talk.Show(true);
            };
        }
        if (name == "FriendWnd") {
            return [&g] {
                const char* names[] = {"白雪", "青青", "小龙", "阿福", "老李"};
                for (int k = 0; k < 5; ++k) {
                    FriendRecord f;
                    f.id = 2001 + k;
                    f.notify = k % 2;
                    f.sex = k % 2;
                    f.level = static_cast<int16_t>(10 + k);
                    std::snprintf(f.profession, sizeof f.profession, "%s", "刀客");
                    std::snprintf(f.name, sizeof f.name, "%s", names[k]);
                    g.stores.contacts.AddOrUpdateFriend(f, ChatViewOf(g.windows.Find<ChatWnd>()));
                }
                g.windows.Get<FriendWnd>().Show(true);
            };
        }
        if (name == "HelpWnd") {
            return [&g] {
                // On the page of the sample help's longest topic title.
                HelpWnd& help = g.windows.Get<HelpWnd>();
                const HelpTreeNode* longest = nullptr;
                std::function<void(const HelpTreeNode&)> walk = [&](const HelpTreeNode& node) {
                    if (node.page >= 0 && (longest == nullptr || node.title.size() > longest->title.size()))
                        longest = &node;
                    for (const auto& child : node.children) walk(*child);
                };
                walk(*help.Tree().rows.Root());
                ASSERT_NE(longest, nullptr) << "the sample help has no pages";
                help.OpenPage(std::to_string(longest->page), longest->title);
            };
        }
        if (name == "NoticeWnd") {
            return [&g] { g.windows.Get<NoticeWnd>().ShowNotice(2001, "白雪：今晚八点城门口见，别忘了带上回城符。"); };
        }
        return {};
    }

    HeroData hero_;
    AppFonts fonts_;
    std::unique_ptr<ScopedCwd> cwd_;
    std::unique_ptr<GameScreen> game_;
    std::map<std::string, FaultLines> found_;
};

// Faults known and not mended, each by its window and its line: any other fault fails the
// test, and so does a listed one that is gone, so the list only shrinks. Most are a window
// whose home (centred above the HUD, or a fixed place) brings the top of its frame to the
// band where the banners run, y 80 to 138; a banner fades ten seconds after it came, and
// the window shows whole again.
const std::set<std::pair<std::string, std::string>> kKnownMisfits = {
    // The view and its bar stand at fixed places one pixel into each other.
    {"ChatWnd", "conversation (16,62 210x125) overlaps conversation bar (225,68 10x135)"},
    {"ChatWnd_history", "conversation (16,62 210x125) overlaps conversation bar (225,68 10x135)"},
    {"ChatWnd_history_low", "conversation (16,62 210x125) overlaps conversation bar (225,68 10x135)"},
    // Lifted so that its history panel stays on screen: the close button meets banner 2.
    {"ChatWnd_history", "close (190,18 16x16) at y 123 under the banner at y 118"},
    {"ChatWnd_history_low", "close (190,18 16x16) at y 123 under the banner at y 118"},
    // Centred above the HUD: the title meets banner 2.
    {"ExchangeWnd", "title (105,14 36x12) at y 119 under the banner at y 118"},
    // Centred: the close button and the heading meet banner 2.
    {"HelpWnd", "close (332,16 16x16) at y 116 under the banner at y 118"},
    {"HelpWnd", "title (166,18 56x14) at y 118 under the banner at y 118"},
    // Centred: the close button meets banner 2.
    {"NpcFindWnd", "close (145,16 16x16) at y 116 under the banner at y 118"},
    // Centred on 450 rows with its buttons' row at y 374, the log stands no lower than y 25,
    // so its title (18 rows down, centred) always falls in the rows 20 to 52 of the notice
    // lines, which end at the minimap's left edge.
    {"QuestWnd", "title (177,18 35x14) at (382,23) under the server's notice line at y 20"},
    {"QuestWnd", "title (177,18 35x14) at (382,23) under the server's notice line at y 36"},
    // The roster's unlabelled buttons at fixed places under the two list buttons.
    {"OrgWnd", "帮众名册  (21,70 60x22) overlaps button (28,70 45x22)"},
    {"OrgWnd", "入帮名册 (82,70 60x22) overlaps button (97,70 45x22)"},
    // Centred above the HUD: the close button meets banner 2.
    {"PawnWnd", "close (193,16 16x16) at y 121 under the banner at y 118"},
    // Centred above the HUD: the title meets banner 2.
    {"SettingWnd", "title (111,18 56x14) at y 112 under the banner at y 118"},
    // Centred above the HUD: the close button meets banner 2.
    {"ShopWnd", "close (193,16 16x16) at y 118 under the banner at y 118"},
    // Centred above the HUD: the close button meets banner 1.
    {"StealWnd", "close (216,8 16x16) at y 88 under the banner at y 80"},
    // Centred above the HUD: the close button and the title meet banner 2.
    {"SysMsgWnd", "close (381,17 16x16) at y 117 under the banner at y 118"},
    {"SysMsgWnd", "title (183,14 56x14) at y 114 under the banner at y 118"},
};
// The layout tool is 1024 wide by design and opens only with the "useuimaker" switch, which
// the sample game leaves off.
const std::set<std::string> kNotOpenedInTheGame = {"UIMakerWnd"};

TEST_F(WindowFitTest, EveryWindowOfTheTableFitsTheView) {
    GameScreen& g = *game_;
    g.Show(true);
    ForEachGameScreenWindowClass([&](auto* type) {
        using W = std::remove_pointer_t<decltype(type)>;
        const char* name = GameScreenWindowName(WindowClassIdOf<W>());
        if (kNotOpenedInTheGame.count(name) != 0) return;
        if constexpr (IsLentWindow<W>::value) {
            Check(g.QuitWindow(), name);
        } else {
            Check(g.windows.Get<W>(), name, Opener(name));
        }
    });
    // The bag with its four page tabs, page 0's cells from 12 on marked forbidden.
    ItemWnd& bag = g.windows.Get<ItemWnd>();
    Check(bag, "ItemWnd_pages", [&] { bag.SetPageFlags(24242412); });
    // The chat window grows by its history panel, which hangs below it.
    ChatWnd& chat = g.windows.Get<ChatWnd>();
    Check(chat, "ChatWnd_history", [&] { chat.ToggleHistory(true); });
    Check(chat, "ChatWnd_history_low", [&] {
        chat.ToggleHistory(false);
        chat.y = WCanvas::kViewHeight - chat.height;
        chat.ToggleHistory(true);
    });
    std::string unexpected;
    for (const auto& [name, faults] : found_)
        for (const std::string& line : faults)
            if (kKnownMisfits.count({name, line}) == 0) unexpected += name + ": " + line + "\n";
    for (const auto& [name, line] : kKnownMisfits)
        if (found_[name].count(line) == 0) unexpected += name + ": " + line + ": mended; take it off the known list\n";
    EXPECT_EQ(GbkToUtf8(unexpected), "");
}

}  // namespace
