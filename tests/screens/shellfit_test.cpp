// The start screens the run command shows before the game (the server list, the login, the
// staff notice, the character selection and the new-character screen), opened with the
// sample game's art in the state a player meets them, fit the 800 x 600 view: each lies
// inside it, its listed parts lie inside it, no two of its parts overlap (a part may lie
// inside a holder that contains it), and each line of text fits the field it is drawn in. A
// failure names the screen and the parts. With ZV_SCREENSHOT_DIR set each screen is also
// saved as a picture ("shell_<screen>.bmp") to be looked at. The quit window is the game
// screen's and is checked with its windows; the client never opens the agreement screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/appfonts.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "engine/wmsg.h"
#include "game/wingame.h"
#include "screens/loginscreens.h"
#include "screens/loginwnd.h"
#include "screens/newloginwnd.h"
#include "screens/ping.h"
#include "screens/samplescreens.h"
#include "screens/screenstest.h"
#include "screens/selpersonwnd.h"
#include "screens/serverwnd.h"
#include "screens/staffwnd.h"
#include "support/partboxes.h"
#include "support/shots.h"
#include "support/tempdir.h"
#include "world/appearance.h"
#include "world/charorder.h"

namespace fs = std::filesystem;

namespace {

// What is wrong with the screen as it stands, one fault a line.
std::vector<std::string> Faults(const GameWindowBase& w) {
    std::vector<std::string> out;
    if (w.x < 0 || w.y < 0 || w.x + w.width > WCanvas::kViewWidth || w.y + w.height > WCanvas::kViewHeight)
        out.push_back("window leaves the view");
    WindowParts parts;
    w.ListParts(parts);
    if (parts.empty()) out.push_back("lists no parts");
    for (const WindowPart& p : parts) {
        if (!PartBox{0, 0, w.width, w.height}.Holds(BoxOf(p)))
            out.push_back(Where(p) + " leaves the window");
        if (p.textWidth > p.width)
            out.push_back(Where(p) + " text " + std::to_string(p.textWidth) + " px wide is cut");
    }
    for (std::string& overlap : OverlapFaults(parts)) out.push_back(std::move(overlap));
    return out;
}

// Faults the design's own numbers make, each with why it stays, for every state of a screen
// whose name begins with `screen`; a listed fault that is gone fails the test too, so the
// list only shrinks.
struct KnownMisfit {
    const char* screen;
    const char* fault;
    const char* reason;
};
const std::vector<KnownMisfit> kKnownMisfits = {};

// The demo's two characters as the test server's slot records bring them (login.script).
CharacterSlot DemoSlot(int slot, int32_t id, const char* name, const char* occupation, int32_t model) {
    CharacterSlot c = SlotOf(slot, id, name, occupation, 10, model);
    c.actionBase = model >= 11000 ? 70 : 60;
    return c;
}

// The start screens on the sample game, drawn with the client's fonts.
class ShellFitTest : public SampleStartScreens {
protected:
    void SetUp() override {
        SampleStartScreens::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(FontsLoaded());
    }

    // Draws the screen as it stands (a window lists the labels its last draw showed), saves its
    // picture when pictures are asked for and records its faults under its name.
    void Check(GameWindowBase& w, const std::string& name) {
        WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
        w.DrawAt(&canvas, 0, 0);
        if (std::getenv("ZV_SCREENSHOT_DIR") != nullptr)
            canvas.SaveBMP(ShotPath("shell_" + name + ".bmp").c_str(), true);
        checked_.insert(name);
        for (const std::string& fault : Faults(w)) found_[name].insert(fault);
    }

    // Every fault found that is not known, and every known one no longer found.
    std::string Unexpected() const {
        std::string out;
        std::map<std::string, std::set<std::string>> left = found_;
        for (const KnownMisfit& k : kKnownMisfits)
            for (const std::string& screen : checked_) {
                if (screen.rfind(k.screen, 0) != 0) continue;
                if (left[screen].erase(k.fault) == 0)
                    out += screen + ": fits now, take it off the known list: " + k.fault + "\n";
            }
        for (const auto& [screen, faults] : left)
            for (const std::string& fault : faults) out += screen + ": " + fault + "\n";
        return out;
    }

