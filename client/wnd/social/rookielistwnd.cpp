#include "wnd/social/rookielistwnd.h"

#include <cstdio>

#include "core/textconv.h"
#include "net/recordreader.h"
#include "ui/inputcount.h"
#include "wnd/social/masterlistwnd.h"
#include "wnd/windowkit.h"

namespace {

// The candidate record from its type byte: the sub-type, then the fields at these offsets.
enum RookieAt : size_t {
    kLevelAt = 2,
    kSexAt = 6,
    kIdAt = 7,
    kProfessionAt = 11,
    kNameAt = 17,
    kRookieEnd = 17 + 19,
};
constexpr size_t kProfessionBytes = 6, kNameBytes = 19;
constexpr size_t kActionAt = 2;
constexpr uint8_t kRookieEntry = 10, kRookieList = 11;
constexpr uint8_t kShowList = 1, kClearList = 2;
constexpr int kShownRows = relationlist::kShownRows;
constexpr uint32_t kWhite = 0xFFFFFF;

WindowLook Look() {
    WindowLook look;
    look.pack = "mastersys";
    look.background = "menu/mastersys/rookieback.tcb";
    look.width = 430;
    look.height = 340;
    look.closeX = 379;
    look.closeY = 14;
    return look;
}

RookieListWnd* Self(void* o) { return static_cast<RookieListWnd*>(o); }
void ChatClicked(void* o) { Self(o)->OnChat(); }
void AcceptClicked(void* o) { Self(o)->OnAccept(); }
void BarMoved(void* o, int position, int) { Self(o)->OnScroll(position); }

void ReadText(const RecordReader& r, size_t offset, size_t bytes, char* out, size_t size) {
    r.Text(offset, out, size, bytes);
    ToDisplayTextInPlace(out);
}

}  // namespace

RookieListWnd::RookieListWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) {
    {
        WindowPackScope pack("mastersys");
        const char* image = "menu/share/new_button.tca";
        chat_ = wndkit::MakeButton(this, 105, 312, image, "发送信息", nullptr, ChatClicked, this);
        accept_ = wndkit::MakeButton(this, 289, 312, image, "收 徒", nullptr, AcceptClicked, this);
        bar_ = std::make_unique<ScrollBar>(this, 413, 71, 10, 228, "menu/share/scroll.tca", ScrollBar::kVertical,
                                           nullptr);
        selection_.Load("menu/mastersys/sel.tcb");
    }
    bar_->SetChangeCallback(BarMoved, 0);
    bar_->SetRange(0);
    bar_->SetPos(0);
    PlaceAtHome();
    Reset(0);
}

RookieListWnd::~RookieListWnd() {
    for (ImageButton* b : {chat_.get(), accept_.get()})
        if (b != nullptr && HoveredImageButton == b) HoveredImageButton = nullptr;
}

int RookieListWnd::Reset(int) {
    // A reset hides the window where the player left it.
    Hide();
    dirty = 1;
    topRow = 0;
    return 1;
}

void RookieListWnd::Show(bool on) {
    if (on) {
        topRow = 0;
        selected = -1;
    }
    PackWindow::Show(on);
}

void RookieListWnd::OnServerData(const RecordReader& r) {
    const uint8_t sub = r.U8(1);
    if (sub == kRookieList) {
        if (!r.Has(kActionAt, 1)) return;
        const uint8_t action = r.U8(kActionAt);
        if (action == kShowList) Show(true);
        else if (action == kClearList) Clear();
        return;
    }
    if (sub != kRookieEntry || !r.Has(0, kRookieEnd)) return;
    RookieEntry e;
    e.level = r.I32(kLevelAt);
    e.sex = r.U8(kSexAt);
    e.id = r.I32(kIdAt);
    ReadText(r, kProfessionAt, kProfessionBytes, e.profession, sizeof e.profession);
    ReadText(r, kNameAt, kNameBytes, e.name, sizeof e.name);
    entries_.push_back(e);
    // A full list drops its oldest entry; the selection stays on its player.
    if (static_cast<int>(entries_.size()) > relationlist::kMaxEntries) {
        entries_.erase(entries_.begin());
        if (selected >= 0) --selected;
    }
    const int count = static_cast<int>(entries_.size());
    if (count > kShownRows) {
        bar_->SetRange(count - kShownRows);
        bar_->SetPos(0);
        topRow = 0;
    }
    dirty = 1;
}

