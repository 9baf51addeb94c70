#pragma once
#include <cstdint>
#include <memory>

#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/popupmenu.h"
#include "wnd/packwindow.h"

class WindowContext;

// The life-skill order: a craft's kind, level and quality chosen from three pop-up lists
// that open below their arrows, sent as one "vita" line; the server does the rest.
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

    explicit LifeCsWnd(const WindowContext& context);
    ~LifeCsWnd() override;

    void Draw(WCanvas* canvas) override;
    // The drawn buttons and the title.
    void ListParts(WindowParts& parts) const override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    // A right click anywhere on the window hides it, also on the close button.
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int Reset(int unused) override;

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

    // The lists shown: the current craft's kinds (0), the levels (1), the qualities (2).
    PopupMenu* List(int which) const;
    // The arrow that opens list 0, 1 or 2.
    ImageButton* Arrow(int which) const { return which >= 0 && which < 3 ? arrows_[which].get() : nullptr; }
    ImageButton* SubmitButton() const { return submit_.get(); }
    // The text of the chosen entry of list 0, 1 or 2, as drawn beside its label.
    const char* ChosenText(int which) const;

    int32_t craft = 0;           // 0 forging, 1 tailoring, 2 alchemy
    int32_t kindChoice = 0;
    int32_t levelChoice = 0;
    int32_t qualityChoice = 0;
    int32_t levelCount = 1;

    void OpenList(int which);

private:
    static void OnKindChosen(void* self, int value, int);
    static void OnLevelChosen(void* self, int value, int);
    static void OnQualityChosen(void* self, int value, int);
    ImageButton* ButtonUnder(int px, int py) const;

    const WindowContext& context_;
    std::unique_ptr<ImageButton> submit_, cancel_, arrows_[3];
    std::unique_ptr<PopupMenu> kindLists_[kCrafts], levelList_, qualityList_;
};
