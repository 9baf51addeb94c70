#include "wnd/trade/lifecswnd.h"

#include <algorithm>
#include <cstdio>

#include "commands/lifecraftcommands.h"
#include "core/textconv.h"
#include "model/herodata.h"
#include "ui/gamescreenparts.h"
#include "ui/inputcount.h"
#include "ui/listctrl.h"
#include "ui/scrollbar.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"

namespace {

// Where each list's field stands (its text at + 12, + 10, its arrow at its right end).
constexpr int kLifeCsListX = 119;
constexpr int kLifeCsListY[3] = {93, 113, 133};
constexpr const char* kLabels[3] = {"种类:", "等级:", "品质:"};
constexpr int kLabelY[3] = {103, 123, 143};
constexpr const char* kTitles[LifeCsWnd::kCrafts] = {"锻造", "裁缝", "炼金"};

constexpr LifeCsWnd::Kind kForging[] = {{"刀      ", "BLADE", 0}, {"剑      ", "SWORD", 0}, {"法杖    ", "STICK", 0}};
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

void SubmitClicked(void* user) { static_cast<LifeCsWnd*>(user)->OnOkClick(); }
void LifeCsCancelClicked(void* user) { static_cast<LifeCsWnd*>(user)->Show(false); }

}  // namespace

const LifeCsWnd::Kind* LifeCsWnd::KindsOf(int which, int* count) {
    switch (which) {
    case 1: *count = 5; return kTailoring;
    case 2: *count = 2; return kAlchemy;
    default: *count = 3; return kForging;
    }
}

int LifeCsWnd::LevelEntriesFor(int32_t heroLevel) {
    const int32_t tens = heroLevel > 0 ? heroLevel / 10 : 0;
    return tens <= 10 ? 2 * tens + 1 : kMaxLevels;
}

LifeCsWnd::LifeCsWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, LifeCsLook()) {
    WindowPackScope pack("lifecs");
    submit_ = wndkit::MakeButton(this, 39, 169, "menu/share/newbutton.tca", "提交", nullptr, SubmitClicked, this);
    cancel_ = wndkit::MakeButton(this, 170, 169, "menu/share/newbutton.tca", "取消", nullptr, LifeCsCancelClicked, this);
    const UiCallbackFn thunks[3] = {WindowThunk<LifeCsWnd, &LifeCsWnd::OnKindChosen>,
                                    WindowThunk<LifeCsWnd, &LifeCsWnd::OnLevelChosen>,
                                    WindowThunk<LifeCsWnd, &LifeCsWnd::OnQualityChosen>};
    for (int i = 0; i < 3; ++i) {
        lists_[i] = std::make_unique<ComboBoxCtrl>(this, kLifeCsListX, kLifeCsListY[i], 99, 20, "menu/share/down.tca",
                                                   "menu/lifecs/field.tca", "menu/lifecs/list.tcb",
                                                   "menu/share/scroll.tca", nullptr, 0);
        lists_[i]->SetSelectCallback(thunks[i], 0);
    }
    Reset(0);
}

LifeCsWnd::~LifeCsWnd() {
    for (ImageButton* b : {submit_.get(), cancel_.get()})
        if (b != nullptr && HoveredImageButton == b) HoveredImageButton = nullptr;
}

int LifeCsWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    kindChoice = levelChoice = qualityChoice = 0;
    for (auto& list : lists_)
        if (list) list->ShowList(false);
    return 1;
}

void LifeCsWnd::ClearList(ComboBoxCtrl& list) {
    list.GetList()->Clear();
    list.GetList()->SetTopRow(0);
    list.GetScrollBar()->SetRange(0);
    list.GetScrollBar()->SetPos(0);
    list.ShowList(false);
}

void LifeCsWnd::FillLists() {
    kindChoice = levelChoice = qualityChoice = 0;
    if (craft < 0 || craft >= kCrafts) craft = 0;
    int kinds = 0;
    const Kind* kind = KindsOf(craft, &kinds);
    ClearList(*lists_[0]);
    for (int i = 0; i < kinds; ++i) lists_[0]->AddItem(ToDisplayText(kind[i].text));
    lists_[0]->SetText(ToDisplayText(kind[0].text));
    ClearList(*lists_[1]);
    levelCount = LevelEntriesFor(g_HeroData != nullptr ? g_HeroData->level : 0);
    char text[24];
    for (int i = 0; i < levelCount; ++i) {
        std::snprintf(text, sizeof text, "%d级    ", 10 + 5 * i);
        lists_[1]->AddItem(ToDisplayText(text));
        if (i == 0) lists_[1]->SetText(ToDisplayText(text));
    }
    ClearList(*lists_[2]);
    for (const char* quality : kQualityTexts) lists_[2]->AddItem(ToDisplayText(quality));
    lists_[2]->SetText(ToDisplayText(kQualityTexts[0]));
    dirty = 1;
}

