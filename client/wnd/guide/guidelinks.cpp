/*
 * Keeps a borrowed pointer to the connected selection; a later ConnectGuide replaces it for
 * GuideSelection's callers.
 */
#include "wnd/guide/guidelinks.h"

#include "core/links.h"

namespace {
CharacterSelectionLink* g_selection = nullptr;
}  // namespace

void ConnectGuide(CharacterSelectionLink& selection) { g_selection = &selection; }

CharacterSelectionLink& GuideSelection() { return ConnectedLink(g_selection, "CharacterSelectionLink"); }
