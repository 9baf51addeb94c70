#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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

namespace {

// Waits on the mixer's own thread, which plays in real time even on the dummy device.
template <class Done>
bool WaitFor(Done done) {
    for (int i = 0; i < 2000 && !done(); ++i) SDL_Delay(1);
    return done();
}

// Sounds of a folder of its own, on a device the mixer can open (the dummy driver's will
// do); the decoded sounds' budget goes back to its own value after each test.
class DecodedSounds : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.Write("sound/1.wav", Wav(2205));
        dir_.Write("sound/2.wav", Wav(4410));
        dir_.Write("sound/3.wav", Wav(2205));
        dir_.Write("sound/tick.wav", Wav(2));
        if (!sound_.HasAudio()) GTEST_SKIP() << "no audio device: no samples are decoded";
    }
    void TearDown() override { WSound::SetDecodedBudget(WSound::kDecodedBudget); }

    TempDir dir_;
    ScopedCwd cwd_{dir_.path()};
    WSound sound_{nullptr, 1000000};
};

}  // namespace

TEST_F(DecodedSounds, OpensOfOneFileShareItsSamplesUntilTheLastGoes) {
    const size_t before = WSound::DecodedBytes();
    std::unique_ptr<WMusic> a(sound_.OpenMusic("sound/1.wav"));
    ASSERT_NE(a, nullptr);
    ASSERT_GT(a->Bytes(), 0u);
    EXPECT_EQ(WSound::DecodedBytes(), before + a->Bytes());
    // Another sound object reaches the same samples: they are the process's, not the object's.
    WSound other(nullptr, 1000000);
    std::unique_ptr<WMusic> b(other.OpenMusic("sound/1.wav"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Bytes(), a->Bytes());
    EXPECT_EQ(WSound::DecodedBytes(), before + a->Bytes());
    std::unique_ptr<WMusic> c(sound_.OpenMusic("sound/2.wav"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(WSound::DecodedBytes(), before + a->Bytes() + c->Bytes());

    const size_t longer = c->Bytes();
    EXPECT_GT(longer, a->Bytes());

    a.reset();
    EXPECT_EQ(WSound::DecodedBytes(), before + b->Bytes() + longer);
    b.reset();
    c.reset();
    EXPECT_EQ(WSound::DecodedBytes(), before);
    // Once its last object has gone the file is read afresh.
    dir_.Write("sound/1.wav", Wav(4410));
    std::unique_ptr<WMusic> d(sound_.OpenMusic("sound/1.wav"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Bytes(), longer);
    EXPECT_EQ(WSound::DecodedBytes(), before + longer);
}

TEST_F(DecodedSounds, ObjectsOverOneFilePlayAndStopOnlyTheirOwnPlay) {
    std::unique_ptr<WMusic> a(sound_.OpenMusic("sound/1.wav"));
    std::unique_ptr<WMusic> b(sound_.OpenMusic("sound/1.wav"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(a->Play(2));
    EXPECT_FALSE(b->IsPlaying());
    ASSERT_TRUE(b->Play(2));
    EXPECT_TRUE(a->IsPlaying());
    a->Stop();
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_TRUE(b->IsPlaying());
    a.reset();  // an object that goes stops its own play only
    EXPECT_TRUE(b->IsPlaying());
    b->Stop();
    EXPECT_FALSE(b->IsPlaying());

    // A play that ended frees its channel; the next play of the same samples takes it.
    std::unique_ptr<WMusic> once(sound_.OpenMusic("sound/tick.wav"));
    std::unique_ptr<WMusic> looped(sound_.OpenMusic("sound/tick.wav"));
    ASSERT_NE(once, nullptr);
    ASSERT_NE(looped, nullptr);
    ASSERT_TRUE(once->Play(1));
    ASSERT_TRUE(WaitFor([&] { return !once->IsPlaying(); }));
    ASSERT_TRUE(looped->Play(2));
    EXPECT_FALSE(once->IsPlaying());
    once->Stop();
    EXPECT_TRUE(looped->IsPlaying());
    once.reset();
    EXPECT_TRUE(looped->IsPlaying());

    // The samples' last object goes while it plays: they and their bytes go, and the mixer
    // plays on.
    const size_t before = WSound::DecodedBytes();
    const size_t tick = looped->Bytes();
    looped.reset();
    EXPECT_EQ(WSound::DecodedBytes(), before - tick);
    std::unique_ptr<WMusic> again(sound_.OpenMusic("sound/tick.wav"));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->Play(2));
    EXPECT_TRUE(again->IsPlaying());
}

TEST_F(DecodedSounds, PastTheBudgetNewFilesAreRefusedWhileHeldOnesAreShared) {
    std::unique_ptr<WMusic> held(sound_.OpenMusic("sound/1.wav"));
    ASSERT_NE(held, nullptr);
    // Room for one more file of the same length.
    WSound::SetDecodedBudget(WSound::DecodedBytes() + held->Bytes());
    struct Case {
        const char* path;
        bool opens;
        size_t adds;
    } cases[] = {
        {"sound/2.wav", false, 0},             // twice as long: past the budget
        {"sound/1.wav", true, 0},              // held: shared, adds nothing
        {"sound/3.wav", true, held->Bytes()},  // fills the budget to the byte
        {"sound/tick.wav", false, 0},          // the budget is full
        {"sound/3.wav", true, 0},
        {"sound/missing.wav", false, 0},
    };
    std::vector<std::unique_ptr<WMusic>> opened;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const size_t before = WSound::DecodedBytes();
        opened.emplace_back(sound_.OpenMusic(c.path));
        EXPECT_EQ(opened.back() != nullptr, c.opens);
        EXPECT_EQ(WSound::DecodedBytes(), before + c.adds);
        EXPECT_LE(WSound::DecodedBytes(), WSound::DecodedBudget());
    }
    // A file that goes makes room again.
    opened.clear();
    std::unique_ptr<WMusic> tick(sound_.OpenMusic("sound/tick.wav"));
    EXPECT_NE(tick, nullptr);
}
