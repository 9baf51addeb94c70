#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/scrollbar.h"
#include "wnd/packwindow.h"

#include "model/gourdstore.h"

class WindowContext;

// The gourds given out that the player may pick up and fill ("济世葫芦领取频道").
class GourdListWnd : public PackWindow {
public:
    static constexpr int kRowHeight = 25;
    static constexpr size_t kMaxEntries = GourdStore::kMaxClaims;
    // The rows' area, window-local and edges included.
    static constexpr int kListLeft = 20, kListRight = 174, kListTop = 47, kListBottom = 193;

    explicit GourdListWnd(const WindowContext& context);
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

    // The store took a claim entry; when its oldest went the selection follows the entry
    // it named.
    void OnClaimListed(bool droppedOldest);
    // Empties the list; the selection and the top row stay.
    void Clear();
    // The "draw" button: claims the selected gourd and asks for the list again.
    void OnClaim();
    void OnScroll(int position);

    const std::vector<GourdClaimEntry>& Entries() const;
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

    const WindowContext& context_;
    TcbImage selBack_;
};
