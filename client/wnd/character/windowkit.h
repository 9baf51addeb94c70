#pragma once
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "wnd/windowkit.h"

class WCanvas;
struct SkillCostTable;

// What only the character windows share: the skill level gauge and the skill costs. The
// buttons and text drawing are the window kit's (wnd/windowkit.h).
namespace charwnd {

// The skill windows' level gauge, "menu/share/SkLine1.tca", cut to a length.
class LevelGauge {
public:
    static constexpr int kLength = 118, kHeight = 9;
    // Inside the window's pack scope.
    void Load();
    bool IsLoaded() const { return picture_.Frame(0) != nullptr; }
    void Draw(WCanvas* canvas, int x, int y, int length) const;

private:
    TcaAnimation picture_;
};
// The experience and money a skill's next level costs, by the game screen's cost table
// (costs) when it holds the level, else by the built-in table; levels are clamped to 0..150.
int32_t ExperienceCost(const SkillCostTable* costs, int level);
int32_t MoneyCost(const SkillCostTable* costs, int level);

}  // namespace charwnd
