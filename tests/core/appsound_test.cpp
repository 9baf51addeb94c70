// Sound effect paths, the music list, map music and the sound settings that gate them.
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/appsound.h"
#include "engine/wsound.h"
#include "platform/clock.h"
#include "support/tempdir.h"

namespace {
// Checks how a sound id, or a map number and a date, becomes a file path, and when the global
// switches let that file play. The plain tests call the path functions and the list parser
// directly, mostly on a music.list written to a temporary folder. The Sounds fixture loads a
// copied list, plays through the global state and reads back the current music path, the count of
// started effects and the recent ids.
std::time_t LocalDay(int year, int month, int day) {
    std::tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Plays from a copy of the sample game's music folder with one effect player, sound and
// music switched on.
class Sounds : public ::testing::Test {
protected:
    // The members have already moved the working directory to dir_, so LoadMusicList reads the
    // copied list; the copy has to come first.
    void SetUp() override {
        std::filesystem::copy(ZV_GAME_DIR "/music", dir_.path() / "music", std::filesystem::copy_options::recursive);
        g_GameSound = {.shown = false, .soundOn = true, .musicOn = true};
        ClearRecentSoundEffects();
        g_SoundEffectPlayer = &effects_;
        LoadMusicList();
    }
    void TearDown() override {
        StopAllMusic();
        g_SoundEffectPlayer = nullptr;
        g_GameSound = {};
    }

    TempDir dir_;
    // Must stay below dir_: members are initialised in this order, and this one needs the folder's
    // path.
    ScopedCwd cwd_{dir_.path()};
    TestClock clock_;
    WSound effects_{nullptr, 1000000};
};
}  // namespace

// In these cases 1001 lies in main, 2024 in act and 3999 in scene. Ids from 10000 go to act,
// padded to six digits.
TEST(SoundPaths, ByIdRange) {
    struct Case {
        int id;
        const char* path;
    } cases[] = {{2024, "music/act/2024.mp3"}, {10000, "music/act/010000.mp3"}, {999, ""}, {4500, ""},
                 {1001, "music/main/1001.mp3"}, {3999, "music/scene/3999.mp3"}, {-5, ""}, {123456, "music/act/123456.mp3"}};
    for (const Case& c : cases) {
        char buf[50];
        std::memset(buf, 'x', sizeof buf);
        SoundPathForId(c.id, buf, sizeof buf);
        EXPECT_STREQ(buf, c.path) << c.id;
    }
    // The path needs just 19 bytes with its terminator, so this buffer is refused for its size,
    // not because the text would not fit.
    char small[29];
    std::memset(small, 'x', sizeof small);
    SoundPathForId(2024, small, sizeof small);
    EXPECT_EQ(small[0], 0);  // below 30 bytes: empty, and cleared
    EXPECT_EQ(small[28], 0);
}

TEST(MusicList, RowsNeedAllThreeFieldsAndStopAt200) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    std::string list = "town (0001):007\nbroken line\nnomusic (0002):\ncave (0080):002\n"
                       "averyveryverylongname_over19 (0005):003\n";
    // With town and cave before them these make 252 valid rows, so loading stops after m197.
    for (int i = 0; i < 250; ++i) list += "m" + std::to_string(i) + " (" + std::to_string(1000 + i) + "):001\n";
    dir.Write("music/music.list", list);
    LoadMusicList();
    ASSERT_EQ(g_MusicListCount, 200);
    EXPECT_STREQ(g_MusicList[0].name, "town");
    EXPECT_EQ(g_MusicList[0].map, 1);
    EXPECT_EQ(g_MusicList[0].music, 7);
    // Row 1 is cave: the two rejected lines before it leave no gap.
    EXPECT_EQ(g_MusicList[1].map, 80);
    // The name field holds 19 characters: the rest of the word does not fit the pattern.
    char path[128];
    MapMusicPathAt(80, LocalDay(2026, 6, 1), path, sizeof path);
    EXPECT_STREQ(path, "music/bgm/002.rac");
    // Map 0 has no row in this list and still gets a path, while map 77, also without one, gets an
    // empty text.
    MapMusicPathAt(0, LocalDay(2026, 6, 1), path, sizeof path);
    EXPECT_STREQ(path, "music/bgm/000.rac");
    MapMusicPathAt(77, LocalDay(2026, 6, 1), path, sizeof path);
    EXPECT_STREQ(path, "");
    // A missing file leaves the list empty.
    dir.Write("music/music.list", "");
    std::filesystem::remove(dir.path() / "music" / "music.list");
    // The count was 200, so a load that finds no file must also drop the earlier rows.
    LoadMusicList();
    EXPECT_EQ(g_MusicListCount, 0);
}

