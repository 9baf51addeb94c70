#include "wnd/social/teammessage.h"

#include <cstring>

#include "core/globals.h"
#include "core/textconv.h"
#include "game/gamewindowtable.h"
#include "game/hudhelpers.h"
#include "game/teamroster.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "net/recordreader.h"
#include "wnd/social/socialwindows.h"

namespace {

// Offsets of the record: byte 0 the length, 1 the type, 2 the sub-type.
constexpr size_t kSub = 2, kId = 3, kValue = 7;

void MarkPerson(int32_t playerId, int8_t mark) { SetTeamMark(playerId, mark); }

void FillMember(TeamRoster& roster, int slot, const RecordReader& r, int32_t id) {
    roster.ClearSlot(slot);
    roster.memberId[slot] = id;
    roster.model[slot] = r.I32(kValue);
    roster.level[slot] = r.U8(kValue + 4);
    char name[TeamRoster::kNameBytes] = {};
    r.Text(kValue + 5, name, sizeof name, 19);
    ToDisplayTextInPlace(name);
    CopyWholeCharacters(roster.name[slot], sizeof roster.name[slot], name);
}

int FirstEmpty(const TeamRoster& roster, int from) {
    for (int s = from; s < TeamRoster::kSlots; ++s)
        if (roster.memberId[s] == 0) return s;
    return -1;
}

}  // namespace

TeamMessageResult ApplyTeamMessage(TeamRoster& roster, const RecordReader& r, int32_t ownId) {
    TeamMessageResult result;
    const int sub = r.I8(kSub);
    const int32_t id = r.I32(kId);
    const int slot = id > 0 ? roster.FindMember(id) : -1;
    switch (sub) {
    case 0:
        if (id <= 0) break;
        if (id == ownId) result.leaderFlag = 0;
        MarkPerson(id, 1);
        if (slot < 0) break;
        if (slot == 0 || slot == TeamRoster::kSlots - 1) {
            roster.ClearSlot(slot);
            break;
        }
        for (int s = slot; s < TeamRoster::kSlots - 1; ++s) roster.CopySlot(s, s + 1);
        roster.ClearSlot(TeamRoster::kSlots - 1);
        break;
    case 1:
        result.leaderFlag = id == ownId ? 1 : 0;
        if (slot == 0) break;
        if (slot > 0) {
            if (roster.memberId[0] != 0) {
                roster.SwapSlots(0, slot);
            } else {
                roster.CopySlot(0, slot);
                int j = slot;
                while (j < TeamRoster::kSlots - 1 && roster.memberId[j + 1] != 0) {
                    roster.CopySlot(j, j + 1);
                    ++j;
                }
                roster.ClearSlot(j);
            }
            break;
        }
        MarkPerson(id, 2);
        if (id == ownId && roster.memberId[0] != 0) {
            const int empty = FirstEmpty(roster, 1);
            roster.CopySlot(empty >= 0 ? empty : TeamRoster::kSlots - 1, 0);
        }
        FillMember(roster, 0, r, id);
        result.openPanel = true;
        break;
    case 2: {
        if (id <= 0 || slot >= 0) break;
        MarkPerson(id, 2);
        const int empty = FirstEmpty(roster, 1);
        if (empty >= 0) FillMember(roster, empty, r, id);
        break;
    }
    case 3:
    case 4:
        if (slot < 0) break;
        (sub == 3 ? roster.gauge : roster.gauge2)[slot] = r.U16(kValue);
        (sub == 3 ? roster.gaugeMax : roster.gauge2Max)[slot] = r.U16(kValue + 2);
        break;
    case 5:
        if (slot >= 0) roster.level[slot] = r.U8(kValue);
        break;
    case 10:
        if (slot < 0) break;
        roster.cellX[slot] = r.U16(kValue);
        roster.cellY[slot] = r.U16(kValue + 2);
        roster.map[slot] = r.U16(kValue + 4);
        break;
    case 27:
        if (slot < 0) break;
        roster.petId[slot] = r.I32(kValue);
        std::memset(roster.petName[slot], 0, sizeof roster.petName[slot]);
        {
            char name[TeamRoster::kPetNameBytes] = {};
            r.Text(kValue + 6, name, sizeof name);
            CopyWholeCharacters(roster.petName[slot], sizeof roster.petName[slot], name);
        }
        break;
    case 28:
        if (slot < 0) break;
        roster.petId[slot] = r.I32(kValue);
        roster.petGauge[slot] = r.I32(kValue + 4);
        roster.petGaugeMax[slot] = r.I32(kValue + 8);
        break;
    case 29:
        if (slot >= 0) roster.profession[slot] = r.I32(kValue);
        break;
    case -1:
        result.leaderFlag = 0;
        result.closePanel = true;
        for (int s = 0; s < TeamRoster::kSlots; ++s) {
            if (roster.memberId[s] > 0) MarkPerson(roster.memberId[s], 1);
            roster.ClearSlot(s);
        }
        break;
    default:
        break;
    }
    return result;
}

void HandleTeamMessage(uint8_t* message, size_t capacity) {
    const RecordReader r = RecordReader::ForRecord(message, capacity);
    // A record of the type alone: a team request waits for the player.
    if (r.U8(0) == 2 && g_WinGame != nullptr) PendingDialogFlag = 1;
    const int sub = r.U8(kSub);
    if (g_HeroData != nullptr && (sub == 12 || sub == 20 || sub == 21 || sub == 22)) {
        const int32_t id = r.I32(kId), x = r.I16(kValue), y = r.I16(kValue + 2);
        if (sub == 12) {
            HeroData::UpdateMarker(g_HeroData->markers12, 10, id, x, y, false);
            return;
        }
        if (sub == 20) {
            g_HeroData->singleMarker = x == -1 || y == -1 ? PositionMarker{0, 0, 0} : PositionMarker{id, x, y};
        } else {
            HeroData::UpdateMarker(sub == 21 ? g_HeroData->markers21 : g_HeroData->markers22, 100, id, x, y, true);
        }
    }
    if (g_WinGame == nullptr) return;
    const int32_t own = g_WinGame->OwnPlayerNumber();
    const TeamMessageResult result = ApplyTeamMessage(g_WinGame->roster, r, own);
    if (result.leaderFlag >= 0 && g_HeroData != nullptr) g_HeroData->partyFlag = static_cast<uint8_t>(result.leaderFlag);
    if (result.openPanel) g_WinGame->SetTeamPanelVisible(true);
    if (result.closePanel) g_WinGame->SetTeamPanelVisible(false);
}
