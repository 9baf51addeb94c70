/*
 * Runs the program on top of SDL: it opens the window, shows an RGB565 picture in it, turns SDL
 * events into Win32-style messages and paces the frames. In each frame Excute queues the events as
 * messages, lets DispatchMessage walk the handler maps, calls Idle and asks the pacer for a pause.
 * Pictures reach WWindow::Send, which updates either the window's surface or a renderer's texture
 * and records the change for the pacer. When video cannot start, the same loop goes on headless.
 */
#include "engine/wapp.h"

#include <SDL.h>
#include <iconv.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/clock.h"

namespace {

// Minus one means not decided yet in both. The forced value, once set, wins over what the
// environment or a failed video start put into the other.
std::atomic<int> g_forcedHeadless{-1};
std::atomic<int> g_headless{-1};

bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && v[0] != '\0' && std::strcmp(v, "0") != 0;
}

// The program's text code: GBK, or Big5 in the traditional-Chinese display mode.
std::atomic<bool> g_big5Text{false};
const char* TextCharset() { return g_big5Text.load() ? "BIG5" : "GBK"; }

// Conversion at the SDL edge: titles and typed characters.
std::string Convert(const char* to, const char* from, const std::string& in) {
    // The buffer allows four output bytes per input byte plus eight, so 10 bytes get 48. When
    // iconv has no such conversion the text comes back unchanged.
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return in;
    std::string out(in.size() * 4 + 8, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    while (srcLeft > 0) {
        // On failure iconv leaves src at the offending byte, and skipping one byte with a '?' lets
        // the rest still convert. A three-byte UTF-8 character that iconv refuses therefore
        // becomes three '?', since its two remaining bytes are invalid on their own.
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
            if (dstLeft == 0) break;
            *dst++ = '?';  // a byte that does not convert
            --dstLeft;
            ++src;
            --srcLeft;
        }
    }
    iconv_close(cd);
    out.resize(out.size() - dstLeft);
    return out;
}

// Letters map to their capital codes whatever the shift state, and left and right modifiers share
// one code. A result of 0 means no mapping, and TranslateEvent drops such a key.
uint32_t VirtualKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<uint32_t>('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<uint32_t>('0' + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + static_cast<uint32_t>(k - SDLK_F1);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return VK_NUMPAD0 + 1 + static_cast<uint32_t>(k - SDLK_KP_1);
    switch (k) {
        case SDLK_KP_0: return VK_NUMPAD0;
        case SDLK_BACKSPACE: return VK_BACK;
        case SDLK_TAB: return VK_TAB;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return VK_RETURN;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return VK_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return VK_CONTROL;
        case SDLK_LALT:
        case SDLK_RALT: return VK_MENU;
        case SDLK_PAUSE: return VK_PAUSE;
        case SDLK_CAPSLOCK: return VK_CAPITAL;
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_PAGEUP: return VK_PRIOR;
        case SDLK_PAGEDOWN: return VK_NEXT;
        case SDLK_END: return VK_END;
        case SDLK_HOME: return VK_HOME;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_UP: return VK_UP;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
        case SDLK_INSERT: return VK_INSERT;
        case SDLK_DELETE: return VK_DELETE;
        case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
        case SDLK_KP_PLUS: return VK_ADD;
        case SDLK_KP_MINUS: return VK_SUBTRACT;
        case SDLK_KP_PERIOD: return VK_DECIMAL;
        case SDLK_KP_DIVIDE: return VK_DIVIDE;
        case SDLK_SEMICOLON: return VK_OEM_1;
        case SDLK_EQUALS: return VK_OEM_PLUS;
        case SDLK_COMMA: return VK_OEM_COMMA;
        case SDLK_MINUS: return VK_OEM_MINUS;
        case SDLK_PERIOD: return VK_OEM_PERIOD;
        case SDLK_SLASH: return VK_OEM_2;
        case SDLK_BACKQUOTE: return VK_OEM_3;
        case SDLK_LEFTBRACKET: return VK_OEM_4;
        case SDLK_BACKSLASH: return VK_OEM_5;
        case SDLK_RIGHTBRACKET: return VK_OEM_6;
        case SDLK_QUOTE: return VK_OEM_7;
        default: return 0;
    }
}

// Whether the renderer draws through OpenGL on a software rasteriser (no graphics card:
// a virtual machine, a virtual display). SDL's own software path, which hands the picture
// to the display in shared memory, costs a fraction of that.
bool SoftwareOpenGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return false;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return false;
    const unsigned kGlRenderer = 0x1F01;
    const char* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    if (name == nullptr) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (std::strstr(name, soft) != nullptr) return true;
    return false;
}

}  // namespace

