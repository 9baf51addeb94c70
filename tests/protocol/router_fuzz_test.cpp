// Random records of every type through RouteServerMessage, in buffers of exactly their
// own size (or less), so that AddressSanitizer sees any read or write past them; those of
// the game screen's windows also with a game screen to reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "protocol/dispatchfixture.h"
#include "protocol/messagetable.h"
#include "support/tempdir.h"
#include "wnd/character/hairchangewnd.h"
#include "wnd/character/learnwnd.h"
#include "wnd/character/lookwnd.h"
#include "wnd/character/personwnd.h"
#include "wnd/social/orgwnd.h"
#include "world/personaction.h"

namespace {

// Attribute ids with handlers, to make the random attribute records hit them often.
const int kAttributeIds[] = {1,   2,   4,   5,   6,   10,  11,  12,  13,  14,  20,  21,  22,  23,  24,  25,
                             26,  27,  29,  30,  31,  32,  33,  35,  40,  41,  42,  43,  44,  46,  47,  48,
                             49,  50,  51,  52,  53,  54,  60,  64,  67,  68,  70,  71,  72,  80,  81,  121,
                             127, 130, 137, 143, 144, 145, 160, 161, 162, 163, 164, 165, 166, 177, 200, 201,
                             205, 209, 240, 241, 242, 245, 246, 247};
// The long record types of the message table.
std::vector<int> LongTypes() {
    std::set<int> types;
    for (const MessageRow& row : MessageTable())
        if (row.form == RecordForm::kLong) types.insert(row.type);
    return {types.begin(), types.end()};
}
const std::vector<int> kLongTypes = LongTypes();

struct RouterFuzzTest : DispatchTest {
    // Puts the record in a heap buffer of exactly capacity bytes and routes it.
    void RouteExact(const std::vector<uint8_t>& record, size_t capacity) {
        std::unique_ptr<uint8_t[]> buffer(new uint8_t[capacity]);
        std::memcpy(buffer.get(), record.data(), std::min(capacity, record.size()));
        RouteServerMessage(buffer.get(), capacity);
    }
    // Routes the record as the frame does, in a cleared buffer of the frame's size: the
    // handler writes nothing past the record's bytes and its text at the front, which is
    // all that the frame clears for the next record.
    void RouteInFrameBuffer(const std::vector<uint8_t>& record) {
        frame.assign(kRecordBufferBytes, 0);
        std::memcpy(frame.data(), record.data(), record.size());
        RouteServerMessage(frame.data(), frame.size());
        const size_t kept = std::max(record.size(), kRouteTextBytes);
        const auto written = std::find_if(frame.begin() + static_cast<long>(kept), frame.end(),
                                          [](uint8_t b) { return b != 0; });
        ASSERT_EQ(written, frame.end()) << "type " << int(record[record[0] == 0xFF ? 4 : 1]) << " wrote byte "
                                        << written - frame.begin() << " of a record of " << record.size();
    }
    std::vector<uint8_t> frame;
};

}  // namespace

