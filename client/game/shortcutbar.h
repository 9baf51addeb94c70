#pragma once
#include <cstdint>
#include <map>
#include <memory>

#include "core/colortext.h"
#include "engine/wcanvas.h"

class FrameSprite;
class TcaAnimation;
class TcbImage;
class WCanvas;
class WinGame;
struct SkillEntry;

// What a running skill cooldown shows over its slot: the seconds left in white while the
// extra phase runs, in red during the last cooldownSeconds, and the frame of the freeze
// animation (0..146).
struct CooldownOverlay {
    bool running = false;
    int32_t seconds = 0;
    uint32_t colour = 0;
    int32_t frame = 0;
};

// The two phases of a cooldown of total ms ending at end with locked seconds s.
CooldownOverlay SkillCooldownOverlay(uint32_t now, uint32_t total, uint32_t end, int32_t lockedSeconds);
CooldownOverlay SkillCooldownOverlay(uint32_t now, const SkillEntry& entry);
// The frame of an item's cooldown after elapsed ms of seconds s, of frames frames.
int32_t ItemCooldownFrame(uint32_t elapsed, int32_t seconds, int32_t frames);

// A frame of the freeze animation given on its 147-step scale: an animation of fewer
// frames shows the same share of its own.
void DrawFreeze(WCanvas* canvas, const TcaAnimation& freeze, int frame, int x, int y, uint32_t alpha);
// The frame of the cooling-down sweep DrawFreeze draws, or null.
FrameSprite* FreezeSprite(const TcaAnimation& freeze, int frame);
// Why a skill shows greyed: none of its reagent in the bag, too little spell points or
// mana, its target out of range, or no target for a skill that needs one.
bool SkillUsable(const WinGame& game, const SkillEntry& entry);

// The shortcut bar at the bottom centre: ten slots of the page shown, their key labels,
// skill icons with cooldowns and greying, item icons with counts and cooldowns, the page
// number and the bar's frame.
class ShortcutBar {
public:
    static constexpr int kFirstX = 377, kStep = 37;
    static constexpr int kGreyFrame = 130;
    static constexpr int kLastFrame = 146;

    ShortcutBar();
    ~ShortcutBar();
    // Slot k of the page at x = 377 + 37k.
    static int SlotX(int k) { return kFirstX + kStep * k; }
    // The key label of visible slot k: 1..9, then 0.
    static int KeyLabel(int k) { return (k + 1) % 10; }

    // Draws the bar as the state stands; Step moves its highlight on, once a frame.
    void Draw(WinGame& game, WCanvas* canvas, int ox, int oy);
    void Step() { ++highlightFrame_; }
    int32_t HighlightFrame() const { return highlightFrame_; }
    // A skill's icon ("menu/pic/%d.tcb", pet skills "%04d"), loaded once per id.
    const TcbImage* SkillIcon(int32_t skillId);
    // Skill slots cleared because no table knew their skill (diagnostics, tests).
    int32_t cleared = 0;

private:
    // The texts of a visible slot as last drawn, each with its shadow: the key label, an
    // item's count and the seconds of a cooldown.
    struct SlotTexts {
        KeptShadowedText key, count, seconds;
    };
    // A slot's rows (from the bar's top at 0): its rectangle grows to what it draws.
    static constexpr int kSlotTop = 546, kSlotBottom = 592;
    // Slot k's draws (0..9), or the frame's and the page number's (10).
    template <typename Painter>
    void Paint(WinGame& game, Painter& paint, int k, int ox, int oy, uint32_t now);
    std::map<int32_t, std::unique_ptr<TcbImage>> icons_;
    SlotTexts slotTexts_[10];
    WCanvas::Kept kept_[11];
    KeptText pageText_;
    int32_t highlightFrame_ = 0;
};
