// The layout tool: regions by mouse and keys, align operations, the saved files, the
// chat-line words, and the bounds on names and paths from outside.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/wapp.h"
#include "engine/wcanvas.h"
#include "engine/wmsg.h"
#include "platform/clock.h"
#include "support/screenparts.h"
#include "ui/uimaker.h"
#include "uifixture.h"

namespace {

// Drives the layout tool through its public handlers: command text goes in by RunChatLine and
// RunCommand, mouse points and key codes by the On... handlers, and results are read back from the
// regions, the selection, the chat log and the saved files. The UIMakerTest fixture gives each
// test its own game folder, a clock held at one second and an open tool at full opacity, which
// presses need before they draw. The window stack and the Ctrl key state are process-wide, so the
// fixture resets them around a test. The mask tests build their own tool, after writing the mask
// file its constructor reads.
constexpr std::time_t kSecond = 1262304000;  // a fixed second
std::vector<std::string> Messages() { return ChatLogLines(); }

// The pictures saved in the folder's "UIMaker", by the names the tool gave them, oldest first.
std::vector<std::string> Shots(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    // directory_iterator throws on a folder that does not exist, so a tool that has saved nothing
    // must leave here with an empty list.
    if (!std::filesystem::exists(folder / "UIMaker")) return names;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "UIMaker"))
        if (entry.path().extension() == ".bmp") names.push_back("UIMaker\\" + entry.path().filename().string());
    // Directory order is unspecified. The names have one length and put the time before the two
    // counter digits, so text order is also age order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadAll(const std::string& path) {
    // Binary mode keeps the bytes as written for an exact comparison; a file that cannot be opened
    // reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// An uncompressed 8-bit grey TGA, rows from the top.
std::string GreyTga(int w, int h, uint8_t level) {
    // The TGA header is 18 bytes; those left at zero say there is no id text and no colour map.
    std::string t(18, '\0');
    t[2] = 3;
    // Sizes are 16-bit, low byte first: a width of 8 is stored as 8, 0.
    t[12] = static_cast<char>(w & 0xFF), t[13] = static_cast<char>(w >> 8);
    t[14] = static_cast<char>(h & 0xFF), t[15] = static_cast<char>(h >> 8);
    t[16] = 8;
    t[17] = 0x20;
    return t + std::string(static_cast<size_t>(w * h), static_cast<char>(level));
}

// The sample game's form: 1024 x 1024 grey, run-length coded, opaque above row 600.
std::string ScreenMaskTga() {
    std::string t(18, '\0');
    t[2] = 11;
    // 1024 is 0x0400, so each low byte is 0 and each high byte 4.
    t[12] = 0, t[13] = 4, t[14] = 0, t[15] = 4;
    t[16] = 8;
    t[17] = 0x20;
    for (int y = 0; y < 1024; ++y)
        for (int k = 0; k < 8; ++k) {
            // A packet byte with its top bit set repeats the next byte, low seven bits plus one
            // times: 127 + 1 = 128 pixels, and eight packets fill a row of 1024.
            t += static_cast<char>(0x80 | 127);
            t += static_cast<char>(y < 600 ? 255 : 0);
        }
    return t;
}

class UIMakerTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock.SetCalendar(kSecond);
        stack.Clear();
        // The slot is still empty, so this line also creates the tool. A fatal failure in SetUp
        // keeps the test body from running on a null pointer.
        ASSERT_TRUE(UIMakerWnd::RunChatLine(tool, "/ui trs(255)"));
    }
    void TearDown() override {
        // The tool is destroyed before the stack is cleared, so no entry for it is left when the
        // next test starts.
        tool.reset();
        stack.Clear();
        SetKeyDown(VK_CONTROL, false);
    }
    // The start point decides what happens: on empty space the drag draws a new region, on an
    // existing region it moves that one.
    void Drag(int x0, int y0, int x1, int y1, uint32_t keys = 0) {
        tool->OnLButtonDown(keys, MakePackedPoint(x0, y0));
        tool->OnMouseMove(keys, MakePackedPoint(x1, y1));
        tool->OnLButtonUp(keys, MakePackedPoint(x1, y1));
    }
    void Press(int px, int py, uint32_t keys = 0) {
        tool->OnLButtonDown(keys, MakePackedPoint(px, py));
        tool->OnLButtonUp(keys, MakePackedPoint(px, py));
    }
    // Key commands find Ctrl in the key state set here, while the mouse handlers get it as the 0x8
    // flag in their keys argument.
    void CtrlKey(char k) {
        SetKeyDown(VK_CONTROL, true);
        tool->OnKey(static_cast<uint32_t>(k), 0);
        SetKeyDown(VK_CONTROL, false);
    }
    // Three regions: 1 at (10,10) 20x20, 2 at (50,10) 30x20, 3 at (100,40) 10x15.
    void ThreeRegions() {
        Drag(10, 10, 30, 30);
        Drag(50, 10, 80, 30);
        Drag(100, 40, 110, 55);
        // A fatal assertion returns only from this helper; the calling test carries on after it.
        ASSERT_EQ(tool->Regions().size(), 3u);
    }
    // Ids equal the position plus one, so id 2 is entry 1. The id must lie between 1 and the
    // region count, which is why tests assert the count first.
    const UIMakerWnd::Region& R(int id) const { return tool->Regions()[static_cast<size_t>(id - 1)]; }

    // Declared ahead of the tool, the folder and the clock are built before it and outlive it.
    uitest::GameFolder game;
    TestClock clock;
    OpenWindowStack& stack = ActiveWindowStack();
    std::unique_ptr<UIMakerWnd> tool;
};

TEST_F(UIMakerTest, ChatLinesMakeAndShowTheTool) {
    EXPECT_TRUE(tool->IsVisible());
    EXPECT_EQ(tool->alpha, 255);
    EXPECT_EQ(tool->width, 1024);
    EXPECT_EQ(tool->height, 600);
    UIMakerWnd* first = tool.get();
    EXPECT_TRUE(UIMakerWnd::RunChatLine(tool, "/UI clt"));
    EXPECT_EQ(tool.get(), first);  // made once per slot
    EXPECT_EQ(tool->alpha, 0);
    EXPECT_FALSE(UIMakerWnd::RunChatLine(tool, "/who"));
    tool->RunCommand("trs");  // no number: nothing changes
    EXPECT_EQ(tool->alpha, 0);
    // Held at the upper limit: cutting 999 down to a byte would give 231 instead.
    tool->RunCommand("trs(999)");
    EXPECT_EQ(tool->alpha, 255);
}

TEST_F(UIMakerTest, DrawingRegions) {
    Drag(10, 10, 10, 40);  // zero width: nothing
    EXPECT_TRUE(tool->Regions().empty());
    Drag(40, 40, 20, 60);  // drawn backwards: nothing
    EXPECT_TRUE(tool->Regions().empty());
    ThreeRegions();
    EXPECT_EQ(R(2).id, 2);
    EXPECT_EQ(R(2).x, 50);
    EXPECT_EQ(R(2).width, 30);
    // A press on a region drags it.
    tool->OnLButtonDown(0, MakePackedPoint(55, 15));
    // The pointer moves by (10, 20), and the region's corner follows from (50, 10) to (60, 30),
    // wherever inside it the press fell.
    tool->OnMouseMove(0, MakePackedPoint(65, 35));
    tool->OnLButtonUp(0, MakePackedPoint(65, 35));
    EXPECT_EQ(tool->Current(), 2);
    EXPECT_EQ(R(2).x, 60);
    EXPECT_EQ(R(2).y, 30);
}

TEST_F(UIMakerTest, PressesWaitForFullOpacity) {
    // One below full opacity, which pins the limit at exactly 255.
    tool->RunCommand("trs(254)");
    EXPECT_EQ(tool->OnLButtonDown(0, MakePackedPoint(10, 10)), 0);
    EXPECT_FALSE(tool->IsDrawing());
}

TEST_F(UIMakerTest, DeleteRenumbersAndUndoRemovesTheLast) {
    ThreeRegions();
    Press(55, 15);
    // Key 46 is Delete. The regions behind the removed one move down a place and take new ids, and
    // no region stays current.
    tool->OnKey(46, 0);
    ASSERT_EQ(tool->Regions().size(), 2u);
    EXPECT_EQ(R(2).id, 2);
    EXPECT_EQ(R(2).x, 100);  // the old third
    EXPECT_EQ(tool->Current(), 0);
    // Ctrl+Z takes off the last region in the list; it does not bring back the deleted one.
    CtrlKey('Z');
    ASSERT_EQ(tool->Regions().size(), 1u);
    EXPECT_EQ(R(1).x, 10);
}

