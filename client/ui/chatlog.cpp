/*
 * Wraps chat messages into the lines of a ring and shows, scrolls, hit-tests and saves them.
 * AddMessage has BuildLogLines break the text, pushes the pieces and sets view_ so that the newest
 * lines fill the shown rows. Both view_ and scroll_ are ring slots: scrolled_ picks between them
 * for line steps and hit tests, viewLock for drawing. A click is resolved from pixel to line, then
 * to byte, then to link tag. A ring of capacity 0 keeps no message and zero shown rows draw
 * nothing, so SetCapacity and SetTopLine come before use.
 */
#include "ui/chatlog.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/colorcode.h"
#include "core/globals.h"
#include "engine/wcanvas.h"
#include "engine/wfont.h"
#include "platform/clock.h"
#include "ui/fontcache.h"
#include "ui/linktag.h"
#include "ui/logline.h"

ChatLogBox* g_GameChatLog = nullptr;

// The delegated constructor must run first, as SetTopLine clamps to the rows_ it computes. With a
// 12-pixel font the lines are 16 high, so 1800 by 96 gives 300 columns and 6 rows.
ChatLogBox::ChatLogBox() : ChatLogBox(nullptr, 0, 0, 1800, 96, nullptr) {
    SetCapacity(300, 300);
    SetTopLine(6);
}

ChatLogBox::ChatLogBox(GameWindowBase* owner, int x, int y, int width, int height, EmoteTable* emotes)
    : emotes_(emotes) {
    rect.Init(owner, x, y, width, height);
    font_ = LogFont();
    lineHeight_ = FontHeight() + 4;
    columns_ = width * 2 / FontHeight();
    rows_ = height / lineHeight_;
    if (rows_ < minimumRows) rows_ = minimumRows;
}

ChatLogBox::~ChatLogBox() = default;

int ChatLogBox::FontHeight() const { return font_ != nullptr && font_->GetHeight() > 0 ? font_->GetHeight() : 12; }

void ChatLogBox::SetCapacity(int lines, int width) {
    ring_.Allocate(lines, width);
    view_ = scroll_ = 0;
    scrolled_ = 0;
    rect.dirty = 1;
}

void ChatLogBox::Clear() {
    ring_.Clear();
    view_ = scroll_ = 0;
    scrolled_ = 0;
    rect.dirty = 1;
}

// Every line cut from one message carries the same time, value and marker, so each wrapped piece
// can be traced to its message.
int ChatLogBox::AddMessage(const char* text, int32_t value) {
    newText = 1;
    rect.dirty = 1;
    if (text == nullptr || ring_.Capacity() == 0) return view_;
    LogLineRules rules;
    rules.columns = columns_;
    rules.lineWidth = ring_.LineWidth();
    rules.chatLog = true;
    rules.emotes = emotes_;
    const uint32_t now = static_cast<uint32_t>(CalendarTime());
    const uint8_t marker = text[0] == '#' ? 1 : 0;
    for (const LogLine& line : BuildLogLines(text, static_cast<size_t>(-1), rules)) {
        LogRing::Flags f;
        f.raised = line.raised ? 1 : 0;
        f.saved = noSave ? 1 : 0;
        f.marker = marker;
        f.time = now;
        f.value = value;
        const int oldStart = ring_.Start();
        if (ring_.Push(line.text.data(), line.text.size(), 1, f)) {
            if (view_ == oldStart) view_ = ring_.Start();
            // When the push moves the ring's start, a scroll position resting on the old start
            // moves along; otherwise a walk from it to End would begin outside the held lines. A
            // position further in stays on its line.
            if (scroll_ == oldStart) scroll_ = ring_.Start();
        }
    }
    view_ = RingIndexAbove(shownRows_);
    return view_;
}

int ChatLogBox::NewLine() {
    LogRing::Flags f;
    f.time = static_cast<uint32_t>(CalendarTime());
    f.saved = noSave ? 1 : 0;
    const int oldStart = ring_.Start();
    if (ring_.Push("", 0, 1, f)) {
        if (scroll_ == oldStart) scroll_ = ring_.Start();
    }
    // End is the slot after the newest line, so a walk from view_ finds nothing until the next
    // AddMessage or a scroll call moves it back.
    view_ = ring_.End();
    rect.dirty = 1;
    return view_;
}

// Walks back from End, adding up rows, and stops before the total would exceed n. Raised lines
// count as 2: with n = 6 and lines of 1, 2, 1, 1 and 2 rows from the newest back, the sums are 1,
// 3, 4, 5 and 7, so the fourth line is returned and one row stays unused.
int ChatLogBox::RingIndexAbove(int n) const {
    int i = ring_.End(), rows = 0;
    while (i != ring_.Start()) {
        const int prev = ring_.Prev(i);
        rows += RowsOf(prev);
        if (rows > n) break;
        i = prev;
    }
    return i;
}

