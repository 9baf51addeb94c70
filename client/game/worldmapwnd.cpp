/*
 * Draws the full-view world map window and handles its mouse and keyboard input. With mapView zero
 * it shows the world with its regions, otherwise one map with markers, tips and a coordinate
 * query. ShowMap goes through SelectMap and LoadMapView, which fill the picture, area grid,
 * markers and tips that drawing and hit tests then read, and ShownSubMap decides whether a map is
 * really on view. Clicks end in NavigateTo or in another map being shown. Draw paints front to
 * back and also calls Tick, which turns a held-back single click into a walk.
 */
#include "game/worldmapwnd.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/appsound.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "core/sectionfile.h"
#include "core/branding.h"
#include "core/textconv.h"
#include "engine/wapp.h"
#include "engine/wmsg.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "game/followpath.h"
#include "game/hudhelpers.h"
#include "game/panelrequests.h"
#include "game/windowcontext.h"
#include "model/herodata.h"
#include "model/teamroster.h"
#include "platform/clock.h"
#include "ui/inputfocus.h"
#include "ui/noticebox.h"
#include "world/person.h"
#include "world/worldmap.h"

namespace {

// These positions are window coordinates: Click compares them with the pointer directly, while
// Draw adds the canvas view origin. Change a place here and both follow. kButtonW serves as both
// width and height of the close button.
constexpr int kCloseX = 770, kCloseY = 6, kButtonW = 24;
constexpr int kWorldX = 700, kWorldY = 566, kWorldW = 90, kWorldH = 24;
constexpr int kTipsX = 15, kTipsY = 14, kTipsW = 40, kTipsH = 20;
// The coordinate boxes (X, Y) and the query button.
constexpr int kBoxX[2] = {61, 122}, kBoxY = 525, kBoxW = 26, kBoxH = 12;
constexpr int kQueryX = 160, kQueryY = 521, kQueryW = 70, kQueryH = 20;
// Numbers compared with a region's num in Draw; a match picks the second dollop_ picture instead
// of the first.
const int kSpecialRegions[] = {101, 104, 109, 801, 803, 402, 902};

// Tests a square of 7 by 7 cells, not a circle: (10, 10) and (13, 7) are near each other, (10, 10)
// and (14, 10) are not.
bool Within3(int ax, int ay, int bx, int by) { return std::abs(ax - bx) <= 3 && std::abs(ay - by) <= 3; }

int HeroMapId() { return g_HeroData != nullptr ? g_HeroData->mapNumber : -1; }

// The frame number may grow without limit because it is wrapped here: frame 10 of an 8-frame
// animation draws frame 2. The count is tested first, as a zero would make the modulo divide by
// zero. The sprite's own offset is subtracted from the point.
void DrawFrameOf(WCanvas* canvas, const TcaAnimation& a, int frame, int x, int y) {
    if (a.frameCount <= 0) return;
    if (FrameSprite* s = a.Frame(frame % a.frameCount)) canvas->SetPos(x - s->GetX(), y - s->GetY())->Draw(s, kDrawNormal);
}

void WorldMapDrawImage(WCanvas* canvas, const TcbImage& image, int x, int y) {
    if (image.IsLoaded()) canvas->SetPos(x, y)->Draw(&image.sprite, kDrawNormal);
}

}  // namespace

WorldMapWnd::WorldMapWnd(const WindowContext& context)
    : GameWindowBase(0, 0, WCanvas::kViewWidth, WCanvas::kViewHeight), context_(context) {
    movable = 0;
    files.Load();
    // The pack stays open across the loads below, and the flag makes sure it is closed again only
    // if this open succeeded. The loads run either way.
    const bool open = WFile::OpenOptionalDataFile("menu/worldmap.dat") == 0;
    back_.Load("menu/worldmap/back.tcb");
    autogo_.Load("menu/worldmap/autogo.tcb");
    close_.Load("menu/worldmap/close.tcb");
    worldButton_.Load("menu/worldmap/world.tcb");
    dollop_[0].Load("menu/worldmap/dollop0.tcb");
    dollop_[1].Load("menu/worldmap/dollop1.tcb");
    charpos_.Load("menu/worldmap/charpos.tca");
    selFlag_.Load("menu/worldmap/sel_flag.tca");
    xypos_.Load("menu/worldmap/xypos.tca");
    labelLeft_.Load("menu/worldmap/left.tcb");
    labelMid_.Load("menu/worldmap/med.tcb");
    labelRight_.Load("menu/worldmap/right.tcb");
    if (open) WFile::CloseDataFile("menu/worldmap.dat");
    // Pets and party members wear their minimap pictures.
    const bool mainOpen = WFile::OpenOptionalDataFile("menu/main.dat") == 0;
    petMark_.Load("menu/main/map/pink.tcb");
    mateMark_.Load("menu/main/map/matepos.tcb");
    // The minimap's marks: the jump point for kind 0, the first NPC mark for the others.
    markIcons_[0].Load("menu/main/map/jmppos.tcb");
    markIcons_[1].Load("menu/main/map/npcpos_1.tcb");
    if (mainOpen) WFile::CloseDataFile("menu/main.dat");
    // One 8 by 20 tile serves as the dark backing of all text plates; DrawPlate and DrawTips
    // repeat it sideways to reach the width they need.
    plate_.Create(8, 20);
    plate_.Clear(Rgb565(20, 16, 10));
}

