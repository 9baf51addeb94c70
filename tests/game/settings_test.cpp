// The applied game settings: rows and headings, the chat channel rows and the local
// switches read from "kq.ini".
#include <gtest/gtest.h>

#include "game/settings.h"
#include "support/tempdir.h"

// Row indexes run from 0 to kRows - 1. Value answers 0 for an index just outside either end, the
// same number an off row gives, so a caller cannot tell the two apart by the value.
TEST(GameSettingsTest, EveryRowStartsOnButFullScreen) {
    GameSettings s;
    for (int row = 0; row < GameSettings::kRows; ++row)
        EXPECT_EQ(s.Value(row), row == GameSettings::kFullScreenRow ? 0 : 1) << row;
    EXPECT_EQ(s.Value(-1), 0);
    EXPECT_EQ(s.Value(GameSettings::kRows), 0);
    EXPECT_TRUE(s.SoundOn());
    EXPECT_TRUE(s.MusicOn());
    EXPECT_FALSE(s.AreAllChannelsOff());
}

TEST(GameSettingsTest, HeadingsAndRowsOutsideTheTableAreNeverSet) {
    GameSettings s;
    // Three indexes past each end are tried as well, so SetToggle has to drop them without
    // touching the table. The headings start at 1 and refuse the 0, which is why they still read 1
    // afterwards.
    for (int row = -3; row < GameSettings::kRows + 3; ++row) s.SetToggle(row, 0);
    for (int row = 0; row < GameSettings::kRows; ++row) {
        const bool heading = row == 0 || row == 1 || row == 3 || row == 12 || row == 21;
        EXPECT_EQ(GameSettings::IsHeading(row), heading) << row;
        EXPECT_EQ(s.Value(row), heading ? 1 : 0) << row;
    }
    // Sound and music get opposite values, so a query that read the other's row would fail here.
    s.SetToggle(GameSettings::kSoundRow, 1);
    s.SetToggle(GameSettings::kMusicRow, 0);
    EXPECT_TRUE(s.SoundOn());
    EXPECT_FALSE(s.MusicOn());
}

TEST(GameSettingsTest, ChatCodesAndTheirChannelRows) {
    // The codes do not follow the order of the rows, and -1 is a real code (row 14) while 0 and -2
    // are not. ChannelRow's own -1 means that a code has no row.
    struct Case {
        int code, row;
    } cases[] = {{10, 13}, {-1, 14}, {1, 15}, {4, 16}, {7, 17}, {5, 18}, {6, 19}, {11, 20},
                 {0, -1},  {2, -1},  {3, -1}, {8, -1}, {9, -1}, {12, -1}, {16, -1}, {17, -1}, {-2, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(GameSettings::ChannelRow(c.code), c.row);
        GameSettings s;
        EXPECT_FALSE(s.IsChannelOff(c.code));
        for (int row = GameSettings::kFirstChannelRow; row <= GameSettings::kLastChannelRow; ++row) s.SetToggle(row, 0);
        // Every channel row off: only known codes are off.
        EXPECT_EQ(s.IsChannelOff(c.code), c.row >= 0);
        EXPECT_TRUE(s.AreAllChannelsOff());
        // An unknown code has no row to switch back on, so all the channels would stay off and the
        // last check would fail.
        if (c.row < 0) continue;
        s.SetToggle(c.row, 1);
        EXPECT_FALSE(s.IsChannelOff(c.code));
        EXPECT_FALSE(s.AreAllChannelsOff());
    }
    // Only 1 counts as on for "all off", only 0 as off for one channel.
    GameSettings s;
    for (int row = GameSettings::kFirstChannelRow; row <= GameSettings::kLastChannelRow; ++row) s.SetToggle(row, 0);
    // Code 11 leads to row 20, which now holds 2. That is not 1, so all channels count as off, and
    // not 0, so channel 11 alone does not.
    s.SetToggle(GameSettings::ChannelRow(11), 2);
    EXPECT_TRUE(s.AreAllChannelsOff());
    EXPECT_FALSE(s.IsChannelOff(11));
}

TEST(GameSettingsTest, LocalSwitchesFromTheConfiguration) {
    TempDir dir;
    // LoadLocal takes no path, so the test works from inside the temporary folder where each case
    // writes its file.
    ScopedCwd cwd(dir.path());
    struct Case {
        const char* ini;
        int music, sound, sign;
    } cases[] = {
        {nullptr, 1, 1, 1},  // no file: every switch on
        {"[syssetting]\nmusic=0\nsound=1\npersonsign=0\n", 0, 1, 0},
        {"[SysSetting]\nSOUND=0\n", 1, 0, 1},  // missing keys read as on; names without case
        {"[syssetting]\nmusic=7\nsound=-1\npersonsign= 0\n", 1, 0, 0},  // 0 or below is off
        {"[other]\nmusic=0\n", 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "(none)");
        // Clears the file of the case before, so that a case without one really has none. Removing
        // a file that does not exist is no error.
        std::filesystem::remove(dir.path() / "kq.ini");
        if (c.ini != nullptr) dir.Write("kq.ini", c.ini);
        GameSettings s;
        // The three switches start at 0, against their default of 1, so an expected 1 can only
        // come from LoadLocal.
        s.SetToggle(GameSettings::kMusicRow, 0);
        s.SetToggle(GameSettings::kSoundRow, 0);
        s.SetToggle(GameSettings::kSignatureRow, 0);
        s.LoadLocal();
        EXPECT_EQ(s.Value(GameSettings::kMusicRow), c.music);
        EXPECT_EQ(s.Value(GameSettings::kSoundRow), c.sound);
        EXPECT_EQ(s.Value(GameSettings::kSignatureRow), c.sign);
        EXPECT_EQ(s.MusicOn(), c.music != 0);
        EXPECT_EQ(s.SoundOn(), c.sound != 0);
        EXPECT_EQ(s.Value(GameSettings::kFullScreenRow), 0);  // untouched
    }
}
