/*
 * Gathers pieces from the bag in five slots and sends one of three requests: compounding equal
 * materials, compounding five gems of one name, or setting a gem in a piece of equipment. The
 * first piece dropped picks the mode; DropCarried then checks each further piece against it,
 * counts piecesPlaced and switches the compound button on when the set is complete. RateText reads
 * the same state to show the chance, and OnOkClick sends the request and clears the slots. The
 * slots only note ids and pictures: nothing here takes an item out of the bag.
 */
#include "wnd/trade/metcompwnd.h"

#include <cstring>

#include "commands/lifecraftcommands.h"
#include "core/itemicons.h"
#include "core/textconv.h"
#include "game/bag.h"
#include "game/windowcontext.h"
#include "ui/cursorstate.h"
#include "ui/gamescreenparts.h"
#include "ui/inputcount.h"
#include "wnd/slotgrid.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"
#include "wnd/itemtext.h"
#include "wnd/trade/traderequests.h"

namespace {

constexpr uint32_t kMetCompBlack = 0x000000;

// A bag icon stands centred on its point, as in the bag's cells, so it keeps to its slot.
void MetCompDrawIcon(WCanvas* canvas, const TcbImage& icon, int cx, int cy) {
    DrawIconCentred(canvas, icon, cx, cy);
}

WindowLook MetCompLook() {
    WindowLook look;
    look.pack = "metcomp";
    look.background = "menu/metcomp/back.tcb";
    look.width = 260;
    look.height = 170;
    look.closeX = 196;
    look.closeY = 16;
    look.closeImage = "menu/share/cancel.tca";
    return look;
}

// Where each slot stands: top, left, centre, right, bottom.
constexpr int kSlotPlaces[MetCompWnd::kSlots][2] = {{51, 49}, {16, 85}, {51, 85}, {87, 85}, {51, 121}};
// Gem setting's rate by the grade the gem's name starts with, 2 to 9.
constexpr const char* kSettingRates[8] = {"成功率:88%", "成功率:76%", "成功率:64%", "成功率:52%",
                                          "成功率:40%", "成功率:28%", "成功率:16%", "成功率:8%"};

void CompoundClicked(void* user) { static_cast<MetCompWnd*>(user)->OnOkClick(); }
void ClearClicked(void* user) { static_cast<MetCompWnd*>(user)->Clear(); }

}  // namespace

MetCompWnd::MetCompWnd(const WindowContext& context) : PackWindow(0, 0, 0, 0, MetCompLook()), context_(context) {
    WindowPackScope pack("metcomp");
    WindowPackScope table("lifemake");
    compound_ = wndkit::MakeButton(this, 139, 128, "menu/share/newbutton.tca", "合成", nullptr, CompoundClicked, this);
    clear_ = wndkit::MakeButton(this, 189, 128, "menu/share/newbutton.tca", "清除", nullptr, ClearClicked, this);
    buttons_.Assign({compound_.get(), clear_.get()});
    LoadLifeMakeProducts(products);
    Reset(0);
}

MetCompWnd::~MetCompWnd() {
}

int MetCompWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    Clear();
    return 1;
}

// Closing drops the placement, so the window opens empty again.
void MetCompWnd::Show(bool on) {
    PackWindow::Show(on);
    if (!on) Reset(0);
}

void MetCompWnd::Clear() {
    firstName[0] = '\0';
    materialPicture = 0;
    piecesPlaced = 0;
    materialBagPosition = -1;
    mode = kMaterialMode;
    // Below zero means not chosen yet; DropCarried and OnOkClick test both ids with > 0.
    equipmentItemId = -1;
    gemItemId = -1;
    EnableCompound(false);
    // The whole slot is assigned, so its place has to be given again; SlotAt and Draw both read it
    // from here.
    for (int i = 0; i < kSlots; ++i) slots[i] = Slot{0, kSlotPlaces[i][0], kSlotPlaces[i][1], -1};
    dirty = 1;
}

void MetCompWnd::EnableCompound(bool on) {
    if (!compound_) return;
    compound_->SetEnabled(on);
}

// Only the cursor's mode changes; the bag isn't touched, so a refused item needs no putting back.
void MetCompWnd::EndCarry() {
    context_.cursor().SetMode(CursorMode::kNormal);
}

int32_t MetCompWnd::FindIdByName(const char* name) const {
    const int i = products.FindByName(name);
    return i >= 0 ? products.entries[i].id : -1;
}

int32_t MetCompWnd::FindPictureByName(const char* name) const {
    const int i = products.FindByName(name);
    return i >= 0 ? products.entries[i].pictureId : -1;
}

