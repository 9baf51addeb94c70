#include "wnd/character/charactermessages.h"

#include "core/formulas.h"
#include "core/globals.h"
#include "game/wingame.h"
#include "wnd/character/learnwnd.h"
#include "wnd/character/skillwnd.h"

namespace {

LearnWnd* LearnWindow() { return g_WinGame != nullptr ? g_WinGame->windows.Find<LearnWnd>() : nullptr; }

}  // namespace

void SetSkillDescriptionText(int32_t id, const char* text) {
    if (g_WinGame == nullptr || text == nullptr) return;
    SkillWnd& skills = g_WinGame->windows.Get<SkillWnd>();
    for (SkillRowTable* t : {&skills.profession, &skills.life}) {
        const int row = id != 0 ? t->RowOf(id) : -1;
        if (row < 0) continue;
        CopyField(t->descriptions[row], sizeof t->descriptions[row], text, 199);
        TrimBrokenDbcsTail(t->descriptions[row]);
    }
    if (LearnWnd* learn = LearnWindow()) learn->SetFamilyDescription(id, text);
}

void SetSkillLevelDescriptionText(int32_t id, const char* text) {
    if (g_WinGame == nullptr || text == nullptr || id == 0) return;
    SkillWnd& skills = g_WinGame->windows.Get<SkillWnd>();
    auto store = [text](SkillEntry& e) {
        CopyField(e.description, sizeof e.description, text);
        TrimBrokenDbcsTail(e.description);
    };
    if (SkillWnd::IsPetSkill(id)) {
        for (SkillEntry& e : skills.basic.entries)
            if (e.id == id) store(e);
        return;
    }
    if (LearnWnd* learn = LearnWindow()) learn->SetSkillDescription(id, text);
    for (SkillRowTable* t : {&skills.profession, &skills.life}) {
        for (auto& row : t->entries) {
            for (SkillEntry& e : row) {
                if (e.id != id) continue;
                store(e);
                return;
            }
        }
    }
}
