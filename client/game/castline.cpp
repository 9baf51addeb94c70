// The cast line of a skill by its target mode, and the skill sets the casting rules name.
#include "game/skillcast.h"

#include "commands/gamecommands.h"
#include "core/branding.h"
#include "core/clientconfig.h"
#include "core/globals.h"
#include "engine/wapp.h"
#include "game/gamewindowtable.h"
#include "game/wingame.h"
#include "world/person.h"

namespace {

// The high bit means the key is down; the low bit is the toggle state and is ignored.
bool CastLineHeld(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

bool InRange(int32_t id, int32_t low, int32_t high) { return id >= low && id <= high; }

// The selected target when it is valid and alive.
Person* CastLineLiveTarget() {
    if (!IsSelectedTargetValid()) return nullptr;
    Person* p = SelectedTarget.Get();
    return p != nullptr && p->if_die == 0 ? p : nullptr;
}

}  // namespace

// Within the range the tens alone count: 510030 passes, 510035 does not. The second branding adds
// 510010 but lacks the two single ids of the other.
bool IsApproachSetA(int32_t id) {
    if (CurrentBranding().second) return InRange(id, 510010, 510060) && id % 10 == 0;
    return (InRange(id, 510020, 510060) && id % 10 == 0) || id == 520080 || id == 520810;
}

bool IsApproachSetB(int32_t id) {
    return InRange(id, 2110, 2114) || id == 2116 || id == 2119 || id == 2123 || InRange(id, 2210, 2213) ||
           id == 2215 || InRange(id, 2410, 2412) || id == 2414 || id == 2416 || id == 2510 ||
           InRange(id, 2512, 2517);
}

bool IsLocalMeleeSkill(int32_t id) {
    const bool second = CurrentBranding().second;
    if (second ? id == 510010 : (id == 520080 || id == 520810)) return true;
    // These ids hold for either branding. The ranges are plain numeric spans, so 540240 to 550020
    // also takes in 550000.
    return InRange(id, 510030, 510060) || InRange(id, 520010, 520059) || id == 520070 || InRange(id, 530010, 530020) ||
           id == 530060 || id == 530110 || id == 530130 || id == 540010 || id == 540030 ||
           InRange(id, 540120, 540150) || InRange(id, 540240, 550020) || InRange(id, 550030, 550050);
}

int ShortcutSlotAt(int x, int page) {
    // The strip is 370 pixels wide, ten columns of 37: x 374 gives column 0, 411 gives 1, 743
    // gives 9. On page 2 that last one is slot 29.
    if (x < 374 || x > 743) return -1;
    int column = (x - 374) / 37;
    if (column > 9) column = 9;
    return column + 10 * page;
}

// The mode says what the skill needs: 1 and 11 no target, 3 and 13 a figure, 4 and 14 a cell, 6 a
// cell picked by hand. A known target is cast on at once; otherwise the cursor takes a targeting
// mode that holds the pending command. Other modes send nothing.
void WinGame::SendCastCommand(int32_t skillId, int32_t targetMode) {
    const bool local = g_ClientConfig.local_action != 0;
    if (skillId == 510070 && OwnPerson != nullptr) {
        const int ax = OwnPerson->x, ay = OwnPerson->y;
        // Turns the mouse position into a cell of 48 by 32 pixels, with the own figure at 406, 318
        // on the screen. From cell 100, 50 a mouse at 502, 286 gives 102, 51; screen y runs down
        // while cell y runs up.
        const int cx = (ax * 48 + mouse.lastX - 406) / 48, cy = (ay * 32 - mouse.lastY + 318) / 32;
        targetArea.x1 = ax;
        targetArea.y1 = ay;
        // The corner is held within 4 cells of the own figure: from 100, a pointed cell 107
        // becomes 104.
        targetArea.x2 = cx < ax - 4 ? ax - 4 : cx > ax + 4 ? ax + 4 : cx;
        targetArea.y2 = cy < ay - 4 ? ay - 4 : cy > ay + 4 ? ay + 4 : cy;
        targetArea.width = targetArea.height = 5;
        targetArea.active = 1;
        cursor.groundTargetImage = 0;
    }
    const int32_t ownNumber = OwnPerson != nullptr ? OwnPerson->real_id : 0;
    switch (targetMode) {
    case 1:
    case 11:
        if (targetMode == 11) SendAssistCast(skillId);
        else if (local) SendLocalCast(UpdateActionClock(), skillId);
        else SendCast(skillId);
        return;
    case 3:
    case 13: {
        // Alt casts on the own player and is tested first, so a selected target does not matter.
        if (CastLineHeld(VK_MENU)) {
            if (targetMode == 13) SendAssistCastOnPlayer(skillId, ownNumber);
            else if (local) SendLocalCastOnPlayer(UpdateActionClock(), skillId, ownNumber);
            else SendCastOnPlayer(skillId, ownNumber);
            return;
        }
        // With local action on, these two ids wait for a click even when a live target is
        // selected.
        if (local && (skillId == 550140 || skillId == 5114)) {
            if (OwnPerson != nullptr) OwnPerson->autoFollow = 0;
            cursor.SetMode(CursorMode::kTargeted, PendingLocalCast(skillId));
            return;
        }
        Person* t = CastLineLiveTarget();
        if (t == nullptr) {
            cursor.SetMode(CursorMode::kTargeted, PendingCast(skillId));
            return;
        }
        // Players are addressed by real_id, other figures by id, through different commands.
        if (t->is_player != 0) {
            if (targetMode == 3 && local) SendLocalCastOnPlayer(UpdateActionClock(), skillId, t->real_id);
            else if (targetMode == 13) SendAssistCastOnPlayer(skillId, t->real_id);
            else SendCastOnPlayer(skillId, t->real_id);
        } else {
            if (targetMode == 3 && local) SendLocalCastOn(UpdateActionClock(), skillId, t->id);
            else if (targetMode == 13) SendAssistCastOn(skillId, t->id);
            else SendCastOn(skillId, t->id);
        }
        return;
    }
    case 4:
    case 14: {
        const PendingCommand atCell = targetMode == 14 ? PendingAssistCast(skillId) : PendingCast(skillId);
        // These two ids skip the selected target below and wait for a picked cell.
        if (skillId == 530120 || skillId == 550510) {
            cursor.SetMode(CursorMode::kGroundTarget, targetMode == 4 && local ? PendingLocalCast(skillId) : atCell);
            cursor.groundTargetImage = 1;
            return;
        }
        if (Person* t = CastLineLiveTarget()) {
            if (targetMode == 14) SendAssistCastAtCell(skillId, t->end_x, t->end_y);
            else SendCastAtCell(skillId, t->end_x, t->end_y);
            return;
        }
        cursor.SetMode(CursorMode::kGroundTarget, atCell);
        cursor.groundTargetImage = skillId == 530210 ? 1 : 0;
        return;
    }
    case 6:
        // The selected target is not consulted in this mode.
        cursor.SetMode(CursorMode::kGroundTarget, local ? PendingLocalCast(skillId) : PendingCast(skillId));
        cursor.groundTargetImage = skillId == 530120 ? 3 : skillId == 550150 ? 1 : skillId == 530070 ? 2 : 0;
        return;
    default:
        return;
    }
}

