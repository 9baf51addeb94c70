#pragma once
#include <cstdint>
#include <memory>

#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/chatedit.h"
#include "wnd/packwindow.h"

// Removes what killed saves left beside the reply files of every character (the window
// reads only its own character's file, at its first showing): the start calls it.
void RemoveAutoReplyTemporaries();

// The automatic replies to private messages: ten texts (the first in use and edited), the
// switch, and the character's reply file "txt/<id>_re.txt" of the game folder, read at the
// first showing. Made on first use and kept for the whole run: a lost connection keeps
// the switch and the texts.
class AutoReplyWnd : public PackWindow {
public:
    static constexpr int kReplies = 10;
    static constexpr int kReplyBytes = 256;
    enum Button { kDelete, kSave, kCloseLabel, kSwitch, kButtons };

    explicit AutoReplyWnd(const WindowContext& context);
    ~AutoReplyWnd() override;

    // Only at construction: hidden, centred, the default texts, switch off, reply 0, the
    // file to be read at the next showing.
    int Reset(int unused) override;
    // The first showing reads the file and plays the opening sound; hiding disables save.
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    // The drawn buttons and the title.
    void ListParts(WindowParts& parts) const override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    // A key typed into the text box enables save and stays here; other keys go on.
    int OnKey(uint32_t key, uint32_t keyData) override;

    // Reads the ten replies of the own character's file; a missing file keeps the texts.
    void Load();
    // The box's text becomes the reply in use and all ten go to the file, which is
    // replaced whole; false (and a notice) when it could not be written.
    bool Save();
    // The delete button: the reply in use is emptied, the box shows the default text.
    void DeleteReply();
    void ToggleSwitch() { active = active ? 0 : 1; dirty = 1; }
    // What the auto-reply sends, or null while the switch is off or the reply is empty.
    const char* ReplyToSend() const;

    ImageButton* ButtonOf(Button b) const { return buttons_[b].get(); }

    uint8_t active = 0;
    uint8_t loadPending = 1;
    char replies[kReplies][kReplyBytes] = {};
    MultiLineEditBox input;

private:
    ImageButton* ButtonAt(int px, int py) const;
    int32_t OwnId() const;

    int32_t replyIndex_ = 0;  // 0..9
    std::unique_ptr<ImageButton> buttons_[kButtons];
    bool constructed_ = false;
};
