#pragma once
#include <cstdint>

class RecordReader;

// The records of the game screen's character sheet, skill, learning, equipment view and
// hair change windows, each read as a short record (the long forms from their byte 3 on:
// the length's high byte stands where a short record's length is).

// The skill window: 80, 83, 85 and 165 sub-type 5 make it on first use, 100 feeds it only
// when it exists; 80 and 83 feed the learning window too while it exists.
void OnSkillData(const RecordReader& r);
void OnSkillUpdate(const RecordReader& r);
void OnLifeSkill(const RecordReader& r);
void OnSkillEntry(const RecordReader& r);
void OnAssistantSkills(const RecordReader& r);
// The skill window (made on first use) starts the skill's cooldown.
void StartSkillWindowCooldown(int32_t skillId);

// The texts of messages 53 (a family's description) and 55 (a skill's) for the skill and
// learning windows (already display-converted).
void SetSkillDescriptionText(int32_t id, const char* text);
void SetSkillLevelDescriptionText(int32_t id, const char* text);
// HeroData's talents and points become the sheet's pending allocation again (also before
// the sheet exists).
void ResetSheetAllocation();
// The pets tab: the summoned pet list (44) and the pet records (161).
void OnPetList(const RecordReader& r);
void OnPetSheet(const RecordReader& r);
// The learning window: a teacher or a family (115), and the texts it asked for (54).
void OnLearnText(const RecordReader& r);
void OnLearnSecondText(const RecordReader& r);
// Another player's equipment (86): the first of a player makes the window.
void OnLookData(const RecordReader& r);
// 162 sub-type 11: the hair change window, shown unless it is already.
void OnHairChange(const RecordReader& r);
// 149's tribe tab records, short or long (a long tribe note needs the long form).
void OnTribeSheet(const RecordReader& r);
