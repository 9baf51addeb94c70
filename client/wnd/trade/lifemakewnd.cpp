/*
 * Shows one forging recipe, compares its materials with the bag and sends the forging order with
 * the number of advanced pieces placed. The constructor reads the product table, which SetRecipe
 * then needs to turn the recipe's ids into names and pictures. Each Draw runs FollowBag, which
 * adjusts piecesPlaced to the bag and decides whether OK is enabled. A press on the advanced row
 * with a carried item may raise piecesPlaced, which is only a counter here. Bag items are matched
 * by name, so the table's names must equal the bag's.
 */
#include "wnd/trade/lifemakewnd.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "commands/lifecraftcommands.h"
#include "core/textconv.h"
#include "engine/wfile.h"
#include "game/bag.h"
#include "game/shortcutbar.h"
#include "game/hudimages.h"
#include "game/windowcontext.h"
#include "model/herodata.h"
#include "ui/cursorstate.h"
#include "ui/gamescreenparts.h"
#include "ui/inputcount.h"
#include "ui/inputfocus.h"
#include "wnd/producttable.h"
#include "wnd/slotgrid.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"
#include "wnd/trade/traderequests.h"

namespace {

constexpr uint32_t kLifeMakeRed = 0xFF0000;
// Column i stands at 35 + 41i, which puts the fifth at 199. Drawing and hit tests both use these,
// for the materials and the advanced row alike.
constexpr int kColumnLeft = 35, kColumnPitch = 41;

WindowLook LifeMakeLook() {
    WindowLook look;
    look.pack = "lifemake";
    look.background = "menu/lifemake/back.tcb";
    look.width = 250;
    look.height = 330;
    look.closeX = 176;
    look.closeY = 17;
    look.closeImage = "menu/share/cancel.tca";
    return look;
}

// A bag icon's point is its centre, as in the bag's cells: the mask drawn 15 pixels up and
// left of that point then lies over the icon.
void DrawIconAt(WCanvas* canvas, const TcbImage& icon, int cx, int cy) {
    DrawIconCentred(canvas, icon, cx, cy);
}

// The forging pictures go by the plain picture number; the stand-in when there is none.
void LoadForgePicture(TcbImage& image, int32_t pictureId, bool standIn) {
    image.Free();
    if (pictureId > 0) {
        char path[32];
        std::snprintf(path, sizeof path, "item/bag/%d.tcb", static_cast<int>(pictureId));
        image.Load(path);
    }
    if (!image.IsLoaded() && standIn) image.Load("item/bag/01.tcb");
}

void LifeMakeOkClicked(void* user) { static_cast<LifeMakeWnd*>(user)->OnOkClick(); }
void LifeMakeCancelClicked(void* user) { static_cast<LifeMakeWnd*>(user)->OnCancelClick(); }

}  // namespace

// ---- the product table ----

int LifeProductTable::Find(int32_t id) const {
    // The search stops at count because the entries after it are not part of the table; an unused
    // one has id 0 and would match a search for 0.
    for (int i = 0; i < count; ++i)
        if (entries[i].id == id) return i;
    return -1;
}

int LifeProductTable::FindByName(const char* name) const {
    if (name == nullptr) return -1;
    // The comparison is byte by byte, so the name must be in the same encoding as the table's
    // names.
    for (int i = 0; i < count; ++i)
        if (std::strcmp(entries[i].name, name) == 0) return i;
    return -1;
}

const char* LifeProductTable::NameAt(int index) const { return index >= 0 && index < count ? entries[index].name : ""; }

int LoadLifeMakeProducts(LifeProductTable& table) {
    // Starting from zero lets the table be loaded again without keeping old lines.
    table.count = 0;
    for (const ProductTableEntry& entry :
         ReadProductTable("menu/lifemake/product.txt", ProductFieldOrder::kIdPictureName, kLifeProductLimit)) {
        LifeProductEntry& kept = table.entries[table.count++];
        kept.id = entry.id;
        kept.pictureId = entry.picture;
        // The copy takes the whole array, ending zero included, so both name fields must have the
        // same size; a change to one alone stops the build here.
        static_assert(sizeof kept.name == sizeof entry.name);
        std::memcpy(kept.name, entry.name, sizeof kept.name);
        // Tested after each added entry, so index 99 is the last one written whatever the reader
        // returns.
        if (table.count == LifeProductTable::kCapacity) break;
    }
    return table.count;
}

