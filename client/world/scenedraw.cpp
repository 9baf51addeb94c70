#include "world/scenedraw.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/appfonts.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "core/itemquality.h"
#include "core/tcimage.h"
#include "engine/wcanvas.h"
#include "engine/wobject.h"
#include "model/herodata.h"
#include "engine/wprim.h"
#include "ui/chatlog.h"
#include "world/gamemap.h"
#include "world/groundtiles.h"
#include "world/mapobjects.h"
#include "world/person.h"
#include "world/personaction.h"
#include "world/persondraw.h"

namespace {

constexpr const char kObjectLimitNotice[] = "设置的最大载入地表物品上限太小";

int HeroX() { return OwnPerson != nullptr ? OwnPerson->x : 0; }
int HeroY() { return OwnPerson != nullptr ? OwnPerson->y : 0; }

// Point of a person relative to the hero's cell, with the purpose's y constant.
void RelativePoint(const Person& p, int k, int* x, int* y) {
    const HeroView& v = TheHeroView();
    *x = (p.x - HeroX()) * 48 - p.deltax + v.baseX + HeroView::kScreenX;
    *y = (HeroY() - p.y) * 32 - p.deltay + v.baseY + k;
}

void DrawName(WCanvas* canvas, const char* name, int x, int y, uint32_t colour) {
    AppFonts* fonts = PersonDrawing().fonts;
    if (fonts == nullptr || name[0] == 0) return;
    const int len = static_cast<int>(strnlen(name, 40));
    DrawOutlinedText(canvas, *fonts, name, x - len * 7 / 2, y, Rgb888To565(colour));
}

void DrawTitle(WCanvas* canvas, const Person& p, int x, int y) {
    AppFonts* fonts = PersonDrawing().fonts;
    if (fonts == nullptr || p.title[0] == 0) return;
    DrawColorLine14(canvas, *fonts, x - TitleVisibleLength(p) * 7 / 2, y + 14, p.title, 0x39D339);
}

// The hovered person's label and bar.
void DrawHovered(WCanvas* canvas) {
    Person* p = TheHeroView().hovered.Get();
    if (p == nullptr || p->id <= 0 || p->is_trans != 1) return;
    int x = -1000, y = -1000;
    if (p->iFlag == kPersonOwnHero) {
        SceneNamePoint(*p, &x, &y);
    } else if (p->iFlag == kPersonGroundItem) {
        RelativePoint(*p, HeroView::kScreenY, &x, &y);
    } else if (p->is_player != 0) {
        SceneNamePoint(*p, &x, &y);
    }
    if ((p->iFlag == kPersonOwnHero || p->iFlag == kPersonOther) && !p->if_die) {
        DrawName(canvas, p->charname, x, y, PersonNameColour(*p));
        DrawTitle(canvas, *p, x, y);
    } else if (p->iFlag == kPersonGroundItem) {
        DrawName(canvas, p->charname, x, y, GroundItemQualityColour(p->cType));
    }
    if ((p->iFlag == kPersonOwnHero || p->iFlag == kPersonOther) && p->cType != 128 && p->shopflag <= 0 &&
        (!p->if_die || p->is_player == 1)) {
        int bx = -1000, by = -1000;
        if (p->iFlag == kPersonOwnHero || p->is_player != 0) SceneBarPoint(*p, &bx, &by);
        DrawLifeBar(canvas, bx, by - (p->is_player != 0 ? 20 : 0), p->life, p->is_player != 0);
    }
}

// Walks the walking cells around the hero, front (low y on screen... high dy) first.
template <typename F>
void ForCellsAroundHero(const GameMap& map, F f) {
    const int hx = HeroX(), hy = HeroY();
    for (int dx = 10; dx >= -10; --dx) {
        for (int dy = 15; dy >= -15; --dy) {
            const int cx = hx + dx, cy = hy + dy;
            if (cx < 0 || cy < 0 || cx >= map.walkW || cy >= map.walkH) continue;
            if (const GameMap::CellEntry* e = map.CellPersons(cx, cy)) f(*e);
        }
    }
}

void DrawAttackTargetBar(WCanvas* canvas, const GameMap& map) {
    if (g_HeroData == nullptr) return;
    const Person* target = g_HeroData->attackTarget;
    const int32_t targetId = g_HeroData->attackTargetId;
    if (target == nullptr) return;
    ForCellsAroundHero(map, [&](const GameMap::CellEntry& e) {
        for (const GameMap::PersonNode* n = e.list; n != nullptr; n = n->next) {
            const Person* p = n->person;
            if (p == nullptr || p == OwnPerson || p->if_die || p->heroMarked || p->id == -1) continue;
            if (p->cType == 128 && p->is_player <= 0) continue;
            if (p != target || p->id != targetId || p->life > 50) continue;
            int x, y;
            SceneBarPoint(*p, &x, &y);
            DrawLifeBar(canvas, x, y - ((p->iFlag == kPersonOwnHero || p->is_player > 0) ? 20 : 0), p->life, true);
        }
    });
}

void DrawAltNames(WCanvas* canvas, const GameMap& map) {
    ForCellsAroundHero(map, [&](const GameMap::CellEntry& e) {
        for (const GameMap::PersonNode* n = e.list; n != nullptr; n = n->next) {
            const Person* p = n->person;
            if (p == nullptr || p->id == -1 || p->if_die) continue;
            if (p->iFlag != kPersonOwnHero && p->heroMarked) continue;
            int x, y;
            if (p->iFlag == kPersonGroundItem)
                RelativePoint(*p, HeroView::kScreenY, &x, &y);
            else
                SceneNamePoint(*p, &x, &y);
            char name[sizeof p->charname];
            std::memcpy(name, p->charname, sizeof name);
            name[sizeof name - 1] = 0;
            uint32_t colour = p->iFlag >= kPersonGroundItem ? GroundItemQualityColour(p->cType) : PersonNameColour(*p);
            if (p->cType == 132 && p->iFlag < kPersonGroundItem) {
                colour = 0xFFFFFF;
                // Cut before the last '(' searched from the second-to-last byte down to
                // the second; without one the name is not shown.
                const int len = static_cast<int>(std::strlen(name));
                int cut = -1;
                for (int i = len - 2; i >= 1; --i) {
                    if (name[i] == '(') {
                        cut = i;
                        break;
                    }
                }
                if (cut < 0) name[0] = 0;
                else name[cut] = 0;
            }
            DrawName(canvas, name, x, y, colour);
            if (p->iFlag < kPersonGroundItem) DrawTitle(canvas, *p, x, y);
            if ((p->iFlag == kPersonOwnHero || p->iFlag == kPersonOther) && p->cType != 128 && p->life <= 50) {
                int bx, by;
                SceneBarPoint(*p, &bx, &by);
                DrawLifeBar(canvas, bx, by - (p->is_player != 0 ? 20 : 0), p->life, p->is_player != 0);
            }
        }
        if (const Person* item = e.main; item != nullptr && item->id != -1) {
            int x, y;
            RelativePoint(*item, 303, &x, &y);
            DrawName(canvas, item->charname, x, y, GroundItemQualityColour(item->cType));
        }
    });
}

int Mod2(int v) { return ((v % 2) + 2) % 2; }
// Rounds down, so that an odd row above the view's first (row -1, -3, ...) lies half a
// diamond beside the even row below it, as the rows at and below the first do.
int Half(int v) { return (v - Mod2(v)) / 2; }

void DrawMark(WCanvas* canvas, const WObject* mark, int x, int y) {
    if (mark != nullptr && mark->IsValid()) canvas->SetPos(x, y)->Draw(mark, kDrawNormal);
}

// A debug text: in its colour, with a black copy one pixel right and down behind it.
void DebugText(WCanvas* canvas, const char* text, int x, int y, uint32_t colour) {
    if (AppFonts* fonts = PersonDrawing().fonts) DrawShadowedText14(canvas, *fonts, x, y, text, colour);
}

// A tile's object code: its group (0 none) and the index of its picture in the group.
int CodeGroup(int32_t code) { return ((code >> 4) & 63) + 64 * ((code >> 3) & 1) + 128 * ((code >> 2) & 1); }
int CodeIndex(int32_t code) { return (code >> 10) & 63; }

// Green lines over the cells, moving with the hero's offset inside its cell.
void DrawGridView(WCanvas* canvas, int gx, int gy) {
    static WLine across(880, 0, Rgb888To565(0x00FF00)), down(0, WCanvas::kViewHeight, Rgb888To565(0x00FF00));
    for (int k = -160; k <= 640; k += 32) canvas->SetPos(gx, gy + k)->Draw(&across, kDrawNormal);
    for (int k = -240; k <= 864; k += 48) canvas->SetPos(gx + k + 22, gy)->Draw(&down, kDrawNormal);
}

// The block marks of one row of walking cells.
void DrawBlockRow(WCanvas* canvas, const GameMap& map, const SceneDrawState& state, int row) {
    const HeroView& v = TheHeroView();
    for (int col = 23; col >= -10; --col) {
        const int cx = map.viewCellX + col, cy = map.viewCellY - Half(row);
        if (cx < 0 || cy < 0 || cx >= map.walkW || cy >= map.walkH) continue;
        const int block = map.GetBlock(cx, cy);
        if (block == 0) continue;
        DrawMark(canvas, block == 1 ? state.blockMark : state.blockMark2, (cx - HeroX()) * 48 + v.baseX + 406,
                 (HeroY() - cy + 9) * 32 + v.baseY);
    }
}

// Each tile's overlay and object codes in the map-check mode.
void DrawObjectPositions(WCanvas* canvas, const GameMap& map, const SceneDrawState& state) {
    char text[32];
    for (int row = -3; row <= 38; ++row) {
        const int p2 = Mod2(row);
        for (int col = -3; col <= 15; ++col) {
            const int tx = map.viewTileX + Half(row) + p2 + col, ty = map.viewTileY - Half(row) + col;
            if (tx < 0 || ty < 0 || tx >= map.w || ty >= map.h) continue;
            const int x = map.viewPixelX + 32 * (p2 + 2 * col) + 47, y = map.viewPixelY + 16 * row + 47;
            const int32_t ground = map.GetGroundCell(tx, ty);
            if (state.groundTiles != nullptr && state.groundTiles->HasOverlay(ground)) {
                std::snprintf(text, sizeof text, "%d/%d", GroundTiles::CodeTileB(ground),
                              GroundTiles::CodeVariant(ground) + 1);
                DebugText(canvas, text, x - 16, y - 8, 0xFFFFFF);
                DrawMark(canvas, state.tileMark, x - 32, y - 16);
            }
            const int32_t code = map.GetObjectCell(tx, ty);
            const int group = CodeGroup(code), index = CodeIndex(code);
            if (group != 0 || index != 0) {
                std::snprintf(text, sizeof text, "i%d/%d", group, index);
                DebugText(canvas, text, x - 16, y - 8, 0xFF0000);
                DrawMark(canvas, state.tileMark, x - 32, y - 16);
            }
        }
    }
}

// The view's rows run from 106 (front) to -30, each over the columns 23 down to -10; row
// r, column c is tile (viewTileX + Half(r) + Mod2(r) + c, viewTileY - Half(r) + c), so a row is
// a run of one diagonal of tiles.
constexpr int kFrontRow = 106, kBackRow = -30, kRows = kFrontRow - kBackRow + 1;
constexpr int kFirstColumn = -10, kColumns = 34;

// A row's tiles: column kFirstColumn + k is tile (diagonal + tileY0 + k, tileY0 + k).
struct RowTiles {
    int diagonal;  // tileX - tileY
    int tileY0;