WorldMapWnd::~WorldMapWnd() = default;

WorldMap& WorldMapWnd::Navigation() const { return context_.panels().Navigation(); }

const TeamRoster& WorldMapWnd::Roster() const { return context_.panels().Roster(); }

// Pet positions are cells of the hero's own map, so the list is empty unless that map is the one
// on view.
std::vector<MapMate> WorldMapWnd::PetsShown() const {
    const WorldMapSubMap* m = ShownSubMap();
    if (m == nullptr || g_HeroData == nullptr || HeroMapId() != m->num) return {};
    return OwnPetsOnMap(*g_HeroData);
}

// Needs the hero on the shown map, as PetsShown does. Both Draw and the hover text use this list,
// so a mate that can be pointed at is also one that is drawn.
std::vector<MapMate> WorldMapWnd::PartyShown() const {
    const WorldMapSubMap* m = ShownSubMap();
    if (m == nullptr || HeroMapId() != m->num) return {};
    return PartyOnMap(Roster(), context_.panels().OwnPlayerNumber(), m->num, CurrentBranding().partyOnMemberMapOnly);
}

// The hero's flag hides markers just on the map the hero stands on; other maps opened in the
// window keep theirs.
bool WorldMapWnd::MarkersHidden() const {
    const WorldMapSubMap* m = ShownSubMap();
    return m != nullptr && g_HeroData != nullptr && g_HeroData->markersHidden != 0 && HeroMapId() == m->num;
}

// GetKeyState sets the high bit while a key is held, which makes the returned short negative. So
// this is true as long as Alt is down.
bool WorldMapWnd::NamesShown() { return GetKeyState(VK_MENU) < 0; }

// Acts only on a change of state, so repeated calls with the same value neither reload the map nor
// play the sound again.
void WorldMapWnd::Show(bool on) {
    if (on && shown == 0) Open(false);
    if (!on && shown != 0) Close();
}

// The click timer is cancelled so that a marker click still waiting for its double-click time does
// not start a walk after the reset. The route is left alone; ResetPath clears that as well.
int WorldMapWnd::Reset(int) {
    if (shown != 0) Close();
    timers.Cancel(kClickTimer);
    tipsExpanded = 0;
    return 1;
}

// With keepView the last view and selection stay as they are. Otherwise the window opens on the
// hero's map, and if that cannot be shown mapView keeps its value, which Close has left at zero.
void WorldMapWnd::Open(bool keepView) {
    shown = 1;
    dirty = 1;
    if (!keepView) {
        ShowMap(HeroMapId());
        SelectCurrentRegion();
    }
    PlaySoundEffect(2010);
}

void WorldMapWnd::Close() {
    if (mapView != 0) {
        // BackToRegion must run before selectedRegion is cleared, because it copies that value
        // into zoomRegion.
        BackToRegion();
        selectedRegion = -1;
    }
    shown = 0;
    ReleaseInputFocus();
    PlaySoundEffect(2011);
}

void WorldMapWnd::ResetPath() {
    if (shown != 0) Close();
    timers.Cancel(kClickTimer);
    WorldMap& nav = Navigation();
    nav.CancelSearch();
    nav.DropRoute();
    std::memset(nav.route, 0, sizeof nav.route);
    tipsExpanded = 0;
}

// heroRegion is the fallback that BackToRegion zooms to when no region is selected.
void WorldMapWnd::SelectCurrentRegion() { heroRegion = files.RegionOfMap(HeroMapId()); }

// The common gate for everything that needs a map: it returns null in the world view and for any
// index out of range. The pointer leads into files.subMaps, so it must not be kept across a reload
// of that list.
const WorldMapSubMap* WorldMapWnd::ShownSubMap() const {
    if (mapView == 0 || selectedRegion < 0 || selectedRegion >= WorldMapFiles::kRegions) return nullptr;
    const auto& list = files.subMaps[selectedRegion];
    if (selectedSubMap < 0 || selectedSubMap >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<size_t>(selectedSubMap)];
}

// The 1 by 1 fallback just gives callers a value to hold. Code that converts coordinates checks
// ShownSubMap first.
MapViewGeometry WorldMapWnd::Geometry() const {
    const WorldMapSubMap* m = ShownSubMap();
    return m != nullptr ? MapViewGeometry::For(m->width, m->height) : MapViewGeometry::For(1, 1);
}

// Loads a map's data without switching the view; ShowMap sets mapView after this succeeds. The
// tips come last, so a map whose picture fails to load does not replace the tips in memory.
bool WorldMapWnd::SelectMap(int mapId) {
    int region, index;
    if (!files.FindMapRecord(mapId, &region, &index)) return false;
    selectedRegion = region;
    zoomRegion = -1;
    if (!LoadMapView(region, index)) return false;
    LoadMapTips(region, index);
    return true;
}

bool WorldMapWnd::ShowMap(int mapId) {
    if (!SelectMap(mapId)) return false;
    mapView = 1;
    dirty = 1;
    return true;
}

