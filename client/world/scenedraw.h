#pragma once
#include <cstdint>
#include <vector>

class AmbientArea;
class GameMap;
class GroundTiles;
class MapObjectImages;
class WCanvas;
class WObject;
class Person;

// One thing the scene pass met in its walk over the tiles: a person drawn, or (person
// null) a tile's object asked for its picture; with the row and column of the view.
struct SceneWalkEntry {
    int row, col, tileX, tileY;
    const Person* person;
    bool operator==(const SceneWalkEntry& o) const {
        return row == o.row && col == o.col && tileX == o.tileX && tileY == o.tileY && person == o.person;
    }
};

// The game screen's state that the scene pass reads and advances.
struct SceneDrawState {
    uint32_t frameCounter = 0;
    // The frame-time window of the person updates: at most 20 frames are averaged.
    uint32_t frameTimeTotal = 0, frameTimeCount = 0;
    bool fullRedraw = false;
    bool altHeld = false;
    // The map-check views: the cell grid, the block marks, the tiles' overlay and object
    // codes (with the map-check mode only), the ambient areas' cells.
    uint8_t gridView = 0;
    uint8_t blockView = 0;  // 0 off, 1 drawn with the rows, 2 drawn before them
    uint8_t itemView = 0;
    uint8_t areaDebug = 0;
    GroundTiles* groundTiles = nullptr;  // asked which tiles carry an overlay
    // Their marks: block value 1, block values 2 and 3, a tile, an ambient creature's
    // cell and an area's cell (null draws no mark).
    const WObject* blockMark = nullptr;
    const WObject* blockMark2 = nullptr;
    const WObject* tileMark = nullptr;
    const WObject* cellMark = nullptr;
    const WObject* areaCellMark = nullptr;
    uint8_t updatePersons = 1;  // the benchmark's drawing-only frames turn the updates off
    // The pass draws under a clip of the canvas's view (the margin around it is never
    // shown) and passes over objects that could not show. Off, it draws every object over
    // the whole canvas: the reference the tests compare the view against.
    bool viewCull = true;
    // The walk over the view's tiles visits only those the map lists as holding persons or
    // naming an object. Off, it visits every tile of the view: the reference the tests
    // compare the listed walk against.
    bool listedTilesOnly = true;
    // When set, the walk appends what it met, in order (tests).
    std::vector<SceneWalkEntry>* walkLog = nullptr;
    // What one pass did (tests and the frame's time split): objects culled are those ready
    // but wholly outside the clip or behind what was drawn before them.
    int personsDrawn = 0;
    int objectsDrawn = 0;
    int objectsCulled = 0;
};

// Screen point of a figure's name (kinds 1 and 2) and of its life bar, relative to the
// hero's cell and the view base; the hero's own label and bar use the view origin.
void SceneNamePoint(const class Person& person, int* x, int* y);
void SceneBarPoint(const class Person& person, int* x, int* y);

// Group (1..255) and index (1..63) of an object cell value; 0 when it names nothing.
int ObjectCodeGroup(int32_t code);
int ObjectCodeIndex(int32_t code);

// The cells of an ambient area the debug view marks: the whole rectangle for shape 0, the
// diamond inscribed in it for shape 1.
void AmbientAreaCells(const AmbientArea& area, void (*mark)(int x, int y, void* user), void* user);
// The debug view of one ambient area: its first creature's move pixels and cell, and the
// area's cells, relative to the hero's cell.
void DrawAmbientAreaDebug(WCanvas* canvas, const AmbientArea& area, const SceneDrawState& state);

// The scene pass of one frame, front to back: person updates, the hero's path hook and
// bars, the hovered person's label and bar, the attack target's bar, the names while
// Alt is held, then the rows of the map from the front (bottom) to the back, each right
// to left, drawing the persons filed under each tile before the standing object of the
// tile; last the object frame counters move on. The canvas's clip is the whole canvas
// when the pass starts and again when it ends.
void DrawScene(WCanvas* canvas, GameMap* map, MapObjectImages* objects, SceneDrawState& state);
