#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "game/windowcontext.h"
#include "ui/buttons.h"
#include "ui/buttonset.h"
#include "ui/editbox.h"
#include "ui/gamewindow.h"
#include "ui/listctrl.h"

#include "model/guiderecords.h"

// The small prompt through which a value is asked for: a prompt text, one edit box, OK and
// Cancel. A prompt record is the mode byte, its fields and the prompt, then after an ESC
// the command format the typed text goes into. The character selection borrows it to ask
// for the name of the character to delete.
class AnswerWnd : public GameWindowBase {
public:
    static constexpr int kTextBytes = 255;
    static constexpr int kHistorySize = 20;
    static constexpr size_t kSendBytes = 246;
    // The kinds of input a prompt asks for (its mode byte).
    enum Mode : uint8_t { kNumber = 1, kQuantity = 2, kRemembered = 3, kText = 16, kName = 32, kSecret = 64 };

    // Called with the typed text after the line was sent.
    using AnswerFn = void (*)(const char* typed);

    explicit AnswerWnd(const WindowContext& context);
    ~AnswerWnd() override;

    // Starts a prompt and shows the window.
    void Open(const AnswerPrompt& prompt);
    // OK and Enter in the box: the typed text goes into the format and the line is sent.
    void OnOk();
    // The teleport skills' prompt: the hero's recent player numbers listed newest first, the
    // newest in the box, and OK sends the cast line with the number typed and remembers it.
    void MoveToPlayer(int32_t skillId);

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    // In the remembered mode Up and Down walk the history.
    int OnKey(uint32_t key, uint32_t keyData) override;
    // Also empties the history.
    int Reset(int unused) override;

    const char* Prompt() const { return prompt_; }
    const char* Format() const { return format_; }
    // The prompt as drawn: lines broken at LF and before a character that would reach the
    // right margin. Exposed for its test.
    int PromptLines(char lines[][kTextBytes + 1], int maxLines, int fontHeight) const;

    uint8_t mode = 0;
    int32_t unitValue = 0;
    EditBox edit;
    ImageButton okButton;
    ImageButton cancelButton;
    ImageButton closeButton;
    // Earlier answers, filled and read back; the list stays hidden.
    ListCtrl lines;
    uint8_t listMode = 0;
    // The remembered numbers: a ring of 20 (0 = empty) kept from prompt to prompt.
    uint8_t historyMode = 0;
    int32_t history[kHistorySize] = {};
    int32_t historyWrite = 0;
    int32_t historyCursor = 0;
    AnswerFn answerFn = nullptr;   // cleared whenever the window hides
    // Set by the character selection while it passes its input to the window (cleared
    // whenever the window hides): OK sends nothing and sets `answered`, the typed text
    // staying in the box for the selection to take.
    bool borrowed = false;
    bool answered = false;

private:
    // Drops the caller's answer handler, the list mode and a borrow.
    void Forget();
    void Remember(int32_t value);
    TcbImage back_;
    char prompt_[kTextBytes + 1] = {};
    char format_[kTextBytes + 1] = {};
    ButtonSet buttons_{*this, ButtonSet::HoverRule::kAnyState};
    const WindowContext& context_;
};
