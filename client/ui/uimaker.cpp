/*
 * Marks rectangles on a picture and writes their coordinates to a text file, together with a
 * bitmap of the view. Chat lines that begin with /ui reach RunCommand, which loads pictures,
 * aligns regions or saves; mouse and keys draw, move, copy and delete regions. regions_ is the
 * real list, with id equal to index + 1, while selection_ holds copies, so changes to selected
 * regions go through Update to reach both. scratch_ serves both as the rectangle being drawn and
 * as the Ctrl+C copy. Draw also remembers the canvas that a later Save captures.
 */
#include "ui/uimaker.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "core/colortext.h"
#include "engine/wapp.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "engine/wmsg.h"
#include "platform/clock.h"
#include "platform/winpath.h"
#include "ui/fontcache.h"
#include "ui/inputcount.h"
#include "ui/inputfocus.h"
#include "ui/gamescreenparts.h"

namespace {


constexpr uint32_t kCtrlButton = 0x8;  // MK_CONTROL in the key state of a press
constexpr uint32_t kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40, kVkDelete = 46;

// Packs 0xRRGGBB into 5-6-5 bits by dropping the low bits: 0xFF0000 becomes 0xF800 and 0x0000FF
// becomes 0x001F.
uint16_t UiMakerTo565(uint32_t rgb) {
    return static_cast<uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F));
}

bool Contains(const UIMakerWnd::Region& r, int px, int py) {
    return px >= r.x && px <= r.x + r.width && py >= r.y && py <= r.y + r.height;
}

WFont* Font12() {
    FontDesc desc;
    desc.height = 12;
    desc.width = 6;
    return SharedFontCache.Get(desc);
}

// The line starts with the word (any case).
bool WordIs(const char* text, const char* word) {
    const size_t n = std::strlen(word);
    return strncasecmp(text, word, n) == 0;
}

}  // namespace


UIMakerWnd::UIMakerWnd(void*, int x0, int y0, int w, int h)
    : GameWindowBase(x0, y0, w, h), edit(this, 550, 276, 250, 12, 1) {
    // Replaces the position and size that were passed to the base; with x and y at 0, window and
    // view coordinates agree.
    x = 0;
    y = 0;
    width = 1024;
    height = WCanvas::kViewHeight;
    if (homeX == kUnplaced) homeX = 0;
    if (homeY == kUnplaced) homeY = 0;
    picture.Create(kBitmapSize, kBitmapSize);
    picture.Clear();
    composition.Create(kBitmapSize, kBitmapSize);
    composition.Clear();
    output.Create(kBitmapSize, kBitmapSize);
    output.Clear();
    // Without the mask the output keeps an empty alpha plane.
    output.ClearAlpha(0);
    if (std::FILE* f = OpenFile("UIMakerMask.tga", "rb")) {
        std::vector<uint8_t> data;
        uint8_t chunk[4096];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0 && data.size() < (64u << 20))
            data.insert(data.end(), chunk, chunk + got);
        std::fclose(f);
        if (!data.empty()) output.LoadTGA(data.data(), data.size());
        if (output.GetW() != kBitmapSize || output.GetH() != kBitmapSize) {
            // A mask of another size: keep the 1024 x 1024 plane the tool draws into.
            WAlphaBitmap fresh;
            fresh.Create(kBitmapSize, kBitmapSize);
            fresh.ClearAlpha(0);
            // Copies the part common to both sizes row by row, since the planes differ in width;
            // the rest of fresh stays 0.
            const int cw = std::min(output.GetW(), kBitmapSize), ch = std::min(output.GetH(), kBitmapSize);
            for (int yy = 0; yy < ch; ++yy)
                std::memcpy(fresh.Alpha() + static_cast<size_t>(yy) * kBitmapSize,
                            output.Alpha() + static_cast<size_t>(yy) * output.GetW(), static_cast<size_t>(cw));
            output.Create(kBitmapSize, kBitmapSize);
            std::memcpy(output.Alpha(), fresh.Alpha(), static_cast<size_t>(kBitmapSize) * kBitmapSize);
        }
    }
    edit.colour = 0x00FFFF;
    edit.SetEnterFunction(EditEnter, this);
}