namespace {
// Rows of the view, RGB565, to 32-bit rows pitch bytes apart.
void WindowConvertRows(const uint16_t* from, int rows, uint8_t* to, int pitch) {
    for (int row = 0; row < rows; ++row)
        Rgb565ToXrgb8888(from + static_cast<size_t>(row) * WCanvas::kViewWidth,
                         reinterpret_cast<uint32_t*>(to + static_cast<size_t>(row) * pitch), WCanvas::kViewWidth);
}

}  // namespace

void EngineSetBig5Text(bool on) { g_big5Text.store(on); }
bool EngineBig5Text() { return g_big5Text.load(); }

// The environment is read on the first unforced call and the answer kept, so changing the
// variables later has no effect. WWindow::Create stores 1 in the same place when no display can be
// used.
bool EngineIsHeadless() {
    int forced = g_forcedHeadless.load();
    if (forced >= 0) return forced != 0;
    int h = g_headless.load();
    if (h < 0) {
        const char* drv = std::getenv("SDL_VIDEODRIVER");
        bool headless = EnvSet("ZV_HEADLESS") || (drv != nullptr && std::strcmp(drv, "dummy") == 0) ||
                        (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr);
        h = headless ? 1 : 0;
        g_headless.store(h);
    }
    return h != 0;
}

void EngineSetHeadless(bool headless) { g_forcedHeadless.store(headless ? 1 : 0); }

// ---- window ----

struct WWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // The texture holds 32-bit pixels in the window's own format, converted here: the
    // renderer then copies them as they are instead of converting each present.
    bool wide = false;
    bool textureFilled = false;  // the texture holds a whole picture
    // The renderer draws into the window's own surface, which keeps the last picture
    // between presents (SDL's software renderer): a changed band alone can be copied.
    bool keepsPicture = false;
    // In place of that renderer, while windowed: the picture goes straight into the
    // window's surface and only the changed band to the display (the renderer would
    // copy the texture over and send the whole window).
    bool direct = false;
    SDL_Surface* filledSurface = nullptr;  // the window surface that holds a whole picture
    int x = 0, y = 0;

    // The window's surface when the view fits it as it is: 32-bit pixels, 800 x 600.
    SDL_Surface* FittingSurface() const {
        // Asked for anew at each use, because SDL replaces the surface when the window is resized
        // and an old pointer would then be invalid.
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface == nullptr || surface->w != WCanvas::kViewWidth || surface->h != WCanvas::kViewHeight ||
            (surface->format->format != SDL_PIXELFORMAT_RGB888 && surface->format->format != SDL_PIXELFORMAT_ARGB8888))
            return nullptr;
        return surface;
    }

    // The renderer's view and texture, in the window's 32-bit format where it has one.
    bool StartTexture() {
        // SDL scales the 800 x 600 view to the output and adds bars where the proportions differ,
        // so drawing keeps using view coordinates.
        SDL_RenderSetLogicalSize(renderer, WCanvas::kViewWidth, WCanvas::kViewHeight);
        const uint32_t windowFormat = SDL_GetWindowPixelFormat(window);
        wide = windowFormat == SDL_PIXELFORMAT_RGB888 || windowFormat == SDL_PIXELFORMAT_ARGB8888;
        const uint32_t textureFormat = wide ? windowFormat : uint32_t{SDL_PIXELFORMAT_RGB565};
        texture = SDL_CreateTexture(renderer, textureFormat, SDL_TEXTUREACCESS_STREAMING, WCanvas::kViewWidth,
                                    WCanvas::kViewHeight);
        // Opaque whatever the format: an alpha byte must not make the copy blend.
        if (texture != nullptr) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        textureFilled = false;
        return texture != nullptr;
    }

    // The texture goes first: destroying a renderer also frees its textures, so the other order
    // would touch freed memory. Both pointers are cleared, so a second call does nothing.
    void StopRenderer() {
        if (texture != nullptr) SDL_DestroyTexture(texture);
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        texture = nullptr;
        renderer = nullptr;
        textureFilled = false;
    }

    // Between the window's surface (windowed, when it fits) and SDL's software renderer
    // (full screen scales the view). False when neither can show the picture.
    bool UseSurface(bool on) {
        if (on == direct) return direct || texture != nullptr;
        // Forgetting the filled surface makes the next Send through a surface write all rows;
        // StartTexture does the same for the texture route.
        filledSurface = nullptr;
        if (on) {
            // The surface does not fit, so the renderer stays and the caller goes on with its
            // texture if there is one.
            if (FittingSurface() == nullptr) return texture != nullptr;
            StopRenderer();
            direct = true;
            return true;
        }
        direct = false;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        return renderer != nullptr && StartTexture();
    }
};

