/*
 * Runs a drop-down selector out of a list, an arrow button and a scroll bar, which it owns and
 * names to the container for event passing. The children report back through static thunks: the
 * arrow toggles the list, the scroll bar sets the list's top row, and a chosen row becomes the
 * field text and goes to the owner's callback. Pointer events and drawing stop while the box is
 * inactive. The tick of the field animation is shared by all boxes and moves on when one draws.
 */
#include "ui/combobox.h"

#include <cstring>

#include "core/tcimage.h"
#include "engine/wcanvas.h"
#include "engine/wfont.h"
#include "engine/wprim.h"
#include "ui/gamewindow.h"

namespace {
int g_comboTick = 0;

uint16_t ComboBoxTo565(uint32_t rgb) {
    // Keeps the top 5, 6 and 5 bits of red, green and blue: 0xFF8040 gives 0xF800 | 0x0400 |
    // 0x0008 = 0xFC08.
    return static_cast<uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F));
}
}  // namespace

int ComboBoxCtrl::Tick() { return g_comboTick; }
void ComboBoxCtrl::SetTick(int t) { g_comboTick = t; }

ComboBoxCtrl::ComboBoxCtrl(GameWindowBase* owner, int x, int y, int w, int h, const char* arrowImage,
                           const char* fieldBackground, const char* listBackground, const char* thumbImage,
                           ControlNode* parent, uint32_t style)
    : ControlContainer(owner, x, y, w, h, parent, style) {
    list_ = std::make_unique<ListCtrl>(nullptr, 0, 0, 0, 0, this, 0);
    list_->LoadBackground(listBackground);
    list_->SetParentCallback(ListThunk);
    arrow_ = std::make_unique<FileImageButtonCtrl>(owner, 0, 0, 0, 0, arrowImage, this, 0);
    arrow_->SetParentCallback(ArrowThunk);
    scroll_ = std::make_unique<ScrollBar>(owner, 0, 0, 0, 0, thumbImage, ScrollBar::kVertical, this);
    scroll_->SetChangeTarget(this);
    scroll_->SetChangeCallback(ScrollThunk, 0);
    scroll_->SetRange(0);
    scroll_->SetPos(0);
    // Must come after the list and the arrow are made, because a background that loads ends in
    // SetWidth, which uses both. The picture's size then replaces w and h.
    LoadBackground(fieldBackground);
    // The order decides who is asked first about a pointer event: the arrow, then the scroll bar,
    // then the list.
    SetChildren({arrow_.get(), scroll_.get(), list_.get()});
    Layout();
    ShowList(false);
}

ComboBoxCtrl::~ComboBoxCtrl() {
    // The container's walks must not reach a child that is going.
    SetChildren({});
}

void ComboBoxCtrl::ArrowThunk(void* node, int, int) {
    static_cast<ComboBoxCtrl*>(static_cast<ControlNode*>(node))->OnArrow();
}
void ComboBoxCtrl::ListThunk(void* node, int kind, int row) {
    static_cast<ComboBoxCtrl*>(static_cast<ControlNode*>(node))->OnListEvent(kind, row);
}
void ComboBoxCtrl::ScrollThunk(void* object, int position, int) {
    static_cast<ComboBoxCtrl*>(object)->OnScroll(position);
}

// Places the children relative to the field: the list and scroll bar start at its bottom edge, and
// the arrow sits at the right, centred in height (field 30, arrow 20: y is 5). Sizes are read at
// the time of the call, so the scroll bar follows a new list height only after another call.
int ComboBoxCtrl::Layout() {
    list_->rect.x = 0;
    list_->rect.y = rect.height;
    list_->SetLeftMargin(10);
    list_->SetMargin(10);
    list_->SetSelectionBarWidth(kBarWidth, 0);
    list_->SetHoverBarWidth(kBarWidth, 0);
    arrow_->rect.x = rect.width - arrow_->rect.width;
    arrow_->rect.y = (rect.height - arrow_->rect.height) / 2;
    scroll_->rect.x = rect.width - 7;
    scroll_->rect.y = rect.height;
    scroll_->rect.width = 8;
    scroll_->rect.height = list_->rect.height;
    scroll_->RecalcThumb();
    rect.dirty = 1;
    return list_->rect.height;
}

void ComboBoxCtrl::SetText(const char* text) {
    if (text == nullptr) text = "";
    // The bound of 19 leaves room for the terminator. A text of ten double-byte characters is
    // bounded to 19 bytes and then cut to 18, so that no lone lead byte remains.
    const int n = DbcsCutLength(text, static_cast<int>(strnlen(text, kTextSize - 1)));
    std::memcpy(text_, text, static_cast<size_t>(n));
    text_[n] = '\0';
    rect.dirty = 1;
}

void ComboBoxCtrl::SetTextColor(uint32_t rgb) {
    colour_ = rgb;
    list_->SetDefaultColor(rgb);
    rect.dirty = 1;
}