// edit is a member and dies with the window, so the input focus must let go of it here.
UIMakerWnd::~UIMakerWnd() { ForgetInputFocus(&edit); }

void UIMakerWnd::EditEnter(const char*, void* user) {
    auto* self = static_cast<UIMakerWnd*>(user);
    // Enter throws the typed text away; it only closes the edit line, which Draw shows while focus
    // is set.
    self->edit.Clear();
    self->edit.focus = 0;
    ReleaseInputFocus();
    self->dirty = 1;
}

bool UIMakerWnd::RunChatLine(std::unique_ptr<UIMakerWnd>& slot, const char* text) {
    // False hands the line back as not meant for the tool. The window is made on the first
    // command, and a bare "/ui" runs an empty command that just shows it.
    if (text == nullptr || strncasecmp(text, "/ui", 3) != 0) return false;
    if (slot == nullptr) slot = std::make_unique<UIMakerWnd>();
    const char* words = text + 3;
    if (*words == ' ') ++words;
    slot->RunCommand(words);
    return true;
}

void UIMakerWnd::RunCommand(const char* words) {
    if (words == nullptr) words = "";
    // The path follows the word and one space.
    auto argument = [&](size_t wordLength) {
        const char* p = words + wordLength;
        return *p == ' ' ? p + 1 : p;
    };
    // Words match as prefixes, so what follows may be joined on without a space. An unknown word
    // changes nothing and still shows the window.
    if (WordIs(words, "tcb")) {
        LoadImageCleared(argument(3));
    } else if (WordIs(words, "jpg") || WordIs(words, "bmp")) {
        LoadImage(argument(3));
    } else if (WordIs(words, "trs")) {
        int n = 0;
        // The bracket must follow at once: "trs(128)" sets 128, while "trs (128)" does not match.
        // Below 255 OnLButtonDown refuses presses, and "trs(255)" brings them back.
        if (std::sscanf(words + 3, "(%d)", &n) == 1) {
            SetAlpha(n);
            translucent = 1;
        }
    } else if (WordIs(words, "clt")) {
        SetAlpha(0);
        translucent = 1;
    } else if (WordIs(words, "sav")) {
        Save();
    } else if (WordIs(words, "top")) {
        AlignTop();
    } else if (WordIs(words, "btm")) {
        AlignBottom();
    } else if (WordIs(words, "lef")) {
        AlignLeft();
    } else if (WordIs(words, "rgt")) {
        AlignRight();
    } else if (WordIs(words, "ssz")) {
        SameSize();
    } else if (WordIs(words, "size")) {
        int a = 0, b = 0, c = 0, d = 0;
        // All four numbers are needed; a blank in the format matches any amount of space, even
        // none, so "size(10,20,100,50)" works.
        if (std::sscanf(words + 4, "(%d, %d, %d, %d)", &a, &b, &c, &d) == 4) SetRegionRect(a, b, c, d);
    }
    Show(true);
}

void UIMakerWnd::SetAlpha(int a) {
    alpha = std::max(0, std::min(a, 255));
    dirty = 1;
}

// ---- pictures ----

void UIMakerWnd::RememberName(const char* path) {
    // The chat line may carry a much longer path than the name field holds.
    const int n = DbcsCutLength(path, static_cast<int>(strnlen(path, kNameSize - 1)));
    std::memcpy(pictureName, path, static_cast<size_t>(n));
    pictureName[n] = '\0';
}

void UIMakerWnd::ReportOpenError(const char* path) {
    picture.Create(1024, WCanvas::kViewHeight);
    picture.Clear();
    char text[512];
    std::snprintf(text, sizeof text, "打开%s出错", path);
    AddGameChatLine(text);
}

void UIMakerWnd::ClearPicture() {
    if (tcbLoaded) tcb.Free();
    tcbLoaded = false;
}

void UIMakerWnd::LoadImage(const char* path) {
    if (path == nullptr) path = "";
    // The regions belong to the former picture and go with it. A loaded tcb must go as well,
    // because Draw prefers it to picture and would keep showing it.
    regions_.clear();
    selection_.clear();
    current_ = 0;
    RememberName(path);
    picture.Destroy();
    ClearPicture();
    WFile file;
    if (file.Load(path) != 0 || file.Data().empty() || !picture.Load(file.Data().data(), file.Data().size()))
        ReportOpenError(path);
    dirty = 1;
}

