#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/scrollbar.h"
#include "wnd/packwindow.h"
#include "wnd/social/relationrows.h"

#include "model/relationstore.h"

class SocialRequests;
class WindowContext;

// "男" for 1, "女" for 2, nothing for any other value.
const char* RelationSexText(int32_t sex);
// The private chat with a listed player; one's own entry is refused with a notice.
void ChatWithListed(SocialRequests& social, int32_t id, const char* name);

// The masters an apprentice may choose from, by shared attack from the highest down; the
// player looks at one's equipment or details, asks him to teach or opens a chat with him.
class MasterListWnd : public PackWindow {
public:
    static constexpr int kShownRows = relationlist::kShownRows;
    static constexpr int kMaxEntries = relationlist::kMaxEntries;

    explicit MasterListWnd(const WindowContext& context);
    ~MasterListWnd() override;

    // Showing starts at the first row with nothing selected.
    void Show(bool on) override;
    // A row's stars stand one picture's width apart.
    int StarWidth() const { return star_.width; }
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int Reset(int unused) override;

    // The store placed a master at this index: the selection stays on the master the
    // player picked.
    void OnMasterListed(int placed);
    // Empties the list; the rows start again from the first.
    void Clear();
    // The scroll bar moved to a position.
    void OnScroll(int position);
    // The buttons, on the selected entry: "desc char %d", "teacher 1 %d", the details
    // window (the private chat is the fourth).
    void OnDescribe();
    void OnApply();
    void OnDetails();

    const std::vector<MasterEntry>& Entries() const;
    ScrollBar& Bar() { return rows_.Bar(); }
    ImageButton* DescribeButton() const { return describe_.get(); }
    ImageButton* DetailsButton() const { return details_.get(); }
    ImageButton* ApplyButton() const { return apply_.get(); }
    ImageButton* ChatButton() const { return chat_.get(); }

    int32_t selected = -1;
    int32_t topRow = 0;

private:
    void OnChat();
    const MasterEntry* Selected() const;
    int Count() const { return static_cast<int>(Entries().size()); }

    const WindowContext& context_;
    std::unique_ptr<ImageButton> describe_, details_, apply_, chat_;
    TcbImage star_;
    RelationRows rows_{*this, selected, topRow};
};
