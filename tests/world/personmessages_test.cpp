// The person and scene records: what each type leaves in the persons, the entry rules
// (own-person suppression, buffering, short records), the full person table, the map
// change, and random and cut records through the handlers.
#include "world/personmessages.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "core/unhandled.h"
#include "model/session.h"
#include "model/teamroster.h"
#include "platform/charset.h"
#include "personscene.h"
#include "world/personupdates.h"

namespace {

using PersonMessages = PersonScene;

// Id of the person most cases act on. It differs from kOwnId (1001), so the own-person rules don't
// apply to it, and PlayerRecord turns it into the real id 5000 + 7 = 5007, which the roster test
// relies on.
constexpr int32_t kOther = 7;

struct TypeCase {
    const char* what;
    // A factory rather than a finished record: the loop calls it only after the table is reset and
    // the person placed, so each case builds its bytes fresh.
    std::function<SceneRecord()> record;
    // Returns nothing because gtest's ASSERT macros need a void function. A failed ASSERT leaves
    // only that lambda, so the loop still runs the remaining cases.
    std::function<void(const Person& other, const Person& own)> check;
};

// Table-driven: each row sends one record to a freshly placed person and looks at the fields it
// leaves. No row calls Update, so the checks see actions as queued, not as played.
TEST_F(PersonMessages, EachTypeLeavesItsPersonState) {
    const TypeCase cases[] = {
        {"35 model change", [] { return SceneRecord(OnModelChangeRecord).I32(kOther).I32(10004).I16(0xF800); },
         [](const Person& p, const Person&) {
             EXPECT_EQ(p.cloth, 10004);
             // The 16-bit colour is 5-6-5 and widens to 24 bits by shifting, with the low bits
             // left zero: 0xF800 has red 31, and 31 << 3 = 0xF8, giving 0xF80000. In the same way
             // 0x07E0 becomes 0x00FC00 (63 << 2) and 0x001F becomes 0x0000F8.
             EXPECT_EQ(p.layerTint[1], 0xF80000);
         }},
        {"36 life byte", [] { return SceneRecord(OnLifeByteRecord).I32(kOther).U8(42); },
         [](const Person& p, const Person&) { EXPECT_EQ(p.iLife, 42); }},
        {"42 appearance byte", [] { return SceneRecord(OnAppearanceByteRecord).I32(kOther).U8(9); },
         [](const Person& p, const Person&) { EXPECT_EQ(p.appearanceByte, 9); }},
        {"64 action 6", [] { return SceneRecord(OnActionRecord).I32(kOther).I32(3).U8(6); },
         [](const Person& p, const Person&) {
             EXPECT_EQ(p.status, kStateCombat);
             // Fatal on purpose: the lines below read the ring at begin, which means nothing if no
             // action was queued.
             ASSERT_EQ(p.QueuedActions(), 1);
             EXPECT_EQ(p.actionRing[p.begin].code, 66);
             EXPECT_EQ(p.actionRing[p.begin].arg, 3);
         }},
        {"64 action 154", [] { return SceneRecord(OnActionRecord).I32(kOther).I32(0).U8(154); },
         [](const Person& p, const Person&) { EXPECT_EQ(p.status, kStateDead); }},
        {"65 attack with two hits",
         [] { return SceneRecord(OnAttackRecord).I32(kOther).I32(1).U8(3).U8(0).U8(4).U8(2).U8(0).I32(kOwnId); },
         [](const Person& p, const Person&) {
             ASSERT_EQ(p.QueuedActions(), 3);
             EXPECT_EQ(p.actionRing[p.begin].code, 9);  // action 0 + 9: a turn
             EXPECT_EQ(p.actionRing[p.begin + 1].code, 66);
             EXPECT_EQ(p.actionRing[p.begin + 1].sub, 3);
             EXPECT_EQ(p.actionRing[p.begin + 2].param3, 2);
             EXPECT_EQ(p.actionRing[p.begin + 2].param4, 2);
             EXPECT_EQ(SelectedTarget.Get(), &p);  // it attacked the own person
         }},
        {"66 attack, no hits", [] { return SceneRecord(OnAttackPerformRecord).I32(kOther).I32(1).U8(5).I32(kOwnId); },
         [](const Person& p, const Person&) {
             EXPECT_EQ(p.QueuedActions(), 1);
             EXPECT_EQ(TheHeroView().lastAttacker.Get(), &p);
         }},
        {"71 walk", [] { return WalkRecord(kOther, 50, 50, 2, -1, "12"); },
         [](const Person& p, const Person&) {
             EXPECT_EQ(p.QueuedActions(), 2);
             // The walk starts at (50, 50) with the step (2, -1), so it ends at 50 + 2 = 52 and 50
             // - 1 = 49. The -1 travels as the byte 0xFF, so the second value also proves that the
             // byte is read as signed.
             EXPECT_EQ(p.end_x, 52);
             EXPECT_EQ(p.end_y, 49);
             // The person is still on its starting cell: the handler sets the destination and
             // queues one action for each of the two digits, while moving is left to later
             // updates.
             EXPECT_EQ(p.x, 50);
         }},
        {"72 hit with effect", [] { return SceneRecord(OnHitEffectRecord).I32(kOther).I16(12).U8(0).I32(kOwnId).I32(3); },
         [](const Person& p, const Person& own) {
             EXPECT_EQ(p.floatValue[0], 12);
             // The effect number 3 is stored as 10000 + 3, and on the target named in the record,
             // here the own person, not on the sender. The loop zeroes this slot before each case
             // so that an older effect can't pass the check.
             EXPECT_EQ(own.magic[0], 10003);
         }},
        {"74 number", [] { return SceneRecord(OnNumber74Record).I32(kOther).I16(-5); },
         [](const Person& p, const Person&) {
             // The value is sent as the bytes FB FF and must come back as -5, not 65531.
             EXPECT_EQ(p.floatValue[0], -5);
             EXPECT_EQ(p.floatBadge[0], 1);
         }},
        {"109 number", [] { return SceneRecord(OnNumber109Record).I32(kOther).I16(8); },
         [](const Person& p, const Person&) { EXPECT_EQ(p.floatColour[0], 2); }},
        {"112 number", [] { return SceneRecord(OnNumber112Record).I32(kOther).I16(8); },
         [](const Person& p, const Person&) { EXPECT_EQ(p.floatColour[0], 1); }},
        {"94 turn of an idle person", [] { return SceneRecord(OnTurnOrActRecord).I32(kOther).U8(4); },
         [](const Person& p, const Person&) {
             // The direction byte counts from 1 and LastDir from 0, so 4 becomes 3; the sit-down
             // record below turns its 2 into 1 the same way. An idle person turns at once and
             // nothing is queued.
             EXPECT_EQ(p.LastDir, 3);
             EXPECT_EQ(p.turned, 1);
             EXPECT_EQ(p.QueuedActions(), 0);
         }},
        {"95 sit down when idle", [] { return SceneRecord(OnSitDownRecord).I32(kOther).U8(2).I32(0); },
         [](const Person& p, const Person&) {
             EXPECT_EQ(p.action, kStateDead);
             EXPECT_EQ(p.status, kStateDead);
             EXPECT_EQ(p.LastDir, 1);
         }},
        {"98 mount", [] { return SceneRecord(OnMountRecord).I32(kOther).I32(6); },
         [](const Person& p, const Person&) { EXPECT_EQ(p.mount, 6); }},
        {"103 compact step 4", [] { return SceneRecord(OnCompactStepRecord).I32(kOther).I32(0).I16(50).I16(50).U8('4'); },
         [](const Person& p, const Person&) {
             // The step is the character '4', not the number 4. It leads one cell left and one up,
             // from (50, 50) to (49, 49), and is queued as code 3, one less than the digit.
             EXPECT_EQ(p.end_x, 49);
             EXPECT_EQ(p.end_y, 49);
             ASSERT_EQ(p.QueuedActions(), 1);
             EXPECT_EQ(p.actionRing[p.begin].code, 3);
         }},
        {"111 mark", [] { return SceneRecord(OnAttachedEffectsRecord).I32(kOther).I32(9000).U8(0).U8(0).U8(1); },
         [](const Person& p, const Person&) { EXPECT_EQ(p.marked, 1); }},
        {"111 effect added", [] { return SceneRecord(OnAttachedEffectsRecord).I32(kOther).I32(5).U8(1).U8(2).U8(1); },
         [](const Person& p, const Person&) {
             // Stored with the same 10000 offset as the hit effect: 5 becomes 10005. The mark case
             // above sends the number 9000 through the same handler and sets the marked field.
             EXPECT_EQ(p.magic[0], 10005);
             EXPECT_EQ(p.mcount[0], 2);
         }},
        {"120 removal", [] { return SceneRecord(OnDeathOrRemovalRecord).I32(kOther); },
         [](const Person& p, const Person&) { EXPECT_EQ(p.id, -1); }},
        {"120 death", [] { return SceneRecord(OnDeathOrRemovalRecord).I32(kOther).I32(3).U8(1).U8(0); },
         [](const Person& p, const Person&) {
             // With more than the id in it, the record means a death: the person keeps its place
             // and gets the dead state and an aura. The case above sends the id alone, which
             // removes the person; its check still reads the object afterwards, so removal has to
             // leave the object allocated and set id to -1.
             EXPECT_EQ(p.if_die, 1);
             EXPECT_EQ(p.status, kStateDead);
             EXPECT_EQ(p.auras.id[0], 10003);
             ASSERT_EQ(p.QueuedActions(), 1);
             EXPECT_EQ(p.actionRing[0].code, p.StandAction());
         }},
        {"122 look", [] { return SceneRecord(OnLookRecord).I32(kOther).U8(4).U8(0).I16(0x07E0); },
         [](const Person& p, const Person&) {
             EXPECT_EQ(p.lookValue, 4);
             EXPECT_EQ(p.layerTint[9], 0x00FC00);
         }},
        {"124 action base", [] { return SceneRecord(OnActionBaseRecord).I32(kOther).U8(70).U8(3).I16(0).I16(0); },
         [](const Person& p, const Person&) {
             EXPECT_EQ(p.weapon, 70);
             EXPECT_EQ(p.weaponlevel, 3);
         }},
        {"126 variant", [] { return SceneRecord(OnVariantRecord).I32(kOther).U8(2).U8(0).I16(0x001F).I16(0); },
         [](const Person& p, const Person&) {
             EXPECT_EQ(p.hair, 2);
             EXPECT_EQ(p.layerTint[1], 0x0000F8);
         }},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case places id 7 again, so the persons of the case before must go first; otherwise
        // its queued actions and effects could mix with the new ones.
        for (Person* p : PersonTable)
            if (p != nullptr) RemovePersonFromView(p);
        // Cleared so that the attack case can't pass on a target that an earlier case selected.
        SelectedTarget.Clear();
        Person* p = Place(PlayerRecord(kOther, 50, 50), kOther);
        ASSERT_NE(p, nullptr);
        // The own person outlives the cases, unlike the others, so its effect slot has to be
        // emptied by hand.
        OwnPerson->magic[0] = 0;
        c.record().Send();
        c.check(*p, *OwnPerson);
    }
}

// With local actions on and no replay, the server's echo of an own action must not be queued a
// second time, yet its side effects still count: the attack clears attackTargetId (5 to 0) and the
// action still sets the combat state. TearDown puts the changed configuration back.
TEST_F(PersonMessages, LocallyPlayedTypesLeaveTheOwnPersonAlone) {
    g_ClientConfig.local_action = 1;
    g_ClientConfig.PlayMode = 0;
    hero_.attackTargetId = 5;
    SceneRecord(OnAttackRecord).I32(kOwnId).I32(0).U8(0).I32(0).Send();
    EXPECT_EQ(OwnPerson->QueuedActions(), 0);
    EXPECT_EQ(hero_.attackTargetId, 0);
    SceneRecord(OnActionRecord).I32(kOwnId).I32(0).U8(6).Send();
    EXPECT_EQ(OwnPerson->QueuedActions(), 0);
    EXPECT_EQ(OwnPerson->status, kStateCombat);
    // Replaying a recording plays them.
    g_ClientConfig.PlayMode = 1;
    SceneRecord(OnActionRecord).I32(kOwnId).I32(0).U8(6).Send();
    EXPECT_EQ(OwnPerson->QueuedActions(), 1);
    // The own walk only with RunMode on.
    g_ClientConfig.RunMode = 0;
    hero_.walkPending = 1;
    WalkRecord(kOwnId, kOwnX, kOwnY, 1, 0, "1").Send();
    // The echo of the own walk is not queued here, but it still ends the waiting for it; the queue
    // stays at the one action the replay added.
    EXPECT_EQ(hero_.walkPending, 0);
    EXPECT_EQ(OwnPerson->QueuedActions(), 1);
    g_ClientConfig.RunMode = 1;
    WalkRecord(kOwnId, kOwnX, kOwnY, 1, 0, "1").Send();
    // The same record now adds its single digit to the queue, so the count goes from 1 to 2.
    EXPECT_EQ(OwnPerson->QueuedActions(), 2);
}

// Each record ends just before a field its handler needs, and Send adds no slack, so the reader
// has only the terminator behind the data. A refused record must change nothing: no queued action,
// the model still 10002 from PlayerRecord, and no person 77.
TEST_F(PersonMessages, ShortRecordsAreRefused) {
    Person* p = Place(PlayerRecord(kOther, 50, 50), kOther);
    SceneRecord(OnWalkRecord).I32(kOther).I32(0).I16(50).I16(50).U8(1).Send();  // no dy
    SceneRecord(OnActionRecord).I32(kOther).I32(0).Send();                        // no action
    SceneRecord(OnAttackRecord).I32(kOther).I32(0).U8(0).Send();                  // no target
    SceneRecord(OnModelChangeRecord).I32(kOther).I32(10004).Send();                    // no colour
    EXPECT_EQ(p->QueuedActions(), 0);
    EXPECT_EQ(p->cloth, 10002);
    SceneRecord(OnFullPersonRecord).U8(0).I32(77).I16(1).Send();
    EXPECT_EQ(FindTablePersonById(77), nullptr);
}

// The bytes of a test-server script's record fields (tools/server/zvserver.py): N a byte,
// i16:/u16: and i32:/u32: little-endian, "text:..." GBK, zero:N, hex:...
std::vector<uint8_t> ScriptFieldBytes(const std::vector<std::string>& tokens) {
    std::vector<uint8_t> out;
    for (const std::string& t : tokens) {
        // Base 0 takes decimal, 0x hex and, with a leading 0, octal. Going through 64 bits lets
        // both signed and unsigned 32-bit values in, and a negative one wraps: -1 becomes
        // 0xFFFFFFFF, whose low bytes are then used. Text that isn't a number throws and fails the
        // test.
        auto number = [&](size_t from) { return static_cast<uint32_t>(std::stoll(t.substr(from), nullptr, 0)); };
        if (t.rfind("text:", 0) == 0) {
            const std::string gbk = Utf8ToGbk(t.substr(5));
            out.insert(out.end(), gbk.begin(), gbk.end());
        } else if (t.rfind("zero:", 0) == 0) {
            out.insert(out.end(), number(5), 0);
        } else if (t.rfind("hex:", 0) == 0) {
            // Takes two digits at a time and drops an odd one at the end: "hex:0a1" gives the
            // single byte 0A.
            for (size_t i = 4; i + 1 < t.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(t.substr(i, 2), nullptr, 16)));
        } else if (t.rfind("i16:", 0) == 0 || t.rfind("u16:", 0) == 0) {
            const uint32_t v = number(4);
            // Low byte first: 258 is 0x0102 and goes out as 02 01.
            out.push_back(static_cast<uint8_t>(v));
            out.push_back(static_cast<uint8_t>(v >> 8));
        } else if (t.rfind("i32:", 0) == 0 || t.rfind("u32:", 0) == 0) {
            const uint32_t v = number(4);
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
        } else {
            // A token without a prefix is one byte, cut to its low eight bits, so -1 gives FF.
            out.push_back(static_cast<uint8_t>(number(0)));
        }
    }
    return out;
}

