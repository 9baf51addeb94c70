/*
 * Gathers what each cache holds and may hold into one list, and turns such a list into a line of
 * text. CacheUses reads the counters afresh at each call, while CacheBudgetTotal and
 * DescribeCacheUses work only on the list passed in, so the totals agree with the entries printed.
 * The process's memory is read separately by ResidentBytes, and the caller passes the figure on.
 */
#include "app/cachereport.h"

#include <cstdio>
#include <cstring>

#include "core/colortext.h"
#include "core/globals.h"
#include "core/itemicons.h"
#include "engine/wcanvas.h"
#include "engine/wfont.h"
#include "engine/wsound.h"
#include "engine/wsprite.h"
#include "game/groundcanvas.h"
#include "game/hudhelpers.h"
#include "game/hudpanels.h"
#include "game/skillbook.h"
#include "game/wingame.h"
#include "game/worldmapwnd.h"
#include "ui/logline.h"
#include "world/appearance.h"
#include "world/figurecache.h"
#include "world/groundtiles.h"
#include "world/mapobjects.h"
#include "world/performcache.h"
#include "world/persondraw.h"
#include "world/worldmapfiles.h"

namespace {

// The two ground canvases the game screen draws from and renders into.
size_t GroundBytes() {
    if (g_WinGame == nullptr) return 0;
    size_t bytes = 0;
    // Either the holder or its canvas may be null; such an entry counts as nothing.
    for (const GroundCanvas* g : g_WinGame->groundCanvas)
        if (g != nullptr && g->canvas != nullptr) bytes += g->canvas->Bytes();
    return bytes;
}

// Two ground canvases: their pixels (2 bytes) and state planes (3 bits) a pixel, rounded up
// to 3 bytes (the ground draws no translucent blends, which would add a buffer).
constexpr size_t kGroundBudget = size_t{2} * GroundCanvas::kWidth * GroundCanvas::kHeight * 3;

// The game screen's ground textures and overlays.
size_t GroundTileBytes() {
    if (g_WinGame == nullptr || g_WinGame->groundTiles == nullptr) return 0;
    return g_WinGame->groundTiles->TextureBytes() + g_WinGame->groundTiles->OverlayBytes();
}

}  // namespace

// The map objects and the two ground entries count 0 bytes while their owners do not exist. Their
// budgets are constants and stay in the list, so the budget total still includes them.
std::vector<CacheUse> CacheUses() {
    return {
        {"figures", AnimationCacheBytes(), kAnimationCacheBudget},
        {"composed", ComposedFigureBytes(), ComposedFigureBudget()},
        {"figure poses", FigurePoseBytes(), FigurePoseBudget()},
        {"sprite colours", WSprite::KeptColourBytes(), WSprite::ColourBudget()},
        {"text stamps", TextStampBytes(), kTextStampBudget},
        {"kept texts", KeptTextBytes(), kKeptTextBudget},
        {"log lines", LogLineStampBytes(), kLogLineStampBudget},
        {"ground", GroundBytes(), kGroundBudget},
        {"sounds", WSound::DecodedBytes(), WSound::DecodedBudget()},
        {"map objects", g_MapObjectImages != nullptr ? g_MapObjectImages->Bytes() : 0, MapObjectImages::kByteBudget},
        {"item icons", ItemIconBytes(), kItemIconBudget},
        {"glyphs", WFont::KeptGlyphBytes(), WFont::kGlyphBudget},
        {"skill effects", PerformCacheBytes(), kPerformCacheBudget},
        {"portraits", PortraitBytes(), kPortraitBudget},
        {"state icons", StateIconBytes(), kStateIconBudget},
        {"skill icons", SkillIconBytes(), kSkillIconBudget},
        {"area grids", AreaGridBytes(), WorldMapWnd::kGridBudget},
        {"ground tiles", GroundTileBytes(), GroundTiles::kTextureBudget + GroundTiles::kOverlayBudget},
    };
}

size_t CacheBudgetTotal(const std::vector<CacheUse>& uses) {
    size_t total = 0;
    for (const CacheUse& u : uses) total += u.budget;
    return total;
}

std::string DescribeCacheUses(const std::vector<CacheUse>& uses, size_t residentBytes) {
    std::string text;
    size_t total = 0;
    char part[96];
    for (const CacheUse& u : uses) {
        // The separator goes before each entry but the first. Entries a 10/20 and b 5/30 give "a
        // 10/20, b 5/30; total 15/50" and then the resident size. snprintf cuts an entry too long
        // for the buffer instead of overrunning it.
        std::snprintf(part, sizeof part, "%s%s %zu/%zu", text.empty() ? "" : ", ", u.name, u.bytes, u.budget);
        text += part;
        total += u.bytes;
    }
    std::snprintf(part, sizeof part, "; total %zu/%zu; rss %zu", total, CacheBudgetTotal(uses), residentBytes);
    return text + part;
}

size_t ResidentBytes() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) return 0;
    char line[128];
    size_t kb = 0;
    // Stops at the first VmRSS line that holds a number; without one, kb stays 0 and so does the
    // result.
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::strncmp(line, "VmRSS:", 6) == 0 && std::sscanf(line + 6, "%zu", &kb) == 1) break;
    std::fclose(f);
    // The kernel states the figure in kB: 5120 becomes 5242880 bytes.
    return kb * 1024;
}