void UIMakerWnd::LoadImageCleared(const char* path) {
    if (path == nullptr) path = "";
    regions_.clear();
    selection_.clear();
    current_ = 0;
    RememberName(path);
    picture.Clear();
    ClearPicture();
    if (tcb.Load(path) == 0 && tcb.IsLoaded())
        tcbLoaded = true;
    else
        ReportOpenError(path);
    dirty = 1;
}

// ---- regions ----

UIMakerWnd::Region* UIMakerWnd::Find(int id) {
    // Ids start at 1, and 0 means no region. The pointer is good only until regions_ grows or
    // shrinks.
    if (id < 1 || id > static_cast<int>(regions_.size())) return nullptr;
    return &regions_[static_cast<size_t>(id - 1)];
}

UIMakerWnd::Region* UIMakerWnd::CurrentRegion() { return Find(current_); }

bool UIMakerWnd::InSelection(int id) const {
    return std::any_of(selection_.begin(), selection_.end(), [id](const Region& r) { return r.id == id; });
}

template <class Fn>
void UIMakerWnd::Update(int id, Fn fn) {
    if (Region* r = Find(id)) fn(*r);
    for (Region& s : selection_)
        if (s.id == id) fn(s);
}

void UIMakerWnd::Renumber() {
    // Restores id = index + 1 after an erase: with region 2 of 3 gone, the old 3 becomes 2.
    for (size_t i = 0; i < regions_.size(); ++i) regions_[i].id = static_cast<int32_t>(i + 1);
}

bool UIMakerWnd::Ctrl() const {
    // GetKeyState sets the top bit while the key is down, which makes the result negative.
    return GetKeyState(VK_CONTROL) < 0;
}

// ---- mouse ----

int UIMakerWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    if (alpha != 255) return 0;
    const int px = PackedX(point) - x, py = PackedY(point) - y;
    const bool ctrl = (keyState & kCtrlButton) != 0 || Ctrl();
    // The first hit wins, so of two overlapping regions the one with the lower id is taken.
    for (const Region& r : regions_) {
        if (!Contains(r, px, py)) continue;
        if (ctrl && CurrentRegion() != nullptr && current_ != r.id) {
            // The current region goes in first: the front of the selection is the reference for
            // the align commands, and MoveCurrent looks there to recognise a group.
            if (selection_.empty()) selection_.push_back(*CurrentRegion());
            if (!InSelection(r.id)) selection_.push_back(r);
            dirty = 1;
            return 1;
        }
        current_ = r.id;
        dragging_ = true;
        // Keeps the grab point under the mouse: a region at x 100 pressed at 130 stores 30, and a
        // move to 150 puts it at 120.
        grabX_ = px - r.x;
        grabY_ = py - r.y;
        selection_.clear();
        dirty = 1;
        return 1;
    }
    current_ = 0;
    drawing_ = true;
    scratch_ = Region{};
    scratch_.id = static_cast<int32_t>(regions_.size() + 1);
    scratch_.x = px;
    scratch_.y = py;
    selection_.clear();
    dirty = 1;
    return 1;
}

int UIMakerWnd::OnMouseMove(uint32_t, PackedPoint point) {
    mouseX_ = PackedX(point) - x;
    mouseY_ = PackedY(point) - y;
    CancelUntargetedCursorMode();
    if (dragging_) {
        const int nx = mouseX_ - grabX_, ny = mouseY_ - grabY_;
        Update(current_, [&](Region& r) { r.x = nx, r.y = ny; });
        dirty = 1;
    }
    if (drawing_) {
        // Goes negative when drawn to the left or upwards; OnLButtonUp drops such a rectangle.
        scratch_.width = mouseX_ - scratch_.x;
        scratch_.height = mouseY_ - scratch_.y;
        dirty = 1;
    }
    return 1;
}

int UIMakerWnd::OnLButtonUp(uint32_t, PackedPoint) {
    if (drawing_ && scratch_.id >= 1 && scratch_.width >= 1 && scratch_.height >= 1) {
        // The id is worked out again because keys may have added or removed regions during the
        // drag.
        scratch_.id = static_cast<int32_t>(regions_.size() + 1);
        regions_.push_back(scratch_);
        dirty = 1;
    }
    // Reset whether or not a region was added, so a click in the window also discards a region
    // copied with Ctrl+C.
    scratch_ = Region{};
    drawing_ = false;
    dragging_ = false;
    return 1;
}

