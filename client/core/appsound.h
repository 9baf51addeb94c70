#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "core/globals.h"

class WSound;
class WMusic;

// Sound effects by number, the map music and the music list.
//
// Two sound players are made at start: the first plays the effects, the second the music
// that the chat line's "music" word starts. The map music plays repeating on a device of
// its own (on Linux: the mixer's music channel through a WMusic of its own).

// The WMusic last opened by either player; stopped (and deleted) at exit.
extern WMusic* g_CurrentMusic;
// Sound effects started so far (a finished effect's object may be reused at the same address).
extern unsigned g_SoundEffectsStarted;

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
constexpr int kMusicListRows = 200;
extern MusicListRow g_MusicList[kMusicListRows];
extern int g_MusicListCount;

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

// What sound needs of the game screen and the own character (the game library implements
// it; the application connects it at start-up).
class SoundSettings {
public:
    virtual ~SoundSettings() = default;
    virtual bool GameScreenShown() = 0;
    // The settings window's sound and music switches are off. Without the settings window
    // the sound counts as off and the music as on.
    virtual bool SoundOff() = 0;
    virtual bool MusicOff() = 0;
    // The own character's map number (0 before one is known).
    virtual int32_t OwnMapNumber() = 0;
};
void ConnectSound(SoundSettings& settings);
// The settings' sound switch is off (the persons' perform sounds keep quiet then).
bool SoundSwitchedOff();

// Plays a sound effect once on the first player, unless the game screen is shown and
// its sound setting is off. Missing files are skipped silently.
void PlaySoundEffect(int id);
// Plays a sound file (a loose file of the game folder) once on the first player, as the
// figures' action sounds do; false when it does not exist or cannot play. The caller
// asks the settings first.
bool PlaySoundFileOnce(const char* path);
// Stops the map music; when on (and music is not switched off), plays the music of the
// own character's map.
void PlayMapMusic(int on);
// Closes the map music; for a map other than -1 opens the own character's map music and
// plays it repeating. A failed open is silent.
void PlayMapMusicMci(int map);
// The chat line's "music %s": plays "music/%s.mp3" repeating on the second player.
void PlayChatMusic(const char* name);
// The path of the map music now playing ("" when none); for tests and diagnostics.
const char* CurrentMapMusicPath();
// Stops and frees the map music and the current music (at exit).
void StopAllMusic();

// The outside sound manager: ticked once per frame.
class SoundMan {
public:
    virtual ~SoundMan() = default;
    virtual void Tick();
    uint32_t ticks = 0;
};
SoundMan* GetSoundMan();

