#include "wnd/character/windowkit.h"

#include <algorithm>

#include "core/formulas.h"
#include "engine/wcanvas.h"
#include "model/skillcosts.h"

namespace charwnd {

void LevelGauge::Load() { picture_.Load("menu/share/SkLine1.tca"); }

void LevelGauge::Draw(WCanvas* canvas, int x, int y, int length) const {
    FrameSprite* f = picture_.Frame(0);
    if (canvas == nullptr || f == nullptr || length <= 0) return;
    // The picture is the full gauge: a shorter one shows its left part. Windows draw on
    // the whole canvas, so the clip goes back to it.
    canvas->SetClip(x, y, std::min(length, f->GetW()), f->GetH());
    canvas->SetPos(x, y)->Draw(f, 0);
    canvas->ResetClip();
}

int32_t ExperienceCost(const SkillCostTable* costs, int level) {
    const int at = std::clamp(level, 0, kMaxSkillLevel);
    if (costs != nullptr && at < costs->filled) return costs->rows[at].experience;
    return SkillExpCost(at);
}

int32_t MoneyCost(const SkillCostTable* costs, int level) {
    const int at = std::clamp(level, 0, kMaxSkillLevel);
    if (costs != nullptr && at < costs->filled) return costs->rows[at].money;
    return SkillMoneyCost(at);
}

}  // namespace charwnd
