#pragma once
#include <string>

#include "support/windowcontext.h"
#include "wnd/guide/guiderequests.h"

// What the game screen answers the guide windows, recorded: the closed conversation maps,
// the dictionary's news flag, the tutorial setting and a listed word to mask.
struct FakeGuideRequests final : GuideRequests {
    void CloseConversationMap() override { ++mapsClosed; }
    void NoteDictionaryNews(bool news) override { dictionaryNews = news; }
    bool TutorialHelperWanted() const override { return tutorialWanted; }
    void MaskListedWords(char* text) override {
        if (listedWord.empty()) return;
        for (std::string::size_type at = std::string(text).find(listedWord); at != std::string::npos;
             at = std::string(text).find(listedWord, at + listedWord.size()))
            for (size_t i = 0; i < listedWord.size(); ++i) text[at + i] = '*';
    }
    int mapsClosed = 0;
    bool dictionaryNews = false;
    bool tutorialWanted = false;
    std::string listedWord;  // the one listed word, masked byte for byte
};

// A window context for a guide window under test: the recording screen and guide requests.
struct TestGuideContext : TestWindowContext {
    FakeGuideRequests guide;
    TestGuideContext() { context.guide_ = &guide; }
};