// ---- the window ----

LifeMakeWnd::LifeMakeWnd(const WindowContext& context) : PackWindow(0, 0, 0, 0, LifeMakeLook()), context_(context) {
    // The scope lasts to the end of the constructor, so it covers the reading of the product table
    // as well as the button pictures.
    WindowPackScope pack("lifemake");
    ok_ = wndkit::MakeButton(this, 170, 272, "menu/share/newbutton.tca", "确定", nullptr, LifeMakeOkClicked, this);
    cancel_ = wndkit::MakeButton(this, 170, 297, "menu/share/newbutton.tca", "取消", nullptr, LifeMakeCancelClicked, this);
    LoadLifeMakeProducts(products);
    Reset(0);
}

LifeMakeWnd::~LifeMakeWnd() {
}

int LifeMakeWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    // Draw leaves out the recipe's picture while recipeId is 0, and a materialCount of 0 leaves
    // out the material columns. The loaded pictures themselves stay until the next SetRecipe.
    recipeId = 0;
    staminaCost = 0;
    piecesPlaced = 0;
    materialCount = 0;
    for (Material& m : materials) m = Material();
    for (int32_t& p : materialPictures_) p = 0;
    return 1;
}

void LifeMakeWnd::Show(bool on) {
    ReleaseInputFocus();
    PackWindow::Show(on);
}

// The product indexes have to be found before the pictures are loaded, because the picture numbers
// come from the table entries.
void LifeMakeWnd::SetRecipe(const Recipe& recipe) {
    recipeId = recipe.recipeId;
    recipePictureId = recipe.pictureId;
    flag = recipe.flag;
    staminaCost = recipe.staminaCost;
    advancedId = recipe.advancedId;
    advancedIndex = FindProduct(advancedId);
    int pairCount = recipe.pairCount;
    // The count is brought into 0 to 5 before it limits the reads of the recipe's arrays; a 7
    // becomes 5.
    if (pairCount < 0) pairCount = 0;
    if (pairCount > kMaterials) pairCount = kMaterials;
    for (int i = 0; i < kMaterials; ++i) {
        // Every slot is cleared, the unused ones too, so a recipe of three materials after one of
        // five leaves nothing old in the last two.
        materials[i] = Material();
        materialPictures_[i] = 0;
        if (i >= pairCount) continue;
        materials[i].id = recipe.materialIds[i];
        // A material missing from the table gets index -1. HeldOf then counts 0 for it, so a
        // needed amount above 0 is never met and OK stays disabled.
        materials[i].index = FindProduct(materials[i].id);
        materials[i].count = recipe.materialCounts[i];
        if (materials[i].index >= 0) materialPictures_[i] = products.entries[materials[i].index].pictureId;
    }
    materialCount = pairCount;
    advancedPicture_ = 0;
    if (advancedIndex >= 0 && products.entries[advancedIndex].pictureId > 0)
        advancedPicture_ = products.entries[advancedIndex].pictureId / 10 * 10;
    for (int i = 0; i < kMaterials; ++i) LoadForgePicture(materialImages_[i], i < pairCount ? materialPictures_[i] : 0, true);
    LoadForgePicture(advancedImage_, advancedPicture_, true);
    LoadForgePicture(recipeImage_, recipePictureId, false);
    dirty = 1;
}

// Items are counted by name alone, so different items with the same name count together.
int32_t LifeMakeWnd::HeldOf(int index) const {
    const Bag& bag = context_.trade().GameBag();
    if (index < 0 || index >= products.count) return 0;
    return bag.TotalCountByName(products.entries[index].name);
}

// This changes piecesPlaced as well as giving an answer. With 3 advanced items held and none
// placed, one is placed; with none held, the count falls to 0 and the answer is false even if
// every common material is there.
bool LifeMakeWnd::FollowBag() {
    bool atHand = true;
    for (int i = 0; i < materialCount; ++i)
        if (HeldOf(materials[i].index) < materials[i].count) atHand = false;
    const int32_t advancedHeld = HeldOf(advancedIndex);
    // OK and Cancel set the count to 0, and this line brings it back to 1 at the next draw while
    // the bag still holds the material.
    if (advancedHeld > 0 && piecesPlaced == 0) piecesPlaced = 1;
    if (advancedHeld <= 0) {
        piecesPlaced = 0;
        atHand = false;
    }
    return atHand;
}