int ChatLogBox::FirstShownOffset() const {
    // The same choice as in ForShownLines, so the offset matches the line drawn first.
    const int first = viewLock ? scroll_ : view_;
    return ring_.Capacity() > 0 ? ring_.Offset(first) : 0;
}

void ChatLogBox::ShowFromOffset(int offset) {
    if (ring_.Capacity() == 0) return;
    const int held = ring_.Count();
    if (offset > held - 1) offset = held - 1;
    // This clamp has to come second: an empty log turns the offset into -1 above, and here it
    // becomes 0.
    if (offset < 0) offset = 0;
    // The offset counts from the oldest line, so it wraps at the ring's end: start 250 plus offset
    // 100 in a ring of 300 is slot 50.
    view_ = scroll_ = (ring_.Start() + offset) % ring_.Capacity();
    scrolled_ = 1;
    rect.dirty = 1;
}

int ChatLogBox::PageSize() const {
    // With a ring of 200 or more lines, 30 rows page by 19, while 6 rows would give -5 and end up
    // as 1.
    int page = ring_.Capacity() >= 200 ? rows_ - 11 : rows_;
    return page > 0 ? page : 1;  // a small panel still pages by a line
}

void ChatLogBox::ScrollUp() {
    if (!scrolled_) {
        scrolled_ = 1;
        // The first step up starts from the line view_ holds; later steps go on from scroll_.
        scroll_ = view_;
    }
    if (scroll_ != ring_.Start()) scroll_ = ring_.Prev(scroll_);
    rect.dirty = 1;
}

void ChatLogBox::ScrollDown() {
    int& pos = scrolled_ ? scroll_ : view_;
    // Stops where the newest lines just fill the shown rows. scrolled_ stays set even there;
    // ScrollToNewest is what clears it.
    if (pos != RingIndexAbove(shownRows_) && pos != ring_.End()) pos = ring_.Next(pos);
    rect.dirty = 1;
}

// Pages count lines, not rows, so raised lines make a page taller. The walk starts from view_ and
// then overwrites scroll_, dropping any single-line steps made before.
void ChatLogBox::PageUp() {
    for (int k = 0, page = PageSize(); k < page && view_ != ring_.Start(); ++k) view_ = ring_.Prev(view_);
    scrolled_ = 1;
    scroll_ = view_;
    rect.dirty = 1;
}

void ChatLogBox::PageDown() {
    // Stops on the newest line itself, so at least one line stays in view. This can go further
    // than ScrollDown, which halts once the last lines fill the rows.
    for (int k = 0, page = PageSize(); k < page && ring_.Next(view_) != ring_.End() && view_ != ring_.End(); ++k) {
        view_ = ring_.Next(view_);
    }
    scroll_ = view_;
    rect.dirty = 1;
}

void ChatLogBox::ScrollToOldest() {
    view_ = scroll_ = ring_.Start();
    // A log shorter than a page does not count as scrolled.
    scrolled_ = ring_.Count() >= PageSize() ? 1 : 0;
    rect.dirty = 1;
}

int ChatLogBox::ScrollToNewest() {
    view_ = scroll_ = RingIndexAbove(shownRows_);
    scrolled_ = 0;
    rect.dirty = 1;
    return view_;
}

void ChatLogBox::SetTopLine(int n) {
    shownRows_ = n < 0 ? 0 : (n > rows_ ? rows_ : n);
    topOffset = 0;
    view_ = RingIndexAbove(shownRows_);
    rect.dirty = 1;
}

// Lines already in the ring keep their old breaks, as columns_ is read only when a message is
// added. shownRows_ is not clamped again here; SetTopLine does that.
void ChatLogBox::SetRect(int x, int y, int width, int height) {
    rect.x = x;
    rect.y = y;
    rect.width = width;
    rect.height = height;
    columns_ = width * 2 / FontHeight();
    rows_ = height / lineHeight_;
    if (rows_ < minimumRows) rows_ = minimumRows;
    rect.dirty = 1;
}

void ChatLogBox::SetFont(const FontDesc& desc) {
    // If the cache has no such font the old one stays, and the measures below are worked out from
    // it.
    if (WFont* f = SharedFontCache.Get(desc); f != nullptr) font_ = f;
    lineHeight_ = FontHeight() + 4;
    columns_ = rect.width * 2 / FontHeight();
    rows_ = rect.height / lineHeight_;
    if (rows_ < minimumRows) rows_ = minimumRows;
    rect.dirty = 1;
}

