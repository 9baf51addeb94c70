// The combo box: opening, choosing, the 19-byte field, scrolling and the inactive state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/wcanvas.h"
#include "ui/combobox.h"
#include "ui/gamewindow.h"
#include "uifixture.h"

namespace {

// Receives the combo's selection callback and keeps each call as a pair, so a test can check the
// arguments and also that no call came.
class Owner : public GameWindowBase {
public:
    Owner() : GameWindowBase(40, 30, 300, 300) {}
    void OnSelect(int a, int row) { chosen.push_back({a, row}); }
    std::vector<std::pair<int, int>> chosen;
};

class ComboTest : public ::testing::Test {
protected:
    // The pictures decide the geometry here: the constructor is given 50 x 10, but the combo takes
    // the 120 x 24 of its field picture. Each picture has its own colour, so a pixel read back
    // tells which one was drawn.
    void SetUp() override {
        game.WritePack("menu/combo.dat", {{"menu/combo/arrow.tca", uitest::Tca(4, 16, 16, 0x001F)},
                                          {"menu/combo/field.tca", uitest::TcaColoured(120, 24, {0x07E0, 0xF800})},
                                          {"menu/combo/list.tcb", uitest::Tcb(120, 100, 0x2104)},
                                          {"menu/combo/thumb.tca", uitest::Tca(3, 8, 9, 0xFFFF)}});
        game.Register("menu/combo.dat");
        combo = std::make_unique<ComboBoxCtrl>(&owner, 10, 20, 50, 10, "menu/combo/arrow.tca", "menu/combo/field.tca",
                                               "menu/combo/list.tcb", "menu/combo/thumb.tca", nullptr, 0);
        combo->SetSelectCallback(WindowThunk<Owner, &Owner::OnSelect>, 0);
    }
    // A choice needs both halves of a click, so the press and the release go to the same screen
    // point: the owner's position, plus the combo's (10, 20), plus the offset.
    void Click(int lx, int ly) {  // relative to the combo
        const PackedPoint p = MakePackedPoint(owner.x + 10 + lx, owner.y + 20 + ly);
        combo->OnLButtonDown(0, p);
        combo->OnLButtonUp(0, p);
    }
    // The middle of a list row, relative to the combo.
    int RowY(int row) const {
        // Rows are counted from the top of the visible list, not from the first item: after
        // scrolling by 4, row 0 is the place of the fifth item.
        const ListCtrl* list = combo->GetList();
        return list->rect.y + list->GetMargin() + row * list->GetRowHeight() + list->GetRowHeight() / 2;
    }

    uitest::GameFolder game;
    Owner owner;
    std::unique_ptr<ComboBoxCtrl> combo;
};

TEST_F(ComboTest, SizeAndLayoutFollowThePictures) {
    EXPECT_EQ(combo->rect.width, 120);
    EXPECT_EQ(combo->rect.height, 24);
    // The arrow sits flush right and centred in height, at x 104 and y 4, which is why (112, 12)
    // serves as the arrow's point in the later tests.
    EXPECT_EQ(combo->GetArrow()->rect.x, 120 - 16);
    EXPECT_EQ(combo->GetArrow()->rect.y, (24 - 16) / 2);
    EXPECT_EQ(combo->GetList()->rect.y, 24);
    EXPECT_EQ(combo->GetScrollBar()->rect.x, 120 - 7);
    EXPECT_EQ(combo->GetScrollBar()->rect.height, combo->GetList()->rect.height);
    EXPECT_FALSE(combo->IsListShown());
}

TEST_F(ComboTest, ArrowOpensAndARowIsChosen) {
    for (const char* t : {"first", "second", "third"}) combo->AddItem(t);
    EXPECT_EQ(combo->GetScrollBar()->GetRange(), 3);
    Click(112, 12);
    EXPECT_TRUE(combo->IsListShown());
    EXPECT_TRUE(combo->GetScrollBar()->IsVisible());
    Click(30, RowY(1));
    EXPECT_STREQ(combo->GetText(), "second");
    // The 0 is the argument given to SetSelectCallback in SetUp, handed back unchanged; the 1 is
    // the row of "second".
    EXPECT_EQ(owner.chosen, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_FALSE(combo->IsListShown());
    Click(112, 12);
    Click(112, 12);  // the arrow closes it again
    EXPECT_FALSE(combo->IsListShown());
    combo->RemoveItem(0);
    EXPECT_EQ(combo->GetScrollBar()->GetRange(), 2);
}

TEST_F(ComboTest, FieldKeepsNineteenBytesAndWholeCharacters) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {std::string(25, 'a'), std::string(19, 'a')},
        {std::string(18, 'b') + "中文", std::string(18, 'b')},  // never half a character
        {std::string(17, 'c') + "中文", std::string(17, 'c') + "中"},
        {"短", "短"},
    };
    for (const Case& c : cases) {
        combo->SetText(c.in.c_str());
        EXPECT_EQ(std::string(combo->GetText()), c.out);
    }
    // Text that arrives by choosing a row is cut to the same limit as text set directly.
    combo->AddItem(std::string(25, 'z').c_str());
    combo->ShowList(true);
    Click(30, RowY(0));
    EXPECT_EQ(std::string(combo->GetText()), std::string(19, 'z'));
}

