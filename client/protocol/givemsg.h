#pragma once

class RecordReader;

// Message 144: the server opens the give window on a person. Byte 2 is the open flag (the
// window opens only on 1), byte 3 the target flag (1 a player, else anyone else), bytes 4
// to 7 the player's number or the person's object id, then the name in 12 bytes. The
// window opens on a person made for the call, with the bag beside it, and the cursor's
// mode ends. A record without the id is refused.
void OnGiveOpen(const RecordReader& r);
