// The pets: message 161 and the records it leaves (own, trade and shop ranges, short
// records refused), the pets tab's buttons and their lines, the command bar's orders and
// cooldowns, the aptitude window's cells, the catching window's phases and verdicts, and a
// bounded random run of message 161.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/appfonts.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "core/tcimage.h"
#include "core/textconv.h"
#include "engine/wbitmap.h"
#include "engine/wcanvas.h"
#include "engine/wobject.h"
#include "engine/wfile.h"
#include "engine/wmsg.h"
#include "game/wingame.h"
#include "wnd/character/screenfixture.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "platform/winrand.h"
#include "support/sentlines.h"
#include "support/shots.h"
#include "support/tempdir.h"
#include "support/screenparts.h"
#include "ui/inputfocus.h"
#include "ui/messagewnd.h"
#include "wnd/character/catchpetwnd.h"
#include "protocol/character/record.h"
#include "protocol/router.h"
#include "wnd/character/personwnd.h"
#include "wnd/character/petcmdwnd.h"
#include "wnd/character/petexchangewnd.h"
#include "wnd/character/petqualitywnd.h"
#include "model/petrecords.h"
#include "wnd/character/petstab.h"
#include "wnd/trade/exchangewnd.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/shopwnd.h"
#include "wnd/trade/stallwnd.h"
#include "world/person.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

using Record = charfix::Rec;

// Starts a pet sheet record: length, type and sub-type bytes, then the pet's id, 7 bytes before
// any values. Callers append their fields and finish with Short().
Record Pet(PetMessage sub, int32_t id) { return Record(MessageType::kPetSheet).U8(sub).I32(id); }

// Sub-type 1: an own pet with values derived from base.
Bytes Add(int32_t id, int32_t key, const char* name, int32_t base = 10, uint8_t marked = 0) {
    // The full record is 131 bytes: 7 for the start, 4 for the key, 13 + 1 + 11 numbers of 4
    // bytes, the mark and a 19-byte name. With base 10 the level is 10, the HP maximum 12, the
    // last range value 22 and the dodge 60.
    Record r = Pet(PetMessage::kPet, id).I32(key);
    for (int k = 0; k < 13; ++k) r.I32(base + k);  // level .. magic defence max
    r.I32(base + 50);                               // dodge
    // critical rate, 体质, 精神, 力量, 耐力, 智力, free points, loyalty, experience, next, figure
    const int32_t v[11] = {1234, 20, 21, 22, 23, 24, 3, 80, 500, 1000, 7001};
    for (int32_t x : v) r.I32(x);
    return r.U8(marked).Text(name, 19).Short();
}
// Adds or removes a skill depending on the flag after the skill id. The base and the running
// cooldown are 16-bit values in seconds, which the book turns into milliseconds.
Bytes Skill(int32_t id, int32_t skill, bool add, uint8_t kind = 2, int16_t base = 5, int16_t seconds = 0,
            const char* name = "技") {
    return Pet(PetMessage::kSkill, id).I32(skill).U8(add ? 1 : 0).U8(kind).I16(base).I16(seconds).Text(name, 19)
        .Short();
}
// For sub-types whose body is plain 32-bit numbers: the length is 7 plus 4 for each value, so one
// value makes 11 bytes and an empty list 7.
Bytes Simple(PetMessage sub, int32_t id, std::initializer_list<int32_t> values) {
    Record r = Pet(sub, id);
    for (int32_t v : values) r.I32(v);
    return r.Short();
}
// Shortens a finished record and keeps it well formed: the length byte tells the new length and
// one zero byte still follows. A refusal then comes from the missing field, not from a length that
// disagrees with the data.
Bytes Cut(Bytes b, size_t length) {
    b.resize(length + 1);
    b[0] = static_cast<uint8_t>(length);
    b[length] = 0;
    return b;
}

// Runs the pet windows inside a whole WinGame with a test clock and captured output. Tests feed
// server records through the router, press windows directly, and then read the pet book, the hero
// and the sent lines. The globals point into this object, so each test must start from SetUp and
// end with TearDown.
class PetsTest : public ::testing::Test {
protected:
    // A numbered shop in the store selling that many pets (at most ten).
    void ShopSells(int pets) {
        // Opening the shop again starts from a fresh header; the goods then take consecutive slots
        // from kGoods + 1, so row 0 of the pet list is the first of them.
        ShopHeader header;
        header.kind = 1;
        header.shopId = 7;
        game_->stores.shop.Open(header, ShopStore::kModeShop);
        for (int k = 0; k < pets; ++k) {
            ShopGoodsRecord pet;
            pet.slot = ShopStore::kGoods + 1 + k;
            game_->stores.shop.Apply(pet);
        }
    }
    // One shown frame of the bar as the game screen runs it: its step, then its drawing.
    void BarFrames(PetCmdWnd& bar, int n) {
        // The clock does not move here. Anything that progresses over these frames, such as the
        // slide, counts steps; cooldowns move only when a test advances the clock.
        for (int k = 0; k < n; ++k) {
            bar.StepFrame(clock_.Now());
            bar.Draw(nullptr);
        }
    }
    void SetUp() override {
        // The hero and its global come before the game, so that whatever the game's construction
        // reads through g_HeroData is already there.
        hero_.Reset();
        hero_.heroNumber = 1001;
        g_HeroData = &hero_;
        game_ = std::make_unique<WinGame>();
        g_WinGame = game_.get();
        answers_ = std::make_unique<ScreenAnswers>(*game_);
        // The sheet's first-time tip is given: it would write the sample game's "kq.ini".
        game_->tips.PersonWindow = 1;
        // Notices, sent lines, input focus and the target live outside the fixture, so they are
        // emptied here to keep one test's leftovers out of the next.
        ForgetShown();
        SentCommandLines().clear();
        ReleaseInputFocus();
        SelectedTarget.Clear();
    }
    void TearDown() override {
        // The game is destroyed while the globals still point at live objects; they are cleared
        // only afterwards, so destruction code that reads them finds them valid.
        game_.reset();
        answers_.reset();
        g_WinGame = nullptr;
        g_HeroData = nullptr;
        ActiveWindowStack().Clear();
        ReleaseInputFocus();
    }
    // The router takes a mutable pointer, so it gets a copy. That lets a test feed the same
    // constant record several times and compare the outcomes.
    void Feed(const Bytes& record) {
        Bytes copy = record;
        RouteServerMessage(copy.data(), copy.size());
    }
    PersonWnd& Sheet() { return game_->windows.Get<PersonWnd>(); }
    PetsTab& Tab() { return Sheet().Pets(); }
    PetBook& Book() { return Tab().book; }
    // Lists the ids in book order, which is what the insertion and removal tests compare.
    std::vector<int32_t> OwnIds() {
        std::vector<int32_t> ids;
        for (int i = 0; i < Book().OwnCount(); ++i) ids.push_back(Book().At(i).id);
        return ids;
    }
    // The lines sent since the last call, each checked for its CR LF and given without it.
    Lines Commands() {
        // Swapping with an empty list takes the lines and clears the log in one step. Tests
        // therefore also call this just to discard what a setup step sent.
        Lines taken;
        taken.swap(SentCommandLines());
        for (std::string& line : taken) {
            // A line shorter than two characters is compared whole, so it fails the check instead
            // of making substr start before the text.
            EXPECT_EQ(line.size() >= 2 ? line.substr(line.size() - 2) : line, "\r\n") << line;
            if (line.size() >= 2) line.resize(line.size() - 2);
        }
        return taken;
    }
    // Message 44 operation 1 (summon entry) and 2 (order codes) for a pet.
    void Summon(int32_t id) {
        // Three records make a pet fully summoned: the first gives the hero's pet entry, the
        // second its order codes, and the last marks the pet as out in the pet book. The bar reads
        // the first two, the skill and cooldown code needs the last.
        Feed(Record(MessageType::kPets).U8(SummonedPetMessage::kSummoned).I32(id).Text("小白", 10).Short());
        // Of these values 12 and 13 return in the follow and wait lines, as in "pet 21# 12 1001".
        // A pet that never got this record sends 0 as its code.
        Feed(Record(MessageType::kPets).U8(SummonedPetMessage::kValues).I32(id).I16(1).I16(11).I16(12).I16(13).I16(0)
                 .I16(0).Short());
        Feed(Pet(PetMessage::kOut, id).U8(1).Short());
    }

    ScopedCwd cwd_{ZV_GAME_DIR};
    // Starts at 100000 ms, not 0, so that an end time of 0 can mean a cooldown whose clock has not
    // started.
    TestClock clock_{100000};
    HeroData hero_;
    std::unique_ptr<WinGame> game_;
    std::unique_ptr<ScreenAnswers> answers_;
};

}  // namespace

// ---- message 161 and the records ----

