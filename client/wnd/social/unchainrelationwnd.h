#pragma once
#include <cstdint>
#include <memory>

#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/scrollbar.h"
#include "wnd/packwindow.h"

#include "model/relationstore.h"

class WindowContext;

// The current master and apprentices, one of whom the player leaves or expels; the server
// fills the list and carries the separation out.
class UnchainRelationWnd : public PackWindow {
public:
    static constexpr int kRelations = RelationStore::kRelations;
    enum Action : uint8_t { kShow = 1, kClear = 2 };

    explicit UnchainRelationWnd(const WindowContext& context);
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

    // The store took a relation (stored) or had no free entry: the first entry is selected
    // after a stored one, and the buttons can be pressed.
    void OnRelationListed(bool stored);
    // Empties the store's relations.
    void ClearRelations();
    // "叛师" sends the selected entry's master id, "驱逐" its apprentice id; nothing while no
    // relation is selected.
    void SendTeacher4();
    void SendTeacher3();
    void OnScroll(int position);
    // Entries from the first up to the first free one.
    int FilledCount() const;
    const RelationEntry& RelationAt(int i) const;

    int32_t selected = -1;
    int32_t topRow = 0;
    ScrollBar scrollBar;
    std::unique_ptr<ImageButton> leaveButton;   // 叛师
    std::unique_ptr<ImageButton> expelButton;   // 驱逐

private:
    const RelationEntry* SelectedRelation() const;
    ImageButton* ButtonAt(int px, int py) const;

    const WindowContext& context_;
};
