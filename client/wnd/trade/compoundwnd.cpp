/*
 * Shows the player's crafting recipes as a tree of professions, categories and recipes, with the
 * materials of the chosen recipe checked against the bag. Apply feeds each CompoundRecord through
 * Read, which builds or changes tree nodes, and returns what happened to a profession. Each node
 * owns its record, and current_ points at the shown recipe's node, so it must be let go before
 * that node is removed. Names and pictures come from a product table read once, while descriptions
 * are requested on hover and arrive later as records. Draw also works out how many times the
 * recipe can be made.
 */
#include "wnd/trade/compoundwnd.h"

#include <cstdio>
#include <cstring>

#include "commands/refinecommands.h"
#include "core/globals.h"
#include "core/itemicons.h"
#include "core/textconv.h"
#include "game/bag.h"
#include "game/cursor.h"
#include "net/recordreader.h"
#include "game/hudimages.h"
#include "game/windowcontext.h"
#include "platform/clock.h"
#include "ui/cursorstate.h"
#include "wnd/slotgrid.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"
#include "wnd/trade/traderequests.h"

namespace {

constexpr int kResultX = 14, kResultY = 150, kCellSize = 34;
// The second column starts at 114. Cells are 38 apart from row to row but their texts 37, so the
// two drift by a pixel a row.
constexpr int kCellX = 14, kCellY = 196, kCellStepX = 100, kCellStepY = 38, kTextStepY = 37;
constexpr uint32_t kCompoundRed = 0xFF0000, kCompoundBlack = 0;

WindowLook CompoundLook() {
    WindowLook look;
    look.pack = "compoundwnd";
    look.background = "menu/compoundwnd/back.tcb";
    look.width = 240;
    look.height = 345;
    look.closeX = 210;
    look.closeY = 18;
    look.home = {480, WindowHome::kCentred, WCanvas::kViewHeight};
    return look;
}

const char* const kProfessionNames[CompoundWnd::kProfessions] = {"裁缝", "机关", "酒食", "采冶",
                                                                 "炼丹", "石刻", "铁匠", "药师"};

// A tree node that owns the record it shows: a removed node takes its record with it.
template <class R>
struct RecordNode : TreeNode {
    // user points into the node itself, so a node must stay where it was allocated; a copy would
    // still point at the old record.
    explicit RecordNode(const char* label) : TreeNode(label) { user = &record; }
    R record;
};

template <class R>
R* RecordAt(TreeNode* node) {
    // The type is not checked. The caller must know the node's level, since a wrong R reads one
    // record as another.
    return node != nullptr ? static_cast<R*>(node->user) : nullptr;
}

// Looks at direct children only. Recipes are keyed by productId instead of id, so FindRecipe has
// its own loop.
template <class R>
TreeNode* ChildWithId(TreeNode* parent, int32_t id) {
    if (parent == nullptr) return nullptr;
    for (int i = 0; i < parent->ChildCount(); ++i) {
        TreeNode* child = parent->GetChild(i);
        const R* r = RecordAt<R>(child);
        if (r != nullptr && r->id == id) return child;
    }
    return nullptr;
}

void MakeClicked(void*) {}

}  // namespace

CompoundWnd::CompoundWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, CompoundLook()),
      tree(this, 20, 30, 202, 103, "menu/share/scroll.tca", nullptr, 0),
      materialBar(this, 213, 185, 10, 119, "menu/share/scroll.tca", ScrollBar::kVertical, nullptr),
      context_(context) {
    {
        // The scope covers the tree picture, the make button and the product table, which are all
        // loaded from this pack.
        WindowPackScope pack("compoundwnd");
        tree.LoadImage("menu/share/addsub.tca");
        make_ = wndkit::MakeButton(this, 174, 312, "menu/compoundwnd/make.tca", nullptr, nullptr, MakeClicked, this);
        std::vector<ProductTableEntry> table =
            ReadProductTable("menu/compoundwnd/product.txt", ProductFieldOrder::kIdNamePicture, kRecipeProductLimit);
        products.resize(table.size());
        // Just the table entry is filled; the description waits for a record with sub 11.
        for (size_t i = 0; i < table.size(); ++i) products[i].entry = table[i];
    }
    make_->SetEnabled(false);
    materialBar.SetChangeCallback(MaterialScrolled, 0);
    materialBar.SetRange(0);
    materialBar.SetPos(0);
    tooltipSource = this;
    Reset(0);
}