// The "short 105 ..." records of a script line: tokens split at blanks outside quotes,
// records at ';'.
std::vector<std::vector<std::string>> PersonRecordsOf(const std::string& line) {
    // Starts with one empty record so that records.back() is valid before the first ';'.
    std::vector<std::vector<std::string>> records(1);
    std::string token;
    // any tells a token that was begun from none at all: a quoted empty string still counts as a
    // token, while several blanks in a row add nothing.
    bool quoted = false, any = false;
    auto end = [&] {
        if (any) records.back().push_back(token);
        token.clear();
        any = false;
    };
    for (char c : line) {
        if (c == '"') {
            // The quote itself is dropped and may stand inside a token: text:"a b" becomes the one
            // token text:a b, blank included.
            quoted = !quoted;
            any = true;
        } else if (!quoted && c == ' ') {
            end();
        } else if (!quoted && c == ';') {
            end();
            records.emplace_back();
        } else {
            token += c;
            any = true;
        }
    }
    // The last token has no separator behind it, so it is closed here.
    end();
    std::vector<std::vector<std::string>> persons;
    // Keeps records of type 105 with at least two fields and strips the two leading words: "short
    // 105 0 i32:7" gives the fields 0 and i32:7. The empty record after a closing ';' drops out by
    // its size.
    for (auto& r : records)
        if (r.size() > 3 && r[0] == "short" && r[1] == "105") persons.emplace_back(r.begin() + 2, r.end());
    return persons;
}

