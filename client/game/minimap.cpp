/*
 * Draws the round minimap and the server notice text. On each call DrawMinimap loads the map
 * picture if the map number changed, gathers the marks, adds the route still ahead and lets
 * Compose rebuild only what differs from the last composition. Compose draws marks and picture
 * onto a sheet of the picture's size, copies the part around the hero into a bitmap of the mask's
 * size, lays the route over it and hands the result to the round picture that goes to the screen.
 * The steps share heroPoint_, which DrawSheet sets, and centre_, which is derived from it, so
 * their order matters.
 */
#include "game/minimap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "core/appfonts.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "engine/wprim.h"
#include "game/followpath.h"
#include "game/hudbuttons.h"
#include "game/mapmates.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "ui/chatlog.h"
#include "ui/gamewindow.h"
#include "world/gamemap.h"
#include "world/person.h"
#include "world/worldmap.h"

namespace {

constexpr uint16_t kRouteColour = 0xF800;  // red

void DrawMark(WCanvas* canvas, const TcbImage* image, MinimapPoint p) {
    if (image == nullptr || !image->IsLoaded()) return;
    DrawSpriteAlpha(canvas, image->sprite, p.x - image->width / 2, p.y - image->height / 2, 255);
}

void MinimapDrawImage(WCanvas* canvas, const TcbImage& image, int x, int y, uint32_t alpha = 255) {
    if (!image.IsLoaded()) return;
    DrawSpriteAlpha(canvas, image.sprite, x, y, alpha);
}

}  // namespace

// Copies at most n bytes of a line and ends it with a zero, without splitting a double-byte
// character: a byte from 0x80 up takes the next one with it, and a pair that does not fit whole is
// dropped. With size 4, one ASCII letter and two double-byte characters give 1 + 2 = 3 bytes; the
// second pair would need 5.
size_t CopyLine(char* out, size_t size, const char* text, size_t n) {
    if (out == nullptr || size == 0) return 0;
    size_t i = 0;
    while (i < n && text[i] != 0) {
        const size_t step = static_cast<uint8_t>(text[i]) >= 0x80 ? 2 : 1;
        if (i + step > n || i + step > size - 1 || (step == 2 && text[i + 1] == 0)) break;
        i += step;
    }
    std::memcpy(out, text, i);
    out[i] = 0;
    return i;
}

// Maps a cell to a pixel of the picture inside its margin. Map y grows upward and picture y
// downward, so cellY 0 lands on the bottom margin and cellY mapH on the top one. With 200 pixels
// between the margins and a map 100 cells wide, cellX 30 lies 60 pixels right of the margin. A map
// without a size yields the margin corner, which avoids a division by zero.
MinimapPoint MinimapCellPoint(int pw, int ph, int mapW, int mapH, int cellX, int cellY) {
    const int m = Minimap::kMargin;
    if (mapW <= 0 || mapH <= 0) return {m, m};
    const double u = static_cast<double>(pw - 2 * m) / mapW;
    const double v = static_cast<double>(ph - 2 * m) / mapH;
    return {static_cast<int32_t>(std::trunc(cellX * u)) + m,
            static_cast<int32_t>(std::trunc((ph - 2 * m) - cellY * v)) + m};
}

// Counts the bytes that take up room up to the end or the first newline; a double-byte character
// counts as two. Colour sequences count nothing: ESC, "[1;31m" and "ab" give 2, since ESC and the
// six bytes after it are passed over.
int VisibleTextLength(const char* text) {
    if (text == nullptr) return 0;
    int count = 0;
    for (size_t i = 0; text[i] != 0 && text[i] != '\n';) {
        if (text[i] != 27) {
            ++count;
            ++i;
            continue;
        }
        // ESC and the sequence it leads; a sequence cut by the end stops at the end.
        const char* s = text + i + 1;
        size_t skip = 0;
        // '?' in a pattern stands for any one byte except the terminating zero, so a match never
        // reads past the end of the text.
        auto is = [&](const char* pattern) {
            const size_t n = std::strlen(pattern);
            for (size_t k = 0; k < n; ++k) {
                if (s[k] == 0) return false;
                if (pattern[k] != '?' && s[k] != pattern[k]) return false;
            }
            return true;
        };
        // The full sequences must be tried before the single-character case: that one also accepts
        // '[' and would leave the rest of a colour code to be counted as visible text. After an
        // ESC with no match only the ESC itself is skipped.
        if (is("[1;3?m")) skip = 6;
        else if (is("[2;37;0m")) skip = 8;
        else if (is("[3?m")) skip = 4;
        else if ((*s >= 'A' && *s <= 'Z') || (*s >= 'a' && *s <= 'z') || *s == '[' || *s == ']') skip = 1;
        i += 1;
        for (size_t k = 0; k < skip && text[i] != 0; ++k) ++i;
    }
    return count;
}