void RookieListWnd::Clear() {
    // The rows start again from the first: a kept top row would hide the next entries.
    entries_.clear();
    bar_->SetRange(0);
    bar_->SetPos(0);
    topRow = 0;
    selected = -1;
    dirty = 1;
}

void RookieListWnd::OnScroll(int position) {
    const int count = static_cast<int>(entries_.size());
    if (count > kShownRows && position >= 0 && position + kShownRows <= count) topRow = position;
    dirty = 1;
}

const RookieEntry* RookieListWnd::Selected() const {
    if (selected < 0 || selected >= static_cast<int>(entries_.size())) return nullptr;
    return &entries_[static_cast<size_t>(selected)];
}

void RookieListWnd::OnAccept() {
    const RookieEntry* e = Selected();
    if (e != nullptr && e->id > 0) SendTeacherRequest(2, e->id);
}

void RookieListWnd::OnChat() {
    const RookieEntry* e = Selected();
    if (e != nullptr) ChatWithListed(e->id, e->name);
}

ImageButton* RookieListWnd::ButtonAt(int px, int py) const {
    ImageButton* const list[3] = {close_.get(), chat_.get(), accept_.get()};
    return wndkit::ButtonAt(list, 3, *this, px, py);
}

int RookieListWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    if (bar_->OnLButtonDown(keyState, point)) return 1;
    const int px = PackedX(point), py = PackedY(point);
    if (relationlist::InRows(px - x, py - y)) {
        const int row = topRow + (py - y - relationlist::kRowTop) / relationlist::kRowHeight;
        selected = row < static_cast<int>(entries_.size()) ? row : -1;
        dirty = 1;
        return 1;
    }
    if (ImageButton* b = ButtonAt(px, py)) {
        wndkit::PressButton(b, keyState, point);
        dirty = 1;
        return 1;
    }
    selected = -1;
    dirty = 1;
    SetDraggedWindow(this);
    return 1;
}

int RookieListWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    bar_->OnLButtonUp(keyState, point);
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    dirty = 1;
    return 1;
}

int RookieListWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    if (bar_->OnMouseMove(keyState, point)) {
        dirty = 1;
        return 1;
    }
    CancelUntargetedCursorMode();
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) wndkit::HoverButton(b, *this, keyState, point);
    return 1;
}

int RookieListWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    if (ButtonAt(PackedX(point), PackedY(point)) == nullptr) Show(false);
    return 1;
}

void RookieListWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    wndkit::DrawText12(canvas, x + 166, y + 15, ToDisplayText("新手名录"), kWhite);
    wndkit::DrawText12(canvas, x + 35, y + 50, ToDisplayText("新手名册"), kWhite);
    wndkit::DrawText12(canvas, x + 122, y + 50, ToDisplayText("等级"), kWhite);
    wndkit::DrawText12(canvas, x + 193, y + 50, "ID", kWhite);
    wndkit::DrawText12(canvas, x + 266, y + 50, ToDisplayText("职业"), kWhite);
    wndkit::DrawText12(canvas, x + 339, y + 50, ToDisplayText("性别"), kWhite);
    for (ImageButton* b : {chat_.get(), accept_.get()}) b->DrawAt(canvas, x, y, 140);
    bar_->Draw(canvas, 0, 255);
    const int count = static_cast<int>(entries_.size());
    char number[16];
    for (int i = topRow; i < count && i < topRow + kShownRows; ++i) {
        const RookieEntry& e = entries_[static_cast<size_t>(i)];
        const int ry = y + relationlist::kRowTop + relationlist::kRowHeight * (i - topRow);
        wndkit::DrawText12(canvas, x + 18, ry, e.name, kWhite);
        std::snprintf(number, sizeof number, "%d", e.level);
        wndkit::DrawText12(canvas, x + 122, ry, number, kWhite);
        std::snprintf(number, sizeof number, "%d", e.id);
        wndkit::DrawText12(canvas, x + 193, ry, number, kWhite);
        wndkit::DrawText12(canvas, x + 266, ry, e.profession, kWhite);
        wndkit::DrawText12(canvas, x + 339, ry, ToDisplayText(RelationSexText(e.sex)), kWhite);
    }
    if (selected >= topRow && selected < topRow + kShownRows && selected < count) {
        const int sy = y + 73 + relationlist::kRowHeight * (selected - topRow);
        if (selection_.IsLoaded()) DrawPicture(canvas, selection_, x + 17, sy);
        else wndkit::DrawBar(canvas, x + 17, sy, 390, 16, 0xE08840, 120);
    }
    PackWindow::Draw(canvas);
}
