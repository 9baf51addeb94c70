#pragma once
#include <cstdint>

class RecordReader;

// Message 99: a tutorial tip (16-bit id, 20-byte title, text from byte 2 on) for the game
// screen's tutorial helper, when there is a game screen.
void OnTutorialTip(const RecordReader& r);
// The first-time hints given so far go to the tutorial helper at once.
void HandTipsToHelper();
// Message 162/15, short and long: the bulletin's text from byte 3, in the bulletin window
// (made on first use), which it shows.
void OnBulletin(const RecordReader& r);