WWindowDC::WWindowDC(WWindow* window) : WDC(WCanvas::kViewWidth, WCanvas::kViewHeight), window_(window) {}
uint32_t* WWindowDC::Mirror(int* pitch) { return window_->SurfaceInStep(pitch); }

// With the changed columns recorded, the picture goes out without comparing pixels. Otherwise the
// rows from ChangedFirst to ChangedLast are passed on, and since they are the context's own pixels
// they count as changed over the full width.
void WWindowDC::Present() {
    if (ColumnsKnown())
        window_->ShowOwnPicture();
    else
        window_->ShowPicture(Pixels(), Width(), ChangedFirst(), ChangedLast());
}

WWindow::WWindow() : impl_(new Impl) {}
WWindow::~WWindow() {
    Destroy();
    delete impl_;
}

// The style and size arguments are ignored: the view size is fixed. A window from an earlier call
// is closed first. The result is true even when no display can be used, because the program then
// runs headless on the context alone.
bool WWindow::Create(const char* title, uint32_t, int, int, int x, int y) {
    Destroy();
    title_ = title != nullptr ? title : "";
    impl_->x = x;
    impl_->y = y;
    dc_ = std::make_unique<WWindowDC>(this);
    if (!EngineIsHeadless()) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            std::string utf8 = Convert("UTF-8", TextCharset(), title_);
            impl_->window = SDL_CreateWindow(utf8.c_str(), x, y, WCanvas::kViewWidth, WCanvas::kViewHeight,
                                             SDL_WINDOW_SHOWN);
            if (impl_->window != nullptr) {
                // Presents in step with the display's refresh where the renderer can (no
                // tearing); the loop's limiter keeps the frame rate either way.
                impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_PRESENTVSYNC);
                if (impl_->renderer == nullptr) impl_->renderer = SDL_CreateRenderer(impl_->window, -1, 0);
                // A driver named through the hint is respected, so the switch away from software
                // OpenGL happens just when none was chosen.
                const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
                if (impl_->renderer != nullptr && (chosen == nullptr || *chosen == '\0') &&
                    SoftwareOpenGl(impl_->renderer)) {
                    SDL_DestroyRenderer(impl_->renderer);
                    impl_->renderer = nullptr;
                    // Without this hint SDL could back the window surface with an accelerated
                    // renderer and bring the software OpenGL cost back.
                    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
                }
                if (impl_->renderer == nullptr)
                    impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
            }
            bool shows = false;
            if (impl_->renderer != nullptr) {
                SDL_RendererInfo info{};
                impl_->keepsPicture = SDL_GetRendererInfo(impl_->renderer, &info) == 0 && info.name != nullptr &&
                                      std::strcmp(info.name, "software") == 0;
                shows = impl_->StartTexture();
                // The renderer is created first even here, so that it remains as the fallback when
                // the surface does not fit.
                if (shows && impl_->keepsPicture) shows = impl_->UseSurface(true);
            }
            if (!shows) {
                // No usable display after all: keep running without one.
                Destroy();
                dc_ = std::make_unique<WWindowDC>(this);
                g_headless.store(1);
            } else {
                SDL_StartTextInput();
            }
        } else {
            g_headless.store(1);
        }
    }
    created_ = true;
    return true;
}

