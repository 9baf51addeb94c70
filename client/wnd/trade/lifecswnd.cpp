/*
 * Lets the player compose a crafting order from three pop-up lists and sends it as one command.
 * FillLists rebuilds the lists for the current craft, so craft must be set before it runs and the
 * lists refilled when it changes. A pick comes back through a static callback that stores only its
 * index; level, quality, gender and keyword are worked out from the indexes when OnOkClick sends
 * the order. A left press is offered to the buttons, then the close button, then the lists, and
 * what is left drags the window.
 */
#include "wnd/trade/lifecswnd.h"

#include <cstdio>

#include "commands/lifecraftcommands.h"
#include "core/textconv.h"
#include "model/herodata.h"
#include "ui/gamescreenparts.h"
#include "ui/inputcount.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"

namespace {

// Each list opens at the left end of its row; its arrow stands at the row's right end.
constexpr int kLifeCsListX = 131, kLifeCsArrowX = 202;
// Rows are indexed kind, level, quality, the same numbering that List, OpenList and ChosenText
// take. These are the tops of the arrows and of the lists they open.
constexpr int kLifeCsRowY[3] = {101, 123, 143};
constexpr const char* kLabels[3] = {"种类:", "等级:", "品质:"};
constexpr int kLabelY[3] = {103, 123, 143};
constexpr const char* kTitles[LifeCsWnd::kCrafts] = {"锻造", "裁缝", "炼金"};

// An entry's place in its array is the value its list row reports and kindChoice stores. The texts
// are padded to eight columns, a Chinese character taking two, so the rows are equally wide.
constexpr LifeCsWnd::Kind kForging[] = {{"刀      ", "BLADE", 0}, {"剑      ", "SWORD", 0}, {"法杖    ", "STICK", 0}};
// Male and female pieces share a keyword, so only the gender flag tells them apart: 1 male, 2
// female, 0 where the kind has no such split.
constexpr LifeCsWnd::Kind kTailoring[] = {{"帽子(男)", "HEAD_TYPE", 1},
                                          {"帽子(女)", "HEAD_TYPE", 2},
                                          {"衣服(男)", "ARMOR_TYPE", 1},
                                          {"衣服(女)", "ARMOR_TYPE", 2},
                                          {"鞋子    ", "BOOTS_TYPE", 0}};
constexpr LifeCsWnd::Kind kAlchemy[] = {{"戒指    ", "RING_TYPE", 0}, {"项链    ", "NECK_TYPE", 0}};
constexpr const char* kQualityTexts[LifeCsWnd::kQualities] = {"一级品质", "二级品质", "三级品质",
                                                              "四级品质", "五级品质", "六级品质",
                                                              "七级品质", "八级品质", "九级品质"};

WindowLook LifeCsLook() {
    WindowLook look;
    look.pack = "lifecs";
    look.background = "menu/lifecs/back.tcb";
    look.width = 240;
    look.height = 200;
    look.closeX = 196;
    look.closeY = 17;
    look.closeImage = "menu/share/cancel.tca";
    return look;
}

// The buttons call plain functions, so these pass the click on to the window. The user pointer
// must be the LifeCsWnd given to MakeButton, because it is cast back without a check.
void SubmitClicked(void* user) { static_cast<LifeCsWnd*>(user)->OnOkClick(); }
void LifeCsCancelClicked(void* user) { static_cast<LifeCsWnd*>(user)->Show(false); }
void KindArrowClicked(void* user) { static_cast<LifeCsWnd*>(user)->OpenList(0); }
void LevelArrowClicked(void* user) { static_cast<LifeCsWnd*>(user)->OpenList(1); }
void QualityArrowClicked(void* user) { static_cast<LifeCsWnd*>(user)->OpenList(2); }

}  // namespace

// The counts are written by hand and must match the array lengths, since callers loop up to them.
// An unknown craft gets the forging kinds, so the result is never null; count must point to an
// integer.
const LifeCsWnd::Kind* LifeCsWnd::KindsOf(int which, int* count) {
    switch (which) {
    case 1: *count = 5; return kTailoring;
    case 2: *count = 2; return kAlchemy;
    default: *count = 3; return kForging;
    }
}

// Level 37 has 3 tens and gets 7 entries, the levels 10 to 40. A level of 0 or below gets one
// entry, 105 gets 21, and from 110 on it stays at 22, whose last level is 115.
int LifeCsWnd::LevelEntriesFor(int32_t heroLevel) {
    const int32_t tens = heroLevel > 0 ? heroLevel / 10 : 0;
    return tens <= 10 ? 2 * tens + 1 : kMaxLevels;
}