// The right edge of the notice, left of the minimap while that is shown: a picture 200 wide gives
// 570, and one of 160 or less gives 610, the same as with the minimap hidden.
int ServerNoticeRight(bool shown, int pictureWidth) { return shown ? 770 - std::max(pictureWidth, 160) : 610; }

Minimap::Minimap() = default;
Minimap::~Minimap() = default;

// Replaces the picture with that of another map and returns false if none could be read. The
// number is stored before loading, so a map that failed still counts as the current one, and a
// repeated call returns true once the fallback bitmap stands in.
bool Minimap::LoadFor(int mapNumber, char* failText, size_t failSize) {
    if (mapNumber == mapNumber_ && (picture_.IsLoaded() || bitmap_.IsValid())) return true;
    mapNumber_ = mapNumber;
    // The marks of the new map may equal the old ones, so the stored composition has to be dropped
    // explicitly or Compose would keep showing the old picture.
    madeValid_ = false;
    picture_.Free();
    bitmap_.Destroy();
    sheet_.reset();
    char pack[32], member[48];
    std::snprintf(pack, sizeof pack, "map/%04d.dat", mapNumber);
    // The pack is optional: the members are tried whether or not it opened, and it is closed only
    // if it was opened here, after the last format was tried.
    const bool opened = WFile::OpenOptionalDataFile(pack) == 0;
    std::snprintf(member, sizeof member, "map/%04d/%04d.tcb", mapNumber, mapNumber);
    bool ok = picture_.Load(member) == 0 && picture_.IsLoaded();
    // Tried in order until one loads: map 7 asks for map/0007/0007.tcb, then the .bmp, then the
    // .jpg.
    for (const char* ext : {"bmp", "jpg"}) {
        if (ok) break;
        std::snprintf(member, sizeof member, "map/%04d/%04d.%s", mapNumber, mapNumber, ext);
        WFile file;
        if (file.Load(member) == 0 && !file.Data().empty())
            ok = bitmap_.Load(file.Data().data(), file.Data().size()) && bitmap_.IsValid();
    }
    if (opened) WFile::CloseDataFile(pack);
    if (!ok) {
        // A plain bitmap takes the picture's place, so the sheet still has a size and the marks
        // can be drawn.
        bitmap_.Create(kFallbackSize, kFallbackSize);
        bitmap_.Clear(kFallbackColour);
        if (failText != nullptr && failSize > 0)
            std::snprintf(failText, failSize, "打开map/%04d/%04d地图出错", mapNumber, mapNumber);
    }
    return ok;
}

int Minimap::PictureWidth() const { return picture_.IsLoaded() ? picture_.width : bitmap_.GetW(); }
int Minimap::PictureHeight() const { return picture_.IsLoaded() ? picture_.height : bitmap_.GetH(); }

