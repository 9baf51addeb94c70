#include "wnd/guide/npcfindtree.h"

#include "game/panelrequests.h"
#include "ui/cursorstate.h"
#include "ui/inputcount.h"

// Over a walkable entry the pointer shows the link; elsewhere a free mode ends.
void PointAtNpcFindLink(CursorState& cursor, bool link) {
    if (link) {
        if (RestartsLinkHand(cursor.Mode())) cursor.SetMode(CursorMode::kLinkHandStart);
        return;
    }
    CancelUntargetedCursorMode();
}

NpcFindTree::NpcFindTree(const char* path, int x0, int y0, int w, int h, TcaAnimation* expander, TcbImage* selection)
    : expander_(expander), selection_(selection) {
    rows.SetTree(HelpTreeFile::Read(path, HelpLeafKind::kPlace, true));
    rows.x = x0;
    rows.y = y0;
    rows.width = w;
    rows.height = h;
    rows.rowHeight = HelpTreeRows::AppRowHeight();
}

int NpcFindTree::ScrollRange() const {
    const int over = rows.ContentHeight() - rows.height;
    return over > 0 ? over / rows.rowHeight + 1 : 0;
}

bool NpcFindTree::OnClick(int px, int py, PanelRequests& panels) {
    bool clicked = false;
    HelpTreeNode* node = rows.Click(px, py, clicked);
    if (!clicked) return false;
    if (node != nullptr && node->HasPlace()) {
        walkMap = node->map;
        walkX = node->x;
        walkY = node->y;
        panels.NavigateTo(node->map, node->x, node->y);
    }
    return true;
}

bool NpcFindTree::OnHover(int px, int py, CursorState& cursor) {
    const int row = rows.RowUnder(px, py);
    if (row <= 0) return false;
    const HelpTreeRow shown = rows.RowAt(row);
    PointAtNpcFindLink(cursor, shown.node != nullptr && shown.node->HasPlace());
    return true;
}

void NpcFindTree::Draw(WCanvas* canvas) { rows.Draw(canvas, expander_, selection_, nullptr); }

// The root expanded, every region collapsed and in each its areas up to the first of that
// title, which opens with its region.
bool NpcFindTree::OpenOnArea(const char* title) {
    HelpTreeNode* root = rows.Root();
    root->expanded = true;
    bool found = false;
    for (auto& region : root->children) {
        region->expanded = false;
        for (auto& area : region->children) {
            if (area->title == title) {
                // The areas after it in its region keep their state.
                area->expanded = true;
                region->expanded = true;
                found = true;
                break;
            }
            area->expanded = false;
        }
    }
    return found;
}
