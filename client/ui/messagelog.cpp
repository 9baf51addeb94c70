/*
 * Wraps added text into lines of the ring and draws a run of them starting at slot first_. The
 * scroll methods move first_ and update moreBelow_, which decides whether the view is held: while
 * it is 0, Draw steps first_ on by one line after a full view, so the text follows its newest
 * lines; once it is set, Draw leaves the view where it was put. SetCapacity has to run before
 * AddText, which stores nothing in a ring without slots. The hit tests go from a point to a slot,
 * then to a byte offset, then to a link tag.
 */
#include "ui/messagelog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/colorcode.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "engine/wfont.h"
#include "platform/clock.h"
#include "ui/fontcache.h"
#include "ui/linktag.h"
#include "ui/logline.h"

namespace {


const char kMessageLogBig5Face[] = "\xB2\xD3\xA9\xFA\xC5\xE9";

}  // namespace

// The log font: height 12, width 6 from the shared cache.
WFont* LogFont() {
    FontDesc desc;
    desc.height = 12;
    desc.width = 6;
    if (TraditionalDisplay()) desc.SetFace(kMessageLogBig5Face);
    return SharedFontCache.Get(desc);
}

MessageLogBox::MessageLogBox(GameWindowBase* owner, int x, int y, int width, int height, EmoteTable* emotes)
    : emotes_(emotes) {
    rect.Init(owner, x, y, width, height);
    // Set before the sizes below, because FontHeight answers 12 as long as font_ is null. At
    // height 12, a 171 by 100 view gets 171 * 2 / 12 = 28 columns and 100 / 16 = 6 rows.
    font_ = LogFont();
    columns_ = width * 2 / FontHeight();
    rows_ = height / (FontHeight() + 4);
    backing_.Create(6, 14);
    backing_.Clear(0);
}

MessageLogBox::~MessageLogBox() = default;

int MessageLogBox::FontHeight() const { return font_ != nullptr && font_->GetHeight() > 0 ? font_->GetHeight() : 12; }

void MessageLogBox::SetCapacity(int lines, int width) {
    ring_.Allocate(lines, width);
    // first_ is a slot number in the old ring; left alone it could lie outside a smaller one.
    first_ = 0;
    moreBelow_ = 0;
    rect.dirty = 1;
}

void MessageLogBox::Clear() {
    ring_.Clear();
    first_ = 0;
    moreBelow_ = 0;
    rect.dirty = 1;
}

void MessageLogBox::SetRect(int x, int y, int width, int height) {
    rect.x = x;
    rect.y = y;
    rect.width = width;
    rect.height = height;
    columns_ = width * 2 / FontHeight();
    rows_ = height / (FontHeight() + 2);
    rect.dirty = 1;
}

void MessageLogBox::AddText(const char* text) {
    rect.dirty = 1;
    if (text == nullptr || text[0] == '\0' || ring_.Capacity() == 0) return;
    const uint32_t now = static_cast<uint32_t>(CalendarTime());
    LogLineRules rules;
    rules.columns = columns_;
    rules.lineWidth = ring_.LineWidth();
    rules.emotes = emotes_;
    for (const LogLine& line : BuildLogLines(text, static_cast<size_t>(-1), rules)) {
        // A full ring holds Capacity - 1 lines, since the end slot stays open; with 300 slots the
        // 300th line is refused here.
        if (keepFirst != 0 && ring_.Count() >= ring_.Capacity() - 1) break;
        LogRing::Flags f;
        f.raised = line.raised ? 1 : 0;
        f.saved = noSave ? 1 : 0;
        f.time = now;
        const int oldStart = ring_.Start();
        // When the push drops the line the view began with, first_ moves to the new oldest line;
        // otherwise it would point at the blank end slot.
        if (ring_.Push(line.text.data(), line.text.size(), 0, f) && first_ == oldStart) first_ = ring_.Start();
    }
}

const char* MessageLogBox::HeldLine(int k) const {
    if (k < 0 || k >= LineCount()) return "";
    return ring_.Line((ring_.Start() + k) % ring_.Capacity());
}

bool MessageLogBox::HasMoreBelow() {
    moreBelow_ = ring_.Count() > 0 && ring_.Offset(ring_.End()) - ring_.Offset(first_) >= rows_ ? 1 : 0;
    return moreBelow_ != 0;
}

void MessageLogBox::ScrollUp() {
    if (first_ != ring_.Start() && ring_.Capacity() > 0) first_ = ring_.Prev(first_);
    // Set even at the top, so that Draw does not step the view back down.
    moreBelow_ = 1;
    rect.dirty = 1;
}

void MessageLogBox::ScrollDown() {
    // Stops on the last held line. The second test matters when the ring is empty: first_ then
    // equals the end and must not walk past it.
    if (ring_.Capacity() > 0 && ring_.Next(first_) != ring_.End() && first_ != ring_.End()) first_ = ring_.Next(first_);
    HasMoreBelow();
    rect.dirty = 1;
}

void MessageLogBox::ScrollToTop() {
    first_ = ring_.Start();
    HasMoreBelow();
    rect.dirty = 1;
}

int MessageLogBox::ScrollToLine(int n) {
    rect.dirty = 1;
    if (n < 0 || n >= LineCount()) return -1;
    first_ = (ring_.Start() + n) % ring_.Capacity();
    HasMoreBelow();
    return n;
}

int MessageLogBox::GetFirstVisibleLine() const { return LineCount() == 0 ? -1 : ring_.Offset(first_); }

