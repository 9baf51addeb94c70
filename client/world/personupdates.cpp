#include "world/personupdates.h"

#include <cstring>

#include "core/logprintf.h"
#include "core/appsound.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "model/herodata.h"
#include "net/recordreader.h"
#include "ui/chatlog.h"
#include "ui/linktag.h"
#include "world/gamemap.h"
#include "world/person.h"
#include "world/persondraw.h"
#include "world/previewfigure.h"
#include "world/questmarkers.h"

namespace {

// Where the speech of a chat line begins: after the first ESC "]" "：", or (when allowed)
// after the first "-" followed by "：", or at the start.
const char* SpeechStart(const char* text, bool afterDash) {
    const char kSpeaker[] = "\x1b]：";
    if (const char* p = std::strstr(text, kSpeaker)) return p + std::strlen(kSpeaker);
    if (afterDash) {
        if (const char* p = std::strstr(text, "-：")) return p + std::strlen("-：");
    }
    return text;
}

void GiveSpeech(Person* p, const char* speech, size_t maxBytes) {
    std::memset(p->speechText, 0, sizeof p->speechText);
    CopyField(p->speechText, sizeof p->speechText, speech, maxBytes);
    if (p->speechText[0] == 0) return;
    StripChatLinks(p->speechText);
    // The bubble shows while its timer runs; a new speech starts it again.
    p->speechTimer = 1;
    ToDisplayTextInPlace(p->speechText);
    LayoutSpeechText(*p);
}

// The sound of the first own record of a session: the game starts.
constexpr int kPersonUpdatesGameStartSound = 810010;

// A name field of a full record: cut at its first blank.
void CopyName(char* out, size_t size, const RecordReader& r, size_t offset, size_t count) {
    char field[64] = {};
    r.Text(offset, field, count + 1 < sizeof field ? count + 1 : sizeof field, count);
    if (char* blank = std::strchr(field, ' ')) *blank = 0;
    CopyField(out, size, field);
}

// Fills a person from the player layout of a full record (own person).
void FillFromPlayerRecord(Person* p, const RecordReader& r) {
    const uint8_t form = r.U8(2);
    const bool extended = form >= 10 && form <= 13;
    const int effects = (extended ? form - 10 : form) & 0x7F;
    size_t at = 14;
    if (extended) at += 2;  // a value the person only stores
    p->cloth = r.I32(at);
    p->layerTint[1] = static_cast<int32_t>(Rgb565ToRgb888(r.U16(at + 4)));
    at += 6;
    if (extended) at += 16;  // four stored values with their layer colours
    int base = r.U8(at);
    if (base == 50) base = (p->cloth / 100) % 2 != 0 ? 70 : 60;
    p->weapon = base;
    at += 2;
    if (extended) at += 4;   // two more layer colours
    p->iLife = r.U8(at);
    at += 3;
    at += static_cast<size_t>(effects) * 6;
    // The texts part: a person value, the player number, the name and the title.
    p->real_id = r.I32(at + 1);
    CopyName(p->charname, sizeof p->charname, r, at + 5, 16);
    r.Text(at + 21, p->title, sizeof p->title, 39);
}

}  // namespace

OwnRecord EnterWithOwnRecord(const RecordReader& r) {
    const int32_t id = r.I32(3);
    const int x = r.I16(7), y = r.I16(9);
    if (x < 0 || y < 0) {
        if (g_GameChatLog != nullptr) g_GameChatLog->AddMessage("接收到坐标是负数的人物", 0);
        return OwnRecord::kRefused;
    }
    if (OwnPerson == nullptr) CreateOwnPerson();
    Person* own = OwnPerson;
    if (own->id != id && own->id != -1) return OwnRecord::kNotOwn;
    ProgressLog(" ---- is main role ----- ");
    if (own->id == -1)
        PlaySoundEffect(kPersonUpdatesGameStartSound);
    else
        UnfilePersonFromMap(own);
    // Every other person in view is dropped: the server sends the scene again.
    ProgressLog("clear charactor pet");
    for (Person* p : PersonTable) {
        if (p != nullptr && p->id != -1) RemovePersonFromView(p);
    }
    ProgressLog("Clear Magic");
    ProgressLog("Clear up  magic");
    if (g_HeroData != nullptr) {
        g_HeroData->walkPending = 0;
        g_HeroData->targetId = 0;
    }
    ProgressLog("set world pos");
    if (g_GameMap != nullptr) g_GameMap->SetViewCenter(x, y);
    ProgressLog("init person");
    own->Reset();
    own->iFlag = kPersonOwnHero;
    own->id = id;
    own->x = own->end_x = x;
    own->y = own->end_y = y;
    const uint8_t facing = r.U8(11);
    own->LastDir = facing >= 1 && facing <= 8 ? facing - 1 : 0;
    own->cType = r.U8(12);
    const uint8_t state = r.U8(13);
    own->action = state == 154 ? 3 : state;
    own->if_die = state == 154 ? 1 : 0;
    if (own->action == 3) own->status_time = 10000;
    own->is_player = 2;
    FillFromPlayerRecord(own, r);
    ProgressLog("insert person");
    FilePersonInMap(own, 1);
    ProgressLog("load person img");
    own->LoadAppearance();
    return OwnRecord::kEntered;
}

