/*
 * Turns effect numbers and map numbers into file paths and plays those files through WSound and
 * WMusic objects. An effect goes from PlaySoundEffect through SoundPathForId to PlaySoundFileOnce,
 * which keeps the started object in a queue until it has finished or is pushed out. Map music and
 * chat music each own one object, replaced at the next successful start. g_CurrentMusic only
 * points at the effect or chat music started last, so code that frees such an object must clear
 * the pointer when it matches. LoadMusicList has to run before the music of listed maps can be
 * found.
 */
#include "core/appsound.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include <SDL_mixer.h>

#include "engine/wsound.h"
#include "platform/clock.h"
#include "platform/winpath.h"

WSound* g_SoundEffectPlayer = nullptr;
WSound* g_MusicPlayer = nullptr;
WMusic* g_CurrentMusic = nullptr;
unsigned g_SoundEffectsStarted = 0;
MusicListRow g_MusicList[kMusicListRows];
int g_MusicListCount = 0;

namespace {
// Effects still sounding. The effect player hands out one object per play; finished ones
// are freed at the next play so that effects may overlap without piling up.
std::deque<WMusic*> g_effects;
constexpr size_t kMaxLiveEffects = 16;

// The map music's own device: a sound object and the music it plays.
WSound* g_mapDevice = nullptr;
WMusic* g_mapMusic = nullptr;
// Set only after a successful open and cleared at the start of PlayMapMusicMci, so it is empty
// whenever no map music is held.
std::string g_mapMusicPath;
// What the chat line's "music" word plays on the second player.
WMusic* g_chatMusic = nullptr;
std::string g_chatMusicPath;

// Opens and closes the file just to learn whether it can be read, so that a missing file ends the
// caller before it makes a sound object.
bool Probe(const char* path) {
    std::FILE* f = OpenFile(path, "rb");
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

// Clears g_CurrentMusic before the delete, because StopAllMusic would otherwise call Stop on a
// freed object.
void ForgetEffect(WMusic* m) {
    if (g_CurrentMusic == m) g_CurrentMusic = nullptr;
    delete m;
}

size_t EffectBytes() {
    size_t bytes = 0;
    for (const WMusic* m : g_effects) bytes += m->Bytes();
    return bytes;
}

// Works in two passes: finished effects go wherever they stand in the queue, then the oldest go
// even while still sounding. At most 15 remain, so the effect the caller adds next makes 16.
void PruneEffects() {
    for (auto it = g_effects.begin(); it != g_effects.end();) {
        if (!(*it)->IsPlaying()) {
            ForgetEffect(*it);
            it = g_effects.erase(it);
        } else {
            ++it;
        }
    }
    while (g_effects.size() >= kMaxLiveEffects) {
        ForgetEffect(g_effects.front());
        g_effects.pop_front();
    }
}

}  // namespace

GameSoundState g_GameSound;

namespace {
std::vector<int> g_recentEffects;
}  // namespace

const std::vector<int>& RecentSoundEffects() { return g_recentEffects; }
void ClearRecentSoundEffects() { g_recentEffects.clear(); }

bool SoundSwitchedOff() { return !g_GameSound.soundOn; }

void SoundPathForId(int id, char* buffer, size_t size) {
    if (buffer == nullptr || size == 0) return;
    std::memset(buffer, 0, size);
    // Even the largest int gives 24 characters and a terminator, so 30 bytes never cut a path
    // short.
    if (size < 30) return;
    if (id > 9999) {
        std::snprintf(buffer, size, "music/act/%06d.mp3", id);
        return;
    }
    // Id 2040 / 1000 is 2 and gives "music/act/2040.mp3". Ids below 1000 and from 4000 to 9999
    // leave the buffer empty, and PlaySoundFileOnce turns an empty path away.
    switch (id / 1000) {
        case 1: std::snprintf(buffer, size, "music/main/%04d.mp3", id); break;
        case 2: std::snprintf(buffer, size, "music/act/%04d.mp3", id); break;
        case 3: std::snprintf(buffer, size, "music/scene/%04d.mp3", id); break;
        default: break;
    }
}

// Fills a local row first, so *row stays untouched when a field is missing. "town (12):7" gives
// map 12 and music 7. A name over 19 characters leaves its rest in front of the bracket, so the
// match fails and the line is rejected.
bool ParseMusicListLine(const char* line, MusicListRow* row) {
    if (line == nullptr || row == nullptr) return false;
    MusicListRow r = {};
    // The name field reads up to 19 characters, like the list's own fixed field.
    if (std::sscanf(line, "%19s (%d):%d", r.name, &r.map, &r.music) != 3) return false;
    *row = r;
    return true;
}

void LoadMusicList() {
    std::memset(g_MusicList, 0, sizeof g_MusicList);
    g_MusicListCount = 0;
    std::FILE* f = OpenFile("music\\music.list", "r");
    if (f == nullptr) return;
    char line[512];
    while (g_MusicListCount < kMusicListRows && std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strchr(line, '\n') == nullptr && !std::feof(f)) {  // over-long line: pass it
            int c;
            // Reads off the rest of the line, or the next fgets would take its tail for a row of
            // its own.
            while ((c = std::fgetc(f)) != EOF && c != '\n') {
            }
            continue;
        }
        MusicListRow row;
        if (ParseMusicListLine(line, &row)) g_MusicList[g_MusicListCount++] = row;
    }
    std::fclose(f);
}