bool ChatLogBox::IsInTextArea(int x, int y) const {
    if (x < rect.x + kPadX || x > rect.x + kPadX + rect.width) return false;
    if (y > rect.y + rect.height + kPadY) return false;
    const int top = scrolled_ ? rect.y + kPadY : rect.y + (minimumRows + topOffset) * lineHeight_;
    return y >= top;
}

bool ChatLogBox::LineAt(int x, int y, int* line, bool* upperRow) const {
    (void)x;
    // Checked before the division, which rounds toward zero and would otherwise put a point just
    // above the text into row 0.
    if (ring_.Count() == 0 || y < rect.y + kPadY) return false;
    const int raw = (y - rect.y - kPadY) / lineHeight_;
    const int skip = minimumRows + topOffset;
    if (!scrolled_ && (raw < skip || raw > rows_ - 1)) return false;
    const int row = raw - skip;
    if (row < 0) return false;
    int r = 0;
    // Walks the lines until their rows cover the wanted one. With 16-pixel lines and no skipped
    // rows, a point 40 below the top is row (40 - 5) / 16 = 2; after a plain line in row 0, a
    // raised line covers rows 1 and 2, so it is hit in its lower row.
    for (int i = scrolled_ ? scroll_ : view_; i != ring_.End(); i = ring_.Next(i)) {
        const int span = RowsOf(i);
        if (row < r + span) {
            if (line) *line = i;
            if (upperRow) *upperRow = span == 2 && row == r;
            return true;
        }
        r += span;
    }
    return false;
}

bool ChatLogBox::CharAt(int x, int y, int* line, int* offset) const {
    int l = 0;
    if (!LineAt(x, y, &l, nullptr)) return false;
    if (line) *line = l;
    const char* text = ring_.Line(l);
    // The offset counts from the byte after the marker, so callers must add 1 to index the ring
    // line.
    return LogLineCharAt(text + 1, static_cast<size_t>(ring_.LineWidth() - 1), FontHeight(), x - rect.x - kPadX,
                         ChatLogColors(), emotes_, text[0] ? 48 : 0, offset);
}

// Succeeds only if the byte hit starts a tag with this opener. room is what remains of the line
// from there, so parsing stays inside the slot: width 300 and offset 20 leave 279 bytes.
bool ChatLogBox::LinkAt(int x, int y, char opener, const char** tagText, size_t* room) const {
    int l = 0, off = 0;
    if (!CharAt(x, y, &l, &off)) return false;
    const char* text = ring_.Line(l) + 1 + off;
    if (text[0] != kLinkTab || text[1] != opener) return false;
    *tagText = text;
    *room = static_cast<size_t>(ring_.LineWidth() - 1 - off);
    return true;
}

// The outputs are written only on success, and null ones are skipped. The name is cut to nameSize
// - 1 bytes and always terminated.
bool ChatLogBox::GetNameLinkAt(int x, int y, int* id, char* name, int nameSize) const {
    const char* text = nullptr;
    size_t room = 0;
    LinkTag tag;
    if (!LinkAt(x, y, '+', &text, &room) || !ParseLinkTag(text, room, &tag) || !tag.found) return false;
    if (id) *id = tag.numbers[0];
    if (name != nullptr && nameSize > 0) {
        size_t n = strnlen(tag.name, sizeof tag.name);
        if (n > static_cast<size_t>(nameSize - 1)) n = static_cast<size_t>(nameSize - 1);
        std::memcpy(name, tag.name, n);
        name[n] = '\0';
    }
    return true;
}

bool ChatLogBox::GetItemLinkAt(int x, int y, int* a, int* b, int* c) const {
    const char* text = nullptr;
    size_t room = 0;
    LinkTag tag;
    if (!LinkAt(x, y, '*', &text, &room) || !ParseLinkTag(text, room, &tag) || !tag.found) return false;
    if (a) *a = tag.numbers[0];
    if (b) *b = tag.numbers[1];
    if (c) *c = tag.numbers[2];
    return true;
}

bool ChatLogBox::GetPosLinkAt(int x, int y, int* a, int* b, int* c) const {
    const char* text = nullptr;
    size_t room = 0;
    LinkTag tag;
    if (!LinkAt(x, y, '#', &text, &room) || !ParseLinkTag(text, room, &tag) || !tag.found) return false;
    if (a) *a = tag.numbers[0];
    if (b) *b = tag.numbers[1];
    if (c) *c = tag.numbers[2];
    return true;
}