void ComboBoxCtrl::AddItem(const char* text) {
    list_->AddRow(text);
    // The scroll range counts the rows added here, starting from the constructor's 0. Rows put
    // straight into the list through GetList() do not change it.
    scroll_->SetRange(scroll_->GetRange() + 1);
}

void ComboBoxCtrl::RemoveItem(int row) {
    if (list_->RemoveRow(row) && scroll_->GetRange() > 0) scroll_->SetRange(scroll_->GetRange() - 1);
}

void ComboBoxCtrl::SetActive(bool on) {
    // Activating also opens the list and deactivating closes it, unlike the constructor, which
    // leaves the box active with its list closed.
    active_ = on ? 1 : 0;
    ShowList(on);
}

void ComboBoxCtrl::ShowList(bool on) {
    list_->SetShown(on);
    scroll_->SetVisible(on);
    rect.dirty = 1;
}

void ComboBoxCtrl::OnArrow() { ShowList(!list_->IsShown()); }

void ComboBoxCtrl::OnListEvent(int kind, int row) {
    if (kind != kListClick && kind != kListNotify) return;
    // Row -1 closes the list without changing the text or telling the owner.
    if (row != -1) {
        SetText(list_->GetCellText(row, 0));
        // The text is already set, so the owner's function can read the new choice. The call is
        // made by hand because CallbackHolder::Invoke passes (0, 0) and would lose the row.
        if (rect.owner != nullptr && select_.Get() != nullptr)
            select_.Get()(reinterpret_cast<char*>(static_cast<void*>(rect.owner)) + select_.Adjustment(), 0, row);
    }
    ShowList(false);
}

void ComboBoxCtrl::OnScroll(int position) { list_->SetTopRow(position); }

void ComboBoxCtrl::SetWidth(int w) {
    rect.width = w;
    list_->SetWidth(w);
    arrow_->rect.x = w - arrow_->rect.width;
    rect.dirty = 1;
}

void ComboBoxCtrl::LoadBackground(const char* path) {
    if (path == nullptr) return;
    auto fresh = std::make_unique<TcaAnimation>();
    // Load returns 0 on success. A failed load or a picture without frames leaves the old
    // background and size in place.
    if (fresh->Load(path) != 0 || fresh->frameCount <= 0) return;
    background_ = std::move(fresh);
    rect.height = background_->height;
    SetWidth(background_->width);
}

int ComboBoxCtrl::LoadListBackground(const char* path) { return list_->LoadBackground(path); }

int ComboBoxCtrl::OnMouseMove(uint32_t msg, PackedPoint point) {
    return active_ ? ControlContainer::OnMouseMove(msg, point) : 0;
}
int ComboBoxCtrl::OnLButtonUp(uint32_t msg, PackedPoint point) {
    return active_ ? ControlContainer::OnLButtonUp(msg, point) : 0;
}
int ComboBoxCtrl::OnLButtonDown(uint32_t msg, PackedPoint point) {
    return active_ ? ControlContainer::OnLButtonDown(msg, point) : 0;
}

int ComboBoxCtrl::Draw(WCanvas* canvas, int mode, int alpha) {
    if (!active_ || canvas == nullptr) return 0;
    const int sx = GetScreenX(), sy = GetScreenY();
    if (WFont* font = ListCtrl::SharedFont()) {
        const uint16_t pixel = ComboBoxTo565(colour_);
        WChar glyph;
        int px = sx + 12;
        uint32_t code = 0;
        const size_t n = strnlen(text_, kTextSize);
        for (size_t i = 0; int step = NextTextCode(text_, n, i, &code); i += static_cast<size_t>(step)) {
            if (glyph.Create(font, code, pixel) == 0) canvas->SetPos(px, sy + 10)->Draw(&glyph, 1);
            // The pen moves on even when the glyph could not be made, so the characters after it
            // keep their places.
            px += font->CharAdvance(code);
        }
    }
    arrow_->Draw(canvas, mode, alpha);
    scroll_->Draw(canvas, mode, alpha);
    list_->Draw(canvas, mode, alpha);
    if (background_ != nullptr && background_->frameCount > 0) {
        const int per = framesPerPicture_ > 0 ? framesPerPicture_ : 1;
        // One round of the animation in ticks: 3 frames at 4 ticks each give 12, and tick 7 shows
        // frame 1.
        const int period = background_->frameCount * per;
        // The shared tick may lie beyond this box's period, left there by a box with a longer
        // animation or by SetTick; without the reset the frame index would run past the last
        // frame.
        if (g_comboTick < 0 || g_comboTick >= period) g_comboTick = 0;
        canvas->SetPos(sx, sy)->Draw(background_->Frame(g_comboTick / per), mode);
        if (++g_comboTick >= period) g_comboTick = 0;
    }
    return 1;
}
