#include "protocol/teammsg.h"

#include <cstdio>
#include <cstring>

#include "core/globals.h"
#include "core/textconv.h"
#include "game/screenmessages.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "net/recordreader.h"
#include "protocol/dispatch.h"
#include "protocol/messagetable.h"
#include "wnd/social/teammessage.h"
#include "wnd/trade/dicewnd.h"
#include "wnd/trade/distributewnd.h"

namespace {

using TeamSub = TeamMessage;

// Offsets of the record: byte 0 the length, 1 the type, 2 the sub-type, then the player
// number and the values.
constexpr size_t kSub = 2, kTeamId = 3, kValue = 7;

// The bytes each sub-type's numbers reach; a name or text after them may be cut short.
size_t NeededLength(TeamSub sub) {
    switch (sub) {
    case TeamSub::kMemberLeft: return kValue;
    case TeamSub::kLeader: case TeamSub::kMemberJoined: return kValue + 5;
    case TeamSub::kHitPoints: case TeamSub::kSecondGauge: return kValue + 4;
    case TeamSub::kLevel: return kValue + 1;
    case TeamSub::kPosition: return kValue + 6;
    case TeamSub::kMarkers12: case TeamSub::kSingleMarker: case TeamSub::kMarkers21: case TeamSub::kMarkers22: return kValue + 4;
    case TeamSub::kPet: case TeamSub::kProfession: return kValue + 4;
    case TeamSub::kPetGauge: return kValue + 12;
    case TeamSub::kLootMode: case TeamSub::kLootQuality: return kValue;
    case TeamSub::kDissolved: return kSub + 1;
    case TeamSub::kDice: return kSub + 1 + 12;
    case TeamSub::kDistribute: return kSub + 1 + 4;
    }
    return kSub + 1;
}

TeamMember TeamReadMember(const RecordReader& r) {
    TeamMember m;
    m.id = r.I32(kTeamId);
    m.model = r.I32(kValue);
    m.level = r.U8(kValue + 4);
    r.Text(kValue + 5, m.name, sizeof m.name, 19);
    ToDisplayTextInPlace(m.name);
    return m;
}

// The marker lists live in the hero's data: the maps draw them.
void ApplyMarker(HeroData& hero, TeamSub sub, const RecordReader& r) {
    const int32_t id = r.I32(kTeamId), x = r.I16(kValue), y = r.I16(kValue + 2);
    switch (sub) {
    case TeamSub::kMarkers12: HeroData::UpdateMarker(hero.markers12, 10, id, x, y, false); break;
    case TeamSub::kSingleMarker:
        hero.singleMarker = x == -1 || y == -1 ? PositionMarker{0, 0, 0} : PositionMarker{id, x, y};
        break;
    case TeamSub::kMarkers21: HeroData::UpdateMarker(hero.markers21, 100, id, x, y, true); break;
    case TeamSub::kMarkers22: HeroData::UpdateMarker(hero.markers22, 100, id, x, y, true); break;
    default: break;
    }
}

TeamMessageResult ApplyToRoster(TeamRoster& roster, TeamSub sub, const RecordReader& r, int32_t ownId) {
    const int32_t id = r.I32(kTeamId);
    switch (sub) {
    case TeamSub::kMemberLeft: return RemoveTeamMember(roster, id, ownId);
    case TeamSub::kLeader: return SetTeamLeader(roster, TeamReadMember(r), ownId);
    case TeamSub::kMemberJoined: AddTeamMember(roster, TeamReadMember(r)); break;
    case TeamSub::kHitPoints:
    case TeamSub::kSecondGauge:
        SetTeamGauge(roster, id, sub == TeamSub::kHitPoints ? TeamGauge::kHitPoints : TeamGauge::kSecond,
                     r.U16(kValue), r.U16(kValue + 2));
        break;
    case TeamSub::kLevel: SetTeamLevel(roster, id, r.U8(kValue)); break;
    case TeamSub::kPosition: SetTeamPosition(roster, id, r.U16(kValue), r.U16(kValue + 2), r.U16(kValue + 4)); break;
    case TeamSub::kPet: {
        char name[TeamRoster::kPetNameBytes] = {};
        r.Text(kValue + 6, name, sizeof name);
        SetTeamPet(roster, id, r.I32(kValue), name);
        break;
    }
    case TeamSub::kPetGauge: SetTeamPetGauge(roster, id, r.I32(kValue), r.I32(kValue + 4), r.I32(kValue + 8)); break;
    case TeamSub::kProfession:
        if (SetTeamProfession(roster, id, r.I32(kValue))) {
            char line[16];
            std::snprintf(line, sizeof line, "%d", static_cast<int>(r.I32(kValue)));
            AddChatLogMessage(g_WinGame, line, 0);
        }
        break;
    case TeamSub::kDissolved: return DissolveTeam(roster);
    // The markers went into the hero's data.
    case TeamSub::kMarkers12: case TeamSub::kSingleMarker: case TeamSub::kMarkers21: case TeamSub::kMarkers22: break;
    // The game screen and the loot windows take these.
    case TeamSub::kLootMode: case TeamSub::kLootQuality: case TeamSub::kDice: case TeamSub::kDistribute: break;
    }
    return {};
}

// The loot setting's name over the game screen's text; an index outside the table keeps it.
void SetLootText(char* text, size_t size, const char* name) {
    if (name == nullptr) return;
    std::memset(text, 0, size);
    CopyGbkText(text, size, name);
}

// 84/25 from its item: +0 item id, +4 picture id, +8 countdown seconds (signed 32-bit
// each), +12 the item text (499 bytes at most). A record too short for the numbers is
// refused.
bool ReadDiceItem(const RecordReader& item, DiceItem* out) {
    if (!item.Has(0, 12)) return false;
    out->itemId = item.I32(0);
    out->pictureId = item.I32(4);
    out->countdownSeconds = item.I32(8);
    item.Text(12, out->text, sizeof out->text, sizeof out->text - 1);
    return true;
}

// 84/26 from its member count: +0 the count n, +4 the n member ids (signed 32-bit each),
// then the item id, the picture id and the name (19 bytes). A negative count, or a record
// too short for the ids and the two item numbers, is refused; the name may be cut.
bool ReadLootShare(const RecordReader& item, LootShare* out) {
    if (!item.Has(0, 4)) return false;
    const int32_t count = item.I32(0);
    if (count < 0) return false;
    const size_t itemAt = 4 + static_cast<size_t>(count) * 4;
    if (!item.Has(itemAt, 8)) return false;
    const int kept = count < DistributeWnd::kMembers ? count : DistributeWnd::kMembers;
    for (int k = 0; k < kept; ++k) out->memberIds.push_back(item.I32(4 + static_cast<size_t>(k) * 4));
    out->itemId = item.I32(itemAt);
    out->pictureId = item.I32(itemAt + 4);
    item.Text(itemAt + 8, out->itemName, sizeof out->itemName, sizeof out->itemName - 1);
    return true;
}

// The loot windows, shown with their item; a record they refuse shows nothing new.
void ShowLootWindow(TeamSub sub, const RecordReader& item) {
    if (sub == TeamSub::kDice) {
        DiceWnd& dice = g_WinGame->windows.Get<DiceWnd>();
        dice.Show(true);
        if (DiceItem read; ReadDiceItem(item, &read)) dice.SetItem(read);
        return;
    }
    DistributeWnd& share = g_WinGame->windows.Get<DistributeWnd>();
    if (LootShare read; ReadLootShare(item, &read)) {
        share.AddItem(read, g_WinGame->roster);
        share.Show(true);
    }
}

}  // namespace