// Every person the demo's scripts bring into view shows its name and title without the
// four bars that end an NPC's name: an NPC's text (class above 127) is cut at them, a
// player's (the pets 小白 among them) is sent in the player's form.
TEST_F(PersonMessages, TheDemosPersonsShowTheirNamesWithoutTheNpcMarker) {
    int checked = 0;
    // Together with checked, this keeps the test from passing emptily: if no script were found or
    // no record parsed, the loops would check nothing.
    bool sawPet = false;
    for (const auto& file : std::filesystem::directory_iterator(std::string(ZV_SOURCE_DIR) + "/tools/server")) {
        if (file.path().extension() != ".script") continue;
        std::ifstream in(file.path());
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            for (const auto& fields : PersonRecordsOf(line)) {
                const std::vector<uint8_t> payload = ScriptFieldBytes(fields);
                // Also protects the id below, which reads payload[1] to payload[4].
                if (payload.size() < 13) continue;
                // The id follows one leading byte, low byte first, in the same layout that
                // PlayerRecord and CreatureRecord build.
                const int32_t id = static_cast<int32_t>(payload[1] | payload[2] << 8 | payload[3] << 16 | payload[4] << 24);
                if (id >= 1001 && id <= 1003) continue;  // the demo's heroes: the own person
                SCOPED_TRACE(file.path().filename().string() + " person " + std::to_string(id));
                // An empty table puts the next person in slot 0, where it is looked up below;
                // otherwise an earlier person would be checked again.
                ClearPersonTable();
                // Room for the length byte, the type byte and a zero terminator. The length counts
                // the first two but not the terminator: a payload of 40 bytes gives length 42 in a
                // buffer of 43.
                std::vector<uint8_t> record(payload.size() + 3, 0);
                record[0] = static_cast<uint8_t>(payload.size() + 2);
                record[1] = 105;
                std::copy(payload.begin(), payload.end(), record.begin() + 2);
                OnFullPersonRecord(RecordReader::ForRecord(record.data(), record.size()));
                const Person* p = PersonTable[0];
                ASSERT_NE(p, nullptr);
                EXPECT_EQ(std::string(p->charname).find('|'), std::string::npos) << p->charname;
                EXPECT_EQ(std::string(p->title).find('|'), std::string::npos) << p->title;
                if (id == 0x4e21) {
                    sawPet = true;
                    EXPECT_EQ(std::string(p->charname), "小白");
                    EXPECT_EQ(std::string(p->title), "宠物");
                }
                ++checked;
            }
        }
    }
    EXPECT_TRUE(sawPet);
    EXPECT_GT(checked, 20);
    ClearPersonTable();
}