// Matches by prefix: "East" finds a map called "East Gate". The first hit in region order wins,
// and an empty text finds nothing, since a length of zero would otherwise match every name.
bool WorldMapWnd::ShowMapByName(const char* text) {
    const size_t n = std::strlen(text);
    for (int r = 0; r < WorldMapFiles::kRegions; ++r)
        for (const WorldMapSubMap& m : files.subMaps[r])
            if (n > 0 && std::strncmp(m.name, text, n) == 0) return ShowMap(m.num);
    return false;
}

void WorldMapWnd::BackToRegion() {
    mapView = 0;
    // Going back leaves the region of the last map zoomed, so its maps can be clicked directly.
    // Click and OnRButtonDown rely on this.
    zoomRegion = selectedRegion >= 0 ? selectedRegion : heroRegion;
    selectedSubMap = -1;
    dirty = 1;
}

bool WorldMapWnd::LoadMapView(int region, int index) {
    const WorldMapSubMap& m = files.subMaps[region][static_cast<size_t>(index)];
    // The picture is kept between calls and read again only when another map is wanted. Numbers
    // are padded to four digits, so map 101 loads "menu/worldmap/map/0101.tcb".
    if (mapPictureId_ != m.num) {
        char path[40];
        std::snprintf(path, sizeof path, "menu/worldmap/map/%04d.tcb", m.num);
        const bool open = WFile::OpenOptionalDataFile("menu/worldmap.dat") == 0;
        const int result = mapPicture_.Load(path);
        if (open) WFile::CloseDataFile("menu/worldmap.dat");
        // A failed load stores -1, so the next request for this map tries the file again instead
        // of taking the old picture for it.
        mapPictureId_ = result == 0 ? m.num : -1;
    }
    if (mapPictureId_ != m.num) {
        selectedSubMap = -1;
        return false;
    }
    selectedSubMap = index;
    // What the cursor pointed at belonged to the map shown before.
    hoverX = hoverY = -1;
    hoverText[0] = 0;
    queryPointX = queryPointY = -1;
    LoadAreaGrid(region, index);
    // AddMarker appends, so the count must be reset before the new map's markers are added, or
    // those of the previous map would stay in front of them.
    markerCount = 0;
    char pack[32], member[40];
    std::snprintf(pack, sizeof pack, "map/%04d.dat", m.num);
    std::snprintf(member, sizeof member, "map/%04d/%04d.pos", m.num, m.num);
    const std::vector<uint8_t> pos = ReadPackMember(pack, member, 65535);
    WorldMapMarker read[WorldMapFiles::kMarkers];
    const int n = ParseMarkers(reinterpret_cast<const char*>(pos.data()), pos.size(), read, WorldMapFiles::kMarkers);
    for (int i = 0; i < n; ++i) AddMarker(read[i].kind, read[i].x, read[i].y, read[i].name, read[i].extra);
    return true;
}

// Keeps the grids of the last few loaded maps. A hit only moves shownGrid; a miss overwrites the
// entry at nextGrid, which goes round the kGridCache entries in load order, regardless of how
// recently an entry was used.
void WorldMapWnd::LoadAreaGrid(int region, int index) {
    const int key = region * 10 + index;
    for (int i = 0; i < kGridCache; ++i) {
        if (grids[i].key == key) {
            shownGrid = i;
            return;
        }
    }
    AreaGridCache& g = grids[nextGrid];
    shownGrid = nextGrid;
    nextGrid = (nextGrid + 1) % kGridCache;
    g.key = key;
    const WorldMapSubMap& m = files.subMaps[region][static_cast<size_t>(index)];
    char pack[32], member[40];
    std::snprintf(pack, sizeof pack, "map/%04d.dat", m.num);
    std::snprintf(member, sizeof member, "map/%04d/%04d.are", m.num, m.num);
    const std::vector<uint8_t> are =
        ReadPackMember(pack, member, static_cast<size_t>(AreaGridCache::kW) * AreaGridCache::kH);
    FillAreaGrid(are.data(), are.size(), m.width, m.height, &g);
    std::snprintf(member, sizeof member, "map/%04d/%04d.co", m.num, m.num);
    const std::vector<uint8_t> co = ReadPackMember(pack, member, 65535);
    SectionFile names;
    if (!co.empty()) names.LoadText(reinterpret_cast<const char*>(co.data()), co.size());
    for (int k = 0; k < 20; ++k) {
        char key[4];
        std::snprintf(key, sizeof key, "%d", k + 1);
        // The entry may still hold another map's names, so each is emptied before the lookup. Keys
        // count from 1 and slots from 0: key "1" goes to names[0], key "20" to names[19].
        g.names[k][0] = 0;
        names.GetValue("area", key, g.names[k], sizeof g.names[k]);
    }
}

