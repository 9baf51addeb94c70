#pragma once
#include <cstddef>
#include <cstdint>

#include "core/tcimage.h"
#include "screens/characterslot.h"
#include "ui/buttons.h"
#include "ui/gamewindow.h"
#include "world/previewfigure.h"

// The character selection: six slots filled by the server after a login; select, enter,
// create in a free slot, or delete after typing the name and confirming.
class SelPersonWnd : public GameWindowBase {
public:
    static constexpr int kSlots = 6;
    // The colour of the lines that tell why a locked character's buttons are grey.
    static constexpr uint32_t kBlockedTextColour = 0xFFB040;
    struct Slot {
        int32_t id = -1;
        int32_t level = 0;
        int32_t blocked = 0;
        char name[13] = {};
        char occupation[7] = {};
        PreviewFigure preview;
    };
    // The delete step shown: the name prompt, then the confirmation (the game screen's
    // prompt and dialogue windows, borrowed while this screen is shown).
    enum DeleteStage { kNoPrompt = 0, kAskName = 1, kConfirm = 2 };

    SelPersonWnd(void* instance, int x, int y, int w, int h);
    ~SelPersonWnd() override;

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    // The part that moves by itself while nothing else happens: the previews of the filled
    // slots and the selected slot's marks (view pixels). False while the screen is marked
    // for a redraw, waits, or lends its input to the prompt or the dialogue.
    bool AnimatedArea(int* x, int* y, int* w, int* h) const;
    // The next Draw shows what the last one did: no mark nor preview steps to a new frame.
    bool NextDrawUnchanged() const;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnKey(uint32_t key, uint32_t keyData) override;
    int OnChar(uint32_t ch, uint32_t keyData);
    void ListParts(WindowParts& parts) const override;

    // Message 73 sub-types 11 and 9, as read by the dispatcher.
    void SetSlot(const CharacterSlot& slot);
    // Sub-type 12: a non-zero flag locks the slot of that character.
    void SetSlotFlag(int slot, int32_t id, int32_t blocked);
    void CheckEmpty();
    void SelectSlot(int slot);
    void EnterGame();
    void SendEnter();
    // The delete button: the prompt asks for the name.
    void AskDelete();
    // The prompt was confirmed: the text must begin with the character's name; then the
    // dialogue asks "删除。" or "离开。".
    void ConfirmDelete(const char* typed);
    // "删除。" chosen: reconnect for the delete.
    void ReconnectForDelete(int code);
    // On the new key: the delete line (launch mode 0), and the slot shows empty at once.
    void SendDelete(int code);
    // Escape or a press outside the prompt or the dialogue: both close, nothing is deleted.
    void CancelDelete();
    DeleteStage DeletePrompt() const;
    void OpenNewCharacter();
    int FirstFreeSlot() const;
    void ResetPreviews();
    void EnterUsable();
    int SlotAt(int x, int y) const;
    bool SlotFilled(int slot) const { return slot >= 0 && slot < kSlots && slots[slot].id > 0; }

    uint8_t busy = 0;
    uint8_t deletePurpose = 0;
    int32_t selected = -1;
    int32_t hovered = -1;
    int32_t checkCalls = 0;
    int32_t frameCounter = 0;
    Slot slots[kSlots];
    ImageButton* enterButton = nullptr;
    ImageButton* createButton = nullptr;
    ImageButton* deleteButton = nullptr;
    ImageButton* backButton = nullptr;

private:
    bool SendDeleteLine(int code);
    void StoreSlot(int index, int32_t id, int32_t level, int32_t model, const char* name, size_t nameBytes,
                   const char* occupation, size_t occupationBytes);
    void AfterSlotChange();
    void ShowSlotFigure(PreviewFigure& figure);
    ImageButton* ButtonAt(PackedPoint point);
    // The prompt or the dialogue when one is shown (it takes this screen's input).
    GameWindowBase* ShownDialog() const;
    // The same, marked as borrowed before it gets this screen's input: its answers stay
    // for the screen instead of going to the server.
    GameWindowBase* BorrowDialog();
    // After the borrowed prompt or dialogue had its input: the answer either marked.
    void TakeDialogAnswer();
    TcbImage back;
    TcaAnimation selMark, charMark;
};