// A player who comes into view carries the team mark when the party lists his number,
// wherever in the roster he sits; strangers, creatures and a screen without a roster do not.
TEST_F(PersonMessages, FullRecordOfAListedPlayerCarriesTheTeamMark) {
    struct Case {
        const char* name;
        bool withRoster;
        // Slots 0, 5 and 11 show that the whole roster is searched and that a gap doesn't end the
        // search.
        int slot;          // the slot holding the player's number, -1 none
        bool creature;
        // 2 for a player the roster lists, 1 for another player, 0 for a creature.
        int wantMark;
    };
    const Case cases[] = {
        {"leader", true, 0, false, 2},
        {"member in the last slot", true, 11, false, 2},
        {"member behind an empty slot", true, 5, false, 2},
        {"stranger", true, -1, false, 1},
        {"no roster", false, 0, false, 1},
        {"creature", true, -1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeamRoster roster;
        // A foreign member, so the roster in the stranger and creature cases is not empty and the
        // number really has to be compared.
        roster.memberId[1] = 4242;
        // The roster holds real ids, not the scene ids persons are found by: the match is on 5007,
        // the real id PlayerRecord sends for id 7.
        if (c.slot >= 0) roster.memberId[c.slot] = 5000 + kOther;
        drawing_.roster = c.withRoster ? &roster : nullptr;
        Person* p = c.creature ? Place(CreatureRecord(kOther, 50, 60), kOther)
                               : Place(PlayerRecord(kOther, 50, 60, "阿福"), kOther);
        // The roster is a local of this loop pass, so the pointer is taken back before the roster
        // goes out of scope, and before the ASSERT that could leave the test early.
        drawing_.roster = nullptr;
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->is_player, c.wantMark);
        ClearPersonTable();
    }
}