void HandleTeamMessage(uint8_t* message, size_t capacity) {
    const RecordReader r = RecordReader::ForRecord(message, capacity);
    // A record of the type alone: a team request waits for the player. It carries no
    // sub-type, so nothing of the roster reads it.
    if (r.U8(0) == 2) {
        if (g_WinGame != nullptr) PendingDialogFlag = 1;
        return;
    }
    if (!r.Has(kSub, 1)) return;
    const TeamSub sub = static_cast<TeamSub>(r.U8(kSub));
    if (!RecordHolds(r, NeededLength(sub), "team")) return;
    if (sub == TeamSub::kDice || sub == TeamSub::kDistribute) {
        if (g_WinGame != nullptr) ShowLootWindow(sub, r.From(kSub + 1));
        return;
    }
    if (sub == TeamSub::kLootMode || sub == TeamSub::kLootQuality) {
        if (g_WinGame == nullptr) return;
        const int32_t index = r.I32(kTeamId);
        if (sub == TeamSub::kLootMode)
            SetLootText(g_WinGame->hudState.lootModeText, sizeof g_WinGame->hudState.lootModeText, LootModeName(index));
        else
            SetLootText(g_WinGame->hudState.lootColourText, sizeof g_WinGame->hudState.lootColourText, LootQualityName(index));
        return;
    }
    if (g_HeroData != nullptr) ApplyMarker(*g_HeroData, sub, r);
    // The first list's markers concern the maps alone.
    if (sub == TeamSub::kMarkers12 || g_WinGame == nullptr) return;
    const TeamMessageResult result = ApplyToRoster(g_WinGame->roster, sub, r, g_WinGame->OwnPlayerNumber());
    if (result.leaderFlag >= 0 && g_HeroData != nullptr) g_HeroData->partyFlag = static_cast<uint8_t>(result.leaderFlag);
    if (result.openPanel) g_WinGame->SetTeamPanelVisible(true);
    if (result.closePanel) g_WinGame->SetTeamPanelVisible(false);
}

void HandleRosterEntry(uint8_t* message, size_t capacity) {
    const RecordReader r = RecordReader::ForRecord(message, capacity);
    if (!RecordHolds(r, 6, "team note") || g_WinGame == nullptr) return;
    char note[TeamRoster::kNoteBytes] = {};
    r.Text(6, note, sizeof note);
    SetTeamNote(g_WinGame->roster, r.I32(2), note);
}
