/*
 * Moves text between the game's code page and UTF-8, through the replaceable backend's function
 * where one is set and otherwise through SDL or a string of the process.
 */
#include "ui/clipboard.h"

#include <SDL.h>

#include "core/textconv.h"
#include "platform/charset.h"

namespace {

std::string g_localClipboard;
ClipboardBackend g_backend;

void DefaultSet(const std::string& utf8) {
    // SDL_SetClipboardText returns 0 on success; a failure falls through to the process string.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(utf8.c_str()) == 0) return;
    g_localClipboard = utf8;
}

std::string DefaultGet() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        if (char* text = SDL_GetClipboardText()) {
            std::string out(text);
            SDL_free(text);
            return out;
        }
        return std::string();
    }
    return g_localClipboard;
}

}  // namespace

void SetClipboardBackend(const ClipboardBackend& backend) { g_backend = backend; }

void ClipboardSetGbk(const char* gbk) {
    if (gbk == nullptr) return;
    // The bytes are Big5 rather than GBK while TraditionalDisplay() is true; ClipboardGetGbk makes
    // the same choice.
    std::string utf8 = TraditionalDisplay() ? Big5ToUtf8(gbk) : GbkToUtf8(gbk);
    if (g_backend.setUtf8 != nullptr)
        g_backend.setUtf8(utf8);
    else
        DefaultSet(utf8);
}

std::string ClipboardGetGbk() {
    std::string utf8 = g_backend.getUtf8 != nullptr ? g_backend.getUtf8() : DefaultGet();
    return TraditionalDisplay() ? Utf8ToBig5(utf8) : Utf8ToGbk(utf8);
}
