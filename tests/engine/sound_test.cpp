#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/wsound.h"
#include "support/tempdir.h"

namespace {

// A short mono 16-bit PCM WAV of silence.
std::string Wav(int samples) {
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    std::string data(static_cast<size_t>(samples) * 2, '\0');
    return "RIFF" + u32(36 + static_cast<uint32_t>(data.size())) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) +
           u32(22050) + u32(44100) + u16(2) + u16(16) + "data" + u32(static_cast<uint32_t>(data.size())) + data;
}

}  // namespace

TEST(Sound, OpensPlaysAndStopsOrStaysSilent) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    dir.Write("sound/1.wav", Wav(2205));
    dir.Write("sound/bad.wav", "not a sound");
    WSound sound(nullptr, 1000000);
    EXPECT_EQ(sound.OpenMusic("sound/missing.wav"), nullptr);
    WMusic* m = sound.OpenMusic("sound/1.wav");
    ASSERT_NE(m, nullptr);
    if (sound.HasAudio()) {
        EXPECT_TRUE(m->Play(2));
        EXPECT_TRUE(m->IsPlaying());
        m->Stop();
        EXPECT_FALSE(m->IsPlaying());
        EXPECT_EQ(sound.OpenMusic("sound/bad.wav"), nullptr);
    } else {
        EXPECT_FALSE(m->Play(1));  // no device: silent, but the program goes on
    }
    delete m;
}

// In a program of its own (the device is looked for once a process): sound objects made
// and dropped again and again without a device leave one line on stderr and nothing else.
TEST(SoundDeathTest, WithoutADeviceTheProgramSaysSoOnceInOneLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "zv-no-such-driver", 1);
            for (int i = 0; i < 3; ++i) {
                WSound effects(nullptr, 1000000);
                WSound music(nullptr, 1000000);
                if (effects.HasAudio() || music.HasAudio()) std::_Exit(2);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "^zv: no sound device \\([^\n]+\\): the game runs without sound\n$");
}
