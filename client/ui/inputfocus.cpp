/*
 * Keeps the single keyboard target: an untyped box pointer, the kind that says how to cast it, and
 * a flag that gives typing to the chat line. The Route functions deliver only when a target exists
 * and the chat flag is off; otherwise they return false.
 */
#include "ui/inputfocus.h"

#include "ui/chatedit.h"
#include "ui/editbox.h"

namespace {

void* g_target = nullptr;
int g_kind = kFocusEditBox;
bool g_chatFocus = false;
GameChatLine g_gameChatLine = GameChatLine::kNone;

}  // namespace

bool ChatLineHasFocus() { return g_chatFocus; }
void SetChatLineFocus(bool on) { g_chatFocus = on; }

// The kind must match the box's real type, since later casts rely on it. The previous target's
// focus byte stays set unless ReleaseInputFocus ran first.
void SetInputFocus(void* box, int kind) {
    g_target = box;
    g_kind = kind;
    g_chatFocus = false;
}

void ReleaseInputFocus() {
    g_chatFocus = true;
    if (g_target != nullptr) {
        if (g_kind == kFocusMultiLine) {
            auto* box = static_cast<MultiLineEditBox*>(g_target);
            box->focus = 0;
            box->rect.dirty = 1;
        } else {
            static_cast<EditBox*>(g_target)->focus = 0;
        }
        g_target = nullptr;
    }
    // In the game the chat line holds the keyboard only while Enter has opened it.
    if (g_gameChatLine == GameChatLine::kClosed) g_chatFocus = false;
}

void SetGameChatLine(GameChatLine state) { g_gameChatLine = state; }

void* InputFocusTarget() { return g_target; }
int InputFocusTargetKind() { return g_kind; }

// Only compares addresses, so a destructor may call it; the chat flag is left as it was.
void ForgetInputFocus(void* box) {
    if (box != nullptr && g_target == box) g_target = nullptr;
}

bool RouteKeyToInputFocus(uint32_t key, uint32_t keyData) {
    if (g_target == nullptr || g_chatFocus) return false;
    if (g_kind == kFocusMultiLine)
        static_cast<MultiLineEditBox*>(g_target)->OnKey(key, keyData);
    else
        static_cast<EditBox*>(g_target)->OnKey(key, keyData);
    return true;
}

bool RouteCharToInputFocus(uint32_t ch, uint32_t keyData) {
    if (g_target == nullptr || g_chatFocus) return false;
    if (g_kind == kFocusMultiLine)
        static_cast<MultiLineEditBox*>(g_target)->OnChar(ch, keyData);
    else
        static_cast<EditBox*>(g_target)->OnChar(ch, keyData);
    return true;
}
