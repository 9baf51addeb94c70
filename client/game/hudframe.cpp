/*
 * Connects the game window's HUD drawing and mouse hit tests to the panels and free helpers that
 * do the work. The draw methods pass on the canvas's view origin together with the hero data, the
 * own person and the shared HUD pictures. The hit tests pass on the same roster and pet panel
 * position that drawing uses, so a click lands on what was painted, and they answer -1 when
 * nothing is hit. Hero data and the own person may be absent, so each use is guarded or hands on
 * the null.
 */
#include <cstdint>

#include "core/appfonts.h"
#include "core/globals.h"
#include "engine/wcanvas.h"
#include "game/hudhelpers.h"
#include "game/hudpanels.h"
#include "game/hudtips.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "ui/tooltip.h"
#include "world/gamemap.h"
#include "world/person.h"

// A real_id of 0 counts as not yet known, and the hero data's number is used instead. A result of
// 0 skips no party member, because the row layout already stops at the first id 0.
int32_t WinGame::OwnPlayerNumber() const {
    if (OwnPerson != nullptr && OwnPerson->real_id != 0) return OwnPerson->real_id;
    return g_HeroData != nullptr ? g_HeroData->heroNumber : 0;
}

bool WinGame::IsAttackable(const Person& person) const { return IsAttackablePerson(person, g_HeroData); }

// The `::` is needed here: the plain name would find this method and not the free function.
int WinGame::PartyRowAt(int x, int y) {
    if (!hudState.partyPanelShown || !panels.partySwitch) return -1;
    return ::PartyRowAt(roster, OwnPlayerNumber(), x, y);
}

int WinGame::PartyRowIconAt(int x, int y) {
    if (!hudState.partyPanelShown || !panels.partySwitch) return -1;
    return ::PartyRowIconAt(roster, OwnPlayerNumber(), x, y);
}

int WinGame::PetIconAt(int x, int y) {
    if (g_HeroData == nullptr) return -1;
    return ::PetIconAt(*g_HeroData, panels.petPanelX, panels.petPanelY, x, y);
}

void WinGame::DrawMarquee(WCanvas* canvas, int x, int y) {
    marquee.Draw(canvas, x, y, g_AppFonts != nullptr ? g_AppFonts->Get(kAppFontDefault) : nullptr);
}

void WinGame::DrawBanners(WCanvas* canvas) {
    if (canvas == nullptr) return;
    ::DrawBanners(canvas, hudState.banners, bannerPictures, canvas->GetViewX(), canvas->GetViewY(), timeGetTime());
}

void WinGame::DrawPetBars(WCanvas* canvas) {
    if (canvas == nullptr || g_HeroData == nullptr) return;
    panels.DrawPetPanel(canvas, canvas->GetViewX(), canvas->GetViewY(), hud, *g_HeroData, [this](int32_t id, int32_t gauges[4]) {
        // A pet that is not in the store leaves the gauges unwritten and returns false. Otherwise
        // the order is current value, then maximum, first for hp and then for mp.
        const int i = stores.pets.FindOwn(id);
        if (i < 0) return false;
        const PetRecord& pet = stores.pets.At(i);
        gauges[0] = pet.hp;
        gauges[1] = pet.hpMax;
        gauges[2] = pet.mp;
        gauges[3] = pet.mpMax;
        return true;
    }, fullRedraw != 0);
}

void WinGame::DrawHudPanels(WCanvas* canvas) {
    if (canvas == nullptr || g_HeroData == nullptr) return;
    const int ox = canvas->GetViewX(), oy = canvas->GetViewY();
    HeroData& data = *g_HeroData;
    if (OwnPerson != nullptr) panels.DrawHeroStates(canvas, ox, oy, *OwnPerson, data, timeGetTime());
    panels.DrawTarget(canvas, ox, oy, hud, fullRedraw != 0);
    // With the panel hidden the row count is set to 0, so that no count from an earlier frame
    // stays behind.
    if (hudState.partyPanelShown) panels.DrawParty(canvas, ox, oy, hud, roster, OwnPlayerNumber());
    else panels.partyRowsDrawn = 0;
    panels.DrawMapName(canvas, ox, oy, data, map.get(), OwnPerson, hudState.minimapShown != 0);
}

void WinGame::DrawHeroPanel(WCanvas* canvas) {
    if (canvas == nullptr || g_HeroData == nullptr) return;
    // The bars' widths as the stats handler cut them; the whole bar before the first report.
    int widths[3];
    for (int b = 0; b < 3; ++b) widths[b] = hudState.barBuilds[b] > 0 ? hudState.barWidth[b] : hudState.barFullWidth[b];
    panels.DrawHeroPanel(canvas, canvas->GetViewX(), canvas->GetViewY(), hud, *g_HeroData, OwnPerson, widths,
                         fullRedraw != 0);
}

int WinGame::UpdateStatusTooltip(int x, int y) {
    if (g_HeroData == nullptr || !tooltip) return 0;
    StatusTooltipInput in;
    // The widths come from the full pictures, not from the working copies, which are cut to the
    // current values.
    in.lifeBarWidth = hud.bars[HudImages::kHeroHp].full.GetW();
    in.manaBarWidth = hud.bars[HudImages::kHeroMp].full.GetW();
    in.petLifeBarWidth = hud.bars[HudImages::kMyPetHp].full.GetW();
    in.petManaBarWidth = hud.bars[HudImages::kMyPetMp].full.GetW();
    in.petPanelX = panels.petPanelX;
    in.petPanelY = panels.petPanelY;
    in.rankValue = OwnPerson != nullptr ? OwnPerson->rankValue : 0;
    return ::UpdateStatusTooltip(x, y, *g_HeroData, in, *tooltip, &cursor);
}
