#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/editbox.h"
#include "ui/listctrl.h"
#include "ui/popupmenu.h"
#include "ui/scrollbar.h"
#include "wnd/packwindow.h"

class Contacts;
class WindowContext;

// Filters the player's friends by sex, class and level; nothing goes to the server.
class FindFriendWnd : public PackWindow {
public:
    explicit FindFriendWnd(const WindowContext& context);
    ~FindFriendWnd() override;

    // Hiding forgets the filters, the level and the results.
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int Reset(int unused) override;

    // The search button: every friend but the first that passes the three filters, in
    // the friend list's order.
    void Search();
    // The results as friend ids; they go as soon as the friend list changes.
    const std::vector<int32_t>& Results();

    int32_t sexFilter = 0;      // 0 any, 1 male, 2 female
    int32_t classFilter = 0;    // 0 any, 1..5 the class names
    std::unique_ptr<ImageButton> searchButton;
    EditBox levelBox;
    ListCtrl resultList;
    ScrollBar resultBar;
    PopupMenu sexMenu;
    PopupMenu classMenu;

private:
    const Contacts& Friends() const;
    // Results of an older friend list are dropped whole.
    void DropStaleResults();
    void ClearResults();
    void GiveKeyboardBack();
    ImageButton* ButtonAt(int px, int py) const;

    const WindowContext& context_;
    std::unique_ptr<ImageButton> sexButton_;
    std::unique_ptr<ImageButton> classButton_;
    std::vector<int32_t> results_;
    uint32_t revision_ = 0;
};