// The renderer belongs to the window and goes before it. The title, the position and the picture
// context survive, and presentDue_ makes a new window receive the whole picture.
void WWindow::Destroy() {
    impl_->StopRenderer();
    if (impl_->window != nullptr) {
        SDL_DestroyWindow(impl_->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    impl_->wide = false;
    impl_->keepsPicture = false;
    impl_->direct = false;
    impl_->filledSurface = nullptr;
    impl_->window = nullptr;
    created_ = false;
    fullScreen_ = false;
    presentDue_ = true;
}

void WWindow::SetTitle(const char* gbkTitle) {
    title_ = gbkTitle != nullptr ? gbkTitle : "";
    if (impl_->window != nullptr) SDL_SetWindowTitle(impl_->window, Convert("UTF-8", TextCharset(), title_).c_str());
}

void WWindow::Move(int x, int y) {
    impl_->x = x;
    impl_->y = y;
    if (impl_->window != nullptr) SDL_SetWindowPosition(impl_->window, x, y);
}

void WWindow::GetPosition(int* x, int* y) const {
    if (impl_->window != nullptr && !fullScreen_) SDL_GetWindowPosition(impl_->window, &impl_->x, &impl_->y);
    if (x != nullptr) *x = fullScreen_ ? 0 : impl_->x;
    if (y != nullptr) *y = fullScreen_ ? 0 : impl_->y;
}

void WWindow::Minimize() {
    if (impl_->window != nullptr) SDL_MinimizeWindow(impl_->window);
}

// The order matters around SDL_SetWindowFullscreen: the surface is left before the window grows
// and taken back after it has shrunk, since it has to be 800 x 600 to fit. If the window is still
// large at that moment, the renderer stays and Send tries again later.
void WWindow::SetFullScreen(bool on) {
    fullScreen_ = on;
    presentDue_ = true;
    if (impl_->window == nullptr) return;
    if (on && impl_->keepsPicture) impl_->UseSurface(false);
    SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!on && impl_->keepsPicture) impl_->UseSurface(true);
}

void WWindow::ShowSystemCursor(bool show) {
    if (impl_->window != nullptr) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

// Stride counts pixels, not bytes. The rows are clamped to the view, compared with the context's
// picture and copied into it, and Send gets the changed columns of each row.
void WWindow::ShowPicture(const uint16_t* pixels, int stride, int fromRow, int toRow) {
    if (dc_ == nullptr) {  // before Create: the whole picture is new
        dc_ = std::make_unique<WWindowDC>(this);
        presentDue_ = true;
        fromRow = 0;
        toRow = WCanvas::kViewHeight - 1;
    }
    uint16_t* shown = dc_->Pixels();
    Band band;
    for (int y = std::max(fromRow, 0); y <= std::min(toRow, WCanvas::kViewHeight - 1); ++y) {
        uint16_t* row = shown + static_cast<size_t>(y) * WCanvas::kViewWidth;
        const uint16_t* from = pixels + static_cast<size_t>(y) * stride;
        int x0 = 0, x1 = WCanvas::kViewWidth;
        // The context's own pixels, written by its caller: the rows it names are new.
        if (from != row) CopyChangedSpan(row, from, WCanvas::kViewWidth, &x0, &x1);
        band.Add(y, x0, x1);
    }
    if (pixels != shown) dc_->NoteWritten();
    Send(band);
}

// Takes the columns recorded by the context instead of comparing pixels, and passes on Mirrored()
// so that Send can tell whether the blit already wrote the same surface.
void WWindow::ShowOwnPicture() {
    Band band;
    for (int y = std::max(dc_->ChangedFirst(), 0); y <= std::min(dc_->ChangedLast(), WCanvas::kViewHeight - 1); ++y)
        band.Add(y, dc_->ColumnFirst(y), dc_->ColumnEnd(y));
    Send(band, dc_->Mirrored());
}

uint32_t* WWindow::SurfaceInStep(int* pitch) const {
    // As Send finds it: windowed into the surface that holds the whole last picture.
    if (impl_->window == nullptr || presentDue_ || !impl_->direct || fullScreen_) return nullptr;
    SDL_Surface* surface = impl_->FittingSurface();
    // A different surface would lack the last picture, and writing a band alone into it would
    // leave the rest wrong.
    if (surface == nullptr || surface != impl_->filledSurface) return nullptr;
    *pitch = surface->pitch;
    return static_cast<uint32_t*>(surface->pixels);
}

// Chooses between all rows and the changed band, then between the surface and the texture. The
// changes are noted in the report before the early return, so the pacer sees them even without a
// window; presentDue_ stays set in that case and the whole picture goes out later.
void WWindow::Send(const Band& changes, const uint32_t* mirrored) {
    const uint16_t* picture = dc_->Pixels();
    int first = changes.first, last = changes.last;
    const int left = changes.left, right = changes.right;
    const bool changed = last >= 0;
    report_.changed = report_.changed || changed;
    if (impl_->window == nullptr || (!changed && !presentDue_)) return;
    // Back to the window's surface once it fits again (a switch from full screen that
    // finished late); the renderer scales one that no longer fits (resized from outside).
    if (impl_->keepsPicture && !fullScreen_ && !impl_->direct) impl_->UseSurface(true);
    SDL_Surface* surface = impl_->direct ? impl_->FittingSurface() : nullptr;
    // When the surface has stopped fitting, surface stays null and UseSurface(false) builds a
    // renderer, so the code below takes the texture route in the same call.
    if (impl_->direct && surface == nullptr) impl_->UseSurface(false);
    if (!impl_->direct && impl_->texture == nullptr) return;
    // Everything is sent when a present is due or when the target has not yet received a whole
    // picture. Otherwise something did change, because the early return caught the other case, so
    // first and last are valid rows.
    const bool whole =
        presentDue_ || (surface != nullptr ? surface != impl_->filledSurface : !impl_->textureFilled);
    if (whole) {
        first = 0;
        last = WCanvas::kViewHeight - 1;
    }
    presentDue_ = false;
    report_.presented = true;
    const SDL_Rect band{0, first, WCanvas::kViewWidth, last - first + 1};
    const uint16_t* bandPixels = picture + static_cast<size_t>(first) * WCanvas::kViewWidth;
    if (surface != nullptr) {
        impl_->filledSurface = surface;
        if (whole) {
            WindowConvertRows(picture, WCanvas::kViewHeight, static_cast<uint8_t*>(surface->pixels),
                              surface->pitch);
            SDL_UpdateWindowSurfaceRects(impl_->window, &band, 1);
            return;
        }
        // The surface keeps the unchanged pixels: only the band's changed columns are
        // converted (unless the blit did as it copied them) and sent.
        for (int y = first; y <= last && mirrored != surface->pixels; ++y) {
            // With columns 100 to 140 changed, 40 pixels are converted from byte 400 of the
            // surface row on. Equal ends mark a row inside the band that did not change.
            const int x0 = changes.colFirst[y], x1 = changes.colEnd[y];
            if (x0 == x1) continue;
            uint8_t* to = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
            Rgb565ToXrgb8888(picture + static_cast<size_t>(y) * WCanvas::kViewWidth + x0,
                             reinterpret_cast<uint32_t*>(to) + x0, x1 - x0);
        }
        const SDL_Rect changed{left, first, right - left, last - first + 1};
        SDL_UpdateWindowSurfaceRects(impl_->window, &changed, 1);
        return;
    }
    impl_->textureFilled = true;
    void* locked = nullptr;
    int pitch = 0;
    if (!impl_->wide) {
        SDL_UpdateTexture(impl_->texture, &band, bandPixels, WCanvas::kViewWidth * 2);
    } else if (SDL_LockTexture(impl_->texture, &band, &locked, &pitch) == 0) {
        // Locked memory need not hold the old pixels, so each row of the band is written in full.
        WindowConvertRows(bandPixels, band.h, static_cast<uint8_t*>(locked), pitch);
        SDL_UnlockTexture(impl_->texture);
    }
    // A renderer that swaps buffers may not have the last frame behind the new one, so all of the
    // texture is drawn again; the clear also fills the bars around a scaled view.
    if (whole || !impl_->keepsPicture) {
        SDL_RenderClear(impl_->renderer);
        SDL_RenderCopy(impl_->renderer, impl_->texture, nullptr, nullptr);
    } else {
        SDL_RenderCopy(impl_->renderer, impl_->texture, &band, &band);
    }
    SDL_RenderPresent(impl_->renderer);
}

// Reads the shown picture back as ARGB8888 at its real size, which can differ from the view in
// full screen. False for a null argument or without a window.
bool WWindow::ReadShown(std::vector<uint32_t>* pixels, int* width, int* height) const {
    if (pixels == nullptr || width == nullptr || height == nullptr || impl_->window == nullptr) return false;
    if (impl_->direct) {
        SDL_Surface* surface = impl_->FittingSurface();
        if (surface == nullptr) return false;
        *width = surface->w;
        *height = surface->h;
        pixels->resize(static_cast<size_t>(surface->w) * surface->h);
        return SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                                 SDL_PIXELFORMAT_ARGB8888, pixels->data(), surface->w * 4) == 0;
    }
    if (impl_->renderer == nullptr || SDL_GetRendererOutputSize(impl_->renderer, width, height) != 0) return false;
    pixels->resize(static_cast<size_t>(*width) * *height);
    // Logical scaling is off during the read so that it covers the whole output, not the view's
    // rectangle, and is set again whether or not the read worked.
    SDL_RenderSetLogicalSize(impl_->renderer, 0, 0);
    const bool read = SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->data(),
                                           *width * 4) == 0;
    SDL_RenderSetLogicalSize(impl_->renderer, WCanvas::kViewWidth, WCanvas::kViewHeight);
    return read;
}