TEST_F(PersonMessages, FullRecordsFillThePersonAndTheTableHolds400) {
    Person* p = Place(PlayerRecord(kOther, 50, 60, "阿福"), kOther);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->iFlag, kPersonOther);
    EXPECT_EQ(p->is_player, 1);
    EXPECT_EQ(p->weapon, 60);
    EXPECT_EQ(std::string(p->charname), "阿福");
    EXPECT_EQ(std::string(p->title), "称号");
    EXPECT_EQ(p->real_id, 5000 + kOther);
    Person* c = Place(CreatureRecord(9, 70, 70), 9);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->cloth, 99);
    // For a creature the figure number lands in hair, while cloth holds 99; a player's model
    // number lands in cloth.
    EXPECT_EQ(c->hair, kSlime);
    EXPECT_EQ(std::string(c->charname), "史莱姆");
    // CreatureRecord sends name and title as one text, "史莱姆|||| 怪物"; it is split at the four bars
    // and the blank after them is dropped.
    EXPECT_EQ(std::string(c->title), "怪物");
    EXPECT_EQ(c->mayWander, 1);
    // A negative cell is reported and adds nobody.
    SceneRecord neg = PlayerRecord(11, 5, -1);
    neg.Send();
    EXPECT_EQ(FindTablePersonById(11), nullptr);
    EXPECT_EQ(chat_.Texts(), std::vector<std::string>{"接收到坐标是负数的人物"});
    // Persons 7 and 9 are already in, so ids 100 to 497 add the 398 that make 400. The loop ends
    // by the count, not the id, so it relies on each record being accepted. The cells differ: id
    // 299 goes to (309, 10) and id 300 to (10, 11).
    for (int id = 100; PersonsInView() < kPersonTableSize; ++id) PlayerRecord(id, 10 + id % 300, 10 + id / 300).Send();
    EXPECT_NE(FindTablePersonById(497), nullptr);
    PlayerRecord(2000, 20, 20).Send();
    EXPECT_EQ(FindTablePersonById(2000), nullptr);  // the 401st is dropped
    // A person that left frees its slot for the next.
    SceneRecord(OnPersonLeavesRecord).I32(kOther).Send();
    PlayerRecord(2000, 20, 20).Send();
    EXPECT_NE(FindTablePersonById(2000), nullptr);
}

