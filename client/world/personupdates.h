#pragma once
#include <cstddef>
#include <cstdint>

class RecordReader;

// What the received records do to the persons in view and the own person.

enum class PersonRecordResult {
    kHandled,
    // The own person's full record arrived first in this session: the game starts.
    kOwnEntered,
    // The own person was placed on its cell (type 7): the game screen shows its view.
    kOwnPlaced,
    // The hero entered a map (type 60): a route of maps goes on from it, then the game
    // screen shows with the map's season.
    kMapChanged,
};

// What the windows above the world show after a record; the protocol makes the calls.
struct PersonFollowUps {
    bool refreshSheetPreview = false;   // the own person's looks changed
    bool hideAnswer = false;            // an instance map was entered
    bool bindNewCharacterKeys = false;  // a new character's first map: kNewCharacterKeys
    bool firstSeeBugbear = false;       // a creature of appearance 50 came into view
};

struct PersonRecordOutcome {
    PersonRecordResult result = PersonRecordResult::kHandled;
    PersonFollowUps followUps;
};

// The shortcut keys a new character's first map binds (GBK item names), sent to the
// server by the world and bound on the skill window by the protocol.
struct NewCharacterKey {
    int32_t slot;
    const char* item;
};
inline constexpr NewCharacterKey kNewCharacterKeys[] = {{1, "行军散"}, {2, "回城符"}};

// A full record that may be the own person's: entered (the game starts, or restarts on a
// map server), refused (a negative cell, reported in the chat log) or another person's.
enum class OwnRecord { kEntered, kRefused, kNotOwn };
OwnRecord EnterWithOwnRecord(const RecordReader& r);

// The session ended: every person, the own one too, loses its server id.
void ForgetAllServerIds();
// A replay starts, or the login was accepted in replay mode: the own person's id goes.
void ForgetOwnServerId();
// Message 1: the ground-targeted cast that waited for the walk timer is over.
void EndPendingCast();
bool OwnPersonDead();
// A recorded walk line's digits (a replay): the hero's pending walk takes the own person's
// cell, the walk-pending flag is set and the digits are queued on the own person.
void ReplayOwnWalk(const char* digits);

// Attribute messages about one person, found by server id (own person first).
void SetPersonClass(int32_t id, uint8_t value);
void SetPersonAttribute245(int32_t id, uint8_t value);
// Sets the dead flag and the action state; the own person dying also stands. True when
// the person is the own person.
bool SetPersonDead(int32_t id, bool dead);
// Table persons only (never the own person).
void SetPersonName(int32_t id, const char* name);
void SetPersonAttribute209(int32_t id, uint8_t value, uint16_t word);
// The stall title ("" when the stall closed), at most 19 bytes, never half a character.
void SetPersonStall(int32_t id, const char* title);
void SetOwnAttribute177(bool on);
void SetOwnMarked(bool on);
// Every NPC with quests in view refreshes its quest marker; a flag of 0 or more first
// moves that quest to the front of its lists.
void RefreshQuestMarkers(int32_t promotedFlag);
// A chat line of channel 6, 7 or 16 from sender: the speaking person shows it (raw GBK;
// the person converts what it keeps).
void ShowSpeech(int32_t sender, const char* text);
// The text of a person's state (message 130: the own person, personId 0; 132: the own
// person or the person in view with that id), already converted for display.
void SetStateText(int32_t personId, int32_t stateId, const char* text);
