// Every window of the game screen's table, opened in the sample game where the game puts it,
// fits the 800 x 600 view: it lies inside it, its title and close button stay clear of the
// HUD's hero panel and the broadcast line, no two of the parts it draws overlap (a part may lie inside
// a holder that contains it), and each label fits the part it is drawn in. A failure names
// the window and the part. With ZV_SCREENSHOT_DIR set each window is also saved as a picture
// ("fit_<window>.bmp") to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "core/appfonts.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "gamescreen/gamescreen.h"
#include "gamescreen/windowclasses.h"
#include "model/herodata.h"
#include "screens/quitwnd.h"
#include "support/screenparts.h"
#include "support/shots.h"
#include "support/tempdir.h"
#include "ui/gamewindow.h"
#include "ui/inputfocus.h"
#include "world/appearance.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/orgwnd.h"
#include "wnd/trade/itemwnd.h"

namespace {

struct Box {
    int x, y, w, h;
    bool Overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    bool Holds(const Box& o) const { return o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h; }
};

// What the screen shows at the top of the view: the HUD's hero panel in the top left corner
// (the sample art's hero_status picture), behind the windows, and the broadcast line, which
// runs in front of them (420 x 14 from (180, 40)).
constexpr Box kHeroPanel{0, 0, 232, 68};
constexpr Box kBroadcastLine{180, 40, 420, 14};

std::string Where(const WindowPart& p) {
    std::ostringstream s;
    s << p.name << " (" << p.x << "," << p.y << " " << p.width << "x" << p.height << ")";
    return s.str();
}

// What is wrong with the window as it stands, one line a fault ("" when it fits).
std::string Faults(const GameWindowBase& w) {
    std::ostringstream out;
    if (w.x < 0 || w.y < 0 || w.x + w.width > WCanvas::kViewWidth || w.y + w.height > WCanvas::kViewHeight)
        out << "  window at (" << w.x << "," << w.y << " " << w.width << "x" << w.height << ") leaves the view\n";
    WindowParts parts;
    w.ListParts(parts);
    for (const WindowPart& p : parts) {
        const Box b{p.x, p.y, p.width, p.height};
        if (!Box{0, 0, w.width, w.height}.Holds(b)) out << "  " << Where(p) << " leaves the window\n";
        // A close button or title under the broadcast line is hidden; a title over the hero
        // panel hides the hero's numbers.
        const std::string name = p.name;
        const Box onScreen{w.x + p.x, w.y + p.y, p.width, p.height};
        if ((name == "close" || name == "title") && onScreen.Overlaps(kBroadcastLine))
            out << "  " << Where(p) << " under the broadcast line\n";
        if (name == "title" && onScreen.Overlaps(kHeroPanel)) out << "  " << Where(p) << " over the HUD's hero panel\n";
        if (p.textWidth > p.width) out << "  " << Where(p) << " label " << p.textWidth << " px wide is cut\n";
    }
    for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = i + 1; j < parts.size(); ++j) {
            const WindowPart& a = parts[i];
            const WindowPart& b = parts[j];
            const Box ba{a.x, a.y, a.width, a.height}, bb{b.x, b.y, b.width, b.height};
            if (!ba.Overlaps(bb)) continue;
            if ((a.holder && ba.Holds(bb)) || (b.holder && bb.Holds(ba))) continue;
            out << "  " << Where(a) << " overlaps " << Where(b) << "\n";
        }
    return out.str();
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
            ActiveWindowStack().Clear();
            return;
        }
        Shoot(name);
        std::string faults = Faults(w);
        // The tribe window's tabs each show their own buttons.
        if (auto* org = dynamic_cast<OrgWnd*>(&w)) {
            for (int tab = OrgWnd::kRosterTab; tab < OrgWnd::kTabs; ++tab) {
                org->SelectTab(tab);
                Shoot(name + "_tab" + std::to_string(tab));
                const std::string more = Faults(w);
                if (!more.empty()) faults += "  tab " + std::to_string(tab) + ":\n" + more;
            }
        }
        if (!faults.empty()) found_[name] = faults;
        w.Show(false);
        ActiveWindowStack().Clear();
    }

    HeroData hero_;
    AppFonts fonts_;
    std::unique_ptr<ScopedCwd> cwd_;
    std::unique_ptr<GameScreen> game_;
    std::map<std::string, std::string> found_;
};

// Windows whose faults are known and not mended yet; a window listed here that fits fails
// the test too, so the list only shrinks.
const std::set<std::string> kKnownMisfits = {};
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
            Check(g.windows.Get<W>(), name);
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
        if (kKnownMisfits.count(name) == 0) unexpected += name + ":\n" + faults;
    for (const std::string& name : kKnownMisfits)
        if (found_.count(name) == 0) unexpected += name + ": fits now; take it off the known list\n";
    EXPECT_EQ(unexpected, "");
}

}  // namespace
