#pragma once
#include <cstdint>
#include <functional>

#include "engine/wbitmap.h"
#include "ui/widget.h"

class WCanvas;
class WFont;
class GameWindowBase;

// Called with each entered chat line (also an empty one); valid during the call only.
using ChatEnterFn = std::function<void(const char* line)>;

// The one-line chat input of the in-game screen: up to 252 bytes of GBK text with link
// tags kept whole, a ring of the last 128 entered lines recalled with Up and Down (by the
// prefix before the caret when there is one), and an Enter function.
class ChatEditBox {
public:
    static constexpr int kTextSize = 256;
    static constexpr int kHistory = 128;
    static constexpr int kPasteMax = 251;

    ChatEditBox(GameWindowBase* owner, int x, int y, int w, int h);
    ~ChatEditBox();
    ChatEditBox(const ChatEditBox&) = delete;
    ChatEditBox& operator=(const ChatEditBox&) = delete;

    // Empties the text, the history and every index but the last match.
    void Reset();
    void SetText(const char* text);
    void Clear();
    // A link tag goes in only complete and only when it fits whole.
    void InsertText(const char* text);
    void InsertChar(uint32_t ch);
    void SetMaxLength(int n);
    void SetEnterFunction(ChatEnterFn fn) { onEnter = fn; }

    int OnKey(uint32_t key, uint32_t keyData);
    int OnChar(uint32_t ch, uint32_t keyData);
    int OnClick(uint32_t msg, PackedPoint point);
    void Draw(WCanvas* canvas);
    int DrawAt(WCanvas* canvas, int dx, int dy);

    void HistoryUp();
    void HistoryDown();
    void OnEnter();
    int LinkStartAt(int pos) const;
    int FirstColumnFor(int caretPos) const;
    void CopyToClipboard() const;
    void PasteFromClipboard();

    int Length() const;
    const char* GetText() const { return text; }
    const char* HistoryEntry(int i) const { return i >= 0 && i < kHistory ? history[i] : ""; }

    WidgetRect rect;
    char text[kTextSize] = {};
    char history[kHistory][kTextSize] = {};
    int32_t columns = 0;
    int32_t caret = 0, firstColumn = 0;
    int32_t newest = 0, cursor = 0, lastMatch = -1;
    int32_t blink = 0;
    uint8_t focus = 0;
    uint32_t colour = 0xFFFFFF;
    WFont* font = nullptr;  // from the font cache
    WBitmap caretImage;
    uint8_t marked = 0;
    int32_t maxLength = 0;
    ChatEnterFn onEnter = nullptr;

private:
    int FontHeight() const;
    void RemoveRange(int from, int to);
    void FollowCaret();
    int PrevChar(int pos) const;
    int NextChar(int pos) const;
};

// The line most recently entered in a chat input line.
const char* ChatEnterBuffer();

// The text area of several windows: up to 1279 bytes with line feeds (typed with Enter
// or given as '^' 'N'), wrapped at the box's half-width columns into at most 128 lines,
// scrolled by rows.
class MultiLineEditBox {
public:
    static constexpr int kTextSize = 1280;
    static constexpr int kMaxLines = 128;
    static constexpr int kTypedMax = 1278;
    static constexpr int kPasteMax = 1275;

    MultiLineEditBox(GameWindowBase* owner, int x, int y, int w, int h);
    // A box going away stops being the keyboard target.
    ~MultiLineEditBox();
    MultiLineEditBox(const MultiLineEditBox&) = delete;
    MultiLineEditBox& operator=(const MultiLineEditBox&) = delete;

    void Clear();
    // At most 1279 bytes; a text that needs more than 128 lines is cut at the end of the
    // 128th.
    void SetText(const char* text);
    void InsertText(const char* text);
    void InsertChar(uint32_t ch);
    int LineHome();
    void Nop() {}
    void Rewrap(int line);

    int OnKey(uint32_t key, uint32_t keyData);
    int OnChar(uint32_t ch, uint32_t keyData);
    int OnClick(int x, int y);
    void Draw(WCanvas* canvas);
    void DrawAt(WCanvas* canvas, int dx, int dy);

    int Length() const;
    int LineStart(int line) const { return line >= 0 && line < kMaxLines && table[line] > 0 ? table[line] - 1 : 0; }
    // Where the line's characters end (the next line's start, or the text's end).
    int LineEnd(int line) const;
    const char* GetText() const { return text; }

    WidgetRect rect;
    char text[kTextSize] = {};
    int32_t columns = 0, rows = 0;
    int32_t lineCount = 0;
    int32_t caret = 0, caretLine = 0, firstLine = 0;
    int32_t table[kMaxLines] = {};
    int32_t blink = 0;
    uint8_t readOnly = 0, focus = 0;
    uint32_t colour = 0xFFFFFF;
    WFont* font = nullptr;
    int32_t shadow = 1;

private:
    int FontHeight() const;
    int LineOf(int pos) const;
    void FollowCaretLine();
    int OffCharTail(int lineStart, int pos) const;
};
