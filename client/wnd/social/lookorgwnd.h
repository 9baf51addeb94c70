#pragma once
#include <cstdint>
#include <memory>

#include "game/gamewindowtable.h"
#include "model/tribestore.h"
#include "ui/listctrl.h"
#include "ui/scrollbar.h"
#include "ui/tooltip.h"
#include "wnd/packwindow.h"

class WindowContext;

// The tribes an NPC offers, in three columns (name, chief, power), with a card per tribe
// under the mouse and one action on the chosen tribe. The join and the visit lists differ
// in their action's verb and label and where their heads stand.
class TribeListWnd : public PackWindow, public TooltipSource {
public:
    static constexpr int kRows = TribeList::kRows;
    enum class Kind { kJoin, kVisit };

    TribeListWnd(const WindowContext& context, Kind kind);
    ~TribeListWnd() override;

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int Reset(int unused) override;
    TooltipAnswer TooltipFor(int subject, TooltipContent* out) override;

    // The list is its kind's list of the tribe store: a start empties the view and shows the
    // window; a row the store took goes into the view.
    void OnListStart();
    void OnListEntry(const TribeListEntry& entry);
    void ClearList();
    // "talk NPC# join.NAME" or "talk NPC# travel.NAME" for the chosen tribe; then hidden.
    void OnAction();
    // The card of entry i: "帮派名称：..." with "(已达上限)" when full.
    int CardText(int i, char* out, size_t size) const;
    // The entry drawn under a screen point, following the list's scrolling; -1 for none.
    int EntryAt(int px, int py) const;

    ListCtrl& List() { return *list_; }
    ScrollBar& Bar() { return *bar_; }
    ImageButton* ActionButton() const { return action_.get(); }

    const Kind kind;

private:
    const TribeList& Listed() const;
    const WindowContext& context_;
    ImageButton* ButtonAt(int px, int py) const;
    void SyncTop();

    std::unique_ptr<ImageButton> action_;
    std::unique_ptr<ListCtrl> list_;
    std::unique_ptr<ScrollBar> bar_;
    char card_[512] = {};
};

// The tribes an NPC lets the player apply to.
class LookOrgWnd : public TribeListWnd {
public:
    explicit LookOrgWnd(const WindowContext& context);
    void OnApply() { OnAction(); }
};

// The tribe windows' pack, background and close button (the visit list shares them).
WindowLook LookOrgWindowLook(int homeX);
