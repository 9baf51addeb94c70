#pragma once
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/gamewindow.h"

class ImageButton;
class ScrollBar;

// One line of "emote.txt": the word typed after '*' and the text the phrase panel shows.
struct TextEmote {
    char word[16] = {};
    char text[16] = {};
};

// Reads "emote.txt" lines ("WORD TEXT") into at most `capacity` entries; words and texts
// longer than 15 bytes are cut on a character boundary, lines with fewer than two words
// are skipped. Returns the number read.
int ParseTextEmotes(const char* data, size_t size, TextEmote* out, int capacity);

// The narrow column of small buttons at the left edge beside the chat display (lock the
// chat, add a friend, the emote panels, the chat display's size, system messages, hide
// the interface). Made by the game screen's constructor and shown at start. It owns the
// open state of the emote and phrase panels, the phrase table and the scroll bar shown
// beside the chat display while it is locked.
class OthersWnd : public GameWindowBase {
public:
    enum Button : int {
        kLockButton,
        kAddFriendButton,
        kEmoteButton,
        kTextEmoteButton,
        kGrowButton,
        kShrinkButton,
        kSystemButton,
        kHideButton,
        kShowButton,
        kAllButtons,
    };
    static constexpr int kButtons = 8;  // drawn and hit-tested; the last is hide or show
    static constexpr int kHomeX = 0, kHomeY = 462;
    static constexpr int kTextEmotes = 200;

    explicit OthersWnd(const WindowContext& context);
    ~OthersWnd() override;

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    // Back at its home place, hidden state kept.
    int Reset(int unused) override;

    // Makes any missing button and loads the pictures (both skins use "blue").
    void Layout(int skin);
    // 1: the show button ends the drawn list (the interface is hidden), 0: the hide button.
    void SelectState(int interfaceHidden);
    // The '=' key (the grave accent in the second branding) and the keypad's 0: a shown bar
    // with a panel open closes the panel; otherwise the bar shows with its emote panel.
    void ToggleEmotePanelFromKey();

    // A listed button's press: its callback below (the system message button opens a window
    // of a library above, so the game screen binds it).
    void OnButtonClicked(const ImageButton* button);
    // The button callbacks.
    void OnLockChatButton();
    void OnAddFriendButton();
    void OnEmoteButton() { panelState = panelState == 1 ? 0 : 1; }
    void OnTextEmoteButton() { panelState = panelState == 2 ? 0 : 2; }
    void OnChatGrowButton();
    void OnChatShrinkButton();
    void OnHideInterfaceButton();
    void OnShowInterfaceButton();
    void OnScrollChange(int position);

    // Reads the phrase table from a file (a missing file leaves it empty).
    void LoadTextEmotes(const char* path);
    const TextEmote& TextEmoteAt(int i) const;
    int TextEmoteCount() const { return textEmoteCount_; }

    ImageButton* ButtonAt(int i) const { return i >= 0 && i < kAllButtons ? buttons_[i].get() : nullptr; }
    ImageButton* ListedButton(int i) const { return i >= 0 && i < kButtons ? listed_[i] : nullptr; }
    ScrollBar* ChatScrollBar() const { return scroll_.get(); }
    bool ChatLocked() const;
    // The chat scroll bar is shown and a screen point lies level with it, not right of it.
    bool LevelWithChatScrollBar(int px, int py);
    // The listed button strictly containing a screen point, else null.
    ImageButton* ButtonUnder(int px, int py) const;

    // Panel state: 0 none, 1 emote icons, 2 text emotes.
    int32_t panelState = 0;
    uint8_t dragging = 0;

private:
    std::unique_ptr<ImageButton> buttons_[kAllButtons];
    ImageButton* listed_[kButtons] = {};
    std::unique_ptr<ScrollBar> scroll_;
    TcbImage trackUp_, trackMid_, trackDown_;
    TextEmote textEmotes_[kTextEmotes];
    int textEmoteCount_ = 0;
    int blinkCounter_ = 0;
    const WindowContext& context_;
};
