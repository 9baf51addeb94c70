#pragma once
#include <cstddef>
#include <cstdint>

#include "commands/gamecommands.h"
#include "ui/gamescreenparts.h"

class ChatLogBox;
class GameMap;

// What the chat line keeps between lines: chat-first mode, the VIP colour letter chosen in
// the others bar, and the switches of the diagnostic words.
struct ChatCommandState {
    uint8_t chatFirst = 0;       // the chat input keeps the keyboard after Enter
    char vipColour = 0;          // one of R G Y B M C W, 0 for none
    uint8_t showAnimAreas = 0;   // "showanimarea"
    uint8_t showBlocks = 0;      // "block"
    char colourName[32] = {};    // "color NAME VALUE"
    uint32_t colourValue = 0;
    int32_t transparency = 255;  // "trans NAME PERCENT", as 0..255
};

// A map name a typed "open" may load: 1..19 bytes, no separator, no "..", no drive colon.
bool IsPlainMapName(const char* name);

// The ".block" file of the map with that number: "map/NNNN/NNNN.block" (the folder made
// first). The block grid's width and height, then for each plane (block value 2, then 1)
// every row's cells in words of 15, bit 14 - j for cell x + j. False when the number is
// outside 0..9999 or the file could not be written.
bool WriteBlockFile(const GameMap& map, int32_t mapNumber);

// Whether an item link of the line ('*' or '+', then ',', then '=') holds a name of 29
// bytes or more between its ',' and '='.
bool ItemLinkNameTooLong(const char* text);

// Removes every "#NN" with NN from 88 to 97 (the channel pictures) in place.
void RemoveChannelPictures(char* text);

// "writecharstate": the fields of the person with that server id (the own person first),
// else of the player with that number, one chat line per group; "找不到角色。" for none.
void DumpPersonDebug(ChatLogBox& log, int32_t id);

// The local records of the test words "dodge" and "throw", queued for the dispatcher: the
// own person flashes, or a dart flies from the own cell to the cell dx, dy from it.
// Their record types are the message table's flash (68) and missile-at-cell (139).
inline constexpr uint8_t kDodgeRecordType = 68, kThrowRecordType = 139;
bool QueueDodgeRecord(int32_t ownId);
bool QueueThrowRecord(int32_t ownId, int x, int y, int dx, int dy);

// The text file "savefile" writes the chat display into, in the game folder.
inline constexpr const char* kSavedChatFile = "test.txt";