int MetCompWnd::SlotAt(int lx, int ly) const {
    // The borders are left out, so no point lies in two slots: the left one takes x 17 to 50, the
    // centre one 52 to 85.
    for (int i = 0; i < kSlots; ++i)
        if (lx >= slots[i].x + 1 && lx <= slots[i].x + 34 && ly >= slots[i].y + 1 && ly <= slots[i].y + 33) return i;
    return -1;
}

// Returns true when the carry has ended, even if the item was refused and nothing was placed;
// false leaves the cursor as it was.
bool MetCompWnd::DropCarried(int slot) {
    Bag* bag = &context_.trade().GameBag();
    if (slot < 0 || slot >= kSlots || slots[slot].content != 0) return false;
    if (!context_.cursor().Is(CursorMode::kCarryItem) || !bag->HasItem(bag->carriedSlot)) return false;
    const int carried = bag->carriedSlot;
    const int32_t picture = bag->GetItemPicture(carried);
    const int32_t itemId = bag->GetItemId(carried);
    const char* name = bag->GetItemName(carried);
    const int position = bag->FindItem(itemId);
    const bool gem = IsGem(picture);
    const bool material = IsMaterial(picture);
    // Materials and gems carry a type as well: the id ranges decide before the type does,
    // or a material after a gem would turn into the piece a gem is set in.
    const bool equipment = !gem && !material && position >= 0 && bag->GetItemType(position) > 0;
    dirty = 1;

    // The first piece picks the mode. One that is neither gem, material nor equipment leaves the
    // material mode set by Clear and is let go further down.
    if (piecesPlaced == 0) {
        if (gem) {
            mode = kGemMode;
            gemItemId = itemId;
            equipmentItemId = -1;
            CopyGbkText(firstName, sizeof firstName, name, strnlen(name, sizeof firstName));
        } else if (material) {
            mode = kMaterialMode;
            equipmentItemId = -1;
        } else if (equipment) {
            mode = kSettingMode;
            equipmentItemId = itemId;
        }
    } else if (piecesPlaced == 1 && mode == kGemMode && equipment && !gem) {
        // A gem came first and its equipment follows. With two or more gems placed this no longer
        // applies, and equipment is let go without being placed.
        mode = kSettingMode;
    }

    if (mode == kSettingMode) {
        // Either order works. Equipment first waits for a gem and takes the gem's name for the
        // rate; a gem first has already left its id and name, so only the equipment's id is added.
        if (piecesPlaced == 1) {
            if (equipmentItemId > 0 && gemItemId <= 0) {
                if (!gem) {
                    EndCarry();
                    return true;
                }
                gemItemId = itemId;
                CopyGbkText(firstName, sizeof firstName, name, strnlen(name, sizeof firstName));
            } else if (gemItemId > 0 && equipmentItemId <= 0) {
                equipmentItemId = itemId;
            }
        }
        // A third piece changes nothing: with two placed it is let go and the button stays on.
        if (piecesPlaced < 2 && (equipmentItemId > 0 || gemItemId > 0)) {
            slots[slot].content = picture;
            slots[slot].itemId = itemId;
            ++piecesPlaced;
        }
        if (piecesPlaced == 2) EnableCompound(true);
        EndCarry();
        return true;
    }
    if (mode == kGemMode) {
        EndCarry();
        if (!gem) return true;
        if (std::strcmp(name, firstName) != 0) return true;
        // Each of the five must be a separate item of the same name: an item id already in a slot
        // is refused, since the request lists one id per slot.
        for (const Slot& s : slots)
            if (s.content > 0 && s.itemId == itemId) return true;
        slots[slot].content = picture;
        slots[slot].itemId = itemId;
        piecesPlaced = 0;
        for (const Slot& s : slots)
            if (s.content > 0) ++piecesPlaced;
        EnableCompound(piecesPlaced == kSlots);
        return true;
    }
    // Material compounding.
    if (!material) {
        EndCarry();
        return true;
    }
    if (materialPicture <= 0) {
        // A material the table doesn't know compounds into nothing: it stays on the cursor.
        if (FindPictureByName(name) < 0) return false;
        CopyGbkText(firstName, sizeof firstName, name, strnlen(name, sizeof firstName));
        materialPicture = FindPictureByName(firstName);
        materialBagPosition = bag->FindByName(firstName);
    } else if (std::strcmp(name, firstName) != 0 || piecesPlaced >= bag->TotalCountByName(firstName)) {
        // A stack can feed several slots, one unit each, but not beyond what the bag holds: with 3
        // of that name and 3 placed, 3 >= 3 refuses the fourth. The item stays on the cursor.
        return false;
    }
    // Content is only a mark here, not a picture id as in the other modes; the picture is in
    // materialPicture.
    slots[slot].content = 1;
    piecesPlaced = 0;
    for (const Slot& s : slots)
        if (s.content == 1) ++piecesPlaced;
    // Three pieces are enough, the lowest count for which RateText gives more than 0%.
    EnableCompound(piecesPlaced >= 3);
    EndCarry();
    return true;
}

