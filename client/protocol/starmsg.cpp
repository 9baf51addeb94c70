/*
 * Reads a star level or an editor opening for its window. The outer handlers only find the
 * targets; the readers check the record.
 */
#include "protocol/starmsg.h"

#include "game/wingame.h"
#include "net/recordreader.h"
#include "wnd/social/declarationwnd.h"
#include "wnd/social/starpromotewnd.h"

void OnStarLevel(const RecordReader& r) {
    // The window is made before the record's length is checked.
    if (g_WinGame != nullptr) ReadStarLevel(r, g_WinGame->stores.tribe, g_WinGame->windows.Get<StarPromoteWnd>());
}

void OnDeclarationOpen(const RecordReader& r) {
    if (g_WinGame != nullptr) ReadDeclarationOpen(r, g_WinGame->windows.Get<DeclarationWnd>());
}

void ReadStarLevel(const RecordReader& r, TribeStore& store, StarPromoteWnd& w) {
    // The reader counts the length byte: the level is the byte after the sub-type.
    if (!r.Has(3, 1)) return;
    StarLevelRecord record;
    record.level = r.U8(3);
    // Stored first, so the window finds the new level.
    store.Apply(record);
    w.OnStarLevel();
}

void ReadDeclarationOpen(const RecordReader& r, DeclarationWnd& w) {
    if (r.Has(3, 1) && r.U8(3) != 0) w.Open();
}