CompoundWnd::~CompoundWnd() {
}

int CompoundWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    // Must precede tree.Reset, because current_ points at a node of the tree. SetProduct returns
    // early when nothing is shown, so the fields it would reset are also set below.
    SetProduct(nullptr);
    firstMaterial = 0;
    makeableCount = 0;
    makeCount = 0;
    genderLabel = -1;
    hoverSubject = 0;
    tree.Reset();
    return 1;
}

void CompoundWnd::Show(bool on) {
    PackWindow::Show(on);
    // A number above what a bag is expected to allow, which Draw cuts down to makeableCount, so
    // the window opens on the largest amount. Draw only lowers it; it is raised again by the next
    // Show(true).
    if (on) makeCount = 999999;
}

const char* CompoundWnd::ProfessionName(int index) {
    return index >= 0 && index < kProfessions ? kProfessionNames[index] : "";
}

void CompoundWnd::SelectNode(const char* name) {
    if (name == nullptr) return;
    TreeNode* node = tree.FindNodeByName(name);
    if (node == nullptr) return;
    // Selecting by name also drops the shown recipe, whatever level the found node has.
    tree.SelectNode(node);
    SetProduct(nullptr);
    dirty = 1;
}

void CompoundWnd::SelectCategoryByName(const char* name) {
    // A null or unknown name therefore leaves nothing remembered, and SelectStoredCategory then
    // does nothing.
    rememberedProfession = -1;
    if (name == nullptr) return;
    for (int i = 0; i < kProfessions; ++i)
        if (std::strcmp(name, kProfessionNames[i]) == 0) {
            rememberedProfession = i;
            return;
        }
}

void CompoundWnd::SelectStoredCategory() {
    if (rememberedProfession >= 0) SelectNode(ProfessionName(rememberedProfession));
}

// Professions hang under the root, categories under them and recipes at depth 3. The depth test is
// what makes the cast to RecipeRecord valid.
RecipeRecord* CompoundWnd::RecipeOf(TreeNode* node) {
    return node != nullptr && node->depth == 3 ? RecordAt<RecipeRecord>(node) : nullptr;
}

const RecipeRecord* CompoundWnd::CurrentRecipe() const { return RecipeOf(current_); }

void CompoundWnd::SetProduct(TreeNode* node) {
    RecipeRecord* recipe = RecipeOf(node);
    // A profession or category counts as no recipe, so choosing one empties the lower part of the
    // window.
    if (recipe == nullptr) node = nullptr;
    // The same node again changes nothing and keeps the scroll position. A caller whose recipe has
    // new contents must clear current_ first, as OnRecipe does.
    if (node == current_) return;
    current_ = node;
    firstMaterial = 0;
    materialBar.SetPos(0);
    if (recipe != nullptr) {
        if (recipe->gender != 0) genderLabel = 1;
        // Materials lie two to a row: 8 give a range of 3, 7 give 2, and 3 or fewer give 0.
        const int rows = recipe->materialCount / 2 - 1;
        materialBar.SetRange(rows > 0 ? rows : 0);
    } else {
        genderLabel = -1;
        materialBar.SetRange(0);
    }
    materialBar.SetPos(0);
    dirty = 1;
}

void CompoundWnd::MaterialScrolled(void* window, int position, int) {
    // Taken back first as GameWindowBase, the type the owner pointer is passed as; a direct cast
    // from void would be wrong if that base lay at another offset in the object.
    auto* self = static_cast<CompoundWnd*>(static_cast<GameWindowBase*>(window));
    // One step is one row of two, so position 2 starts at material 4. An even start keeps each
    // material in its column.
    self->firstMaterial = position > 0 ? position * 2 : 0;
    self->dirty = 1;
}

// ---- the tree ----

TreeNode* CompoundWnd::FindProfession(int32_t id) const { return ChildWithId<ProfessionRecord>(tree.GetRoot(), id); }

TreeNode* CompoundWnd::FindCategory(TreeNode* profession, int32_t id) const {
    return ChildWithId<CategoryRecord>(profession, id);
}

