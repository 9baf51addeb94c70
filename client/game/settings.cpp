/*
 * Keeps one value per settings row and copies the sound and music rows into the shared sound
 * state. The constructor, LoadLocal and SetToggle each end with KeepSoundState; a new way to
 * change values_ has to do so too, or playback would follow old values.
 */
#include "game/settings.h"

#include "core/appsound.h"
#include "platform/profile.h"

GameSettings::GameSettings(GameSoundState* sound) : sound_(sound) {
    for (int32_t& v : values_) v = 1;
    values_[kFullScreenRow] = 0;
    KeepSoundState();
}

void GameSettings::KeepSoundState() {
    if (sound_ == nullptr) return;
    sound_->soundOn = SoundOn();
    sound_->musicOn = MusicOn();
}

void GameSettings::LoadLocal() {
    // A value of 0 or below switches off.
    auto read = [](const char* key) {
        return static_cast<int32_t>(GetPrivateProfileIntA("syssetting", key, 1, "\\kq.ini")) > 0 ? 1 : 0;
    };
    values_[kMusicRow] = read("music");
    values_[kSoundRow] = read("sound");
    values_[kSignatureRow] = read("personsign");
    KeepSoundState();
}

bool GameSettings::IsHeading(int row) { return row == 0 || row == 1 || row == 3 || row == 12 || row == 21; }

void GameSettings::SetToggle(int row, int value) {
    if (row < 0 || row >= kRows || IsHeading(row)) return;
    values_[row] = value;
    KeepSoundState();
}

int GameSettings::ChannelRow(int chatCode) {
    // The place in this list is the row's distance from kFirstChannelRow: code 4 stands at 3 and
    // gives row 16.
    static const int kCodes[8] = {10, -1, 1, 4, 7, 5, 6, 11};
    for (int i = 0; i < 8; ++i) {
        if (kCodes[i] == chatCode) return kFirstChannelRow + i;
    }
    return -1;
}

bool GameSettings::IsChannelOff(int chatCode) const {
    int row = ChannelRow(chatCode);
    return row >= 0 && values_[row] == 0;
}

bool GameSettings::AreAllChannelsOff() const {
    for (int row = kFirstChannelRow; row <= kLastChannelRow; ++row) {
        // One channel at 1 is enough to answer false.
        if (values_[row] == 1) return false;
    }
    return true;
}
