#include "wnd/social/masterlistwnd.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "commands/commandtext.h"
#include "commands/sendline.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "game/wingame.h"
#include "net/recordreader.h"
#include "ui/inputcount.h"
#include "ui/noticebox.h"
#include "wnd/social/partnerinfownd.h"
#include "wnd/social/playeractions.h"
#include "wnd/windowkit.h"
#include "world/person.h"

namespace {

// The master record from its type byte: the sub-type, then the fields at these offsets.
enum MasterAt : size_t {
    kSexAt = 2,
    kAttackAt = 3,
    kStarsAt = 7,
    kIdAt = 11,
    kLevelAt = 15,
    kProfessionAt = 19,
    kNameAt = 25,
    kTitleAt = 37,
    kTextAt = 57,
    kMasterEnd = 57 + 149,
};
constexpr size_t kProfessionBytes = 6, kNameBytes = 12, kTitleBytes = 20, kTextBytes = 149;
constexpr size_t kActionAt = 2;
constexpr uint8_t kMasterEntry = 7, kMasterList = 8;
constexpr uint8_t kShowList = 1, kClearList = 2;
constexpr uint32_t kWhite = 0xFFFFFF;

WindowLook Look() {
    WindowLook look;
    look.pack = "mastersys";
    look.background = "menu/mastersys/back.tcb";
    look.width = 430;
    look.height = 340;
    look.closeX = 381;
    look.closeY = 14;
    return look;
}

MasterListWnd* Self(void* o) { return static_cast<MasterListWnd*>(o); }
void DescribeClicked(void* o) { Self(o)->OnDescribe(); }
void DetailsClicked(void* o) { Self(o)->OnDetails(); }
void ApplyClicked(void* o) { Self(o)->OnApply(); }
void ChatClicked(void* o) { Self(o)->OnChat(); }
void BarMoved(void* o, int position, int) { Self(o)->OnScroll(position); }

void ReadText(const RecordReader& r, size_t offset, size_t bytes, char* out, size_t size) {
    r.Text(offset, out, size, bytes);
    ToDisplayTextInPlace(out);
}

}  // namespace

const char* RelationSexText(int32_t sex) {
    if (sex == 1) return "男";
    if (sex == 2) return "女";
    return "";
}

bool relationlist::InRows(int lx, int ly) { return lx >= 17 && lx <= 407 && ly >= kRowTop && ly <= 295; }

void SendTeacherRequest(int kind, int32_t id) {
    CommandLine line;
    line.Word("teacher ").Number(kind).Space().Number(id);
    std::string text = line.Finish();
    SendCommandLine(text.data(), static_cast<int>(text.size()));
}

MasterListWnd::MasterListWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) {
    {
        WindowPackScope pack("mastersys");
        const char* image = "menu/share/new_button.tca";
        describe_ = wndkit::MakeButton(this, 47, 308, image, "查看装备", nullptr, DescribeClicked, this);
        details_ = wndkit::MakeButton(this, 118, 308, image, "详细信息", nullptr, DetailsClicked, this);
        apply_ = wndkit::MakeButton(this, 188, 308, image, " 拜 师 ", nullptr, ApplyClicked, this);
        chat_ = wndkit::MakeButton(this, 328, 308, image, " 聊 天 ", nullptr, ChatClicked, this);
        bar_ = std::make_unique<ScrollBar>(this, 413, 71, 10, 228, "menu/share/scroll.tca", ScrollBar::kVertical,
                                           nullptr);
        star_.Load("menu/mastersys/star.tcb");
        selection_.Load("menu/mastersys/sel.tcb");
    }
    bar_->SetChangeCallback(BarMoved, 0);
    bar_->SetRange(0);
    bar_->SetPos(0);
    PlaceAtHome();
    Reset(0);
}

MasterListWnd::~MasterListWnd() {
    for (ImageButton* b : {describe_.get(), details_.get(), apply_.get(), chat_.get()})
        if (b != nullptr && HoveredImageButton == b) HoveredImageButton = nullptr;
}

int MasterListWnd::Reset(int) {
    // A reset hides the window where the player left it.
    Hide();
    dirty = 1;
    topRow = 0;
    return 1;
}

void MasterListWnd::Show(bool on) {
    if (on) {
        topRow = 0;
        selected = -1;
    }
    PackWindow::Show(on);
}

void MasterListWnd::OnServerData(const RecordReader& r) {
    const uint8_t sub = r.U8(1);
    if (sub == kMasterList) {
        if (!r.Has(kActionAt, 1)) return;
        const uint8_t action = r.U8(kActionAt);
        if (action == kShowList) Show(true);
        else if (action == kClearList) Clear();
        return;
    }
    if (sub != kMasterEntry || !r.Has(0, kMasterEnd)) return;
    MasterEntry e;
    e.sex = r.U8(kSexAt);
    e.attack = r.I32(kAttackAt);
    e.stars = r.I32(kStarsAt);
    e.id = r.I32(kIdAt);
    e.level = r.I32(kLevelAt);
    ReadText(r, kProfessionAt, kProfessionBytes, e.profession, sizeof e.profession);
    ReadText(r, kNameAt, kNameBytes, e.name, sizeof e.name);
    ReadText(r, kTitleAt, kTitleBytes, e.title, sizeof e.title);
    ReadText(r, kTextAt, kTextBytes, e.text, sizeof e.text);
    Insert(e);
}