TEST_F(RouterFuzzTest, RandomRecordsOfEveryTypeStayInBounds) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    std::mt19937 rng(20261212);
    auto byte = [&] { return static_cast<uint8_t>(rng()); };
    auto pick = [&](int bound) { return static_cast<int>(rng() % static_cast<unsigned>(bound)); };

    for (int round = 0; round < 60000; ++round) {
        std::vector<uint8_t> record;
        int kind = pick(8);
        if (kind < 5) {
            // Short: a listed type (or any), a plausible or random sub-type, random bytes.
            const MessageType listed[] = {MessageType::kHeroAttribute, MessageType::kChatLine, MessageType::kSession,
                                          MessageType::kStatus};
            uint8_t type = kind < 4 ? static_cast<uint8_t>(listed[kind]) : byte();
            size_t n = 2 + static_cast<size_t>(pick(kind == 2 ? 60 : 253));
            record.assign(n + 1, 0);
            record[0] = static_cast<uint8_t>(n);
            record[1] = type;
            for (size_t i = 2; i < n; ++i) record[i] = byte();
            if (type == static_cast<uint8_t>(MessageType::kHeroAttribute) && n > 2)
                record[2] = static_cast<uint8_t>(kAttributeIds[pick(std::size(kAttributeIds))]);
            if (type == static_cast<uint8_t>(MessageType::kSession) && n > 2)
                record[2] = static_cast<uint8_t>(pick(14) == 13 ? static_cast<int>(SessionMessage::kQuit) : pick(13));
            if (type == static_cast<uint8_t>(MessageType::kStatus) && n > 2 && pick(2))
                record[2] = static_cast<uint8_t>(pick(21));
            if (type == static_cast<uint8_t>(MessageType::kHeroAttribute) && n > 6 && pick(2)) {
                // Person attributes about the own person, so that its death is reached too.
                record[3] = 0xE8;
                record[4] = 0x03;
                record[5] = record[6] = 0;
            }
            if (pick(4) == 0) {
                // Texts without terminators: every remaining byte non-zero.
                for (size_t i = 3; i <= n; ++i) record[i] |= 1;
            }
        } else {
            // Long: a listed type, N up to a few thousand.
            size_t payload = static_cast<size_t>(pick(kind == 7 ? 4000 : 300));
            size_t n = payload + 3;
            record.assign(n + 3, 0);
            record[0] = record[1] = 0xFF;
            record[2] = static_cast<uint8_t>(n);
            record[3] = static_cast<uint8_t>(n >> 8);
            record[4] = static_cast<uint8_t>(kLongTypes[pick(static_cast<int>(kLongTypes.size()))]);
            for (size_t i = 5; i < n + 2; ++i) record[i] = byte() | (pick(3) ? 1 : 0);
            if (record[4] == static_cast<uint8_t>(LongMessageType::kQuestFlags)) record[5] = kQuestFlagRecord;
        }
        // Usually the whole record, sometimes less than it claims.
        size_t capacity = record.size();
        if (pick(5) == 0) capacity = 1 + static_cast<size_t>(pick(static_cast<int>(record.size())));

        // The screen and the application object answer at random too; what they were told is
        // checked after each round.
        FakeNet() = FakeNetLinks();
        FakeNetJournal() = FakeNetCallJournal();
        HideNotice();
        // Every start screen exists (made again when a record deleted them), a few shown.
        for (int s = StartScreens::kServerList; s <= StartScreens::kAgreement; ++s) {
            LoginPhase().Create(static_cast<StartScreens::Screen>(s));
            LoginPhase().Show(static_cast<StartScreens::Screen>(s), pick(4) == 0);
        }
        if (g_LoginScreens.selPerson != nullptr) g_LoginScreens.selPerson->deletePurpose = pick(2);
        game_->Show(pick(2) != 0);
        Shell().launchMode = pick(3);
        Shell().fullScreen = pick(2);
        if (pick(3) == 0) game_->settings.SetToggle(13 + pick(8), pick(2));
        if (OwnPerson != nullptr) OwnPerson->if_die = pick(4) == 0;
        MessageTraceFlag = pick(3) == 0;
        // Keep the game going: a lost connection resets things the next rounds use.
        NetStopFlag.store(0);
        QuittingFlag = static_cast<uint8_t>(pick(10) == 0);

        if (round % 16 == 0)
            RouteInFrameBuffer(record);
        else
            RouteExact(record, capacity);
        if (HasFatalFailure()) return;

        ASSERT_LE(PendingNotice().size(), 2046u);
        ASSERT_LE(Announcement().size(), 2047u);
        for (const std::string& banner : Banners()) ASSERT_LE(banner.size(), 299u);
        for (const Person* p : PersonTable) {
            if (p == nullptr) continue;
            ASSERT_LT(strnlen(p->charname, sizeof p->charname), sizeof p->charname);
            ASSERT_LT(strnlen(p->shopname, sizeof p->shopname), sizeof p->shopname);
            ASSERT_LT(strnlen(p->speechText, sizeof p->speechText), sizeof p->speechText);
        }
        ASSERT_LE(Hero().petCount, HeroData::kPets);
        if (const SelPersonWnd* sel = g_LoginScreens.selPerson) {
            for (const SelPersonWnd::Slot& s : sel->slots) {
                ASSERT_LT(strnlen(s.name, sizeof s.name), sizeof s.name);
                ASSERT_LT(strnlen(s.occupation, sizeof s.occupation), sizeof s.occupation);
            }
        }
    }
    // Hero texts stay terminated within their fields.
    EXPECT_LT(strnlen(Hero().name, sizeof Hero().name), sizeof Hero().name);
    EXPECT_LT(strnlen(Hero().className, sizeof Hero().className), sizeof Hero().className);
    EXPECT_LT(strnlen(Hero().title, sizeof Hero().title), sizeof Hero().title);
    EXPECT_LT(strnlen(Hero().description, sizeof Hero().description), sizeof Hero().description);
    EXPECT_LT(strnlen(Hero().whisperName, sizeof Hero().whisperName), sizeof Hero().whisperName);
}

