#include "ui/inputfocus.h"

#include "ui/editbox.h"

namespace {

void* g_target = nullptr;
int g_kind = kFocusEditBox;
bool g_chatFocus = false;  // used while no chat line hooks are installed
ChatLineFocusHooks g_chat;
MultiLineFocusHooks g_multi;

void SetChatFocus(bool on) {
    if (g_chat.setFocus != nullptr)
        g_chat.setFocus(on);
    else
        g_chatFocus = on;
}

}  // namespace

bool ChatLineHasFocus() { return g_chat.hasFocus != nullptr ? g_chat.hasFocus() : g_chatFocus; }

void SetChatLineFocusHooks(const ChatLineFocusHooks& hooks) { g_chat = hooks; }
void SetMultiLineFocusHooks(const MultiLineFocusHooks& hooks) { g_multi = hooks; }

void SetInputFocus(void* box, int kind) {
    g_target = box;
    g_kind = kind;
    SetChatFocus(false);
}

void ReleaseInputFocus() {
    SetChatFocus(true);
    if (g_target != nullptr) {
        if (g_kind == kFocusMultiLine) {
            if (g_multi.clearFocus != nullptr) g_multi.clearFocus(g_target);
        } else {
            static_cast<EditBox*>(g_target)->focus = 0;
        }
        g_target = nullptr;
    }
    bool screen = g_chat.gameScreenExists != nullptr && g_chat.gameScreenExists();
    bool open = g_chat.chatLineOpen != nullptr && g_chat.chatLineOpen();
    if (screen && !open) SetChatFocus(false);
}

void* InputFocusTarget() { return g_target; }
int InputFocusTargetKind() { return g_kind; }

void ForgetInputFocus(void* box) {
    if (box != nullptr && g_target == box) g_target = nullptr;
}

bool RouteKeyToInputFocus(uint32_t key, uint32_t keyData) {
    if (g_target == nullptr || ChatLineHasFocus()) return false;
    if (g_kind == kFocusMultiLine) {
        if (g_multi.onKey != nullptr) g_multi.onKey(g_target, key, keyData);
    } else {
        static_cast<EditBox*>(g_target)->OnKey(key, keyData);
    }
    return true;
}

bool RouteCharToInputFocus(uint32_t ch, uint32_t keyData) {
    if (g_target == nullptr || ChatLineHasFocus()) return false;
    if (g_kind == kFocusMultiLine) {
        if (g_multi.onChar != nullptr) g_multi.onChar(g_target, ch, keyData);
    } else {
        static_cast<EditBox*>(g_target)->OnChar(ch, keyData);
    }
    return true;
}