int UIMakerWnd::OnRButtonDown(uint32_t, PackedPoint) {
    Show(false);
    drawing_ = false;
    dragging_ = false;
    scratch_ = Region{};
    selection_.clear();
    return 1;
}

// ---- keys ----

void UIMakerWnd::MoveCurrent(int dx, int dy) {
    // A group moves only while the current region is at its front; otherwise the current one moves
    // alone.
    if (!selection_.empty() && selection_.front().id == current_) {
        std::vector<int> ids;
        for (const Region& s : selection_) ids.push_back(s.id);
        for (int id : ids) Update(id, [&](Region& r) { r.x += dx, r.y += dy; });
    } else {
        Update(current_, [&](Region& r) { r.x += dx, r.y += dy; });
    }
    dirty = 1;
}

int UIMakerWnd::OnKey(uint32_t key, uint32_t keyData) {
    const bool ctrl = Ctrl();
    if (key >= kVkLeft && key <= kVkDown && CurrentRegion() != nullptr) {
        switch (key) {
            case kVkUp: MoveCurrent(0, -1); return 0;
            case kVkDown: MoveCurrent(0, 1); return 0;
            case kVkLeft: MoveCurrent(-1, 0); break;
            default: MoveCurrent(1, 0); break;
        }
        edit.OnKey(key, keyData);
        return 1;
    }
    if (key == kVkDelete && CurrentRegion() != nullptr) {
        // CurrentRegion was not null, so the index is in range. The selection is emptied below
        // because its copies carry the old ids.
        regions_.erase(regions_.begin() + (current_ - 1));
        Renumber();
        current_ = 0;
        selection_.clear();
        dirty = 1;
        return 1;
    }
    if (ctrl && (key == 'A' || key == 'a')) {
        scratch_ = Region{};
        selection_ = regions_;
        // Region 1 is the front of the full selection, so the arrows now move everything. With no
        // regions, Find(1) yields null.
        current_ = 1;
        dirty = 1;
        return 1;
    }
    if (ctrl && (key == 'C' || key == 'c')) {
        if (Region* r = CurrentRegion()) {
            scratch_ = *r;
            scratch_.id = static_cast<int32_t>(regions_.size() + 1);
            // Drawing goes off so that mouse moves do not resize the copy and Draw does not
            // outline it.
            drawing_ = false;
        }
        return 1;
    }
    if (ctrl && (key == 'V' || key == 'v')) {
        // The copy counts only while its id is the next free one: copied among 3 regions it has 4,
        // and after a delete the next is 3, so nothing is pasted. A new id after each paste allows
        // another.
        if (scratch_.id == static_cast<int32_t>(regions_.size() + 1) && scratch_.width >= 1 && scratch_.height >= 1) {
            regions_.push_back(scratch_);
            scratch_.id = static_cast<int32_t>(regions_.size() + 1);
            dirty = 1;
        }
        return 1;
    }
    if (ctrl && (key == 'Z' || key == 'z')) {
        if (!regions_.empty()) {
            regions_.pop_back();
            current_ = 0;
            selection_.clear();
            dirty = 1;
        }
        return 1;
    }
    edit.OnKey(key, keyData);
    return 1;
}

int UIMakerWnd::OnChar(uint32_t ch, uint32_t keyData) {
    edit.focus = 1;
    edit.OnChar(ch, keyData);
    dirty = 1;
    return 1;
}

// ---- align ----

void UIMakerWnd::AlignLeft() {
    if (selection_.size() < 2) return;
    const Region ref = selection_.front();
    for (size_t i = 1; i < selection_.size(); ++i) Update(selection_[i].id, [&](Region& r) { r.x = ref.x; });
    dirty = 1;
}

void UIMakerWnd::AlignRight() {
    if (selection_.size() < 2) return;
    const Region ref = selection_.front();
    // Brings the right edges together: a reference at x 100 of width 50 puts a region of width 30
    // at 100 + 50 - 30 = 120.
    for (size_t i = 1; i < selection_.size(); ++i)
        Update(selection_[i].id, [&](Region& r) { r.x = ref.x + ref.width - r.width; });
    dirty = 1;
}