// The four dates sit on both sides of each border: 24 and 31 December give 520, while 23 December
// and 1 January give the row's own 011.
TEST(MusicList, ChristmasMusicOfMap104) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    dir.Write("music/music.list", "snow (0104):011\n");
    LoadMusicList();
    char path[128];
    MapMusicPathAt(104, LocalDay(2026, 12, 24), path, sizeof path);
    EXPECT_STREQ(path, "music/bgm/520.rac");
    MapMusicPathAt(104, LocalDay(2026, 12, 31), path, sizeof path);
    EXPECT_STREQ(path, "music/bgm/520.rac");
    MapMusicPathAt(104, LocalDay(2026, 12, 23), path, sizeof path);
    EXPECT_STREQ(path, "music/bgm/011.rac");
    MapMusicPathAt(104, LocalDay(2027, 1, 1), path, sizeof path);
    EXPECT_STREQ(path, "music/bgm/011.rac");
}

TEST(MusicList, RandomLinesNeverOverrunTheRow) {
    std::mt19937 rng(5);
    for (int n = 0; n < 20000; ++n) {
        std::string line;
        int len = rng() % 80;
        // The index can also pick the literal's terminating NUL, which ends the C string early.
        for (int i = 0; i < len; ++i) line.push_back(static_cast<char>(" (0):9az\xB0"[rng() % 10]));
        MusicListRow row;
        if (ParseMusicListLine(line.c_str(), &row)) {
            EXPECT_LT(std::strlen(row.name), sizeof row.name);
        }
    }
}

TEST_F(Sounds, MapMusicFollowsTheOwnMapAndTheMusicSwitch) {
    // A June day keeps the December music out of the expected paths.
    clock_.SetCalendar(LocalDay(2026, 6, 1));
    PlayMapMusic(1, 100);  // the town's row
    EXPECT_STREQ(CurrentMapMusicPath(), "music/bgm/001.rac");
    PlayMapMusic(1, 77);  // no row: silence
    EXPECT_STREQ(CurrentMapMusicPath(), "");
    PlayMapMusic(1, -1);  // no map yet
    EXPECT_STREQ(CurrentMapMusicPath(), "");
    // The path is already empty here, so this shows that the call starts nothing. The same call
    // with the switch on then gives 000.rac.
    g_GameSound.musicOn = false;
    PlayMapMusic(1, 0);
    EXPECT_STREQ(CurrentMapMusicPath(), "");
    g_GameSound.musicOn = true;
    PlayMapMusic(1, 0);
    EXPECT_STREQ(CurrentMapMusicPath(), "music/bgm/000.rac");
    PlayMapMusic(0, 0);
    EXPECT_STREQ(CurrentMapMusicPath(), "");
    PlayMapMusicMci(80);
    EXPECT_STREQ(CurrentMapMusicPath(), "music/bgm/002.rac");
    PlayMapMusicMci(-1);
    EXPECT_STREQ(CurrentMapMusicPath(), "");
    // The sound switch is no business of the music.
    g_GameSound.soundOn = false;
    // This pair of settings silences effects, as the next test shows, yet the map music still
    // starts.
    g_GameSound.shown = true;
    PlayMapMusic(1, 80);
    EXPECT_STREQ(CurrentMapMusicPath(), "music/bgm/002.rac");
}

TEST_F(Sounds, EffectsAreSkippedOnlyInTheShownGameScreenWithSoundOff) {
    PlaySoundEffect(2024);
    ASSERT_NE(g_CurrentMusic, nullptr);
    WMusic* first = g_CurrentMusic;
    const unsigned started = g_SoundEffectsStarted;
    // 4500 gets an empty path from SoundPathForId; neither this call nor the next may replace the
    // current music or raise the count.
    PlaySoundEffect(4500);  // no path: nothing changes
    PlaySoundEffect(2999);  // no file: skipped silently
    EXPECT_EQ(g_CurrentMusic, first);
    EXPECT_EQ(g_SoundEffectsStarted, started);

    struct Case {
        bool shown, soundOff, plays;
    } cases[] = {{false, false, true}, {false, true, true}, {true, false, true}, {true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shown " << c.shown << " sound off " << c.soundOff);
        g_GameSound.shown = c.shown;
        g_GameSound.soundOn = !c.soundOff;
        g_GameSound.musicOn = false;  // the music switch does not gate effects
        // The count keeps growing across cases, so each one compares with its own starting value.
        const unsigned before = g_SoundEffectsStarted;
        ClearRecentSoundEffects();
        PlaySoundEffect(2036);
        EXPECT_EQ(g_SoundEffectsStarted, before + (c.plays ? 1 : 0));
        EXPECT_EQ(RecentSoundEffects(), c.plays ? std::vector<int>{2036} : std::vector<int>{});
    }
    // Relies on the last case having left the game screen shown and the sound off.
    EXPECT_TRUE(SoundSwitchedOff());
    g_GameSound.soundOn = true;
    EXPECT_FALSE(SoundSwitchedOff());
}

