#pragma once
#include <cstdint>
#include <memory>

#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/scrollbar.h"
#include "wnd/packwindow.h"

class RecordReader;

// The current master and apprentices, one of whom the player leaves or expels; the server
// fills the list and carries the separation out.
class UnchainRelationWnd : public PackWindow {
public:
    static constexpr int kRelations = 11;
    static constexpr int kVisibleRows = 6;
    static constexpr int kNameBytes = 12;
    enum Action : uint8_t { kShow = 1, kClear = 2 };

    // One relation; an apprentice id of 0 marks a free entry.
    struct Relation {
        int32_t apprenticeId = 0;
        int32_t masterId = 0;
        char apprenticeName[kNameBytes + 1] = {};
        char masterName[kNameBytes + 1] = {};
    };

    UnchainRelationWnd(void* instance, int x, int y, int w, int h);
    UnchainRelationWnd() : UnchainRelationWnd(nullptr, 0, 0, 0, 0) {}
    ~UnchainRelationWnd() override;

    // Shows without a sound.
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnKey(uint32_t key, uint32_t keyData) override;
    int Reset(int unused) override;

    // 169/14 stores one relation (a record too short for its fields is refused); 169/15
    // shows the window (1) or empties the list (2).
    void OnServerData(const RecordReader& r);
    void OnAction(const RecordReader& r);
    // "叛师" sends the selected entry's master id, "驱逐" its apprentice id; nothing while no
    // relation is selected.
    void SendTeacher4();
    void SendTeacher3();
    void OnScroll(int position);
    // Entries from the first up to the first free one.
    int FilledCount() const;

    Relation relations[kRelations];
    int32_t selected = -1;
    int32_t topRow = 0;
    ScrollBar scrollBar;
    std::unique_ptr<ImageButton> leaveButton;   // 叛师
    std::unique_ptr<ImageButton> expelButton;   // 驱逐

private:
    const Relation* SelectedRelation() const;
    ImageButton* ButtonAt(int px, int py) const;
    void ClearRelations();
};