void UIMakerWnd::AlignTop() {
    if (selection_.size() < 2) return;
    const Region ref = selection_.front();
    for (size_t i = 1; i < selection_.size(); ++i) Update(selection_[i].id, [&](Region& r) { r.y = ref.y; });
    dirty = 1;
}

void UIMakerWnd::AlignBottom() {
    if (selection_.size() < 2) return;
    const Region ref = selection_.front();
    for (size_t i = 1; i < selection_.size(); ++i)
        Update(selection_[i].id, [&](Region& r) { r.y = ref.y + ref.height - r.height; });
    dirty = 1;
}

void UIMakerWnd::SameSize() {
    if (selection_.size() < 2) return;
    const Region ref = selection_.front();
    for (size_t i = 1; i < selection_.size(); ++i)
        Update(selection_[i].id, [&](Region& r) { r.width = ref.width, r.height = ref.height; });
    dirty = 1;
}

void UIMakerWnd::SetRegionRect(int rx, int ry, int rw, int rh) {
    // Refused while there is a selection, since this writes only to regions_ and the copies would
    // go out of step.
    if (!selection_.empty() || rw <= 0 || rh <= 0) return;
    if (Region* r = CurrentRegion()) {
        r->x = rx, r->y = ry, r->width = rw, r->height = rh;
        dirty = 1;
    }
}

// ---- saving ----

bool UIMakerWnd::OutputName(const char* leaf, char* out, size_t size) {
    if (leaf == nullptr || out == nullptr || size == 0) return false;
    // The length scan stops at 64, so only names of 1 to 63 bytes go on.
    const size_t n = strnlen(leaf, 64);
    if (n == 0 || n >= 64 || std::strstr(leaf, "..") != nullptr) return false;
    for (size_t i = 0; i < n; ++i) {
        const char c = leaf[i];
        // Where char is signed, the cast keeps bytes from 0x80 up, as in GBK text, from counting
        // as negative and so below 32.
        if (c == '/' || c == '\\' || c == ':' || static_cast<uint8_t>(c) < 32) return false;
    }
    const int w = std::snprintf(out, size, "%s\\%s", kOutputFolder, leaf);
    // snprintf returns the length it wanted to write, so a cut-off path is noticed and refused.
    return w > 0 && static_cast<size_t>(w) < size;
}

