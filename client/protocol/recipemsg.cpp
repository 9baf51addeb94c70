#include "protocol/recipemsg.h"

#include "game/wingame.h"
#include "net/recordreader.h"
#include "protocol/messagetable.h"
#include "wnd/character/learnwnd.h"
#include "wnd/social/orgwnd.h"
#include "wnd/trade/compoundwnd.h"
#include "wnd/trade/decompoundwnd.h"
#include "wnd/trade/equiprefinewnd.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/sparcompoundwnd.h"

namespace {

void ShowWithBag(GameWindowBase& window) {
    window.Show(true);
    ItemWnd& items = g_WinGame->windows.Get<ItemWnd>();
    if (!items.IsVisible()) items.Show(true);
}

}  // namespace

void OnCompoundRecord(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(1, 2)) return;
    const RecordReader fields = r.From(1);
    const LifeSkillChange change = g_WinGame->windows.Get<CompoundWnd>().OnServerData(fields);
    LearnWnd* learn = g_WinGame->windows.Find<LearnWnd>();
    if (change.kind == LifeSkillChange::kSet) {
        g_WinGame->skills.SetLifeSkillEntry(change.id, change.name, nullptr, change.level, change.value, 1);
        if (learn != nullptr) learn->SetFamilyLevel(change.id, change.level);
    } else if (change.kind == LifeSkillChange::kRemoved) {
        g_WinGame->skills.RemoveLifeSkill(change.id);
        if (learn != nullptr) learn->SetFamilyLevel(change.id, 0);
    }
    const auto sub = static_cast<CompoundMessage>(fields.U8(1));
    // The tribe window's skill tab shows life professions too; it gets the text as received.
    if (sub == CompoundMessage::kProfessionText && fields.Has(2, 4) && fields.Has(6, 1)) {
        if (OrgWnd* org = g_WinGame->windows.Find<OrgWnd>()) {
            char text[129];
            fields.Text(6, text, sizeof text);
            org->SetSkillText(fields.I32(2), text);
        }
    }
    // Without its NPC id the dismantle would go to an earlier NPC or none: the record is refused.
    if (sub == CompoundMessage::kDismantle && fields.Has(2, 4)) {
        DecompoundWnd& dismantle = g_WinGame->windows.Get<DecompoundWnd>();
        dismantle.Show(true);
        dismantle.SetNpc(fields.I32(2));
    }
}

void OnRefineRecord(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(1, 2)) return;
    switch (static_cast<RefineMessage>(r.U8(2))) {
    case RefineMessage::kRate:
        if (r.Has(3, 1)) g_WinGame->windows.Get<EquipRefineWnd>().SetRate(r.U8(3));
        break;
    case RefineMessage::kOpenSpar: ShowWithBag(g_WinGame->windows.Get<SparCompoundWnd>()); break;
    case RefineMessage::kOpenRefine: ShowWithBag(g_WinGame->windows.Get<EquipRefineWnd>()); break;
    default: break;
    }
}