void LifeMakeWnd::DropOnAdvancedRow() {
    CursorState& cursor = context_.cursor();
    Bag* bag = &context_.trade().GameBag();
    if (cursor.Is(CursorMode::kCarryItem) && advancedIndex >= 0) {
        const char* name = bag->GetItemName(bag->carriedSlot);
        const char* wanted = products.entries[advancedIndex].name;
        // The carried item has to bear exactly the advanced material's name; any other item adds
        // nothing.
        if (name != nullptr && bag->HasItem(bag->carriedSlot) && std::strcmp(name, wanted) == 0) {
            const int32_t held = bag->TotalCountByName(wanted);
            // One drop adds one piece, however large the carried stack. With 3 held and 2 placed
            // the count becomes 3, and a further drop changes nothing because 4 would be needed.
            if (held >= piecesPlaced + 1 && piecesPlaced < kMaxPieces) ++piecesPlaced;
        }
    }
    cursor.SetMode(CursorMode::kNormal);
    dirty = 1;
}

void LifeMakeWnd::OnOkClick() {
    // The count is sent before it is cleared below; the other order would send an order with no
    // pieces. Without hero data the hero number goes out as 0.
    SendLifeForge(g_HeroData != nullptr ? g_HeroData->heroNumber : 0, recipeId, advancedId, piecesPlaced, flag);
    piecesPlaced = 0;
    dirty = 1;
}

// These texts are for display only: the order carries the number of pieces, not a rate. No pieces,
// or a number outside 1 to 5, reads as 0%.
const char* LifeMakeWnd::RateText(int pieces) {
    switch (pieces) {
    case 1: return "成功率:5%";
    case 2: return "成功率:15%";
    case 3: return "成功率:30%";
    case 4: return "成功率:45%";
    case 5: return "成功率:100%";
    default: return "成功率:0%";
    }
}

// ---- the mouse ----

ImageButton* LifeMakeWnd::ButtonUnder(int px, int py) const {
    ImageButton* const list[] = {ok_.get(), cancel_.get()};
    return wndkit::ButtonAt(list, 2, *this, px, py);
}

int LifeMakeWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (ImageButton* b = ButtonUnder(px, py)) {
        wndkit::PressButton(b, keyState, point);
        return 1;
    }
    if (CloseButtonAt(px, py) != nullptr) return PackWindow::OnLButtonDown(keyState, point);
    // The drop area is in window coordinates. With the window at (100, 50), a press at (200, 210)
    // becomes (100, 160) and lies inside it.
    const int lx = px - x, ly = py - y;
    if (lx >= kDropLeft && lx <= kDropRight && ly >= kDropTop && ly <= kDropBottom) {
        // The press is used up whatever the cursor carries, so the window cannot be dragged by
        // this row.
        DropOnAdvancedRow();
        return 1;
    }
    SetDraggedWindow(this);
    return 1;
}

int LifeMakeWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonUnder(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    // Only a pressed button goes back to normal, so a disabled OK button keeps its state.
    for (ImageButton* b : {ok_.get(), cancel_.get()})
        if (b != nullptr && b->state == kButtonPressed) b->state = kButtonNormal;
    return PackWindow::OnLButtonUp(keyState, point);
}

int LifeMakeWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    dirty = 1;
    const int px = PackedX(point), py = PackedY(point);
    const int lx = px - x, ly = py - y;
    // The columns of this row show the same material, so one test covers them and one name serves
    // for all. The move is used up even when the material is not in the table.
    if (lx >= kColumnLeft && lx <= 259 && ly >= 151 && ly <= 204) {
        if (advancedIndex >= 0) ShowGameTooltip(ToDisplayText(products.NameAt(advancedIndex)), px, py + 30);
        return 1;
    }
    for (int i = 0; i < materialCount; ++i) {
        // Both edges are included, so the columns meet without overlapping: the first covers 35 to
        // 75, the second 76 to 116.
        const int left = kColumnLeft + kColumnPitch * i;
        if (lx >= left && lx <= left + 40 && ly >= 67 && ly <= 106) {
            if (materials[i].index >= 0) ShowGameTooltip(ToDisplayText(products.NameAt(materials[i].index)), px, py + 30);
            return 1;
        }
    }
    if (ImageButton* b = ButtonUnder(px, py)) {
        CancelUntargetedCursorMode();
        // A disabled button is left alone, since hovering it would replace the disabled look that
        // Draw set.
        if (b->state != kButtonPressed && b->state != kButtonDisabled) wndkit::HoverButton(b, *this, keyState, point);
        return 1;
    }
    for (ImageButton* b : {ok_.get(), cancel_.get()}) {
        if (b != nullptr) b->LeaveHover(keyState, point);
    }
    return PackWindow::OnMouseMove(keyState, point);
}