bool UIMakerWnd::Save() {
    if (regions_.empty()) return false;
    // The result is not tested, as the folder may exist already; the lstat below decides.
    MakeDirectory(kOutputFolder);
    // The folder must be a real folder of the working directory, not a link elsewhere.
    struct stat st {};
    if (lstat(ResolvePath(kOutputFolder).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;

    const std::time_t now = CalendarTime();
    // Two saves within one second would share a name, so the last two digits count them: 00, then
    // 01.
    if (now == lastSave_)
        ++savesThisSecond_;
    else
        savesThisSecond_ = 0;
    lastSave_ = now;
    std::tm local{};
    localtime_r(&now, &local);
    char leaf[64];
    std::snprintf(leaf, sizeof leaf, "%02d%02d%02d%02d%02d%02d%02d.bmp", (local.tm_year + 1900 - 2000) % 100,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  savesThisSecond_ % 100);
    char name[128], data[128];
    if (!OutputName(leaf, name, sizeof name) || !OutputName("ui_data.txt", data, sizeof data)) return false;

    std::FILE* f = OpenFile(data, "a");
    if (f == nullptr) return false;
    std::fprintf(f, "// ----- %s Info Start -----\n", name);
    for (const Region& r : regions_)
        std::fprintf(f, "id=%03d,x=%03d,y=%03d,w=%03d,h=%03d\n", r.id, r.x, r.y, r.width, r.height);
    std::fprintf(f, "// ----- %s Info End -----\n", name);
    std::fclose(f);

    SaveViewPicture(name);
    return true;
}

// ---- drawing ----

void UIMakerWnd::SaveViewPicture(const char* fileName) {
    // The canvas is borrowed from the last Draw; before the first one there is nothing to capture.
    if (viewCanvas_ == nullptr) return;
    // The view as the window shows it; the file is always 24 bits per pixel.
    WDC dc(WCanvas::kViewWidth, WCanvas::kViewHeight);
    viewCanvas_->SetPos(0, 0);
    viewCanvas_->Blit2DC(&dc, 0, 0);
    dc.SaveBMP(ResolvePath(fileName).c_str());
}

void UIMakerWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    viewCanvas_ = canvas;
    canvas->changeFlag = 1;
    WFont* font = Font12();
    char status[160];
    const Region* cur = CurrentRegion();
    if (cur != nullptr && selection_.empty())
        std::snprintf(status, sizeof status, "当前区域大小 X:%d\tY:%d, w*h: %d * %d", cur->x, cur->y, cur->width,
                      cur->height);
    else
        std::snprintf(status, sizeof status, "当前鼠标位置 X:%d\tY:%d", mouseX_, mouseY_);
    if (font != nullptr) DrawColorTextWith(canvas, font, x + 550, y + 20, status, 0x00FFFF, 0, 14, 0);
    if (edit.focus) edit.DrawAt(canvas, x, y, 0);

    if (drawing_) {
        const uint16_t red = UiMakerTo565(0xFF0000);
        const int sx = x + scratch_.x, sy = y + scratch_.y, w = scratch_.width, h = scratch_.height;
        struct Edge {
            int x, y, dx, dy;
        };
        // Each edge starts where the one before ended, going round the rectangle; this holds for
        // negative sizes too.
        for (const Edge& e : {Edge{sx, sy, w, 0}, Edge{sx + w, sy, 0, h}, Edge{sx + w, sy + h, -w, 0},
                              Edge{sx, sy + h, 0, -h}}) {
            line.Create(e.dx, e.dy, red);
            line.SetUserData(100);
            canvas->SetPos(e.x, e.y)->Draw(&line, kDrawAlpha);
        }
    }
    canvas->changeFlag = dirty != 0 || canvas->IsAllChanged() ? 1 : 0;

    auto label = [&](const Region& r) {
        char id[16];
        std::snprintf(id, sizeof id, "%d", r.id);
        if (font != nullptr) DrawColorTextWith(canvas, font, x + r.x + 2, y + r.y + 2, id, 0xFFFFFF, 0, 14, 0);
    };
    auto fill = [&](const Region& r, uint32_t rgb, int a) {
        box.Create(r.width, r.height, UiMakerTo565(rgb));
        box.SetUserData(static_cast<uint32_t>(std::min(a, 255)));
        canvas->SetPos(x + r.x, y + r.y)->Draw(&box, kDrawAlpha);
    };
    for (const Region& s : selection_) {
        label(s);
        fill(s, 0x0000FF, 100 + pulse_);
    }
    for (const Region& r : regions_) {
        label(r);
        fill(r, 0xFF0000, r.id == current_ ? 100 + pulse_ : 100);
    }
    pulse_ += pulseStep_;
    // Turns the pulse round at 0 and 50, so the fill value swings between 100 and 150. Clamping
    // keeps an overshoot out of the next frame.
    if (pulse_ >= 50 || pulse_ <= 0) {
        pulse_ = std::max(0, std::min(pulse_, 50));
        pulseStep_ = -pulseStep_;
    }

    // Cleared each frame, so a smaller picture leaves no edges of a larger one behind.
    composition.Clear();
    if (tcbLoaded && tcb.IsLoaded())
        composition.DrawObject(&tcb.sprite, 0, 0, kDrawNormal);
    else if (picture.IsValid())
        composition.DrawObject(&picture, 0, 0, kDrawNormal);
    // Copies only the colour, 2 bytes a pixel, and leaves output's alpha plane as the constructor
    // set it up from the mask.
    std::memcpy(output.Pixels(), composition.Pixels(), static_cast<size_t>(kBitmapSize) * kBitmapSize * 2);
    output.SetUserData(static_cast<uint32_t>(alpha));
    canvas->SetPos(x, y)->Draw(&output, translucent ? kDrawAlpha : kDrawNormal);

    if (!canvas->IsAllChanged()) canvas->changeFlag = 0;
    dirty = 0;
}
