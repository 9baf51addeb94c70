#pragma once
#include <cstdint>
#include <memory>

#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/buttonset.h"
#include "wnd/packwindow.h"
#include "wnd/trade/lifemakewnd.h"

// Material and gem compounding: five slots round a centre, filled from the bag. The first
// item dropped decides the mode: pieces of one material, five gems of one name, or a
// piece of equipment and a gem to set in it.
class MetCompWnd : public PackWindow {
public:
    static constexpr int kSlots = 5;
    static constexpr int kMaterialMode = 0, kGemMode = 1, kSettingMode = 2;
    static constexpr int32_t kFirstGem = 151010, kLastGem = 151018;
    static constexpr int32_t kFirstMaterial = 160010, kLastMaterial = 160050;

    struct Slot {
        int32_t content = 0;     // 0: empty; the picture id (gems), 1 (materials)
        int32_t x = 0, y = 0;
        int32_t itemId = -1;
    };

    explicit MetCompWnd(const WindowContext& context);
    ~MetCompWnd() override;

    // Hiding empties the window: it always opens empty and centred.
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int Reset(int unused) override;

    // The bag item carried on the cursor let go on a slot (0..4); the items never leave
    // the bag. False when the slot is taken or nothing is carried.
    bool DropCarried(int slot);
    // The compound button: the line of the mode, then the window empties.
    void OnOkClick();
    // The clear button: every slot empty, mode 0.
    void Clear();
    int32_t FindIdByName(const char* name) const;
    int32_t FindPictureByName(const char* name) const;
    // The slot whose drop area holds a window point, -1 for none.
    int SlotAt(int lx, int ly) const;
    // The success-rate text the mode and pieces give; null for none.
    const char* RateText() const;

    static bool IsGem(int32_t picture) { return picture >= kFirstGem && picture <= kLastGem; }
    static bool IsMaterial(int32_t picture) { return picture >= kFirstMaterial && picture <= kLastMaterial; }
    ImageButton* CompoundButton() const { return compound_.get(); }
    ImageButton* ClearButton() const { return clear_.get(); }
    bool CompoundEnabled() const { return compound_ && compound_->state != kButtonDisabled; }

    int32_t mode = 0;            // 0 materials, 1 gems, 2 gem setting
    int32_t materialBagPosition = -1;
    int32_t materialPicture = 0; // 0 none yet, -1 not in the table
    int32_t piecesPlaced = 0;
    char firstName[48] = {};
    Slot slots[kSlots];
    int32_t equipmentItemId = -1;
    int32_t gemItemId = -1;
    LifeProductTable products;

private:
    const WindowContext& context_;
    void EnableCompound(bool on);
    void EndCarry();

    std::unique_ptr<ImageButton> compound_, clear_;
    ButtonSet buttons_{*this};
};
