/*
 * Opens the life craft windows on the server's word and fills the forging window with a recipe.
 * OnLifeCraft branches on the sub-type at byte 2: an open request goes to OpenWindow, a recipe
 * through ReadLifeMakeRecipe into LifeMakeWnd.
 */
#include "protocol/lifecraftmsg.h"

#include "game/wingame.h"
#include "net/recordreader.h"
#include "protocol/messagetable.h"
#include "wnd/trade/lifecswnd.h"
#include "wnd/trade/lifemakewnd.h"
#include "wnd/trade/metcompwnd.h"

namespace {

constexpr size_t kSubTypeAt = 2, kWindowAt = 3;
// Record offsets of message 185/1.
constexpr size_t kRecipeIdAt = 3, kPictureAt = 7, kFlagAt = 11, kStaminaAt = 12, kAdvancedAt = 13, kPairsAt = 15;

void OpenWindow(WinGame& game, uint8_t which) {
    switch (static_cast<LifeCraftWindow>(which)) {
    case LifeCraftWindow::kForgingOrder:
    case LifeCraftWindow::kTailoringOrder:
    case LifeCraftWindow::kAlchemyOrder: {
        LifeCsWnd& order = game.windows.Get<LifeCsWnd>();
        // Window numbers 1 to 3 become crafts 0 to 2; the craft is set before the lists are
        // filled.
        order.craft = which - 1;
        order.FillLists();
        order.Show(true);
        break;
    }
    case LifeCraftWindow::kCompounding: game.windows.Get<MetCompWnd>().Show(true); break;
    default: break;
    }
}

}  // namespace

bool ReadLifeMakeRecipe(const RecordReader& r, LifeMakeWnd::Recipe* out) {
    // The advanced id is the last fixed field, so having bytes 13 and 14 means all fields before
    // it are there too.
    if (!r.Has(kAdvancedAt, 2)) return false;
    LifeMakeWnd::Recipe recipe;
    recipe.recipeId = r.I32(kRecipeIdAt);
    recipe.pictureId = r.I32(kPictureAt);
    recipe.flag = r.I8(kFlagAt);
    recipe.staminaCost = r.I8(kStaminaAt);
    recipe.advancedId = r.I16(kAdvancedAt);
    // The pairs a record of length L names: (L - 15) / 4, never more than five.
    const size_t length = r.Length();
    // A length of 23 gives (23 - 15) / 4 = 2 pairs; 25 also gives 2, the odd bytes being ignored;
    // 40 gives 6, cut to 5. The length test keeps the unsigned subtraction from wrapping.
    const size_t pairs = length > kPairsAt ? (length - kPairsAt) / 4 : 0;
    recipe.pairCount = static_cast<int32_t>(pairs > LifeMakeWnd::kMaterials ? LifeMakeWnd::kMaterials : pairs);
    for (int i = 0; i < recipe.pairCount; ++i) {
        const size_t at = kPairsAt + 4 * static_cast<size_t>(i);
        recipe.materialIds[i] = r.I16(at);
        recipe.materialCounts[i] = r.I16(at + 2);
    }
    *out = recipe;
    return true;
}

void OnLifeCraft(const RecordReader& r) {
    WinGame* game = g_WinGame;
    if (game == nullptr || !r.Has(kSubTypeAt, 1)) return;
    switch (static_cast<LifeCraftMessage>(r.U8(kSubTypeAt))) {
    case LifeCraftMessage::kOpen:
        if (r.Has(kWindowAt, 1)) OpenWindow(*game, r.U8(kWindowAt));
        break;
    case LifeCraftMessage::kRecipe: {
        LifeMakeWnd::Recipe recipe;
        // Parsed before the window is fetched, so a refused recipe neither makes nor changes it.
        if (!ReadLifeMakeRecipe(r, &recipe)) return;
        LifeMakeWnd& forge = game->windows.Get<LifeMakeWnd>();
        forge.SetRecipe(recipe);
        forge.Show(true);
        break;
    }
    default: break;
    }
}