void LifeCsWnd::OnKindChosen(int, int row) {
    int kinds = 0;
    KindsOf(craft, &kinds);
    if (row >= 0 && row < kinds) kindChoice = row;
    dirty = 1;
}

void LifeCsWnd::OnLevelChosen(int, int row) {
    if (row >= 0 && row < levelCount) levelChoice = row;
    dirty = 1;
}

void LifeCsWnd::OnQualityChosen(int, int row) {
    if (row >= 0 && row < kQualities) qualityChoice = row;
    dirty = 1;
}

int32_t LifeCsWnd::ChosenGender() const {
    int kinds = 0;
    const Kind* kind = KindsOf(craft, &kinds);
    return kindChoice >= 0 && kindChoice < kinds ? kind[kindChoice].gender : 0;
}

const char* LifeCsWnd::ChosenKeyword() const {
    int kinds = 0;
    const Kind* kind = KindsOf(craft, &kinds);
    return kind[kindChoice >= 0 && kindChoice < kinds ? kindChoice : 0].keyword;
}

void LifeCsWnd::OnOkClick() { SendLifeOrder(ChosenLevel(), ChosenQuality(), ChosenGender(), ChosenKeyword()); }

// ---- the mouse ----

ImageButton* LifeCsWnd::ButtonUnder(int px, int py) const {
    ImageButton* const list[] = {submit_.get(), cancel_.get()};
    return wndkit::ButtonAt(list, 2, *this, px, py);
}

bool LifeCsWnd::HitTest(int px, int py) {
    if (GameWindowBase::HitTest(px, py)) return true;
    for (const auto& list : lists_) {
        if (!list || !list->IsListShown()) continue;
        const ListCtrl& rows = *list->GetList();
        const ScrollBar& bar = *list->GetScrollBar();
        const int left = rows.GetScreenX(), top = rows.GetScreenY();
        const int right = std::max(left + rows.rect.width, bar.GetScreenX() + bar.rect.width);
        if (px >= left && px <= right && py >= top && py <= top + rows.rect.height) return true;
    }
    return false;
}

int LifeCsWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    dirty = 1;
    // An open list lies over the fields and buttons below it: it takes the press first,
    // and closes when the press falls outside it.
    for (auto& list : lists_) {
        if (!list->IsListShown()) continue;
        if (list->OnLButtonDown(keyState, point) != 0) {
            list->OnLButtonUp(keyState, point);
            return 1;
        }
        list->ShowList(false);
    }
    if (ImageButton* b = ButtonUnder(PackedX(point), PackedY(point))) {
        wndkit::PressButton(b, keyState, point);
        return 1;
    }
    if (CloseButtonAt(PackedX(point), PackedY(point)) != nullptr) return PackWindow::OnLButtonDown(keyState, point);
    for (int i = 0; i < 3; ++i) {
        if (lists_[i]->OnLButtonDown(keyState, point) == 0) continue;
        lists_[i]->OnLButtonUp(keyState, point);
        for (int k = 0; k < 3; ++k)
            if (k != i) lists_[k]->ShowList(false);
        return 1;
    }
    SetDraggedWindow(this);
    return 1;
}

int LifeCsWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonUnder(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    for (ImageButton* b : {submit_.get(), cancel_.get()})
        if (b != nullptr && b->state == kButtonPressed) b->state = kButtonNormal;
    return PackWindow::OnLButtonUp(keyState, point);
}

int LifeCsWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    dirty = 1;
    for (auto& list : lists_)
        if (list->IsListShown() && list->OnMouseMove(keyState, point) != 0) return 1;
    if (ImageButton* b = ButtonUnder(PackedX(point), PackedY(point))) {
        CancelUntargetedCursorMode();
        if (b->state != kButtonPressed) wndkit::HoverButton(b, *this, keyState, point);
        return 1;
    }
    for (ImageButton* b : {submit_.get(), cancel_.get()}) {
        if (b != nullptr && HoveredImageButton == b) {
            b->OnMouseLeave(keyState, point);
            HoveredImageButton = nullptr;
        }
    }
    return PackWindow::OnMouseMove(keyState, point);
}

// ---- drawing ----

void LifeCsWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    // Front first: an open list over everything, then the fields, the buttons, the texts.
    for (auto& list : lists_)
        if (list->IsListShown()) list->Draw(canvas, 0, 255);
    for (auto& list : lists_)
        if (!list->IsListShown()) list->Draw(canvas, 0, 255);
    for (ImageButton* b : {submit_.get(), cancel_.get()}) b->DrawAt(canvas, x, y, 140);
    wndkit::DrawPlain(canvas, x + 108, y + 14, kTitles[craft >= 0 && craft < kCrafts ? craft : 0],
                      wndkit::kWhite);
    for (int i = 0; i < 3; ++i) wndkit::DrawText12(canvas, x + 53, y + kLabelY[i], ToDisplayText(kLabels[i]), wndkit::kWhite);
    PackWindow::Draw(canvas);
}
