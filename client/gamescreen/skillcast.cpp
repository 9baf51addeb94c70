// Casting from the skill window's shortcut slots, the shortcut bar's presses and item use by
// name.
#include "game/skillcast.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/branding.h"
#include "core/clientconfig.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "engine/wapp.h"
#include "game/inventorylinks.h"
#include "game/worldmapwnd.h"
#include "gamescreen/gamescreen.h"
#include "model/herodata.h"
#include "model/session.h"
#include "platform/clock.h"
#include "ui/chatlog.h"
#include "world/pathsearch.h"
#include "world/person.h"
#include "world/personaction.h"
#include "wnd/character/catchpetwnd.h"
#include "wnd/character/petexchangewnd.h"
#include "wnd/character/petqualitywnd.h"
#include "wnd/character/personwnd.h"
#include "wnd/guide/answerwnd.h"

namespace {

// The high bit of GetKeyState means the key is down; the mask drops the low toggle bit.
bool SkillCastHeld(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

// Carries out the requests collected in windowAsks, then clears them all so that each is acted on
// once.
void GameScreen::HandOverWindowAsks() {
    if (windowAsks.answerMoveToSkill != 0) windows.Get<AnswerWnd>().MoveToPlayer(windowAsks.answerMoveToSkill);
    if (windowAsks.catchPet) windows.Get<CatchPetWnd>().Show(true);
    // A negative quality means no request, while 0 is a valid one. Find may return null, and then
    // the request is simply dropped by the reset at the end.
    if (PersonWnd* sheet = windows.Find<PersonWnd>(); sheet != nullptr && windowAsks.shopPetQuality >= 0)
        sheet->Pets().ShowOtherPet(PetBook::kBuyBase + windowAsks.shopPetQuality);
    if (PersonWnd* sheet = windows.Find<PersonWnd>(); sheet != nullptr && windowAsks.tradePetQuality >= 0)
        sheet->Pets().ShowOtherPet(PetBook::kTradeBase + windowAsks.tradePetQuality);
    if (windowAsks.hideTradePetViews) {
        if (PetQualityWnd* quality = windows.Find<PetQualityWnd>()) quality->Show(false);
        if (PetExchangeWnd* panel = windows.Find<PetExchangeWnd>()) panel->Show(false);
    }
    windowAsks = WindowAsks();
}

namespace {

// kRefused and kLocked both leave the cast state unchanged; they are kept apart because the left
// press returns 0 for the first and 1 for the second.
enum class AutoCastSwitch { kOff, kOn, kRefused, kLocked };

// Ctrl on a skill slot: the auto-cast slot switches off, another slot becomes it unless
// check-map mode or the hero's rush forbids it, or an open stall (but for skill 12).
AutoCastSwitch ToggleAutoCast(CastState& cast, int slot, int32_t skillId) {
    // Tested before the refusals, so auto-cast can still be switched off during a rush or with a
    // stall open.
    if (cast.autoCastOn != 0 && cast.autoCastSlot == slot) {
        cast.autoCastOn = 0;
        cast.autoCastSlot = -1;
        cast.autoCastMark = 0;
        return AutoCastSwitch::kOff;
    }
    if (g_ClientConfig.CheckMap != 0 || (OwnPerson != nullptr && OwnPerson->rush != 0)) return AutoCastSwitch::kRefused;
    if (g_HeroData != nullptr && g_HeroData->stallOpen != 0 && skillId != 12) return AutoCastSwitch::kLocked;
    cast.autoCastOn = 1;
    cast.autoCastSlot = slot;
    cast.autoCastMark = 1;
    return AutoCastSwitch::kOn;
}

// A skill slot of the bar pressed: at most once a second, the cast, the bar's highlight
// and the walk up to the target for the melee skills given; false when too soon.
bool CastFromBar(GameScreen& game, ShortcutSlot& s, int slot, bool approach) {
    const uint32_t now = timeGetTime();
    // Unsigned subtraction stays right when the millisecond clock wraps: lastUse 4294967000 and
    // now 704 give 1000, so the cast goes through.
    if (now - s.lastUse <= 999) return false;
    s.lastUse = now;
    game.UseSkill(slot);
    game.cast.highlight = 1;
    game.cast.highlightSlot = slot;
    game.cast.highlightA = game.cast.highlightB = -1;
    if (approach) game.MeleeApproach(slot);
    return true;
}

}  // namespace

// Returns 1 when the press is used up and 0 otherwise. The order of the checks matters: a carried
// or dragged object is dropped first, then Shift starts a drag, then items, Ctrl and plain casts
// follow.
int GameScreen::ShortcutBarPress(int x, uint32_t keyState) {
    const int slot = ShortcutSlotAt(x, hudState.shortcutPage);
    ShortcutSlot* s = skills.Shortcut(slot);
    if (s == nullptr) return 0;
    (void)keyState;
    if (BindsOnShortcutBar(cursor.Mode())) {
        DropOnShortcut(slot);
        return 1;
    }
    if (IsDraggingShortcutSlot(cursor.Mode())) {
        // The carried text is the one-based slot number written by the Shift branch below: slot 4
        // travels as "5" and is turned back into 4 here.
        skills.SwapShortcuts(slot, std::atoi(cursor.carried) - 1);
        cursor.SetMode(CursorMode::kNormal);
        // Makes the next plain press do nothing: the item branch is passed over and the flag is
        // cleared further down.
        cast.skipNextPress = 1;
        return 1;
    }
    if (SkillCastHeld(VK_SHIFT)) {
        char number[8];
        std::snprintf(number, sizeof number, "%d", slot + 1);
        if (s->HoldsItem()) {
            cursor.SetMode(CursorMode::kDragSlotItem, number);
            cursor.dragValue = s->picture;
        } else if (s->skillId != 0 && s->position > 0) {
            // position is one-based and 0 means none, while dragValue counts from zero.
            cursor.SetMode(s->skillId < 1001 ? CursorMode::kDragSlotThirdSkill : CursorMode::kDragSlotSkill, number);
            cursor.dragValue = s->position - 1;
        }
        return 1;
    }
    if (s->HoldsItem() && cast.skipNextPress == 0) {
        UseShortcutItem(slot);
        return 1;
    }
    if (SkillCastHeld(VK_CONTROL) && s->skillId != 0) {
        // Only switching on reaches SendAutoCastSlot; the other results return first.
        switch (ToggleAutoCast(cast, slot, s->skillId)) {
        case AutoCastSwitch::kOff: return 1;
        case AutoCastSwitch::kLocked: return 1;
        case AutoCastSwitch::kRefused: return 0;
        case AutoCastSwitch::kOn: break;
        }
        SendAutoCastSlot(slot);
        return 1;
    }
    if (cast.skipNextPress != 0 || s->skillId == 0) {
        cast.skipNextPress = 0;
        return 1;
    }
    return CastFromBar(*this, *s, slot, IsApproachSetA(s->skillId)) ? 1 : 0;
}

// The slot must be valid, since the pointer is dereferenced unchecked; ShortcutBarPress has tested
// it before calling.
void GameScreen::DropOnShortcut(int slot) {
    ShortcutSlot& s = *skills.Shortcut(slot);
    switch (cursor.Mode()) {
    case CursorMode::kCarryItem: {
        // The carried item's text: its picture, its name, its id.
        char name[32] = {};
        const char* text = cursor.carried;
        const int32_t picture = std::atoi(text);
        const char* from = std::strchr(text, ' ');
        const char* to = std::strrchr(text, ' ');
        // The name lies between the first and last space, so it may contain spaces itself. "120
        // Red Potion 55" gives picture 120 and a 10-byte name; text with a single space is
        // rejected because both searches find the same one.
        if (picture <= 0 || from == nullptr || to <= from) break;
        CopyGbkText(name, sizeof name, from + 1, static_cast<size_t>(to - from - 1));
        bool held = false;
        for (int i = 0; bag && i < Bag::kBagSlots && !held; ++i)
            held = bag->slots[i].itemId > 0 && bag->slots[i].pictureId == picture;
        // The item must still be in the bag, matched by picture, or nothing is bound.
        if (!held) break;
        SendBindCarriedItem(slot + 1, name);
        ApplyHotkeyBinding(this, slot + 1, name);
        break;
    }
    case CursorMode::kDragSkill: {
        const int table = skills.DragTable();
        // dragValue packs two indexes: 203 looks up 2 and 3 in the table, and is stored below as
        // position 204.
        const SkillEntry* e = skills.TableEntry(table, cursor.dragValue / 100, cursor.dragValue % 100);
        if (cursor.dragValue < 0 || e == nullptr || e->id == 0) break;
        s.skillId = e->id;
        s.kind = table == 1 ? 2 : 0;
        s.position = cursor.dragValue + 1;
        SendBindSkill(slot + 1, e->id);
        break;
    }
    case CursorMode::kDragThirdSkill: {
        const SkillEntry* e = skills.BasicEntry(cursor.dragValue);
        if (e == nullptr || e->id == 0) break;
        s.skillId = e->id;
        s.kind = 0;
        s.position = cursor.dragValue + 1;
        SendBindSkill(slot + 1, e->id);
        break;
    }
    default:
        // A hotkey-bar slot moves onto the shortcut slot (and clears the cursor itself).
        hotkeys.MoveToShortcut(cursor.dragValue, slot);
        break;
    }
    // Rejected drops break out to here as well, so the cursor is released whether or not anything
    // was bound.
    cursor.SetMode(CursorMode::kNormal);
    cursor.dragValue = 0;
}

// Unlike the left press, this ignores the cursor mode and skipNextPress, so an item is used at
// once.
int GameScreen::ShortcutBarRightPress(int x) {
    const int slot = ShortcutSlotAt(x, hudState.shortcutPage);
    ShortcutSlot* s = skills.Shortcut(slot);
    if (s == nullptr) return 0;
    if (s->HoldsItem()) {
        UseShortcutItem(slot);
        return 1;
    }
    if (SkillCastHeld(VK_CONTROL) && s->skillId != 0) {
        // Unlike the left press, the server is not told.
        return ToggleAutoCast(cast, slot, s->skillId) == AutoCastSwitch::kOff ? 0 : 1;
    }
    if (s->skillId == 0) return 0;
    // The result is ignored: the press returns 0 whether the skill was cast or came too soon. The
    // approach test uses set B, where the left press uses set A.
    CastFromBar(*this, *s, slot, IsApproachSetB(s->skillId));
    return 0;
}

// Returns true when auto-cast takes the press, even if the one-second limit blocks the cast, and
// false when it does not.
bool GameScreen::AutoCastOnPress() {
    if (cast.autoCastOn == 0) return false;
    cast.highlightSlot = -1;
    cast.highlight = 0;
    ShortcutSlot* s = skills.Shortcut(cast.autoCastSlot);
    if (s == nullptr) return false;
    const uint32_t now = timeGetTime();
    // This skill needs no selected target, and it returns before the target area and cursor are
    // reset.
    if (s->skillId == 2216) {
        if (now - s->lastUse > 999) {
            s->lastUse = now;
            UseSkill(cast.autoCastSlot);
        }
        return true;
    }
    targetArea.active = 0;
    cursor.SetMode(CursorMode::kNormal);
    // A press on a person with the lock flag only locks it.
    if (walk.lockFlag != 0) {
        const Person* hovered = TheHeroView().hovered.Get();
        if (hovered != nullptr && hovered->id > 0) return false;
    }
    const Person* target = SelectedTarget.Get();
    // With no target, or with the hero selected, nothing is cast, but the highlight, target area
    // and cursor have already been reset.
    if (target == nullptr || target == OwnPerson) return false;
    if (now - s->lastUse <= 999) return true;
    s->lastUse = now;
    // Read before UseSkill, so the approach test concerns the skill that was cast even if the call
    // changes the slot.
    const int32_t id = s->skillId;
    UseSkill(cast.autoCastSlot);
    if (IsApproachSetB(id)) MeleeApproach(cast.autoCastSlot);
    return true;
}
