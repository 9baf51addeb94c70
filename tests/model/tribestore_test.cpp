// The tribe store's skills and wars: what the skill, research and war records leave in it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/textconv.h"
#include "model/tribestore.h"

namespace {

// Applies skill, research, war, list, star and candidate records to a TribeStore and checks the
// rows they leave. The parts differ in what they do with a row they have no room for: the skills
// drop it, the war list overwrites its last row, and the join list and the election refuse it. The
// wars also depend on a mode, which is set before their rows are applied. The revision shows
// whether a record changed anything, and Clear brings the parts tested here back to their start.
TribeSkillRecord Skill(int32_t id, int16_t level, int32_t progress, const char* name) {
    TribeSkillRecord s;
    s.id = id;
    s.level = level;
    s.progress = progress;
    std::strncpy(s.name, name, sizeof s.name - 1);
    return s;
}

TribeResearchRecord Research(int32_t id, const char* name) {
    TribeResearchRecord r;
    r.id = id;
    std::strncpy(r.name, name, sizeof r.name - 1);
    return r;
}

// The name counts as much as the id, since the war list recognises a repeated row by its name.
TribeWarRow War(int32_t id, const std::string& name) {
    TribeWarRow w;
    w.id = id;
    w.power = id * 10;
    std::strncpy(w.name, name.c_str(), sizeof w.name - 1);
    return w;
}

// Collects ids up to the first row with id 0, which marks the end of the list. The bound is tested
// first, so a full list is not read past its last row.
std::vector<int32_t> WarIds(const TribeStore& s) {
    std::vector<int32_t> ids;
    for (int i = 0; i < TribeStore::kWars && s.Wars()[i].id != 0; ++i) ids.push_back(s.Wars()[i].id);
    return ids;
}

}  // namespace

TEST(TribeStoreSkills, KnownRowsTakeTheirRecordsAndOthersAreDropped) {
    TribeStore s;
    // A fresh store already lists the known skills, so their records fill rows that exist; the row
    // after the last known one has id 0.
    EXPECT_EQ(s.Skills()[0].id, 560010);
    EXPECT_STREQ(s.Skills()[0].name, ToDisplayText("医术"));
    EXPECT_EQ(s.Skills()[TribeStore::kKnownSkills - 1].id, 560050);
    EXPECT_EQ(s.Skills()[TribeStore::kKnownSkills].id, 0);

    ASSERT_TRUE(s.Apply(Skill(560020, 4, 90, "dao")));
    EXPECT_EQ(s.Skills()[1].level, 4);
    EXPECT_EQ(s.Skills()[1].progress, 90);
    EXPECT_STREQ(s.Skills()[1].name, "dao");

    // The known rows are all taken: a skill of another id finds no row and changes nothing.
    const uint32_t before = s.Revision();
    EXPECT_FALSE(s.Apply(Skill(700, 9, 9, "other")));
    EXPECT_EQ(s.Revision(), before);
    for (int i = 0; i < TribeStore::kSkills; ++i) EXPECT_NE(s.Skills()[i].id, 700);

    // The research takes the level of the listed skill of its id; called off it is -1.
    s.Apply(Research(560020, "dao"));
    EXPECT_EQ(s.Research().id, 560020);
    EXPECT_STREQ(s.Research().name, "dao");
    // The research record sets no level; the 4 comes from the skill record applied above. Skill 7
    // is not listed, so researching it gives level 0.
    EXPECT_EQ(s.Research().level, 4);
    s.Apply(Research(7, "none"));
    EXPECT_EQ(s.Research().level, 0);
    s.CallOffResearch();
    EXPECT_EQ(s.Research().id, 0);
    // The -1 keeps a research that was called off apart from one of an unlisted skill, which has
    // level 0.
    EXPECT_EQ(s.Research().level, -1);

    // A new skills tab keeps the rows and names, not the levels; a clear brings back the start.
    s.Apply(Research(560020, "dao"));
    // The research was applied again just before this, because calling it off had already left id
    // 0 and the check below would then prove nothing.
    s.StartSkills();
    EXPECT_EQ(s.Skills()[1].id, 560020);
    EXPECT_STREQ(s.Skills()[1].name, "dao");
    EXPECT_EQ(s.Skills()[1].level, 0);
    EXPECT_EQ(s.Skills()[1].progress, 0);
    EXPECT_EQ(s.Research().id, 0);
    s.Clear();
    // The record's name "dao" is gone: a clear restores the built-in name, which StartSkills had
    // left replaced.
    EXPECT_STREQ(s.Skills()[1].name, ToDisplayText("道学"));
}

