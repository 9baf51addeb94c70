#pragma once
#include <cstdint>

class RecordReader;

// The text, description, inventory and hotkey-binding records whose receivers exist: the
// screen's texts, the bag, the hotkey bar, the shortcut slots and the skill descriptions.
// Each takes a short record (byte 1 its type, its payload from byte 2; a long record is
// handed over from its byte 3 on) and refuses one too short for its fields.
void OnSystemNotice(const RecordReader& r);
void OnAnnouncement(const RecordReader& r);
void OnChatLogText(const RecordReader& r);
void OnSecondTextDisplay(const RecordReader& r);
void OnBagItem(const RecordReader& r);
void OnBagItemUsedUp(const RecordReader& r);
void OnItemCooldown(const RecordReader& r);
void OnBagSwap(const RecordReader& r);
void OnBagItemCount(const RecordReader& r);
void OnItemText(const RecordReader& r);
// The long form: the same, but the item window's page hints come only in short records.
void OnLongItemText(const RecordReader& r);
void OnSkillText(const RecordReader& r);
void OnSkillLevelText(const RecordReader& r);
void OnOwnStateText(const RecordReader& r);
void OnPersonStateText(const RecordReader& r);
void OnHotkeyBinding(const RecordReader& r);
