#pragma once
#include <cstdint>

class GameMap;
class MapObjectImages;
class WCanvas;

// The game screen's state that the scene pass reads and advances.
struct SceneDrawState {
    uint32_t frameCounter = 0;
    // The frame-time window of the person updates: at most 20 frames are averaged.
    uint32_t frameTimeTotal = 0, frameTimeCount = 0;
    bool fullRedraw = false;
    bool altHeld = false;
    uint8_t gridView = 0;
    uint8_t blockView = 0;  // 0 off, 1 drawn with the rows, 2 drawn before them
    uint8_t updatePersons = 1;  // the benchmark's drawing-only frames turn the updates off
    // What one pass did (tests and the frame's time split).
    int personsDrawn = 0;
    int objectsDrawn = 0;
};

// Screen point of a figure's name (kinds 1 and 2) and of its life bar, relative to the
// hero's cell and the view base; the hero's own label and bar use the view origin.
void SceneNamePoint(const class Person& person, int* x, int* y);
void SceneBarPoint(const class Person& person, int* x, int* y);

// Group (1..255) and index (1..63) of an object cell value; 0 when it names nothing.
int ObjectCodeGroup(int32_t code);
int ObjectCodeIndex(int32_t code);

// The scene pass of one frame, front to back: person updates, the hero's path hook and
// bars, the hovered person's label and bar, the attack target's bar, the names while
// Alt is held, then the rows of the map from the front (bottom) to the back, each right
// to left, drawing the persons filed under each tile before the standing object of the
// tile; last the object frame counters move on.
void DrawScene(WCanvas* canvas, GameMap* map, MapObjectImages* objects, SceneDrawState& state);
