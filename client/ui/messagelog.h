#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "engine/wbitmap.h"
#include "ui/logring.h"
#include "ui/widget.h"

class WCanvas;
class WFont;
class EmoteTable;
class GameWindowBase;

// The scrolling text view of many windows: appended texts are wrapped once into a ring
// of fixed-width lines and drawn with colour codes, link tags and emotes. In fade mode
// lines vanish 9 seconds after they arrive.
class MessageLogBox {
public:
    static constexpr int kLinePitch = 16;
    static constexpr uint32_t kFadeSeconds = 9;

    MessageLogBox(GameWindowBase* owner, int x, int y, int width, int height, EmoteTable* emotes);
    ~MessageLogBox();
    MessageLogBox(const MessageLogBox&) = delete;
    MessageLogBox& operator=(const MessageLogBox&) = delete;

    void SetCapacity(int lines, int width);
    void Clear();
    void SetRect(int x, int y, int width, int height);
    void AddText(const char* text);

    int LineCount() const { return ring_.Count(); }
    int VisibleLineCount() const { return rows_ < LineCount() ? rows_ : LineCount(); }
    bool HasMoreBelow();
    void ScrollUp();
    void ScrollDown();
    void ScrollToTop();
    int ScrollToLine(int n);
    int GetFirstVisibleLine() const;
    void PageUp();
    void PageDown();
    void ScrollToBottom();

    bool HitTest(int x, int y) const;
    bool LineAt(int x, int y, int* line) const;
    bool CharAt(int x, int y, int* line, int* offset) const;
    bool GetPosLinkAt(int x, int y, int* a, int* b, int* c) const;

    int Draw(WCanvas* canvas);
    int DrawAt(WCanvas* canvas, int dx, int dy);
    void SaveToFile(const char* path);

    // The stored text of ring slot i (null when out of range).
    const char* LineText(int i) const { return ring_.Line(i); }
    bool LineRaised(int i) const { return i >= 0 && i < ring_.Capacity() && ring_.At(i).raised; }
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    int FirstVisible() const { return first_; }
    int RingStart() const { return ring_.Start(); }
    int RingEnd() const { return ring_.End(); }
    // Text of the k-th held line from the oldest (empty beyond).
    const char* HeldLine(int k) const;


    WidgetRect rect;
    uint8_t fade = 0;
    int32_t noSave = 0;
    // A view showing one text from its start keeps its first lines when the ring is full
    // (the rest is not added) rather than pushing them out.
    uint8_t keepFirst = 0;
    uint32_t colour = 0xFFFFFF;

private:
    int FontHeight() const;
    void DropFaded(uint32_t now);

    LogRing ring_;
    EmoteTable* emotes_;
    int columns_ = 0, rows_ = 0;
    int first_ = 0;
    uint8_t moreBelow_ = 0;
    WFont* font_ = nullptr;  // from the font cache
    WBitmap backing_;
};