LifeCsWnd::LifeCsWnd(const WindowContext& context) : PackWindow(0, 0, 0, 0, LifeCsLook()), context_(context) {
    {
        // The inner braces limit the pack scope to the making of the buttons.
        WindowPackScope pack("lifecs");
        submit_ = wndkit::MakeButton(this, 39, 169, "menu/share/newbutton.tca", "提交", nullptr, SubmitClicked, this);
        cancel_ = wndkit::MakeButton(this, 170, 169, "menu/share/newbutton.tca", "取消", nullptr, LifeCsCancelClicked, this);
        // The order must follow the rows: arrow i stands in row i and opens list i.
        const ButtonClickFn opens[3] = {KindArrowClicked, LevelArrowClicked, QualityArrowClicked};
        for (int i = 0; i < 3; ++i)
            arrows_[i] = wndkit::MakeButton(this, kLifeCsArrowX, kLifeCsRowY[i], "menu/share/down.tca", nullptr, nullptr,
                                            opens[i], this);
    }
    // Each craft has its own kind list, and List(0) picks the one for the current craft. The lists
    // stay without entries until FillLists runs.
    for (auto& list : kindLists_) list = std::make_unique<PopupMenu>(this, 1);
    levelList_ = std::make_unique<PopupMenu>(this, 1);
    qualityList_ = std::make_unique<PopupMenu>(this, 1);
    for (auto& list : kindLists_) list->rowHeight = 17;
    levelList_->rowHeight = qualityList_->rowHeight = 17;
    Reset(0);
}

LifeCsWnd::~LifeCsWnd() {
}

// Choices go back to the first entry and the shown lists close, but craft, levelCount and the list
// entries stay as they were.
int LifeCsWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    kindChoice = levelChoice = qualityChoice = 0;
    for (int i = 0; i < 3; ++i)
        if (PopupMenu* list = List(i)) list->open = 0;
    return 1;
}

// A craft out of range falls back to list 0, while an unknown list number gives null, which
// callers have to test.
PopupMenu* LifeCsWnd::List(int which) const {
    switch (which) {
    case 0: return kindLists_[craft >= 0 && craft < kCrafts ? craft : 0].get();
    case 1: return levelList_.get();
    case 2: return qualityList_.get();
    default: return nullptr;
    }
}

// An empty string stands in when the list has no text for the choice, so Draw can pass the result
// on untested.
const char* LifeCsWnd::ChosenText(int which) const {
    const PopupMenu* list = List(which);
    const int choice = which == 0 ? kindChoice : which == 1 ? levelChoice : qualityChoice;
    const char* text = list != nullptr ? list->Text(choice) : nullptr;
    return text != nullptr ? text : "";
}

// All three are closed first, so one list at most is open.
void LifeCsWnd::OpenList(int which) {
    for (int i = 0; i < 3; ++i)
        if (PopupMenu* list = List(i)) list->open = 0;
    // Lists take screen coordinates: with the window at (100, 50), list 1 opens at (231, 173). The
    // null test also guards the row array, since List gives null for any number outside 0 to 2.
    if (PopupMenu* list = List(which)) list->Show(x + kLifeCsListX, y + kLifeCsRowY[which]);
    dirty = 1;
}

void LifeCsWnd::FillLists() {
    kindChoice = levelChoice = qualityChoice = 0;
    // This has to come before kindLists_ is indexed with craft below.
    if (craft < 0 || craft >= kCrafts) craft = 0;
    int kinds = 0;
    const Kind* kind = KindsOf(craft, &kinds);
    PopupMenu& kindList = *kindLists_[craft];
    kindList.Clear();
    for (int i = 0; i < kinds; ++i) kindList.AddEntry(OnKindChosen, i, ToDisplayText(kind[i].text));
    levelList_->Clear();
    // The count is fixed here, so a hero who gains levels sees new entries after the next fill.
    // Without hero data the level counts as 0, which leaves the single entry 10.
    levelCount = LevelEntriesFor(g_HeroData != nullptr ? g_HeroData->level : 0);
    char text[24];
    for (int i = 0; i < levelCount; ++i) {
        // The same formula as in ChosenLevel; the two must change together, or the level shown
        // would differ from the level sent.
        std::snprintf(text, sizeof text, "%d级    ", 10 + 5 * i);
        levelList_->AddEntry(OnLevelChosen, i, ToDisplayText(text));
    }
    qualityList_->Clear();
    for (int i = 0; i < kQualities; ++i) qualityList_->AddEntry(OnQualityChosen, i, ToDisplayText(kQualityTexts[i]));
    dirty = 1;
}

// The range depends on the current craft: 4 is valid for tailoring but not for alchemy. A value
// outside it is ignored and the earlier choice stays.
void LifeCsWnd::OnKindChosen(void* self, int value, int) {
    LifeCsWnd* w = static_cast<LifeCsWnd*>(self);
    int kinds = 0;
    KindsOf(w->craft, &kinds);
    if (value >= 0 && value < kinds) w->kindChoice = value;
    w->dirty = 1;
}

// The test is against levelCount and not kMaxLevels, so a level the fill did not offer cannot be
// chosen.
void LifeCsWnd::OnLevelChosen(void* self, int value, int) {
    LifeCsWnd* w = static_cast<LifeCsWnd*>(self);
    if (value >= 0 && value < w->levelCount) w->levelChoice = value;
    w->dirty = 1;
}

