#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/scrollbar.h"
#include "wnd/packwindow.h"
#include "wnd/social/relationrows.h"

class RecordReader;

// A master of the master list as the server sent him (texts in display form).
struct MasterEntry {
    int32_t id = 0;
    int32_t sex = 0;
    int32_t level = 0;
    int32_t stars = 0;
    int32_t attack = 0;  // the shared attack: the list's order
    char name[20] = {};
    char profession[8] = {};
    char title[30] = {};
    char text[150] = {};
};

// "男" for 1, "女" for 2, nothing for any other value.
const char* RelationSexText(int32_t sex);
// "teacher KIND ID": 1 asks a master to teach, 2 takes a new player as apprentice.
void SendTeacherRequest(int kind, int32_t id);
// The private chat with a listed player; one's own entry is refused with a notice.
void ChatWithListed(int32_t id, const char* name);

// The masters an apprentice may choose from, by shared attack from the highest down; the
// player looks at one's equipment or details, asks him to teach or opens a chat with him.
class MasterListWnd : public PackWindow {
public:
    static constexpr int kShownRows = relationlist::kShownRows;
    static constexpr int kMaxEntries = relationlist::kMaxEntries;
    static constexpr int kMaxStars = 5;

    MasterListWnd(void* instance, int x, int y, int w, int h);
    MasterListWnd() : MasterListWnd(nullptr, 0, 0, 0, 0) {}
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

    // The list's records seen from the type byte: an entry (sub-type 7), or show and clear
    // (sub-type 8). A record shorter than its fields changes nothing.
    void OnServerData(const RecordReader& r);
    // The buttons, on the selected entry: "desc char %d", "teacher 1 %d", the details
    // window, the private chat.
    void OnDescribe();
    void OnApply();
    void OnDetails();
    void OnChat();
    // The scroll bar moved to a position.
    void OnScroll(int position);

    const std::vector<MasterEntry>& Entries() const { return entries_; }
    ScrollBar& Bar() { return rows_.Bar(); }
    ImageButton* DescribeButton() const { return describe_.get(); }
    ImageButton* DetailsButton() const { return details_.get(); }
    ImageButton* ApplyButton() const { return apply_.get(); }
    ImageButton* ChatButton() const { return chat_.get(); }

    int32_t selected = -1;
    int32_t topRow = 0;

private:
    void Insert(const MasterEntry& entry);
    void Clear();
    const MasterEntry* Selected() const;
    int Count() const { return static_cast<int>(entries_.size()); }

    std::vector<MasterEntry> entries_;
    std::unique_ptr<ImageButton> describe_, details_, apply_, chat_;
    TcbImage star_;
    RelationRows rows_{*this, selected, topRow};
};
