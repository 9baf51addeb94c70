#include "wnd/guide/bookwnd.h"

#include <cstdio>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/appsound.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "game/followpath.h"
#include "game/panelrequests.h"
#include "ui/gamescreenparts.h"
#include "ui/inputcount.h"
#include "ui/inputfocus.h"
#include "wnd/guide/guiderequests.h"
#include "wnd/windowkit.h"

namespace {

constexpr int kBookTextX = 24, kBookTextY = 157, kBookTextW = 371, kBookTextH = 90;
constexpr int kBoxX = 219, kBoxY = 310, kBoxW = 62, kBoxH = 12;
constexpr const char* kTabNames[BookWnd::kTabs] = {"新手上路", "等级事件", "练级地图", "相关任务"};

WindowLook BookLook() {
    WindowLook look;
    look.pack = "book";
    look.background = "menu/book/back1.tcb";
    look.width = 420;
    look.height = 340;
    look.closeX = 385;
    look.closeY = 16;
    return look;
}

BookWnd* BookSelf(void* user) { return static_cast<BookWnd*>(user); }
void NextClicked(void* user) { BookSelf(user)->OnNextPage(); }
void PrevClicked(void* user) { BookSelf(user)->OnPrevPage(); }
void Scrolled(void* user, int position, int) { BookSelf(user)->text.ScrollToLine(position); }

}  // namespace

std::vector<std::string> SplitDictionaryPages(std::string_view text, bool* tooLong) {
    std::vector<std::string> pages;
    if (tooLong != nullptr) *tooLong = false;
    if (text.size() > BookWnd::kTextBytes) text = text.substr(0, BookWnd::kTextBytes);
    for (size_t at = 0;;) {
        const size_t mark = text.find("&&", at);
        if (mark == std::string_view::npos) break;
        if (mark - at > BookWnd::kPageBytes) {
            if (tooLong != nullptr) *tooLong = true;
            break;
        }
        pages.emplace_back(text.substr(at, mark - at));
        at = mark + 2;
    }
    return pages;
}

BookWnd::BookWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, BookLook()),
      levelBox(this, kBoxX, kBoxY, kBoxW, kBoxH, 0),
      text(this, kBookTextX, kBookTextY, kBookTextW, kBookTextH, g_GameScreenParts.emotes),
      scrollBar_(this, 408, 123, 12, 180, "menu/share/scroll.tca", ScrollBar::kVertical, nullptr),
      levelEntry_(*this, levelBox, {kBoxX, kBoxY, kBoxX + kBoxW, kBoxY + kBoxH}, NumberBox::OnPress::kClearText),
      context_(context) {
    {
        WindowPackScope pack("book");
        for (int k = 0; k < kTabs; ++k) {
            char path[32];
            std::snprintf(path, sizeof path, "menu/book/back%d.tcb", k + 1);
            backs_[k].Load(path);
        }
        query_ = wndkit::MakeButton(this, 353, 306, "menu/share/newbutton.tca", "查询", nullptr,
                                    [](void* user) {
                                        BookWnd& w = *BookSelf(user);
                                        if (w.levelBox.focus) w.TakeLevelFromBox();
                                        SendDictionaryLevel(w.level);
                                    },
                                    this);
        nextPage_ = wndkit::MakeButton(this, 353, 271, "menu/share/newbutton.tca", "下页", nullptr, NextClicked, this);
        prevPage_ = wndkit::MakeButton(this, 353, 249, "menu/share/newbutton.tca", "上页", nullptr, PrevClicked, this);
    }
    // The close button is drawn over the text, after the others.
    buttons_.AddUndrawn(close_.get());
    for (ImageButton* b : {query_.get(), nextPage_.get(), prevPage_.get()}) buttons_.Add(b);
    levelBox.SetNumeric(1);
    levelBox.SetMaxValue(150);  // the highest level
    levelBox.SetEnterFunction([](const char*, void* user) { BookSelf(user)->TakeLevelFromBox(); }, this);
    text.SetCapacity(300, 300);
    text.colour = 0xFFFFFF;
    scrollBar_.SetChangeTarget(this);
    scrollBar_.SetChangeCallback(Scrolled, 0);
    PlaceAtHome();
    Reset(0);
}

BookWnd::~BookWnd() = default;

int BookWnd::Reset(int) {
    if (levelBox.focus) ReleaseInputFocus();
    // A lost connection hides it where the player left it.
    Hide();
    text.Clear();
    level = 0;
    levelUp = 0;
    for (int32_t& index : pageIndex_) index = 0;
    ScrollBar::Quiet quiet(scrollBar_);
    scrollBar_.SetRange(0);
    scrollBar_.SetPos(0);
    dirty = 0;
    return 1;
}

void BookWnd::Show(bool on) {
    PackWindow::Show(on);
    levelUp = 0;
    context_.guide().NoteDictionaryNews(false);
    if (!on && levelBox.focus) ReleaseInputFocus();
}

void BookWnd::ShowCurrentPage() {
    text.Clear();
    const int tab = currentTab;
    const int page = pageIndex_[tab];
    if (page >= 0 && page < PageCount(tab)) {
        std::string shown = pages_[tab][page];
        ToDisplayTextInPlace(shown.data());
        text.AddText(shown.c_str());
    }
    text.ScrollToTop();
    scrollBar_.SetRange(text.LineCount() + 1);
    scrollBar_.SetPos(0);
    dirty = 1;
}

