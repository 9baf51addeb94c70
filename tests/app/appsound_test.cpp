// Sound effect paths, the music list, map music and the first-time tips.
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/appsound.h"
#include "app/firsttips.h"
#include "app/shellscreens.h"
#include "engine/wsound.h"
#include "game/wingame.h"
#include "net/herodata.h"
#include "support/tempdir.h"

namespace {
// Noon keeps the date right if daylight saving shifts the hour, and -1 lets mktime find out
// whether it applies.
std::time_t LocalDay(int year, int month, int day) {
    std::tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return std::mktime(&t);
}
}  // namespace

// Covers ids from each of the three folders, the padding of 10000 to six digits, and ids that have
// no path.
TEST(SoundPaths, ByIdRange) {
    struct Case {
        int id;
        const char* path;
    } cases[] = {{2024, "music/act/2024.mp3"}, {10000, "music/act/010000.mp3"}, {999, ""}, {4500, ""},
                 {1001, "music/main/1001.mp3"}, {3999, "music/scene/3999.mp3"}, {-5, ""}, {123456, "music/act/123456.mp3"}};
    for (const Case& c : cases) {
        char buf[50];
        // Filled with 'x' so that an empty result proves the function wrote the terminator itself.
        std::memset(buf, 'x', sizeof buf);
        SoundPathForId(c.id, buf, sizeof buf);
        EXPECT_STREQ(buf, c.path) << c.id;
    }
    char small[29];
    std::memset(small, 'x', sizeof small);
    // 2024 has a path, so the empty result comes from the buffer size alone.
    SoundPathForId(2024, small, sizeof small);
    EXPECT_EQ(small[0], 0);  // below 30 bytes: empty, and cleared
    EXPECT_EQ(small[28], 0);
}

TEST(MusicList, RowsNeedAllThreeFieldsAndStopAt200) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    // The second and third lines lack fields and give no row, which puts cave at index 1.
    std::string list = "town (0001):007\nbroken line\nnomusic (0002):\ncave (0080):002\n"
                       "averyveryverylongname_over19 (0005):003\n";
    // With town and cave these make at least 252 good rows, so the 200 comes from the table's
    // limit.
    for (int i = 0; i < 250; ++i) list += "m" + std::to_string(i) + " (" + std::to_string(1000 + i) + "):001\n";
    dir.Write("music/music.list", list);
    LoadMusicList();
    ASSERT_EQ(g_MusicListCount, 200);
    EXPECT_STREQ(g_MusicList[0].name, "town");
    EXPECT_EQ(g_MusicList[0].map, 1);
    EXPECT_EQ(g_MusicList[0].music, 7);
    // The zeros in front do not make the number octal: 0080 is 80.
    EXPECT_EQ(g_MusicList[1].map, 80);
    // The name field holds 19 characters: the rest of the word does not fit the pattern.
    char path[128];
    MapMusicPathAt(80, LocalDay(2026, 6, 1), path, sizeof path);
    EXPECT_STREQ(path, "music/bgm/002.rac");
    // Map 0 has a path without a row in the list, map 77 has none; June keeps the Christmas rule
    // out.
    MapMusicPathAt(0, LocalDay(2026, 6, 1), path, sizeof path);
    EXPECT_STREQ(path, "music/bgm/000.rac");
    MapMusicPathAt(77, LocalDay(2026, 6, 1), path, sizeof path);
    EXPECT_STREQ(path, "");
    // A missing file leaves the list empty.
    dir.Write("music/music.list", "");
    std::filesystem::remove(dir.path() / "music" / "music.list");
    // The reload must also drop the 200 rows of the first load.
    LoadMusicList();
    EXPECT_EQ(g_MusicListCount, 0);
}

TEST(MusicList, ChristmasMusicOfMap104) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    dir.Write("music/music.list", "snow (0104):011\n");
    LoadMusicList();
    char path[128];
    // Both ends of the span are tried from inside and outside: 24 and 31 December give 520, the
    // days next to them the list's 011.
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
        // The literal has nine characters and its terminator, so index 9 adds a NUL and the parser
        // sees the line end early. \xB0 adds a byte above 0x7F.
        for (int i = 0; i < len; ++i) line.push_back(static_cast<char>(" (0):9az\xB0"[rng() % 10]));
        MusicListRow row;
        if (ParseMusicListLine(line.c_str(), &row)) {
            EXPECT_LT(std::strlen(row.name), sizeof row.name);
        }
    }
}