// Notes the map's load serial at the moment it is stopped. Equal to the serial from before the
// record, it proves that the workers stop before the new map is loaded.
struct OrderWorker : WorldWorker {
    uint32_t serialAtStop = 0;
    int stops = 0;
    void StopForMapChange() override {
        ++stops;
        serialAtStop = g_GameMap->loadSerial;
    }
};

TEST_F(PersonMessages, AMapChangeStopsTheWorkersKeepsTheOwnPersonAndEmptiesTheTable) {
    Place(PlayerRecord(kOther, 50, 50), kOther);
    Place(CreatureRecord(9, 70, 70), 9);
    OrderWorker worker;
    RegisterWorldWorker(&worker);
    // Set so that the first map change has to ask for the new character's keys and clear the flag;
    // the second change then finds it cleared and must not ask again.
    g_Session.newCharacter = 1;
    const uint32_t serial = g_GameMap->loadSerial;
    const PersonFollowUps entered = SceneRecord(OnMapChangeRecord).I16(100).I16(40).I16(45).Text("副本").Text("地下城").Send().followUps;
    // The worker lives on this stack frame and is registered by address, so it must be taken out
    // before the test ends. No ASSERT stands in between that could skip this.
    UnregisterWorldWorker(&worker);
    EXPECT_EQ(worker.stops, 1);
    EXPECT_EQ(worker.serialAtStop, serial);  // stopped before the layers changed
    EXPECT_NE(g_GameMap->loadSerial, serial);
    EXPECT_EQ(hero_.mapNumber, 100);
    EXPECT_EQ(hero_.instanceFlag, 1);
    // The leading "副本" is only a marker: it sets instanceFlag and is cut off the map name.
    EXPECT_EQ(std::string(hero_.mapName), "地下城");
    EXPECT_EQ(OwnPerson->id, kOwnId);
    EXPECT_EQ(OwnPerson->x, 40);
    EXPECT_EQ(OwnPerson->y, 45);
    EXPECT_EQ(FindTablePersonById(kOther), nullptr);
    EXPECT_EQ(FindTablePersonById(9), nullptr);
    EXPECT_EQ(TheHeroView().mapEntryCounter, 32u);
    EXPECT_EQ(g_Session.newCharacter, 0);
    EXPECT_TRUE(entered.hideAnswer);
    EXPECT_TRUE(entered.bindNewCharacterKeys);
    // Without the marker the name starts at offset 8.
    const PersonFollowUps again = SceneRecord(OnMapChangeRecord).I16(100).I16(40).I16(45).Text("村庄").Send().followUps;
    EXPECT_FALSE(again.hideAnswer);
    EXPECT_FALSE(again.bindNewCharacterKeys);
    EXPECT_EQ(hero_.instanceFlag, 0);
    EXPECT_EQ(std::string(hero_.mapName), "村庄");
}

