#include "wnd/character/characterlinks.h"

#include "app/core/globals.h"
#include "game/wingame.h"
#include "net/laterhandlers.h"
#include "net/recordreader.h"
#include "wnd/character/personwnd.h"
#include "wnd/character/skillwnd.h"

namespace {

// The skill window, made on first use while the game screen exists.
SkillWnd* SkillWindow(bool make) {
    if (g_WinGame == nullptr) return nullptr;
    return make ? &g_WinGame->windows.Get<SkillWnd>() : g_WinGame->windows.Find<SkillWnd>();
}

}  // namespace

void CharacterWindows::ResetAllocation() { PersonWnd::ResetAllocation(); }

void CharacterWindows::StartSkillCooldown(int32_t skillId) {
    if (SkillWnd* skills = SkillWindow(true)) skills->StartSkillCooldown(skillId);
}

void CharacterWindows::HandleSkillMessage(uint8_t* message, size_t capacity) {
    HandleSkillRecord(message, capacity);
}

void CharacterWindows::HandleCharacterMessage(uint8_t* message, size_t capacity) {
    const RecordReader r = RecordReader::ForRecord(message, capacity);
    if (!r.Has(1, 1)) return;
    switch (r.U8(1)) {
    // The pets.
    case 44:
    case 161:
        if (g_WinGame != nullptr) g_WinGame->windows.Get<PersonWnd>().Pets().OnPetMessage(r.Data(), r.Length());
        break;

    // Another player's equipment.
    case 86:
        NoteHandledLater("LookMessage86");
        break;

    // The skill learning window.
    case 115:
        NoteHandledLater("LearnMessage115");
        break;

    // The tribe tab's records (the tag at byte 2).
    case 149:
        if (g_WinGame != nullptr && r.Has(2, 1)) {
            const RecordReader tribe = r.From(2);
            g_WinGame->windows.Get<PersonWnd>().OnTribeMessage(tribe.Data(), tribe.Length());
        }
        break;

    // The long form of those records (the tag at byte 5) reaches the sheet only while
    // the tribe window exists.
    case 0xFF:
        if (g_WinGame != nullptr && r.U8(4) == 149 && r.Has(5, 1) &&
            g_WinGame->windows.Find(WindowSlot::kOrgWnd) != nullptr) {
            const RecordReader tribe = r.From(5);
            g_WinGame->windows.Get<PersonWnd>().OnTribeMessage(tribe.Data(), tribe.Length());
        }
        break;

    default:
        break;
    }
}

void HandleSkillRecord(const uint8_t* message, size_t capacity) {
    const RecordReader r = RecordReader::ForRecord(message, capacity);
    if (!r.Has(1, 1)) return;
    const uint8_t type = r.U8(1);
    // Message 100 only feeds a window that exists; the others make it.
    SkillWnd* skills = SkillWindow(type != 100);
    if (skills == nullptr) return;
    switch (type) {
    case 80: skills->SetSkillData(r.Data(), r.Length()); break;
    case 83: skills->UpdateSkill(r.Data(), r.Length()); break;
    case 85: skills->SetLifeSkill(r.Data(), r.Length()); break;
    case 100: {
        const RecordReader payload = r.From(2);
        skills->SetSkillEntry(payload.Data(), payload.Length());
        break;
    }
    case 165:
        if (r.U8(2) == 5) {
            const RecordReader payload = r.From(3);
            skills->SetAssistantSkillList(payload.Data(), payload.Length());
        }
        break;
    default: break;
    }
}
