#pragma once
#include <cstdint>
#include <memory>

#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/editbox.h"
#include "wnd/numberbox.h"
#include "wnd/packwindow.h"

// The player search: a player found by id or name, then asked to be a friend, black-listed
// or invited to the party according to the mode.
class FindWnd : public PackWindow {
public:
    // The name bytes of a search answer.
    static constexpr int kAnswerNameBytes = 12;

    FindWnd(void* instance, int x, int y, int w, int h);
    FindWnd() : FindWnd(nullptr, 0, 0, 0, 0) {}
    ~FindWnd() override;

    // Hiding gives the keyboard back and forgets the fields and the answer.
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int Reset(int unused) override;

    enum Mode : int32_t { kAddFriend = 0, kBlacklist = 1, kInvite = 2 };
    // Shows the search empty, for what its answer will do.
    void OpenWithMode(int32_t searchMode);
    // The confirm button: the mode's request about the found player, then hidden.
    void OnConfirm();
    // The server's answer: the player's id and name (at most 12 bytes, up to the first
    // blank or zero), shown in the fields; a found player enables the confirm button.
    void SetResult(int32_t id, const char* nameBytes);
    bool CanConfirm() const { return confirmButton && confirmButton->state != kButtonDisabled; }

    int32_t mode = 0;            // 0 add friend, 1 black-list, 2 invite to the party
    int32_t foundId = 0;
    char foundName[20] = {};
    EditBox nameBox;
    EditBox idBox;
    std::unique_ptr<ImageButton> queryButton;
    std::unique_ptr<ImageButton> confirmButton;

private:
    void OnQuery();
    ImageButton* ButtonAt(int px, int py) const;
    // Focus to one field, the other emptied: only one of them holds text.
    void FocusField(EditBox& field, EditBox& other, uint32_t keyState, int lx, int ly);
    void GiveKeyboardBack();
    void ClearAnswer();

    NumberBox idNumber_;
};