void ForgetAllServerIds() {
    if (OwnPerson != nullptr) OwnPerson->id = -1;
    for (Person* p : PersonTable) {
        if (p != nullptr) p->id = -1;
    }
}

void ForgetOwnServerId() {
    if (OwnPerson != nullptr) OwnPerson->id = -1;
}

void EndPendingCast() {
    if (OwnPerson != nullptr) OwnPerson->pendingCast = 0;
}

bool OwnPersonDead() { return OwnPerson != nullptr && OwnPerson->if_die != 0; }

void ReplayOwnWalk(const char* digits) {
    if (OwnPerson == nullptr || digits == nullptr) return;
    if (g_HeroData != nullptr) {
        g_HeroData->pendingWalk[0] = OwnPerson->x;
        g_HeroData->pendingWalk[1] = OwnPerson->y;
        g_HeroData->walkPending = 1;
    }
    OwnPerson->QueueWalkDigits(digits, 0);
}

void SetPersonClass(int32_t id, uint8_t value) {
    if (Person* p = FindPersonById(id)) p->cType = value;
}

void SetPersonAttribute245(int32_t id, uint8_t value) {
    if (Person* p = FindPersonById(id)) p->attribute245 = value;
}

bool SetPersonDead(int32_t id, bool dead) {
    Person* p = FindPersonById(id);
    if (p == nullptr) return false;
    p->if_die = dead ? 1 : 0;
    p->status = dead ? 3 : 0;
    if (p != OwnPerson) return false;
    if (dead) p->QueueAction(p->StandAction(), 0);
    return true;
}

void SetPersonName(int32_t id, const char* name) {
    if (Person* p = FindTablePersonById(id)) CopyField(p->charname, sizeof p->charname, name, 39);
}

void SetPersonAttribute209(int32_t id, uint8_t value, uint16_t word) {
    Person* p = FindTablePersonById(id);
    if (p == nullptr) return;
    p->attribute209Byte = value;
    p->attribute209Word = word;
}

void SetPersonStall(int32_t id, const char* title) {
    Person* p = FindPersonById(id);
    if (p == nullptr) return;
    std::memset(p->shopname, 0, sizeof p->shopname);
    p->shopflag = title != nullptr && title[0] != 0 ? 1 : 0;
    if (p->shopflag) CopyField(p->shopname, sizeof p->shopname, title, 19);
}

void SetOwnAttribute177(bool on) {
    if (OwnPerson != nullptr) OwnPerson->attribute177 = on ? 1 : 0;
}

void SetOwnMarked(bool on) {
    if (OwnPerson != nullptr) OwnPerson->SetMarked(on);
}

void RefreshQuestMarkers(int32_t promotedFlag) {
    // Every NPC with quests in view, in slot order up to the first empty slot; a changed
    // quest flag first moves that quest to the front of the NPC's lists.
    for (Person* p : PersonTable) {
        if (p == nullptr) break;
        if (p->id < 0 || p->cType != 128) continue;
        if (promotedFlag >= 0) PromoteQuest(*p, promotedFlag);
        UpdateQuestMarker(*p);
        if (promotedFlag >= 0) RefreshQuestMarker(*p, p->id);
    }
}

void ShowSpeech(int32_t sender, const char* text) {
    if (text == nullptr) return;
    if (OwnPerson != nullptr && OwnPerson->real_id == sender) {
        // The own speech takes the 252-byte speech and the three bytes after it.
        GiveSpeech(OwnPerson, SpeechStart(text, true), 255);
        return;
    }
    for (Person* p : PersonTable) {
        if (p == nullptr) continue;
        if (p->is_player != 0 && p->real_id == sender) {
            GiveSpeech(p, SpeechStart(text, true), sizeof p->speechText - 1);
            return;
        }
        if (p->id == sender) {
            GiveSpeech(p, SpeechStart(text, false), sizeof p->speechText - 1);
            return;
        }
    }
}

void SetStateText(int32_t personId, int32_t stateId, const char* text) {
    if (text == nullptr) return;
    Person* p = personId == 0 ? OwnPerson : FindPersonById(personId);
    if (p == nullptr) return;
    const int i = p->FindState(stateId);
    if (i < 0) return;
    CopyGbkText(p->states[i].text, sizeof p->states[i].text, text, std::strlen(text));
}