    int TileX(int k) const { return diagonal + tileY0 + k; }
    int TileY(int k) const { return tileY0 + k; }
};

RowTiles TilesOfRow(const GameMap& map, int row) {
    return {map.viewTileX - map.viewTileY + 2 * Half(row) + Mod2(row), map.viewTileY - Half(row) + kFirstColumn};
}

void AskForTilePersons(const GameMap::CellEntry* e) {
    if (e == nullptr) return;
    for (const GameMap::PersonNode* n = e->list; n != nullptr; n = n->next) {
        if (const Person* p = n->person) {
            // The fields the scene reads of it before its draw.
            __builtin_prefetch(&p->heroMarked);
            __builtin_prefetch(&p->dirty);
            __builtin_prefetch(&p->deltax);
            __builtin_prefetch(&p->action);
        }
    }
}

// Asks the memory for the persons on a row of tiles while the row before is drawn: each
// lies far from the others and is reached through its tile's list, so met one by one the
// scene would wait for each in turn.
void AskForEveryTilePersons(const GameMap& map, int row) {
    const RowTiles r = TilesOfRow(map, row);
    for (int k = kColumns - 1; k >= 0; --k) AskForTilePersons(map.TileEntry(r.TileX(k), r.TileY(k)));
}

// One tile of the listed walk, and what the map lists on it.
struct TileVisit {
    int16_t row, col;
    uint8_t persons, object;
    int32_t tileX, tileY;
};

// The listed walk reads three things in turn on a tile, each far from the others: so,
// tiles ahead of the one drawn, it asks for the tile's entry and object code, then the
// first node of its list, then the persons of the list. Counted in tiles, not rows: most
// rows hold none.
constexpr size_t kAskForPersons = 4, kAskForLists = 8, kAskForEntries = 16;

void AskForEntry(const GameMap& map, const TileVisit& t) {
    if (t.persons) __builtin_prefetch(map.TileEntry(t.tileX, t.tileY));
    if (t.object) map.AskForObjectCell(t.tileX, t.tileY);
}

void AskForList(const GameMap& map, const TileVisit& t) {
    if (t.persons) __builtin_prefetch(map.TileEntry(t.tileX, t.tileY)->list);
}

void AskForPersons(const GameMap& map, const TileVisit& t) {
    if (t.persons) AskForTilePersons(map.TileEntry(t.tileX, t.tileY));
}

}  // namespace

