#pragma once
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "game/mapmates.h"
#include "engine/wbitmap.h"
#include "game/gamewindowtable.h"
#include "platform/timers.h"
#include "ui/gamewindow.h"
#include "world/worldmapfiles.h"

class TeamRoster;
class WorldMap;

// The world map: a full-screen overlay with the region view (the world picture and its
// regions) and the map view (one map's picture with the hero, the position marks, the
// map's markers, the area under the cursor and the navigation flag). A click on the map
// view walks the hero there through the game screen's navigation. It is not stacked with
// the other windows: the game screen gives it every event first while it is shown and
// draws it in front of everything.
class WorldMapWnd final : public GameWindowBase {
public:
    static constexpr int kClickTimer = 16;
    static constexpr uint32_t kDoubleClickMs = 500;
    static constexpr int kGridCache = 40;
    // What the grids can hold: every one filled, at the fixed size of a grid.
    static constexpr size_t kGridBudget = kGridCache * AreaGridCache::kAreaBytes;

    explicit WorldMapWnd(const WindowContext& context);
    ~WorldMapWnd() override;

    bool IsVisible() override { return shown != 0; }
    // Open(false) on showing, Close on hiding.
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    // Esc: back to the region view, or closed. Every other key is taken.
    int OnKey(uint32_t key, uint32_t keyData) override;
    int Reset(int unused) override;
    bool HitTest(int, int) override { return shown != 0; }
    // "D"/"d" toggles the map, "M"/"m" closes it; every character is taken. While a
    // coordinate box has the keyboard, digits, Backspace and Enter go to it.
    int OnChar(uint32_t ch);
    // "查询坐标": the typed cell is marked when both values lie in 0..999.
    void QueryCoordinates();

    void Open(bool keepView);
    void Close();
    // The game screen resets: closed, the route and the worker's result dropped, the tips
    // folded.
    void ResetPath();
    void SelectCurrentRegion();
    bool SelectMap(int mapId);
    bool ShowMap(int mapId);
    bool ShowMapByName(const char* text);
    void BackToRegion();
    bool LoadMapView(int region, int index);
    void LoadAreaGrid(int region, int index);
    void LoadMapTips(int region, int index);
    void AddMarker(int kind, int x, int y, const char* name, const char* extra);
    // The marker click timer: fires the delayed walk of a single marker click.
    void Tick();
    // The widest line of the tips in pixels (14-px text: 7 per byte; the large font 9).
    int MeasureTips() const;

    // The shown sub-map, or null in the region view.
    const WorldMapSubMap* ShownSubMap() const;
    MapViewGeometry Geometry() const;
    // The game screen's navigation, which the clicks drive, and the party drawn on the map.
    WorldMap& Navigation() const;
    const TeamRoster& Roster() const;
    // What stands with the hero on the shown map: its pets, and the party members (in the
    // second branding only those whose entry names the shown map). Empty off the hero's map.
    std::vector<MapMate> PetsShown() const;
    std::vector<MapMate> PartyShown() const;
    // The map's own markers are left out: the hero stands on it and HeroData hides them.
    bool MarkersHidden() const;
    // The names of the markers show while Alt is held; the hover plate only while not.
    static bool NamesShown();
    // The first marker of kind 0 within 3 cells of (x, y), or -1.
    int MarkerNear(int x, int y, bool kindZeroOnly) const;

    WorldMapFiles files;
    uint8_t mapView = 0;
    int32_t selectedRegion = -1, selectedSubMap = -1, zoomRegion = -1;
    int32_t hoverRegion = -1, hoverSubMap = -1, heroRegion = -1;
    WorldMapMarker markers[WorldMapFiles::kMarkers];
    int32_t markerCount = 0;
    AreaGridCache grids[kGridCache];
    int32_t nextGrid = 0;
    int32_t shownGrid = -1;
    int32_t hoverX = -1, hoverY = -1;  // cell under the cursor
    int32_t mouseX = 0, mouseY = 0;
    char hoverText[40] = {};
    char tips[WorldMapFiles::kTipsBytes] = {};
    int32_t tipsLines = 0, tipsShown = 1;
    uint8_t tipsExpanded = 0;
    // The coordinate query: the typed texts of the X and Y boxes, the box that has the
    // keyboard (-1 none), the stored values and the marked point (-1, -1: none).
    char queryText[2][5] = {};
    int32_t queryFocus = -1;
    int32_t queryX = -1, queryY = -1;
    int32_t queryPointX = -1, queryPointY = -1;
    // The pending marker click.
    TimerService timers;
    int32_t clickMarker = -1, clickX = -1, clickY = -1;
    uint32_t clickTime = 0;

private:
    void Click(int x, int y);
    void MarkerClick(int marker, int cellX, int cellY);
    void WalkTo(int x, int y);
    void DrawPlate(WCanvas* canvas, const char* text, int x, int y);
    // A region's name on the label frame: left piece, a middle piece per 12 px of text,
    // right piece, at alpha 170.
    void DrawLabel(WCanvas* canvas, const char* text, int x, int y);
    // The tips panel: the first tipsShown lines, coloured runs with their shadow.
    void DrawTips(WCanvas* canvas, int x, int y);
    void DrawMarkerDot(WCanvas* canvas, int kind, int x, int y);

    const WindowContext& context_;
    TcbImage labelLeft_, labelMid_, labelRight_, petMark_, mateMark_;
    TcbImage back_, mapPicture_, autogo_, close_, worldButton_, dollop_[2];
    TcaAnimation charpos_, selFlag_, xypos_;
    WBitmap plate_;
    TcbImage markIcons_[2];
    int32_t animFrame_ = 0, animDraws_ = 0;
    int32_t mapPictureId_ = -1;
};