TEST(TribeStoreWars, EachModeKeepsItsRows) {
    TribeStore s;
    for (int i = 1; i <= 55; ++i) s.Apply(War(i, "t" + std::to_string(i)));
    // The 55 names differ, so no row is dropped as a repeat. The count stops at kWars - 1, while
    // the row at that index still takes each further record and so ends with id 55.
    EXPECT_EQ(s.WarCount(), TribeStore::kWars - 1);
    EXPECT_EQ(s.Wars()[TribeStore::kWars - 1].id, 55) << "once full the last row is overwritten";
    // Id 99 is new but the name t3 is already listed. Without the check on names this row would
    // overwrite the last one.
    s.Apply(War(99, "t3"));
    EXPECT_EQ(s.Wars()[TribeStore::kWars - 1].id, 55) << "a repeated name is left out";

    s.SetWarMode(2);
    s.Apply(War(77, "new"));
    EXPECT_EQ(s.Wars()[0].id, 1) << "mode 2 keeps the list";

    s.SetWarMode(1);
    s.Apply(War(78, "rival"));
    // In mode 1 the new rival replaces the whole list, not just its last row.
    EXPECT_EQ(WarIds(s), std::vector<int32_t>{78});

    s.ClearWars();
    EXPECT_EQ(s.WarCount(), 0);
    EXPECT_TRUE(WarIds(s).empty());
    EXPECT_EQ(s.WarMode(), 1) << "the mode is the header's until the next one";
    s.SetWarMode(0);
    s.Apply(War(5, "a"));
    s.Apply(War(6, "b"));
    // In mode 0 rows are added one after the other, in the order of their records.
    EXPECT_EQ(WarIds(s), (std::vector<int32_t>{5, 6}));
    s.Clear();
    EXPECT_EQ(s.WarMode(), 0);
    EXPECT_TRUE(WarIds(s).empty());
}

TEST(TribeStoreWars, TheWarTextKeepsWholeCharactersUpToItsSize) {
    TribeStore s;
    std::string text;
    while (text.size() < 300) text += "\xD5\xBD";  // a two-byte character
    s.SetWarText(text.c_str());
    // 300 bytes go in and exactly the limit remains; strlen leaves out the terminator, so the
    // buffer needs one byte more than kWarTextBytes.
    EXPECT_EQ(std::strlen(s.WarText()), static_cast<size_t>(TribeStore::kWarTextBytes));
    s.SetWarText(std::string(text, 0, 255).c_str());
    // 255 bytes are 127 characters and one lone first byte. Kept, that byte would make the length
    // odd and be joined to whatever is drawn after it.
    EXPECT_EQ(std::strlen(s.WarText()) % 2, 0u) << "never half a character";
    // Null is accepted and means an empty text.
    s.SetWarText(nullptr);
    EXPECT_STREQ(s.WarText(), "");
    s.SetWarText("x");
    // The war text belongs to the wars and goes with their rows.
    s.ClearWars();
    EXPECT_STREQ(s.WarText(), "");
}

TEST(TribeStoreLists, AStartEmptiesTheListAndAFullListTakesNoMore) {
    TribeStore s;
    TribeListEntry e;
    std::strcpy(e.name, "a");
    s.JoinList().Start(0x77);
    EXPECT_TRUE(s.JoinList().Add(e));
    s.JoinList().Start(0x99);
    EXPECT_EQ(s.JoinList().NpcId(), 0x99);
    EXPECT_EQ(s.JoinList().Count(), 0);
    // The rows themselves are wiped, not just the count: the name added under NPC 0x77 can no
    // longer be read.
    EXPECT_STREQ(s.JoinList().Entries()[0].name, "");
    // Asserted, because the refusal below means something only if every row was filled.
    for (int i = 0; i < TribeList::kRows; ++i) ASSERT_TRUE(s.JoinList().Add(e));
    EXPECT_FALSE(s.JoinList().Add(e));
    EXPECT_EQ(s.JoinList().Count(), TribeList::kRows);
    EXPECT_EQ(s.VisitList().Count(), 0) << "the visit list is another list";
    s.Clear();
    EXPECT_EQ(s.JoinList().Count(), 0);
    EXPECT_EQ(s.JoinList().NpcId(), 0);
}

