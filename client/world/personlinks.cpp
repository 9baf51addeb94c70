/*
 * Applies events about persons to the figures on screen: each call finds its person through
 * OwnPerson, a lookup by id or a walk over PersonTable, then writes fields or queues actions on
 * it. When no person matches, the call changes nothing. OwnPerson is tested for null before each
 * use, so calls may come while there is no own figure. Chat lines take the longest path:
 * ShowSpeech picks the speaker, SpeechStart skips the name prefix and GiveSpeech fills the bubble.
 */
#include "world/personlinks.h"

#include <cstring>

#include "app/core/textconv.h"
#include "net/attributemsg.h"
#include "net/herodata.h"
#include "net/laterhandlers.h"
#include "net/recordreader.h"
#include "world/person.h"

namespace {

// Where the speech of a chat line begins: after the first ESC "]" "：", or (when allowed)
// after the first "-" followed by "：", or at the start.
const char* SpeechStart(const char* text, bool afterDash) {
    const char kSpeaker[] = "\x1b]：";
    if (const char* p = std::strstr(text, kSpeaker)) return p + std::strlen(kSpeaker);
    // With afterDash, "Ann-：hi" yields "hi"; without it the whole line is kept. The result points
    // into the given text, so it lives only as long as that does.
    if (afterDash) {
        if (const char* p = std::strstr(text, "-：")) return p + std::strlen("-：");
    }
    return text;
}

void GiveSpeech(Person* p, const char* speech, size_t maxBytes) {
    std::memset(p->speechText, 0, sizeof p->speechText);
    CopyField(p->speechText, sizeof p->speechText, speech, maxBytes);
    // An empty speech ends here: the old text is already cleared, but speechTimer keeps its value.
    if (p->speechText[0] == 0) return;
    StripChatLinks(p->speechText);
    // The bubble shows while its timer runs; a new speech starts it again.
    p->speechTimer = 1;
    NoteHandledLater("Person::LayoutSpeechText");
    ToDisplayTextInPlace(p->speechText);
}

}  // namespace

void WorldPersonLink::HandlePersonMessage(uint8_t*, size_t) { NoteHandledLater("HandlePersonMessage"); }

// The id -1 marks a person without a server id; RefreshQuestMarkers passes over such persons.
void WorldPersonLink::ForgetAllServerIds() {
    if (OwnPerson != nullptr) OwnPerson->id = -1;
    for (Person* p : PersonTable) {
        if (p != nullptr) p->id = -1;
    }
}

void WorldPersonLink::ForgetOwnServerId() {
    if (OwnPerson != nullptr) OwnPerson->id = -1;
}

void WorldPersonLink::EndPendingCast() {
    if (OwnPerson != nullptr) OwnPerson->pendingCast = 0;
}

bool WorldPersonLink::OwnPersonDead() { return OwnPerson != nullptr && OwnPerson->if_die != 0; }
int32_t WorldPersonLink::OwnMount() { return OwnPerson != nullptr ? OwnPerson->mount : 0; }
int32_t WorldPersonLink::OwnModel() { return OwnPerson != nullptr ? OwnPerson->cloth : 0; }

void WorldPersonLink::ReplayWalk(const char* digits) {
    if (OwnPerson == nullptr || digits == nullptr) return;
    // The starting cell is noted before the steps are queued. Without hero data the walk is still
    // queued, just not noted as pending.
    if (g_HeroData != nullptr) {
        g_HeroData->pendingWalk[0] = OwnPerson->x;
        g_HeroData->pendingWalk[1] = OwnPerson->y;
        g_HeroData->walkPending = 1;
    }
    OwnPerson->QueueWalkDigits(digits, 0);
}

void WorldPersonLink::SetPersonClass(int32_t id, uint8_t value) {
    if (Person* p = FindPersonById(id)) p->cType = value;
}

void WorldPersonLink::SetPersonAttribute245(int32_t id, uint8_t value) {
    if (Person* p = FindPersonById(id)) p->attribute245 = value;
}

// True means the own person was changed; false covers both an unknown id and somebody else, whose
// fields are still updated. Only the own death queues the stand action, a revival queues none.
bool WorldPersonLink::SetPersonDead(int32_t id, bool dead) {
    Person* p = FindPersonById(id);
    if (p == nullptr) return false;
    p->if_die = dead ? 1 : 0;
    p->status = dead ? 3 : 0;
    if (p != OwnPerson) return false;
    if (dead) p->QueueAction(p->StandAction(), 0);
    return true;
}

void WorldPersonLink::SetPersonName(int32_t id, const char* name) {
    if (Person* p = FindTablePersonById(id)) CopyField(p->charname, sizeof p->charname, name, 39);
}

void WorldPersonLink::SetPersonAttribute209(int32_t id, uint8_t value, uint16_t word) {
    Person* p = FindTablePersonById(id);
    if (p == nullptr) return;
    p->attribute209Byte = value;
    p->attribute209Word = word;
}

void WorldPersonLink::SetPersonStall(int32_t id, const char* title) {
    Person* p = FindPersonById(id);
    if (p == nullptr) return;
    // Clearing first keeps the tail of a longer old title from surviving. A null or empty title
    // closes the stall and leaves the name blank.
    std::memset(p->shopname, 0, sizeof p->shopname);
    p->shopflag = title != nullptr && title[0] != 0 ? 1 : 0;
    if (p->shopflag) CopyField(p->shopname, sizeof p->shopname, title, 19);
}

void WorldPersonLink::SetOwnAttribute177(bool on) {
    if (OwnPerson != nullptr) OwnPerson->attribute177 = on ? 1 : 0;
}

void WorldPersonLink::SetOwnMarked(bool on) {
    if (OwnPerson != nullptr) OwnPerson->SetMarked(on);
}

void WorldPersonLink::RefreshQuestMarkers(int32_t) {
    // Every NPC with quests in view, in slot order up to the first empty slot.
    for (Person* p : PersonTable) {
        if (p == nullptr) break;
        if (p->id >= 0 && p->cType == 128) NoteHandledLater("QuestMarker");
    }
}

void WorldPersonLink::ShowSpeech(int32_t sender, const char* text) {
    if (text == nullptr) return;
    if (OwnPerson != nullptr && OwnPerson->real_id == sender) {
        // The own speech takes the 252-byte speech and the three bytes after it.
        GiveSpeech(OwnPerson, SpeechStart(text, true), 255);
        return;
    }
    for (Person* p : PersonTable) {
        if (p == nullptr) continue;
        // Players match by real_id first, yet one whose real_id differs can still match by id
        // below, where the dash form is not cut. The first match in slot order takes the speech.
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