void AmbientAreaCells(const AmbientArea& a, void (*mark)(int x, int y, void* user), void* user) {
    if (a.shape != 1) {
        for (int y = a.y1; y <= a.y2; ++y)
            for (int x = a.x1; x <= a.x2; ++x) mark(x, y, user);
        return;
    }
    // The diamond: the centre row (or column, for a tall area) whole, and outward each
    // row one cell shorter at both ends.
    const bool wide = a.x2 - a.x1 >= a.y2 - a.y1;
    const int c = wide ? (a.y1 + a.y2) / 2 : (a.x1 + a.x2) / 2;
    const int lo = wide ? a.y1 : a.x1, hi = wide ? a.y2 : a.x2;
    const int from = wide ? a.x1 : a.y1, to = wide ? a.x2 : a.y2;
    for (int line = lo; line <= hi; ++line) {
        const int k = std::abs(line - c);
        for (int i = from + k; i <= to - k; ++i) wide ? mark(i, line, user) : mark(line, i, user);
    }
}

void DrawAmbientAreaDebug(WCanvas* canvas, const AmbientArea& area, const SceneDrawState& state) {
    if (canvas == nullptr) return;
    const HeroView& v = TheHeroView();
    if (const Person* c = area.count > 0 ? area.creatures[0] : nullptr) {
        char text[40];
        std::snprintf(text, sizeof text, "rdx=%d\nrdy=%d", c->rush_dx, c->rush_dy);
        const int x = (c->x - HeroX()) * 48 + v.originX + 406, y = (HeroY() - c->y) * 32 + v.originY + 286;
        AppFonts* fonts = PersonDrawing().fonts;
        if (fonts != nullptr) {
            DrawColorText14(canvas, *fonts, x, y, text, 0xFFFFFF, 0, false);
        }
        DrawMark(canvas, state.cellMark, x, y);
    }
    struct Ctx {
        WCanvas* canvas;
        const SceneDrawState* state;
        int ox, oy;
    } ctx{canvas, &state, v.originX, v.originY};
    AmbientAreaCells(area, [](int x, int y, void* user) {
        const Ctx& c = *static_cast<const Ctx*>(user);
        DrawMark(c.canvas, c.state->areaCellMark, (x - HeroX()) * 48 + c.ox + 406, (HeroY() - y) * 32 + c.oy + 286);
    }, &ctx);
}