// A null category is allowed and finds nothing, so OnRemoval can pass on its lookup untested.
TreeNode* CompoundWnd::FindRecipe(TreeNode* category, int32_t id) const {
    if (category == nullptr) return nullptr;
    for (int i = 0; i < category->ChildCount(); ++i) {
        TreeNode* child = category->GetChild(i);
        if (const RecipeRecord* r = RecordAt<RecipeRecord>(child); r != nullptr && r->productId == id) return child;
    }
    return nullptr;
}

void CompoundWnd::RemoveNode(TreeNode* node) {
    // The shown recipe goes first when it lies in the removed subtree: nothing keeps a
    // record whose node is gone.
    if (current_ != nullptr && node->Contains(current_)) SetProduct(nullptr);
    // Frees the node's record with it, so pointers into the subtree are dead after this call.
    tree.RemoveNode(node);
}

void CompoundWnd::OnRemoval(const CompoundRecord& r) {
    TreeNode* profession = FindProfession(r.professionId);
    if (profession == nullptr) return;
    // The removal kind tells which level goes. Only the loss of a profession is reported in
    // change_; a category or recipe goes without a report.
    if (r.removal == CompoundRecord::kProfessionGone) {
        RemoveNode(profession);
        change_.kind = LifeSkillChange::kRemoved;
        change_.id = r.professionId;
    } else {
        TreeNode* category = FindCategory(profession, r.categoryId);
        if (r.removal == CompoundRecord::kCategoryGone) {
            if (category != nullptr) RemoveNode(category);
        } else if (TreeNode* product = FindRecipe(category, r.productId)) {
            RemoveNode(product);
        }
    }
    // Goes back to the remembered profession, if there is one. Through SelectNode this also clears
    // the shown recipe, even when another one was removed.
    SelectStoredCategory();
    dirty = 1;
}

void CompoundWnd::OnProfession(const CompoundRecord& r) {
    const int32_t id = r.professionId;
    char name[32];
    CopyField(name, sizeof name, r.name);
    // Works on a local copy, since the record is const and its unconverted name is still needed
    // for change_.
    ToDisplayTextInPlace(name);
    TreeNode* node = FindProfession(id);
    if (node == nullptr) {
        auto fresh = std::make_unique<RecordNode<ProfessionRecord>>(name);
        fresh->record.id = id;
        // The pointer is taken before the node moves into the tree; it stays good because only
        // ownership moves.
        node = fresh.get();
        tree.AddNode(nullptr, std::move(fresh));
    } else {
        node->SetName(name);
    }
    // New and known professions meet here, so a repeated record updates level and value in place.
    ProfessionRecord* p = RecordAt<ProfessionRecord>(node);
    p->level = r.level;
    p->value = r.value;
    CopyField(p->name, sizeof p->name, name);
    change_.kind = LifeSkillChange::kSet;
    change_.id = id;
    change_.level = r.level;
    change_.value = r.value;
    CopyField(change_.name, sizeof change_.name, r.name);
}

// The caller passes a recipe node that exists. The name, attributes, values and flags come with
// other records and are left alone.
void CompoundWnd::OnRecipe(const CompoundRecord& r, TreeNode* node) {
    RecipeRecord* recipe = RecordAt<RecipeRecord>(node);
    recipe->resultId = r.resultId;
    recipe->gender = r.gender;
    recipe->flag = r.flag;
    recipe->auxiliaryId = r.auxiliaryId;
    for (int i = 0; i < RecipeRecord::kMaterials; ++i) {
        recipe->materialIds[i] = r.materialIds[i];
        recipe->materialCounts[i] = r.materialCounts[i];
    }
    recipe->materialCount = r.materialCount;
    if (node == current_) {
        // The shown recipe's rows follow its new materials.
        current_ = nullptr;
        // current_ was emptied just before because SetProduct returns at once for the node already
        // shown; this way the scroll range follows the new count.
        SetProduct(node);
    }
}

LifeSkillChange CompoundWnd::Apply(const CompoundRecord& record) {
    // Starts from a blank change, so a record that does not set or remove a profession does not
    // repeat the previous report.
    change_ = LifeSkillChange();
    Read(record);
    return change_;
}

