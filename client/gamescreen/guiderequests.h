#pragma once
#include "wnd/guide/guiderequests.h"

class WinGame;

// The game screen's answers to what the guide windows ask of it.
class GameGuideRequests final : public GuideRequests {
public:
    explicit GameGuideRequests(WinGame& screen) : screen_(screen) {}
    void CloseConversationMap() override;
    void NoteDictionaryNews(bool news) override;
    bool TutorialHelperWanted() const override;
    void MaskListedWords(char* text) override;

private:
    WinGame& screen_;
};
