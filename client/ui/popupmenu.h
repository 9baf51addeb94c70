#pragma once
#include <cstdint>

#include "core/tcimage.h"
#include "engine/wbitmap.h"
#include "ui/control.h"

class WCanvas;
class GameWindowBase;

// The client's context menu: a framed column of up to 30 text entries that opens at a
// point, highlights the entry under the mouse and on a click calls the entry's callback.
// It is not a window: its owner draws it, and the game screen offers it the mouse through
// the registry of menus below before the window stack gets the event.
//
// The owner sets an entry's callback and value (entryCallbacks[count], values[count])
// before AddItem adds that entry, and sets the hover callback and the row height directly.
class PopupMenu {
public:
    static constexpr int kMaxEntries = 30;
    static constexpr int kTextSize = 100;  // bytes per entry, terminator included
    static constexpr int kRegistrySize = 49;

    struct EntryCallback {
        UiCallbackFn fn = nullptr;  // called as fn (owner window + offset, value, 0)
        intptr_t offset = 0;
    };

    PopupMenu(GameWindowBase* owner, int style);
    virtual ~PopupMenu();
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    void Clear();
    // 1, or 0 when the menu is full.
    int AddItem(const char* text, int arrow);
    // AddItem with the entry's callback (on the owner window itself) and value set first.
    int AddEntry(UiCallbackFn fn, int value, const char* text, int arrow = 0);
    // Opens the menu with its frame's top-left at (x, y); 1.
    int Show(int x, int y);
    int SetOwnerRect(int x, int y, int w, int h);
    // The row under the mouse + 1 (0 on none), or -3 when the menu is closed.
    int OnMouseMove(uint32_t keyState, PackedPoint point);
    // Any click that reaches an open menu closes it; the row under the press runs its
    // callback (1).
    int OnClick(uint32_t keyState, PackedPoint point);
    void Draw(WCanvas* canvas);

    // The colour entry i is drawn in when not highlighted (style 1 shows the colour names
    // "蓝色" and "金色" in their colours).
    uint32_t EntryColour(int i) const;
    bool IsOpen() const { return open != 0; }
    int Count() const { return count; }
    const char* Text(int i) const { return i >= 0 && i < count ? texts[i] : nullptr; }
    GameWindowBase* Owner() const { return owner_; }
    int RegistryIndex() const { return registryIndex_; }
    const TcbImage& Piece(int row, int col) const { return pieces_[row * 3 + col]; }
    const TcbImage& Arrowhead() const { return arrowhead_; }
    const WBitmap& HighlightBar() const { return highlightBar_; }

    char texts[kMaxEntries][kTextSize] = {};
    int32_t piecesAcross = 0, piecesDown = 0;
    int32_t x = 0, y = 0;
    int32_t width = 0, height = 0;
    uint32_t textColour = 0xF8F0C7;
    uint32_t highlightTextColour = 0xFFFFFF;
    uint32_t highlightColour = 0x0000FF;
    int32_t count = 0;
    int32_t longest = 0;
    int32_t mouseX = 0, mouseY = 0;
    int32_t hovered = -1;
    int32_t rowHeight = 18;
    int32_t style;
    uint8_t clicked = 0;
    int32_t openX = 0, openY = 0;
    int32_t values[kMaxEntries];
    uint8_t highlight = 0;
    uint8_t open = 0;
    uint8_t arrows[kMaxEntries] = {};
    // Called as fn (owner window + offset, key state, packed point) on a new mouse position
    // over the open menu, while the owner rectangle is set.
    EntryCallback hoverCallback;
    EntryCallback entryCallbacks[kMaxEntries];
    int32_t ownerX = 0, ownerY = 0, ownerWidth = 0, ownerHeight = 0;

private:
    bool MouseOnMenu() const;
    void* OwnerObject(intptr_t offset) const;
    void RemakeHighlightBar();

    TcbImage pieces_[9];
    TcbImage arrowhead_;
    WBitmap highlightBar_;
    GameWindowBase* owner_;
    int32_t registryIndex_ = -1;
    uint32_t lastKeyState_ = 0;
    uint32_t lastPoint_ = 0;
    bool hadMove_ = false;
    bool packOpened_ = false;  // this menu holds a registration of the shared pack
};

// The process's menus in order of construction (at most 49).
int PopupMenuCount();
PopupMenu* PopupMenuAt(int i);
// The game screen's walks: from the last registered menu to the first, each open menu
// whose owner window is visible gets the event; the first result above 0 takes it.
int OfferPopupMenusClick(uint32_t keyState, PackedPoint point);
int OfferPopupMenusMove(uint32_t keyState, PackedPoint point);