void MapMusicPathAt(int map, std::time_t now, char* buffer, size_t size) {
    if (buffer == nullptr || size == 0) return;
    std::memset(buffer, 0, size);
    if (size < 30) return;
    std::tm local = {};
    localtime_r(&now, &local);
    // tm_mon counts from 0, so 11 is December. The test comes before the list is searched and so
    // wins over a row for map 104.
    if (map == 104 && local.tm_mon == 11 && local.tm_mday >= 24 && local.tm_mday <= 31) {
        std::snprintf(buffer, size, "music/bgm/%03d.rac", 520);
        return;
    }
    // A negative value means "not found yet" and keeps the search going. Map 0 sets music 0 at
    // once, so a row for map 0 has no effect. With the rows (5):12 and (5):30, map 5 gives
    // "music/bgm/012.rac".
    int music = -1;
    if (map == 0) music = 0;
    for (int i = 0; music < 0 && i < g_MusicListCount; ++i)
        if (g_MusicList[i].map == map) music = g_MusicList[i].music;
    if (music < 0) return;
    std::snprintf(buffer, size, "music/bgm/%03d.rac", music);
}

void MapMusicPath(int map, char* buffer, size_t size) { MapMusicPathAt(map, CalendarTime(), buffer, size); }

// Both conditions must hold to silence an effect, so the default state (not shown, sound off) lets
// effects through, although SoundSwitchedOff reports "off" for it.
void PlaySoundEffect(int id) {
    // Effects are off while the game screen is shown with its sound setting off.
    if (g_GameSound.shown && !g_GameSound.soundOn) return;
    if (g_recentEffects.size() >= 32) g_recentEffects.erase(g_recentEffects.begin());
    g_recentEffects.push_back(id);
    char path[50];
    SoundPathForId(id, path, sizeof path);
    PlaySoundFileOnce(path);
}

size_t SoundEffectBytes() { return EffectBytes(); }

bool PlaySoundFileOnce(const char* path) {
    if (path == nullptr || path[0] == 0 || !Probe(path) || g_SoundEffectPlayer == nullptr) return false;
    PruneEffects();
    WMusic* m = g_SoundEffectPlayer->OpenMusic(path);
    if (m == nullptr) return false;
    g_effects.push_back(m);
    // The budget is checked with the new effect already counted, and the newest stays even if it
    // alone is too large. With effects of 2, 2 and 1 MiB the oldest goes and 3 MiB remain.
    while (g_effects.size() > 1 && EffectBytes() > kSoundEffectBudget) {
        ForgetEffect(g_effects.front());
        g_effects.pop_front();
    }
    g_CurrentMusic = m;
    ++g_SoundEffectsStarted;
    return m->Play(1);
}

void PlayMapMusicMci(int map) {
    if (g_mapMusic != nullptr) {
        g_mapMusic->Stop();
        delete g_mapMusic;
        g_mapMusic = nullptr;
    }
    g_mapMusicPath.clear();
    if (map == -1) return;
    char path[128];
    MapMusicPath(map, path, sizeof path);
    if (path[0] == 0 || !Probe(path)) return;
    // Made for the first map music and kept until StopAllMusic, so a change of map reuses the
    // device.
    if (g_mapDevice == nullptr) g_mapDevice = new WSound(nullptr, 1000000);
    // The working directory's file, as the device was given "<cwd>\<path>".
    std::string full = GetWorkingDirectory() + "/" + path;
    WMusic* m = g_mapDevice->OpenMusic(full.c_str());
    if (m == nullptr) return;
    g_mapMusic = m;
    g_mapMusicPath = path;
    m->Play(2);
}

// The old music is closed before the switches are looked at, so a call with on = 0, with music
// switched off or with a negative map simply leaves silence.
void PlayMapMusic(int on, int32_t ownMap) {
    PlayMapMusicMci(-1);
    if (on == 0 || !g_GameSound.musicOn) return;
    if (ownMap >= 0) PlayMapMusicMci(ownMap);
}

const char* CurrentMapMusicPath() { return g_mapMusicPath.c_str(); }

// The current music may be an effect in the queue, the chat music or neither. Only in the last
// case is it deleted by itself, as its owner's delete covers the other two. Stop and the ownership
// test come before the deletes because they need the pointers still valid.
void StopAllMusic() {
    PlayMapMusicMci(-1);
    delete g_mapDevice;
    g_mapDevice = nullptr;
    if (g_CurrentMusic != nullptr) g_CurrentMusic->Stop();
    bool owned = false;
    for (WMusic* m : g_effects) owned |= m == g_CurrentMusic;
    for (WMusic* m : g_effects) delete m;
    g_effects.clear();
    if (!owned && g_CurrentMusic != g_chatMusic) delete g_CurrentMusic;
    delete g_chatMusic;
    g_chatMusic = nullptr;
    g_CurrentMusic = nullptr;
}

void PlayChatMusic(const char* name) {
    if (name == nullptr || g_MusicPlayer == nullptr) return;
    char path[128];
    std::snprintf(path, sizeof path, "music/%s.mp3", name);
    if (!Probe(path)) return;
    WMusic* m = g_MusicPlayer->OpenMusic(path);
    if (m == nullptr) return;
    // The old music is freed only after the new file was opened, so a missing or unplayable file
    // leaves the old one in place.
    if (g_chatMusic != nullptr) {
        if (g_CurrentMusic == g_chatMusic) g_CurrentMusic = nullptr;
        delete g_chatMusic;
    }
    g_chatMusic = m;
    g_chatMusicPath = path;
    g_CurrentMusic = m;
    m->Play(2);
}

const char* CurrentChatMusicPath() { return g_chatMusic != nullptr ? g_chatMusicPath.c_str() : ""; }

void SoundMan::Tick() { ++ticks; }

SoundMan* GetSoundMan() {
    static SoundMan man;
    return &man;
}
