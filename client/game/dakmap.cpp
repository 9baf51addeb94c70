/*
 * Shows a map over the whole view on which the player clicks a place to answer the server.
 * OnServerData stores the server's prefix and opens the map; a click on a place sends that prefix
 * with the place's name, and the close button or a right click shuts the map. Open(0) wipes the
 * prefix and the selection, so a choice has to be sent before closing. The mouse handlers and Draw
 * share hover, closeHover and redraw, which tell Draw what to highlight and whether the canvas has
 * to change.
 */
#include "game/dakmap.h"

#include <cstdio>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/appsound.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "game/chatcommands.h"
#include "game/panelrequests.h"
#include "game/windowcontext.h"
#include "model/herodata.h"
#include "ui/cursorstate.h"
#include "ui/gamescreenparts.h"
#include "ui/tooltip.h"

// Tests the places in table order, so the first hit wins where rectangles overlap. Both edges
// count as inside. A rectangle whose left and top are both 0 ends a place's list, so no real one
// may start at that corner.
int DakMapPlaceAt(int x, int y) {
    for (int i = 0; i < DakMap::kPlaces; ++i) {
        for (const auto& r : kDakMapPlaces[i].rects) {
            if (r[0] == 0 && r[1] == 0) break;
            if (r[0] <= x && x <= r[2] && r[1] <= y && y <= r[3]) return i;
        }
    }
    return -1;
}

DakMap::DakMap(const WindowContext& context)
    : GameWindowBase(0, 0, WCanvas::kViewWidth, WCanvas::kViewHeight), context_(context) {
    movable = 0;
    // The data file is optional: the pictures are loaded either way, and it is closed below only
    // if it was opened here. Later code checks each picture before using it.
    const bool open = WFile::OpenOptionalDataFile("menu/dak.dat") == 0;
    back_.Load("menu/dak/back.tcb");
    curpos_.Load("menu/dak/curpos.tcb");
    close_.Load("menu/dak/close.tca");
    for (int i = 0; i < kPlaces; ++i) {
        char path[48];
        std::snprintf(path, sizeof path, "%s.tcb", kDakMapPlaces[i].image);
        buttons_[i].Load(path);
    }
    if (open) WFile::CloseDataFile("menu/dak.dat");
    Reset(0);
}

DakMap::~DakMap() = default;

int DakMap::Reset(int) {
    shown = 0;
    ownPlace = 0;
    selected = -1;
    hover = -1;
    closeHover = 0;
    std::memset(prefix, 0, sizeof prefix);
    redraw = 0;
    progressShown = 0;
    return 1;
}

void DakMap::OnServerData(std::string_view text) {
    std::memset(prefix, 0, sizeof prefix);
    // The prefix goes back in front of a line of our own: a CR or LF in it would end that
    // line early, so they are dropped, and the field stays terminated.
    size_t out = 0;
    // The limit counts bytes read, not bytes kept, so each dropped CR or LF also uses up room.
    for (size_t i = 0; i < text.size() && i < kPrefixBytes; ++i) {
        const char c = text[i];
        if (c == 0) break;
        if (c == '\r' || c == '\n') continue;
        prefix[out++] = c;
    }
    // Comes after the prefix is filled, since opening keeps it while closing clears it.
    Open(1);
}

void DakMap::Open(int show) {
    shown = show != 0 ? 1 : 0;
    redraw = 1;
    progressShown = 0;
    if (show == 0 || g_HeroData == nullptr) {
        ownPlace = 0;
        selected = -1;
        std::memset(prefix, 0, sizeof prefix);
        return;
    }
    const char* own = g_HeroData->country;
    for (int i = 0; i < kPlaces; ++i) {
        // The first two bytes alone decide the match, and an empty country matches nothing.
        // Without a match ownPlace keeps its value, which is 0 after Reset or a close.
        if (own[0] != 0 && std::strncmp(own, kDakMapPlaces[i].name, 2) == 0) {
            ownPlace = i;
            break;
        }
    }
}

void DakMap::SendChoice() {
    // A selection of -1, as Reset and closing leave it, sends nothing.
    if (selected < 0 || selected >= kPlaces) return;
    // The prefix is the server's: the whole line may hold a sensitive word.
    NoticeSensitiveWord(SendDakMapChoice(prefix, ToDisplayText(kDakMapPlaces[selected].name)));
}