WWindow::ShowReport WWindow::TakeShowReport() {
    // Reading clears the flags, so each report covers what happened since the one before; Excute
    // takes one per frame.
    ShowReport r = report_;
    report_ = ShowReport();
    return r;
}

// ---- frame pace ----

void FramePacer::Configure(bool headless) {
    headless_ = headless;
    // The next Begin then takes its own time as the ideal start, whatever ran before.
    resync_ = true;
    quiet_ = 0;
}

// Extends the 32-bit millisecond clock to 64-bit microseconds. Across a wrap, from 4294967290 to
// 4, the difference is still 10 and 10000 is added. The first call adds nothing.
uint64_t FramePacer::Extend(uint32_t nowMs) {
    if (!started_) {
        started_ = true;
        lastMs_ = nowMs;
    }
    nowUs_ += static_cast<uint64_t>(nowMs - lastMs_) * 1000u;  // unsigned difference: wraps
    lastMs_ = nowMs;
    return nowUs_;
}

void FramePacer::Begin(uint32_t nowMs) {
    const uint64_t now = Extend(nowMs);
    if (resync_) idealStartUs_ = now;
    resync_ = false;
}

// Sets at most one kind of pause: a wait for events once enough frames in a row were quiet, or a
// sleep up to the next ideal start. When that start has already passed, it sets neither.
FramePacer::Pause FramePacer::After(const Frame& frame, uint32_t nowMs) {
    const uint64_t now = Extend(nowMs);
    Pause pause;
    quiet_ = frame.input || frame.changed || frame.busy ? 0 : quiet_ + 1;
    // A headless run has no events to wake it, so it keeps its fixed period.
    if (!headless_ && quiet_ >= kQuietFramesBeforeWait) {
        resync_ = true;  // the frame after the wait starts a fresh count
        pause.eventWaitMs = kQuietWaitMs;
        return pause;
    }
    // Ideal starts a period apart, so that sleeping whole milliseconds does not drift; a
    // frame far behind starts a new count instead of a burst. A present that waits for
    // the refresh makes the frame late by that wait, and the next one sleeps less.
    const uint64_t period = headless_ ? kHeadlessFrameMs * 1000u : 1000000u / kFrameHz;
    // Say the period is 40000 and the ideal start 0. At 70000 the target 40000 stays, there is no
    // sleep and the next target is 80000. At 90000 the target is more than a period behind and
    // becomes 90000.
    uint64_t target = idealStartUs_ + period;
    if (target + period < now) target = now;
    idealStartUs_ = target;
    // Rounds up to whole milliseconds: 9500 microseconds left give (9500 + 999) / 1000 = 10.
    if (target > now) pause.sleepMs = static_cast<uint32_t>((target - now + 999) / 1000);
    return pause;
}