// Dispatches on sub. A record whose profession or category is unknown is dropped, so parents must
// come first: 1 makes a profession, 4 a category, 6 or 7 a recipe, and 8 then fills in its
// materials.
void CompoundWnd::Read(const CompoundRecord& r) {
    const uint8_t sub = r.sub;
    // Tested before the limit of 9 below, which drops the other high numbers. Descriptions belong
    // to products, so they need no tree node.
    if (sub == 11) {
        for (Product& p : products)
            if (p.entry.id == r.productId) {
                CopyField(p.description, sizeof p.description, r.text);
                break;
            }
        dirty = 1;
        return;
    }
    if (sub > 9) return;
    if (sub == 0) return OnRemoval(r);
    if (sub == 1) {
        if (r.complete) OnProfession(r);
        dirty = 1;
        return;
    }
    TreeNode* profession = FindProfession(r.professionId);
    if (profession == nullptr) return;
    if (sub == 2) {
        ProfessionRecord* p = RecordAt<ProfessionRecord>(profession);
        CopyField(p->text, sizeof p->text, r.text);
        ToDisplayTextInPlace(p->text);
        return;
    }
    TreeNode* category = FindCategory(profession, r.categoryId);
    // Has to stand before the null test on category, because this is the record that creates one.
    if (sub == 4) {
        if (category != nullptr) {
            // The 32 is the size of the name field written out, as the pointer expression is not
            // repeated for sizeof; it must not exceed the real size.
            CopyField(RecordAt<CategoryRecord>(category)->name, 32, r.name);
            category->SetName(r.name);
        } else {
            auto fresh = std::make_unique<RecordNode<CategoryRecord>>(r.name);
            fresh->record.id = r.categoryId;
            CopyField(fresh->record.name, sizeof fresh->record.name, r.name);
            tree.AddNode(profession, std::move(fresh));
        }
        dirty = 1;
        return;
    }
    if (category == nullptr) return;
    if (sub == 5) {
        CategoryRecord* c = RecordAt<CategoryRecord>(category);
        CopyField(c->text, sizeof c->text, r.text);
        return;
    }
    if (sub == 3) {
        if (TreeNode* product = FindRecipe(category, r.productId)) {
            RecipeRecord* recipe = RecordAt<RecipeRecord>(product);
            for (int i = 0; i < 3; ++i) recipe->attributes[i] = r.attributes[i];
            // Changes the record's name but not the node's label, which sub 6 sets.
            CopyField(recipe->name, sizeof recipe->name, r.name);
        }
        return;
    }
    TreeNode* product = FindRecipe(category, r.productId);
    // product may still be null here: 6 and 7 create the recipe, while 8 and 9 need it to exist.
    switch (sub) {
    case 6: {
        if (product != nullptr) {
            CopyField(RecordAt<RecipeRecord>(product)->name, 32, r.name);
            product->SetName(r.name);
        } else {
            auto fresh = std::make_unique<RecordNode<RecipeRecord>>(r.name);
            fresh->record.productId = r.productId;
            CopyField(fresh->record.name, sizeof fresh->record.name, r.name);
            tree.AddNode(category, std::move(fresh));
        }
        break;
    }
    case 7: {
        if (product == nullptr) {
            // Values can arrive before the name. The node gets an empty label, and a later sub 6
            // finds it by productId and names it.
            auto fresh = std::make_unique<RecordNode<RecipeRecord>>("");
            fresh->record.productId = r.productId;
            product = fresh.get();
            tree.AddNode(category, std::move(fresh));
        }
        RecipeRecord* recipe = RecordAt<RecipeRecord>(product);
        recipe->values[0] = r.values[0];
        recipe->values[1] = r.values[1];
        break;
    }
    case 8:
        // An incomplete record is skipped whole, so the recipe keeps its previous materials.
        if (product != nullptr && r.complete) OnRecipe(r, product);
        break;
    case 9:
        if (product != nullptr && r.complete) {
            RecipeRecord* recipe = RecordAt<RecipeRecord>(product);
            recipe->flags[0] = r.flags[0];
            recipe->flags[1] = r.flags[1];
        }
        break;
    default: break;
    }
    dirty = 1;
}

// ---- what the bag holds ----

const CompoundWnd::Product* CompoundWnd::FindProductEntry(int32_t id) const {
    for (const Product& p : products)
        if (p.entry.id == id) return &p;
    return nullptr;
}

