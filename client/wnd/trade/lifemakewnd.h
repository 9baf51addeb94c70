#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "wnd/packwindow.h"

class WindowContext;

// One line of the life crafts' product table: id, picture id and a one-word name.
struct LifeProductEntry {
    static constexpr int kNameBytes = 20;
    int32_t id = 0;
    int32_t pictureId = 0;
    char name[kNameBytes] = {};
};

// The product table "menu/lifemake/product.txt" of the forging and compounding windows.
struct LifeProductTable {
    static constexpr int kCapacity = 100;
    LifeProductEntry entries[kCapacity];
    int32_t count = 0;

    // The first entry with the id or the name, -1 for none.
    int Find(int32_t id) const;
    int FindByName(const char* name) const;
    // The entry's name, "" outside the table.
    const char* NameAt(int index) const;
};

// The table from the registered packs (the shared product reader, "ID PICTURE NAME"
// lines), names display-converted; empty without the file.
int LoadLifeMakeProducts(LifeProductTable& table);

// The forging step of the life crafts: one recipe with up to five materials and the
// advanced pieces the player adds.
class LifeMakeWnd : public PackWindow {
public:
    static constexpr int kMaterials = 5;
    static constexpr int kMaxPieces = 5;
    // The advanced row takes drops here (window coordinates).
    static constexpr int kDropLeft = 76, kDropRight = 218, kDropTop = 151, kDropBottom = 204;

    struct Material {
        int32_t id = 0;
        int32_t index = -1;      // in the product table, -1 when absent
        int32_t count = 0;       // needed
    };

    explicit LifeMakeWnd(const WindowContext& context);
    ~LifeMakeWnd() override;

    // The keyboard goes back to the chat line as the window shows or hides.
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int Reset(int unused) override;

    // Message 185/1: the recipe and its first pairCount (material, count) pairs.
    struct Recipe {
        int32_t recipeId = 0;
        int32_t pictureId = 0;
        int32_t flag = 0;
        int32_t staminaCost = 0;
        int32_t advancedId = 0;
        int32_t pairCount = 0;   // 0..5
        int32_t materialIds[kMaterials] = {};
        int32_t materialCounts[kMaterials] = {};
    };
    void SetRecipe(const Recipe& recipe);
    int FindProduct(int32_t id) const { return products.Find(id); }
    // What the bag holds of a material of the table (0 outside it).
    int32_t HeldOf(int index) const;
    // The draw's bag check: the advanced pieces follow what the bag holds (at least one
    // while it holds one, none without), and true while every material is at hand.
    bool FollowBag();
    // The carried bag item let go on the advanced row: one piece more while the bag holds
    // enough of the advanced material; the cursor's mode ends either way.
    void DropOnAdvancedRow();
    // OK: the forging line, then no piece placed.
    void OnOkClick();
    void OnCancelClick() { piecesPlaced = 0; dirty = 1; }
    // The rate text of a number of pieces ("成功率:5%" .. "成功率:100%").
    static const char* RateText(int pieces);

    ImageButton* OkButton() const { return ok_.get(); }
    ImageButton* CancelButton() const { return cancel_.get(); }
    // The bag picture a material's icon is drawn from (0: the stand-in picture).
    int32_t MaterialPicture(int i) const { return i >= 0 && i < kMaterials ? materialPictures_[i] : 0; }
    int32_t AdvancedPicture() const { return advancedPicture_; }

    int32_t recipeId = 0;
    int32_t recipePictureId = 0;
    int32_t staminaCost = 0;
    int32_t flag = 0;
    int32_t piecesPlaced = 0;    // advanced pieces, 0..5
    int32_t advancedId = 0;
    int32_t advancedIndex = -1;
    int32_t materialCount = 0;
    Material materials[kMaterials];
    LifeProductTable products;

private:
    const WindowContext& context_;
    ImageButton* ButtonUnder(int px, int py) const;

    std::unique_ptr<ImageButton> ok_, cancel_;
    int32_t materialPictures_[kMaterials] = {};
    int32_t advancedPicture_ = 0;
    // The recipe's pictures, read by their plain numbers ("item/bag/%d.tcb").
    TcbImage recipeImage_, materialImages_[kMaterials], advancedImage_;
};