// The world leaves the game screen to the caller: it reports the own person placed and a
// map change, and nothing for a record it refused.
TEST_F(PersonMessages, TheOwnPersonPlacedAndAMapChangeAreReported) {
    const struct {
        const char* what;
        SceneRecord record;
        PersonRecordResult result;
    } cases[] = {
        {"7 placed", SceneRecord(OnOwnPlacedRecord).I16(kOwnX + 1).I16(kOwnY), PersonRecordResult::kOwnPlaced},
        {"7 no cell", SceneRecord(OnOwnPlacedRecord).I16(kOwnX), PersonRecordResult::kHandled},
        {"60 map change", SceneRecord(OnMapChangeRecord).I16(100).I16(40).I16(45).Text("村庄"),
         PersonRecordResult::kMapChanged},
        {"60 no cell", SceneRecord(OnMapChangeRecord).I16(100).I16(40), PersonRecordResult::kHandled},
        {"13 sound", SceneRecord(OnSoundEffectRecord).I16(2040), PersonRecordResult::kHandled},
    };
    // The rows run in order on one scene. A refused record gives kHandled just like the sound, so
    // the caller is told only of what concerns the screen.
    for (const auto& c : cases) EXPECT_EQ(c.record.Send().result, c.result) << c.what;
    EXPECT_EQ(OwnPerson->end_x, 40);
    EXPECT_EQ(hero_.mapNumber, 100);
}

TEST_F(PersonMessages, GroundItemsQuestListsClockAndPassingFigures) {
    SceneRecord(OnGroundItemRecord).I32(300).I16(60).I16(61).I32(1).U8(2).Text("铜钱").Send();
    Person* item = FindTablePersonById(300);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->iFlag, kPersonGroundItem);
    EXPECT_EQ(std::string(item->charname), "铜钱");
    SceneRecord(OnGroundItemRecord).I32(300).I16(62).I16(61).I32(1).U8(2).Text("铜钱").Send();
    // A second record with a known id moves the item already there: the pointer taken before the
    // second Send sees the new cell.
    EXPECT_EQ(item->cur_x, 62);

    Person* npc = Place(CreatureRecord(9, 70, 70), 9);
    // CreatureRecord sends class 130; the person is made class 128 by hand before the quest record
    // arrives.
    npc->cType = 128;
    SceneRecord(OnNpcQuestsRecord).I32(9).U8(1).I16(11).I16(12).I16(32).Send();
    EXPECT_EQ(npc->questListCount, 1);
    EXPECT_EQ(npc->questLists[0].quests[1], 12);
    SceneRecord(OnOtherNpcQuestsRecord).I32(444).U8(1).I16(5).Send();
    // Nobody in view has id 444, so its list is kept in the separate store, which SetUp empties
    // before each test.
    EXPECT_EQ(StoredNpcQuestLists(), 1);

    SceneRecord(OnServerClockRecord).I32(0).Send();
    // An exact comparison works because the test clock moves only when it is advanced.
    EXPECT_EQ(g_Session.serverClockTick, timeGetTime());

    SceneRecord(OnPassingFigureRecord).I16(80).I16(80).I32(0).I16(82).I16(80).U8(1).I32(10002).Text("", 10).Send();
    Person* figure = nullptr;
    // The figure is looked up by its class 64 together with id 0, since the record gives it no id
    // of its own.
    for (Person* p : PersonTable)
        if (p != nullptr && p->cType == 64 && p->id == 0) figure = p;
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->action, kStateAttack);
    EXPECT_EQ(figure->end_x, 81);  // d = 5: the cell left of the point
    EXPECT_EQ(figure->end_y, 80);
}