// Copies the alpha values, so the mask bitmap need not outlive the call. The composition is
// dropped because its size and outline come from the mask.
void Minimap::SetMask(const WAlphaBitmap* mask) {
    madeValid_ = false;
    if (mask != nullptr && mask->IsValid()) {
        maskW_ = mask->GetW();
        maskH_ = mask->GetH();
        mask_.assign(mask->Alpha(), mask->Alpha() + static_cast<size_t>(maskW_) * maskH_);
        return;
    }
    // No mask picture: a circle of the usual size.
    maskW_ = maskH_ = 142;
    mask_.assign(static_cast<size_t>(maskW_) * maskH_, 0);
    // For 142 pixels the centre is 70.5 and the radius 70: in the middle rows x = 0 lies about
    // 70.5 away and stays clear, x = 1 about 69.5 away and is set.
    const double c = (maskW_ - 1) / 2.0, r = maskW_ / 2.0 - 1;
    for (int y = 0; y < maskH_; ++y)
        for (int x = 0; x < maskW_; ++x)
            if (std::hypot(x - c, y - c) <= r) mask_[static_cast<size_t>(y) * maskW_ + x] = 255;
}

// Points outside the mask read as 0, so DrawRoute can use this one test both as its bounds check
// and as its clip to the round.
uint8_t Minimap::MaskAlpha(int x, int y) const {
    if (x < 0 || y < 0 || x >= maskW_ || y >= maskH_) return 0;
    return mask_[static_cast<size_t>(y) * maskW_ + x];
}

// The sheet rectangle a frame of the hero's dot covers, based on heroPoint_ from the last
// DrawSheet. Without a frame it is empty, and Compose skips empty rectangles.
Minimap::Rect Minimap::DotRect(int32_t frame) const {
    if (heroMark == nullptr || heroMark->frameCount <= 0) return {};
    const FrameSprite* f = heroMark->Frame(frame % heroMark->frameCount);
    if (f == nullptr) return {};
    return {heroPoint_.x - f->GetW() / 2, heroPoint_.y - f->GetH() / 2, f->GetW(), f->GetH()};
}

// Draws the marks and the picture within `part`, or within a mask-sized window around the hero
// when it is null. It sets heroPoint_, which DotRect, DrawRoute and Compose read afterwards.
// Pixels outside the clip keep whatever an earlier call left there.
void Minimap::DrawSheet(int mapW, int mapH, const MinimapMarks& marks, const Rect* part) {
    const int pw = PictureWidth(), ph = PictureHeight();
    if (pw <= 0 || ph <= 0) return;
    if (!sheet_ || sheet_->GetW() != pw || sheet_->GetH() != ph) sheet_ = std::make_unique<WCanvas>(pw, ph);
    WCanvas* c = sheet_.get();
    auto at = [&](int x, int y) { return MinimapCellPoint(pw, ph, mapW, mapH, x, y); };
    // Front first: the hero's dot lies over everything, the picture behind.
    heroPoint_ = at(marks.heroX, marks.heroY);
    // Only the part the round shows is read: the rest of the sheet is neither drawn nor cleared.
    if (part != nullptr)
        c->SetClip(part->x, part->y, part->w, part->h);
    else
        c->SetClip(heroPoint_.x - maskW_ / 2, heroPoint_.y - maskH_ / 2, maskW_, maskH_);
    if (heroMark != nullptr && heroMark->frameCount > 0) {
        if (FrameSprite* f = heroMark->Frame(heroFrame % heroMark->frameCount)) {
            f->SetUserData(255);
            c->SetPos(heroPoint_.x - f->GetW() / 2, heroPoint_.y - f->GetH() / 2)->Draw(f, kDrawAlpha);
        }
    }
    // The order of these loops is the stacking order: party marks lie over markers, then pets,
    // tribe, tribe base and the named positions.
    for (const MinimapPoint& p : marks.party) DrawMark(c, partyMark, at(p.x, p.y));
    for (const MinimapPoint& p : marks.markers) DrawMark(c, markerMark, at(p.x, p.y));
    for (const MinimapPoint& p : marks.pets) DrawMark(c, petMark, at(p.x, p.y));
    for (const MinimapPoint& p : marks.tribe) DrawMark(c, tribeMark, at(p.x, p.y));
    for (const MinimapPoint& p : marks.tribeBase) DrawMark(c, tribeBaseMark, at(p.x, p.y));
    for (const MinimapMarks::Named& n : marks.named) {
        if (n.kind == 0) DrawMark(c, jumpMark, at(n.x, n.y));
        else if (n.kind >= 1 && n.kind <= 11) DrawMark(c, npcMark, at(n.x, n.y));
    }
    if (picture_.IsLoaded()) {
        DrawSpriteAlpha(c, picture_.sprite, 0, 0, 255);
    } else if (bitmap_.IsValid()) {
        c->SetPos(0, 0)->Draw(&bitmap_, kDrawNormal);
    }
    // Clearing comes last because drawing runs front to back: it supplies the black behind
    // whatever the draws above left open.
    c->Clear(0);
    // The sheet is kept for the next call, which must not inherit this clip.
    c->ResetClip();
}