    std::set<std::string> checked_;
    std::map<std::string, std::set<std::string>> found_;
};

TEST_F(ShellFitTest, TheServerListLoginAndStaffNoticeFitTheView) {
    CreateLoginScreen(StartScreens::kServerList);
    // The sample host's ping would race the speed the pictures show.
    ASSERT_TRUE(WaitForPingDrivers(5000));
    PingEntry(0).result.store(120);
    ServerWnd& sw = *g_LoginScreens.server;
    ASSERT_GE(sw.list.groupsRead, 1);
    sw.Show(true);
    Check(sw, "ServerWnd");
    // The drop-down of the recent servers, holding both of the sample's servers.
    const ServerGroupRecord& group = *sw.list.Group(0);
    for (int s = 0; s < group.serverCount; ++s)
        sw.AddRecentServer(group.name, group.serverNames[s], group.hosts[s], group.ports[s]);
    sw.selectedRecent = sw.newestShown = sw.recent.count - 1;
    const WidgetRect& down = sw.downButton->rect;
    const PackedPoint onDown = MakePackedPoint(down.x + down.width / 2, down.y + down.height / 2);
    sw.OnLButtonDown(MK_LBUTTON, onDown);
    sw.OnLButtonUp(0, onDown);
    ASSERT_TRUE(sw.dropDown);
    Check(sw, "ServerWnd_recent");
    sw.Show(false);

    CreateLoginScreen(StartScreens::kLogin);
    LoginWnd& lw = *g_LoginScreens.login;
    lw.Show(true);
    lw.accountField->SetText("demo");
    lw.passwordField->SetText("demo123");
    Check(lw, "LoginWnd");
    lw.Show(false);

    CreateLoginScreen(StartScreens::kStaffNotice);
    StaffWnd& staff = *g_LoginScreens.staff;
    staff.Show(true);
    Check(staff, "StaffWnd");

    EXPECT_EQ(checked_.size(), 4u);
    EXPECT_EQ(Unexpected(), "");
}

TEST_F(ShellFitTest, TheCharacterSelectionAndCreationFitTheView) {
    CreateLoginScreen(StartScreens::kCharacterSelection);
    SelPersonWnd& sel = *g_LoginScreens.selPerson;
    sel.SetSlot(DemoSlot(1, 1001, "小龙", "刀客", 10002));
    sel.SetSlot(DemoSlot(2, 1002, "青青", "法师", 11004));
    sel.Show(true);
    ASSERT_EQ(sel.selected, 0);
    Check(sel, "SelPersonWnd");
    sel.SelectSlot(1);
    Check(sel, "SelPersonWnd_second");
    // Locked characters' lines stand in their slots, clear of the marks of the first slot
    // chosen above a locked one.
    sel.SetSlot(DemoSlot(4, 1004, "阿强", "剑客", 10003));
    sel.SetSlotFlag(2, 1002, 1);
    sel.SetSlotFlag(4, 1004, 1);
    sel.SelectSlot(0);
    ASSERT_NE(sel.slots[1].blocked, 0);
    ASSERT_NE(sel.slots[3].blocked, 0);
    Check(sel, "SelPersonWnd_locked");
    sel.Show(false);

    // Every occupation's description and both figures' pictures, with a name typed.
    CreateLoginScreen(StartScreens::kNewCharacter);
    NewLoginWnd& nw = *g_LoginScreens.newLogin;
    nw.Show(true);
    nw.nameField->SetText("小虎");
    for (int sex : {1, 2}) {
        nw.SelectSex(sex);
        for (int occupation = 0; occupation < 5; ++occupation) {
            nw.SelectOccupation(occupation);
            Check(nw, "NewLoginWnd_" + std::to_string(sex) + "_" + std::to_string(occupation));
        }
    }

    EXPECT_EQ(checked_.size(), 13u);
    EXPECT_EQ(Unexpected(), "");
}

}  // namespace
