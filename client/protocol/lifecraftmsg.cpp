#include "protocol/lifecraftmsg.h"

#include "game/wingame.h"
#include "net/recordreader.h"
#include "protocol/messagetable.h"
#include "wnd/trade/lifecswnd.h"
#include "wnd/trade/lifemakewnd.h"
#include "wnd/trade/metcompwnd.h"

namespace {

constexpr size_t kSubTypeAt = 2, kWindowAt = 3;

void OpenWindow(WinGame& game, uint8_t which) {
    switch (static_cast<LifeCraftWindow>(which)) {
    case LifeCraftWindow::kForgingOrder:
    case LifeCraftWindow::kTailoringOrder:
    case LifeCraftWindow::kAlchemyOrder: {
        LifeCsWnd& order = game.windows.Get<LifeCsWnd>();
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

void OnLifeCraft(const RecordReader& r) {
    WinGame* game = g_WinGame;
    if (game == nullptr || !r.Has(kSubTypeAt, 1)) return;
    switch (static_cast<LifeCraftMessage>(r.U8(kSubTypeAt))) {
    case LifeCraftMessage::kOpen:
        if (r.Has(kWindowAt, 1)) OpenWindow(*game, r.U8(kWindowAt));
        break;
    case LifeCraftMessage::kRecipe: {
        if (!r.Has(LifeMakeWnd::kAdvancedAt, 2)) return;
        LifeMakeWnd& forge = game->windows.Get<LifeMakeWnd>();
        forge.SetRecipe(r, LifeMakeWnd::PairCountOf(r));
        forge.Show(true);
        break;
    }
    default: break;
    }
}
