#pragma once
#include <cstdint>

class RecordReader;

// The text, description, inventory and hotkey-binding rows of the dispatcher whose
// receivers exist: the screen's texts, the bag, the hotkey bar, the shortcut slots and
// the skill descriptions. A short record (byte 1 its type, its payload from byte 2; a long
// record is handed over from its byte 3 on). True when the type is one of these rows,
// whether or not the record was long enough to act on.
bool HandleTextInventoryMessage(const RecordReader& r);

// "+" and every byte as two lower-case hex digits, CR LF, sent. 0 when count is 250 or more.
int SendHexCommand(const uint8_t* bytes, int count);