TEST_F(RouterFuzzTest, WithoutAHeroNothingBreaks) {
    // Before the hero record exists every record is still safe.
    delete g_HeroData;
    g_HeroData = nullptr;
    std::mt19937 rng(7);
    for (int round = 0; round < 5000; ++round) {
        std::vector<uint8_t> record(2 + rng() % 80);
        for (auto& b : record) b = static_cast<uint8_t>(rng());
        record[0] = static_cast<uint8_t>(record.size() - 1);
        if (round % 3 == 0) record[1] = static_cast<uint8_t>(MessageType::kHeroAttribute);
        if (round % 3 == 1) record[1] = static_cast<uint8_t>(MessageType::kChatLine);
        if (round % 5 == 0) record[1] = static_cast<uint8_t>(MessageType::kStatus);
        NetStopFlag.store(0);
        RouteExact(record, record.size());
    }
    for (int type : kLongTypes) {
        RouteExact(Long(static_cast<uint8_t>(type), Payload().u8(kQuestFlagRecord).text("text")), 12);
    }
    for (size_t capacity = 1; capacity < 6; ++capacity)
        RouteExact({0xFF, 0xFF, 0xFF, 0xFF, static_cast<uint8_t>(LongMessageType::kSystemNotice)}, capacity);
    // No attribute reaches anyone without a hero to hold it.
    ReleasePersons();
    Person* p = PersonTable[0] = new Person();
    p->id = 2000;
    RouteExact(Short(MessageType::kHeroAttribute, Payload().u8(HeroAttribute::kPersonDead).i32(2000).u8(1)), 64);
    EXPECT_EQ(p->if_die, 0);
}

namespace {

// The rows whose records the game screen's windows read: the character sheet with its
// pets and tribe tab, the skill, learning, equipment view and hair change windows, and
// the team roster.
bool WindowRow(const MessageRow& row) {
    using M = MessageType;
    using L = LongMessageType;
    if (row.status != MessageStatus::kHandled) return false;
    if (row.form == RecordForm::kLong) {
        for (L t : {L::kLearnSecondText, L::kLookData, L::kTribe})
            if (row.type == static_cast<uint8_t>(t)) return true;
        return false;
    }
    for (M t : {M::kSkillData, M::kSkillUpdate, M::kLifeSkill, M::kSkillEntry, M::kScreenTexts, M::kPets,
                M::kLearnSecondText, M::kLookData, M::kLearnText, M::kPetSheet, M::kTitleAndGroup, M::kTribe,
                M::kTeam})
        if (row.type == static_cast<uint8_t>(t)) return true;
    return false;
}

struct WindowRecordFuzzTest : GameScreenDispatchTest {
    void RouteExact(const std::vector<uint8_t>& record, size_t capacity) {
        std::unique_ptr<uint8_t[]> buffer(new uint8_t[capacity]);
        std::memcpy(buffer.get(), record.data(), std::min(capacity, record.size()));
        RouteServerMessage(buffer.get(), capacity);
    }
    // The own hero, party member 2000 and NPC 2001 in real figures, whose frames the
    // stretched actions multiply.
    void PlaceFiguredPersons() {
        g_ClientConfig.PlayMode = 0;
        g_ClientConfig.local_action = 1;
        OwnPerson->cloth = Player(2000, 77).cloth = 10002;
        Player(2000, 77).LoadAppearance();
        game_->roster.memberId[0] = 2000;
        QuestNpc(2001, {1}).cloth = 1201;
        InView(2001)->LoadAppearance();
        OwnPerson->LoadAppearance();
    }
};

}  // namespace