void MessageLogBox::PageUp() {
    for (int k = 0; k < rows_ && first_ != ring_.Start(); ++k) first_ = ring_.Prev(first_);
    moreBelow_ = 1;
    rect.dirty = 1;
}

void MessageLogBox::PageDown() {
    if (moreBelow_) {
        for (int k = 0; k < rows_ && ring_.Next(first_) != ring_.End() && first_ != ring_.End(); ++k) first_ = ring_.Next(first_);
    }
    HasMoreBelow();
    rect.dirty = 1;
}

void MessageLogBox::ScrollToBottom() {
    // Adding the capacity keeps the slot from going negative after the end has wrapped: with 300
    // slots, 6 rows and end 2 it gives (2 - 6 + 300) % 300 = 296.
    first_ = LineCount() > rows_ ? (ring_.End() - rows_ + ring_.Capacity()) % ring_.Capacity() : ring_.Start();
    HasMoreBelow();
    rect.dirty = 1;
}

bool MessageLogBox::HitTest(int x, int y) const {
    return x >= rect.x && x <= rect.x + rect.width && y >= rect.y && y <= rect.y + rect.height;
}

bool MessageLogBox::LineAt(int x, int y, int* line) const {
    (void)x;
    if (LineCount() == 0 || y < rect.y) return false;
    const int row = (y - rect.y) / kLinePitch;
    if (ring_.Offset(first_) + row >= LineCount()) return false;
    // Gives a ring slot, which CharAt passes to Line, and not a distance from the oldest line.
    if (line) *line = (first_ + row) % ring_.Capacity();
    return true;
}

bool MessageLogBox::CharAt(int x, int y, int* line, int* offset) const {
    int l = 0;
    if (!LineAt(x, y, &l)) return false;
    if (line) *line = l;
    return LogLineCharAt(ring_.Line(l), static_cast<size_t>(ring_.LineWidth()), FontHeight(), x - rect.x,
                         MessageLogColors(), nullptr, 0, offset);
}

bool MessageLogBox::GetPosLinkAt(int x, int y, int* a, int* b, int* c) const {
    int l = 0, off = 0;
    if (!CharAt(x, y, &l, &off)) return false;
    const char* text = ring_.Line(l) + off;
    if (!IsPosLinkTag(text)) return false;
    LinkTag tag;
    if (!ParseLinkTag(text, static_cast<size_t>(ring_.LineWidth() - off), &tag) || !tag.found) return false;
    if (a) *a = tag.numbers[0];
    if (b) *b = tag.numbers[1];
    if (c) *c = tag.numbers[2];
    return true;
}

void MessageLogBox::DropFaded(uint32_t now) {
    // Lines are held in order of arrival, so the loop can stop at the first one young enough. In
    // fade mode a line stamped 100 is drawn through 108, kept but not drawn at 109, and dropped at
    // 110.
    while (LineCount() > 0 && now - ring_.At(ring_.Start()).time > kFadeSeconds) {
        const int old = ring_.Start();
        std::memset(ring_.Line(old), 0, static_cast<size_t>(ring_.LineWidth()) + 1);
        ring_.SetStart(ring_.Next(old));
        if (first_ == old) first_ = ring_.Start();
    }
}

int MessageLogBox::DrawAt(WCanvas* canvas, int dx, int dy) {
    if (canvas != nullptr && (dx != 0 || dy != 0)) canvas->Change();
    WidgetRectShift shift(rect, dx, dy);
    Draw(canvas);
    return 1;
}

int MessageLogBox::Draw(WCanvas* canvas) {
    if (canvas == nullptr || LineCount() == 0) return 0;
    const uint32_t now = static_cast<uint32_t>(CalendarTime());
    if (fade) DropFaded(now);
    if (LineCount() == 0) return 0;
    LogDrawStyle style;
    style.dialect = &MessageLogColors();
    style.defaultColour = colour;
    style.emoteAdvance = 0;
    style.backing = &backing_;
    int y = rect.y, used = 0;
    for (int i = first_; i != ring_.End() && used < rows_; i = ring_.Next(i)) {
        const bool raised = ring_.At(i).raised != 0;
        // A raised line leaves an empty row above itself and so counts as two rows.
        if (raised) y += kLinePitch;
        const bool young = now - ring_.At(i).time < kFadeSeconds;
        style.fadeAlpha = fade && young ? 100 : 0;
        style.drawGlyphs = !fade || young;
        DrawLogLine(canvas, font_, emotes_, ring_.Line(i), static_cast<size_t>(ring_.LineWidth()), rect.x, y, style);
        used += raised ? 2 : 1;
        y += kLinePitch;
    }
    if (used >= rows_ && !moreBelow_ && ring_.Next(first_) != ring_.End()) first_ = ring_.Next(first_);
    return 0;
}

void MessageLogBox::SaveToFile(const char* path) {
    if (path == nullptr) return;
    FILE* f = std::fopen(path, "a+");
    if (f == nullptr) return;
    for (int i = ring_.Start(); i != ring_.End(); i = ring_.Next(i)) {
        // Lines added under noSave arrive with saved already set; the others get it once written,
        // so a later call appends only new lines.
        if (ring_.At(i).saved) continue;
        std::string plain = LogLineToPlainText(ring_.Line(i), static_cast<size_t>(ring_.LineWidth()));
        std::fprintf(f, "%s\n", plain.c_str());
        ring_.At(i).saved = 1;
    }
    std::fclose(f);
}