void WorldMapWnd::LoadMapTips(int region, int index) {
    const WorldMapSubMap& m = files.subMaps[region][static_cast<size_t>(index)];
    char member[32];
    std::snprintf(member, sizeof member, "map/tips/%04d.txt", m.num);
    const std::vector<uint8_t> text = ReadPackMember("map/tips.dat", member, 65535);
    CopyTips(reinterpret_cast<const char*>(text.data()), text.size(), tips, sizeof tips);
    // Counts lines, not line ends: "a\nb" and "a\nb\n" both give 2, because a line end right
    // before the terminator adds nothing. Empty tips give 0.
    tipsLines = tips[0] != 0 ? 1 : 0;
    for (const char* p = tips; *p != 0; ++p)
        if (*p == '\n' && p[1] != 0) ++tipsLines;
    // Starting with one visible line in the expanded state makes DrawTips unroll the rest, one
    // line per draw.
    tipsShown = 1;
    tipsExpanded = 1;
}

void WorldMapWnd::AddMarker(int kind, int x, int y, const char* name, const char* extra) {
    // Markers beyond the array's capacity are dropped silently, so the earliest ones in the file
    // are kept.
    if (markerCount >= WorldMapFiles::kMarkers) return;
    WorldMapMarker& m = markers[markerCount++];
    m.kind = kind;
    m.x = x;
    m.y = y;
    CopyGbkText(m.name, sizeof m.name, name);
    CopyGbkText(m.extra, sizeof m.extra, extra);
}

// Returns the first marker in list order within three cells on both axes, not the closest one, or
// -1 if there is none.
int WorldMapWnd::MarkerNear(int x, int y, bool kindZeroOnly) const {
    for (int i = 0; i < markerCount; ++i) {
        if (kindZeroOnly && markers[i].kind != 0) continue;
        if (Within3(markers[i].x, markers[i].y, x, y)) return i;
    }
    return -1;
}

// ---- input ----

int WorldMapWnd::OnLButtonDown(uint32_t, PackedPoint point) {
    Click(PackedX(point), PackedY(point));
    return 1;
}

int WorldMapWnd::OnLButtonUp(uint32_t, PackedPoint) {
    // Ends the hold that Click starts when a press lands on the map. It is released on every
    // button-up, also after presses that never set it.
    context_.panels().HoldLeftWalk(false);
    return 1;
}

// Tests run from the fixed controls to the map itself, and the first hit ends the handling. A
// button lying over the map therefore never starts a walk, and new controls belong before the cell
// lookup.
void WorldMapWnd::Click(int x, int y) {
    if (x >= kCloseX && x < kCloseX + kButtonW && y >= kCloseY && y < kCloseY + kButtonW) {
        Close();
        return;
    }
    if (mapView == 0) {
        // Back from a map the region stays zoomed: a click on one of its maps shows that
        // map, any other click is a click on the world.
        if (zoomRegion >= 0 && zoomRegion < WorldMapFiles::kRegions) {
            for (const WorldMapSubMap& sub : files.subMaps[zoomRegion]) {
                if (!sub.rect.Contains(x, y)) continue;
                if (ShowMap(sub.num)) {
                    PlaySoundEffect(2010);
                    return;
                }
                // Reached when the map under the pointer could not be shown; the click then falls
                // through to the region test below.
                break;
            }
            zoomRegion = -1;
        }
        for (int r = 0; r < files.RegionCount(); ++r) {
            if (!files.regions[r].Contains(x, y)) continue;
            // A region's num doubles as the number of the map that opens for it.
            if (ShowMap(files.regions[r].num)) PlaySoundEffect(2010);
            return;
        }
        return;
    }
    if (x >= kWorldX && x < kWorldX + kWorldW && y >= kWorldY && y < kWorldY + kWorldH) {
        BackToRegion();
        return;
    }
    for (int box = 0; box < 2; ++box) {
        if (x >= kBoxX[box] && x < kBoxX[box] + kBoxW && y >= kBoxY && y < kBoxY + kBoxH) {
            queryFocus = box;
            return;
        }
    }
    if (x >= kQueryX && x < kQueryX + kQueryW && y >= kQueryY && y < kQueryY + kQueryH) {
        QueryCoordinates();
        return;
    }
    if (tips[0] != 0 && x >= kTipsX && x < kTipsX + kTipsW && y >= kTipsY && y < kTipsY + kTipsH) {
        tipsExpanded = tipsExpanded != 0 ? 0 : 1;
        dirty = 1;
        return;
    }
    if (ShownSubMap() == nullptr) return;
    int cx, cy;
    Geometry().ScreenToCell(x, y, &cx, &cy);
    if (cx != -1) {
        // Only kind 0 markers take a click of their own, since a double click on them leads to
        // another map. Near other markers the click is an ordinary walk.
        const int marker = MarkerNear(cx, cy, true);
        if (marker >= 0) {
            MarkerClick(marker, cx, cy);
            return;
        }
    }
    if (cx == -1 && cy == -1) return;
    context_.panels().HoldLeftWalk(true);
    WorldMap& nav = Navigation();
    // A click during a running path search only stops it: destination and route are cleared and no
    // new walk starts from this click. The notice is left out while auto-fight runs.
    if (nav.searchFlag.load(std::memory_order_acquire)) {
        if (!AutoFightRunning()) TimedNotice("寻路中止");
        nav.CancelSearch();
        nav.destMap = nav.destX = nav.destY = -1;
        std::memset(nav.route, 0, sizeof nav.route);
        return;
    }
    WalkTo(cx, cy);
}

