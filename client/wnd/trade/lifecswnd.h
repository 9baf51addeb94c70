#pragma once
#include <cstdint>
#include <memory>

#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/combobox.h"
#include "wnd/packwindow.h"

// The life-skill order: a craft's kind, level and quality chosen from three drop-down
// lists, sent as one "vita" line; the server does the rest.
class LifeCsWnd : public PackWindow {
public:
    static constexpr int kCrafts = 3;
    static constexpr int kQualities = 9;
    static constexpr int kMaxLevels = 22;

    // One kind of a craft: its text, the keyword sent and the gender flag.
    struct Kind {
        const char* text;
        const char* keyword;
        int32_t gender;
    };

    LifeCsWnd(void* instance, int x, int y, int w, int h);
    LifeCsWnd() : LifeCsWnd(nullptr, 0, 0, 0, 0) {}
    ~LifeCsWnd() override;

    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int Reset(int unused) override;
    // The window's rectangle and an open list's rows and scroll bar, which hang below it.
    bool HitTest(int px, int py) override;

    // The lists for the current craft: its kinds, the levels the hero's level allows and
    // the nine qualities; every choice back to the first entry.
    void FillLists();
    // The submit button: the order line; the window stays open with its choices.
    void OnOkClick();

    // The kinds of a craft (0 forging, 1 tailoring, 2 alchemy) and how many.
    static const Kind* KindsOf(int craft, int* count);
    // The level entries a hero of a level gets: 2 * (level / 10) + 1 up to level 109, then 22.
    static int LevelEntriesFor(int32_t heroLevel);
    // The chosen level (10, 15, ...), quality (1..9), gender flag and keyword.
    int32_t ChosenLevel() const { return 10 + 5 * levelChoice; }
    int32_t ChosenQuality() const { return qualityChoice + 1 > kQualities ? kQualities : qualityChoice + 1; }
    int32_t ChosenGender() const;
    const char* ChosenKeyword() const;

    // The three lists: kind (0), level (1), quality (2).
    ComboBoxCtrl* List(int which) const { return which >= 0 && which < 3 ? lists_[which].get() : nullptr; }
    ImageButton* SubmitButton() const { return submit_.get(); }

    int32_t craft = 0;           // 0 forging, 1 tailoring, 2 alchemy
    int32_t kindChoice = 0;
    int32_t levelChoice = 0;
    int32_t qualityChoice = 0;
    int32_t levelCount = 1;

private:
    void OnKindChosen(int, int row);
    void OnLevelChosen(int, int row);
    void OnQualityChosen(int, int row);
    static void ClearList(ComboBoxCtrl& list);
    ImageButton* ButtonUnder(int px, int py) const;

    std::unique_ptr<ImageButton> submit_, cancel_;
    std::unique_ptr<ComboBoxCtrl> lists_[3];
};

template <>
struct WindowSlotOf<LifeCsWnd> {
    static constexpr WindowSlot value = WindowSlot::kLifeCsWnd;
};
