#pragma once
#include <cstddef>
#include <ctime>
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "game/skillbook.h"
#include "ui/buttons.h"
#include "ui/buttonset.h"
#include "ui/editbox.h"
#include "ui/gamewindow.h"
#include "ui/scrollbar.h"
#include "wnd/character/windowkit.h"
#include "wnd/numberbox.h"
#include "wnd/pagedlist.h"

struct SkillRecord;

// The skill families a teacher offers (message 115): levels and maxima, the skills of the
// chosen family, its learning text with the cost of the next level, and the study button
// that sends "learn <teacher>#  !! <family>".
class LearnWnd final : public GameWindowBase {
public:
    static constexpr int kRows = 40;
    static constexpr int kPlaces = 14;
    static constexpr int kShownRows = 7;

    struct Row {
        int32_t id = 0;  // family id; 0 a free row
        char name[200] = {};
        int32_t level = 0, maxLevel = 0;
        char description[500] = {};
        char learnText[500] = {};
    };

    explicit LearnWnd(const WindowContext& context);
    ~LearnWnd() override;

    // Message 115: a teacher opens the window, or a family's row (the name as sent).
    void OpenForTeacher(int32_t teacherId, int16_t shownNumber, int16_t second);
    void SetSkillText(int32_t id, int16_t level, int16_t maxLevel, const char* name);
    // Message 80, while the window is open for a teacher.
    void SetSkillData(const SkillRecord& skill);
    // The texts of messages 53 (family description), 54 (learning text) and 55 (a skill's).
    void SetFamilyDescription(int32_t id, const char* text);
    void SetLearnText(int32_t id, const char* text);
    void SetSkillDescription(int32_t id, const char* text);
    // The skill window's levels: by family id (0 when the family is gone).
    void SetFamilyLevel(int32_t id, int32_t level);

    bool IsVisible() override { return shown != 0; }
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnHover(int px, int py) override;
    int Reset(int unused) override;

    // Sends the study line for the selected family when one is chosen and can be paid.
    void Study();
    // Whether the hero can pay the selected family's next level (false at level 150).
    bool CanStudySelected() const;
    int UsedRows() const;
    // The entry of the grid cell under a screen point (selected row), or null; place
    // receives the cell's place.
    SkillEntry* EntryAt(int px, int py, int* place);

    Row rows[kRows];
    SkillEntry entries[kRows][kPlaces];
    int32_t teacher = 0;
    // The families shown seven at a time; the first shown follows the scroll bar.
    PagedList families;
    int32_t secondNumber = 0;
    EditBox number;  // shown and focused by a teacher's opening; nothing reads it back
    ScrollBar scroll;
    uint8_t openForTeacher = 0;
    std::unique_ptr<ImageButton> study, close, help;

private:
    void Describe(SkillEntry& e, std::time_t now);

    TcbImage background_, highlight_;
    charwnd::LevelGauge gauge_;
    ButtonSet buttons_{*this, ButtonSet::HoverRule::kAnyState};
    // Nothing routes a press to it: it only holds the keyboard while the window is open.
    NumberBox numberEntry_{*this, number, {105, 325, 185, 343}};
    const WindowContext& context_;
};
