#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/scrollbar.h"
#include "wnd/packwindow.h"

class RecordReader;

// A given-out gourd on the claim list.
struct GourdClaimEntry {
    static constexpr int kNameBytes = 20;
    int32_t ownerId = 0;
    int32_t rightValue = 0;  // after the slash
    int32_t leftValue = 0;   // before the slash
    char ownerName[kNameBytes] = {};
};

// The gourds given out that the player may pick up and fill ("济世葫芦领取频道").
class GourdListWnd : public PackWindow {
public:
    static constexpr int kVisibleRows = 6;
    static constexpr int kRowHeight = 25;
    // The list keeps the newest entries up to this many.
    static constexpr size_t kMaxEntries = 1000;
    // The rows' area, window-local and edges included.
    static constexpr int kListLeft = 20, kListRight = 174, kListTop = 47, kListBottom = 193;

    GourdListWnd(void* instance, int x, int y, int w, int h);
    GourdListWnd() : GourdListWnd(nullptr, 0, 0, 0, 0) {}
    ~GourdListWnd() override;

    // Shown from the first row with no selection.
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    // Takes no key.
    int OnKey(uint32_t key, uint32_t keyData) override;
    int Reset(int unused) override;

    // A claim-list record from its owner id on: a new gourd, or new values and name of one
    // listed; false when the list did not take it (a record shorter than its three numbers
    // and 19 bytes of name, or an owner id of 0, which names nobody).
    bool AddEntry(const RecordReader& r);
    // Empties the list; the selection and the top row stay.
    void Clear();
    // The "draw" button: claims the selected gourd and asks for the list again.
    void OnClaim();
    void OnScroll(int position);

    const std::vector<GourdClaimEntry>& Entries() const { return entries_; }
    // The selected entry, or null when the selection names none.
    const GourdClaimEntry* Selected() const;
    // The first row shown that the list can reach.
    int MaxTopRow() const;

    int32_t selected = -1;
    int32_t topRow = 0;
    std::unique_ptr<ImageButton> drawButton;
    std::unique_ptr<ScrollBar> bar;

private:
    void UpdateRange();

    std::vector<GourdClaimEntry> entries_;
    TcbImage selBack_;
};