// The scarcest material decides: 7 held at 2 each allows 3, 5 held at 5 each allows 1, so the
// result is 1. Without a recipe it is 0, and kNoLimit when no material limits it.
int32_t CompoundWnd::MakeableCount() const {
    const RecipeRecord* recipe = CurrentRecipe();
    if (recipe == nullptr) return 0;
    const Bag* bag = &context_.trade().GameBag();
    int32_t makeable = kNoLimit;
    for (int i = 0; i < recipe->materialCount; ++i) {
        const Product* p = FindProductEntry(recipe->materialIds[i]);
        // A material needed no times does not limit anything.
        if (p == nullptr || recipe->materialCounts[i] <= 0) continue;
        const int32_t have = bag != nullptr ? bag->TotalCountByName(p->entry.name) : 0;
        const int32_t times = have / recipe->materialCounts[i];
        if (times < makeable) makeable = times;
    }
    return makeable;
}

// ---- drawing ----

void CompoundWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    // As elsewhere the front is drawn first, so the base window's own drawing comes last, behind
    // all of this.
    tree.Paint(canvas);
    materialBar.Paint(canvas);
    if (const RecipeRecord* recipe = CurrentRecipe()) {
        if (const Product* result = FindProductEntry(recipe->resultId)) {
            wndkit::DrawText12(canvas, x + 63, y + 149, ToDisplayText(result->entry.name), wndkit::kWhite);
            DrawItemCell(canvas, x + kResultX, y + kResultY, LoadItemBagIcon(result->entry.picture), 0);
        }
        if (const Product* aux = FindProductEntry(recipe->auxiliaryId))
            wndkit::DrawText12(canvas, x + 96, y + 168, ToDisplayText(aux->entry.name), wndkit::kWhite);
        // Counted anew on each draw, so a change in the bag shows at the next one.
        makeableCount = MakeableCount();
        const Bag* bag = &context_.trade().GameBag();
        const TcaAnimation* mask = &context_.trade().Hud().freeze;
        for (int i = firstMaterial; i < recipe->materialCount && i < firstMaterial + kShownMaterials; ++i) {
            const Product* p = FindProductEntry(recipe->materialIds[i]);
            // Leaves the cell blank. Places follow from i and not from a count of drawn cells, so
            // the others do not shift.
            if (p == nullptr) continue;
            // With firstMaterial 2, material 5 is e 3: column 1, row 1, with its cell at 114, 234.
            const int e = i - firstMaterial, c = e % 2, row = e / 2;
            const int32_t have = bag != nullptr ? bag->TotalCountByName(p->entry.name) : 0;
            const int32_t need = recipe->materialCounts[i];
            const bool short_ = have < need;
            const uint32_t colour = short_ ? kCompoundRed : kCompoundBlack;
            char counts[32];
            std::snprintf(counts, sizeof counts, "(%d/%d)", static_cast<int>(have), static_cast<int>(need));
            wndkit::DrawText12(canvas, x + 54 + kCellStepX * c, y + 202 + kTextStepY * row, ToDisplayText(p->entry.name),
                               colour);
            wndkit::DrawText12(canvas, x + 54 + kCellStepX * c, y + 214 + kTextStepY * row, counts, colour);
            ItemCellFace face;
            face.icon = LoadItemBagIcon(p->entry.picture);
            // A material short of the need lies under the cooldown mask.
            face.mask = mask;
            // Frame 0 is chosen when the material is short and the mask has frames; -1 stands for
            // no mask.
            face.maskFrame = short_ && mask != nullptr && mask->frameCount > 0 ? 0 : -1;
            DrawItemCell(canvas, x + kCellX + kCellStepX * c, y + kCellY + kCellStepY * row, face);
        }
        if (makeCount > makeableCount) makeCount = makeableCount;
        char count[16];
        std::snprintf(count, sizeof count, "%d", static_cast<int>(makeCount));
        wndkit::DrawText14(canvas, x + 120, y + 315, count, wndkit::kWhite);
    }
    if (genderLabel == 1 || genderLabel == 2)
        wndkit::DrawText14(canvas, x + 166, y + 194, ToDisplayText(genderLabel == 1 ? "男" : "女"), kCompoundBlack);
    if (current_ != nullptr && make_) make_->DrawAt(canvas, x, y, 140);
    PackWindow::Draw(canvas);
}

// ---- the mouse ----

int CompoundWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    if (materialBar.OnLButtonDown(keyState, point)) return 1;
    if (tree.OnLButtonDown(keyState, point)) {
        // The tree may have selected a profession or category, which SetProduct turns into no
        // recipe.
        SetProduct(tree.GetSelected());
        dirty = 1;
        return 1;
    }
    const int px = PackedX(point), py = PackedY(point);
    // The make button stays disabled: a press on it does nothing.
    if (current_ != nullptr && make_ && make_->rect.StrictlyContains(px, py, x, y)) return 1;
    return PackWindow::OnLButtonDown(keyState, point);
}

int CompoundWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    // Unlike a press, the release goes to the bar, the tree and the window alike, so a drag begun
    // on one ends even when the pointer has left it.
    materialBar.OnLButtonUp(keyState, point);
    tree.OnLButtonUp(keyState, point);
    return PackWindow::OnLButtonUp(keyState, point);
}

int CompoundWnd::OnRButtonDown(uint32_t, PackedPoint) {
    Show(false);
    return 1;
}

// Subject 1 is the result and 2 onward are the shown cells, counted from firstMaterial: after
// scrolling to 4, subject 3 means material 5. Cells past the last material give 0.
int32_t CompoundWnd::SubjectId(int subject) const {
    const RecipeRecord* recipe = CurrentRecipe();
    if (recipe == nullptr) return 0;
    if (subject == 1) return recipe->resultId;
    const int i = firstMaterial + subject - 2;
    if (subject < 2 || i >= recipe->materialCount) return 0;
    return recipe->materialIds[i];
}

void CompoundWnd::AskDescription(int32_t id, uint32_t interval) {
    const uint32_t now = timeGetTime();
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    // asked lets the first request through at any clock value. One timer serves all ids, so a
    // quick move to another item waits as well.
    if (asked && now - lastAskMs <= interval) return;
    SendDescribeProduct(id);
    lastAskMs = now;
    asked = true;
}

int CompoundWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    if (materialBar.OnMouseMove(keyState, point) || tree.OnMouseMove(keyState, point)) return 1;
    PackWindow::OnMouseMove(keyState, point);
    // Cleared on each move that reaches this point and set again only when a tip is shown.
    hoverSubject = 0;
    const int lx = PackedX(point) - x, ly = PackedY(point) - y;
    if (CurrentRecipe() == nullptr) return 1;
    int subject = 0, tipY = 0, tipX = 0;
    if (lx >= kResultX && lx <= kResultX + kCellSize && ly >= kResultY && ly <= kResultY + kCellSize) {
        subject = 1;
        tipY = 184;
        tipX = 48;
    } else {
        for (int e = 0; e < kShownMaterials && subject == 0; ++e) {
            const int c = e % 2, row = e / 2;
            const int left = kCellX + kCellStepX * c, top = kCellY + kCellStepY * row;
            // The lower edge steps by 34 while the top steps by 38, so row 0 spans 196 to 230 and
            // row 1 spans 234 to 264.
            if (lx >= left && lx <= left + kCellSize && ly >= top && ly <= 230 + 34 * row) {
                subject = 2 + e;
                tipY = 230 + 34 * row;
                tipX = 48 + kCellStepX * c;
            }
        }
    }
    const int32_t id = SubjectId(subject);
    const Product* p = id != 0 ? FindProductEntry(id) : nullptr;
    if (p == nullptr) return 1;
    // Without a text the server is asked and no tip appears; a later move over the cell finds the
    // description once it has arrived.
    if (p->description[0] == 0) {
        AskDescription(id, subject == 1 ? kResultAskMs : kMaterialAskMs);
        return 1;
    }
    hoverSubject = subject;
    TooltipBox& tip = context_.tooltip();
    tip.Pin(y + tipY, y + tipY, x + tipX, 1);
    tip.subject = subject;
    return 1;
}

TooltipAnswer CompoundWnd::TooltipFor(int subject, TooltipContent* out) {
    const int32_t id = SubjectId(subject);
    const Product* p = id != 0 ? FindProductEntry(id) : nullptr;
    if (p == nullptr) return TooltipAnswer::None;
    // Hidden, unlike None, says that there is a product here whose text has not arrived yet. out
    // is filled in only for Show.
    if (p->description[0] == 0) return TooltipAnswer::Hidden;
    out->text = p->description;
    out->drawer = TooltipDrawer::TextBox;
    return TooltipAnswer::Show;
}
