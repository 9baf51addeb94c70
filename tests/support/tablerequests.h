#pragma once
// The trade windows under test answered by the game screen's own classes on a game screen
// made without the program around it: the number prompt, the confirm box, the bag and the
// other windows as the program has them.
#include "support/screenanswers.h"

using TableRequests = ScreenAnswers;
