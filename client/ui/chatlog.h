#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/logline.h"
#include "ui/logring.h"
#include "ui/widget.h"

class WCanvas;
class WFont;
class EmoteTable;
class GameWindowBase;
struct FontDesc;

// The chat panel's log: every chat line, system message and local notice of the game
// ends here. Messages are wrapped once into a ring of fixed-width lines (byte 0 of each
// is its marker: 1 for a message that began with '#'); the view follows the newest lines
// until the player scrolls.
class ChatLogBox {
public:
    static constexpr size_t kMaxLines = 300;
    static constexpr size_t kMaxLineBytes = 299;

    struct Line {
        std::string text;
        int32_t value;
    };

    // A log of 300 lines of 300 bytes showing 6 rows, wide enough that only the line
    // width wraps; the in-game screen gives it its panel's geometry.
    ChatLogBox();
    ChatLogBox(GameWindowBase* owner, int x, int y, int width, int height, EmoteTable* emotes);
    ~ChatLogBox();
    ChatLogBox(const ChatLogBox&) = delete;
    ChatLogBox& operator=(const ChatLogBox&) = delete;

    void SetCapacity(int lines, int width);
    void Clear();
    void SetEmotes(EmoteTable* emotes) { emotes_ = emotes; }

    // Appends a message; value is stored with each of its lines. Returns the view position.
    int AddMessage(const char* text, int32_t value = 0);
    int NewLine();
    void ScrollUp();
    void ScrollDown();
    void PageUp();
    void PageDown();
    void ScrollToOldest();
    int ScrollToNewest();
    void SetTopLine(int n);
    int RingIndexAbove(int n) const;
    // Lines from the oldest to the first line drawn.
    int FirstShownOffset() const;
    // Draws from the line that many lines after the oldest (clamped to the held lines)
    // and stops following the newest lines.
    void ShowFromOffset(int offset);
    void SetRect(int x, int y, int width, int height);
    void SetFont(const FontDesc& desc);

    bool IsInTextArea(int x, int y) const;
    bool LineAt(int x, int y, int* line, bool* upperRow) const;
    bool CharAt(int x, int y, int* line, int* offset) const;
    bool GetNameLinkAt(int x, int y, int* id, char* name, int nameSize) const;
    bool GetItemLinkAt(int x, int y, int* a, int* b, int* c) const;
    bool GetPosLinkAt(int x, int y, int* a, int* b, int* c) const;
    int VisibleLength(int line) const;

    int Draw(WCanvas* canvas);
    int DrawAt(WCanvas* canvas, int dx, int dy);
    // The lines a draw shows, first to last: f(slot, top) for each (a raised line's top is
    // that of its lower row).
    template <typename F>
    void ForShownLines(F f) const {
        if (ring_.Count() == 0) return;
        int y = rect.y + kPadY, used = 0;
        for (int i = viewLock ? scroll_ : view_; i != ring_.End() && used < shownRows_; i = ring_.Next(i)) {
            const bool raised = ring_.At(i).raised != 0;
            if (raised) {
                if (shownRows_ - used < 2) break;
                y += lineHeight_;
            }
            f(i, y);
            used += raised ? 2 : 1;
            y += lineHeight_;
        }
    }
    void SaveToFile(const char* path);
    void DumpToFile(const char* path);

    // The held lines, oldest first (text after the marker byte).
    std::vector<Line> Lines() const;
    size_t Count() const { return static_cast<size_t>(ring_.Count()); }
    // The newest line's text, empty when there is none.
    std::string Last() const;
    // Ring slot access for the panel and tests.
    const char* LineText(int i) const;  // after the marker; null out of range
    uint8_t LineMarker(int i) const;
    int32_t LineValue(int i) const;  // the value the line was added with; 0 out of range
    bool LineRaised(int i) const;
    int RingStart() const { return ring_.Start(); }
    int RingEnd() const { return ring_.End(); }
    int ViewPosition() const { return view_; }
    int ScrollPosition() const { return scroll_; }
    bool Scrolled() const { return scrolled_ != 0; }
    int Rows() const { return rows_; }
    int ShownRows() const { return shownRows_; }
    int Columns() const { return columns_; }
    int Capacity() const { return ring_.Capacity(); }
    int LineHeight() const { return lineHeight_; }


    WidgetRect rect;
    int32_t noSave = 0;
    uint8_t shadow = 1;
    int32_t newText = 1;
    uint8_t viewLock = 0;
    uint32_t colour = 0xFFFFFF;
    int32_t topOffset = 0;
    int32_t minimumRows = 0;

private:
    static constexpr int kPadX = 7, kPadY = 5;  // the text area inside the rectangle
    int FontHeight() const;
    int PageSize() const;
    // Rows a line takes (2 when raised).
    int RowsOf(int i) const { return ring_.At(i).raised ? 2 : 1; }
    bool LinkAt(int x, int y, char opener, const char** tagText, size_t* room) const;

    LogRing ring_;
    EmoteTable* emotes_ = nullptr;
    WFont* font_ = nullptr;
    int rows_ = 0, view_ = 0, scroll_ = 0;
    int shownRows_ = 0, columns_ = 0, lineHeight_ = 16;
    uint8_t scrolled_ = 0;
    // The shown lines' notes of their kept pictures, by ring slot.
    static constexpr size_t kLineMemos = 32;
    std::unique_ptr<LogLineMemos[]> lineMemos_ = std::make_unique<LogLineMemos[]>(kLineMemos);
};
