#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "game/gamewindowtable.h"
#include "ui/scrollbar.h"
#include "ui/tooltip.h"
#include "ui/tree.h"
#include "wnd/packwindow.h"
#include "wnd/producttable.h"

class WindowContext;

// What a record of the recipe book changes of the hero's life professions, for the skill
// and learning windows.
struct LifeSkillChange {
    enum Kind { kNone, kSet, kRemoved };
    Kind kind = kNone;
    int32_t id = 0;
    int32_t level = 0;
    int32_t value = 0;
    char name[32] = {};  // as received
};

// The records the recipe book hangs on its tree: a profession (depth 1), a category of its
// products (depth 2) and a product's recipe (depth 3).
struct ProfessionRecord {
    int32_t id = 0;
    int32_t level = 0;
    int32_t value = 0;
    char name[32] = {};
    char text[128] = {};
};

struct CategoryRecord {
    int32_t id = 0;
    char name[32] = {};
    char text[128] = {};
};

struct RecipeRecord {
    static constexpr int kMaterials = 6;
    int32_t productId = 0;
    int32_t attributes[3] = {};
    char name[32] = {};
    int32_t values[2] = {};
    int32_t resultId = 0;
    int32_t gender = 0;
    int32_t flag = 0;
    int32_t auxiliaryId = 0;
    int32_t materialIds[kMaterials] = {};
    int32_t materialCounts[kMaterials] = {};
    int32_t materialCount = 0;
    int32_t flags[2] = {};
};

// One record of message 96 as read (sub-type 10 is the dismantling window's). Sub-type 0
// removes a profession, a category or a product; 1 sets a profession; 2 and 5 a profession's
// and a category's text; 3, 6, 7, 8 and 9 a product's attributes and name, name, values,
// recipe and flags; 4 a category's name; 11 a product's description.
struct CompoundRecord {
    enum Removal : uint8_t { kProfessionGone, kCategoryGone, kProductGone };
    uint8_t sub = 0;
    bool complete = true;        // sub-types 1, 8 and 9: the fields past the ids are there
    Removal removal = kProfessionGone;
    int32_t professionId = 0;
    int32_t categoryId = 0;
    int32_t productId = 0;       // sub-type 11: the product described
    int32_t level = 0, value = 0;
    int32_t attributes[3] = {};
    int32_t values[2] = {};
    int32_t flags[2] = {};
    int32_t resultId = 0, gender = 0, flag = 0, auxiliaryId = 0;
    int32_t materialIds[RecipeRecord::kMaterials] = {};
    int32_t materialCounts[RecipeRecord::kMaterials] = {};
    int32_t materialCount = 0;
    char name[32] = {};          // sub-type 1 as received; 3, 4 and 6 display text
    char text[200] = {};         // sub-type 2 as received; 5 and 11 display text
};

// The crafting recipe book of the life professions: the tree the server's message 96 builds,
// and for the chosen product its result, auxiliary item and materials, what the bag holds of
// each against the need and how often it can be made. Its make button never enables; its
// one command asks a product's description.
class CompoundWnd : public PackWindow, public TooltipSource {
public:
    static constexpr int kProfessions = 8;
    static constexpr int kShownMaterials = 6;
    static constexpr int32_t kNoLimit = 9999999;
    // The two hover intervals between description requests, one clock for both.
    static constexpr uint32_t kResultAskMs = 2000, kMaterialAskMs = 1000;

    struct Product {
        ProductTableEntry entry;
        char description[200] = {};
    };

    explicit CompoundWnd(const WindowContext& context);
    ~CompoundWnd() override;

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnKey(uint32_t, uint32_t) override { return 1; }
    int Reset(int unused) override;
    TooltipAnswer TooltipFor(int subject, TooltipContent* out) override;

    // One message 96 record; returns what it changed of the professions.
    LifeSkillChange Apply(const CompoundRecord& record);

    // Selects the first node of the recipe tree labelled with the name (every node
    // collapses, it expands when it has children) and drops the current recipe; nothing
    // when no node has that label.
    void SelectNode(const char* name);
    // Remembers which of the eight professions the name is (-1 when none).
    void SelectCategoryByName(const char* name);
    // The remembered profession's node selected again, when one is remembered.
    void SelectStoredCategory();
    // The name of a profession index, "" outside 0..7.
    static const char* ProfessionName(int index);
    // The recipe the window shows (null: none); the node that holds it.
    void SetProduct(TreeNode* node);
    const RecipeRecord* CurrentRecipe() const;

    // What the tree holds, found as the server names it (null when missing).
    TreeNode* FindProfession(int32_t id) const;
    TreeNode* FindCategory(TreeNode* profession, int32_t id) const;
    TreeNode* FindRecipe(TreeNode* category, int32_t id) const;
    static RecipeRecord* RecipeOf(TreeNode* node);

    // The table entry of an id (null when the table has none).
    const Product* FindProductEntry(int32_t id) const;
    // How many times the current recipe can be made with what the bag holds (the limit
    // when nothing limits it, 0 without a recipe).
    int32_t MakeableCount() const;
    // The make button (created disabled).
    ImageButton* MakeButton() const { return make_.get(); }

    TreeCtrl tree;                       // professions, categories and products
    ScrollBar materialBar;               // one position a row of two materials
    std::vector<Product> products;
    int32_t rememberedProfession = -1;   // kept across Reset
    int32_t firstMaterial = 0;
    int32_t makeCount = 0;
    int32_t makeableCount = 0;
    int32_t genderLabel = -1;            // -1 none, 1 "男", 2 "女"
    uint32_t lastAskMs = 0;              // the last "desc product" sent (both kinds)
    bool asked = false;
    int32_t hoverSubject = 0;            // 1 the result, 2 + e a material cell

private:
    const WindowContext& context_;
    void Read(const CompoundRecord& r);
    void RemoveNode(TreeNode* node);
    void OnRemoval(const CompoundRecord& r);
    void OnProfession(const CompoundRecord& r);
    void OnRecipe(const CompoundRecord& r, TreeNode* node);
    static void MaterialScrolled(void* window, int position, int offset);
    // The id a hover subject stands for, 0 when none.
    int32_t SubjectId(int subject) const;
    void AskDescription(int32_t id, uint32_t interval);

    std::unique_ptr<ImageButton> make_;
    TreeNode* current_ = nullptr;        // the product node shown, null for none
    LifeSkillChange change_;
};
