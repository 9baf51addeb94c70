#pragma once
#include <cstdint>

struct GameSoundState;

// The applied values of the game settings: 24 rows, headings included, each 1 or 0. The
// server reports its own rows (SetToggle); the chat handler asks whether a channel is off
// and sound plays only while "游戏音效" is on. Music, sound and the signature are kept in
// "kq.ini" [syssetting].
class GameSettings {
public:
    static constexpr int kRows = 24;
    enum Row : int {
        kSignatureRow = 2,
        kRefuseStrangersRow = 7,   // private messages of strangers only announced
        kRefuseFriendsRow = 9,     // and of friends
        kFullScreenRow = 11,
        kFirstChannelRow = 13,
        kLastChannelRow = 20,
        kMusicRow = 22,
        kSoundRow = 23,
    };

    // Every row 1, then the full-screen row 0 (the client starts windowed). The game
    // screen's settings keep its sound state (sound) in step with their sound and music rows.
    explicit GameSettings(GameSoundState* sound = nullptr);
    GameSettings(const GameSettings&) = delete;
    GameSettings& operator=(const GameSettings&) = delete;
    // Reads music, sound and personsign from "kq.ini" [syssetting] ("1" when missing; 0 or
    // below is off).
    void LoadLocal();

    // Sets a row's value; headings (rows 0, 1, 3, 12, 21) are never set.
    void SetToggle(int row, int value);
    int Value(int row) const { return row >= 0 && row < kRows ? values_[row] : 0; }
    static bool IsHeading(int row);
    // The row of a chat code (10 sys, -1 fig, 1 chat, 4 ot, 7 tt, 5 ft, 6 say, 11 rumor),
    // -1 for an unknown code.
    static int ChannelRow(int chatCode);
    bool IsChannelOff(int chatCode) const;
    bool AreAllChannelsOff() const;
    bool SoundOn() const { return values_[kSoundRow] != 0; }
    bool MusicOn() const { return values_[kMusicRow] != 0; }

private:
    void KeepSoundState();

    int32_t values_[kRows];
    GameSoundState* sound_;
};
