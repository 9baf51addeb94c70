// The person record: construction, Reset, the state list with the state-type table, the
// title and marks, and the one sound object the persons share.
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/appsound.h"
#include "engine/wsound.h"
#include "support/tempdir.h"
#include "world/performfx.h"
#include "world/person.h"
#include "world/worldobjects.h"

namespace {

// Every field of a record set to one byte pattern (pointers included: they are only
// compared, never followed).
PersonFields Scribbled(uint8_t pattern) {
    PersonFields f;
    std::memset(static_cast<void*>(&f), pattern, sizeof f);
    return f;
}

class PersonRecord : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() {
        ReleaseWorldObjects();
        StateTypes().Clear();
        g_GameSound = {};
    }
    // A person holding n states whose type indexes are 0..n-1, with texts "s<i>".
    static void GiveStates(Person* p, int n) {
        for (int i = 0; i < n; ++i) {
            p->states[i].typeIndex = i;
            p->states[i].seconds = 100 + i;
            std::snprintf(p->states[i].text, sizeof p->states[i].text, "s%d", i);
        }
        p->stateCount = n;
    }
};

}  // namespace

TEST_F(PersonRecord, ANewRecordIsFreeWithTheInitialValues) {
    Person p;
    EXPECT_EQ(static_cast<const PersonFields&>(p), PersonFields());
    // The values other code relies on, as they stand after construction and every reset.
    EXPECT_EQ(p.id, -1);
    EXPECT_EQ(p.iFlag, 0);
    EXPECT_STREQ(p.charname, "测试名字");
    for (int i = 0; i < Person::kLayers; ++i) {
        EXPECT_EQ(p.order[i], i);
        EXPECT_EQ(p.tcp[i], nullptr);
    }
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.cur_x2, 0);  // a reset record is not marked as filed nowhere
    EXPECT_EQ(p.cur_y2, 0);
    EXPECT_EQ(p.CountDir, -1);
    EXPECT_EQ(p.if_blit, 2);
    EXPECT_EQ(p.action, 1);
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.life, 50);
    EXPECT_EQ(p.alpha, -1);
    EXPECT_EQ(p.lastDrawnFrame, -1);
    EXPECT_EQ(p.markerFrame, -1);
    EXPECT_EQ(p.endSlack, 8);
    EXPECT_EQ(p.framecount, 16);
    EXPECT_EQ(p.maxframe, 1000);
    EXPECT_EQ(p.stepTime, 451);
    EXPECT_EQ(p.soundHandle, -1);
    EXPECT_EQ(p.lastSoundAction, -1);
    EXPECT_EQ(p.dirty, 1);
    EXPECT_TRUE(p.autoTarget.Empty());
    EXPECT_EQ(p.sound, nullptr);  // made without sound
    EXPECT_EQ(p.music, nullptr);

    // Ten separate 512-byte palettes of its own.
    std::set<const uint16_t*> palettes;
    for (int i = 0; i < Person::kLayers; ++i) palettes.insert(p.LayerPalette(i));
    ASSERT_EQ(palettes.size(), 10u);
    for (int i = 1; i < Person::kLayers; ++i) EXPECT_EQ(p.LayerPalette(i) - p.LayerPalette(i - 1), 256);
    EXPECT_EQ(p.LayerPalette(-1), nullptr);
    EXPECT_EQ(p.LayerPalette(Person::kLayers), nullptr);
}