TEST_F(ComboTest, ClickBelowTheRowsKeepsTheTextAndCloses) {
    combo->AddItem("only");
    combo->ShowList(true);
    // With one item, row 5 lies well below the last row, so the list closes without a callback.
    Click(30, RowY(5));
    EXPECT_STREQ(combo->GetText(), "");
    EXPECT_TRUE(owner.chosen.empty());
    EXPECT_FALSE(combo->IsListShown());
}

TEST_F(ComboTest, ScrollBarMovesTheList) {
    for (int i = 0; i < 12; ++i) combo->AddItem(("item" + std::to_string(i)).c_str());
    combo->OnScroll(4);
    EXPECT_EQ(combo->GetList()->GetTopRow(), 4);
    combo->ShowList(true);
    Click(30, RowY(0));
    EXPECT_STREQ(combo->GetText(), "item4");
}

TEST_F(ComboTest, InactiveNeitherDrawsNorTakesThePointer) {
    WCanvas canvas(400, 300);
    combo->SetActive(false);
    EXPECT_EQ(combo->Draw(&canvas, 0, 255), 0);
    const PackedPoint arrow = MakePackedPoint(owner.x + 10 + 112, owner.y + 20 + 12);
    EXPECT_EQ(combo->OnLButtonDown(0, arrow), 0);
    EXPECT_EQ(combo->OnLButtonUp(0, arrow), 0);
    EXPECT_FALSE(combo->IsListShown());
    // Activating again leaves the list shown, so a test that wants the bare field has to close it
    // afterwards, as the next one does.
    combo->SetActive(true);
    EXPECT_TRUE(combo->IsListShown());
}

TEST_F(ComboTest, BackgroundAnimatesOnTheSharedTick) {
    // The tick belongs to the class and not to one combo, so it is set to 0 here; draws made
    // elsewhere would otherwise shift where the pictures change.
    ComboBoxCtrl::SetTick(0);
    combo->SetActive(false);
    combo->SetActive(true);
    combo->ShowList(false);
    WCanvas canvas(400, 300);
    // The point is 60 across and 2 down in the field: left of the arrow at 104 and above its top
    // at 4.
    const int px = owner.x + 10 + 60, py = owner.y + 20 + 2;  // field, clear of arrow and text
    std::vector<uint16_t> seen;
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(combo->Draw(&canvas, 0, 255), 1);
        seen.push_back(canvas.GetPixel(px, py));
    }
    // Four draws per picture, two pictures, then around again.
    EXPECT_EQ(seen, (std::vector<uint16_t>{0x07E0, 0x07E0, 0x07E0, 0x07E0, 0xF800, 0xF800, 0xF800, 0xF800, 0x07E0}));
}

}  // namespace