TEST_F(UIMakerTest, CopyAndPasteRepeatedly) {
    ThreeRegions();
    Press(55, 15);
    CtrlKey('C');
    // Pasting leaves the copy in place, so the second paste works too. Both land exactly on the
    // original and take the next ids, 4 and 5.
    CtrlKey('V');
    CtrlKey('V');
    ASSERT_EQ(tool->Regions().size(), 5u);
    for (int id : {4, 5}) {
        EXPECT_EQ(R(id).id, id);
        EXPECT_EQ(R(id).x, 50);
        EXPECT_EQ(R(id).y, 10);
        EXPECT_EQ(R(id).width, 30);
    }
}

TEST_F(UIMakerTest, ArrowKeysMoveTheCurrentRegionOrTheSelection) {
    ThreeRegions();
    Press(15, 15);
    EXPECT_EQ(tool->OnKey(40, 0), 0);  // Down
    EXPECT_EQ(tool->OnKey(39, 0), 1);  // Right also reaches the field
    EXPECT_EQ(R(1).x, 11);
    EXPECT_EQ(R(1).y, 11);
    Press(105, 45, 0x8);  // Ctrl: region 3 joins a selection led by region 1
    ASSERT_EQ(tool->Selection().size(), 2u);
    // Left moves the whole selection by one pixel: region 1 from 11 to 10, region 3 from 100 to
    // 99. The selection's own entry has to show the new place as well.
    tool->OnKey(37, 0);
    EXPECT_EQ(R(1).x, 10);
    EXPECT_EQ(R(3).x, 99);
    EXPECT_EQ(tool->Selection()[1].x, 99);
}

TEST_F(UIMakerTest, AlignOperationsUseTheFirstSelected) {
    ThreeRegions();
    Press(15, 15);
    Press(15, 15, 0x8);  // Ctrl on the current region itself keeps it current
    Press(105, 45, 0x8);
    ASSERT_EQ(tool->Selection().size(), 2u);
    tool->RunCommand("lef");
    EXPECT_EQ(R(3).x, 10);
    tool->RunCommand("btm");
    // Bottom edges meet: region 1 ends at 10 + 20 = 30, so region 3, 15 high, starts at 15.
    EXPECT_EQ(R(3).y, 10 + 20 - 15);
    tool->RunCommand("rgt");
    EXPECT_EQ(R(3).x, 10 + 20 - 10);
    tool->RunCommand("top");
    EXPECT_EQ(R(3).y, 10);
    tool->RunCommand("ssz");
    EXPECT_EQ(R(3).width, 20);
    EXPECT_EQ(R(3).height, 20);
    EXPECT_EQ(R(2).x, 50);  // not selected
    tool->RunCommand("size(1, 2, 3, 4)");  // a selection blocks it
    EXPECT_EQ(R(1).x, 10);
    // A press without Ctrl drops the selection and makes region 2 current, so the size command now
    // has one region to act on.
    Press(55, 15);
    tool->RunCommand("size(1, 2, 3, 4)");
    EXPECT_EQ(R(2).x, 1);
    EXPECT_EQ(R(2).height, 4);
    // A zero width is refused, and the 3 from the command before stays.
    tool->RunCommand("size(1, 2, 0, 4)");
    EXPECT_EQ(R(2).width, 3);
}

TEST_F(UIMakerTest, SelectAll) {
    ThreeRegions();
    CtrlKey('A');
    EXPECT_EQ(tool->Selection().size(), 3u);
    EXPECT_EQ(tool->Current(), 1);
}

