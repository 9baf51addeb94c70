#pragma once
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "wnd/packwindow.h"

class WindowContext;

// A master's star level with its benefits beside the next level with its requirements;
// "晋升" asks the server for the next level.
class StarPromoteWnd : public PackWindow {
public:
    static constexpr int kLevels = 7;

    // One star level: what it requires and what it gives; shown only, never sent.
    struct StarLevel {
        int32_t level;         // the character level required
        int32_t merit;         // merit points required
        int32_t attackBonus;   // the apprentices' attack bonus, per cent
        int32_t experience;    // experience per merit point
    };
    static const StarLevel kStarTable[kLevels];

    explicit StarPromoteWnd(const WindowContext& context);
    ~StarPromoteWnd() override;

    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    // Hidden where it stands.
    int Reset(int unused) override;

    // The store took the master's star level: the window shows.
    void OnStarLevel();
    // The level shown as the current one (at most 7) and as the next (at most 7), from the
    // store's star level.
    int32_t CurrentStar() const;
    int32_t NextStar() const;
    // "晋升": refused at the top level, else "teacher 1" and the window hides.
    void OnPromote();
    // The table row a level is shown with (row 0 for a level outside 1..7).
    static int RowOf(int32_t level);
    // How many stars a level draws (none below 1, at most seven).
    static int StarsOf(int32_t level);
    bool AtTop() const { return CurrentStar() > 6; }
    int StarWidth() const { return starImage.IsLoaded() ? starImage.sprite.GetW() : 0; }

    std::unique_ptr<ImageButton> promoteButton;
    TcbImage starImage;

private:
    const WindowContext& context_;
    ImageButton* ButtonAt(int px, int py) const;
    void DrawStars(WCanvas* canvas, int left, int count) const;
};