int ObjectCodeGroup(int32_t code) { return CodeIndex(code) != 0 ? CodeGroup(code) : 0; }

int ObjectCodeIndex(int32_t code) { return ObjectCodeGroup(code) != 0 ? CodeIndex(code) : 0; }

void SceneNamePoint(const Person& p, int* x, int* y) {
    if (&p == OwnPerson) {
        const HeroView& v = TheHeroView();
        *x = v.originX + HeroView::kScreenX;
        *y = v.originY + 310;
        return;
    }
    RelativePoint(p, p.iFlag == kPersonGroundItem ? HeroView::kScreenY : 314, x, y);
}

void SceneBarPoint(const Person& p, int* x, int* y) {
    if (&p == OwnPerson) {
        const HeroView& v = TheHeroView();
        *x = v.originX + HeroView::kScreenX;
        *y = v.originY + 214;
        return;
    }
    RelativePoint(p, 214, x, y);
    if (p.mount > 0) *y -= 50;
}

void DrawScene(WCanvas* canvas, GameMap* map, MapObjectImages* objects, SceneDrawState& state) {
    if (canvas == nullptr || map == nullptr) return;
    state.personsDrawn = state.objectsDrawn = state.objectsCulled = 0;
    // Person updates.
    if (state.updatePersons) {
        const int frameMs = state.frameTimeCount == 0 ? 0 : static_cast<int>(state.frameTimeTotal / state.frameTimeCount);
        for (Person* p : PersonTable) {
            if (p == nullptr || p->id < 0 || p->cur_x2 == -1) continue;
            p->if_blit = static_cast<int32_t>(state.frameCounter);
            if (p->cloth == 100 && p->iFlag != kPersonFlyingEffect && p->iFlag != kPersonStandingEffect) {
                if (p->hair >= 50) p->UpdateObjectAnimation(canvas);
            } else {
                p->Update(canvas, frameMs);
            }
        }
    }
    if (state.frameTimeCount >= 20) {
        state.frameTimeTotal -= state.frameTimeTotal / state.frameTimeCount;
        --state.frameTimeCount;
    }
    // Ambient areas: their creatures move on; the debug view marks them.
    for (int a = 0; a < std::min<int>(map->ambientAreaCount, GameMap::kAmbientAreas); ++a) {
        AmbientArea& area = map->ambientAreas[a];
        if (state.updatePersons) {
            for (int c = 0; c < std::min<int>(area.count, AmbientArea::kMaxCreatures); ++c)
                if (area.creatures[c] != nullptr) area.creatures[c]->StepAmbientCreature();
        }
        if (state.areaDebug) DrawAmbientAreaDebug(canvas, area, state);
    }
    const HeroView& v = TheHeroView();
    if (state.viewCull)
        canvas->SetClip(canvas->GetViewX(), canvas->GetViewY(), WCanvas::kViewWidth, WCanvas::kViewHeight);
    // The hero: drawn here when it stands outside the map (the rows would not find it),
    // and its own bars over it.
    if (OwnPerson != nullptr && OwnPerson->id > 0) {
        if (OwnPerson->cur_x2 < 0 || OwnPerson->cur_x2 >= map->w || OwnPerson->cur_y2 < 0 || OwnPerson->cur_y2 >= map->h)
            OwnPerson->Draw(canvas, 0);
        if (OwnPerson->shopflag <= 0) {
            const int bx = v.originX + HeroView::kScreenX, by = v.originY + (OwnPerson->mount > 0 ? 144 : 194);
            DrawLifeBar(canvas, bx, by, OwnPerson->life, true, 77);
            // The hit points of the own record under it.
            if (g_HeroData != nullptr && v.hideSecondBar != 1) {
                if (g_HeroData->maxHp == 0) g_HeroData->maxHp = 40;
                const int64_t life = static_cast<int64_t>(g_HeroData->hp) * 50 / g_HeroData->maxHp;
                DrawLifeBar(canvas, bx + 2, by + 3, static_cast<int>(std::clamp<int64_t>(life, 0, 50)), true, 77);
            }
        }
    }
    canvas->Change();
    if (state.gridView) DrawGridView(canvas, v.originX, v.originY);
    DrawHovered(canvas);
    if (state.itemView) DrawObjectPositions(canvas, *map, state);
    DrawAttackTargetBar(canvas, *map);
    if (state.altHeld) DrawAltNames(canvas, *map);
    if (state.blockView == 2) {
        for (int row = 106; row >= -30; row -= 2) DrawBlockRow(canvas, *map, state, row);
    }

    const int32_t counter = static_cast<int32_t>(state.frameCounter);
    // One tile of the walk: the persons filed under it, then its standing object. The
    // listed walk reads the tile's entry and object code only where the map lists them.
    auto drawTile = [&](int row, int col, bool persons, bool object) {
        const int p2 = Mod2(row);
        const int tx = map->viewTileX + Half(row) + p2 + col;
        const int ty = map->viewTileY - Half(row) + col;
        const int X = 32 * (p2 + 2 * col) + 48, Y = 16 * row + 32;
        if (const GameMap::CellEntry* e = persons ? map->TileEntry(tx, ty) : nullptr) {
            for (const GameMap::PersonNode* n = e->list; n != nullptr; n = n->next) {
                Person* p = n->person;
                if (p == nullptr || (p->heroMarked && p != OwnPerson)) continue;
                const bool changed = p->dirty || p->deltax != 0 || p->deltay != 0 || state.fullRedraw ||
                                     p->action == 4 || v.offsetX != 0 || v.offsetY != 0;
                if (changed) {
                    p->dirty = 0;
                    canvas->Change();
                } else if (!canvas->IsAllChanged()) {
                    canvas->UnChange();
                }
                p->Draw(canvas, 0);
                ++state.personsDrawn;
                if (state.walkLog != nullptr) state.walkLog->push_back({row, col, tx, ty, p});
            }
        }
        if (!object || objects == nullptr || tx < 0 || ty < 0 || tx >= map->w || ty >= map->h) return;
        const int32_t code = map->GetObjectCell(tx, ty);
        const int group = ObjectCodeGroup(code), index = ObjectCodeIndex(code);
        if (group == 0) return;
        const MapObjectRecord* record = objects->Record(group, index);
        if (record == nullptr || record->flat) return;
        const int ox = map->viewPixelX + X - 1, oy = map->viewPixelY + Y + 15;
        const TcaAnimation* image = nullptr;
        int shown = 0;
        if (state.walkLog != nullptr) state.walkLog->push_back({row, col, tx, ty, nullptr});
        const int result = objects->AcquireShown(group, index, counter, ox, oy, &image, &shown);
        if (result == MapObjectImages::kNoSlot) {
            if (g_GameChatLog != nullptr) g_GameChatLog->AddMessage(kObjectLimitNotice, 0);
        } else if (result == MapObjectImages::kLoadFailed) {
            map->SetObjectCell(tx, ty, code & ~0xFFFF);
        } else if (result == MapObjectImages::kReady) {
            if (image == nullptr) return;
            FrameSprite* s = image->Frame(shown);
            if (s == nullptr || !s->IsValid()) return;
            if (image->frameCount > 1)
                canvas->Change();
            else if (!canvas->IsAllChanged())
                canvas->UnChange();
            const int sx = ox - s->GetX(), sy = oy - s->GetY();
            // Off the clip or behind the persons, objects and HUD in front: no row of
            // it would reach a pixel.
            if (state.viewCull && canvas->RectHidden(sx, sy, s->GetW(), s->GetH())) {
                ++state.objectsCulled;
                return;
            }
            canvas->SetPos(sx, sy)->Draw(s, kDrawNormal);
            ++state.objectsDrawn;
        }
    };
    if (!state.listedTilesOnly) {
        AskForEveryTilePersons(*map, kFrontRow);
        for (int row = kFrontRow; row >= kBackRow; --row) {
            if (state.blockView == 1 && Mod2(row) == 0) DrawBlockRow(canvas, *map, state, row);
            if (row > kBackRow) AskForEveryTilePersons(*map, row - 1);
            for (int col = kFirstColumn + kColumns - 1; col >= kFirstColumn; --col) drawTile(row, col, true, true);
        }
    } else {
        // The listed tiles in the walk's order, taken as the walk starts: drawing moves no
        // person, and drawTile reads a tile's object code again.
        static thread_local std::vector<TileVisit> visitBuffer;
        std::vector<TileVisit>& visits = visitBuffer;
        visits.clear();
        for (int row = kFrontRow; row >= kBackRow; --row) {
            const RowTiles r = TilesOfRow(*map, row);
            const uint64_t persons = map->ListedTiles(r.diagonal, r.tileY0, kColumns);
            const uint64_t objectTiles = objects != nullptr ? map->ObjectTiles(r.diagonal, r.tileY0, kColumns) : 0;
            // Right to left: the highest bit first.
            for (uint64_t tiles = persons | objectTiles; tiles != 0;) {
                const int k = 63 - __builtin_clzll(tiles);
                const uint64_t bit = uint64_t{1} << k;
                tiles &= ~bit;
                visits.push_back({static_cast<int16_t>(row), static_cast<int16_t>(kFirstColumn + k),
                                  static_cast<uint8_t>((persons & bit) != 0),
                                  static_cast<uint8_t>((objectTiles & bit) != 0), r.TileX(k), r.TileY(k)});
            }
        }
        // Read through plain pointers: the buffer's thread-local address is not asked for
        // again on every tile.
        const TileVisit* const v = visits.data();
        const size_t n = visits.size();
        for (size_t j = 0; j < std::min(n, kAskForEntries); ++j) AskForEntry(*map, v[j]);
        for (size_t j = 0; j < std::min(n, kAskForLists); ++j) AskForList(*map, v[j]);
        for (size_t j = 0; j < std::min(n, kAskForPersons); ++j) AskForPersons(*map, v[j]);
        size_t j = 0;
        for (int row = kFrontRow; row >= kBackRow; --row) {
            if (state.blockView == 1 && Mod2(row) == 0) DrawBlockRow(canvas, *map, state, row);
            for (; j < n && v[j].row == row; ++j) {
                if (j + kAskForEntries < n) AskForEntry(*map, v[j + kAskForEntries]);
                if (j + kAskForLists < n) AskForList(*map, v[j + kAskForLists]);
                if (j + kAskForPersons < n) AskForPersons(*map, v[j + kAskForPersons]);
                drawTile(row, v[j].col, v[j].persons != 0, v[j].object != 0);
            }
        }
    }
    if (state.viewCull) canvas->ResetClip();
    if (objects != nullptr) objects->AdvanceFrameCounters();
}