// Checks for a shown map again because Tick calls it after a delay, when the view may already have
// gone back to the regions.
void WorldMapWnd::WalkTo(int x, int y) {
    if (const WorldMapSubMap* m = ShownSubMap()) context_.panels().NavigateTo(m->num, x, y);
}

// The first click is only remembered and the timer started; if nothing follows, Tick walks there.
// A second click on the same marker in time drops the route and opens the map whose name starts
// with the marker's. A click on a different marker replaces the waiting one, so the earlier walk
// never happens.
void WorldMapWnd::MarkerClick(int marker, int cellX, int cellY) {
    const uint32_t now = timeGetTime();
    // Unsigned subtraction stays right when timeGetTime wraps to zero: from 0xFFFFFFF0 to
    // 0x00000020 gives 48 ms. A second click under 10 ms does not count as a double click and
    // restarts the wait.
    const uint32_t since = now - clickTime;
    if (timers.Running(kClickTimer) && clickMarker == marker && since >= 10 && since <= kDoubleClickMs) {
        timers.Cancel(kClickTimer);
        clickMarker = -1;
        char name[40];
        CopyGbkText(name, sizeof name, markers[marker].name);
        WorldMap& nav = Navigation();
        nav.CancelSearch();
        nav.DropRoute();
        std::memset(nav.route, 0, sizeof nav.route);
        nav.restartFlag = false;
        ShowMapByName(name);
        return;
    }
    clickTime = now;
    clickMarker = marker;
    clickX = cellX;
    clickY = cellY;
    timers.Start(kClickTimer, kDoubleClickMs);
}

void WorldMapWnd::QueryCoordinates() {
    if (ShownSubMap() == nullptr) return;
    // What is typed counts, Enter or not.
    queryX = queryText[0][0] != 0 ? std::atoi(queryText[0]) : -1;
    queryY = queryText[1][0] != 0 ? std::atoi(queryText[1]) : -1;
    if (queryX < 0 || queryX > 999 || queryY < 0 || queryY > 999) {
        // Bad or empty input also removes the point of an earlier query, as Draw shows it only
        // while queryPointX is not negative. An empty box counts as -1 and so ends up here.
        queryPointX = queryPointY = -1;
        TimedNotice("坐标超出范围！");
        return;
    }
    Geometry().CellToScreen(queryX, queryY, &queryPointX, &queryPointY);
}

// Fires once the double-click time has passed without a second click, and carries out the single
// click as a walk to the remembered cell.
void WorldMapWnd::Tick() {
    if (!timers.Fire(kClickTimer)) return;
    clickMarker = -1;
    WalkTo(clickX, clickY);
}

int WorldMapWnd::OnMouseMove(uint32_t, PackedPoint point) {
    const int x = PackedX(point), y = PackedY(point);
    mouseX = x;
    mouseY = y;
    if (mapView == 0) {
        int hover = -1;
        for (int r = 0; r < files.RegionCount() && hover < 0; ++r)
            if (files.regions[r].Contains(x, y)) hover = r;
        // A redraw is requested only when the pointer enters or leaves a region, not on each move
        // inside one.
        if (hover != hoverRegion) dirty = 1;
        hoverRegion = hover;
        hoverSubMap = -1;
        if (zoomRegion >= 0) {
            hoverSubMap = -1;
            const auto& list = files.subMaps[zoomRegion];
            for (size_t i = 0; i < list.size(); ++i) {
                if (list[i].rect.Contains(x, y)) {
                    hoverSubMap = static_cast<int>(i);
                    break;
                }
            }
        }
        return 1;
    }
    hoverRegion = hoverSubMap = -1;
    hoverText[0] = 0;
    if (ShownSubMap() == nullptr) return 1;
    Geometry().ScreenToCell(x, y, &hoverX, &hoverY);
    if (hoverX < 0) return 1;
    const std::vector<MapMate> party = PartyShown();
    // Party members come before markers and before the MarkersHidden test, so their names still
    // appear where markers are hidden.
    if (const MapMate* mate = MateNear(party, hoverX, hoverY)) {
        CopyGbkText(hoverText, sizeof hoverText, mate->name);
        return 1;
    }
    if (MarkersHidden()) return 1;
    for (int i = 0; i < markerCount; ++i) {
        const WorldMapMarker& m = markers[i];
        if (!Within3(m.x, m.y, hoverX, hoverY)) continue;
        // A kind 0 marker wins even if another kind comes earlier in the list: it overwrites the
        // text and ends the search. Among other kinds the first near one keeps its name.
        if (m.kind == 0) {
            CopyGbkText(hoverText, sizeof hoverText, m.extra[0] != 0 ? m.extra : m.name);
            break;
        }
        if (hoverText[0] == 0) CopyGbkText(hoverText, 20, m.name);
    }
    return 1;
}

// Steps back one level per click. From a map the first click returns to its zoomed region, the
// second drops the zoom, and the third closes the window.
int WorldMapWnd::OnRButtonDown(uint32_t, PackedPoint) {
    if (mapView != 0) {
        BackToRegion();
    } else if (zoomRegion >= 0 && zoomRegion == selectedRegion) {
        zoomRegion = -1;
    } else {
        Close();
    }
    return 1;
}

