#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The program's caches of pictures, text and sound: what each holds now and the most it
// may hold, in bytes (the figures' animations, the composed figures, the sprites' decoded
// colours, the text stamps, the texts persons keep, the log lines, the ground canvases, the
// decoded sounds, the map objects, the item icons, the fonts' glyphs, the skill effects, the
// HUD's portraits and state icons, the skill icons, the world map's area grids and the
// ground's tile textures and overlays). The fonts the toolkit keeps hold nothing of their
// own but their glyphs, counted with the glyphs. The budgets together bound what the caches
// can take of the resident memory.
struct CacheUse {
    const char* name;
    size_t bytes;
    size_t budget;
};
std::vector<CacheUse> CacheUses();
// The most the budgets together may come to: 228 MiB (of which the decoded sounds take 64,
// the world map's forty area grids 13.4 and the portraits, state and skill icons 9) and the
// ground tiles' 37.1 (their textures at their nominal sizes 33.1, their overlays 4).
constexpr size_t kCacheBudgetBound = (size_t{228} << 20) + 38912128;
// The sum of the budgets CacheUses states.
size_t CacheBudgetTotal(const std::vector<CacheUse>& uses);
// "NAME BYTES/BUDGET, ...; total BYTES/BUDGET; rss BYTES" (tools/memreport.py reads it).
std::string DescribeCacheUses(const std::vector<CacheUse>& uses, size_t residentBytes);
// The process's resident memory (VmRSS), 0 when it cannot be read.
size_t ResidentBytes();