TEST_F(WindowRecordFuzzTest, RandomRecordsOfTheWindowRowsStayInBounds) {
    ScopedCwd gameFolder(ZV_GAME_DIR);
    std::vector<const MessageRow*> rows;
    for (const MessageRow& row : MessageTable())
        if (WindowRow(row)) rows.push_back(&row);
    ASSERT_GE(rows.size(), 20u);
    std::mt19937 rng(20261213);
    auto byte = [&] { return static_cast<uint8_t>(rng()); };
    auto pick = [&](int bound) { return static_cast<int>(rng() % static_cast<unsigned>(bound)); };

    for (int round = 0; round < 20000; ++round) {
        const MessageRow& row = *rows[pick(static_cast<int>(rows.size()))];
        const uint8_t sub = row.subType != kAnySubType ? static_cast<uint8_t>(row.subType)
                            : pick(4) == 0 ? byte() : pick(4) == 0 ? 255 : static_cast<uint8_t>(pick(34));
        // The fields from the sub-type on: random, with a small id at the front half the time
        // so that records meet the members, pets and rows made before.
        std::vector<uint8_t> fields(static_cast<size_t>(pick(pick(4) == 0 ? 250 : 60)));
        for (uint8_t& b : fields) b = byte();
        if (fields.size() >= 4 && pick(2)) {
            fields[0] = static_cast<uint8_t>(pick(4));
            fields[1] = fields[2] = fields[3] = 0;
        }
        std::vector<uint8_t> record;
        if (row.form == RecordForm::kShort) {
            if (fields.size() > 250) fields.resize(250);
            record = {static_cast<uint8_t>(fields.size() + 3), row.type, sub};
        } else {
            const size_t n = fields.size() + 4;
            record = {0xFF, 0xFF, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), row.type, sub};
        }
        record.insert(record.end(), fields.begin(), fields.end());
        record.push_back(0);
        size_t capacity = record.size();
        if (pick(5) == 0) capacity = 1 + static_cast<size_t>(pick(static_cast<int>(record.size())));
        FakeNet() = FakeNetLinks();
        if (pick(50) == 0) game_->windows.Get<OrgWnd>();

        RouteExact(record, capacity);

        const TeamRoster& roster = game_->roster;
        ASSERT_LE(roster.ListedCount(), TeamRoster::kSlots);
        for (int s = 0; s < TeamRoster::kSlots; ++s) {
            ASSERT_LT(strnlen(roster.name[s], sizeof roster.name[s]), sizeof roster.name[s]);
            ASSERT_LT(strnlen(roster.petName[s], sizeof roster.petName[s]), sizeof roster.petName[s]);
        }
        if (PersonWnd* sheet = game_->windows.Find<PersonWnd>()) {
            const PetBook& book = sheet->Pets().book;
            ASSERT_LE(book.OwnCount(), PetBook::kOwn);
            ASSERT_GE(book.summoned, -1);
            ASSERT_LT(book.summoned, PetBook::kOwn);
            for (int i = 0; i < book.OwnCount(); ++i) ASSERT_NE(book.At(i).id, 0);
            const TribeTab& tribe = sheet->Tribe();
            ASSERT_LT(strnlen(tribe.tribeName, sizeof tribe.tribeName), sizeof tribe.tribeName);
            ASSERT_LT(strnlen(tribe.notice, sizeof tribe.notice), sizeof tribe.notice);
        }
    }
    // Every window the rows feed was reached.
    EXPECT_NE(game_->windows.Find<PersonWnd>(), nullptr);
    EXPECT_NE(SkillsText(game_->skills), SkillsText(*std::make_unique<SkillBook>()));
    EXPECT_NE(game_->windows.Find<LookWnd>(), nullptr);
    EXPECT_NE(game_->windows.Find<LearnWnd>(), nullptr);
    EXPECT_NE(game_->windows.Find<HairChangeWnd>(), nullptr);
}