void MetCompWnd::OnOkClick() {
    if (mode == kSettingMode) {
        if (gemItemId > 0 && equipmentItemId > 0) SendGemSetting(equipmentItemId, gemItemId);
    } else if (mode == kGemMode) {
        if (piecesPlaced == kSlots) {
            int32_t ids[kSlots];
            for (int i = 0; i < kSlots; ++i) ids[i] = slots[i].itemId;
            SendGemCompound(ids);
        }
    } else {
        // The request needs the table's id for the name. If it isn't found the slots stay as they
        // are; the other paths end in Clear, even when nothing was sent.
        const int32_t id = FindIdByName(firstName);
        if (id < 0) return;
        SendMaterialCompound(materialPicture, id, piecesPlaced);
    }
    Clear();
}

const char* MetCompWnd::RateText() const {
    if (mode == kMaterialMode) {
        switch (piecesPlaced) {
        case 3: return "成功率:50%";
        case 4: return "成功率:75%";
        case 5: return "成功率:100%";
        default: return "成功率:0%";
        }
    }
    if (mode == kGemMode) return piecesPlaced == kSlots ? "成功率:100%" : "成功率:0%";
    if (piecesPlaced < 2) return "成功率:0%";
    // The gem's grade is the number its name starts with.
    const char first = firstName[0];
    // A null answer makes Draw leave the text out.
    if (first == '\0') return nullptr;
    // A leading 1 needs the second character as well: "10" is grade ten with 1%, any other 1
    // counts as grade one with 100%.
    if (first == '1') return firstName[1] == '0' ? "成功率:1%" : "成功率:100%";
    // A name starting with 3 takes entry '3' - '2' = 1, which is 76%.
    if (first >= '2' && first <= '9') return kSettingRates[first - '2'];
    return "成功率:0%";
}

// ---- the mouse ----

int MetCompWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (buttons_.Press(keyState, point) != nullptr) return 1;
    if (CloseButtonAt(px, py) != nullptr) return PackWindow::OnLButtonDown(keyState, point);
    // Off the buttons every press drags the window, one that lets an item go included.
    dirty = 1;
    if (context_.cursor().Is(CursorMode::kCarryItem)) {
        const int slot = SlotAt(px - x, py - y);
        // An occupied slot leaves the item on the cursor, and the drag below begins either way.
        if (slot >= 0 && slots[slot].content == 0) DropCarried(slot);
    }
    SetDraggedWindow(this);
    return 1;
}

int MetCompWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    buttons_.Release(keyState, point);
    return PackWindow::OnLButtonUp(keyState, point);
}

int MetCompWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    dirty = 1;
    if (buttons_.At(PackedX(point), PackedY(point)) != nullptr) CancelUntargetedCursorMode();
    if (buttons_.Move(keyState, point) != nullptr) return 1;
    return PackWindow::OnMouseMove(keyState, point);
}

// ---- drawing ----

void MetCompWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    wndkit::DrawPlain(canvas, x + 92, y + 14, "材料合成", wndkit::kWhite);
    if (const char* rate = RateText()) wndkit::DrawPlain(canvas, x + 144, y + 60, rate, wndkit::kWhite);
    buttons_.Draw(canvas, x, y);
    const Bag* bag = &context_.trade().GameBag();
    const bool alt = wndkit::AltHeld();
    for (const Slot& s : slots) {
        if (s.content <= 0) continue;
        if (mode != kMaterialMode) {
            if (TcbImage* icon = LoadItemBagIcon(s.content)) MetCompDrawIcon(canvas, *icon, x + s.x + 15, y + s.y + 15);
        } else if (materialPicture > 0) {
            if (alt) {
                const int quality = bag->GetItemQuality(materialBagPosition);
                wndkit::DrawText12(canvas, x + s.x, y + s.y, firstName, ListedQualityColour(quality), 40);
                wndkit::DrawText12(canvas, x + s.x + 1, y + s.y + 1, firstName, kMetCompBlack, 40);
            }
            // The picture id is rounded down to a multiple of ten, so 1237 shows icon 1230. A null
            // icon leaves the slot undrawn.
            if (TcbImage* icon = LoadItemBagIcon(materialPicture / 10 * 10))
                MetCompDrawIcon(canvas, *icon, x + s.x + 15, y + s.y + 15);
        }
    }
    PackWindow::Draw(canvas);
}