// Returns a width at 7 per byte, not a count. Colour codes add nothing, an emote counts as 8 and
// an escape followed by ']' ends the count. Two letters and one emote give 10 * 7 = 70; the cap of
// 133 limits the result to 931.
int ChatLogBox::VisibleLength(int line) const {
    const char* text = LineText(line);
    if (text == nullptr) return 0;
    const size_t n = strnlen(text, static_cast<size_t>(ring_.LineWidth()));
    int chars = 0;
    for (size_t i = 0; i < n;) {
        if (text[i] == 27 && i + 1 < n && text[i + 1] == ']') break;
        ColorCodeInfo code = ParseColorCodeIn(text + i, n - i, ChatLogColors());
        if (code.length > 0) {
            i += static_cast<size_t>(code.length);
            continue;
        }
        int emote = 0, len = 0;
        if (EmoteCodeAt(text + i, n - i, emotes_, &emote, &len)) {
            chars += 8;
            i += static_cast<size_t>(len);
            continue;
        }
        ++chars;
        ++i;
    }
    if (chars > 133) chars = 133;
    return chars * 7;
}

int ChatLogBox::DrawAt(WCanvas* canvas, int dx, int dy) {
    // Must stay a named local, since a temporary would be destroyed before Draw runs.
    WidgetRectShift shift(rect, dx, dy);
    Draw(canvas);
    return 1;
}

int ChatLogBox::Draw(WCanvas* canvas) {
    if (ring_.Count() == 0) return 1;
    if (canvas == nullptr) return 0;
    LogDrawStyle style;
    style.dialect = &ChatLogColors();
    style.defaultColour = colour;
    style.shadow = (shadow & 1) != 0;
    style.emoteAdvance = 48;
    style.raise = lineHeight_;
    ForShownLines([&](int i, int y) {
        // Memos are reused by slot modulo 32, so slot 40 takes memo 8, the same one as slot 8.
        DrawLogLine(canvas, font_, emotes_, ring_.Line(i) + 1, static_cast<size_t>(ring_.LineWidth() - 1),
                    rect.x + kPadX, y, style, &lineMemos_[static_cast<size_t>(i) % kLineMemos]);
    });
    return 0;
}

// Appends each line once, however often it is called, because written lines are flagged. Lines
// added under noSave carry the flag from the start and are skipped. If the file can't be opened,
// no flag changes and a later call can still write them.
void ChatLogBox::SaveToFile(const char* path) {
    if (path == nullptr) return;
    FILE* f = std::fopen(path, "a+");
    if (f == nullptr) return;
    for (int i = ring_.Start(); i != ring_.End(); i = ring_.Next(i)) {
        if (ring_.At(i).saved) continue;
        std::string plain = LogLineToPlainText(ring_.Line(i) + 1, static_cast<size_t>(ring_.LineWidth() - 1));
        std::fprintf(f, "%s\n", plain.c_str());
        ring_.At(i).saved = 1;
    }
    std::fclose(f);
}

// Unlike SaveToFile, writes every held line with its codes left in and neither reads nor sets the
// saved flag, so repeated calls append the same lines again.
void ChatLogBox::DumpToFile(const char* path) {
    if (path == nullptr) return;
    FILE* f = std::fopen(path, "a+");
    if (f == nullptr) return;
    for (int i = ring_.Start(); i != ring_.End(); i = ring_.Next(i)) std::fprintf(f, "%s\n", ring_.Line(i) + 1);
    std::fclose(f);
}

std::vector<ChatLogBox::Line> ChatLogBox::Lines() const {
    std::vector<Line> out;
    for (int i = ring_.Start(); i != ring_.End(); i = ring_.Next(i)) out.push_back({LineText(i), ring_.At(i).value});
    return out;
}

std::string ChatLogBox::Last() const { return ring_.Count() == 0 ? std::string() : std::string(LineText(ring_.Prev(ring_.End()))); }

const char* ChatLogBox::LineText(int i) const {
    const char* l = ring_.Line(i);
    return l != nullptr && ring_.LineWidth() > 0 ? l + 1 : nullptr;
}

int32_t ChatLogBox::LineValue(int i) const {
    return i >= 0 && i < ring_.Capacity() ? ring_.At(i).value : 0;
}

// A result of 0 means either an unmarked line or no line at that index.
uint8_t ChatLogBox::LineMarker(int i) const {
    const char* l = ring_.Line(i);
    return l != nullptr ? static_cast<uint8_t>(l[0]) : 0;
}

bool ChatLogBox::LineRaised(int i) const { return i >= 0 && i < ring_.Capacity() && ring_.At(i).raised != 0; }
