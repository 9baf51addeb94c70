#pragma once

// What the guide windows (the dialogue, the prompt, the dictionary, the tutorial helper)
// ask of the game screen. The game screen answers; tests hand the windows a recording fake.
class GuideRequests {
public:
    virtual ~GuideRequests() = default;
    // The conversation closed: the country map it was opened over closes with it.
    virtual void CloseConversationMap() = 0;
    // The level dictionary has something new (the HUD shows its book button) or was looked at.
    virtual void NoteDictionaryNews(bool news) = 0;
    // The player's tutorial setting asks for the helper to stand out.
    virtual bool TutorialHelperWanted() const = 0;
    // The chat's listed words in a typed text become stars (no list: nothing changes).
    virtual void MaskListedWords(char* text) = 0;
};
