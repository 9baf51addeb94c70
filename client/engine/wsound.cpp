#include "engine/wsound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>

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

// Decoded samples by path, so that the persons sounding the same file hold one copy. Sounds
// are opened, played and dropped on the main thread only.
std::unordered_map<std::string, std::weak_ptr<Mix_Chunk>>& DecodedChunks() {
    // Never freed: objects left at exit go after the statics.
    static auto* chunks = new std::unordered_map<std::string, std::weak_ptr<Mix_Chunk>>;
    return *chunks;
}
size_t g_decodedBytes = 0;
size_t g_decodedBudget = WSound::kDecodedBudget;

// Frees the samples when their last object goes (the mixer halts the channels still
// playing them) and gives their bytes back.
struct ChunkRelease {
    std::string path;
    void operator()(Mix_Chunk* chunk) const {
        g_decodedBytes -= chunk->alen;
        DecodedChunks().erase(path);
        Mix_FreeChunk(chunk);
    }
};

// The play each of the mixer's channels carries: objects over the same samples may take
// one channel in turn, and an object's play is its own only while the channel still
// carries its number.
constexpr int kChannels = 32;
std::array<uint64_t, kChannels> g_channelPlay = {};
uint64_t g_lastPlay = 0;
}  // namespace

struct WMusic::Impl {
    std::shared_ptr<Mix_Chunk> chunk;
    int channel = -1;
    uint64_t play = 0;

    bool OwnsChannel() const { return chunk && channel >= 0 && g_channelPlay[channel] == play; }
};

WMusic::~WMusic() {
    if (impl_) Stop();
}

size_t WMusic::Bytes() const { return impl_ && impl_->chunk ? impl_->chunk->alen : 0; }

bool WMusic::Play(int mode) {
    if (!impl_ || !impl_->chunk) return false;
    Stop();
    const int channel = Mix_PlayChannel(-1, impl_->chunk.get(), mode == 2 ? -1 : 0);
    if (channel < 0) return false;
    impl_->channel = channel;
    impl_->play = ++g_lastPlay;
    g_channelPlay[channel] = impl_->play;
    return true;
}

void WMusic::Stop() {
    if (!impl_ || impl_->channel < 0) return;
    if (impl_->OwnsChannel()) Mix_HaltChannel(impl_->channel);
    impl_->channel = -1;
}

bool WMusic::IsPlaying() const { return impl_ && impl_->OwnsChannel() && Mix_Playing(impl_->channel); }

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
                if (g_mixerOpen) Mix_AllocateChannels(kChannels);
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
    std::shared_ptr<Mix_Chunk> chunk;
    if (audio_) {
        const auto held = DecodedChunks().find(path);
        if (held != DecodedChunks().end()) chunk = held->second.lock();
    }
    if (!chunk) {
        WFile file;
        if (file.Load(path) != 0 || file.Data().empty()) return nullptr;
        // The mixer decodes the whole file into the chunk: the file's bytes are not kept.
        if (audio_) {
            SDL_RWops* rw = SDL_RWFromConstMem(file.Data().data(), static_cast<int>(file.Data().size()));
            // The stream is closed here: the mixer does not close it on every failure.
            Mix_Chunk* decoded = rw != nullptr ? Mix_LoadWAV_RW(rw, 0) : nullptr;
            if (rw != nullptr) SDL_RWclose(rw);
            if (decoded == nullptr) return nullptr;
            if (g_decodedBytes + decoded->alen > g_decodedBudget) {
                Mix_FreeChunk(decoded);
                return nullptr;
            }
            g_decodedBytes += decoded->alen;
            chunk = std::shared_ptr<Mix_Chunk>(decoded, ChunkRelease{path});
            DecodedChunks()[path] = chunk;
        }
    }
    WMusic* m = new WMusic;
    m->impl_ = std::make_unique<WMusic::Impl>();
    m->impl_->chunk = std::move(chunk);
    return m;
}

size_t WSound::DecodedBytes() { return g_decodedBytes; }
void WSound::SetDecodedBudget(size_t bytes) { g_decodedBudget = bytes; }
size_t WSound::DecodedBudget() { return g_decodedBudget; }
