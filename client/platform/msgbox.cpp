/*
 * Answers a message box either through SDL or, without a display, by printing it to stderr and
 * returning the default button. MessageBoxA picks the path on each call and falls back to the
 * headless one when SDL cannot start video or show the box, so the caller gets a button id either
 * way. Both paths read the same flag word through KindOf and SecondIsDefault. Only the headless
 * path records the last text and caption, under a mutex.
 */
#include "platform/msgbox.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/charset.h"

namespace {

std::atomic<bool> g_forcedHeadless{false};
std::mutex g_lastMutex;
std::string g_lastText;
std::string g_lastCaption;

bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

enum class MsgBoxKind { Ok, OkCancel, YesNo };

// The low four bits select the button set; a value not listed here is treated as a single OK
// button.
MsgBoxKind KindOf(unsigned flags) {
    switch (flags & 0xFu) {
        case MB_OKCANCEL: return MsgBoxKind::OkCancel;
        case MB_YESNO: return MsgBoxKind::YesNo;
        default: return MsgBoxKind::Ok;
    }
}

bool SecondIsDefault(unsigned flags) { return (flags & 0xF00u) == MB_DEFBUTTON2; }

// MB_YESNO with MB_DEFBUTTON2 is 0x104, which masks to 0x4 and 0x100 and so answers IDNO; MB_YESNO
// alone answers IDYES. A box with only OK ignores the second-button flag.
int DefaultAnswer(unsigned flags) {
    switch (KindOf(flags)) {
        case MsgBoxKind::OkCancel: return SecondIsDefault(flags) ? IDCANCEL : IDOK;
        case MsgBoxKind::YesNo: return SecondIsDefault(flags) ? IDNO : IDYES;
        case MsgBoxKind::Ok: break;
    }
    return IDOK;
}

// Closing the box without a button counts as its "no" answer.
int ClosedAnswer(unsigned flags) {
    switch (KindOf(flags)) {
        case MsgBoxKind::OkCancel: return IDCANCEL;
        case MsgBoxKind::YesNo: return IDNO;
        case MsgBoxKind::Ok: break;
    }
    return IDOK;
}

int ShowHeadless(const char* text, const char* caption, unsigned flags) {
    {
        std::lock_guard<std::mutex> lock(g_lastMutex);
        // Kept as the bytes passed in; only the printed line is converted to UTF-8.
        g_lastText = text;
        g_lastCaption = caption;
    }
    std::string line = "[" + GbkToUtf8(caption) + "] " + GbkToUtf8(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    return DefaultAnswer(flags);
}

// In C++20 a u8 literal is made of char8_t, which does not convert implicitly to the const char*
// SDL takes.
const char* U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

}  // namespace

// Passing false only lifts the force: the environment checks in IsMessageBoxHeadless still apply.
void SetMessageBoxHeadless(bool headless) { g_forcedHeadless.store(headless); }

bool IsMessageBoxHeadless() {
    if (g_forcedHeadless.load()) return true;
    const char* h = std::getenv("ZV_HEADLESS");
    // An empty value or "0" does not force headless mode; any other value does.
    if (h && *h && std::strcmp(h, "0") != 0) return true;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) return true;
    return !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY");
}

int MessageBoxA(void* /*owner*/, const char* text, const char* caption, unsigned flags) {
    if (!text) text = "";
    if (!caption) caption = "Error";  // what Windows shows for a missing caption
    if (IsMessageBoxHeadless()) return ShowHeadless(text, caption, flags);

    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return ShowHeadless(text, caption, flags);

    // Held in named strings because the SDL data below stores only pointers into them, which must
    // last until the box closes.
    std::string utf8Text = GbkToUtf8(text);
    std::string utf8Caption = GbkToUtf8(caption);
    const Uint32 ret = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    const Uint32 esc = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    bool second = SecondIsDefault(flags);
    SDL_MessageBoxButtonData buttons[2];
    int count = 0;
    switch (KindOf(flags)) {
        case MsgBoxKind::Ok:
            // The only button takes both Return and Escape, so either key answers IDOK.
            buttons[count++] = {ret | esc, IDOK, U8(u8"确定")};
            break;
        case MsgBoxKind::OkCancel:
            buttons[count++] = {second ? 0u : ret, IDOK, U8(u8"确定")};
            // Escape stays on the negative button while Return follows the default, so with
            // MB_DEFBUTTON2 both keys give IDCANCEL.
            buttons[count++] = {(second ? ret : 0u) | esc, IDCANCEL, U8(u8"取消")};
            break;
        case MsgBoxKind::YesNo:
            buttons[count++] = {second ? 0u : ret, IDYES, U8(u8"是")};
            buttons[count++] = {(second ? ret : 0u) | esc, IDNO, U8(u8"否")};
            break;
    }

    Uint32 boxFlags = SDL_MESSAGEBOX_INFORMATION;
    switch (flags & 0xF0u) {
        case MB_ICONERROR: boxFlags = SDL_MESSAGEBOX_ERROR; break;
        case MB_ICONWARNING: boxFlags = SDL_MESSAGEBOX_WARNING; break;
        default: break;
    }
#if SDL_VERSION_ATLEAST(2, 0, 12)
    boxFlags |= SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
#endif

    SDL_MessageBoxData data{};
    data.flags = boxFlags;
    data.window = nullptr;
    data.title = utf8Caption.c_str();
    data.message = utf8Text.c_str();
    data.numbuttons = count;
    data.buttons = buttons;
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) return ShowHeadless(text, caption, flags);
    return pressed < 0 ? ClosedAnswer(flags) : pressed;
}

const char* LastMessageBoxText() {
    std::lock_guard<std::mutex> lock(g_lastMutex);
    return g_lastText.c_str();
}

const char* LastMessageBoxCaption() {
    std::lock_guard<std::mutex> lock(g_lastMutex);
    return g_lastCaption.c_str();
}
