#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "engine/wbitmap.h"
#include "game/gamewindowtable.h"
#include "game/skillbook.h"
#include "ui/buttons.h"
#include "ui/buttonset.h"
#include "ui/gamewindow.h"
#include "ui/scrollbar.h"
#include "wnd/character/windowkit.h"
#include "ui/tooltip.h"

// The window that shows the game screen's skills (SkillBook): the three tabs, the lists, the
// icon grid with its cooldowns, drags and casts from it, and the digit keys that bind the
// skill under the mouse. It answers the hint panel for its icon grid.
class SkillWnd final : public GameWindowBase, public TooltipSource {
public:
    enum Tab { kProfessionTab = 1, kLifeTab = 2, kBasicTab = 3 };

    // The game screen's skills, which the context's requests give.
    explicit SkillWnd(const WindowContext& context);
    ~SkillWnd() override;

    // TooltipSource: the description of the grid entry the mouse rests on (subject: its
    // place + 1, in the basic tab place + 1000), hidden until the server's text is there.
    TooltipAnswer TooltipFor(int subject, TooltipContent* out) override;

    // The window.
    bool IsVisible() override { return shown != 0; }
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnHover(int, int) override { return 0; }
    // Digits bind the skill under the mouse to a shortcut slot, the hotkey bar's keys to a
    // hotkey slot.
    int OnKey(uint32_t key, uint32_t keyData) override;
    int Reset(int unused) override;

    // The entry of a table's grid cell under a window-relative point (tab's table), or null;
    // *onGrid tells whether the point lies on the icon grid at all.
    SkillEntry* EntryAt(int wx, int wy, bool* onGrid, int* place);

    // The tab a window-relative point on the tab strip selects, 0 for none.
    static int TabAt(int wx, int wy);
    void SelectTab(int which);

    SkillBook& skills;
    int32_t tab = kProfessionTab;
    int32_t dragSource = 0;

private:
    // A cast from the grid by a right click: the entry at the place of the tab's table.
    void CastAt(int place);
    // The display: the tab backgrounds, the row highlight and the close button.
    void LoadImages();
    void DrawList(WCanvas* canvas, const SkillRowTable& table, bool lifeTable);
    void DrawGrid(WCanvas* canvas);
    void DrawBasic(WCanvas* canvas);
    // The rows the current tab lists and its top row (null when it has no list to scroll).
    int ListedRows(int32_t** top);
    // The current tab's scroll bar set to its list's range and top row; null when the tab
    // has no list to scroll.
    ScrollBar* ListScroll();
    // The descriptions a resting mouse asks for.
    void AskDescriptions(int wx, int wy);

    TcbImage backgrounds_[3];  // profession, life skills, basic
    TcbImage rowBack_;
    charwnd::LevelGauge gauge_;
    std::unique_ptr<WAlphaBitmap> highlight_;
    std::unique_ptr<ImageButton> close_;
    ButtonSet buttons_{*this, ButtonSet::HoverRule::kAnyState};
    // One bar for each list: professions, life skills, basic categories.
    ScrollBar scrolls_[3];
    int32_t scrolledTop_[3] = {-1, -1, -1};  // the top row each bar was last set to
    int32_t maxSkillLevel_ = 150;

    // A key the hotkey bar maps (keys 41..60) binds the entry under the mouse; 1 when not
    // handled.
    int BindHotkey(uint32_t key, const SkillEntry* e, bool onGrid, int place);
    const WindowContext& context_;
};
