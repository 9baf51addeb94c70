/*
 * Hands arriving description texts to the game screen's skill book and, while it exists, to the
 * learning window. Neither function creates that window; a null text or a missing game screen
 * drops the message.
 */
#include "wnd/character/charactermessages.h"

#include "core/globals.h"
#include "game/wingame.h"
#include "wnd/character/learnwnd.h"

namespace {

LearnWnd* LearnWindow() { return g_WinGame != nullptr ? g_WinGame->windows.Find<LearnWnd>() : nullptr; }

}  // namespace

void SetSkillDescriptionText(int32_t id, const char* text) {
    if (g_WinGame == nullptr || text == nullptr) return;
    g_WinGame->skills.SetSkillText(id, text);
    if (LearnWnd* learn = LearnWindow()) learn->SetFamilyDescription(id, text);
}

void SetSkillLevelDescriptionText(int32_t id, const char* text) {
    // Id 0 is refused here, though the family version above takes it.
    if (g_WinGame == nullptr || text == nullptr || id == 0) return;
    // The learning window lists no pet skills.
    if (!SkillBook::IsPetSkill(id))
        if (LearnWnd* learn = LearnWindow()) learn->SetSkillDescription(id, text);
    g_WinGame->skills.SetSkillLevelText(id, text);
}
