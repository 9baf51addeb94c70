#pragma once

class RecordReader;

// Message 58, the NPC dialogue, in the dialogue window of the game screen (made on first
// use). The short form's sub-type 0 hides the window; the long form shows it first, so its
// sub-type 0 shows the previous dialogue again.
void OnTalk(const RecordReader& r);
void OnLongTalk(const RecordReader& r);