void LifeCsWnd::OnQualityChosen(void* self, int value, int) {
    LifeCsWnd* w = static_cast<LifeCsWnd*>(self);
    if (value >= 0 && value < kQualities) w->qualityChoice = value;
    w->dirty = 1;
}

// With craft 1 and kindChoice 3 this gives 2 and ChosenKeyword gives ARMOR_TYPE. A choice out of
// range gives 0.
int32_t LifeCsWnd::ChosenGender() const {
    int kinds = 0;
    const Kind* kind = KindsOf(craft, &kinds);
    return kindChoice >= 0 && kindChoice < kinds ? kind[kindChoice].gender : 0;
}

// A choice out of range falls back to the craft's first kind, so the order always carries a
// keyword.
const char* LifeCsWnd::ChosenKeyword() const {
    int kinds = 0;
    const Kind* kind = KindsOf(craft, &kinds);
    return kind[kindChoice >= 0 && kindChoice < kinds ? kindChoice : 0].keyword;
}

// The choices are not cleared, so a second click sends the same order again.
void LifeCsWnd::OnOkClick() { SendLifeOrder(ChosenLevel(), ChosenQuality(), ChosenGender(), ChosenKeyword()); }

// ---- the mouse ----

ImageButton* LifeCsWnd::ButtonUnder(int px, int py) const {
    ImageButton* const list[] = {submit_.get(), cancel_.get(), arrows_[0].get(), arrows_[1].get(), arrows_[2].get()};
    return wndkit::ButtonAt(list, 5, *this, px, py);
}

int LifeCsWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonUnder(PackedX(point), PackedY(point))) {
        wndkit::PressButton(b, keyState, point);
        return 1;
    }
    if (CloseButtonAt(PackedX(point), PackedY(point)) != nullptr) return PackWindow::OnLButtonDown(keyState, point);
    dirty = 1;
    // A list that takes the press ends the handling here, so picking an entry does not start a
    // drag.
    for (int i = 0; i < 3; ++i)
        if (PopupMenu* list = List(i); list != nullptr && list->OnClick(keyState, point) > 0) return 1;
    SetDraggedWindow(this);
    return 1;
}

int LifeCsWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    // The release reaches the button before the loop below clears the pressed states. The loop
    // then frees a button whose press slid off it, which would otherwise stay drawn as pressed.
    if (ImageButton* b = ButtonUnder(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    for (ImageButton* b : {submit_.get(), cancel_.get(), arrows_[0].get(), arrows_[1].get(), arrows_[2].get()})
        if (b != nullptr && b->state == kButtonPressed) b->state = kButtonNormal;
    return PackWindow::OnLButtonUp(keyState, point);
}

int LifeCsWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    dirty = 1;
    CancelUntargetedCursorMode();
    // Open lists get the move before the buttons because they are drawn over them.
    for (int i = 0; i < 3; ++i)
        if (PopupMenu* list = List(i); list != nullptr && list->IsOpen() && list->OnMouseMove(keyState, point) > 0) return 1;
    ImageButton* b = ButtonUnder(PackedX(point), PackedY(point));
    for (ImageButton* other : {submit_.get(), cancel_.get(), arrows_[0].get(), arrows_[1].get(), arrows_[2].get()}) {
        if (other != nullptr && other != b) other->LeaveHover(keyState, point);
    }
    if (b != nullptr) {
        // A pressed button is not hovered, so it keeps its pressed look while the pointer moves on
        // it.
        if (b->state != kButtonPressed) wndkit::HoverButton(b, *this, keyState, point);
        return 1;
    }
    return PackWindow::OnMouseMove(keyState, point);
}

int LifeCsWnd::OnRButtonDown(uint32_t, PackedPoint) {
    Show(false);
    return 1;
}

// ---- drawing ----

void LifeCsWnd::ListParts(WindowParts& parts) const {
    PackWindow::ListParts(parts);
    parts.push_back(TextPart("title", 108, 14, kTitles[craft >= 0 && craft < kCrafts ? craft : 0], 14));
}

void LifeCsWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    // Front first: the title, an open list over everything, the buttons, the texts.
    wndkit::DrawShownPlain(canvas, x + 108, y + 14, kTitles[craft >= 0 && craft < kCrafts ? craft : 0], wndkit::kWhite);
    for (int i = 0; i < 3; ++i)
        if (PopupMenu* list = List(i)) list->Draw(canvas);
    for (ImageButton* b : {submit_.get(), cancel_.get(), arrows_[0].get(), arrows_[1].get(), arrows_[2].get()})
        b->DrawAt(canvas, x, y, 140);
    for (int i = 0; i < 3; ++i) {
        wndkit::DrawText12(canvas, x + 53, y + kLabelY[i], ToDisplayText(kLabels[i]), wndkit::kWhite);
        wndkit::DrawText12(canvas, x + kLifeCsListX, y + kLabelY[i], ChosenText(i), wndkit::kWhite);
    }
    // The base draws last because drawing runs front to back, which puts its picture behind
    // everything above.
    PackWindow::Draw(canvas);
}