// Escape leaves a map for the world view, and from there closes the window without the extra step
// of dropping the zoom that the right button has.
int WorldMapWnd::OnKey(uint32_t key, uint32_t) {
    if (key == 27) {
        if (mapView != 0)
            BackToRegion();
        else
            Close();
    }
    return 0;
}

int WorldMapWnd::OnChar(uint32_t ch) {
    // While a box has the focus it takes all characters, so D and M cannot close the window in the
    // middle of typing. Just digits are accepted, up to the buffer size less its terminator.
    if (queryFocus == 0 || queryFocus == 1) {
        char* text = queryText[queryFocus];
        const size_t n = std::strlen(text);
        if (ch >= '0' && ch <= '9' && n < sizeof queryText[0] - 1) {
            text[n] = static_cast<char>(ch);
            text[n + 1] = 0;
        } else if (ch == 8 && n > 0) {
            text[n - 1] = 0;
        } else if (ch == 13) {
            // Enter stores the box's value; X hands the keyboard on to Y, Y gives it back.
            const int value = text[0] != 0 ? std::atoi(text) : -1;
            if (queryFocus == 0) {
                queryX = value;
                queryFocus = 1;
            } else {
                queryY = value;
                queryFocus = -1;
                ReleaseInputFocus();
            }
        }
        return 1;
    }
    // D toggles the window, M only closes it.
    if (ch == 'D' || ch == 'd') {
        if (shown != 0)
            Close();
        else
            Open(false);
    } else if (ch == 'M' || ch == 'm') {
        if (shown != 0) Close();
    }
    return 1;
}

// ---- drawing (front first: what is drawn first lies in front) ----

void WorldMapWnd::DrawPlate(WCanvas* canvas, const char* text, int x, int y) {
    if (text[0] == 0) return;
    const int width = static_cast<int>(std::strlen(text)) * 7 + 8;
    if (g_AppFonts != nullptr) DrawColorText14(canvas, *g_AppFonts, x + 4, y + 2, text, 0xFFFFFF, 0, false);
    // plate_ is shared with DrawTips, which uses another value, so each sets its own before
    // drawing.
    plate_.SetUserData(170);
    // The plate is as wide as the text, in 8-px pieces.
    for (int at = 0; at < width; at += 8) canvas->SetPos(x + at, y)->Draw(&plate_, kDrawAlpha);
}

void WorldMapWnd::DrawLabel(WCanvas* canvas, const char* text, int x, int y) {
    char name[10];
    CopyGbkText(name, sizeof name, text);
    const int leftW = labelLeft_.IsLoaded() ? labelLeft_.width : 0;
    // Rounds up to whole 12-px middle pieces: 8 bytes need 56 px, (56 + 11) / 12 gives 5 pieces or
    // 60 px. The name is cut to fit 10 bytes with its terminator first, which bounds the label's
    // length.
    const int pieces = (static_cast<int>(std::strlen(name)) * 7 + 11) / 12;
    if (g_AppFonts != nullptr) DrawColorText14(canvas, *g_AppFonts, x + leftW, y + 3, name, 0xFFFFFF, 0, false);
    for (TcbImage* piece : {&labelLeft_, &labelMid_, &labelRight_}) piece->sprite.SetUserData(170);
    if (labelLeft_.IsLoaded()) canvas->SetPos(x, y)->Draw(&labelLeft_.sprite, kDrawAlpha);
    for (int k = 0; k < pieces && labelMid_.IsLoaded(); ++k)
        canvas->SetPos(x + leftW + 12 * k, y)->Draw(&labelMid_.sprite, kDrawAlpha);
    if (labelRight_.IsLoaded()) canvas->SetPos(x + leftW + 12 * pieces, y)->Draw(&labelRight_.sprite, kDrawAlpha);
}

namespace {

// One run of the tips: its text (cut to 255 bytes), colour and font, and where the markup
// after it goes on. A coloured run is "<#" colour "," font "," text "#".
struct TipsRun {
    char text[256];
    uint32_t colour;
    bool big;
    const char* next;
};

// Must not be called on a line end or the terminator; both callers handle those first. Every call
// moves next forward, which is what ends their loops.
TipsRun NextTipsRun(const char* p) {
    TipsRun run{{}, 0xFFFFFF, false, p};
    const char* start = p;
    if (p[0] == '<' && p[1] == '#') {
        unsigned colour = 0;
        int font = 0;
        const char* comma1 = std::strchr(p, ',');
        const char* comma2 = comma1 != nullptr ? std::strchr(comma1 + 1, ',') : nullptr;
        // All parts of the markup must parse: "<#FF0000,1,Boss#" gives red, the big font and the
        // text "Boss". Anything malformed falls through and is shown as plain text.
        if (comma2 != nullptr && std::sscanf(p + 2, "%6x", &colour) == 1 && std::sscanf(comma1 + 1, "%3d", &font) == 1) {
            run.colour = colour;
            run.big = font != 0;
            start = comma2 + 1;
            const char* end = start;
            while (*end != 0 && *end != '#' && *end != '\n') ++end;
            std::snprintf(run.text, sizeof run.text, "%.*s", static_cast<int>(std::min<size_t>(end - start, 255)), start);
            // A run without its closing # stops at the line end or terminator and leaves it
            // unread, so the caller still counts the line.
            run.next = *end == '#' ? end + 1 : end;
            return run;
        }
    }
    // A plain run: at least its first character, up to a line end or a coloured run; a
    // double-byte character is never split.
    const char* end = start;
    do {
        // The test of end[1] keeps a lone lead byte at the very end from stepping over the
        // terminator.
        end += static_cast<uint8_t>(*end) >= 0x80 && end[1] != 0 ? 2 : 1;
    } while (*end != 0 && *end != '\n' && !(end[0] == '<' && end[1] == '#'));
    std::snprintf(run.text, sizeof run.text, "%.*s", static_cast<int>(std::min<size_t>(end - start, 255)), start);
    run.next = end;
    return run;
}

}  // namespace