// ---- drawing ----

void LifeMakeWnd::Draw(WCanvas* canvas) {
    // Runs before the canvas test, so the button and piecesPlaced follow the bag even when there
    // is nothing to draw on. It must also come before the pieces and the rate text, which both
    // show piecesPlaced.
    const bool atHand = FollowBag();
    // The OK button follows the bag; the stamina is the server's to judge.
    if (ok_) {
        ok_->SetEnabled(atHand);
    }
    if (canvas == nullptr) return;
    const bool alt = wndkit::AltHeld();
    const TcaAnimation* mask = &context_.trade().Hud().freeze;
    for (ImageButton* b : {ok_.get(), cancel_.get()})
        if (b != nullptr) b->DrawAt(canvas, x, y, 140);
    wndkit::DrawPlain(canvas, x + 88, y + 14, "打造合成", wndkit::kWhite);
    char text[48];
    for (int i = 0; i < materialCount; ++i) {
        const int cx = x + kColumnLeft + kColumnPitch * i;
        const Material& m = materials[i];
        const int32_t held = HeldOf(m.index);
        if (alt) wndkit::DrawText12(canvas, cx - 15, y + 72, ToDisplayText(products.NameAt(m.index)), wndkit::kWhite, 40);
        // A material that is short gets the mask. It is drawn before the icon because drawing runs
        // front to back.
        if (held < m.count && mask != nullptr) DrawFreeze(canvas, *mask, 0, cx - 15, y + 72, 255);
        DrawIconAt(canvas, materialImages_[i], cx, y + 87);
        // The held amount is capped at the needed one: 12 held of 5 needed reads 5/5, while 2 held
        // reads 2/5.
        std::snprintf(text, sizeof text, "%d/%d", held < m.count ? held : m.count, m.count);
        wndkit::DrawText12(canvas, cx - 12, y + 107, text, wndkit::kWhite);
    }
    for (int j = 0; j < kMaxPieces; ++j) {
        const int cx = x + kColumnLeft + kColumnPitch * j;
        if (alt) wndkit::DrawText12(canvas, cx - 15, y + 150, ToDisplayText(products.NameAt(advancedIndex)), wndkit::kWhite, 40);
        // With piecesPlaced at 2, the first two columns read 1/1 and the other three are masked
        // and read 0/1.
        const bool placed = j + 1 <= piecesPlaced;
        if (!placed && mask != nullptr) DrawFreeze(canvas, *mask, 0, cx - 15, y + 150, 255);
        wndkit::DrawText12(canvas, cx - 5, y + 185, placed ? "1/1" : "0/1", wndkit::kWhite);
        DrawIconAt(canvas, advancedImage_, cx, y + 165);
    }
    wndkit::DrawText14(canvas, x + 84, y + 53, ToDisplayText("一般材料:"), wndkit::kWhite);
    wndkit::DrawText14(canvas, x + 84, y + 129, ToDisplayText("高级材料:"), wndkit::kWhite);
    std::snprintf(text, sizeof text, "消耗体力:%d点", static_cast<int>(staminaCost));
    // Without hero data the stamina counts as 0, so any cost above 0 is shown in red.
    const int32_t stamina = g_HeroData != nullptr ? g_HeroData->stamina : 0;
    wndkit::DrawText12(canvas, x + 69, y + 277, ToDisplayText(text), staminaCost > stamina ? kLifeMakeRed : wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 69, y + 300, ToDisplayText(RateText(piecesPlaced)), wndkit::kWhite);
    // The test is needed because Reset clears recipeId but not the loaded picture.
    if (recipeId != 0) DrawPicture(canvas, recipeImage_, x + 34, y + 298);
    PackWindow::Draw(canvas);
}