namespace {

// Numbers at the ends of their ranges, where sums and products of server values overflow.
const uint32_t kExtremes32[] = {0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xFFFFFFFFu, 0x7FFF0000u, 0x00010000u, 0u, 1u};
const uint16_t kExtremes16[] = {0x7FFF, 0x8000, 0xFFFF, 0};
// Arguments that stretch an action past 32 bits: a cast's frame time is its argument times
// the figure's, over 9.
const uint32_t kStretching[] = {0x08F0D23Cu, 0x3B9ACA46u, 0x7FFF003Cu, 0x7FFFFF46u};
// Codes of the person records: the cast states 6 to 9, and the weapon bases 60 and 70 that
// keep the hero's casts casts (without one they are read as turns).
const int32_t kPersonCodes[] = {6, 7, 8, 9, 60, 70};

}  // namespace

// Every handled row, with fields at the 32- and 16-bit extremes, routed, played by the
// persons it names and then drawn: the sanitizer build stops at any overflow on the way.
// The ids are those of the own hero (whose actions play locally), a party member, an NPC
// and small numbers, with the character sheet and the learning window open.
TEST_F(WindowRecordFuzzTest, ExtremeNumbersInEveryHandledRowAreRoutedAndDrawn) {
    ScopedCwd gameFolder(ZV_GAME_DIR);
    std::vector<const MessageRow*> rows;
    for (const MessageRow& row : MessageTable())
        if (row.status == MessageStatus::kHandled && row.type != static_cast<uint8_t>(MessageType::kSession))
            rows.push_back(&row);
    std::mt19937 rng(20261214);
    auto pick = [&](int bound) { return static_cast<int>(rng() % static_cast<unsigned>(bound)); };
    WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
    game_->Show(true);
    PlaceFiguredPersons();
    const uint32_t kIds[] = {0, 1, 2, 3, kOwnId, 2000, 2001};
    for (int round = 0; round < 6000; ++round) {
        const MessageRow& row = *rows[static_cast<size_t>(round) % rows.size()];
        const uint8_t sub = row.subType != kAnySubType ? static_cast<uint8_t>(row.subType) : static_cast<uint8_t>(pick(34));
        std::vector<uint8_t> fields(static_cast<size_t>(8 + pick(56)));
        // Extremes at every offset (fields are packed, so any alignment), small ids between.
        for (size_t at = 0; at < fields.size(); at += static_cast<size_t>(1 + pick(4))) {
            if (pick(3) == 0) {
                const uint32_t id = kIds[pick(static_cast<int>(std::size(kIds)))];
                for (size_t k = 0; k < 4 && at + k < fields.size(); ++k) fields[at + k] = static_cast<uint8_t>(id >> (8 * k));
            } else if (pick(2) == 0) {
                const uint16_t v = kExtremes16[pick(static_cast<int>(std::size(kExtremes16)))];
                for (size_t k = 0; k < 2 && at + k < fields.size(); ++k) fields[at + k] = static_cast<uint8_t>(v >> (8 * k));
            } else {
                const uint32_t v = kExtremes32[pick(static_cast<int>(std::size(kExtremes32)))];
                for (size_t k = 0; k < 4 && at + k < fields.size(); ++k) fields[at + k] = static_cast<uint8_t>(v >> (8 * k));
            }
        }
        std::vector<uint8_t> record;
        if (row.form == RecordForm::kShort) {
            record = {static_cast<uint8_t>(fields.size() + 3), row.type, sub};
        } else {
            const size_t n = fields.size() + 4;
            record = {0xFF, 0xFF, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), row.type, sub};
        }
        record.insert(record.end(), fields.begin(), fields.end());
        record.push_back(0);
        FakeNet() = FakeNetLinks();
        NetStopFlag.store(0);
        RouteExact(record, record.size());
        for (Person* p : {OwnPerson, InView(2000), InView(2001)})
            if (p != nullptr) p->Update(nullptr, 0);
        if (round % 40 == 0) {
            for (GameWindowBase* w : {static_cast<GameWindowBase*>(game_->windows.Find<LearnWnd>()),
                                      static_cast<GameWindowBase*>(game_->windows.Find<PersonWnd>())})
                if (w != nullptr) w->Show(true);
            game_->Draw(&canvas);
        }
    }
    game_->Draw(&canvas);
}