// Takes the widest of all lines, including those still rolled up, so the backing keeps its width
// while the tips unroll. Bytes count 9 px in the big font and 7 in the small: three small and two
// big make 39.
int WorldMapWnd::MeasureTips() const {
    int widest = 0, width = 0;
    for (const char* p = tips; *p != 0;) {
        if (*p == '\n') {
            width = 0;
            ++p;
            continue;
        }
        const TipsRun run = NextTipsRun(p);
        width += static_cast<int>(std::strlen(run.text)) * (run.big ? 9 : 7);
        widest = std::max(widest, width);
        p = run.next;
    }
    return widest;
}

void WorldMapWnd::DrawTips(WCanvas* canvas, int x, int y) {
    // Moves one line per draw towards the wanted state. Collapsing stops at one line, so the first
    // line of the tips stays visible.
    if (tipsExpanded != 0 && tipsShown < tipsLines) ++tipsShown;
    if (tipsExpanded == 0 && tipsShown > 1) --tipsShown;
    int line = 0, px = x;
    for (const char* p = tips; *p != 0 && line < tipsShown;) {
        if (*p == '\n') {
            ++line;
            px = x;
            ++p;
            continue;
        }
        const TipsRun run = NextTipsRun(p);
        const int ly = y + 4 + line * 18;
        if (g_AppFonts != nullptr) {
            TextPen pen = run.big ? DrawColorText18(canvas, *g_AppFonts, px, ly, run.text, run.colour, 0)
                                  : DrawColorText14(canvas, *g_AppFonts, px, ly, run.text, run.colour, 0, false);
            // The shadow lies behind: drawn after the text.
            if (run.colour != 0xFFFFFF || run.big) {
                if (run.big)
                    DrawColorText18(canvas, *g_AppFonts, px + 1, ly + 1, run.text, 0x000001, 0);
                else
                    DrawColorText14(canvas, *g_AppFonts, px + 1, ly + 1, run.text, 0x000001, 0, false);
            }
            // The next run on this line starts where the pen stopped. The shadow's own pen is
            // ignored, or its 1-px shift would add up.
            px = pen.x;
        }
        p = run.next;
    }
    const int width = MeasureTips() + 16;
    // The backing comes after all the text, since later draws lie behind.
    plate_.SetUserData(150);
    for (int row = 0; row < tipsShown; ++row)
        for (int at = 0; at < width; at += 8) canvas->SetPos(x - 4 + at, y + row * 18)->Draw(&plate_, kDrawAlpha);
}

// Kinds outside 0 to 11 have no icon. The picture is centred on the given point.
void WorldMapWnd::DrawMarkerDot(WCanvas* canvas, int kind, int x, int y) {
    if (kind < 0 || kind > 11) return;
    const TcbImage& icon = markIcons_[kind == 0 ? 0 : 1];
    WorldMapDrawImage(canvas, icon, x - icon.width / 2, y - icon.height / 2);
}

void WorldMapWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr || shown == 0) return;
    // Resolves a waiting marker click before anything is painted. As this comes after the shown
    // test, a hidden window does not fire the click from here.
    Tick();
    const int ox = canvas->GetViewX(), oy = canvas->GetViewY();
    // The animation advances one frame every third draw. animFrame_ only grows; DrawFrameOf wraps
    // it for each animation.
    if (++animDraws_ >= 3) {
        animDraws_ = 0;
        ++animFrame_;
    }
    canvas->Change();
    WorldMapDrawImage(canvas, close_, ox + kCloseX, oy + kCloseY);
    const int heroMap = HeroMapId();
    if (mapView == 0) {
        // Only the region under the pointer shows its name and icon.
        if (hoverRegion >= 0 && hoverRegion < files.RegionCount()) {
            const WorldMapRegion& r = files.regions[hoverRegion];
            DrawLabel(canvas, r.name, ox + r.labelX, oy + r.labelY);
            bool special = false;
            for (int n : kSpecialRegions) special = special || n == r.num;
            WorldMapDrawImage(canvas, dollop_[special ? 1 : 0], ox + r.x, oy + r.y);
        }
        for (int r = 0; r < files.RegionCount(); ++r) {
            const WorldMapRegion& region = files.regions[r];
            // The hero's mark appears here only if the hero's map number equals a region's num; on
            // other maps of a region no mark is drawn.
            if (region.num == heroMap) DrawFrameOf(canvas, charpos_, animFrame_, ox + region.x + 15, oy + region.y + 19);
        }
        WorldMapDrawImage(canvas, back_, ox, oy);
        return;
    }
    const WorldMapSubMap* m = ShownSubMap();
    if (m == nullptr) {
        WorldMapDrawImage(canvas, back_, ox, oy);
        return;
    }
    const MapViewGeometry g = Geometry();
    const bool names = NamesShown();
    // Holding Alt shows marker names on the map itself, so the hover plate is left out then.
    if (hoverText[0] != 0 && !names) DrawPlate(canvas, hoverText, ox + mouseX + 20, oy + mouseY + 20);
    if (hoverX >= 0) {
        DrawPlate(canvas, m->name, ox + 660, oy + 7);
        if (shownGrid >= 0) {
            const int area = grids[shownGrid].Area(hoverX, hoverY);
            // Area numbers start at 1 and index names from 0; a cell with any number outside 1 to
            // 20 gets no area plate.
            if (area >= 1 && area <= 20) DrawPlate(canvas, grids[shownGrid].names[area - 1], ox + 660, oy + 34);
        }
        char cell[16];
        std::snprintf(cell, sizeof cell, "%03d, %03d", hoverX, hoverY);
        DrawPlate(canvas, cell, ox + 660, oy + 61);
    }
    if (tips[0] != 0) {
        DrawPlate(canvas, tipsExpanded != 0 ? "提示▲" : "提示▼", ox + kTipsX, oy + kTipsY);
        DrawTips(canvas, ox + kTipsX, oy + kTipsY + 24);
    }
    WorldMapDrawImage(canvas, worldButton_, ox + kWorldX, oy + kWorldY);
    if (queryPointX >= 0) DrawFrameOf(canvas, xypos_, animFrame_, ox + queryPointX, oy + queryPointY);
    DrawPlate(canvas, "查询坐标", ox + kQueryX, oy + kQueryY);
    for (int box = 0; box < 2; ++box) {
        char shown[8];
        std::snprintf(shown, sizeof shown, "%s%s", queryText[box], queryFocus == box ? "_" : "");
        // A blank stands in for an empty box, because DrawPlate skips empty text and the box would
        // vanish. The plate is 20 px high and the clickable box 12, so 4 px up centres one on the
        // other.
        DrawPlate(canvas, shown[0] != 0 ? shown : " ", ox + kBoxX[box], oy + kBoxY - 4);
    }
    DrawPlate(canvas, "X", ox + kBoxX[0] - 14, oy + kBoxY - 4);
    DrawPlate(canvas, "Y", ox + kBoxX[1] - 14, oy + kBoxY - 4);
    int px, py;
    if (heroMap == m->num) {
        if (OwnPerson != nullptr) {
            g.CellToScreen(OwnPerson->x, OwnPerson->y, &px, &py);
            DrawFrameOf(canvas, charpos_, animFrame_, ox + px, oy + py);
        }
        if (g_HeroData != nullptr) {
            for (const PositionMarker& mark : g_HeroData->markers12) {
                // An id of 0 marks an unused slot.
                if (mark.id == 0) continue;
                g.CellToScreen(mark.x, mark.y, &px, &py);
                DrawFrameOf(canvas, selFlag_, animFrame_, ox + px, oy + py);
            }
        }
        for (const MapMate& pet : PetsShown()) {
            g.CellToScreen(pet.x, pet.y, &px, &py);
            if (petMark_.IsLoaded()) WorldMapDrawImage(canvas, petMark_, ox + px - petMark_.width / 2, oy + py - petMark_.height / 2);
        }
        for (const MapMate& mate : PartyShown()) {
            g.CellToScreen(mate.x, mate.y, &px, &py);
            if (mateMark_.IsLoaded()) WorldMapDrawImage(canvas, mateMark_, ox + px - mateMark_.width / 2, oy + py - mateMark_.height / 2);
        }
    }
    // Not tied to the hero's map: the destination shows on whichever map it lies. The icon stands
    // with its bottom centre on the cell.
    if (const WorldMap& nav = Navigation(); nav.destMap == m->num && autogo_.IsLoaded()) {
        g.CellToScreen(nav.destX, nav.destY, &px, &py);
        WorldMapDrawImage(canvas, autogo_, ox + px - autogo_.width / 2, oy + py - autogo_.height);
    }
    for (int i = 0; i < markerCount && !MarkersHidden(); ++i) {
        const WorldMapMarker& mk = markers[i];
        g.CellToScreen(mk.x, mk.y, &px, &py);
        // Kind 0 names are always written, kinds 1 to 10 only while Alt is held, and kind 11 gets
        // its dot but no name.
        if (mk.kind == 0 || (names && mk.kind >= 1 && mk.kind <= 10)) DrawPlate(canvas, mk.name, ox + px + 6, oy + py - 10);
        DrawMarkerDot(canvas, mk.kind, ox + px, oy + py);
    }
    // The map picture and then the frame come last so that all marks lie in front of them; moving
    // either up would cover what is drawn after it.
    WorldMapDrawImage(canvas, mapPicture_, ox, oy + g.top);
    WorldMapDrawImage(canvas, back_, ox, oy);
}
