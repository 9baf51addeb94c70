#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Sound objects over SDL2_mixer. Without an audio device (or with SDL_AUDIODRIVER=dummy
// when the mixer cannot open) the objects exist and stay silent, so the program runs; the
// first that finds no device says so in one line on stderr, and no later one again.
class WMusic {
public:
    ~WMusic();
    WMusic(const WMusic&) = delete;
    WMusic& operator=(const WMusic&) = delete;
    // 1: play once, 2: repeat until stopped. False when it cannot play.
    bool Play(int mode);
    void Stop();
    bool IsPlaying() const;
    // The decoded samples it plays from, shared with every other open of the same file.
    size_t Bytes() const;

private:
    friend class WSound;
    WMusic() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class WSound {
public:
    // The program passes its window and 1000000 (a buffer size it once needed).
    WSound(void* window, int bufferSize);
    ~WSound();
    WSound(const WSound&) = delete;
    WSound& operator=(const WSound&) = delete;
    // Reads a sound (WAV or OGG) from a pack member or loose file; null when it cannot
    // be read or decoded, or when its samples would take the decoded sounds past their
    // budget. A path whose samples a live object still holds is not read again: the new
    // object plays the same samples on a channel of its own. The caller deletes the object.
    WMusic* OpenMusic(const char* path);
    bool HasAudio() const { return audio_; }

    // The decoded samples all sound objects hold, each file's once.
    static size_t DecodedBytes();
    // Six minutes of 44.1 kHz stereo 16-bit sound (176 KB a second): the map and chat
    // music with the effects and the persons' sounds, which share one copy a file.
    static constexpr size_t kDecodedBudget = size_t{64} << 20;
    static void SetDecodedBudget(size_t bytes);
    static size_t DecodedBudget();

private:
    bool audio_ = false;
};
