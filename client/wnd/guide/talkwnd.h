#pragma once
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "game/windowcontext.h"
#include "ui/buttons.h"
#include "ui/buttonset.h"
#include "ui/gamewindow.h"
#include "ui/messagelog.h"
#include "ui/scrollbar.h"

// The NPC dialogue window: a body text over up to 16 option rows, each bound to a command
// line. The character selection borrows it as its delete confirmation.
class TalkWnd : public GameWindowBase {
public:
    static constexpr int kMaxOptions = 16;
    static constexpr int kBodyBytes = 4096;
    static constexpr int kLabelBytes = 125;
    static constexpr int kCommandBytes = 200;

    explicit TalkWnd(const WindowContext& context);
    ~TalkWnd() override;

    // Parses a dialogue text into the window and hides it; callers show it afterwards. An
    // empty text drops the options and keeps the body.
    void SetDialogue(const char* text);
    // The click of every option row: acts on the chosen option.
    void OnOptionClicked();
    // The NPC's picture above the window; 0 shows none.
    void SetPortrait(int number);
    // The number of the portrait shown, 0 for none.
    int CurrentPortrait() const;
    // The mouse wheel over the dialogue: a positive delta shows one earlier line, else one
    // later line. 0 when the whole body fits in the view.
    int ScrollText(int delta);
    // The scroll bar moved: its position becomes the text view's first line.
    int OnScrollBar(int position);

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    // The close button, the text with its bar and the option rows.
    void ListParts(WindowParts& parts) const override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int Reset(int unused) override;
    // Sent home, a risen dialogue rises again.
    void OnMoved() override;

    const char* Body() const { return body_; }
    const char* Command(int option) const;
    int OptionCount() const { return optionCount_; }
    // A dialogue that stays open after an option sent its command.
    int32_t pinned = 0;
    // Set by the character selection while it passes its input to the window (cleared
    // whenever the window hides): an option closes the dialogue and its command is kept in
    // `borrowedCommand` for the selection instead of being sent.
    bool borrowed = false;
    char borrowedCommand[kCommandBytes + 1] = {};
    int32_t chosen = 0;
    uint8_t overflow = 0;

    MessageLogBox text;
    ImageButton closeButton;
    // Its range is the body's line count; a position is the text view's first line.
    ScrollBar scrollBar;
    std::unique_ptr<TextButton> options[kMaxOptions];

private:
    struct Portrait {
        int32_t number = 0;   // 0: a free entry
        std::unique_ptr<TcbImage> image;
    };
    // Presses the option when the dialogue has exactly one.
    void TakeSingleOption();
    // The option row under a screen point, -1 for none.
    int OptionAt(int px, int py) const;
    void LayOutOptions();
    void KeepInView();
    // The highest the window's top may rise: its portrait stays on the view.
    int HighestTop() const;
    void MoveBar(int range, int position);

    Portrait portraits_[10];
    int currentPortrait_ = -1;
    TcbImage back_, top_, bottom_, med_;
    char body_[kBodyBytes + 1] = {};
    char commands_[kMaxOptions][kCommandBytes + 1] = {};
    int32_t optionCount_ = 0;
    // Row strips under the body: the taller column's, a wrapped label taking several.
    int strips_ = 0;
    // How far the window stands above its place for this dialogue's wrapped options.
    int risen_ = 0;
    bool laidOut_ = false;
    // Only the close button; it keeps its hover when the pointer leaves it, as it always did.
    ButtonSet closeSet_{*this, ButtonSet::HoverRule::kAnyState};
    const WindowContext& context_;
};