// Copies the half-open rows y0..y1 and columns x0..x1, given in coordinates of the round; a sheet
// point is the round's point less centre_. With a mask 142 wide and the hero at sheet x 30,
// centre_.x is 71 - 30 = 41: columns 0 to 40 turn black and 41 to 141 take the sheet from its
// column 0. The range must lie inside composed_. Alpha is left alone.
void Minimap::CopySheet(int y0, int y1, int x0, int x1) {
    const int pw = sheet_ ? sheet_->GetW() : 0, ph = sheet_ ? sheet_->GetH() : 0;
    const uint16_t* sheet = sheet_ ? sheet_->Pixels() : nullptr;
    uint16_t* out = composed_.Pixels();
    // Row by row: the sheet's columns that fall inside, black around them.
    const int in0 = std::clamp(centre_.x, x0, x1), in1 = std::clamp(centre_.x + pw, in0, x1);
    for (int y = y0; y < y1; ++y) {
        uint16_t* row = out + static_cast<size_t>(y) * maskW_;
        const int sy = y - centre_.y;
        if (sheet == nullptr || sy < 0 || sy >= ph || in0 >= in1) {
            std::fill(row + x0, row + x1, uint16_t{0});
            continue;
        }
        std::fill(row + x0, row + in0, uint16_t{0});
        std::memcpy(row + in0, sheet + static_cast<size_t>(sy) * pw + (in0 - centre_.x), static_cast<size_t>(in1 - in0) * 2);
        std::fill(row + in1, row + x1, uint16_t{0});
    }
}

// Draws the route into the colour pixels of composed_ and leaves its alpha alone. CopySheet must
// have run before, as it would overwrite the line.
void Minimap::DrawRoute(int mapW, int mapH, const MinimapMarks& marks) {
    const int pw = sheet_ ? sheet_->GetW() : 0, ph = sheet_ ? sheet_->GetH() : 0;
    uint16_t* out = composed_.Pixels();
    // Red segments from the hero's dot through the points still ahead.
    MinimapPoint from = heroPoint_;
    // Entry 0 is the hero's own cell, already represented by heroPoint_, so the first segment
    // leads to entry 1.
    for (size_t k = 1; k < marks.route.size(); ++k) {
        const MinimapPoint to = MinimapCellPoint(pw, ph, mapW, mapH, marks.route[k].x, marks.route[k].y);
        int x0 = from.x, y0 = from.y;
        const int dx = std::abs(to.x - x0), dy = -std::abs(to.y - y0);
        const int stepX = x0 < to.x ? 1 : -1, stepY = y0 < to.y ? 1 : -1;
        // Bresenham's line with dy kept negative. From (0,0) to (4,2), dx is 4, dy is -2 and err
        // starts at 2; the points are (0,0), (1,1), (2,1), (3,2) and (4,2).
        int err = dx + dy;
        // The guard bounds the work of one segment to 4096 pixels; the next segment starts at the
        // target even if this one was cut.
        for (int guard = 0; guard < 4096; ++guard) {
            const int mx = x0 + centre_.x, my = y0 + centre_.y;
            if (MaskAlpha(mx, my) != 0) out[static_cast<size_t>(my) * maskW_ + mx] = kRouteColour;
            if (x0 == to.x && y0 == to.y) break;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += stepX;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += stepY;
            }
        }
        from = to;
    }
}

