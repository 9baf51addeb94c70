#include "engine/wsound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "engine/wfile.h"

namespace {
std::mutex g_mixerLock;
int g_mixerUsers = 0;
bool g_mixerOpen = false;
bool g_silenceSaid = false;

// Without a sound device ALSA writes a screen of its own reasons to stderr while the mixer
// looks for one; the program says once, in one line, that it runs silent instead.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};
}  // namespace

struct WMusic::Impl {
    Mix_Chunk* chunk = nullptr;
    int channel = -1;
};

WMusic::~WMusic() {
    if (impl_ && impl_->chunk != nullptr) {
        Stop();
        Mix_FreeChunk(impl_->chunk);
    }
}

size_t WMusic::Bytes() const { return impl_ && impl_->chunk != nullptr ? impl_->chunk->alen : 0; }

bool WMusic::Play(int mode) {
    if (!impl_ || impl_->chunk == nullptr) return false;
    Stop();
    impl_->channel = Mix_PlayChannel(-1, impl_->chunk, mode == 2 ? -1 : 0);
    return impl_->channel >= 0;
}

void WMusic::Stop() {
    if (!impl_ || impl_->chunk == nullptr || impl_->channel < 0) return;
    if (Mix_GetChunk(impl_->channel) == impl_->chunk) Mix_HaltChannel(impl_->channel);
    impl_->channel = -1;
}

bool WMusic::IsPlaying() const {
    return impl_ && impl_->chunk != nullptr && impl_->channel >= 0 && Mix_Playing(impl_->channel) &&
           Mix_GetChunk(impl_->channel) == impl_->chunk;
}

WSound::WSound(void*, int) {
    std::lock_guard<std::mutex> lock(g_mixerLock);
    if (g_mixerUsers++ == 0) {
        std::string why;
        {
            QuietStderr quiet;
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
                // The mixer's thread wakes once a buffer: 2048 samples (46 ms) wake it half as
                // often as 1024 for 23 ms more delay, unheard in the game's sounds.
                g_mixerOpen = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) == 0;
                if (g_mixerOpen) Mix_AllocateChannels(32);
                else why = Mix_GetError();
            } else {
                why = SDL_GetError();
            }
        }
        if (!g_mixerOpen && !g_silenceSaid) {
            g_silenceSaid = true;
            std::fprintf(stderr, "zv: no sound device (%s): the game runs without sound\n", why.c_str());
        }
    }
    audio_ = g_mixerOpen;
}

WSound::~WSound() {
    std::lock_guard<std::mutex> lock(g_mixerLock);
    if (--g_mixerUsers == 0) {
        if (g_mixerOpen) {
            Mix_HaltChannel(-1);
            Mix_CloseAudio();
        }
        g_mixerOpen = false;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

WMusic* WSound::OpenMusic(const char* path) {
    if (path == nullptr) return nullptr;
    WFile file;
    if (file.Load(path) != 0 || file.Data().empty()) return nullptr;
    WMusic* m = new WMusic;
    m->impl_ = std::make_unique<WMusic::Impl>();
    // The mixer decodes the whole file into the chunk: the file's bytes are not kept.
    if (audio_) {
        SDL_RWops* rw = SDL_RWFromConstMem(file.Data().data(), static_cast<int>(file.Data().size()));
        // The stream is closed here: the mixer does not close it on every failure.
        m->impl_->chunk = rw != nullptr ? Mix_LoadWAV_RW(rw, 0) : nullptr;
        if (rw != nullptr) SDL_RWclose(rw);
        if (m->impl_->chunk == nullptr) {
            delete m;
            return nullptr;
        }
    }
    return m;
}