TEST_F(PetsTest, OwnPetsAreInsertedByKeyAndRemoved) {
    struct Case {
        const char* what;
        std::vector<Bytes> records;
        std::vector<int32_t> ids;
    };
    // A new pet goes before the first pet whose key is not lower: with keys 5 then 9 it is
    // appended, with 5 then 2 or 5 then 5 it goes in front. An update keeps its place whatever its
    // key, so the list need not stay sorted: after the fourth case the keys are 20, 9.
    const Case cases[] = {
        {"ascending keys", {Add(0x11, 5, "a"), Add(0x12, 9, "b")}, {0x11, 0x12}},
        {"a lower key goes first", {Add(0x11, 5, "a"), Add(0x12, 2, "b")}, {0x12, 0x11}},
        {"an equal key goes before the earlier pet", {Add(0x11, 5, "a"), Add(0x12, 5, "b")}, {0x12, 0x11}},
        {"an update with a new key does not move", {Add(0x11, 5, "a"), Add(0x12, 9, "b"), Add(0x11, 20, "a")},
         {0x11, 0x12}},
        {"removal closes the gap",
         {Add(0x11, 1, "a"), Add(0x12, 2, "b"), Add(0x13, 3, "c"), Simple(PetMessage::kRemoved, 0x12, {})},
         {0x11, 0x13}},
        {"removing an unknown pet changes nothing", {Add(0x11, 1, "a"), Simple(PetMessage::kRemoved, 0x99, {})},
         {0x11}},
        {"a short sub-type 1 is refused", {Cut(Add(0x11, 1, "a"), 130)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one book, and several reuse the same ids; without the reset the first
        // record would be an update instead of an insertion.
        Tab().Reset();
        for (const Bytes& r : c.records) Feed(r);
        EXPECT_EQ(OwnIds(), c.ids);
        EXPECT_EQ(Book().At(static_cast<int>(c.ids.size())).id, 0) << "the record after the last is empty";
    }
}

TEST_F(PetsTest, AnEleventhPetIsDroppedAndTheScrollRangeFollowsTheCount) {
    // The ids run from 0x100 to 0x10A with rising keys, so the last one, 0x10A, meets ten pets
    // already in place and is the one left out.
    for (int i = 0; i < 11; ++i) Feed(Add(0x100 + i, i, "p"));
    EXPECT_EQ(Book().OwnCount(), 10);
    EXPECT_EQ(Book().FindOwn(0x10A), -1);
    EXPECT_EQ(Book().ScrollRange(), 4);
    // Going from ten pets to seven takes the range from 4 to 0, so it is not just the count less a
    // fixed number of rows.
    for (int i = 0; i < 3; ++i) Feed(Simple(PetMessage::kRemoved, 0x100 + i, {}));
    EXPECT_EQ(Book().ScrollRange(), 0);
}

TEST_F(PetsTest, FullRecordFieldsLandAtTheirOffsets) {
    // With base 10 every consecutive field has its own value, so a field read four bytes too early
    // or too late shows up as a wrong number.
    Feed(Add(0x21, 1, "小白", 10, 1));
    const PetRecord& p = Book().At(0);
    EXPECT_EQ(p.level, 10);
    EXPECT_EQ(p.hpMax, 12);
    EXPECT_EQ(p.magicDefenceMax, 22);
    EXPECT_EQ(p.dodge, 60);
    EXPECT_EQ(p.criticalRate, 1234);
    EXPECT_EQ(p.intellect, 24);
    EXPECT_EQ(p.figure, 7001);
    EXPECT_EQ(p.marked, 1);
    EXPECT_STREQ(p.name, "小白");
    EXPECT_EQ(p.hit, 0) << "hit is not carried by sub-type 1";
}

TEST_F(PetsTest, EachOwnSubTypeWritesItsFieldsAndShortOnesAreRefused) {
    struct Case {
        const char* what;
        Bytes record;
        size_t needed;  // the record's full length; one byte less is refused
        // A pointer to member lets one loop read a different field for each row. Sub-types that
        // write several fields have a row for each field of interest.
        int32_t PetRecord::*field;
        int32_t value;
    };
    // The lengths follow from the layout: 3 header bytes, 4 for the id and 4 for each value.
    // Sub-type 18 with six values needs 3 + 4 + 24 = 31.
    const Case cases[] = {
        {"4 countdown", Simple(PetMessage::kSummonCountdown, 0x21, {90}), 11, &PetRecord::summonCountdown, 90},
        {"5 experience", Simple(PetMessage::kExperience, 0x21, {777}), 11, &PetRecord::experience, 777},
        {"8 loyalty", Simple(PetMessage::kLoyalty, 0x21, {55}), 11, &PetRecord::loyalty, 55},
        {"11 hp max", Simple(PetMessage::kHp, 0x21, {5, 66}), 15, &PetRecord::hpMax, 66},
        {"12 mp max", Simple(PetMessage::kMp, 0x21, {5, 67}), 15, &PetRecord::mpMax, 67},
        {"13 base attack", Simple(PetMessage::kAttack, 0x21, {1, 2, 3}), 19, &PetRecord::baseAttackMax, 3},
        {"14 base defence", Simple(PetMessage::kDefence, 0x21, {1, 2, 4}), 19, &PetRecord::baseDefenceMax, 4},
        {"15 base magic attack", Simple(PetMessage::kMagicAttack, 0x21, {1, 2, 5}), 19, &PetRecord::baseMagicAttackMax,
         5},
        {"16 base magic defence", Simple(PetMessage::kMagicDefence, 0x21, {1, 2, 6}), 19,
         &PetRecord::baseMagicDefenceMax, 6},
        {"17 dodge", Simple(PetMessage::kDodge, 0x21, {71}), 11, &PetRecord::dodge, 71},
        {"18 free points", Simple(PetMessage::kPoints, 0x21, {1, 2, 3, 4, 5, 9}), 31, &PetRecord::freePoints, 9},
        {"18 intellect", Simple(PetMessage::kPoints, 0x21, {1, 2, 3, 4, 5, 9}), 31, &PetRecord::intellect, 5},
        {"20 critical rate", Simple(PetMessage::kCriticalRate, 0x21, {2500}), 11, &PetRecord::criticalRate, 2500},
        {"26 colour", Simple(PetMessage::kColour, 0x21, {0xF800}), 11, &PetRecord::colour, 0xF800},
        {"28 bound", Simple(PetMessage::kBound, 0x21, {1}), 11, &PetRecord::bound, 1},
        {"29 hit", Simple(PetMessage::kHitAndDodge, 0x21, {88, 99}), 15, &PetRecord::hit, 88},
        {"29 dodge", Simple(PetMessage::kHitAndDodge, 0x21, {88, 99}), 15, &PetRecord::dodge, 99},
        {"30 base magic defence", Simple(PetMessage::kBaseValues, 0x21, {1, 2, 3, 4}), 23,
         &PetRecord::baseMagicDefenceMax, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tab().Reset();
        Feed(Add(0x21, 1, "a"));
        // The value left by the full record serves as the reference. The table's values differ
        // from it, so a short record that was applied after all would be noticed.
        const int32_t before = Book().At(0).*c.field;
        // Guards the table itself: Short() adds one byte behind the counted ones, hence the minus
        // one.
        ASSERT_EQ(c.record.size() - 1, c.needed);
        Feed(Cut(c.record, c.needed - 1));
        EXPECT_EQ(Book().At(0).*c.field, before) << "short record refused";
        Feed(c.record);
        EXPECT_EQ(Book().At(0).*c.field, c.value);
        // Six values make 31 bytes, enough for the longest sub-type in the table. The record is
        // thus turned down for its unknown id 0x77 and not for its length.
        Feed(Simple(static_cast<PetMessage>(c.record[2]), 0x77, {1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(Book().At(0).*c.field, c.value) << "another id leaves the pet alone";
    }
}

TEST_F(PetsTest, AptitudesOutFlagRenameAndFullValues) {
    Feed(Add(0x21, 1, "a"));
    // Eight values are sent, and the HP aptitude is the seventh, not the sixth. The sixth has no
    // expectation here.
    Feed(Simple(PetMessage::kAptitudes, 0x21, {1, 2, 3, 4, 5, 6, 7, 8}));
    const PetAptitudes& a = Book().At(0).aptitudes;
    EXPECT_EQ(a.attack, 1);
    EXPECT_EQ(a.defence, 2);
    EXPECT_EQ(a.magicAttack, 3);
    EXPECT_EQ(a.magicDefence, 4);
    EXPECT_EQ(a.mp, 5);
    EXPECT_EQ(a.hp, 7);
    EXPECT_EQ(a.lifespan, 8);
    Feed(Simple(PetMessage::kLifespan, 0x21, {300}));
    EXPECT_EQ(a.lifespan, 300);
    // One flag has two effects: the pet's own mark, and the book's index of the summoned pet,
    // which becomes 0 because this is the first pet.
    Feed(Pet(PetMessage::kOut, 0x21).U8(1).Short());
    EXPECT_EQ(Book().At(0).out, 1);
    EXPECT_EQ(Book().summoned, 0);
    Feed(Pet(PetMessage::kName, 0x21).Text("阿黄", 19).Short());
    EXPECT_STREQ(Book().At(0).name, "阿黄");
    // The full rename is 3 + 4 + 19 = 26 bytes, so 25 lacks just the last byte of the name field,
    // although the text itself is complete.
    Feed(Cut(Pet(PetMessage::kName, 0x21).Text("阿黑", 19).Short(), 25));
    EXPECT_STREQ(Book().At(0).name, "阿黄") << "a name cut short is refused";
    // Sub-type 6 carries 24 numbers: thirteen from the level on, the dodge, and ten from the
    // critical rate to the next experience. The last is therefore 209, and the figure must keep
    // the 7001 of the first record.
    Record six = Pet(PetMessage::kValues, 0x21);
    for (int k = 0; k < 13; ++k) six.I32(100 + k);
    six.I32(150);
    for (int k = 0; k < 10; ++k) six.I32(200 + k);
    Feed(six.Short());
    EXPECT_EQ(Book().At(0).level, 100);
    EXPECT_EQ(Book().At(0).dodge, 150);
    EXPECT_EQ(Book().At(0).nextExperience, 209);
    EXPECT_EQ(Book().At(0).figure, 7001) << "sub-type 6 carries no figure";
}

TEST_F(PetsTest, SkillsAreAddedRemovedAndCooledDown) {
    Feed(Add(0x21, 1, "a"));
    // Fills all ten skill places. Only the first skill arrives with a running cooldown, 3 s, which
    // is stored as 3000 ms.
    for (int k = 0; k < 10; ++k) Feed(Skill(0x21, 580016 + k, true, 2, 10, k == 0 ? 3 : 0));
    PetRecord& p = Book().At(0);
    EXPECT_EQ(p.UsedSkills(), 10);
    EXPECT_EQ(p.skills[0].cooldown, 3000);
    EXPECT_EQ(p.skills[1].cooldown, 0) << "0 seconds: no clock";
    ASSERT_TRUE(p.icons[0]) << "an icon (or its fallback) is held";
    Feed(Skill(0x21, 590000, true));
    EXPECT_EQ(p.FindSkill(590000), nullptr) << "an eleventh skill is dropped";
    // Skill 580020 sits at index 4. Removing it moves the later ones down, so index 4 now holds
    // 580021 and index 9 becomes empty, its icon included; icons have to move along with the
    // skills.
    Feed(Skill(0x21, 580020, false));
    EXPECT_EQ(p.UsedSkills(), 9);
    EXPECT_EQ(p.skills[4].skillId, 580021);
    EXPECT_EQ(p.skills[9].skillId, 0);
    EXPECT_FALSE(p.icons[9]);

    // Sub-type 27: only for the summoned pet and with the id field 0.
    Feed(Pet(PetMessage::kOut, 0x21).U8(1).Short());
    // With the pet's own id in the field the record is ignored, even though this pet is the
    // summoned one.
    Feed(Pet(PetMessage::kSkillCooldown, 0x21).I32(580017).U8(255).I16(-2).Short());
    EXPECT_EQ(p.skills[1].cooldown, 0);
    // A negative time is taken off the skill's base: 10 s base and -2 give 8 s, so 8000 ms. A
    // positive one replaces the cooldown outright, as the 4 below does.
    Feed(Pet(PetMessage::kSkillCooldown, 0).I32(580017).U8(255).I16(-2).Short());
    EXPECT_EQ(p.skills[1].cooldown, 8000);
    Feed(Pet(PetMessage::kSkillCooldown, 0).I32(580017).U8(255).I16(4).Short());
    EXPECT_EQ(p.skills[1].cooldown, 4000);
    // The full record is 3 + 4 + 4 + 1 + 2 = 14 bytes. At 13 half of the time is missing, and the
    // cooldown of 4000 must stay.
    Feed(Cut(Pet(PetMessage::kSkillCooldown, 0).I32(580017).U8(255).I16(6).Short(), 13));
    EXPECT_EQ(p.skills[1].cooldown, 4000);
}

TEST_F(PetsTest, DescriptionsGoToTheSelectedPetsSkill) {
    Feed(Add(0x21, 1, "a"));
    Feed(Skill(0x21, 580016, true));
    Feed(Record(MessageType::kPetSheet).U8(PetMessage::kSkillText).I32(0).I32(580016).Text("咬一口", 20).Short());
    EXPECT_STREQ(Book().At(0).skills[0].text, "") << "no pet selected or summoned";
    Tab().SelectPet(0);
    Feed(Record(MessageType::kPetSheet).U8(PetMessage::kSkillText).I32(0).I32(580016).Text("咬一口", 20).Short());
    EXPECT_STREQ(Book().At(0).skills[0].text, "咬一口");
    EXPECT_NE(game_->windows.Find<PetQualityWnd>(), nullptr) << "the description makes the aptitude window";
    // No skill of the pet has the id 123, so the text is dropped instead of landing in some other
    // skill.
    Feed(Record(MessageType::kPetSheet).U8(PetMessage::kSkillText).I32(0).I32(123).Text("无", 20).Short());
    EXPECT_STREQ(Book().At(0).skills[0].text, "咬一口");
    // The second pet has the higher key and stands at index 1. With the selection removed, the
    // summoned pet is the next one asked for the skill.
    Feed(Add(0x22, 2, "b"));
    Feed(Skill(0x22, 580017, true));
    Feed(Pet(PetMessage::kOut, 0x22).U8(1).Short());
    Tab().SelectPet(-1);
    Feed(Record(MessageType::kPetSheet).U8(PetMessage::kSkillText).I32(0).I32(580017).Text("冰", 20).Short());
    EXPECT_STREQ(Book().At(1).skills[0].text, "冰") << "the summoned pet's, for the command bar";
}

// The description goes to the pet chosen in a shown shop listing pets, else in the trade
// partner's list, else to the selected own pet; the trade window need only exist. The
// aptitude window shows the selected own pet.
TEST_F(PetsTest, DescriptionsGoToThePetChosenInTheShopOrTheTrade) {
    // In this order: a window made by a case stays for the later ones.
    struct Case {
        // Each row sets the state of the shop and the trade window and names the one record that
        // should get the text. Rows depend on the earlier ones, because a window once made keeps
        // existing.
        const char* what;
        int shop;  // 0 none, 1 shown, 2 hidden
        uint8_t listed;
        int32_t shopPet;
        bool trade;
        int32_t partnerPet;
        int record;  // the record that receives the text
    } cases[] = {
        {"neither window: the own pet", 0, 0, 0, false, 0, 0},
        {"a trade without a chosen pet: the own pet", 0, 0, 0, true, -1, 0},
        {"the trade partner's chosen pet", 0, 0, 0, true, 2, 12},
        {"a shop not listing pets leaves it to the trade", 1, 0, 3, true, 2, 12},
        {"a shop without a chosen pet leaves it to the trade", 1, 1, -1, true, 2, 12},
        {"the shop's chosen pet", 1, 1, 3, true, 2, 23},
        {"a hidden shop's chosen pet leaves it to the trade", 2, 1, 3, true, 2, 12},
    };
    Feed(Add(0x21, 1, "a"));
    Feed(Skill(0x21, 580016, true));
    // The partner's pets start at record 10 and the shop's at 20, so choice 2 in the trade is
    // record 12 and choice 3 in the shop is 23. The skill is planted in both directly, so that a
    // wrong destination would show its text too.
    Book().At(12).skills[0].skillId = 580016;
    Book().At(23).skills[0].skillId = 580016;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three texts are emptied before each row, otherwise a text from an earlier row would
        // look like a second receiver.
        for (int r : {0, 12, 23}) Book().At(r).skills[0].text[0] = 0;
        Tab().SelectPet(0);
        if (c.shop != 0) {
            ShopWnd& shop = game_->windows.Get<ShopWnd>();
            shop.Show(c.shop == 1);
            shop.petsListed = c.listed;
            shop.selectedPet = c.shopPet;
        }
        if (c.trade) game_->windows.Get<ExchangeWnd>().selectedPartnerPet = c.partnerPet;
        Feed(Record(MessageType::kPetSheet).U8(PetMessage::kSkillText).I32(0).I32(580016).Text("咬一口", 20).Short());
        // Checks the two records that must stay empty as well as the one that must be filled.
        for (int r : {0, 12, 23}) EXPECT_STREQ(Book().At(r).skills[0].text, r == c.record ? "咬一口" : "") << r;
        ASSERT_NE(game_->windows.Find<PetQualityWnd>(), nullptr);
        // Whoever receives the text, the aptitude window keeps pointing at the selected own pet,
        // record 0.
        EXPECT_EQ(game_->windows.Find<PetQualityWnd>()->record, &Book().At(0));
    }
}

TEST_F(PetsTest, DescriptionsAreShownInBig5InTheTraditionalMode) {
    std::unique_ptr<GbkBig5Table> table;
    {
        ScopedCwd cwd(ZV_GAME_DIR);
        table = std::make_unique<GbkBig5Table>();
    }
    // The conversion goes through this global, so it must be set before the record is fed, and
    // cleared before the local table goes out of scope.
    g_GbkBig5Table = table.get();
    Feed(Add(0x21, 1, "a"));
    Feed(Skill(0x21, 580016, true));
    Tab().SelectPet(0);
    SetTraditionalDisplay(true);
    Feed(Record(MessageType::kPetSheet).U8(PetMessage::kSkillText).I32(0).I32(580016).Text("中", 20).Short());
    // The display mode is global too. It is switched back before the comparison, so later tests
    // see the simplified mode.
    SetTraditionalDisplay(false);
    g_GbkBig5Table = nullptr;
    // 0xA4 0xA4 is the Big5 code of this character, so the stored text itself is converted, not
    // just its drawing.
    EXPECT_STREQ(Book().At(0).FindSkill(580016)->text, "\xA4\xA4");
}

TEST_F(PetsTest, OtherPlayersPetsFillTheTradeAndShopRanges) {
    // Thirteen values from 30, the dodge 60 and eleven from 70, so the figure is 70 + 10 = 80. The
    // layout is that of an own pet without the sort key, 127 bytes in all.
    Record other = Pet(PetMessage::kOtherPet, 0x55);
    for (int k = 0; k < 13; ++k) other.I32(30 + k);
    other.I32(60);
    for (int k = 0; k < 11; ++k) other.I32(70 + k);
    const Bytes pet23 = other.U8(1).Text("客宠", 19).Short();
    Feed(pet23);
    EXPECT_EQ(Book().At(10).id, 0) << "neither window shown";

    ExchangeWnd& trade = game_->windows.Get<ExchangeWnd>();
    // The partner's list pairs decimal ids with names. 85 is 0x55, the id of the record, and
    // stands second, so the pet belongs in record 10 + 1 = 11.
    game_->stores.trade.ReadPartnerPets("|68|小狼|85|客宠");
    trade.partnerPetList.AddRow("小狼");
    trade.partnerPetList.AddRow("客宠");
    Feed(pet23);
    EXPECT_EQ(Book().At(11).id, 0) << "the trade window hidden";
    // Showing the trade forgets the partner's pets before: the partner's offer lists them.
    trade.Show(true);
    // The list has to be given again after Show, or the record would find no pet with its id and
    // leave record 11 empty.
    game_->stores.trade.ReadPartnerPets("|68|小狼|85|客宠");
    trade.partnerPetList.AddRow("小狼");
    trade.partnerPetList.AddRow("客宠");
    Feed(pet23);
    EXPECT_EQ(Book().At(11).id, 0x55);
    EXPECT_EQ(Book().At(11).level, 30);
    EXPECT_EQ(Book().At(11).figure, 80);
    EXPECT_EQ(Book().At(11).marked, 1);
    EXPECT_STREQ(Book().At(11).name, "客宠");
    EXPECT_EQ(Book().tradeCount, 2);
    // The mark in the record recolours the row with the same index as the pet in the partner's
    // list; the row of the pet not yet received keeps the plain colour.
    EXPECT_EQ(trade.partnerPetList.GetRowColor(1), ExchangeWnd::kMarkedPetColour) << "the partner's marked pet";
    EXPECT_EQ(trade.partnerPetList.GetRowColor(0), ExchangeWnd::kPetColour);
    Feed(Simple(PetMessage::kOtherAptitudes, 0x55, {1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Book().At(11).aptitudes.lifespan, 8);
    EXPECT_TRUE(game_->windows.Get<PetQualityWnd>().IsVisible());
    Feed(Simple(PetMessage::kOtherSkills, 0x55, {580016, 580017, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Book().At(11).skills[1].skillId, 580017);
    EXPECT_TRUE(Book().At(11).icons[0]);
    // One byte less than the full 127. The own range must still be empty afterwards.
    Feed(Cut(pet23, 126));
    EXPECT_EQ(Book().OwnCount(), 0);

    // With the trade hidden and the shop shown, the same record goes to the shop range instead, at
    // the chosen row: 20 + 2 = 22.
    trade.Show(false);
    ShopWnd& shop = game_->windows.Get<ShopWnd>();
    ShopSells(3);
    // Another player's pet has no row of its own in the shop until the record comes, so the
    // selection made here decides which one takes the id.
    shop.selectedPet = 2;
    shop.Show(true);
    Feed(pet23);
    EXPECT_EQ(Book().At(22).id, 0x55);
    EXPECT_EQ(game_->stores.shop.PetAt(2).petId, 0x55) << "the shop row takes the id";
    Feed(Simple(PetMessage::kOtherAptitudes, 0x55, {9, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Book().At(22).aptitudes.attack, 9);

    // The own pets' changes reach the trade window's own list, hidden or not; a removed pet
    // also leaves the stall's list, and choosing an own pet clears the shop's choice.
    game_->windows.Get<StallWnd>();  // the stall lists the own pets too
    // The stall is filled from a separate book, so that it lists two pets while the tab's own book
    // has none yet.
    PetBook listed;
    for (int32_t id : {0x21, 0x22}) {
        PetRecord pet;
        pet.id = pet.sortKey = id;
        listed.KeepOwn(pet);
    }
    game_->stores.stall.ListPets(listed);
    // The own pet is mirrored into the trade store as soon as it arrives, and the rename below
    // must reach that copy as well.
    Feed(Add(0x21, 1, "甲"));
    EXPECT_STREQ(game_->stores.trade.OwnPet(0).name, "甲");
    Feed(Pet(PetMessage::kName, 0x21).Text("乙", 19).Short());
    EXPECT_STREQ(game_->stores.trade.OwnPet(0).name, "乙");
    EXPECT_EQ(shop.selectedPet, 2);
    Tab().SelectPet(0);
    EXPECT_EQ(shop.selectedPet, -1);
    // A removal reaches three places: the book, the trade's own list and the stall, where 0x22
    // moves up into the first row.
    Feed(Simple(PetMessage::kRemoved, 0x21, {}));
    EXPECT_STREQ(game_->stores.trade.OwnPet(0).name, "");
    EXPECT_EQ(game_->stores.stall.Pet(0).petId, 0x22);
    EXPECT_EQ(OwnIds(), std::vector<int32_t>{}) << "other pets never enter the own range";
}

TEST_F(PetsTest, ASkillTextGoesToTheShopsPetOnlyWhileTheShopShows) {
    Feed(Add(0x21, 1, "小白"));
    Feed(Skill(0x21, 580016, true));
    Tab().SelectPet(0);
    ShopWnd& shop = game_->windows.Get<ShopWnd>();
    ShopSells(1);
    shop.Show(true);
    shop.SelectPet(0, false);
    Record other = Pet(PetMessage::kOtherPet, 0x55);
    // Thirteen values, the dodge and eleven more make 25; all are 1 because only the id and the
    // skills matter here.
    for (int k = 0; k < 25; ++k) other.I32(1);
    Feed(other.U8(0).Text("客宠", 19).Short());
    Feed(Simple(PetMessage::kOtherSkills, 0x55, {580016, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const auto text = [&](const char* t) {
        Feed(Record(MessageType::kPetSheet).U8(PetMessage::kSkillText).I32(0).I32(580016).Text(t, 20).Short());
    };
    // The own pet and the shop's pet both know skill 580016, so only the choice of the receiver
    // decides where the text goes.
    text("店");
    ASSERT_NE(Book().At(PetBook::kBuyBase).FindSkill(580016), nullptr);
    EXPECT_STREQ(Book().At(PetBook::kBuyBase).FindSkill(580016)->text, "店");
    EXPECT_STREQ(Book().At(0).FindSkill(580016)->text, "");
    // Closed, the shop still remembers its chosen pet; the text is the own pet's again.
    shop.Show(false);
    // The shop's copy must keep its earlier text, which proves that the second text moved to the
    // own pet and did not go to both.
    text("己");
    EXPECT_STREQ(Book().At(0).FindSkill(580016)->text, "己");
    EXPECT_STREQ(Book().At(PetBook::kBuyBase).FindSkill(580016)->text, "店");
}

TEST_F(PetsTest, RemovalKeepsSelectionAndSummonedIndexInStep) {
    Feed(Add(0x11, 1, "a"));
    Feed(Add(0x12, 2, "b"));
    Feed(Add(0x13, 3, "c"));
    // The third pet is both summoned and selected, at index 2. The first removal moves it down to
    // 1, and both indices have to follow or they would point past the last pet.
    Feed(Pet(PetMessage::kOut, 0x13).U8(1).Short());
    Tab().SelectPet(2);
    Feed(Simple(PetMessage::kRemoved, 0x11, {}));
    EXPECT_EQ(Book().summoned, 1);
    EXPECT_EQ(Tab().selected, 1);
    EXPECT_EQ(Book().At(Tab().selected).id, 0x13);
    // Removing the pet itself resets both indices to -1 instead of letting them fall on a
    // neighbour.
    Feed(Simple(PetMessage::kRemoved, 0x13, {}));
    EXPECT_EQ(Book().summoned, -1);
    EXPECT_EQ(Tab().selected, -1) << "removing the selected pet leaves no selection";
}

// ---- the pets tab ----

TEST_F(PetsTest, TabButtonsSendTheirLines) {
    // The id 0x2a appears in the lines as lower-case hex followed by a '#', "2a#".
    Feed(Add(0x2a, 1, "小白"));
    Tab().SelectPet(0);
    Tab().Press(PetsTab::kRecall);
    EXPECT_TRUE(Commands().empty()) << "recall is disabled while the pet is not out";
    Tab().Press(PetsTab::kSummon);
    EXPECT_EQ(Commands(), Lines{"pet 2a# show"});
    // Pressing summon only sends the line. The buttons change over when the server's record marks
    // the pet as out.
    Feed(Pet(PetMessage::kOut, 0x2a).U8(1).Short());
    EXPECT_FALSE(Tab().Enabled(PetsTab::kSummon));
    Tab().Press(PetsTab::kRecall);
    EXPECT_EQ(Commands(), Lines{"pet 2a# hide"});

    // The blanks around the name are stripped before it is sent.
    Tab().nameBox.SetText("  阿黄 ");
    Tab().Press(PetsTab::kRename);
    EXPECT_EQ(Commands(), Lines{"pet 2a# rename 阿黄"});

    Tab().Press(PetsTab::kTame);
    ItemWnd* bag = game_->windows.Find<ItemWnd>();
    ASSERT_NE(bag, nullptr);
    EXPECT_TRUE(bag->IsVisible()) << "the bag opens for the pet";
    EXPECT_EQ(bag->petMode, 1) << "offering what a pet takes";

    // Releasing a pet asks first: the line is stored in the message box as its OK command and
    // names the pet in the question.
    Tab().Press(PetsTab::kRelease);
    MessageWnd& box = game_->windows.Get<MessageWnd>();
    EXPECT_TRUE(box.IsVisible());
    EXPECT_STREQ(box.OkCommand(), "pet 2a# free");
    EXPECT_NE(box.Text().find("你是否要放生 小白"), std::string::npos);
    EXPECT_TRUE(Commands().empty()) << "nothing goes out before the OK";
}

TEST_F(PetsTest, AllocationSendsDifferencesInItsOwnOrder) {
    Feed(Add(0x2a, 1, "a"));  // 体质 20, 精神 21, 力量 22, 耐力 23, 智力 24, 3 points
    Tab().SelectPet(0);
    EXPECT_FALSE(Tab().Enabled(PetsTab::kAllocOk));
    EXPECT_FALSE(Tab().Enabled(PetsTab::kMinus0));
    // Three presses use up all three points: the first value goes from 20 to 23 in the pending
    // copy, while the pet's own record stays as it was.
    for (int k = 0; k < 3; ++k) Tab().Press(PetsTab::kPlus0);
    EXPECT_FALSE(Tab().Enabled(PetsTab::kPlus2)) << "no points left";
    Tab().Press(PetsTab::kPlus2);
    // A disabled button changes nothing, so the third pending value is still 24. It is the last
    // attribute in the record but the third on the tab, so the two orders differ.
    EXPECT_EQ(Tab().pending[2], 24);
    // Taking one back leaves 22 and frees one point, which the next press puts on the third value,
    // making it 25.
    Tab().Press(PetsTab::kMinus0);
    Tab().Press(PetsTab::kPlus2);  // 智力
    EXPECT_TRUE(Tab().Enabled(PetsTab::kAllocOk));
    Tab().Press(PetsTab::kAllocOk);
    // The line carries differences from the record, not totals: 22 - 20 = 2 and 25 - 24 = 1. The
    // value in the tab's third place comes last here, so the order of the line is not the tab's
    // order.
    EXPECT_EQ(Commands(), Lines{"pet 2a# gift 2 0 0 0 1"});
    // No server record has changed the pet meanwhile, so cancelling goes back to its recorded 20
    // and 3 points.
    Tab().Press(PetsTab::kAllocCancel);
    EXPECT_EQ(Tab().pending[0], 20);
    EXPECT_EQ(Tab().pendingPoints, 3);
}

TEST_F(PetsTest, ListRowsSelectAndButtonsActOnThePress) {
    Feed(Add(0x11, 1, "a"));
    Feed(Add(0x12, 2, "b"));
    PersonWnd& sheet = Sheet();
    sheet.SelectTab(PersonWnd::kPetsTab);
    const int ox = sheet.x, oy = sheet.y;
    // The list starts 116 below the sheet's top and a row is 15 high, so 116 + 15 + 3 falls in the
    // second row. The right press at 118 falls in the first.
    sheet.OnLButtonDown(0, MakePackedPoint(ox + 30, oy + 116 + 15 + 3));
    EXPECT_EQ(Tab().selected, 1);
    sheet.OnRButtonDown(0, MakePackedPoint(ox + 30, oy + 118));
    EXPECT_EQ(Tab().selected, 0);
    // This point lies on the summon button. The right press before has moved the selection to the
    // first pet, so the line names 11# and not 12#.
    sheet.OnLButtonDown(0, MakePackedPoint(ox + 250, oy + 132));
    EXPECT_EQ(Commands(), Lines{"pet 11# show"}) << "the press alone sends";
    sheet.OnLButtonUp(0, MakePackedPoint(ox + 250, oy + 132));
    EXPECT_TRUE(Commands().empty()) << "the release sends nothing more";
    sheet.OnLButtonUp(0, MakePackedPoint(ox + 250, oy + 152));
    EXPECT_TRUE(Commands().empty()) << "a release alone does nothing";
}

TEST_F(PetsTest, SummonCountdownCountsDownBySeconds) {
    clock_.SetCalendar(5000);
    Feed(Add(0x11, 1, "a"));
    Feed(Add(0x12, 2, "b"));
    int m = -1, s = -1;
    // The countdown is sent for the second pet, yet it is read with the first one selected: it
    // needs some selected pet, not the one that counts.
    Feed(Simple(PetMessage::kSummonCountdown, 0x12, {125}));
    EXPECT_FALSE(Tab().GetSummonCountdown(&m, &s)) << "only with a selected pet";
    Tab().SelectPet(0);
    ASSERT_TRUE(Tab().GetSummonCountdown(&m, &s));
    EXPECT_EQ(m, 2);
    EXPECT_EQ(s, 0);
    // 125 - 70 leaves 55 s, read as 0 minutes and 55 seconds. The time left is worked out from the
    // clock at each call, so no call is needed in between.
    clock_.Advance(70000);
    ASSERT_TRUE(Tab().GetSummonCountdown(&m, &s));
    EXPECT_EQ(m, 0);
    EXPECT_EQ(s, 55);
    clock_.Advance(100000);
    // Long past the end the countdown is still reported once, as zero, and only the following call
    // says that there is none.
    EXPECT_TRUE(Tab().GetSummonCountdown(&m, &s));
    EXPECT_EQ(s, 0);
    EXPECT_FALSE(Tab().GetSummonCountdown(&m, &s)) << "run out";
}

TEST_F(PetsTest, APetPutInBeforeACountingPetLeavesItsCountdownRunning) {
    clock_.SetCalendar(5000);
    Feed(Add(0x12, 5, "b"));
    Feed(Simple(PetMessage::kSummonCountdown, 0x12, {125}));
    clock_.Advance(10000);
    // The new pet takes index 0 and pushes the counting one to index 1. The running countdown has
    // to move with its pet, or it would be lost or belong to the wrong one.
    Feed(Add(0x11, 1, "a"));  // sorts before b
    ASSERT_STREQ(Sheet().Pets().book.At(1).name, "b");
    Tab().SelectPet(0);
    int m = -1, s = -1;
    ASSERT_TRUE(Tab().GetSummonCountdown(&m, &s));
    EXPECT_EQ(m, 1) << "115 seconds left, not run out";
    // From 115 s another 60 s leave 55, so the start moment was kept and not set anew by the
    // insertion.
    clock_.Advance(60000);
    ASSERT_TRUE(Tab().GetSummonCountdown(&m, &s));
    EXPECT_EQ(s, 55);
}

// ---- the command bar ----

TEST_F(PetsTest, Message44MakesTheBarAndShowsItWhilePetsAreOut) {
    // The bar does not have to exist beforehand: the first record of message 44 creates it, and
    // Find then returns it.
    Feed(Add(0x21, 1, "a"));
    Summon(0x21);
    PetCmdWnd* bar = game_->windows.Find<PetCmdWnd>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(hero_.petCount, 1);
    Feed(Record(MessageType::kPets).U8(SummonedPetMessage::kGone).I32(0x21).Short());
    EXPECT_FALSE(bar->IsVisible());
    // The bar answers for the 20 pixels above its top edge, where the hide button stands; 21
    // pixels above is outside. The test holds even while the bar is hidden.
    EXPECT_TRUE(bar->HitTest(bar->x + 10, bar->y - 20)) << "the hide button's strip is in the bar";
    EXPECT_FALSE(bar->HitTest(bar->x + 10, bar->y - 21));
}

TEST_F(PetsTest, BarOrdersGoToTheSelectedOrEverySummonedPet) {
    Feed(Add(0x21, 1, "a"));
    Summon(0x21);
    PetCmdWnd& bar = game_->windows.Get<PetCmdWnd>();
    // Empties the log, so that the checks below see only what the orders send.
    Commands();
    bar.OrderPetsAttack();
    EXPECT_TRUE(Commands().empty()) << "no target";
    // 0 means that the bar has used the key, 1 that it goes on to others. The follow line from
    // this key is still in the log and is compared together with the wait line below.
    EXPECT_EQ(bar.OnKey(VK_F1 + 1, 0), 0) << "F2 is the follow order";
    bar.OrderPetsWait();
    EXPECT_EQ(Commands(), (Lines{"pet 21# 12 1001", "pet 21# 13 1001"}));
    EXPECT_EQ(bar.OnKey('Q', 0), 1) << "other keys go on";
    const int bx = bar.x, by = bar.y;
    // The mode buttons react to the right button only; a complete left click must neither send a
    // line nor change the mode.
    bar.OnLButtonDown(0, MakePackedPoint(bx + 220, by + 10));
    bar.OnLButtonUp(0, MakePackedPoint(bx + 220, by + 10));
    EXPECT_TRUE(Commands().empty()) << "a left click on a mode sends nothing";
    bar.OnRButtonDown(0, MakePackedPoint(bx + 220, by + 10));
    // The follow button under the mouse sends the code without the hero's number, unlike the key
    // and the order call, which append 1001.
    bar.OnRButtonDown(0, MakePackedPoint(bx + 40, by + 10));
    EXPECT_EQ(Commands(), (Lines{"pet 21# mode 1", "pet 21# 12"}));
    EXPECT_EQ(hero_.pets[0].combatMode, 1);
    EXPECT_EQ(hero_.pets[0].orderState, 2);
    // -1 means that no pet is selected and no order goes out. An index beyond the pets, such as 99
    // below, addresses every summoned pet.
    hero_.selectedPet = -1;
    bar.OrderPetsFollow();
    EXPECT_TRUE(Commands().empty());
    // This pet gets an entry but no order codes, so its follow line carries 0 where the first
    // pet's has 12.
    Feed(Record(MessageType::kPets).U8(SummonedPetMessage::kSummoned).I32(0x33).Text("二", 4).Short());
    hero_.selectedPet = 99;
    bar.OrderPetsFollow();
    EXPECT_EQ(Commands(), (Lines{"pet 21# 12 1001", "pet 33# 0 1001"}));
}

TEST_F(PetsTest, SkillSlotsCastMarkAndCoolDown) {
    Feed(Add(0x21, 1, "a"));
    Feed(Skill(0x21, 570001, true, 2));        // not an active pet skill
    Feed(Skill(0x21, 580016, true, 2, 5));     // slot 1, no target
    Feed(Skill(0x21, 581020, true, 3, 5));     // slot 2, ground target
    Summon(0x21);
    PetCmdWnd& bar = game_->windows.Get<PetCmdWnd>();
    // A slot holds the index of a skill in the pet's list, not its id. The first skill is not one
    // the bar takes, so the slots hold 1 and 2, and -1 marks an empty slot.
    EXPECT_EQ(bar.slotSkills[0], 1);
    EXPECT_EQ(bar.slotSkills[1], 2);
    EXPECT_EQ(bar.slotSkills[2], -1);
    Commands();
    const int bx = bar.x, by = bar.y;
    // The slots stand 40 pixels apart: 110 hits the first, 150 the second and 190 the third.
    bar.OnLButtonDown(0, MakePackedPoint(bx + 190, by + 10));
    EXPECT_TRUE(Commands().empty()) << "slot 3 is empty";
    // A skill without a target is sent at once, and its name is shown as a notice.
    bar.OnLButtonDown(0, MakePackedPoint(bx + 110, by + 10));
    EXPECT_EQ(Commands(), Lines{"pf5 580016"});
    EXPECT_EQ(ShownNotice(), "技");
    // A skill aimed at the ground sends nothing yet; it only puts the cursor into the mode that
    // waits for a place.
    bar.OnLButtonDown(0, MakePackedPoint(bx + 150, by + 10));
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kGroundTarget);

    // The auto-cast mark: a second right press clears it only with the flag set.
    bar.OnRButtonDown(0, MakePackedPoint(bx + 110, by + 10));
    // Without the server's flag the second press repeats the same line. Once the flag is 1 the
    // press sends 0 as the skill and drops the mark.
    bar.OnRButtonDown(0, MakePackedPoint(bx + 110, by + 10));
    EXPECT_EQ(Commands(), (Lines{"pet 21# ski 580016", "pet 21# ski 580016"}));
    Feed(Pet(PetMessage::kAutoCast, 0x21).I32(7).U8(1).Short());
    EXPECT_EQ(bar.autoCastFlag, 1);
    bar.OnRButtonDown(0, MakePackedPoint(bx + 110, by + 10));
    EXPECT_EQ(Commands(), Lines{"pet 21# ski 0"});
    EXPECT_EQ(bar.autoCastMark, 0);

    // Cooldown 8 s over a base of 5 s: the two phases.
    Feed(Pet(PetMessage::kSkillCooldown, 0).I32(580016).U8(255).I16(8).Short());
    // The block must be looked up after the record; the cooldown is already 8000, but its end
    // stays 0 until a step of the bar starts the clock.
    PetSkillBlock* b = bar.SlotBlock(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->cooldown, 8000);
    bar.Draw(nullptr);
    EXPECT_EQ(b->cooldownEnd, 0u) << "drawing starts nothing";
    BarFrames(bar, 1);
    EXPECT_EQ(b->cooldownEnd, clock_.Now() + 8000);
    int seconds = 0, frame = 0;
    // The first phase is the 3 s above the base. After 1.5 s, half of it is left: the face rounds
    // up to 2 s and shows frame 73. 2.5 s later the 5 s base phase has run for 1 s, a fifth of it,
    // which gives 5 and frame 29.
    clock_.Advance(1500);
    ASSERT_TRUE(PetCooldownFace(*b, clock_.Now(), &seconds, &frame));
    EXPECT_EQ(seconds, 2);
    EXPECT_EQ(frame, 73);
    clock_.Advance(2500);
    ASSERT_TRUE(PetCooldownFace(*b, clock_.Now(), &seconds, &frame));
    EXPECT_EQ(seconds, 5);
    EXPECT_EQ(frame, 29);
    bar.OnLButtonDown(0, MakePackedPoint(bx + 110, by + 10));
    EXPECT_TRUE(Commands().empty()) << "a slot in its cooldown sends nothing";
    // 1500 + 2500 + 4000 is exactly the 8000 of the cooldown. The next step clears it, and the
    // slot sends again.
    clock_.Advance(4000);
    BarFrames(bar, 1);
    EXPECT_EQ(b->cooldown, 0);
    bar.OnLButtonDown(0, MakePackedPoint(bx + 110, by + 10));
    EXPECT_EQ(Commands(), Lines{"pf5 580016"});
}

TEST_F(PetsTest, HideAndShowSlideTheBar) {
    Feed(Add(0x21, 1, "a"));
    Summon(0x21);
    PetCmdWnd& bar = game_->windows.Get<PetCmdWnd>();
    const int y0 = bar.y;
    // The button stands above the bar's corner, hence the negative offset. The press only starts
    // the slide; the steps below carry it out.
    bar.OnLButtonDown(0, MakePackedPoint(bar.x + 6, bar.y - 6));
    EXPECT_EQ(bar.hiding, 1);
    // Each frame of the slide draws the bar a step off its place, which it keeps.
    std::vector<int> moves;
    // The limit of 40 frames keeps the loop from running on if the bar never got hidden.
    for (int k = 0; k < 40 && bar.hidden == 0; ++k) {
        BarFrames(bar, 1);
        moves.push_back(bar.SlideMove());
    }
    EXPECT_EQ(bar.hidden, 1);
    // Every step moves 4 pixels and the last one covers the remainder, so the number of steps is
    // the height divided by 4, rounded up.
    EXPECT_EQ(moves, std::vector<int>(static_cast<size_t>(bar.height + 3) / 4, 4));
    EXPECT_EQ(bar.y, y0);
    BarFrames(bar, 1);
    EXPECT_EQ(bar.SlideMove(), 0);
    Commands();
    bar.OnLButtonDown(0, MakePackedPoint(bar.x + 40, bar.y + 10));
    bar.OnLButtonUp(0, MakePackedPoint(bar.x + 40, bar.y + 10));
    EXPECT_TRUE(Commands().empty()) << "a hidden bar takes no orders";
    // The same button brings the bar back. The 40 frames are more than the slide needs, so this
    // also shows that it stops by itself.
    bar.OnLButtonDown(0, MakePackedPoint(bar.x + 6, bar.y - 6));
    BarFrames(bar, 40);
    EXPECT_EQ(bar.hidden, 0);
    EXPECT_EQ(bar.y, y0);
}

// Drawing only reads: two draws of one frame put the same pixels and leave the slide,
// the marker's animation and the cooldowns as the frame's step left them.
TEST_F(PetsTest, TheBarAndTheAptitudeWindowDrawTheSameTwiceInAFrame) {
    Feed(Add(0x21, 1, "a"));
    Feed(Skill(0x21, 580016, true, 2, 5));
    Summon(0x21);
    hero_.selectedPet = 0;
    PetCmdWnd& bar = game_->windows.Get<PetCmdWnd>();
    PetQualityWnd& q = game_->windows.Get<PetQualityWnd>();
    // The window is filled by hand with the first pet's record, so that both windows have
    // something to draw.
    q.Fill(&Book().At(0));
    Feed(Pet(PetMessage::kSkillCooldown, 0).I32(580016).U8(255).I16(3).Short());
    PetSkillBlock* b = bar.SlotBlock(0);
    ASSERT_NE(b, nullptr);
    // Starts the slide, so that there is movement a second drawing could wrongly push on.
    bar.OnLButtonDown(0, MakePackedPoint(bar.x + 6, bar.y - 6));
    ASSERT_EQ(bar.hiding, 1);
    // Each drawing gets a fresh canvas; a difference can then come only from the window's own
    // state.
    auto pixels = [&](GameWindowBase& w) {
        WCanvas canvas(800, 600);
        w.DrawAt(&canvas, 0, 0);
        const uint16_t* p = canvas.Pixels();
        return std::vector<uint16_t>(p, p + 800 * 600);
    };
    std::vector<int32_t> counters;
    for (int frame = 0; frame < 6; ++frame) {
        bar.StepFrame(clock_.Now());
        q.StepFrame(clock_.Now());
        // Read after the step and before the drawings, so these values are what drawing must leave
        // alone.
        const int32_t counter = bar.frameCounter, y = bar.y, move = bar.SlideMove();
        const uint32_t end = b->cooldownEnd;
        for (GameWindowBase* w : {static_cast<GameWindowBase*>(&bar), static_cast<GameWindowBase*>(&q)}) {
            const std::vector<uint16_t> first = pixels(*w);
            EXPECT_EQ(pixels(*w), first) << "frame " << frame;
        }
        EXPECT_EQ(bar.frameCounter, counter);
        EXPECT_EQ(bar.y, y);
        EXPECT_EQ(bar.SlideMove(), move);
        EXPECT_EQ(b->cooldownEnd, end);
        counters.push_back(counter);
        clock_.Advance(33);
    }
    // The marker moves once a frame, the cooldown started at the first frame's step.
    EXPECT_EQ(counters[0], 1);
    // Neighbouring frames must differ, which shows that the step does move the marker; otherwise
    // unchanged counters above would prove nothing.
    for (size_t k = 1; k < counters.size(); ++k) EXPECT_NE(counters[k], counters[k - 1]) << k;
    EXPECT_EQ(b->cooldownEnd, 100000u + 3000u);
    // It ends at the first step at or past its end.
    clock_.Set(100000 + 2999);
    // One millisecond before the end the block still holds the full 3000: the value is not counted
    // down, it is set to 0 when the end time is reached.
    bar.StepFrame(clock_.Now());
    EXPECT_EQ(b->cooldown, 3000);
    clock_.Set(100000 + 3000);
    bar.StepFrame(clock_.Now());
    EXPECT_EQ(b->cooldown, 0);
}

TEST_F(PetsTest, TheBarStaysWhileTheSkillBarSlidesAway) {
    Feed(Add(0x21, 1, "a"));
    Summon(0x21);
    PetCmdWnd& bar = game_->windows.Get<PetCmdWnd>();
    const int y0 = bar.y;
    // While the skill bar is sliding the press is ignored, not remembered: 40 frames later the pet
    // bar has neither moved nor begun to hide.
    game_->frame.skillBar.hiding = 1;
    bar.OnLButtonDown(0, MakePackedPoint(bar.x + 6, bar.y - 6));
    BarFrames(bar, 40);
    EXPECT_EQ(bar.hiding, 0);
    EXPECT_EQ(bar.hidden, 0);
    EXPECT_EQ(bar.y, y0);
    game_->frame.skillBar.hiding = 0;
    bar.OnLButtonDown(0, MakePackedPoint(bar.x + 6, bar.y - 6));
    BarFrames(bar, 40);
    ASSERT_EQ(bar.hidden, 1);
    const int yHidden = bar.y;
    // Hidden, the show button waits for the skill bar as well.
    game_->frame.skillBar.hiding = 1;
    // The press is refused in this direction too, so the bar stays hidden at its place until the
    // skill bar has come to rest.
    bar.OnLButtonDown(0, MakePackedPoint(bar.x + 6, bar.y - 6));
    BarFrames(bar, 40);
    EXPECT_EQ(bar.hidden, 1);
    EXPECT_EQ(bar.y, yHidden);
    game_->frame.skillBar.hiding = 0;
    bar.OnLButtonDown(0, MakePackedPoint(bar.x + 6, bar.y - 6));
    BarFrames(bar, 40);
    EXPECT_EQ(bar.hidden, 0);
    EXPECT_EQ(bar.y, y0);
}

// A skill that needs a target goes only to a live target the hero may attack: a monster,
// or a player outside the peaceful attack modes 0 and 1.
TEST_F(PetsTest, TargetedSkillsGoOnlyToAttackableTargets) {
    Feed(Add(0x21, 1, "a"));
    // Kind 1 is the skill that needs a target, unlike the kinds 2 and 3 in the slot test.
    Feed(Skill(0x21, 580017, true, 1, 5));
    Summon(0x21);
    PetCmdWnd& bar = game_->windows.Get<PetCmdWnd>();
    ASSERT_EQ(bar.slotSkills[0], 0);
    // Takes a place from the shared person table and fills in just what the attack check and the
    // line need: the id, the kind, and a player's own number.
    auto live = [](int32_t id, uint8_t player, int32_t number) {
        Person* p = TakeFreePersonSlot();
        p->id = id;
        p->iFlag = kPersonOther;
        p->is_player = player;
        p->real_id = number;
        return p;
    };
    Person* monster = live(0x3002, 0, 0);
    Person* player = live(0x3003, 1, 5003);
    Person* dead = live(0x3004, 0, 0);
    dead->if_die = 1;
    struct Case {
        Person* target;
        int32_t pkMode;
        Lines sent;
    };
    // A monster is named by its hex id, "3002#", a player by the plain decimal number 5003. The
    // dead monster is refused even in mode 2, which allows players.
    const Case cases[] = {
        {monster, 0, {"pf5 580017 3002#"}}, {player, 0, {}}, {player, 1, {}},
        {player, 2, {"pf5 580017 5003"}},   {dead, 2, {}},
    };
    Commands();
    for (const Case& c : cases) {
        hero_.pkMode = c.pkMode;
        SelectedTarget = PersonRef::To(c.target);
        bar.OnLButtonDown(0, MakePackedPoint(bar.x + 110, bar.y + 10));
        EXPECT_EQ(Commands(), c.sent) << c.target->id << " in mode " << c.pkMode;
        EXPECT_EQ(game_->cursor.Mode(), CursorMode::kNormal) << "a refused target leaves the cursor alone";
    }
    SelectedTarget.Clear();
    // The persons sit in a table that outlives the test, so they are taken out of view again.
    for (Person* p : {monster, player, dead}) RemovePersonFromView(p);
}

// The bar stands above the skill bar, and lower while the skill bar is slid away.
TEST_F(PetsTest, TheBarSitsLowerWhileTheSkillBarIsSlidAway) {
    Feed(Add(0x21, 1, "a"));
    Summon(0x21);
    PetCmdWnd& bar = game_->windows.Get<PetCmdWnd>();
    EXPECT_EQ(bar.y, 502);
    // The bar has to go and come back, because its height on the screen is worked out when it is
    // shown: 547 with the skill bar away, 45 lower than the usual 502.
    Feed(Record(MessageType::kPets).U8(SummonedPetMessage::kGone).I32(0x21).Short());
    game_->frame.skillBar.state = 0;
    Summon(0x21);
    ASSERT_TRUE(bar.IsVisible());
    EXPECT_EQ(bar.y, 547);
    EXPECT_TRUE(bar.HitTest(bar.x + 6, 547 - 6)) << "its hide button";
    Commands();
    bar.OnRButtonDown(0, MakePackedPoint(bar.x + 220, 547 + 10));
    EXPECT_EQ(Commands(), Lines{"pet 21# mode 1"}) << "its buttons are where it is drawn";
    // A reset must arrive at the lowered place as well and not fall back to 502.
    bar.Reset(0);
    EXPECT_EQ(bar.y, 547);
    game_->frame.skillBar.state = 1;
    bar.Show(true);
    EXPECT_EQ(bar.y, 502);
}

// ---- the pets tab's figure and feeding ----

TEST_F(PetsTest, TheTabDrawsTheSelectedPetsFigureAndTurnsIt) {
    if (!std::filesystem::exists("char/99.dat")) GTEST_SKIP() << "no sample game";
    Feed(Add(0x4e21, 1, "小白"));  // figure 7001
    PersonWnd& sheet = Sheet();
    sheet.Show(true);
    sheet.SelectTab(PersonWnd::kPetsTab);
    WCanvas none(800, 600), shown(800, 600);
    // Drawn before any pet is selected, as the picture to compare with: whatever differs later in
    // this rectangle is the figure.
    sheet.Draw(&none);
    const int ox = sheet.x, oy = sheet.y;
    sheet.OnLButtonDown(0, MakePackedPoint(ox + 30, oy + 118));
    ASSERT_EQ(Tab().selected, 0);
    // The preview person holds the pet's figure number in its hair field.
    EXPECT_EQ(Tab().preview->hair, 7001);
    sheet.Draw(&shown);
    // The figure stands on its feet at (165, 205): its pixels are in the stage above them.
    int changed = 0;
    for (int y = oy + 150; y < oy + 206; ++y)
        for (int x = ox + 135; x < ox + 196; ++x) changed += none.GetPixel(x, y) != shown.GetPixel(x, y);
    EXPECT_GT(changed, 200);
    // The arrows turn it; an update of the pet keeps its direction.
    sheet.OnLButtonDown(0, MakePackedPoint(ox + 125, oy + 118));
    // One press of this arrow turns the figure from direction 0 to 1. The other one, pressed
    // twice, goes from 1 through 0 to 7, so the directions wrap around.
    sheet.OnLButtonUp(0, MakePackedPoint(ox + 125, oy + 118));
    EXPECT_EQ(Tab().preview->cur_dir, 1);
    for (int k = 0; k < 2; ++k) {
        sheet.OnLButtonDown(0, MakePackedPoint(ox + 150, oy + 118));
        sheet.OnLButtonUp(0, MakePackedPoint(ox + 150, oy + 118));
    }
    EXPECT_EQ(Tab().preview->cur_dir, 7);
    // The same record again is an update of the selected pet. It refreshes the preview, which must
    // not fall back to direction 0.
    Feed(Add(0x4e21, 1, "小白"));
    EXPECT_EQ(Tab().preview->cur_dir, 7);
    Tab().SelectPet(-1);
    WCanvas cleared(800, 600);
    sheet.Draw(&cleared);
    changed = 0;
    for (int y = oy + 150; y < oy + 206; ++y)
        for (int x = ox + 135; x < ox + 196; ++x) changed += none.GetPixel(x, y) != cleared.GetPixel(x, y);
    EXPECT_EQ(changed, 0) << "no figure without a selected pet";
}

// A carried food, drug or toy dropped on the figure is given to the selected pet.
TEST_F(PetsTest, AnItemDroppedOnTheFigureFeedsTheSelectedPet) {
    Feed(Add(0x4e21, 1, "小白"));
    PersonWnd& sheet = Sheet();
    sheet.Show(true);
    sheet.SelectTab(PersonWnd::kPetsTab);
    Tab().SelectPet(0);
    ASSERT_NE(game_->bag, nullptr);
    struct Case {
        int8_t type;
        Lines sent;
    };
    // Types 9, 10, 11 and 26 are accepted by the figure, 12 and 1 are not. The line names the item
    // first and then the pet, both in hex.
    const Case cases[] = {{9, {"use 138b# pet 4e21#"}}, {10, {"use 138b# pet 4e21#"}}, {11, {"use 138b# pet 4e21#"}},
                          {26, {"use 138b# pet 4e21#"}}, {12, {}}, {1, {}}};
    Commands();
    for (const Case& c : cases) {
        // The slot is filled and picked up anew for every case, since a successful drop ends the
        // carrying.
        game_->bag->slots[3].itemId = 0x138b;
        game_->bag->slots[3].type = c.type;
        game_->bag->carriedSlot = 3;
        game_->cursor.SetMode(CursorMode::kCarryItem);
        // The press counts as handled even when the item is refused; the difference is that a
        // refused item stays on the cursor.
        EXPECT_EQ(sheet.OnLButtonDown(0, MakePackedPoint(sheet.x + 160, sheet.y + 180)), 1);
        EXPECT_EQ(Commands(), c.sent) << int(c.type);
        EXPECT_EQ(game_->cursor.Mode(), c.sent.empty() ? CursorMode::kCarryItem : CursorMode::kNormal);
    }
}

// ---- the pet panel of another player's pet ----

// Whether every white pixel of a text drawn alone at (x, y) is white on the canvas too.
bool ShowsText(WCanvas& canvas, int x, int y, const char* text) {
    // The text is drawn alone on an empty canvas to learn which pixels it needs. Only these are
    // looked up on the real picture, so the panel's background does not matter.
    WCanvas alone(800, 600);
    DrawColorText12(&alone, *g_AppFonts, x, y, text, 0xFFFFFF, 0, false);
    int white = 0;
    for (int py = y; py < y + 14; ++py)
        for (int px = x; px < x + 12 * static_cast<int>(std::strlen(text)); ++px) {
            // Only pure white counts, which leaves out anything else that drawing may have put
            // around the glyphs. The 12 pixels per byte are a generous width for the search.
            if (alone.GetPixel(px, py) != 0xFFFF) continue;
            ++white;
            if (canvas.GetPixel(px, py) != 0xFFFF) return false;
        }
    // A text that drew no white pixel at all would pass the loop unnoticed, so it is reported as
    // not shown.
    return white > 0;
}

// A trade partner's pet asked for: its aptitudes show the aptitude window, and the panel
// beside it shows the pet's values and its figure; hidden, it forgets the pet.
TEST_F(PetsTest, ThePanelShowsATradePartnersPetWithItsFigure) {
    AppFonts fonts;
    if (!std::filesystem::exists("char/99.dat") || !fonts.Create(false)) GTEST_SKIP() << "no sample game";
    g_AppFonts = &fonts;
    ExchangeWnd& trade = game_->windows.Get<ExchangeWnd>();
    trade.Show(true);
    // 85 is 0x55 and the only pet in the list, so its values go to record 10, the first of the
    // partner's range.
    game_->stores.trade.ReadPartnerPets("|85|客宠");
    trade.partnerPetList.AddRow("客宠");
    Record other = Pet(PetMessage::kOtherPet, 0x55);
    for (int k = 0; k < 13; ++k) other.I32(30 + k);  // level, HP, HP max, MP, MP max, the ranges
    other.I32(60);                                    // dodge
    // The critical rate of 70 appears on the panel as "0.70 %", since it is counted in hundredths
    // of a percent.
    for (int k = 0; k < 10; ++k) other.I32(70 + k);   // critical rate .. next experience
    other.I32(7001);                                  // figure
    Feed(other.U8(0).Text("客宠", 19).Short());
    EXPECT_EQ(game_->windows.Find<PetExchangeWnd>(), nullptr) << "made on first use";
    // The pet's values alone do not make the panel. The aptitudes do, because they bring up the
    // aptitude window beside which it stands.
    Feed(Simple(PetMessage::kOtherAptitudes, 0x55, {1, 2, 3, 4, 5, 6, 7, 8}));
    PetExchangeWnd* panel = game_->windows.Find<PetExchangeWnd>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_EQ(panel->x, 330);
    EXPECT_EQ(panel->y, 100);
    EXPECT_EQ(panel->record, &Book().At(10));
    // The panel borrows the preview owned by the pets tab, so it depends on the tab for as long as
    // it shows a figure.
    ASSERT_EQ(panel->preview, Tab().otherPreview.get());
    EXPECT_EQ(panel->preview->hair, 7001);

    WCanvas shown(800, 600), empty(800, 600);
    panel->Draw(&shown);
    const int x = panel->x, y = panel->y;
    struct Line {
        int wx, wy;
        const char* text;
    };
    // Every number is unique in the record sent above, from the HP 31 / 32 to the experience 78 /
    // 79, so a line showing the wrong field cannot match.
    const Line lines[] = {{22, 62, "生命"},     {82, 62, "31 / 32"},    {82, 81, "33 / 34"},     {22, 100, "物理"},
                          {82, 100, "35 - 36"}, {82, 157, "41 - 42"},   {22, 176, "躲闪"},       {82, 176, "60"},
                          {82, 195, "0.70 %"},  {26, 223, "等级:30"},   {26, 247, "精神:72"},    {26, 271, "耐力:74"},
                          {26, 295, "点数:76"}, {136, 223, "体质:71"},  {136, 247, "力量:73"},   {136, 271, "敏捷:75"},
                          {136, 295, "忠诚:77"}, {21, 319, "经验78 / 79"}};
    for (const Line& l : lines) EXPECT_TRUE(ShowsText(shown, x + l.wx, y + l.wy, l.text)) << l.text;
    EXPECT_FALSE(ShowsText(shown, x + 136, y + 271, "智力:75")) << "the panel's own label";

    // Input: a left press is left to the screen, a move keeps a held cursor mode, keys stay.
    EXPECT_EQ(panel->OnLButtonDown(0, MakePackedPoint(x + 10, y + 10)), 0);
    // Two kinds of cursor mode are tried: a dragged skill survives a move over the panel, while
    // the pick-up mode is cancelled, which the counter records.
    game_->cursor.SetMode(CursorMode::kDragSkill);
    const int cancels = game_->cursor.cancelCount;
    EXPECT_EQ(panel->OnMouseMove(0, MakePackedPoint(x + 10, y + 10)), 1);
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kDragSkill);
    EXPECT_EQ(game_->cursor.cancelCount, cancels);
    game_->cursor.SetMode(CursorMode::kPickUp);
    panel->OnMouseMove(0, MakePackedPoint(x + 10, y + 10));
    EXPECT_EQ(game_->cursor.cancelCount, cancels + 1) << "a free mode is left";
    EXPECT_EQ(panel->OnKey('A', 0), 1);

    // A right press hides it; shown again without a pet it draws its frame only.
    EXPECT_EQ(panel->OnRButtonDown(0, MakePackedPoint(x + 10, y + 10)), 1);
    // Hiding also drops the record, which is why the panel shown again has none and the two
    // pictures differ by the texts and the figure.
    EXPECT_FALSE(panel->IsVisible());
    panel->Show(true);
    EXPECT_EQ(panel->record, nullptr);
    panel->Draw(&empty);
    EXPECT_FALSE(ShowsText(empty, x + 22, y + 62, "生命"));
    int figure = 0;
    // This rectangle surrounds the place where the figure stood, and the frame is the same in both
    // pictures.
    for (int py = y + 100; py < y + 156; ++py)
        for (int px = x + 163; px < x + 224; ++px) figure += shown.GetPixel(px, py) != empty.GetPixel(px, py);
    EXPECT_GT(figure, 200) << "the figure stood on its feet at (193, 155)";
    g_AppFonts = nullptr;
}

// A shop's pet is shown again as soon as its skills arrive, while the aptitude window is up.
TEST_F(PetsTest, AShopsPetReachesThePanelWithItsSkills) {
    ShopWnd& shop = game_->windows.Get<ShopWnd>();
    ShopSells(2);
    // Row 1 of the shop gives record 20 + 1 = 21, which the panel and the aptitude window must
    // both point at in the end.
    shop.selectedPet = 1;
    shop.Show(true);
    Record other = Pet(PetMessage::kOtherPet, 0x66);
    for (int k = 0; k < 25; ++k) other.I32(10 + k);
    Feed(other.U8(0).Text("店宠", 19).Short());
    // The skills alone are not enough: as long as no aptitude window is up, they are stored
    // without making the panel.
    Feed(Simple(PetMessage::kOtherSkills, 0x66, {580016, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(game_->windows.Find<PetExchangeWnd>(), nullptr) << "not without the aptitude window";
    Feed(Simple(PetMessage::kOtherAptitudes, 0x66, {1, 2, 3, 4, 5, 6, 7, 8}));
    PetExchangeWnd* panel = game_->windows.Find<PetExchangeWnd>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->record, &Book().At(21));
    panel->Show(false);
    // Only the panel was hidden and the aptitude window is still up, so new skills bring the panel
    // back with the same record.
    Feed(Simple(PetMessage::kOtherSkills, 0x66, {580017, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_EQ(panel->record, &Book().At(21));
    EXPECT_EQ(game_->windows.Get<PetQualityWnd>().record, &Book().At(21));
}

// ---- the aptitude window ----

TEST_F(PetsTest, AptitudeWindowShowsTheSelectedPetAndAsksForDescriptions) {
    Feed(Add(0x21, 1, "a"));
    // The values run from 11 to 18 in the record's order, so the HP aptitude, the seventh, reads
    // 17 and the lifespan 18.
    Feed(Simple(PetMessage::kAptitudes, 0x21, {11, 12, 13, 14, 15, 16, 17, 18}));
    for (int k = 0; k < 7; ++k) Feed(Skill(0x21, 580016 + k, true));
    Tab().SelectPet(0);
    Tab().Press(PetsTab::kAptitudes);
    PetQualityWnd& q = game_->windows.Get<PetQualityWnd>();
    ASSERT_TRUE(q.IsVisible());
    EXPECT_EQ(q.attack, 11);
    EXPECT_EQ(q.magicAttack, 13);
    EXPECT_EQ(q.hp, 17);
    EXPECT_EQ(q.lifespan, 18);
    EXPECT_NE(q.icons[6], nullptr);
    EXPECT_EQ(q.icons[7], nullptr);
    // The cells start at (21, 258) and are 44 by 38 apart, five to a row. Column 2 of row 1 is
    // therefore cell 5 + 2 = 7.
    EXPECT_EQ(PetQualityWnd::CellAt(21 + 44 * 2 + 3, 258 + 38 + 3), 7);
    EXPECT_EQ(PetQualityWnd::CellAt(21 + 40, 260), -1) << "between cells";
    Commands();
    // Seven skills fill the cells 0 to 6, so this one is inside the grid but empty, and no
    // description is asked for.
    q.OnMouseMove(0, MakePackedPoint(q.x + 21 + 44 * 2 + 3, q.y + 258 + 38 + 3));
    EXPECT_TRUE(Commands().empty()) << "the eighth cell holds no skill";
    const PackedPoint first = MakePackedPoint(q.x + 25, q.y + 262);
    // The second move over the same skill must not ask again, since the mouse sends many moves
    // while it rests on a cell.
    q.OnMouseMove(0, first);
    q.OnMouseMove(0, first);
    EXPECT_EQ(Commands(), Lines{"desc pf 580016"}) << "asked once";
    clock_.Advance(11000);
    q.OnMouseMove(0, first);
    EXPECT_EQ(Commands(), Lines{"desc pf 580016"}) << "asked again after 10 s";
    // The button that opened the window closes it again.
    Tab().Press(PetsTab::kAptitudes);
    EXPECT_FALSE(q.IsVisible());
}

// ---- catching ----

TEST_F(PetsTest, CatchingPhasesAndVerdicts) {
    CatchPetWnd& w = game_->windows.Get<CatchPetWnd>();
    w.Show(true);
    // The phases advance by drawn frames and not by the clock: 23 drawings lead to the catching
    // phase, and the next one settles the attempt.
    for (int k = 0; k < 23; ++k) w.Draw(nullptr);
    EXPECT_EQ(w.phase, CatchPetWnd::kCatching);
    w.Draw(nullptr);
    EXPECT_FALSE(w.IsVisible()) << "no item and no target: the catch fails";
    EXPECT_EQ(ShownNotice(), "捕抓失败！");
    EXPECT_TRUE(Commands().empty());

    // A verdict arriving later still sets the fields; a shown window keeps it 3 s.
    w.Show(true);
    // A press inside the catch area ends the attempt early and goes straight to the verdict.
    w.OnLButtonDown(0, MakePackedPoint(w.x + 50, w.y + 60));
    EXPECT_EQ(w.phase, CatchPetWnd::kVerdict);
    w.Show(true);
    // The state of a window waiting for its answer is set by hand, so the record can be tested
    // without a real catch.
    w.phase = CatchPetWnd::kVerdict;
    w.waiting = 1;
    Feed(Record(MessageType::kPetSheet).U8(PetMessage::kCatchVerdict).U8(1).Short());
    EXPECT_EQ(w.verdict, 1);
    EXPECT_EQ(w.waiting, 0);
    w.OnLButtonDown(0, MakePackedPoint(w.x + 50, w.y + 60));
    EXPECT_EQ(w.phase, CatchPetWnd::kVerdict) << "the catch area does nothing during the verdict";
    // The clock has stood still since the verdict arrived, so 2999 ms is the last moment the
    // window stays and 3000 the first at which it closes.
    clock_.Advance(2999);
    w.Draw(nullptr);
    EXPECT_TRUE(w.IsVisible());
    clock_.Advance(1);
    w.Draw(nullptr);
    EXPECT_FALSE(w.IsVisible());
    // Just the 3 header bytes. The earlier verdict of 1 must remain instead of some byte from
    // behind the record.
    Feed(Record(MessageType::kPetSheet).U8(PetMessage::kCatchVerdict).Short());
    EXPECT_EQ(w.verdict, 1) << "a verdict without its byte is refused";
    w.Show(true);
    w.OnRButtonDown(0, MakePackedPoint(w.x, w.y));
    EXPECT_FALSE(w.IsVisible());
}

// ---- a bounded random run ----

TEST_F(PetsTest, RandomPetMessagesStayInBounds) {
    ExchangeWnd& trade = game_->windows.Get<ExchangeWnd>();
    game_->stores.trade.ReadPartnerPets("|1|a|2|b|3|c");
    ShopWnd& shop = game_->windows.Get<ShopWnd>();
    // A fixed seed makes the run the same each time, so a failing round can be repeated.
    win::srand(161);
    Bytes buffer(300);
    for (int round = 0; round < 4000; ++round) {
        // Show is called only on a change, as showing the trade has side effects of its own. The
        // periods 3 and 5 bring all four combinations of the two windows.
        if (trade.IsVisible() != (round % 3 == 0)) trade.Show(round % 3 == 0);
        if (shop.IsVisible() != (round % 5 == 0)) shop.Show(round % 5 == 0);
        ShopSells(win::rand() % 12);
        // The choice runs from -1 to 11 independently of the number of pets on sale, so it often
        // points at a row that is not there.
        shop.selectedPet = win::rand() % 13 - 1;
        const size_t length = static_cast<size_t>(win::rand() % 200);
        for (uint8_t& b : buffer) b = static_cast<uint8_t>(win::rand());
        // The length byte agrees with the size handed over, but the length is random for the
        // sub-type, so many records end in the middle of a field.
        buffer[0] = static_cast<uint8_t>(length);
        buffer[1] = round % 7 == 0 ? 44 : 161;
        // Sub-types from 0 to 32 cover the known ones and some that may have no meaning.
        buffer[2] = static_cast<uint8_t>(win::rand() % 33);
        // Ids from a small set, so that records meet known pets.
        buffer[3] = static_cast<uint8_t>(win::rand() % 4);
        // With the upper bytes 0 the id is between 0 and 3, so pets are added, changed and removed
        // again, and the id 0 turns up as well.
        buffer[4] = buffer[5] = buffer[6] = 0;
        RouteServerMessage(buffer.data(), length < buffer.size() ? length + 1 : buffer.size());
        if (round % 50 == 0) {
            Tab().SelectPet(win::rand() % 12 - 1);
            // The windows exist only if some record has made them, hence Find and not Get.
            if (PetCmdWnd* bar = game_->windows.Find<PetCmdWnd>()) bar->StepFrame(clock_.Now()), bar->Draw(nullptr);
            if (PetQualityWnd* q = game_->windows.Find<PetQualityWnd>()) q->StepFrame(clock_.Now()), q->Draw(nullptr);
        }
        // The rules of the book that must survive every record: at most ten own pets, a summoned
        // index of -1 to 9, and no empty record among the counted ones.
        ASSERT_LE(Book().OwnCount(), 10);
        ASSERT_GE(Book().summoned, -1);
        ASSERT_LT(Book().summoned, 10);
        for (int i = 0; i < Book().OwnCount(); ++i) ASSERT_NE(Book().At(i).id, 0);
    }
}

// ---- pictures ----

TEST_F(PetsTest, PicturesOfTheTabTheBarAndTheAptitudeWindow) {
    if (!std::filesystem::exists("menu/petcmd.dat")) GTEST_SKIP() << "no sample game";
    const std::string shot = ShotPath("pets_windows.bmp");
    WFile::OpenDataFile("menu/share.dat");
    WFile::OpenDataFile("menu/pic.dat");
    AppFonts fonts;
    if (fonts.Create(false)) g_AppFonts = &fonts;

    // The first pet gets base 12 and the second base 8 with a mark, so the two rows and their
    // values look different in the picture.
    Feed(Add(0x4e21, 1, "小白", 12, 0));
    Feed(Add(0x4e22, 2, "阿黄", 8, 1));
    Feed(Simple(PetMessage::kAptitudes, 0x4e21, {1250, 1180, 1100, 1050, 1300, 0, 1400, 5000}));
    Feed(Simple(PetMessage::kAttack, 0x4e21, {30, 48, 40}));
    Feed(Simple(PetMessage::kHitAndDodge, 0x4e21, {95, 40}));
    Feed(Skill(0x4e21, 580016, true, 2, 5, 0, "撕咬"));
    Feed(Skill(0x4e21, 580017, true, 1, 8, 0, "冰刺"));
    Feed(Skill(0x4e21, 581020, true, 3, 12, 0, "地裂"));
    Summon(0x4e21);
    // The second skill cools down for 6 s of its 8 s base, so the picture shows one slot under its
    // cooldown and the others free.
    Feed(Pet(PetMessage::kSkillCooldown, 0).I32(580017).U8(255).I16(6).Short());

    PersonWnd& sheet = Sheet();
    sheet.Show(true);
    sheet.x = 20;
    sheet.y = 40;
    sheet.SelectTab(PersonWnd::kPetsTab);
    Tab().SelectPet(0);
    // One point is placed but not confirmed, so the picture shows the allocation with its buttons
    // in use.
    Tab().Press(PetsTab::kPlus0);
    Tab().Press(PetsTab::kAptitudes);
    PetQualityWnd& q = game_->windows.Get<PetQualityWnd>();
    q.x = 340;
    q.y = 40;
    PetCmdWnd& bar = game_->windows.Get<PetCmdWnd>();
    bar.StepFrame(clock_.Now());  // the cooldown clock starts
    clock_.Advance(2000);
    bar.StepFrame(clock_.Now());
    // Drawing moves nothing on, so each window needs its step before it is drawn.
    q.StepFrame(clock_.Now());

    WCanvas canvas(800, 600);
    bar.Draw(&canvas);
    q.Draw(&canvas);
    sheet.Draw(&canvas);
    // The clear colour doubles as the marker for untouched pixels: the aptitude window is found
    // below by its corner no longer having it.
    canvas.Clear(0x2104);
    EXPECT_TRUE(canvas.SaveBMP(shot.c_str(), true));
    // The first skill's icon in the bar's first skill slot, the aptitude window's frame.
    const uint16_t iconRed = static_cast<uint16_t>(((200 >> 3) << 11) | ((80 >> 2) << 5) | (60 >> 3));
    // The colour looked for is (200, 80, 60) packed into 16 bits. One matching pixel inside the
    // slot is enough, as the place within the icon does not matter.
    bool found = false;
    for (int y = bar.y + 4; y < bar.y + 30 && !found; ++y)
        for (int x = bar.x + 112; x < bar.x + 140 && !found; ++x) found = canvas.GetPixel(x, y) == iconRed;
    EXPECT_TRUE(found) << "skill icon in slot 1";
    EXPECT_NE(canvas.GetPixel(q.x + 5, q.y + 5), 0x2104) << "the aptitude window's background";
    // Every button of the tab stands inside a panel of its background: the panel's face
    // (30, 26, 22) lies just right of and below each.
    const uint16_t face = static_cast<uint16_t>(((30 >> 3) << 11) | ((26 >> 2) << 5) | (22 >> 3));
    // One pixel is taken right of each button at half its height, and one below it at half its
    // width. A button reaching over its panel's edge would meet another colour there.
    for (const PetsTab::ButtonPlace& b : PetsTab::kButtons) {
        EXPECT_EQ(canvas.GetPixel(sheet.x + b.x + b.w + 1, sheet.y + b.y + b.h / 2), face) << b.caption;
        EXPECT_EQ(canvas.GetPixel(sheet.x + b.x + b.w / 2, sheet.y + b.y + b.h + 1), face) << b.caption;
    }

    g_AppFonts = nullptr;
    WFile::CloseDataFile("menu/pic.dat");
    WFile::CloseDataFile("menu/share.dat");
}

// The cooldown over a bar slot is the HUD's freeze picture of its frame, in front of the
// icon: between two moments the slot changes exactly where the two freeze frames differ.
TEST_F(PetsTest, ACoolingSlotShowsTheFreezeFrameOfItsProgress) {
    Feed(Add(0x21, 1, "a"));
    Feed(Skill(0x21, 580016, true, 2, 5));
    Summon(0x21);
    PetCmdWnd& bar = game_->windows.Get<PetCmdWnd>();
    // Makes sure that the skill really is in the first slot, since everything below looks at that
    // place.
    ASSERT_EQ(bar.slotSkills[0], 0);
    const TcaAnimation& freeze = game_->hud.freeze;
    ASSERT_GT(freeze.frameCount, 100);
    Feed(Pet(PetMessage::kSkillCooldown, 0).I32(580016).U8(255).I16(8).Short());
    // The 8 s run from this moment; the pictures are then taken without another step, which works
    // because the frame follows from the time given by the clock.
    bar.StepFrame(clock_.Now());  // the cooldown clock starts
    const int cx = bar.x + 108, cy = bar.y;
    // Moves the clock on and returns the whole picture of the bar on a black canvas, so two calls
    // differ only by the time passed.
    auto slot = [&](int advance) {
        clock_.Advance(advance);
        WCanvas canvas(800, 600);
        canvas.Clear(0);
        canvas.EndFrame();
        bar.Draw(&canvas);
        return std::vector<uint16_t>(canvas.Pixels(), canvas.Pixels() + 800 * 600);
    };
    // Draws one frame of the freeze animation by itself at the slot's place, on black, for
    // comparison.
    auto frameAlone = [&](int frame) {
        WBitmap b;
        b.Create(800, 600);
        b.Clear(0);
        FrameSprite* f = freeze.Frame(frame);
        if (f != nullptr) {
            f->SetUserData(255);
            b.DrawObject(f, cx, cy, kDrawAlpha);
        }
        return std::vector<uint16_t>(b.Pixels(), b.Pixels() + 800 * 600);
    };
    // The calls are made from left to right, so the second picture is at 1500 + 2500 = 4000 ms.
    // These are the moments at which the slot test expects the frames 73 and 29.
    const std::vector<uint16_t> at73 = slot(1500), at29 = slot(2500);
    const std::vector<uint16_t> f73 = frameAlone(73), f29 = frameAlone(29);
    int agree = 0, compared = 0, changed = 0;
    for (int y = cy; y < cy + 32; ++y)
        for (int x = cx; x < cx + 32; ++x) {
            // The digits of the remaining seconds also change between the pictures, so their area
            // is left out. That takes 24 by 22 pixels and leaves 1024 - 528 = 496 to compare.
            if (x - cx >= 8 && y - cy >= 6 && y - cy < 28) continue;  // the seconds
            const size_t i = static_cast<size_t>(y) * 800 + x;
            const bool want = f73[i] != f29[i];
            changed += want;
            // A pixel agrees if it changed in the slot just when it differs between the two
            // frames. The colours themselves are not compared, because the icon lies underneath.
            agree += want == (at73[i] != at29[i]);
            ++compared;
        }
    // If the two frames were alike, agreement would mean little; this asks for enough real
    // differences.
    EXPECT_GT(changed, 20);
    // 95 % of 496 pixels means at least 472. The rest leaves room for pixels where blending with
    // the icon hides or rounds away a small difference.
    EXPECT_GE(agree * 100, compared * 95) << agree << " of " << compared;
}