// Three records of a hostile server whose numbers overflowed in the drawing: a ground item
// with the lowest picture number, a family level of thirty million, a skill whose cooldown
// and extra time add past the top. They are taken and drawn.
TEST_F(WindowRecordFuzzTest, OverflowingNumbersOfAGroundItemAFamilyAndASkillAreDrawn) {
    ScopedCwd gameFolder(ZV_GAME_DIR);
    game_->Show(true);
    Route(Short(MessageType::kGroundItem, Payload().i32(65143).u16(23).u16(21).i32(-2147483647).u8(2).text("coin")));
    Route(Short(MessageType::kLearnText, Payload().i32(0).i32(0xbbc).u16(10).u16(0)));
    Route(Short(MessageType::kLearnText, Payload().i32(5100).u16(3).u16(150).text("sword")));
    Route(Short(MessageType::kSkillUpdate, Payload().i32(5100).i32(30000000).i32(0).text("sword")));
    Route(Short(MessageType::kSkillData, Payload().i32(5101).i32(3).i32(2147418112).i32(65536).text("cut")));
    if (LearnWnd* learn = game_->windows.Find<LearnWnd>()) learn->Show(true);
    WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
    game_->Draw(&canvas);
    const Person* item = nullptr;
    for (const Person* p : PersonTable)
        if (p != nullptr && p->id == 65143) item = p;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->groundPicture, -2147483647);
}

// The person records, each about the own hero (whose actions play locally), a party member
// or an NPC, their numbers extremes or small codes word by word; every person plays what
// it was given and the screen is drawn with the character sheet and the learning window
// open. The sanitizer build stops at any overflow on the way.
TEST_F(WindowRecordFuzzTest, ExtremeNumbersInPersonRecordsArePlayedByTheHeroAMemberAndAnNpc) {
    ScopedCwd gameFolder(ZV_GAME_DIR);
    using M = MessageType;
    const M types[] = {M::kAction,   M::kAttack,     M::kAttackPerform, M::kWalk,       M::kHitEffect,
                       M::kSitDown,  M::kMount,      M::kActionBase,    M::kVariant,    M::kSlide,
                       M::kLifeByte, M::kAppearanceByte, M::kPersonStates, M::kMissileAtPerson, M::kFlash};
    PlaceFiguredPersons();
    const int32_t ids[] = {kOwnId, kOwnId, 2000, 2001};
    std::mt19937 rng(20261215);
    auto pick = [&](int bound) { return static_cast<int>(rng() % static_cast<unsigned>(bound)); };
    WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
    game_->Show(true);
    game_->windows.Get<PersonWnd>().Show(true);
    game_->windows.Get<LearnWnd>().Show(true);
    for (int round = 0; round < 20000; ++round) {
        Payload p;
        p.i32(ids[pick(4)]);
        for (int word = 1 + pick(6); word > 0; --word) {
            switch (pick(4)) {
            case 0: p.i32(static_cast<int32_t>(kExtremes32[pick(static_cast<int>(std::size(kExtremes32)))])); break;
            case 1: p.i32(static_cast<int32_t>(kStretching[pick(static_cast<int>(std::size(kStretching)))])); break;
            case 2: p.i32(kPersonCodes[pick(static_cast<int>(std::size(kPersonCodes)))]); break;
            default: p.i32(pick(13)); break;
            }
        }
        NetStopFlag.store(0);
        // Every third record is an action, the record that starts the stretched casts.
        Route(Short(round % 3 == 0 ? M::kAction : types[pick(static_cast<int>(std::size(types)))], p));
        for (Person* person : {OwnPerson, InView(2000), InView(2001)}) {
            if (person == nullptr) continue;
            person->Update(nullptr, 0);
            // A state such as sitting holds until the server ends it: standing the persons up
            // now and then keeps them taking the records that follow.
            if (round % 10 == 9) {
                person->begin = person->end = 0;
                person->action = person->status = kStateStanding;
                person->LoadAppearance();
            }
        }
        if (round % 100 == 0) game_->Draw(&canvas);
    }
    game_->Draw(&canvas);
}