// Brings the round up to date with the least work: nothing if marks, pictures, map size and dot
// frame are unchanged, a small rectangle if only the dot's frame changed, and everything
// otherwise.
void Minimap::Compose(int mapW, int mapH, const MinimapMarks& marks) {
    if (mask_.empty()) SetMask(nullptr);
    // The pictures are compared by address, so exchanging the contents behind the same pointer
    // does not count as a change.
    const void* pictures[8] = {jumpMark, npcMark, tribeBaseMark, tribeMark, petMark, markerMark, partyMark, heroMark};
    // Compared in place: the marks are copied only when they make a new composition.
    const bool sameSheet = madeValid_ && made_.mapW == mapW && made_.mapH == mapH &&
                           std::equal(pictures, pictures + 8, made_.pictures) && made_.marks == marks;
    if (sameSheet && made_.heroFrame == heroFrame) return;
    if (sameSheet && sheet_ && composed_.GetW() == maskW_ && composed_.GetH() == maskH_) {
        // Only the hero's dot moved on a frame: the rectangles of its last and new frames
        // are drawn again, the rest of the sheet and the round stay as they are.
        const Rect a = DotRect(made_.heroFrame), b = DotRect(heroFrame);
        // Stored before the early return below, so a dot outside the visible part is also settled
        // for this frame.
        made_.heroFrame = heroFrame;
        // The bounds start inverted; if neither frame has a rectangle they stay so, and the x0 >=
        // x1 test ends the update.
        int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
        for (const Rect& r : {a, b}) {
            if (r.w <= 0 || r.h <= 0) continue;
            x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
            x1 = std::max(x1, r.x + r.w), y1 = std::max(y1, r.y + r.h);
        }
        // Within the part of the sheet the round shows.
        const int wx = heroPoint_.x - maskW_ / 2, wy = heroPoint_.y - maskH_ / 2;
        x0 = std::max({x0, wx, 0}), y0 = std::max({y0, wy, 0});
        x1 = std::min({x1, wx + maskW_, sheet_->GetW()}), y1 = std::min({y1, wy + maskH_, sheet_->GetH()});
        if (x0 >= x1 || y0 >= y1) return;
        const Rect part{x0, y0, x1 - x0, y1 - y0};
        DrawSheet(mapW, mapH, marks, &part);
        CopySheet(y0 + centre_.y, y1 + centre_.y, x0 + centre_.x, x1 + centre_.x);
        // CopySheet has wiped the route inside the rectangle, so the line is drawn again over it.
        DrawRoute(mapW, mapH, marks);
        // Only the rectangle's rows changed: elsewhere the route puts back what it put before.
        round_.TakeRows(composed_, y0 + centre_.y, y1 + centre_.y);
        return;
    }
    // Everything compared at the top is recorded here; a new input to the composition needs a
    // place in both, or its changes go unnoticed.
    made_.marks = marks;
    made_.mapW = mapW, made_.mapH = mapH, made_.heroFrame = heroFrame;
    std::copy(pictures, pictures + 8, made_.pictures);
    madeValid_ = true;
    DrawSheet(mapW, mapH, marks, nullptr);
    if (composed_.GetW() != maskW_ || composed_.GetH() != maskH_) composed_.Create(maskW_, maskH_);
    // Needs the heroPoint_ DrawSheet has just set. The offset puts the hero at the middle of the
    // round, and CopySheet and DrawRoute both depend on it.
    centre_ = {maskW_ / 2 - heroPoint_.x, maskH_ / 2 - heroPoint_.y};
    CopySheet(0, maskH_, 0, maskW_);
    // The mask becomes the alpha channel and gives the picture its round outline. The partial
    // update can omit this because it writes colours only.
    std::memcpy(composed_.Alpha(), mask_.data(), static_cast<size_t>(maskW_) * maskH_);
    DrawRoute(mapW, mapH, marks);
    round_.Take(composed_);
}

MinimapMarks GatherMinimapMarks(const HeroData* hero, const GameMap* map, const TeamRoster& roster, int32_t ownPlayer) {
    MinimapMarks marks;
    GatherMinimapMarks(hero, map, roster, ownPlayer, &marks);
    return marks;
}