TEST_F(UIMakerTest, SaveWritesBlocksAndNamesWithinASecond) {
    // The picture is the view the tool was drawn on.
    WCanvas view(800, 600);
    tool->Draw(&view);
    // Within its own initializer the name Shots already means this lambda, so the helper has to be
    // reached as ::Shots.
    auto Shots = [this] { return ::Shots(game.dir().path()); };
    tool->RunCommand("sav");  // nothing without regions
    EXPECT_FALSE(std::filesystem::exists(game.dir().path() / "UIMaker" / "ui_data.txt"));
    Drag(10, 10, 30, 30);
    Drag(5, 100, 105, 150);
    // Both saves fall in the same held second; only the two closing digits, 00 and 01, keep the
    // second picture from taking the first one's name.
    tool->RunCommand("sav");
    tool->RunCommand("sav");
    ASSERT_EQ(Shots().size(), 2u);
    auto ends = [](const std::string& s, const std::string& tail) {
        // The length test comes first because the subtraction would wrap for a short string and
        // compare would then throw.
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    };
    EXPECT_TRUE(ends(Shots()[0], "00.bmp")) << Shots()[0];
    EXPECT_TRUE(ends(Shots()[1], "01.bmp")) << Shots()[1];
    EXPECT_EQ(Shots()[0].rfind("UIMaker\\", 0), 0u);
    EXPECT_EQ(Shots()[0].size(), std::string("UIMaker\\").size() + 14 + 4);
    // Numbers are padded to three digits. The second region runs from (5, 100) to (105, 150),
    // hence w=100 and h=050.
    const std::string block = "id=001,x=010,y=010,w=020,h=020\nid=002,x=005,y=100,w=100,h=050\n";
    // The data file grows with each save: the same block appears twice, framed by the name of the
    // picture saved with it.
    const std::string expect = "// ----- " + Shots()[0] + " Info Start -----\n" + block + "// ----- " + Shots()[0] +
                               " Info End -----\n" + "// ----- " + Shots()[1] + " Info Start -----\n" + block +
                               "// ----- " + Shots()[1] + " Info End -----\n";
    EXPECT_EQ(ReadAll((game.dir().path() / "UIMaker" / "ui_data.txt").string()), expect);
    // In a new second the counter starts again at 00, and the later time sorts this picture last.
    clock.Advance(1000);
    tool->RunCommand("sav");
    ASSERT_EQ(Shots().size(), 3u);
    EXPECT_TRUE(ends(Shots()[2], "00.bmp"));
}

TEST_F(UIMakerTest, SaveRefusesAnOutputFolderThatLeadsElsewhere) {
    TempDir elsewhere;
    ASSERT_EQ(symlink(elsewhere.path().c_str(), (game.dir().path() / "UIMaker").c_str()), 0);
    Drag(10, 10, 30, 30);
    EXPECT_FALSE(tool->Save());
    EXPECT_FALSE(std::filesystem::exists(elsewhere.path() / "ui_data.txt"));
    // Listing follows the link, so an empty list also shows that no picture reached the other
    // folder.
    EXPECT_TRUE(::Shots(game.dir().path()).empty());
}

TEST(UIMakerNames, OutputNamesStayInTheFolder) {
    char out[64];
    ASSERT_TRUE(UIMakerWnd::OutputName("ui_data.txt", out, sizeof out));
    EXPECT_STREQ(out, "UIMaker\\ui_data.txt");
    // Refused are the empty name, parent steps, separators of either kind, a drive prefix and a
    // control character.
    for (const char* bad : {"", "../x.txt", "..", "a/b.txt", "a\\b.txt", "/etc/passwd", "C:x.bmp", "x\n.bmp"})
        EXPECT_FALSE(UIMakerWnd::OutputName(bad, out, sizeof out)) << bad;
    // The result needs 8 + 11 characters and a terminator, 20 bytes in all; a smaller buffer gives
    // false.
    EXPECT_FALSE(UIMakerWnd::OutputName("ui_data.txt", out, 12));  // does not fit
}

TEST_F(UIMakerTest, LongChatPathIsBoundedAndReported) {
    // 5 + 185 + 4 = 194 characters: the stored name keeps the first 99, while the message quotes
    // the whole path.
    const std::string path = "menu/" + std::string(185, 'p') + ".jpg";
    tool->RunCommand(("jpg " + path).c_str());
    EXPECT_EQ(std::string(tool->PictureName()), path.substr(0, 99));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "打开" + path + "出错");
    EXPECT_EQ(tool->picture.GetW(), 1024);
    EXPECT_EQ(tool->picture.GetH(), 600);
    tool->RunCommand("tcb %s%n%s");  // a path is never a format
    EXPECT_EQ(Messages().back(), "打开%s%n%s出错");
}

TEST_F(UIMakerTest, LoadingAPictureEmptiesTheRegions) {
    game.WritePack("menu/lay.dat", {{"menu/lay/back.tcb", uitest::Tcb(64, 32, 0x07E0)}});
    game.Register("menu/lay.dat");
    Drag(10, 10, 30, 30);
    tool->RunCommand("tcb menu/lay/back.tcb");
    EXPECT_TRUE(tool->Regions().empty());
    EXPECT_TRUE(tool->tcbLoaded);
    // A picture that loads adds no chat line; only a failed one is reported.
    EXPECT_TRUE(Messages().empty());
    tool->RunCommand("trs(255)");
    tool->translucent = 0;
    WCanvas canvas(1024, 768);
    tool->Draw(&canvas);  // without a mask the picture stays invisible
    EXPECT_NE(canvas.GetPixel(700, 300), 0x07E0);
}

