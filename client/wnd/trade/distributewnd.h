#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/listctrl.h"
#include "ui/tooltip.h"
#include "wnd/itemtext.h"
#include "wnd/packwindow.h"

class TeamRoster;
class WindowContext;

// The item the team leader gives away (message 84/26): the member ids offered (at most 12
// kept), the item's ids and its name.
struct LootShare {
    std::vector<int32_t> memberIds;
    int32_t itemId = 0;
    int32_t pictureId = 0;
    char itemName[20] = {};
};

// The team leader hands a dropped item to one of the members: the members the party
// roster lists, a chosen row and the one button "分配道具".
class DistributeWnd : public PackWindow, public TooltipSource {
public:
    static constexpr int kMembers = 12;
    static constexpr int kListX = 7, kListY = 48, kListW = 103, kListH = 108;
    static constexpr int kButtonX = 30, kButtonY = 168;
    // The icon, where the mouse asks for the item's description.
    static constexpr int kIconX = 26, kIconY = 26;
    static constexpr int kIconLeft = 9, kIconTop = 7, kIconRight = 42, kIconBottom = 42;

    struct Member {
        int32_t id = 0;
        char name[20] = {};
    };

    explicit DistributeWnd(const WindowContext& context);
    ~DistributeWnd() override;

    int Reset(int unused) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    TooltipAnswer TooltipFor(int subject, TooltipContent* out) override;

    // The item to give away: of its first 12 member ids, those the party roster lists
    // become the rows, named from it. A new item clears the chosen row, so the next press
    // cannot give it to the member chosen for the last one.
    void AddItem(const LootShare& share, const TeamRoster& roster);
    // With a chosen row: "team give MEMBER ITEM#" and the window hides; without, nothing.
    void OnOkClick();
    // A left pick (flag 0) of a list row makes it the chosen row.
    void OnMemberSelected(int flag, int row);

    int MemberCount() const { return memberCount_; }
    const ListCtrl& List() const { return *list_; }
    ImageButton* OkButton() const { return ok_.get(); }

    Member members[kMembers];
    int32_t chosenRow = -1;
    int32_t itemId = 0;
    int32_t pictureId = 0;
    char itemName[20] = {};
    ItemDescText description;

private:
    const WindowContext& context_;
    std::unique_ptr<ListCtrl> list_;
    std::unique_ptr<ImageButton> ok_;
    int memberCount_ = 0;
};