// Refills the caller's lists, so DrawMinimap can reuse one set on each call. The route is only
// emptied here; the caller adds it afterwards.
void GatherMinimapMarks(const HeroData* hero, const GameMap* map, const TeamRoster& roster, int32_t ownPlayer,
                        MinimapMarks* out) {
    MinimapMarks& marks = *out;
    for (auto* list : {&marks.tribeBase, &marks.tribe, &marks.pets, &marks.markers, &marks.party, &marks.route})
        list->clear();
    marks.named.clear();
    marks.heroX = marks.heroY = 0;
    if (OwnPerson != nullptr) {
        marks.heroX = OwnPerson->x;
        marks.heroY = OwnPerson->y;
    }
    const int mapNumber = hero != nullptr ? hero->mapNumber : 0;
    // Without hero data the map's positions are still listed; with it, a nonzero markersHidden
    // leaves them out.
    if (map != nullptr && (hero == nullptr || hero->markersHidden == 0)) {
        // Bounded by the array size as well as by the map's own count, so a larger count cannot
        // read past the array.
        for (int i = 0; i < map->positionCount && i < GameMap::kPositions; ++i) {
            const MapPosition& p = map->positions[i];
            marks.named.push_back({p.id, p.x, p.y});
        }
    }
    if (hero != nullptr) {
        const HeroData& h = *hero;
        // The single marker and both tribe lists are used only on maps numbered 900 and up;
        // markers12 and the pets apply to any map.
        if (mapNumber >= 900) {
            if (h.singleMarker.x != 0 || h.singleMarker.y != 0) marks.tribeBase.push_back({h.singleMarker.x, h.singleMarker.y});
            for (const PositionMarker* list : {h.markers21, h.markers22})
                for (int i = 0; i < 100; ++i)
                    if (list[i].x > 0 || list[i].y > 0) marks.tribe.push_back({list[i].x, list[i].y});
        }
        for (const PositionMarker& m : h.markers12)
            if (m.x > 0 || m.y > 0) marks.markers.push_back({m.x, m.y});
        for (const MapMate& pet : OwnPetsOnMap(h)) marks.pets.push_back({pet.x, pet.y});
    }
    // Members on other maps are left out, since their cells would be placed wrongly on this
    // picture.
    for (const MapMate& mate : PartyOnMap(roster, ownPlayer, mapNumber, true)) marks.party.push_back({mate.x, mate.y});
}

// The frame is drawn even while the minimap is switched off; loading, gathering and composing are
// then skipped, and the dot's animation stands still.
void DrawMinimap(WinGame& g, WCanvas* canvas, int ox, int oy) {
    if (canvas == nullptr || !g.hudButtons) return;
    HudButtons& hud = *g.hudButtons;
    Minimap& mini = hud.minimap;
    const int frameW = hud.mapFrame.IsLoaded() ? hud.mapFrame.width : 0;
    MinimapDrawImage(canvas, hud.mapFrame, ox + WCanvas::kViewWidth - frameW, oy);
    if (g.hudState.minimapShown == 0) return;
    const int circleW = hud.mapCircle.IsLoaded() ? hud.mapCircle.width : 0;
    MinimapDrawImage(canvas, hud.mapCircle, ox + WCanvas::kViewWidth - 1 - frameW, oy + 23);

    const int mapNumber = g_HeroData != nullptr ? g_HeroData->mapNumber : 0;
    // Before the first map change there is no map to show.
    if (mapNumber > 0 && mapNumber != mini.MapNumber()) {
        char fail[64] = {};
        // LoadFor keeps the number of a failed map too, so the message is logged once per map
        // change and not on each draw.
        if (!mini.LoadFor(mapNumber, fail, sizeof fail) && g.chat.log) g.chat.log->AddMessage(ToDisplayText(fail), 0);
    }
    // The hero's dot shows a frame of its animation every fourth frame.
    const int dotFrames = std::max<int>(g.hud.heroPos.frameCount, 1);
    // With 3 frames the counter runs from 0 to 11 and the frame is a quarter of it: 7 shows frame
    // 1, 8 shows frame 2. At least one frame is assumed, which keeps the modulo from dividing by
    // zero.
    mini.dotCounter = (mini.dotCounter + 1) % (4 * dotFrames);
    mini.heroFrame = mini.dotCounter / 4;

    MinimapMarks& marks = mini.marks;
    GatherMinimapMarks(g_HeroData, g.map.get(), g.roster, g.OwnPlayerNumber(), &marks);
    if (g.navigation) {
        const WorldMap& route = g.navigation->world;
        // With 5 points of which 2 are sent, the route becomes the hero's cell followed by points
        // 2, 3 and 4. The leading cell is the entry DrawRoute passes over.
        if (route.pointCount > route.sentCount) {
            marks.route.push_back({marks.heroX, marks.heroY});
            for (int i = std::max(route.sentCount, 0); i < route.pointCount && i < static_cast<int>(route.points.size()); ++i)
                marks.route.push_back({route.points[static_cast<size_t>(i)].x, route.points[static_cast<size_t>(i)].y});
        }
    }
    // Without a map both sizes are 0, and MinimapCellPoint then places every mark at the margin
    // corner.
    const int mapW = g.map ? g.map->walkW : 0, mapH = g.map ? g.map->walkH : 0;
    mini.Compose(mapW, mapH, marks);
    WAlphaPicture& round = mini.Round();
    round.SetUserData(g.hudState.minimapSecondStep != 0 ? 150u : 255u);
    // Drawn after the frame and the circle, so it lies behind them.
    canvas->SetPos(ox + 807 - circleW, oy + 14)->Draw(&round, kDrawAlpha);
}

