#pragma once
#include <cstdint>
#include <memory>

#include "game/gamewindowtable.h"
#include "net/recordreader.h"
#include "ui/buttons.h"
#include "ui/listctrl.h"
#include "ui/tooltip.h"
#include "wnd/itemtext.h"
#include "wnd/packwindow.h"

class TcbImage;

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

    DistributeWnd(void* instance, int x, int y, int w, int h);
    DistributeWnd() : DistributeWnd(nullptr, 0, 0, 0, 0) {}
    ~DistributeWnd() override;

    int Reset(int unused) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    TooltipAnswer TooltipFor(int subject, TooltipContent* out) override;

    // Message 84/26 from its member count: +0 the count n, +4 the n member ids (signed
    // 32-bit each), then the item id, the picture id and the name (19 bytes). The first 12
    // ids are kept and those the party roster lists become the rows, named from it. A
    // negative count, or a record too short for the ids and the two item numbers, is
    // refused and leaves the window as it was. A new item clears the chosen row, so the
    // next press cannot give it to the member chosen for the last one.
    bool AddItem(const RecordReader& item);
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
    std::unique_ptr<ListCtrl> list_;
    std::unique_ptr<ImageButton> ok_;
    TcbImage* icon_ = nullptr;  // from the shared icon cache
    int memberCount_ = 0;
};

template <>
struct WindowSlotOf<DistributeWnd> {
    static constexpr WindowSlot value = WindowSlot::kDistributeWnd;
};
