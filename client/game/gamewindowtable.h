#pragma once

class ChatLogBox;
class Cursor;
class InputCountWnd;
class SysMsgWnd;
class UIMakerWnd;

// The game screen's window slots, one per in-game window class, null until the window
// exists. A handler that needs a window whose slot is empty makes it (MakeWindow) and
// keeps using it; the game screen deletes them all when it goes. Later window classes
// add their slot here, in the destructor of WinGame and in WinGame::ResetGameScreen.
struct GameWindowTable {
    ChatLogBox* chatLog = nullptr;   // eager
    Cursor* cursor = nullptr;        // eager
    SysMsgWnd* sysMsg = nullptr;     // made on first use
    InputCountWnd* inputCount = nullptr;  // made on first use
    UIMakerWnd* uiMaker = nullptr;        // made on first use (layout-tool switch)
};

// The window in a slot, made with new on first use.
template <class W>
W* MakeWindow(W*& slot) {
    if (slot == nullptr) slot = new W();
    return slot;
}
