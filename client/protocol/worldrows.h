#pragma once
#include <cstdint>

class RecordReader;

// The world's rows of types 162, 165 and 168: titles, the values the hero record keeps,
// groups and tribe name colours (162), the centre title and the server's target choice
// (165), and the persons' signs (168). Each reads a short record (a long 162 is handed
// over from its byte 3 on) and refuses one too short for its fields.

// 162: sub-types 1 and 2 the own titles, 3, 4 and 16 values of the hero record, 6 a
// person's group, 7 a group member's text, 8 and 10 the own group, 12 and 13 the tribe name colours, 17 the PK value.
void OnTitleSet(const RecordReader& r);
void OnTitleRemoved(const RecordReader& r);
void OnMarkersHidden(const RecordReader& r);
void OnTitleValue4(const RecordReader& r);
void OnPersonGroup(const RecordReader& r);
// 162 sub-type 7: the text from byte 7 (after a 32-bit value at 3) becomes a chat-log line,
// without control bytes, cut on a character boundary; a record without text adds nothing.
void OnGroupMemberText(const RecordReader& r);
void OnOwnGroup(const RecordReader& r);
void OnOwnTribeColour(const RecordReader& r);
void OnTribeColour(const RecordReader& r);
void OnPkMode(const RecordReader& r);
void OnPkValue(const RecordReader& r);

// 165 sub-type 1: "title|subtitle" faded in over the world.
void OnCentreTitle(const RecordReader& r);
// 165 sub-type 2: the party leader named becomes the hero's auto target, or the hero walks
// toward the cell; while the hero may not follow, the auto target is dropped.
void OnTargetChoice(const RecordReader& r);

// 168 sub-types 0 and 1: a person's sign cleared or set; the own sign also fills the
// character sheet's sign box.
void OnPersonSign(const RecordReader& r);