// ---- surface ----

bool WSurface::Create(WWindow* window, WCanvas* canvas) {
    if (window == nullptr) return false;
    window_ = window;
    canvas_ = canvas;
    return true;
}

// The requested mode is ignored: full screen keeps the desktop's own mode and the view is scaled
// to it.
bool WSurface::SetDisplay(int, int) {
    if (window_ == nullptr) return false;
    window_->SetFullScreen(true);
    return true;
}

void WSurface::Blit2Screen(int x, int y) {
    if (window_ == nullptr || canvas_ == nullptr) return;
    canvas_->Blit2DC(window_->GetDC(), x, y);
}

void WSurface::RestoreDesktop() {
    if (window_ != nullptr) window_->SetFullScreen(false);
}

void WSurface::Release() { window_ = nullptr; }

// ---- application ----

namespace {
// A message of 0 ends a table, and the null base below ends the chain that DispatchMessage
// follows.
const WMessageEntry kBaseEntries[] = {{0, nullptr}};
}
const WMessageMap WApplication::messageEntries = {nullptr, kBaseEntries};

WApplication::WApplication(void* instance) : instance_(instance) {}
WApplication::~WApplication() = default;

const WMessageMap* WApplication::GetMessageEntries() const { return &messageEntries; }

bool WApplication::CreateMainWindow() { return window_.Create("", 0, WCanvas::kViewWidth, WCanvas::kViewHeight, 0, 0); }

namespace {
std::atomic<uint8_t> g_keyDown[256];
// The side of the last shift and control keys the display reported.
std::atomic<int> g_shiftSide{VK_LSHIFT}, g_controlSide{VK_LCONTROL};

void TrackKey(uint32_t message, uintptr_t vk) {
    bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
    if ((!down && !up) || vk >= 256) return;
    SetKeyDown(static_cast<int>(vk), down);
}
}  // namespace