// Draws the notice right-aligned, 16 pixels per line, until the text or the view's height ends. An
// empty line gets no strip but still takes its 16 pixels.
void DrawServerNotice(WinGame& g, WCanvas* canvas, int ox, int oy) {
    if (canvas == nullptr || g_AppFonts == nullptr || g.hudState.serverNoticeText[0] == 0) return;
    const int w = g.hudButtons ? g.hudButtons->minimap.PictureWidth() : 0;
    const int right = ServerNoticeRight(g.hudState.minimapShown != 0, w);
    const char* line = g.hudState.serverNoticeText;
    // The length is bounded by the array, so a notice that fills it without a terminating zero is
    // still read within its limits.
    const size_t limit = strnlen(g.hudState.serverNoticeText, sizeof g.hudState.serverNoticeText);
    const char* end = g.hudState.serverNoticeText + limit;
    int y = 20;
    size_t k = 0;
    while (line < end && y < WCanvas::kViewHeight) {
        const char* lf = static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(end - line)));
        const size_t n = lf != nullptr ? static_cast<size_t>(lf - line) : static_cast<size_t>(end - line);
        char text[512];
        CopyLine(text, sizeof text, line, n);
        // Measured on the copied text, so a line cut to the buffer's 511 bytes is aligned by what
        // is really drawn. Each visible byte counts as 7 pixels.
        const int len = VisibleTextLength(text);
        // The same picture as DrawColorText14's without wrapping, found through the line's memo.
        DrawColorLine14(canvas, *g_AppFonts, ox + right - 7 * len, oy + y, text, 0xFFFFFF,
                        k < std::size(g.panels.noticeLines) ? &g.panels.noticeLines[k] : nullptr);
        // The index advances for each line, empty ones included, so a line finds the same memo on
        // the next draw; lines beyond the memo array are drawn without one.
        ++k;
        // The dark strip behind the line: 16-pixel tiles of one colour, leftward from the
        // right edge, drawn as one translucent band.
        const WBitmap& tile = g.hud.work16x16;
        // One tile per two bytes, rounded up, makes the strip slightly wider than the text: 10
        // bytes with the right edge at 610 put the text at 540 and the strip from 530 to 610.
        if (const int tiles = (len + 1) / 2; tiles > 0 && tile.IsValid()) {
            WBox band(16 * tiles, 16, tile.Pixels()[0]);
            band.SetUserData(100);
            canvas->SetPos(ox + right - 16 * tiles, oy + y)->Draw(&band, kDrawAlpha);
        }
        y += 16;
        if (lf == nullptr) break;
        line = lf + 1;
    }
}