int DakMap::OnLButtonDown(uint32_t, PackedPoint point) {
    // While the casting bar shows, the map takes clicks and ignores them.
    if (context_.panels().CastingBarShown()) return 1;
    const int x = PackedX(point), y = PackedY(point);
    const int place = DakMapPlaceAt(x, y);
    if (place >= 0) {
        PlaySoundEffect(2024);
        // SendChoice reads selected, so it is set first. The map is not closed here and the prefix
        // is kept, so another click on a place can send again.
        selected = place;
        SendChoice();
        return 1;
    }
    if (OnClose(x, y)) {
        PlaySoundEffect(2024);
        Open(0);
    }
    return 1;
}

// The size comes from the first frame, whichever face is showing, or is 24 by 24 without a
// picture. The edges are excluded: with a width of 24, x from kCloseX + 1 to kCloseX + 23 hits.
bool DakMap::OnClose(int x, int y) const {
    const FrameSprite* face = close_.frameCount > 0 ? close_.Frame(0) : nullptr;
    const int cw = face != nullptr ? face->GetW() : 24, ch = face != nullptr ? face->GetH() : 24;
    return x > kCloseX && x < kCloseX + cw && y > kCloseY && y < kCloseY + ch;
}

const char* DakMap::HintOf(int place) {
    return place >= 0 && place < kPlaces ? kDakMapPlaces[place].name : nullptr;
}

int DakMap::OnMouseMove(uint32_t, PackedPoint point) {
    const int x = PackedX(point), y = PackedY(point);
    // Pointing at the map leaves a pending action of the cursor, the held modes aside.
    if (CursorState* cursor = g_GameScreenParts.cursor; cursor != nullptr && !IsHeld(cursor->Mode()))
        cursor->CancelMode();
    const int place = DakMapPlaceAt(x, y);
    // A place takes precedence over the close button, in the same order as in OnLButtonDown.
    const uint8_t onClose = place < 0 && OnClose(x, y) ? 1 : 0;
    if (place != hover || onClose != closeHover) redraw = 1;
    TooltipBox* tooltip = g_GameScreenParts.tooltip;
    if (tooltip != nullptr && place != hover) {
        if (place >= 0) {
            // Beside the button: under its middle.
            const TcbImage& b = buttons_[place];
            // Without a picture both sizes are 0 and the hint goes to the place's own corner. With
            // x 100, y 40 and a picture of 60 by 20, it goes to (130, 60).
            const int w = b.IsLoaded() ? b.width : 0, h = b.IsLoaded() ? b.height : 0;
            char hint[TooltipBox::kTextSize];
            std::snprintf(hint, sizeof hint, "%s", ToDisplayText(HintOf(place)));
            ShowGameTooltip(hint, kDakMapPlaces[place].x + w / 2, kDakMapPlaces[place].y + h);
        } else {
            tooltip->SetText(nullptr);
        }
    }
    // Stored last, because the tests above compare the new place with the old one to act only on a
    // change.
    hover = place;
    closeHover = onClose;
    return 1;
}

int DakMap::OnRButtonDown(uint32_t, PackedPoint) {
    Open(0);
    return 1;
}

void DakMap::Draw(WCanvas* canvas) {
    if (canvas == nullptr || shown == 0) return;
    // The early return above leaves redraw set, so a change made while the map is hidden reaches
    // the canvas at the next real draw.
    if (redraw) canvas->Change();
    const int ox = canvas->GetViewX(), oy = canvas->GetViewY();
    // Needs no range check: ownPlace is only ever 0 or an index from the loop in Open. The marker
    // stands 10 pixels right of the left edge of that place's first rectangle.
    const auto& own = kDakMapPlaces[ownPlace].rects[0];
    if (curpos_.IsLoaded()) canvas->SetPos(ox + own[0] + 10, oy + own[1])->Draw(&curpos_.sprite, kDrawNormal);
    for (int i = 0; i < kPlaces; ++i) {
        if (!buttons_[i].IsLoaded()) continue;
        buttons_[i].sprite.SetUserData(i == hover ? 255 : 200);
        canvas->SetPos(ox + kDakMapPlaces[i].x, oy + kDakMapPlaces[i].y)->Draw(&buttons_[i].sprite, kDrawAlpha);
    }
    // The close picture's second frame is its pointed-at face.
    if (close_.frameCount > 0) {
        const int frame = closeHover != 0 && close_.frameCount > 1 ? 1 : 0;
        if (FrameSprite* face = close_.Frame(frame)) canvas->SetPos(ox + kCloseX, oy + kCloseY)->Draw(face, kDrawNormal);
    }
    if (back_.IsLoaded()) canvas->SetPos(ox, oy)->Draw(&back_.sprite, kDrawNormal);
    redraw = 0;
}
