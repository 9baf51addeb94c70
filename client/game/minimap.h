#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/tcimage.h"
#include "engine/walphapicture.h"
#include "engine/wbitmap.h"

class GameMap;
class HeroData;
class TeamRoster;
class WCanvas;
class WinGame;

// A point of the minimap's sheet (the map picture's pixels).
struct MinimapPoint {
    int32_t x = 0, y = 0;
    bool operator==(const MinimapPoint& o) const { return x == o.x && y == o.y; }
};

// A walking cell of a map as a point of its picture: the picture keeps a 50-pixel margin
// on every side and its y grows downward while the map's grows upward. A map without
// cells maps everything onto the margin's corner.
MinimapPoint MinimapCellPoint(int pictureW, int pictureH, int mapW, int mapH, int cellX, int cellY);

// The characters of a text's first line that are drawn: ESC and the colour sequences it
// leads are not counted.
int VisibleTextLength(const char* text);

// Copies at most n bytes of a text (and fewer than size) into out, ending before a
// two-byte character that would not fit whole; always terminated.
size_t CopyLine(char* out, size_t size, const char* text, size_t n);

// The right edge of the server's notice lines: left of the minimap while it is shown.
int ServerNoticeRight(bool minimapShown, int pictureWidth);

// What the minimap marks besides the hero: walking cells, each list drawn with its picture.
struct MinimapMarks {
    struct Named {
        int32_t kind = 0, x = 0, y = 0;
        bool operator==(const Named&) const = default;
    };
    std::vector<Named> named;                 // the map's named positions (kind 0: exits)
    std::vector<MinimapPoint> tribeBase, tribe;
    std::vector<MinimapPoint> pets, markers, party;
    std::vector<MinimapPoint> route;          // the pending auto-path, hero first
    int32_t heroX = 0, heroY = 0;
    bool operator==(const MinimapMarks&) const = default;
};

// The marks of the hero's map: its named positions (unless the hero's data hides them),
// the tribe's places on maps from 900, the position marks, the hero's pets in view and the
// party members standing on this map.
MinimapMarks GatherMinimapMarks(const HeroData* hero, const GameMap* map, const TeamRoster& roster, int32_t ownPlayer);
// The same into marks kept by the caller, whatever they held before.
void GatherMinimapMarks(const HeroData* hero, const GameMap* map, const TeamRoster& roster, int32_t ownPlayer,
                        MinimapMarks* out);

// The round minimap of the top right: the current map's picture from its pack (TCB, else
// BMP or JPEG, else a plain square), the marks drawn onto it, the part around the hero cut
// round by the mask and laid over the world.
class Minimap {
public:
    static constexpr int kFallbackSize = 160;
    static constexpr uint16_t kFallbackColour = 0x86B5;
    static constexpr int kMargin = 50;

    Minimap();
    ~Minimap();
    Minimap(const Minimap&) = delete;
    Minimap& operator=(const Minimap&) = delete;

    // Loads the map's picture when the map changed (or nothing is loaded); false when every
    // form was missing (the plain square stands in and *failText names the member).
    bool LoadFor(int mapNumber, char* failText = nullptr, size_t failSize = 0);
    int MapNumber() const { return mapNumber_; }
    bool FromPicture() const { return picture_.IsLoaded(); }
    int PictureWidth() const;
    int PictureHeight() const;

    // The round mask's alpha: a picture's alpha plane, or a circle filling the size when it
    // has none.
    void SetMask(const WAlphaBitmap* mask);
    int MaskWidth() const { return maskW_; }
    int MaskHeight() const { return maskH_; }
    uint8_t MaskAlpha(int x, int y) const;

    // Composes the round picture for a map of mapW x mapH cells: the sheet with its marks,
    // cut around the hero's point. The result is what Draw lays over the world. The same
    // marks on the same picture with the same dot frame keep the last composition; a new
    // dot frame alone draws again only where the dot's frames lie.
    void Compose(int mapW, int mapH, const MinimapMarks& marks);
    const WAlphaBitmap& Composed() const { return composed_; }
    // The composition as Draw lays it (the same pixels, taken once per composition).
    WAlphaPicture& Round() { return round_; }
    MinimapPoint HeroPoint() const { return heroPoint_; }
    // Where the sheet lies inside the mask: the hero's point at the mask's centre.
    MinimapPoint Centre() const { return centre_; }

    // The marker pictures (not owned; null draws nothing).
    const TcbImage* jumpMark = nullptr;
    const TcbImage* npcMark = nullptr;
    const TcbImage* tribeBaseMark = nullptr;
    const TcbImage* tribeMark = nullptr;
    const TcbImage* petMark = nullptr;
    const TcbImage* markerMark = nullptr;
    const TcbImage* partyMark = nullptr;
    const TcaAnimation* heroMark = nullptr;
    int32_t heroFrame = 0;
    int32_t dotCounter = 0;  // frames, wrapping at four times the dot's frames
    // The marks of the last frame, refilled every frame: their lists keep their room.
    MinimapMarks marks;

private:
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    // Where the hero's dot of a frame lies on the sheet (empty without one).
    Rect DotRect(int32_t frame) const;
    // The part of the sheet the round shows, or only `part` of it (the rest kept as drawn).
    void DrawSheet(int mapW, int mapH, const MinimapMarks& marks, const Rect* part);
    // Rows y0..y1 and columns x0..x1 of the composition from the sheet (black outside it).
    void CopySheet(int y0, int y1, int x0, int x1);
    // The pending route: red segments over the composition.
    void DrawRoute(int mapW, int mapH, const MinimapMarks& marks);

    // What the last composition was made of; picture and mask changes drop it.
    struct Made {
        MinimapMarks marks;
        int mapW = 0, mapH = 0;
        int32_t heroFrame = 0;
        const void* pictures[8] = {};
        bool operator==(const Made&) const = default;
    };
    bool madeValid_ = false;
    Made made_;

    int32_t mapNumber_ = -1;
    TcbImage picture_;
    WBitmap bitmap_;
    std::unique_ptr<WCanvas> sheet_;
    std::vector<uint8_t> mask_;
    int maskW_ = 0, maskH_ = 0;
    WAlphaBitmap composed_;
    WAlphaPicture round_;
    MinimapPoint heroPoint_, centre_;
};

// The minimap's part of the frame: the frame and ring pictures, the round picture at full
// or half strength, and the server's notice lines left of it.
void DrawMinimap(WinGame& game, WCanvas* canvas, int ox, int oy);
void DrawServerNotice(WinGame& game, WCanvas* canvas, int ox, int oy);