// Random and cut records of the person kinds through their handlers: nothing may read or
// write outside the records or the tables (run under the sanitizers).
TEST_F(PersonMessages, RandomAndCutRecordsThroughTheHandlers) {
    const struct {
        int type;  // the table's number, for the record's type byte
        std::function<void(const RecordReader&)> handler;
    } kinds[] = {
        {7, OnOwnPlacedRecord}, {13, OnSoundEffectRecord}, {30, OnNamedPositionsRecord},
        {31, OnPositionsOnlyRecord}, {35, OnModelChangeRecord}, {36, OnLifeByteRecord},
        {42, OnAppearanceByteRecord}, {46, OnGroundItemRecord}, {47, OnPersonLeavesRecord},
        {60, OnMapChangeRecord}, {64, OnActionRecord}, {65, OnAttackRecord}, {66, OnAttackPerformRecord},
        {68, OnFlashRecord}, {71, OnWalkRecord}, {72, OnHitEffectRecord}, {74, OnNumber74Record},
        {79, OnPerformEffectsRecord}, {94, OnTurnOrActRecord}, {95, OnSitDownRecord}, {98, OnMountRecord},
        {103, OnCompactStepRecord}, {104, OnNumber104Record}, {105, OnFullPersonRecord},
        {109, OnNumber109Record}, {111, OnAttachedEffectsRecord}, {112, OnNumber112Record},
        {113, OnNpcQuestsRecord}, {114, OnOtherNpcQuestsRecord}, {116, OnServerClockRecord},
        {120, OnDeathOrRemovalRecord}, {122, OnLookRecord}, {124, OnActionBaseRecord},
        {126, OnVariantRecord}, {136, OnPassingFigureRecord},
    };
    // A fixed seed: mt19937 gives the same numbers on each platform, so a failing round can be
    // repeated.
    std::mt19937 rng(19);
    for (int id = 1; id <= 40; ++id) PlayerRecord(id, 40 + id, 40).Send();
    for (int round = 0; round < 6000; ++round) {
        uint8_t buffer[260] = {};
        const auto& kind = kinds[rng() % (sizeof kinds / sizeof kinds[0])];
        const int type = kind.type;
        // Lengths from 2 to 61 bytes, unrelated to what the type needs, so many records end in the
        // middle of a field.
        const size_t n = 2 + rng() % 60;
        buffer[0] = static_cast<uint8_t>(n);
        buffer[1] = static_cast<uint8_t>(type);
        for (size_t i = 2; i < n; ++i) buffer[i] = static_cast<uint8_t>(rng());
        // Ids and cells near the persons in view half of the time.
        if (rng() % 2 == 0 && n >= 6) {
            // Ids 1 to 45, while 1 to 40 were placed above, so some also name persons who were
            // never in view. The length test before it makes sure the four id bytes lie within the
            // record.
            const int32_t id = static_cast<int32_t>(1 + rng() % 45);
            std::memcpy(buffer + 2, &id, 4);
        }
        if (type == 60 && rng() % 8 != 0) continue;  // map loads are slow
        // The record plus its zero terminator, copied into a heap block of just that size: a
        // handler that reads one byte too far leaves the block and the sanitizer reports it.
        // Passing the 260-byte buffer itself would hide that.
        const size_t capacity = n + 1;
        std::vector<uint8_t> record(buffer, buffer + capacity);
        kind.handler(RecordReader::ForRecord(record.data(), record.size()));
        for (Person* p : PersonTable)
            if (p != nullptr && p->id >= 0 && rng() % 16 == 0) {
                // Updating about one person in 16 plays out what the random records queued, so a
                // bad action, direction or cell shows up when it is used and not only when it is
                // stored.
                p->Update(nullptr, 33);
                p->Wander();
            }
        // The own person is not in the table, so it needs its own update.
        if (OwnPerson != nullptr) OwnPerson->Update(nullptr, 33);
        clock_.Advance(33);
    }
    int live = 0;
    for (Person* p : PersonTable)
        if (p != nullptr && p->id >= 0) {
            ++live;
            // begin indexes the action ring and must stay within 0 to 99 whatever was queued.
            // Removed persons, with id -1, are left out of these checks and of the count.
            EXPECT_GE(p->begin, 0);
            EXPECT_LT(p->begin, 100);
            EXPECT_LE(p->bufferedMessages.size(), kMaxBufferedMessages);
        }
    EXPECT_LE(live, kPersonTableSize);
}

}  // namespace