TEST(UIMakerMask, MaskGivesTheOutputItsAlpha) {
    uitest::GameFolder game;
    game.dir().Write("UIMakerMask.tga", GreyTga(8, 4, 200));
    UIMakerWnd tool(nullptr, 0, 0, 0, 0);
    ASSERT_EQ(tool.Output().GetW(), 1024);
    EXPECT_EQ(tool.Output().Alpha()[0], 200);
    // Alpha is indexed as row * 1024 + column. This is the last pixel of the 8 x 4 mask; the next
    // check reads the row below it, which stays 0.
    EXPECT_EQ(tool.Output().Alpha()[3 * 1024 + 7], 200);
    EXPECT_EQ(tool.Output().Alpha()[4 * 1024], 0);
}

TEST(UIMakerMask, RunLengthCodedScreenMask) {
    uitest::GameFolder game;
    game.dir().Write("UIMakerMask.tga", ScreenMaskTga());
    UIMakerWnd tool(nullptr, 0, 0, 0, 0);
    EXPECT_EQ(tool.Output().Alpha()[599 * 1024 + 1023], 255);
    EXPECT_EQ(tool.Output().Alpha()[600 * 1024], 0);
}

TEST_F(UIMakerTest, RightClickHidesAndForgetsTheSelection) {
    ThreeRegions();
    CtrlKey('A');
    tool->OnRButtonDown(0, MakePackedPoint(1, 1));
    EXPECT_FALSE(tool->IsVisible());
    EXPECT_TRUE(tool->Selection().empty());
    // Hiding drops the selection but keeps the regions.
    EXPECT_EQ(tool->Regions().size(), 3u);
}

TEST_F(UIMakerTest, RandomCommandsAndInput) {
    // A fixed seed repeats the same 400 rounds on each run, so a failure can be reproduced.
    std::mt19937 rng(77);
    const char* words[] = {"tcb ", "jpg ", "bmp ", "trs(", "clt", "sav", "top", "btm", "lef", "rgt", "ssz", "size(", ""};
    const char pieces[] = "0123456789(), -%sn./\\\x80\xff";
    WCanvas canvas(1024, 768);
    for (int round = 0; round < 400; ++round) {
        std::string line = words[rng() % (sizeof words / sizeof *words)];
        const int n = static_cast<int>(rng() % 40);
        // The - 1 leaves out the literal's terminating null, which would cut the line short.
        for (int i = 0; i < n; ++i) line += pieces[rng() % (sizeof pieces - 1)];
        tool->RunCommand(line.c_str());
        // The random line may have lowered the opacity, and the mouse steps below would then be
        // ignored.
        tool->RunCommand("trs(255)");
        // x runs from -40 to 1059 and y from -40 to 659, so points fall beyond every side of the
        // 1024 x 600 tool.
        const int x = static_cast<int>(rng() % 1100) - 40, y = static_cast<int>(rng() % 700) - 40;
        switch (rng() % 6) {
            // Each offset lies between -10 and 49, which mixes in backward and zero-sized drags.
            case 0: Drag(x, y, x + static_cast<int>(rng() % 60) - 10, y + static_cast<int>(rng() % 60) - 10); break;
            case 1: Press(x, y, rng() % 2 ? 0x8 : 0); break;
            // Codes 37 to 46 run from the arrow keys to Delete.
            case 2: tool->OnKey(37 + rng() % 10, 0); break;
            case 3: CtrlKey("ACVZ"[rng() % 4]); break;
            case 4: tool->OnChar(static_cast<uint32_t>(rng() % 256), 0); break;
            default: tool->OnMouseMove(0, MakePackedPoint(x, y)); break;
        }
        // Whatever the round did, ids must still count up from 1 without gaps, since R and the
        // tool's current region go by them.
        for (size_t i = 0; i < tool->Regions().size(); ++i) ASSERT_EQ(tool->Regions()[i].id, static_cast<int>(i + 1));
        if (round % 50 == 0) tool->Draw(&canvas);
    }
}

}  // namespace