void MasterListWnd::Insert(const MasterEntry& entry) {
    // Before the first entry of an equal or lower attack: the newest first among equals.
    auto at = std::find_if(entries_.begin(), entries_.end(),
                           [&](const MasterEntry& listed) { return listed.attack <= entry.attack; });
    const int placed = static_cast<int>(at - entries_.begin());
    entries_.insert(at, entry);
    // The selection stays on the master the player picked.
    if (selected >= placed) ++selected;
    // A full list drops its lowest-ranked entry (the oldest of the lowest attack).
    if (static_cast<int>(entries_.size()) > kMaxEntries) {
        entries_.pop_back();
        if (selected >= static_cast<int>(entries_.size())) selected = -1;
    }
    const int count = static_cast<int>(entries_.size());
    if (count > kShownRows) {
        bar_->SetRange(count - kShownRows);
        bar_->SetPos(0);
        topRow = 0;
    }
    dirty = 1;
}

void MasterListWnd::Clear() {
    // The rows start again from the first: a kept top row would hide the next entries.
    entries_.clear();
    bar_->SetRange(0);
    bar_->SetPos(0);
    topRow = 0;
    selected = -1;
    dirty = 1;
}

void MasterListWnd::OnScroll(int position) {
    const int count = static_cast<int>(entries_.size());
    if (count > kShownRows && position >= 0 && position + kShownRows <= count) topRow = position;
    dirty = 1;
}

const MasterEntry* MasterListWnd::Selected() const {
    if (selected < 0 || selected >= static_cast<int>(entries_.size())) return nullptr;
    return &entries_[static_cast<size_t>(selected)];
}

void MasterListWnd::OnDescribe() {
    const MasterEntry* e = Selected();
    if (e != nullptr && e->id > 0) playeractions::Describe(e->id);
}

void MasterListWnd::OnApply() {
    const MasterEntry* e = Selected();
    if (e != nullptr && e->id > 0) SendTeacherRequest(1, e->id);
}

void MasterListWnd::OnDetails() {
    const MasterEntry* e = Selected();
    if (e == nullptr || g_WinGame == nullptr) return;
    PartnerInfoWnd& info = g_WinGame->windows.Get<PartnerInfoWnd>();
    info.SetMaster(*e);
    info.Show(true);
}

void MasterListWnd::OnChat() {
    const MasterEntry* e = Selected();
    if (e == nullptr) return;
    ChatWithListed(e->id, e->name);
}

void ChatWithListed(int32_t id, const char* name) {
    const int32_t own = OwnPerson != nullptr ? OwnPerson->real_id : 0;
    if (id == own) {
        TimedNotice(ToDisplayText("请不要自言自语!"));
        return;
    }
    playeractions::ChatWith(id, name);
}

ImageButton* MasterListWnd::ButtonAt(int px, int py) const {
    ImageButton* const list[5] = {close_.get(), describe_.get(), details_.get(), apply_.get(), chat_.get()};
    return wndkit::ButtonAt(list, 5, *this, px, py);
}

int MasterListWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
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

int MasterListWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    bar_->OnLButtonUp(keyState, point);
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    dirty = 1;
    return 1;
}

int MasterListWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    if (bar_->OnMouseMove(keyState, point)) {
        dirty = 1;
        return 1;
    }
    CancelUntargetedCursorMode();
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) wndkit::HoverButton(b, *this, keyState, point);
    return 1;
}

int MasterListWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    if (ButtonAt(PackedX(point), PackedY(point)) == nullptr) Show(false);
    return 1;
}

void MasterListWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    wndkit::DrawText12(canvas, x + 187, y + 15, ToDisplayText("师傅名录"), kWhite);
    wndkit::DrawText12(canvas, x + 43, y + 50, ToDisplayText("师傅名册"), kWhite);
    wndkit::DrawText12(canvas, x + 122, y + 50, ToDisplayText("分享攻击"), kWhite);
    wndkit::DrawText12(canvas, x + 209, y + 50, ToDisplayText("星    级"), kWhite);
    wndkit::DrawText12(canvas, x + 320, y + 50, ToDisplayText("宣    言"), kWhite);
    for (ImageButton* b : {describe_.get(), details_.get(), apply_.get(), chat_.get()}) b->DrawAt(canvas, x, y, 140);
    bar_->Draw(canvas, 0, 255);
    const int count = static_cast<int>(entries_.size());
    char number[16];
    for (int i = topRow; i < count && i < topRow + kShownRows; ++i) {
        const MasterEntry& e = entries_[static_cast<size_t>(i)];
        const int ry = y + relationlist::kRowTop + relationlist::kRowHeight * (i - topRow);
        wndkit::DrawText12(canvas, x + 18, ry, e.name, kWhite);
        std::snprintf(number, sizeof number, "%d", e.attack);
        wndkit::DrawText12(canvas, x + 116, ry, number, kWhite);
        const int stars = std::clamp(e.stars, 0, kMaxStars);
        for (int s = 0; s < stars && star_.IsLoaded(); ++s) DrawPicture(canvas, star_, x + 204 + star_.width * s, ry);
        wndkit::DrawText12(canvas, x + 271, ry, e.title, kWhite);
    }
    if (selected >= topRow && selected < topRow + kShownRows && selected < count) {
        const int sy = y + 73 + relationlist::kRowHeight * (selected - topRow);
        if (selection_.IsLoaded()) DrawPicture(canvas, selection_, x + 17, sy);
        else wndkit::DrawBar(canvas, x + 17, sy, 390, 16, 0xE08840, 120);
    }
    PackWindow::Draw(canvas);
}