// Shift and control also set their left or right code, picked from the side TranslateEvent noted
// last, so a query for VK_RSHIFT works although the messages carry VK_SHIFT.
void SetKeyDown(int virtualKey, bool down) {
    if (virtualKey < 0 || virtualKey >= 256) return;
    g_keyDown[virtualKey].store(down ? 1 : 0);
    if (virtualKey == VK_SHIFT) g_keyDown[g_shiftSide.load()].store(down ? 1 : 0);
    if (virtualKey == VK_CONTROL) g_keyDown[g_controlSide.load()].store(down ? 1 : 0);
}

// Down is the high bit as in Win32, which makes the result negative; the toggle bit for keys such
// as Caps Lock is not reported.
int16_t GetKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey >= 256) return 0;
    return g_keyDown[virtualKey].load() ? static_cast<int16_t>(0x8000) : 0;
}

void WApplication::PostQuitMessage(int code) {
    // Sets the flag at once instead of queuing a message: Excute stops after the current handler
    // and leaves the remaining messages undelivered.
    quit_ = true;
    exitCode_ = code;
}

void WApplication::PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    queue_.push_back({message, wParam, lParam});
}

// Walks the maps from the most derived class to its bases. A non-zero result from a handler stops
// the walk; zero lets further entries for the same message run. The key and cursor state is
// updated first, so handlers already see it.
int WApplication::DispatchMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(wParam));
        return 0;
    }
    TrackKey(message, wParam);
    if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONUP) {
        cursorX_ = PointParamX(lParam);
        cursorY_ = PointParamY(lParam);
    }
    int result = 0;
    for (const WMessageMap* map = GetMessageEntries(); map != nullptr && result == 0; map = map->base) {
        for (const WMessageEntry* e = map->entries; e != nullptr && e->message != 0; ++e) {
            if (e->message != message || e->handler == nullptr) continue;
            result = (this->*(e->handler))(wParam, lParam);
            if (result != 0) break;
        }
    }
    if (message == WM_CLOSE && result == 0) {
        // Nobody refused: the window closes and the loop ends.
        PostQuitMessage(0);
    }
    return result;
}

// Adds the window position to the last dispatched mouse position: a window at 100, 50 with the
// cursor at 20, 30 gives 120, 80. Movement still in the queue is not counted.
void WApplication::GetCursorPos(int* x, int* y) const {
    int wx = 0, wy = 0;
    const_cast<WWindow&>(window_).GetPosition(&wx, &wy);
    if (x != nullptr) *x = wx + cursorX_;
    if (y != nullptr) *y = wy + cursorY_;
}

void WApplication::PumpEvents() {
    // The null checks also cover a forced non-headless setting whose window could not be opened.
    if (EngineIsHeadless() || window_.impl() == nullptr || window_.impl()->window == nullptr) return;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) TranslateEvent(ev);
}

// Without a window this is a plain sleep. Otherwise the first event ends the wait and is queued,
// and PumpEvents collects any others at the start of the next frame.
bool WApplication::WaitForEvent(uint32_t ms) {
    if (EngineIsHeadless() || window_.impl() == nullptr || window_.impl()->window == nullptr) {
        Sleep(ms);
        return false;
    }
    SDL_Event ev;
    if (SDL_WaitEventTimeout(&ev, static_cast<int>(ms)) == 0) return false;
    TranslateEvent(ev);
    return true;
}