TEST_F(PersonRecord, ResetReturnsEveryFieldButWhatItKeeps) {
    Person p(true);
    WSound* const sound = p.sound;  // whatever the audio device allowed
    const uint16_t* palettes[Person::kLayers];
    for (int i = 0; i < Person::kLayers; ++i) palettes[i] = p.LayerPalette(i);
    p.MutablePalette(3)[7] = 0x1234;
    for (int i = 0; i < 5; ++i) p.bufferedMessages.push_back({});
    const size_t capacity = p.bufferedMessages.capacity();

    for (uint8_t pattern : {0x5A, 0xFF, 0x01}) {
        SCOPED_TRACE(static_cast<int>(pattern));
        PersonFields before = Scribbled(pattern);
        before.endSlack = pattern % 7 + 5;  // a slack that framecount can follow
        static_cast<PersonFields&>(p) = before;
        p.Reset();

        // The record as new, except the attached effects' types, endSlack (which also
        // sets framecount), the auto-fight switch and the walk hold.
        PersonFields expected;
        for (int i = 0; i < 2; ++i) {
            expected.hitEffects.type[i] = before.hitEffects.type[i];
            expected.auras.type[i] = before.auras.type[i];
        }
        expected.endSlack = before.endSlack;
        expected.framecount = 2 * before.endSlack;
        expected.botRunning = before.botRunning;
        expected.busyUntil = before.busyUntil;
        EXPECT_EQ(static_cast<const PersonFields&>(p), expected);
        EXPECT_NE(p.hitEffects.type[1], 0);
        EXPECT_EQ(p.hitEffects.id[0], 0);
        EXPECT_EQ(p.auras.clock[1], 0);
    }
    // What lies outside the fields stays: palettes (with their colours), the sound
    // object, the storage of the buffered messages (emptied).
    for (int i = 0; i < Person::kLayers; ++i) EXPECT_EQ(p.LayerPalette(i), palettes[i]);
    EXPECT_EQ(p.LayerPalette(3)[7], 0x1234);
    EXPECT_EQ(p.sound, sound);
    EXPECT_TRUE(p.bufferedMessages.empty());
    EXPECT_EQ(p.bufferedMessages.capacity(), capacity);
}

TEST_F(PersonRecord, LoadAppearanceWithoutAModelFreesTheRecord) {
    Person p;
    p.id = 0;
    p.LoadAppearance();
    EXPECT_EQ(p.id, -1);
    p.id = 0;
    p.cloth = 100;
    p.LoadAppearance();
    EXPECT_EQ(p.id, 0);
}

TEST_F(PersonRecord, FindStateThroughTheStateTypeTable) {
    StateTypeTable& types = StateTypes();
    for (int i = 0; i < StateTypeTable::kEntries; ++i) types.stateId[i] = 1000 + i;
    Person p;
    EXPECT_EQ(p.FindState(1000), -1);  // no states

    GiveStates(&p, Person::kStates);
    struct Case {
        int32_t stateId;
        int index;
    } cases[] = {{1000, 0}, {1007, 7}, {1019, 19}, {1020, -1}, {999, -1}, {0, -1}};
    for (const Case& c : cases) EXPECT_EQ(p.FindState(c.stateId), c.index) << c.stateId;

    // The first of two states of one id; only the first stateCount records count.
    p.states[12].typeIndex = 7;
    EXPECT_EQ(p.FindState(1007), 7);
    p.states[3].typeIndex = 7;
    EXPECT_EQ(p.FindState(1007), 3);
    p.stateCount = 3;
    EXPECT_EQ(p.FindState(1007), -1);
    EXPECT_EQ(p.FindState(1002), 2);

    // A type index outside the table maps to no state id; the ids follow the table.
    p.states[0].typeIndex = StateTypeTable::kEntries;
    p.states[1].typeIndex = -1;
    EXPECT_EQ(p.FindState(1000), -1);
    EXPECT_EQ(p.FindState(1001), -1);
    types.stateId[2] = 4242;
    EXPECT_EQ(p.FindState(4242), 2);
    // A count beyond the list is not followed past its end.
    p.stateCount = 1000;
    EXPECT_EQ(p.FindState(1019), 19);
}

TEST_F(PersonRecord, RemoveStateClosesTheGap) {
    Person p;
    GiveStates(&p, Person::kStates);
    p.RemoveState(0);
    ASSERT_EQ(p.stateCount, 19);
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(p.states[i].typeIndex, i + 1);
        EXPECT_EQ(p.states[i].text, "s" + std::to_string(i + 1));
    }
    EXPECT_EQ(p.states[19], PersonStateRecord());  // the freed last record is zeroed

    p.RemoveState(7);  // s8 goes
    ASSERT_EQ(p.stateCount, 18);
    EXPECT_STREQ(p.states[6].text, "s7");
    EXPECT_STREQ(p.states[7].text, "s9");
    EXPECT_EQ(p.states[18], PersonStateRecord());
    p.RemoveState(17);  // the last one
    EXPECT_EQ(p.stateCount, 17);
    EXPECT_STREQ(p.states[16].text, "s18");
    EXPECT_EQ(p.states[17], PersonStateRecord());

    // Indexes outside the states change nothing.
    for (int index : {-1, 17, 20, 1000}) p.RemoveState(index);
    EXPECT_EQ(p.stateCount, 17);
    EXPECT_STREQ(p.states[16].text, "s18");

    // Down to none; a further removal does nothing.
    while (p.stateCount > 0) p.RemoveState(0);
    EXPECT_EQ(p.stateCount, 0);
    for (const PersonStateRecord& s : p.states) EXPECT_EQ(s, PersonStateRecord());
    p.RemoveState(0);
    EXPECT_EQ(p.stateCount, 0);
    EXPECT_EQ(p.FindState(0), -1);

    // A count beyond the list shrinks to what the list holds.
    GiveStates(&p, Person::kStates);
    p.stateCount = 55;
    p.RemoveState(19);
    EXPECT_EQ(p.stateCount, 19);
}

