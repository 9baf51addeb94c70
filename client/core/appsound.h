#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <vector>

#include "core/globals.h"

class WSound;
class WMusic;

// Sound effects by number, the map music and the music list.
//
// Two sound players are made at start: the first plays the effects, the second the music
// that the chat line's "music" word starts. The map music plays repeating on a device of
// its own (on Linux: the mixer's music channel through a WMusic of its own).

// The path of a sound effect: "music/act/%06d.mp3" above 9999, otherwise by id / 1000:
// 1 "music/main/%04d.mp3", 2 "music/act/%04d.mp3", 3 "music/scene/%04d.mp3"; anything
// else (and a buffer below 30 bytes) gives an empty path. The buffer is cleared first.
void SoundPathForId(int id, char* buffer, size_t size);

// One row of "music\music.list": "%s (%04d):%03d" = name, map number, music number.
struct MusicListRow {
    char name[20];
    int32_t music;
    int32_t map;
};

// Clears the list and reads "music\music.list"; a missing file leaves it empty. A row
// counts only when all three fields were read; at most 200 rows.
void LoadMusicList();
// Parses one line of the list; false when a field is missing.
bool ParseMusicListLine(const char* line, MusicListRow* row);

// The map's music: "music/bgm/%03d.rac" with the music number of the first row for the
// map (map 0: music 0), map 104 from 24 to 31 December: 520; empty when the map has no
// row or the buffer is below 30 bytes. The date is the local time of now.
void MapMusicPath(int map, char* buffer, size_t size);
void MapMusicPathAt(int map, std::time_t now, char* buffer, size_t size);

// What sound obeys of the game screen (g_GameSound, core/globals.h): whether it is shown
// and its settings' sound and music switches. The screen's settings keep it while the
// screen exists; without a screen the sound counts as off and the music as on.
struct GameSoundState {
    bool shown = false;
    bool soundOn = false;
    bool musicOn = true;
};
// The settings' sound switch is off (the persons' perform sounds keep quiet then).
bool SoundSwitchedOff();

// User-interface sounds.
constexpr int kSoundWindowOpen = 2040;
constexpr int kSoundMessageBox = 2036;
constexpr int kSoundButton = 2024;

// Plays a sound effect once on the first player, unless the game screen is shown and
// its sound setting is off. Missing files are skipped silently.
void PlaySoundEffect(int id);
// The effects PlaySoundEffect let through most recently, oldest first (at most 32),
// whether or not their files could play: what the player was meant to hear, for tests and
// diagnostics.
const std::vector<int>& RecentSoundEffects();
void ClearRecentSoundEffects();
// Plays a sound file (a loose file of the game folder) once on the first player, as the
// figures' action sounds do; false when it does not exist or cannot play. The caller
// asks the settings first.
bool PlaySoundFileOnce(const char* path);
// The decoded samples the effects still sounding hold; past the budget the oldest go
// when the next one starts.
size_t SoundEffectBytes();
constexpr size_t kSoundEffectBudget = size_t{4} << 20;
// Stops the map music; when on (and music is not switched off), plays the music of the
// own character's map, ownMap (the caller reads it from the own character's record).
void PlayMapMusic(int on, int32_t ownMap);
// Closes the map music; for a map other than -1 opens that map's music and plays it
// repeating. A failed open is silent.
void PlayMapMusicMci(int map);
// The chat line's "music %s": plays "music/%s.mp3" repeating on the second player.
void PlayChatMusic(const char* name);
// The path of the chat line's music last started ("" when none); for tests and diagnostics.
const char* CurrentChatMusicPath();
// The path of the map music now playing ("" when none); for tests and diagnostics.
const char* CurrentMapMusicPath();
// Stops and frees the map music and the current music (at exit).
void StopAllMusic();

// The outside sound manager: ticked once per frame.
class SoundMan {
public:
    void Tick();
    uint32_t ticks = 0;
};
SoundMan* GetSoundMan();

