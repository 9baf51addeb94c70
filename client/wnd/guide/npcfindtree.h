#pragma once
#include <cstdint>

#include "core/tcimage.h"
#include "wnd/guide/helptree.h"

class CursorState;
class PanelRequests;
class WCanvas;

// A finder tree (NPCs or exits, region > area > entry) read from its complemented file;
// an entry with a place starts the hero's walk there when clicked.
class NpcFindTree {
public:
    // path: the complemented tree file; the area in screen pixels; the images stay the
    // window's.
    NpcFindTree(const char* path, int x, int y, int w, int h, TcaAnimation* expander, TcbImage* selection);
    NpcFindTree(const NpcFindTree&) = delete;
    NpcFindTree& operator=(const NpcFindTree&) = delete;

    // Selects the row under the point and flips it; an entry with a place starts the
    // walk. False outside the rows.
    bool OnClick(int px, int py, PanelRequests& panels);
    // The link pointer over an entry with a place. False outside the rows.
    bool OnHover(int px, int py, CursorState& cursor);
    void Draw(WCanvas* canvas);
    int ContentHeight() const { return rows.ContentHeight(); }
    void SetFirstRow(int row) { rows.firstRow = row < 0 ? 0 : row; }
    // The scroll range the tree needs: its rows beyond the area, plus one; 0 when it fits.
    int ScrollRange() const;
    // Opens the tree on the area of that title (region > area); false when none has it.
    bool OpenOnArea(const char* title);

    HelpTreeRows rows;
    // The place of the last row that started a walk.
    int32_t walkMap = -1, walkX = -1, walkY = -1;

private:
    TcaAnimation* expander_;
    TcbImage* selection_;
};

// Over a walkable entry the pointer shows the link; elsewhere a free mode ends.
void PointAtNpcFindLink(CursorState& cursor, bool link);