TEST(TribeStoreStars, TheStarLevelIsTheLastRecordsAndClearingGoesBackToOne) {
    TribeStore s;
    EXPECT_EQ(s.StarLevel(), 1);
    const uint32_t before = s.Revision();
    // 0 and 255 are the ends of the byte and are stored as they come, so 0 does not turn into the
    // starting level of 1.
    for (uint8_t level : {4, 0, 255}) {
        StarLevelRecord record;
        record.level = level;
        s.Apply(record);
        EXPECT_EQ(s.StarLevel(), level);
    }
    EXPECT_NE(s.Revision(), before);
    s.Clear();
    EXPECT_EQ(s.StarLevel(), 1);
}

namespace {

CandidateRecord Candidate(int32_t id, int32_t votes, const char* name, int32_t npc = 0xcc8, int32_t second = 30) {
    CandidateRecord c;
    c.id = id;
    c.npcId = npc;
    c.second = second;
    c.votes = votes;
    std::strncpy(c.name, name, sizeof c.name - 1);
    return c;
}

std::vector<int32_t> Ids(const CandidateList& list) {
    std::vector<int32_t> ids;
    for (int i = 0; i < list.Count(); ++i) ids.push_back(list.Entries()[i].id);
    return ids;
}

}  // namespace

TEST(TribeStoreElection, CandidatesStandByVotesAndAListedOneTakesItsNewFigures) {
    TribeStore s;
    CandidateList& e = s.Election();
    EXPECT_TRUE(e.Apply(Candidate(11, 30, "甲")));
    EXPECT_TRUE(e.Apply(Candidate(12, 50, "乙")));
    EXPECT_TRUE(e.Apply(Candidate(13, 30, "丙")));
    // 50 votes go ahead of the 30 that came first, and the second candidate with 30 is placed
    // behind the earlier one.
    EXPECT_EQ(Ids(e), (std::vector<int32_t>{12, 11, 13})) << "equal votes keep their order";
    // A listed candidate keeps his name and takes the NPC, second value and votes.
    EXPECT_TRUE(e.Apply(Candidate(13, 60, "别名", 0xcc9, 44)));
    // With 60 votes candidate 13 passes the 50 of candidate 12. His row is moved and not added
    // again, so there are still three ids.
    EXPECT_EQ(Ids(e), (std::vector<int32_t>{13, 12, 11}));
    EXPECT_STREQ(e.Entries()[0].name, "丙");
    EXPECT_EQ(e.Entries()[0].second, 44);
    EXPECT_EQ(e.NpcId(), 0xcc9);
    // The votes run from 0 to 19, below the 30 of the lowest of the first three, so the newcomers
    // line up behind them until the list is full.
    for (int i = 0; i < 20; ++i) e.Apply(Candidate(100 + i, i, "候"));
    EXPECT_EQ(e.Count(), CandidateList::kCandidates);
    // Full: a new candidate is refused, a listed one still changes.
    const std::vector<int32_t> full = Ids(e);
    // His 99 votes would put him first, but a full list makes no room by pushing out its last
    // candidate.
    EXPECT_FALSE(e.Apply(Candidate(500, 99, "晚", 0xcca)));
    EXPECT_EQ(Ids(e), full);
    EXPECT_EQ(e.NpcId(), 0xcca) << "the list takes the NPC of every record";
    EXPECT_TRUE(e.Apply(Candidate(11, 99, "甲")));
    // Votes raised from 30 to 99 take candidate 11 from the third row to the first, even while the
    // list is full.
    EXPECT_EQ(e.Entries()[0].id, 11);
    s.Clear();
    EXPECT_EQ(s.Election().Count(), 0);
    EXPECT_EQ(s.Election().NpcId(), 0);
}
