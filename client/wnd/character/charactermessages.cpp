#include "wnd/character/charactermessages.h"

#include "core/formulas.h"
#include "core/globals.h"
#include "game/wingame.h"
#include "net/laterhandlers.h"
#include "net/recordreader.h"
#include "wnd/character/hairchangewnd.h"
#include "wnd/character/learnwnd.h"
#include "wnd/character/lookwnd.h"
#include "wnd/character/personwnd.h"
#include "wnd/character/skillwnd.h"

namespace {

// The skill window, made on first use while the game screen exists.
SkillWnd* SkillWindow(bool make) {
    if (g_WinGame == nullptr) return nullptr;
    return make ? &g_WinGame->windows.Get<SkillWnd>() : g_WinGame->windows.Find<SkillWnd>();
}

// Message 86 from its sub-type on (byte 2 of the short form); the first of a player makes
// the window.
void HandleLookRecord(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 1)) return;
    const RecordReader payload = r.From(2);
    g_WinGame->windows.Get<LookWnd>().SetData(payload.Data(), payload.Length());
}

// Message 115: a teacher opening the window (zero at bytes 2-5), else one family.
void HandleLearnRecord(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 4)) return;
    LearnWnd& learn = g_WinGame->windows.Get<LearnWnd>();
    if (r.I32(2) == 0) {
        const RecordReader payload = r.From(6);
        learn.OpenForTeacher(payload.Data(), payload.Length());
    } else {
        const RecordReader payload = r.From(2);
        learn.SetSkillText(payload.Data(), payload.Length());
    }
}

LearnWnd* LearnWindow() { return g_WinGame != nullptr ? g_WinGame->windows.Find<LearnWnd>() : nullptr; }

}  // namespace

void StartSkillWindowCooldown(int32_t skillId) {
    if (SkillWnd* skills = SkillWindow(true)) skills->StartSkillCooldown(skillId);
}

void HandleCharacterRecord(const uint8_t* message, size_t capacity) {
    RecordReader r = RecordReader::ForRecord(message, capacity);
    if (!r.Has(1, 1)) return;
    // A long record (FF FF, length, type) is read as its short form from the type on: the
    // length byte's place is taken by the last byte of the long length.
    const bool longForm = r.U8(0) == 0xFF && r.U8(1) == 0xFF;
    if (longForm) r = r.From(3);
    switch (r.U8(1)) {
    // The pets.
    case 44:
    case 161:
        if (g_WinGame != nullptr) g_WinGame->windows.Get<PersonWnd>().Pets().OnPetMessage(r.Data(), r.Length());
        break;

    // Another player's equipment.
    case 86:
        HandleLookRecord(r);
        break;

    // The skill learning window and the learning texts it asked for.
    case 115:
        HandleLearnRecord(r);
        break;
    case 54:
        if (r.Has(2, 4) && g_WinGame != nullptr) {
            if (LearnWnd* learn = g_WinGame->windows.Find<LearnWnd>()) {
                char text[500];
                r.Text(6, text, sizeof text);
                learn->SetLearnText(r.I32(2), text);
            }
        }
        break;

    // The hair change window, shown unless it is already.
    case 162:
        if (r.U8(2) == 11 && g_WinGame != nullptr) {
            HairChangeWnd& hair = g_WinGame->windows.Get<HairChangeWnd>();
            if (!hair.IsVisible()) hair.Show(true);
        }
        break;

    // The tribe tab's records (the tag at byte 2); the long form reaches the sheet only
    // while the tribe window exists.
    case 149:
        if (g_WinGame != nullptr && r.Has(2, 1) &&
            (!longForm || g_WinGame->windows.Find(WindowSlot::kOrgWnd) != nullptr)) {
            const RecordReader tribe = r.From(2);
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
    case 80:
        skills->SetSkillData(r.Data(), r.Length());
        if (LearnWnd* learn = LearnWindow()) learn->SetSkillData(r.Data(), r.Length());
        break;
    case 83:
        skills->UpdateSkill(r.Data(), r.Length());
        if (LearnWnd* learn = LearnWindow(); learn != nullptr && r.Has(2, 8)) learn->SetFamilyLevel(r.I32(2), r.I32(6));
        break;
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

void SetSkillDescriptionText(int32_t id, const char* text) {
    if (g_WinGame == nullptr || text == nullptr) return;
    SkillWnd& skills = g_WinGame->windows.Get<SkillWnd>();
    for (SkillRowTable* t : {&skills.profession, &skills.life}) {
        const int row = id != 0 ? t->RowOf(id) : -1;
        if (row < 0) continue;
        CopyField(t->descriptions[row], sizeof t->descriptions[row], text, 199);
        TrimBrokenDbcsTail(t->descriptions[row]);
    }
    if (LearnWnd* learn = LearnWindow()) learn->SetFamilyDescription(id, text);
}

void SetSkillLevelDescriptionText(int32_t id, const char* text) {
    if (g_WinGame == nullptr || text == nullptr || id == 0) return;
    SkillWnd& skills = g_WinGame->windows.Get<SkillWnd>();
    auto store = [text](SkillEntry& e) {
        CopyField(e.description, sizeof e.description, text);
        TrimBrokenDbcsTail(e.description);
    };
    if (SkillWnd::IsPetSkill(id)) {
        for (SkillEntry& e : skills.basic.entries)
            if (e.id == id) store(e);
        return;
    }
    if (LearnWnd* learn = LearnWindow()) learn->SetSkillDescription(id, text);
    for (SkillRowTable* t : {&skills.profession, &skills.life}) {
        for (auto& row : t->entries) {
            for (SkillEntry& e : row) {
                if (e.id != id) continue;
                store(e);
                return;
            }
        }
    }
}
