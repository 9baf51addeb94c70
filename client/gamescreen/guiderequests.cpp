/*
 * Answers the guide windows from the game screen's state, held by reference, so the screen must
 * outlive this object.
 */
#include "gamescreen/guiderequests.h"

#include "core/wordfilter.h"
#include "game/dakmap.h"
#include "game/wingame.h"

void GameGuideRequests::CloseConversationMap() {
    if (DakMap* dak = screen_.windows.Find<DakMap>(); dak != nullptr && dak->IsVisible()) dak->Open(0);
}

void GameGuideRequests::NoteDictionaryNews(bool news) { screen_.hudState.bookFlag = news ? 1 : 0; }

bool GameGuideRequests::TutorialHelperWanted() const { return screen_.tips.show == 1; }

// With no filter set, the text stays as it came.
void GameGuideRequests::MaskListedWords(char* text) {
    if (screen_.chat.filter) screen_.chat.filter->Mask(text);
}