void BookWnd::ShowPage(int page) {
    if (page < 0) return;
    pageIndex_[currentTab] = page;
    ShowCurrentPage();
}

void BookWnd::SelectTab(int tab) {
    if (tab < 0 || tab >= kTabs) return;
    currentTab = tab;
    ShowCurrentPage();
}

void BookWnd::OnServerData(const DictionaryRecord& record) {
    switch (record.kind) {
    case DictionaryRecord::kHide: Show(false); return;
    case DictionaryRecord::kOpen:
        level = record.level;
        Show(true);
        levelUp = record.levelUp;
        return;
    // Sets the game screen's book flag, which its frame animates.
    case DictionaryRecord::kSomethingNew: context_.guide().NoteDictionaryNews(true); return;
    case DictionaryRecord::kPages: {
        const int tab = record.tab;
        if (tab < 0 || tab >= kTabs) return;
        bool tooLong = false;
        pages_[tab] = SplitDictionaryPages(record.text, &tooLong);
        // A page too long keeps the pages before it and leaves the view as it was.
        if (tooLong) return;
        // Both the tab that changed and the one shown start again at their first page.
        pageIndex_[tab] = 0;
        pageIndex_[currentTab] = 0;
        ShowCurrentPage();
        return;
    }
    default: return;
    }
}

void BookWnd::TakeLevelFromBox() {
    if (HoldsNumber(levelBox.GetText())) level = static_cast<int32_t>(TypedNumber(levelBox.GetText(), INT32_MIN, INT32_MAX));
    ReleaseInputFocus();
    dirty = 1;
}

void BookWnd::OnPrevPage() {
    if (pageIndex_[currentTab] - 1 >= 0) ShowPage(pageIndex_[currentTab] - 1);
}

void BookWnd::OnNextPage() {
    if (pageIndex_[currentTab] + 1 < PageCount(currentTab)) ShowPage(pageIndex_[currentTab] + 1);
}

std::string BookWnd::ShownText() const {
    std::string all;
    for (int k = 0; k < text.LineCount(); ++k) {
        if (k > 0) all += '\n';
        all += text.HeldLine(k);
    }
    return all;
}

int BookWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    const int lx = px - x, ly = py - y;
    if (scrollBar_.OnLButtonDown(keyState, point)) return 1;
    if (lx >= 86 && lx <= 357 && ly >= 103 && ly <= 130) {
        SelectTab((lx - 86) / 68);
        return 1;
    }
    if (ImageButton* b = buttons_.At(px, py)) {
        // The box keeps the keyboard: paging on goes on typing, and "查询" takes the level
        // typed so far.
        PlaySoundEffect(kSoundButton);
        b->OnMouseDown(keyState, point);
        return 1;
    }
    int map = 0, cellX = 0, cellY = 0;
    if (PlaceLinkAt(text, lx, ly, &map, &cellX, &cellY)) {
        context_.panels().NavigateTo(map, cellX, cellY);
        return 1;
    }
    if (levelEntry_.Contains(lx, ly)) {
        levelEntry_.TakeKeyboard(keyState, lx, ly);
        return 1;
    }
    if (levelBox.focus) TakeLevelFromBox();
    SetDraggedWindow(this);
    return 1;
}

int BookWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (scrollBar_.OnLButtonUp(keyState, point)) return 1;
    buttons_.Release(keyState, point);
    return 1;
}

int BookWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (scrollBar_.OnMouseMove(keyState, point)) {
        dirty = 1;
        return 1;
    }
    if (HoverPlaceLink(text, px - x, py - y)) return 1;
    CancelUntargetedCursorMode();
    buttons_.Move(keyState, point);
    return 1;
}

int BookWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    if (buttons_.At(PackedX(point), PackedY(point)) == nullptr) Show(false);
    return 1;
}

int BookWnd::OnKey(uint32_t key, uint32_t keyData) {
    levelBox.OnKey(key, keyData);
    return 1;
}

void BookWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    if (levelBox.focus) {
        levelBox.DrawAt(canvas, x, y, 1);
    } else {
        char number[16];
        std::snprintf(number, sizeof number, "%d", level);
        wndkit::DrawText12(canvas, x + kBoxX, y + kBoxY, number, 0xFFFFFF);
    }
    for (int k = 0; k < kTabs; ++k)
        wndkit::DrawText12(canvas, x + 92 + 66 * k, y + 105, kTabNames[k], k == currentTab ? 0xFFFF8E : 0xFFB63C);
    const char* heading = "星澈字典";
    wndkit::DrawPlain(canvas, x + 70 + (300 - 7 * static_cast<int>(std::strlen(heading))) / 2, y + 18, heading,
                      0xFFFFFF);
    wndkit::DrawPlain(canvas, x + 41, y + 305, "输入查询的等级", 0xFFFFFF);
    buttons_.Draw(canvas, x, y);
    scrollBar_.Draw(canvas, 0, 255);
    if (levelUp == 1) wndkit::DrawPlain(canvas, x + 29, y + 53, "恭喜你提升一级", 0xFFFFFF);
    char line[64];
    std::snprintf(line, sizeof line, "%s %d %s", "你在等级", level, "可以：");
    wndkit::DrawPlain(canvas, x + 23, y + 80, line, 0xFFFFFF);
    text.DrawAt(canvas, x, y);
    if (close_) close_->DrawAt(canvas, x, y, 140);
    BeginBackground(canvas);
    DrawPicture(canvas, backs_[currentTab].IsLoaded() ? backs_[currentTab] : background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