TEST(Sounds, EffectsAndMapMusicPlayFromTheGameFolder) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    // The paths are relative to the working folder, so the game's music is copied to where they
    // lead.
    std::filesystem::copy(ZV_GAME_DIR "/music", dir.path() / "music", std::filesystem::copy_options::recursive);
    WSound effects(nullptr, 1000000);
    g_SoundEffectPlayer = &effects;
    HeroData hero;
    g_HeroData = &hero;
    hero.mapNumber = 1;
    LoadMusicList();
    PlayMapMusic(1);
    EXPECT_STREQ(CurrentMapMusicPath(), "music/bgm/001.rac");
    hero.mapNumber = 77;  // no row: silence
    PlayMapMusic(1);
    EXPECT_STREQ(CurrentMapMusicPath(), "");
    hero.mapNumber = 0;
    // Static, so that the hook's lambda can read it without a capture; a repeated run would keep
    // the old value, hence the assignment.
    static int music = 0;
    music = 0;
    g_ShellHooks.musicSetting = [] { return music; };
    PlayMapMusic(1);  // switched off in the settings
    EXPECT_STREQ(CurrentMapMusicPath(), "");
    music = 1;
    PlayMapMusic(1);
    EXPECT_STREQ(CurrentMapMusicPath(), "music/bgm/000.rac");
    PlayMapMusic(0);
    EXPECT_STREQ(CurrentMapMusicPath(), "");

    PlaySoundEffect(2024);
    EXPECT_NE(g_CurrentMusic, nullptr);
    WMusic* first = g_CurrentMusic;
    const unsigned started = g_SoundEffectsStarted;
    PlaySoundEffect(4500);  // no path: nothing changes
    PlaySoundEffect(2999);  // no file: skipped silently
    EXPECT_EQ(g_CurrentMusic, first);
    EXPECT_EQ(g_SoundEffectsStarted, started);
    // In play with the sound setting off nothing is played; at the start screens it is.
    static int sound = 0;
    g_ShellHooks.soundSetting = [] { return sound; };
    WinGame game;
    g_WinGame = &game;
    // A shown game screen means in play. The setting stays 0 for both calls, so only the
    // visibility decides.
    game.Show(true);
    PlaySoundEffect(2036);
    EXPECT_EQ(g_SoundEffectsStarted, started);
    game.Show(false);
    PlaySoundEffect(2036);
    EXPECT_EQ(g_SoundEffectsStarted, started + 1);
    if (effects.HasAudio()) {  // the speaker volume keeps the old one in the game screen
        // Each call stores the volume it replaces: 65535 on going to 0, then 0 on going back.
        EXPECT_EQ(SetSpeakerVolume(0), 0);
        EXPECT_EQ(game.savedSpeakerVolume, 65535);
        EXPECT_EQ(SetSpeakerVolume(65535), 0);
        EXPECT_EQ(game.savedSpeakerVolume, 0);
    }
    // The globals point at locals of this test and must not outlive them, or later tests would
    // reach dead objects.
    g_WinGame = nullptr;
    StopAllMusic();
    EXPECT_EQ(g_CurrentMusic, nullptr);
    g_ShellHooks = ShellWindowHooks();
    g_SoundEffectPlayer = nullptr;
    g_HeroData = nullptr;
}

TEST(FirstTips, GivenOnceAndRememberedInTheConfiguration) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    static std::vector<std::string> tips;
    tips.clear();
    WinGame game;
    g_WinGame = &game;
    ShowTipFirstMove();  // without a tutorial helper the flag and key are still written
    EXPECT_EQ(game.FirstMove, 1);
    EXPECT_NE(dir.Read("kq.ini").find("FirstMove=1"), std::string::npos);
    g_ShellHooks.addTip = [](const uint8_t* r, size_t n) { tips.emplace_back(reinterpret_cast<const char*>(r), n); };
    // The first call already set the flag, so the hook installed since gets nothing.
    ShowTipFirstMove();
    EXPECT_TRUE(tips.empty());
    ShowTipFirstLock();
    ShowTipFirstLock();
    ShowTipFirstClickPlayer();
    ShowTipFirstSeeBugbear();
    ShowTipPersonWindow();
    ShowTipSkillWindow();
    // Six calls give five tips, as the second lock tip is held back.
    ASSERT_EQ(tips.size(), 5u);
    std::string lock = tips[0];
    // A record is a two-byte id, low byte first, a title of 20 bytes padded with blanks, and the
    // text with its NUL. The length 2 is given because the string would otherwise stop at the zero
    // byte.
    EXPECT_EQ(lock.substr(0, 2), std::string("\x03\x00", 2));
    EXPECT_EQ(lock.substr(2, 20), std::string("锁定目标") + std::string(20 - std::strlen("锁定目标"), ' '));
    EXPECT_EQ(lock.substr(22), std::string("你可以用鼠标右键点击一个目标以锁定该目标。") + '\0');
    EXPECT_EQ(tips[1].substr(0, 2), std::string("\x05\x00", 2));
    EXPECT_EQ(tips[2].substr(0, 2), std::string("\x05\x00", 2));  // the same id: the helper replaces it
    EXPECT_NE(tips[1].find("\x1bR正上方的玩家小头像\x1bN"), std::string::npos);
    EXPECT_EQ(tips[3].substr(0, 2), std::string("\x27\x00", 2));
    // Comparing from byte 2 leaves the ids out: the person and skill window tips share title and
    // text.
    EXPECT_EQ(tips[3].substr(2), tips[4].substr(2));
    // A new game screen reads the flags back.
    WinGame again;
    LoadTutorialFlags(again);
    EXPECT_EQ(again.FirstMove, 1);
    EXPECT_EQ(again.SkillWindow, 1);
    SetTipsShown(1);
    EXPECT_NE(dir.Read("kq.ini").find("Show=1"), std::string::npos);
    g_WinGame = nullptr;
    g_ShellHooks = ShellWindowHooks();
    // A title of 20 bytes or more is cut to the field.
    std::string r = BuildTipRecord(0x1234, "abcdefghijklmnopqrstuvwxyz", "t");
    // Twenty of the 26 letters fit, and the text follows with no NUL between them.
    EXPECT_EQ(r, std::string("\x34\x12", 2) + "abcdefghijklmnopqrst" + "t" + '\0');
    EXPECT_FALSE(CanOfferApprenticeship());
    EXPECT_FALSE(CanInviteToTribe());
}