// Turns one SDL event into queued messages; handlers run later, from Excute.
void WApplication::TranslateEvent(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_QUIT: PostMessage(WM_CLOSE, 0, 0); break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: window_.InvalidatePicture(); break;
        case SDL_WINDOWEVENT:
            // Whatever happened to the window, its next picture goes to the display.
            window_.InvalidatePicture();
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_CLOSE: PostMessage(WM_CLOSE, 0, 0); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: PostMessage(WM_SETFOCUS, 0, 0); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: PostMessage(WM_KILLFOCUS, 0, 0); break;
                case SDL_WINDOWEVENT_EXPOSED: PostMessage(WM_PAINT, 0, 0); break;
                case SDL_WINDOWEVENT_MOVED: PostMessage(WM_WINDOWPOSCHANGED, 0, 0); break;
                default: break;
            }
            break;
        case SDL_MOUSEMOTION: {
            uint32_t keys = 0;
            if (ev.motion.state & SDL_BUTTON_LMASK) keys |= MK_LBUTTON;
            if (ev.motion.state & SDL_BUTTON_RMASK) keys |= MK_RBUTTON;
            PostMessage(WM_MOUSEMOVE, keys, MakePointParam(ev.motion.x, ev.motion.y));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool down = ev.type == SDL_MOUSEBUTTONDOWN;
            uint32_t msg = 0;
            if (ev.button.button == SDL_BUTTON_LEFT) msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            if (ev.button.button == SDL_BUTTON_RIGHT) msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            if (ev.button.button == SDL_BUTTON_MIDDLE) msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
            if (msg != 0) PostMessage(msg, 0, MakePointParam(ev.button.x, ev.button.y));
            break;
        }
        case SDL_MOUSEWHEEL: {
            // One notch is 120 units, carried as a signed value in the high word: a step of -1
            // gives 0xFF88 there. A flipped direction is turned back first.
            int delta = ev.wheel.y * 120;
            if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
            uintptr_t w = static_cast<uintptr_t>(static_cast<uint16_t>(delta)) << 16;
            PostMessage(WM_MOUSEWHEEL, w, MakePointParam(cursorX_, cursorY_));
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = ev.type == SDL_KEYDOWN;
            uint32_t vk = VirtualKey(ev.key.keysym.sym);
            if (vk == 0) break;
            // The side is noted before the message is posted, since the message itself carries
            // just the common code.
            if (vk == VK_SHIFT) g_shiftSide.store(ev.key.keysym.sym == SDLK_RSHIFT ? VK_RSHIFT : VK_LSHIFT);
            if (vk == VK_CONTROL) g_controlSide.store(ev.key.keysym.sym == SDLK_RCTRL ? VK_RCONTROL : VK_LCONTROL);
            // With Alt held, or for Alt itself, the system variants are posted and bit 29 is set;
            // a release also sets bits 30 and 31, as in Win32.
            bool alt = (ev.key.keysym.mod & KMOD_ALT) != 0 || vk == VK_MENU;
            intptr_t l = alt ? (1 << 29) : 0;
            if (!down) l |= static_cast<intptr_t>(3u << 30);
            PostMessage(down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP), vk, l);
            if (!down) break;
            // The characters that text input does not deliver.
            int ch = 0;
            if (vk == VK_RETURN) ch = 13;
            if (vk == VK_BACK) ch = 8;
            if (vk == VK_ESCAPE) ch = 27;
            if (vk == VK_TAB) ch = 9;
            // Control with a letter gives its control character: C is 67 - 65 + 1 = 3.
            if ((ev.key.keysym.mod & KMOD_CTRL) && vk >= 'A' && vk <= 'Z') ch = static_cast<int>(vk - 'A' + 1);
            if (ch != 0) PostMessage(alt ? WM_SYSCHAR : WM_CHAR, static_cast<uintptr_t>(ch), l);
            break;
        }
        case SDL_TEXTINPUT: {
            std::string gbk = Convert(TextCharset(), "UTF-8", ev.text.text);
            // One message per byte, so a double-byte character arrives as two WM_CHAR, lead byte
            // first.
            for (unsigned char c : gbk) PostMessage(WM_CHAR, c, 1);
            break;
        }
        default: break;
    }
}

// Returns -1 without running BeforeExit when no window can be created; otherwise BeforeExit runs
// and the posted code is returned. The pacer is configured after the window, because creating it
// can turn the program headless, and the first report is discarded so that start-up drawing does
// not count as a change.
int WApplication::Excute() {
    if (!window_.IsCreated() && !CreateMainWindow()) return -1;
    if (!quit_) AfterCreate();
    pacer_.Configure(EngineIsHeadless());
    window_.TakeShowReport();
    while (!quit_) {
        pacer_.Begin(timeGetTime());
        PumpEvents();
        FramePacer::Frame frame;
        while (!queue_.empty() && !quit_) {
            Msg m = queue_.front();
            queue_.pop_front();
            DispatchMessage(m.message, m.wParam, m.lParam);
            // Any dispatched message counts as input, window messages included, and restarts the
            // quiet count.
            frame.input = true;
        }
        if (quit_) break;
        busy_ = false;
        frameInput_ = frame.input;
        Idle();
        if (quit_) break;
        WWindow::ShowReport shown = window_.TakeShowReport();
        frame.changed = shown.changed;
        // Messages posted during Idle would otherwise sit in the queue through an event wait.
        frame.busy = busy_ || !queue_.empty();
        FramePacer::Pause pause = pacer_.After(frame, timeGetTime());
        if (pause.eventWaitMs != 0) WaitForEvent(pause.eventWaitMs);
        else if (pause.sleepMs != 0) Sleep(pause.sleepMs);
    }
    BeforeExit();
    return exitCode_;
}