TEST_F(PersonRecord, TitleAndMarks) {
    Person p;
    EXPECT_EQ(p.GetTitle(), nullptr);  // never an empty string
    std::strcpy(p.title, "\x1b" "R勇士");
    ASSERT_NE(p.GetTitle(), nullptr);
    EXPECT_STREQ(p.GetTitle(), "\x1b" "R勇士");
    p.SetMarked(true);
    EXPECT_EQ(p.marked, 1);
    EXPECT_EQ(p.heroMarked, 1);
    p.SetMarked(false);
    EXPECT_EQ(p.marked, 0);
    EXPECT_EQ(p.heroMarked, 0);
}

// A full table of persons with sound holds one sound object between them, not one each;
// it goes with the last of them.
TEST_F(PersonRecord, PersonsShareOneSoundObject) {
    EXPECT_EQ(PersonSoundObjects(), 0);
    for (int i = 0; i < kPersonTableSize; ++i) {
        Person* p = TakeFreePersonSlot();
        ASSERT_NE(p, nullptr);
        p->id = i + 1;
    }
    std::set<WSound*> sounds;
    for (Person* p : PersonTable) sounds.insert(p->sound);
    OwnPerson = new Person(true);
    sounds.insert(OwnPerson->sound);
    ASSERT_EQ(sounds.size(), 1u);
    WSound* shared = *sounds.begin();
    EXPECT_EQ(PersonSoundObjects(), shared != nullptr ? 1 : 0);
    Person silent(false);
    EXPECT_EQ(silent.sound, nullptr);

    // Freeing all but one keeps the object; freeing that one frees it.
    ClearPersonTable();
    EXPECT_EQ(OwnPerson->sound, shared);
    EXPECT_EQ(PersonSoundObjects(), shared != nullptr ? 1 : 0);
    delete OwnPerson;
    OwnPerson = nullptr;
    EXPECT_EQ(PersonSoundObjects(), 0);
}

// Without a sound device each new person would probe every sound card again: after one
// failure persons come in silent, even once a driver would open (run in a child process,
// since the failure is remembered for the process; the child leaves with _exit so that it
// does not tear down the parent's folders with its statics).
TEST_F(PersonRecord, AudioThatFailedToStartIsNotRetriedForEachPerson) {
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
            Person first(true);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            Person second(true);
            _exit(first.sound == nullptr && second.sound == nullptr && PersonSoundObjects() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(PersonRecord, EachPersonKeepsItsOwnSoundOnTheSharedObject) {
    g_GameSound = {.shown = true, .soundOn = true, .musicOn = true};
    ScopedCwd cwd(ZV_GAME_DIR);
    Person a(true), b(true);
    if (a.sound == nullptr) GTEST_SKIP() << "no audio device";
    ASSERT_EQ(a.sound, b.sound);
    PlayPerformSound(&a, 2, 540010);
    PlayPerformSound(&b, 2, 540010);
    ASSERT_NE(a.music, nullptr);
    ASSERT_NE(b.music, nullptr);
    EXPECT_NE(a.music, b.music);
    // Stopping one leaves the other sounding; a reset drops only its own.
    PlayPerformSound(&a, 0, 540010);
    EXPECT_FALSE(a.music->IsPlaying());
    EXPECT_TRUE(b.music->IsPlaying());
    b.Reset();
    EXPECT_EQ(b.music, nullptr);
    EXPECT_EQ(b.sound, a.sound);
    EXPECT_EQ(PersonSoundObjects(), 1);
}
